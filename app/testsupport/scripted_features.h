// The features as a test scripts them: a table of windows, and a function for
// each service of the program; a service left empty does what the frame alone
// does (frame/features.h, FormTable).
#ifndef VOKAPP_TESTSUPPORT_SCRIPTED_FEATURES_H_
#define VOKAPP_TESTSUPPORT_SCRIPTED_FEATURES_H_

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

#include "frame/features.h"

namespace vok::test {

class ScriptedFeatures final : public FormTable {
 public:
  std::function<void()> initUtility;
  std::function<bool(const QString& path)> prjFileSave;
  std::function<bool(const QString& path, QString* refusal)> prjFileShow;
  std::function<void()> clearProjectLists;
  std::function<QByteArray()> projectState;

  void InitUtility() const override {
    if (initUtility) initUtility();
  }
  bool PrjFileSave(const QString& path) const override {
    return prjFileSave ? prjFileSave(path) : FormTable::PrjFileSave(path);
  }
  bool PrjFileShow(const QString& path, QString* refusal) const override {
    return prjFileShow ? prjFileShow(path, refusal) : FormTable::PrjFileShow(path, refusal);
  }
  void ClearProjectLists() const override {
    if (clearProjectLists) clearProjectLists();
  }
  std::optional<QByteArray> ProjectState() const override {
    return projectState ? std::optional<QByteArray>(projectState()) : std::nullopt;
  }
};

}  // namespace vok::test

#endif  // VOKAPP_TESTSUPPORT_SCRIPTED_FEATURES_H_
