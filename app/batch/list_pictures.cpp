#include "batch/list_pictures.h"

#include "frame/shared_pictures.h"
#include "resources/resources.h"

namespace vok {

namespace {

// Kept behind a function: a picture cannot exist before the application object.
struct Pictures {
  QPixmap failed, typeTxt, typeDoc, typeOther;
};

Pictures& Loaded() {
  static Pictures pictures;
  return pictures;
}

}  // namespace

void LoadListPictures() {
  Pictures& p = Loaded();
  p.failed = ResPicture(kBmpFailed);
  p.typeTxt = ResPicture(kBmpTypeTxt);
  p.typeDoc = ResPicture(kBmpTypeDoc);  // also the spreadsheet and presentation picture
  p.typeOther = ResPicture(kBmpTypeOther);
}

QPixmap ListPicture(int pictureId) {
  switch (pictureId) {
    case kBmpDone:
      return gpicDone();
    case kBmpFailed:
      return Loaded().failed;
    case kBmpTypeTxt:
      return Loaded().typeTxt;
    case kBmpTypeDoc:
      return Loaded().typeDoc;
    case kBmpTypeOther:
      return Loaded().typeOther;
    default:
      return {};
  }
}

}  // namespace vok
