// The program's wiring: every window and service of the feature libraries
// registered with the main window (frame/feature_registry.h says what each
// entry is for). Only the program and the tests that want the whole program link it.
#ifndef VOKAPP_PROGRAM_REGISTER_FEATURES_H_
#define VOKAPP_PROGRAM_REGISTER_FEATURES_H_

#include "frame/feature_registry.h"

namespace vok {

// Registers every window and service of the program's features.
void RegisterFeatures(FeatureRegistry& features);

}  // namespace vok

#endif  // VOKAPP_PROGRAM_REGISTER_FEATURES_H_
