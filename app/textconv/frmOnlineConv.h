// The instant conversion window: two panes, Traditional above Simplified,
// each converted into the other as the user types, pastes, drops or opens text.
//
// The live conversion converts the whole text of the changed pane and puts the
// result into the other pane under an echo guard, so the other pane's change
// does not convert back. The user phrase tables act only in the two
// phrase-usage rewrites of the Traditional pane. Undo first undoes the current
// pane's own edits; when it has none, it swaps the Traditional pane with the
// text saved before the last whole-text change (a rewrite, a load, delete-all,
// a find or replace), so a second undo swaps back.
//
// The window keeps one instance for the whole run; its texts survive switches
// to other windows, and the program offers to save them when it closes.
#ifndef VOKAPP_TEXTCONV_FRMONLINECONV_H_
#define VOKAPP_TEXTCONV_FRMONLINECONV_H_

#include <QHash>
#include <QPointer>
#include <QString>
#include <optional>

#include "frame/child_window.h"
#include "textconv/dlgDbOrUni.h"

class QAction;
class QDialog;
class QLabel;
class QSplitter;
class QToolBar;

namespace vok {
class ConvPane;
}

class frmOnlineConv : public vok::ChildWindow, public vok::UnsavedText {
  Q_OBJECT

 public:
  explicit frmOnlineConv(frmMain& main);

  void ShowMenu() override;
  void MenuProc(const QString& name) override;
  void EnableMenu() override;
  void ExitHook() override { ExitOnlineConv(); }

  // Closes the find or replace dialog when one is open; returns 0.
  int ExitOnlineConv();

  // The text has changed since it was last loaded (saving does not clear it).
  bool bFileChanged() const override { return bFileChanged_; }
  void SetFileChanged(bool changed) override { bFileChanged_ = changed; }
  // Saves the current pane as a double-byte text file the user chooses; false
  // when nothing was written.
  bool SaveToFile() override;

  vok::ConvPane* edtB5() const { return edtB5_; }
  vok::ConvPane* edtGB() const { return edtGB_; }
  QToolBar* tbOnline() const { return tbOnline_; }
  // The pane that last had the focus: "B5" or "GB".
  const QString& strCurPane() const { return strCurPane_; }
  const QString& strUndo() const { return strUndo_; }

 private:
  void BuildToolbar();
  vok::ConvPane* CurrentPane() const;

  // The live conversion of each pane, and the echo-guarded write of the other.
  void edtB5_Change();
  void edtGB_Change();
  void ConvertPane(vok::ConvPane& changed, vok::ConvPane& other,
                   std::optional<QString> (*convert)(const QString&));
  void SetOtherPane(vok::ConvPane& pane, const QString& text);

  // Commands.
  void OpenFromFile();
  void SaveAs() { SaveToFile(); }
  void RewriteTowardSimplifiedUsage() { RewritePhraseUsage(true); }
  void RewriteTowardTraditionalUsage() { RewritePhraseUsage(false); }
  void RewritePhraseUsage(bool towardSimplifiedUsage);
  void Undo();
  void Cut();
  void Copy();
  void CopyUnicode();
  void Paste();
  void Delete();
  void SelectAll();
  void DeleteAll();
  void Search();
  void Replace();
  void ShowReplaceDialog(vok::ConvPane& pane);

  // Text coming in. Each reader gives the text in the panes' form, or nothing
  // when the file cannot be read or its text cannot be converted, or the user
  // cancelled the save question.
  bool AskToSaveChanges();
  std::optional<QByteArray> ReadFileShown(const QString& path);
  std::optional<QString> ReadDBTextFile(const QString& path, bool traditional, bool askToSave);
  std::optional<QString> ReadUnicodeTextFile(const QString& path, bool traditional);
  std::optional<QString> FitToPane(const QString& units, bool traditional);
  void LoadIntoPane(vok::ConvPane& pane, const QString& text);
  void DropFiles(vok::ConvPane& pane, const QStringList& files);
  void PasteIntoTraditional(const QString& clipboardText, dlgDbOrUni::Asker asker);

  vok::ConvPane* edtB5_ = nullptr;
  vok::ConvPane* edtGB_ = nullptr;
  QLabel* labB5_ = nullptr;
  QLabel* labGB_ = nullptr;
  QSplitter* wndSplit_ = nullptr;
  QToolBar* tbOnline_ = nullptr;
  QHash<QString, QAction*> buttons_;

  bool bFileChanged_ = false;
  bool bSettingPane_ = false;  // the echo guard
  QString strCurPane_ = QStringLiteral("B5");
  QString strUndo_;
  QString fileName_;   // the name last chosen in the open or save dialog
  QString strSearch_;  // the search text last handed to the replace dialog
  QPointer<QDialog> openDialog_;
};

#endif  // VOKAPP_TEXTCONV_FRMONLINECONV_H_
