// The project commands' work on the windows: PrjFileSave gathers a Project
// (project_file.h) from the batch windows, the output settings, the HTML
// extensions and the phrase-table list, and writes it; PrjFileShow reads a
// whole project file and only then applies it.
//
// Saving:
// - every loaded list first loses its rows marked "." and its rows whose
//   input is gone; a window never loaded is saved as such (-1);
// - the database window, when loaded, goes into the side file named after the
//   path written; the side file and the project are each written whole or
//   not at all, and any failure makes the save fail (logged under "PrjFileSave").
// Opening:
// - a file that cannot be read, or breaks the format, changes nothing and
//   shows string 1010 and the path (logged instead while a scheduled run lasts);
// - afterwards each batch list holds exactly the project's rows: the lists
//   of windows the project does not name are emptied;
// - a phrase table the project names but the disk lacks is reported (1004)
//   and the current table is found by its path;
// - a side file that cannot be read leaves the database window as it was; its
//   connection is opened again, and kept even when it does not open, so that
//   the next save keeps it.
#ifndef VOKAPP_PROGRAM_PROJECT_WINDOWS_H_
#define VOKAPP_PROGRAM_PROJECT_WINDOWS_H_

#include <QByteArray>
#include <QString>

// False when the project (or its side file) was not written.
bool PrjFileSave(const QString& path);
// True when the project was read and applied, its warnings (a missing phrase
// table, a side file that cannot be read) notwithstanding; false, with the
// reason, when the file was refused or could not be read, and nothing changed.
bool PrjFileShow(const QString& path, QString* refusal = nullptr);

// What PrjFileSave would keep, as one comparable value, read without changing
// anything: the lists as they stand, and a window that is as it loaded (no
// rows, every box at its first position) taken for one never opened, since
// saving it would change nothing the user sees.
QByteArray ProjectState();

#endif  // VOKAPP_PROGRAM_PROJECT_WINDOWS_H_
