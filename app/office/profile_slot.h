// The program's office profile: a folder of its own under the user's cache
// folder, reused by later runs (a warm profile starts faster) and never
// shared by two running programs.
#ifndef VOKAPP_OFFICE_PROFILE_SLOT_H_
#define VOKAPP_OFFICE_PROFILE_SLOT_H_

#include <QString>

namespace vok {

// The first free slot's profile folder, held by a lock file until
// ReleaseProfileSlot; a folder of this process's own when every slot is held.
QString TakeProfileSlot();
void ReleaseProfileSlot();

}  // namespace vok

#endif  // VOKAPP_OFFICE_PROFILE_SLOT_H_
