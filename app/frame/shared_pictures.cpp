/*
 * Keeps one set of pictures and hands out references to it. Loading assigns into the same objects,
 * so a reference taken earlier shows the loaded picture afterwards.
 */
#include "frame/shared_pictures.h"

#include "resources/resources.h"

namespace {

// Kept behind a function: a picture cannot exist before the application object.
struct Pictures {
  QPixmap on, off, done, properOn, properOff;
};

Pictures& Shared() {
  // Constructed with null pictures by whichever function here is called first.
  static Pictures pictures;
  return pictures;
}

}  // namespace

void LoadSharedPictures() {
  Pictures& p = Shared();
  p.on = vok::ResPicture(vok::kBmpOn);
  p.off = vok::ResPicture(vok::kBmpOff);
  p.done = vok::ResPicture(vok::kBmpDone);
  p.properOn = vok::ResPicture(vok::kBmpProperOn);
  p.properOff = vok::ResPicture(vok::kBmpProperOff);
}

const QPixmap& gpicOn() { return Shared().on; }
const QPixmap& gpicOff() { return Shared().off; }
const QPixmap& gpicDone() { return Shared().done; }
const QPixmap& gpicProperOn() { return Shared().properOn; }
const QPixmap& gpicProperOff() { return Shared().properOff; }
