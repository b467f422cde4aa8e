// File-extension collections of the batch lists and their tests.
//
// A collection is an ordered list of extensions without the dot, compared
// without regard to case. The six program-wide collections are filled once
// at start-up (FillExtensionCollections); gcolHtmlExt is rebuilt from the
// user's extension list whenever the HTML dialogs or a project supply one.
#ifndef VOKAPP_BATCH_EXTENSIONS_H_
#define VOKAPP_BATCH_EXTENSIONS_H_

#include <QString>
#include <QStringList>

// HTML files: the text route of the HTML and folder windows (Session::htmlExt).
QStringList& gcolHtmlExt();
extern QStringList gcolTxtExt;      // plain-text files: the text route
extern QStringList gcolWordExt;     // files the word processor opens; their outputs become ".doc"
                                    // (today's formats keep theirs: KeepsItsExtension)
extern QStringList gcolHtmlDocExt;  // stays empty: HTML rows never take the word-processor route
extern QStringList gcolXlsExt;      // spreadsheets
extern QStringList gcolPptExt;      // presentations

namespace vok {

// Fills the six collections with their start-up entries.
void FillExtensionCollections();

// True for the extensions of today's office formats (.docx, .docm, .odt,
// .xlsx, .xlsm, .ods, .pptx, .pptm, .odp; case ignored): their documents are
// stored in their own format under their own name, never renamed to the
// older formats' extensions.
bool KeepsItsExtension(const QString& extension);

// The extension of a file name: the text after its last "." (possibly empty);
// a null string when the name holds no ".". Only the name is looked at, never
// a folder of the path.
QString ExtensionOf(const QString& path);

}  // namespace vok

// True when the extension of the path's file name is an entry of the
// collection. With useDiskName the file must exist (a missing file gives false).
bool IsExtInList(const QString& path, const QStringList& collection, bool useDiskName);

// Empties the collection and fills it from an extension list as users type it
// ("*.htm *.html", "htm; shtml", one per line): the tokens between blanks,
// ",", ";", line feeds and carriage returns, in order, each without a leading
// "*." or ".". Empty entries are dropped; duplicates and case stay.
void ParseExtList(QStringList& collection, const QString& text);

#endif  // VOKAPP_BATCH_EXTENSIONS_H_
