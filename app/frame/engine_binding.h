// The binding to the conversion engine.
//
// The program does not link libVokC.so. The library is opened by name from the
// program folder (program_folder.h) at the first engine call and stays open
// until the program ends. Each export is looked up by name at its first call.
//
// Calls read like the engine's own interface, in the namespace VokC:
//   int rc = VokC::_VokConvertStringUU(ghStmt, text, count, 1, 0, &ghConvResult);
//
// When the library cannot be opened, the call throws vok::AppFailure with
// failure 48 and the library's path and the system's reason in its text; when
// an export is missing, failure 453 naming the export. Nothing crashes: the
// failure goes to the handler of the calling procedure, like any other.
//
// All engine calls are made on the user-interface thread, one at a time.
#ifndef VOKAPP_FRAME_ENGINE_BINDING_H_
#define VOKAPP_FRAME_ENGINE_BINDING_H_

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

#include "vokc.h"

namespace vok {

inline constexpr char kEngineLibraryFile[] = "libVokC.so";

class EngineLibrary {
 public:
  static EngineLibrary& instance();

  // The address of an export; opens the library first when it is not open.
  // Throws AppFailure 48 (library) or 453 (export).
  void* resolve(const char* name);

  bool isOpen() const { return handle_ != nullptr; }
  // The path the library was opened from (or is looked for at).
  QString path() const;

  // Closes the library and forgets every export, so that the next call opens
  // it again from the program folder. Only tests do this: the program keeps it open.
  void close();

 private:
  EngineLibrary() = default;
  void open();

  void* handle_ = nullptr;
  QString path_;
  // Keyed by the name's address: each export passes its own literal every time.
  QHash<const char*, void*> exports_;
};

// One export of the engine, callable with the exact signature of vokc.h.
template <class Function>
class EngineExport;

template <class Result, class... Args>
class EngineExport<Result (*)(Args...)> {
 public:
  explicit constexpr EngineExport(const char* name) : name_(name) {}
  Result operator()(Args... args) const {
    using Pointer = Result (*)(Args...);
    return reinterpret_cast<Pointer>(EngineLibrary::instance().resolve(name_))(args...);
  }
  const char* name() const { return name_; }

 private:
  const char* name_;
};

}  // namespace vok

