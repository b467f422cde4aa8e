/*
 * Runs two start-up steps in turn: extension collections, then list pictures.
 */
#include "batch/batch_startup.h"

#include "batch/extensions.h"
#include "batch/list_pictures.h"

void InitUtility() {
  vok::FillExtensionCollections();
  vok::LoadListPictures();
}
