// "字型对映": a list of pairs of a Traditional-script and a Simplified-script
// font name, opened by the font-map command of the Office and text-file
// windows.
//
// The list is kept nowhere: ShowDlg empties it before it shows the dialog, and
// OK and Cancel only hide the dialog. The grid `lst` adds, changes and deletes
// pairs through the buttons, a double click, the Delete key and the pop-up
// menu IDM_EDIT that a right-button press opens over a list with rows:
//   "更改" IDM_EDIT_MODIFY, "删除" IDM_EDIT_DELETE, "新增" IDM_EDIT_ADD.
#ifndef VOKAPP_BATCH_DLGFONTMAP_H_
#define VOKAPP_BATCH_DLGFONTMAP_H_

#include <QDialog>
#include <QStandardItemModel>
#include <QTableView>

class QAction;
class QMenu;

namespace vok {

// The grid of font pairs: whole rows selected, a right-button press opens the
// owner's pop-up menu when the list has rows, Delete removes the selected rows.
class FontPairGrid final : public QTableView {
  Q_OBJECT

 public:
  explicit FontPairGrid(QWidget* parent);
  void SetMenu(QMenu* menu) { menu_ = menu; }

 signals:
  void DeletePressed();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QMenu* menu_ = nullptr;
};

}  // namespace vok

class dlgFontMap : public QDialog {
  Q_OBJECT

 public:
  explicit dlgFontMap(QWidget* parent = nullptr);

  // Empties the list and shows the dialog until OK or Cancel.
  void ShowDlg();

  // The list's commands.
  void AddPair();
  void ModifyPair();
  void DeleteSelectedPairs();

  const QStandardItemModel& pairs() const { return model_; }
  QMenu* IDM_EDIT() const { return IDM_EDIT_; }

 private:
  QStandardItemModel model_;
  vok::FontPairGrid* lst_;
  QMenu* IDM_EDIT_;
};

#endif  // VOKAPP_BATCH_DLGFONTMAP_H_
