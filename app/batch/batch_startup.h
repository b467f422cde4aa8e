// The batch windows' start-up, once for the program: the extension
// collections of their lists and the list pictures.
#ifndef VOKAPP_BATCH_BATCH_STARTUP_H_
#define VOKAPP_BATCH_BATCH_STARTUP_H_

void InitUtility();

#endif  // VOKAPP_BATCH_BATCH_STARTUP_H_
