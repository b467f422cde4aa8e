// The program's wiring: every window and service of the feature libraries,
// as the main window asks for them (frame/features.h says what each is for).
// Only the program and the tests that want the whole program link it.
#ifndef VOKAPP_PROGRAM_REGISTER_FEATURES_H_
#define VOKAPP_PROGRAM_REGISTER_FEATURES_H_

#include "frame/features.h"

namespace vok {

// Every window of the program's features, each batch kind with its run
// (batch/batch_kinds.h), and the services of the batch lists, the project
// files and the phrase-table manager. A test may take a window out of forms,
// or give a batch kind another run (SetBatchRun).
class ProgramFeatures final : public FormTable {
 public:
  ProgramFeatures();

  void InitUtility() const override;
  bool PrjFileSave(const QString& path) const override;
  bool PrjFileShow(const QString& path, QString* refusal) const override;
  void ClearProjectLists() const override;
  std::optional<QByteArray> ProjectState() const override;
  const PictureRowModel* PhraseTableList(const frmMain& main) const override;
  void ShowCurrentPhraseTable(frmMain& main) const override;
};

}  // namespace vok

#endif  // VOKAPP_PROGRAM_REGISTER_FEATURES_H_
