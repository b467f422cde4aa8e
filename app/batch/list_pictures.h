// The pictures of the batch lists: the done and failed marks of the state
// column and the type pictures. InitUtility loads them once at start-up; until
// then they are null pictures.
#ifndef VOKAPP_BATCH_LIST_PICTURES_H_
#define VOKAPP_BATCH_LIST_PICTURES_H_

#include <QPixmap>

namespace vok {

void LoadListPictures();

// The loaded picture of a bitmap number the lists use (kBmpDone, kBmpFailed,
// kBmpTypeTxt, kBmpTypeDoc, kBmpTypeOther); a null picture for any other.
QPixmap ListPicture(int pictureId);

}  // namespace vok

#endif  // VOKAPP_BATCH_LIST_PICTURES_H_