// The exports the program uses (and the few it declares but never calls).
namespace VokC {
#define VOK_ENGINE_EXPORT(name) inline constexpr vok::EngineExport<decltype(&::name)> name{#name};
VOK_ENGINE_EXPORT(_VokCreateEnv)
VOK_ENGINE_EXPORT(_VokCreateStmt)
VOK_ENGINE_EXPORT(_VokCloseHandle)
VOK_ENGINE_EXPORT(_VokLoadCCT)
VOK_ENGINE_EXPORT(_VokUnloadCCT)
VOK_ENGINE_EXPORT(_VokLoadLST)
VOK_ENGINE_EXPORT(_VokSaveLST)
VOK_ENGINE_EXPORT(_VokUnloadLST)
VOK_ENGINE_EXPORT(_VokGetPCTNum)
VOK_ENGINE_EXPORT(_VokGetPCT)
VOK_ENGINE_EXPORT(_VokNewPCT)
VOK_ENGINE_EXPORT(_VokLoadPCT)
VOK_ENGINE_EXPORT(_VokUnloadPCT)
VOK_ENGINE_EXPORT(_VokPCTMerge)
VOK_ENGINE_EXPORT(_VokGetPCTStatus)
VOK_ENGINE_EXPORT(_VokSetPCTStatus)
VOK_ENGINE_EXPORT(_VokEnablePCT)
VOK_ENGINE_EXPORT(_VokSavePCT)
VOK_ENGINE_EXPORT(_VokPCTGetPath)
VOK_ENGINE_EXPORT(_VokPCTImport)
VOK_ENGINE_EXPORT(_VokPCTGetItemNum)
VOK_ENGINE_EXPORT(_VokPCTGetItem)
VOK_ENGINE_EXPORT(_VokPCTGetItemEx)
VOK_ENGINE_EXPORT(_VokPCTAppendItem)
VOK_ENGINE_EXPORT(_VokPCTInsertItem)
VOK_ENGINE_EXPORT(_VokPCTModifyItem)
VOK_ENGINE_EXPORT(_VokPCTModifyItemEx)
VOK_ENGINE_EXPORT(_VokPCTEnableItem)
VOK_ENGINE_EXPORT(_VokPCTDelItem)
VOK_ENGINE_EXPORT(_VokConvertStringDD)
VOK_ENGINE_EXPORT(_VokConvertStringDU)
VOK_ENGINE_EXPORT(_VokConvertStringUD)
VOK_ENGINE_EXPORT(_VokConvertStringUU)
VOK_ENGINE_EXPORT(_VokConvertStringUUEx)
VOK_ENGINE_EXPORT(_VokGetDBLen)
VOK_ENGINE_EXPORT(_VokGetDBStr)
VOK_ENGINE_EXPORT(_VokGetUniLen)
VOK_ENGINE_EXPORT(_VokGetUniStr)
VOK_ENGINE_EXPORT(_VokGetByteLen)
VOK_ENGINE_EXPORT(_VokDumpUnicode)
VOK_ENGINE_EXPORT(_VokFileConversion)
VOK_ENGINE_EXPORT(_ConvertStringForRTFFile)
VOK_ENGINE_EXPORT(_ConvertStringForRTFFileEx)
VOK_ENGINE_EXPORT(_VokPhraseSearch)
VOK_ENGINE_EXPORT(_VokPhraseSearchTotalPhraseNum)
VOK_ENGINE_EXPORT(_VokPhraseSearchGetPhrase)
VOK_ENGINE_EXPORT(_VokAmbiguousDetect)
VOK_ENGINE_EXPORT(_VokAmbiguousTotalSetNum)
VOK_ENGINE_EXPORT(_VokAmbiguousTotalPhraseNum)
VOK_ENGINE_EXPORT(_VokAmbiguousGetSetItemCount)
VOK_ENGINE_EXPORT(_VokAmbiguousGetPhrase)
#undef VOK_ENGINE_EXPORT
}  // namespace VokC

// Program-wide engine handles; 0 when unset.
//  ghEnv, ghStmt: created by start-up, live until the program ends, never released.
//  ghConvResult, ghSearchResult, ghAmbiguousResult: the last result of each kind.
//    Every call that stores a new result first releases the old one (ReleaseResult),
//    so at most one result of each kind is alive:
//      ReleaseResult(ghConvResult);
//      rc = VokC::_VokConvertStringDD(ghStmt, ..., &ghConvResult);  // 0 stored on failure
extern VokHandle ghEnv;
extern VokHandle ghStmt;
extern VokHandle ghConvResult;
extern VokHandle ghSearchResult;
extern VokHandle ghAmbiguousResult;

// The phrase-table arrays (their rules belong to the phrase-table manager):
// the user tables' handles and status words in list order and their count.
// Start-up fills the handles and the count.
extern QList<VokHandle> glPCTHandle;
extern QList<int> glPCTStatus;
extern int glPCTNum;
// The index of the current table: the session's (frame/session.h, curPCT).
int& giCurPCT();

// The row word of the manager's table list: MASK_PCT_ENABLE mirrors bit 0 of
// the table's status (the table is used in conversion), MASK_PCT_SELECT marks
// the current table's row.
inline constexpr int MASK_PCT_ENABLE = 0x01;
inline constexpr int MASK_PCT_SELECT = 0x02;

// Releases the result a handle variable holds (when not 0) and sets it to 0.
void ReleaseResult(VokHandle& result);

// The whole text of a conversion result, as UCS-2 or as double-byte text;
// nullopt when the engine refuses to give it, with its code in `code`.
std::optional<QString> ResultUnicode(VokHandle result, int* code = nullptr);
std::optional<QByteArray> ResultDoubleByte(VokHandle result);

#endif  // VOKAPP_FRAME_ENGINE_BINDING_H_
