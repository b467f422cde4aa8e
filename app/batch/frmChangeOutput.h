// "更改输出文件": the editor of one list row's output file and its
// add-charset-tag choice.
//
//   frmChangeOutput edit(this);
//   edit.InputPath = input;  edit.path = output;  edit.addTag = tagged;
//   edit.wantConvert = true;  edit.showAddTag = htmlList;
//   edit.OpenForm();
//   if (!edit.path.isEmpty()) store(edit.path, edit.addTag);
//
// The browse button opens a save-file dialog at the current output, so a
// chosen output is always a file. OK refuses an output that is an existing
// folder. The convert/copy choice is returned in wantConvert; the add-tag box
// is enabled only with "convert" chosen.
#ifndef VOKAPP_BATCH_FRMCHANGEOUTPUT_H_
#define VOKAPP_BATCH_FRMCHANGEOUTPUT_H_

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class frmChangeOutput : public QDialog {
  Q_OBJECT

 public:
  explicit frmChangeOutput(QWidget* parent = nullptr);

  // Shows the dialog set up from the fields; after it, path is "" when the
  // user cancelled (or closed the window).
  void OpenForm();

  QString InputPath;        // in: the row's input, shown for reference
  QString path;             // in and out: the row's output; "" after Cancel
  bool addTag = false;      // in and out: add the charset declarations
  bool wantConvert = true;  // in and out: convert (true) or only copy
  bool showAddTag = false;  // in: whether the add-tag box shows

  void reject() override;

 private:
  void cmdBrowse_Click();
  void cmdOK_Click();

  QLabel* lbInputFile_;
  QLineEdit* txtOutput_;
  QRadioButton* opConvert_;
  QRadioButton* opCopy_;
  QCheckBox* chkAddTag_;
};

#endif  // VOKAPP_BATCH_FRMCHANGEOUTPUT_H_
