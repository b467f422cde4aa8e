// What the find and replace dialogs tell about a search, titled with the
// dialog's own caption.
#ifndef VOKAPP_TEXTCONV_SEARCH_MESSAGES_H_
#define VOKAPP_TEXTCONV_SEARCH_MESSAGES_H_

#include <QPushButton>
#include <QString>

#include "textconv/pane_search.h"

class QDialog;
class QPlainTextEdit;

namespace vok {

// The message of a search that found nothing (kEndReached or kNotFound). For
// kFound, a dialog on screen that covers the text found in the pane moves
// above or below it, so that the user sees what was found.
void TellSearchOutcome(QDialog& dialog, const QPlainTextEdit& pane, PaneSearch::Outcome outcome);

// A push button of the dialog, named, disabled until there is a text to search.
QPushButton* SearchButton(QDialog& dialog, const char* name, const QString& caption);

}  // namespace vok

#endif  // VOKAPP_TEXTCONV_SEARCH_MESSAGES_H_
