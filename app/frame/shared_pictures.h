// The pictures the lists share: a table, item or schedule row in use or not,
// a done row, and a proper-noun table in use or not. Start-up loads them once;
// before that they are null pictures.
#ifndef VOKAPP_FRAME_SHARED_PICTURES_H_
#define VOKAPP_FRAME_SHARED_PICTURES_H_

#include <QPixmap>

void LoadSharedPictures();

const QPixmap& gpicOn();
const QPixmap& gpicOff();
const QPixmap& gpicDone();
const QPixmap& gpicProperOn();
const QPixmap& gpicProperOff();

#endif  // VOKAPP_FRAME_SHARED_PICTURES_H_
