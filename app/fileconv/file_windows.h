// The HTML, folder and text-file batch windows.
//
// The HTML window adds whole folder trees chosen in dlgHtmlSelect, walked as
// the folder run walks them (hidden files included; a name that is not UTF-8,
// which a row cannot hold, is named in a message); its rows take the text
// route by gcolHtmlExt and get the add-charset-tag bit. The
// folder window lists folder pairs (path_conv.h), converts the Office
// documents of the trees when its box says so, and opens the scheduler. The text-file window names
// its input and output encodings and turns them into an engine conversion
// type (nIOD) and phrase flag (nIOP).
#ifndef VOKAPP_FILECONV_FILE_WINDOWS_H_
#define VOKAPP_FILECONV_FILE_WINDOWS_H_

#include <optional>

#include "batch/batch_window.h"

class QCheckBox;

class frmHtmlConv final : public vok::BatchWindow {
  Q_OBJECT

 public:
  explicit frmHtmlConv(frmMain& main);

 protected:
  void OpenFiles() override;
  void AddDropped(const QStringList& paths) override;
  void ChangeType() override;
  void ChangeOutput() override;
  bool OwnCommand(const QString& name) override;
  void AdjustMenu() override;
};

class frmPathConv final : public vok::BatchWindow {
  Q_OBJECT

 public:
  explicit frmPathConv(frmMain& main);

  void ShowMenu() override;
  void EnableMenu() override;
  // Reads the Office box, then runs as every window does.
  std::optional<vok::RunOutcome> Run() override;

  // Whether the run converts the Office documents of the trees (0 or 1).
  QCheckBox* chkConvMSOFiles = nullptr;
  // The Office box as the last run read it, before its options.
  bool OfficeChoice() const { return officeChoice_; }

 protected:
  void BuildBoxes() override;
  void OpenFiles() override;
  void AddDropped(const QStringList& paths) override;
  void ChangeType() override;
  void ChangeOutput() override;
  bool OwnCommand(const QString& name) override;
  void AdjustMenu() override;

 private:
  bool officeChoice_ = false;
};

namespace vok {

// The text-file window's conversion: the engine type and the phrase flag.
struct SpecConvOptions {
  int nIOD = 0;
  int nIOP = 0;
};
// The conversion of the three boxes' positions; nullopt for an input or output
// position outside 0 to 3.
std::optional<SpecConvOptions> SpecOptionsOfBoxes(int input, int output, int phrase);

}  // namespace vok

class frmSpecConv final : public vok::BatchWindow {
  Q_OBJECT

 public:
  explicit frmSpecConv(frmMain& main);

  bool GetConvertOption() override { return GetSpecConvOptions(); }
  // The output settings as GetConvertOption, then nIOD, nIOP and the four options.
  bool GetSpecConvOptions();

  QComboBox* cbInput = nullptr;
  QComboBox* cbOutput = nullptr;
  qint16 nIOD = 0;
  qint16 nIOP = 0;

 protected:
  void BuildBoxes() override;
  void AddChosen(const QStringList& paths) override;
  void AddDropped(const QStringList& paths) override;
  void ChangeType() override;
  void AdjustMenu() override;

 private:
  void RefillPhraseBox();
};

#endif  // VOKAPP_FILECONV_FILE_WINDOWS_H_
