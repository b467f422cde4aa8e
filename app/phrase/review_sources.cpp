/*
 * Runs the engine's phrase search and ambiguity detection and turns their results into ReviewEntry
 * rows. Both public functions release the earlier result handle, request a new one and walk it by
 * index, reading each item with ReadReported and converting it with Listed. If the request or the
 * count fails, the list comes back empty, while a single item that cannot be read is just left
 * out.
 */
#include "phrase/review_sources.h"

#include <optional>

#include "frame/engine_binding.h"

namespace vok {

namespace {

// A listed item as an engine result reports it.
struct ReportedItem {
  VokHandle table = nullptr;
  int item = 0;
  int enabled = 0;
  QByteArray column0;
  QByteArray column1;
};

// Reads one reported item through a getter of the engine's two-buffer form;
// a buffer the engine fills to its last byte is read again with a larger one.
template <class Getter>
std::optional<ReportedItem> ReadReported(Getter get) {
  constexpr int kFirstCapacity = 256;
  constexpr int kLastCapacity = 1 << 20;
  for (int capacity = kFirstCapacity;; capacity *= 2) {
    ReportedItem reported;
    QByteArray column0(capacity, '\0');
    QByteArray column1(capacity, '\0');
    int length0 = capacity;
    int length1 = capacity;
    if (get(&reported.table, &reported.item, &reported.enabled, column0.data(), &length0,
            column1.data(), &length1) != VOK_OK)
      return std::nullopt;
    // A length within one byte of the capacity may mean a cut text: at 256, a reported 255 leads
    // to another read with 512. At the last capacity the text is taken as it is.
    const bool filled = length0 >= capacity - 1 || length1 >= capacity - 1;
    if (filled && capacity < kLastCapacity) continue;
    // The bound keeps a reported length below zero or beyond the buffer from being used as it
    // stands.
    reported.column0 = column0.left(qBound(0, length0, capacity - 1));
    reported.column1 = column1.left(qBound(0, length1, capacity - 1));
    return reported;
  }
}

// Whether the item takes part in conversion, as the table holds it; the
// report's flag when the table cannot tell.
bool ItemUsed(const ReportedItem& reported) {
  // Only the flag is wanted here, so each text gets a buffer of one byte and a length that says
  // so.
  char column0 = 0;
  char column1 = 0;
  int length0 = 1;
  int length1 = 1;
  int enabled = 0;
  if (VokC::_VokPCTGetItem(reported.table, reported.item, &column0, &length0, &column1, &length1,
                           &enabled) == VOK_OK)
    return enabled != 0;
  return reported.enabled != 0;
}

ReviewEntry Listed(const ReportedItem& reported) {
  // The pair takes the Simplified text first, so the engine's column 1 comes before its column 0.
  return ReviewEntry::Listed(
      ReadTablePath(reported.table), reported.item,
      {DisplayPhraseText(reported.column1), DisplayPhraseText(reported.column0)},
      ItemUsed(reported));
}

}  // namespace

QList<ReviewEntry> SearchTables(const QByteArray& stored) {
  QList<ReviewEntry> entries;
  // This return comes before the release, so an empty text leaves the previous search result in
  // ghSearchResult.
  if (stored.isEmpty()) return entries;
  ReleaseResult(ghSearchResult);
  if (VokC::_VokPhraseSearch(ghStmt, stored.constData(), &ghSearchResult) != VOK_OK) return entries;
  int count = 0;
  if (VokC::_VokPhraseSearchTotalPhraseNum(ghSearchResult, &count) != VOK_OK) return entries;
  for (int hit = 0; hit < count; ++hit) {
    const std::optional<ReportedItem> reported =
        ReadReported([hit](VokHandle* table, int* item, int* enabled, char* buffer0, int* length0,
                           char* buffer1, int* length1) {
          return VokC::_VokPhraseSearchGetPhrase(ghSearchResult, hit, table, item, enabled, buffer0,
                                                 length0, buffer1, length1);
        });
    if (reported) entries.append(Listed(*reported));
  }
  return entries;
}

QList<QList<ReviewEntry>> DetectAmbiguousSets(bool byTraditional) {
  QList<QList<ReviewEntry>> sets;
  ReleaseResult(ghAmbiguousResult);
  if (VokC::_VokAmbiguousDetect(ghStmt, byTraditional ? 1 : 0, &ghAmbiguousResult) != VOK_OK)
    return sets;
  int setCount = 0;
  if (VokC::_VokAmbiguousTotalSetNum(ghAmbiguousResult, &setCount) != VOK_OK) return sets;
  for (int set = 0; set < setCount; ++set) {
    int size = 0;
    VokC::_VokAmbiguousGetSetItemCount(ghAmbiguousResult, set, &size);
    QList<ReviewEntry> entries;
    for (int entry = 0; entry < size; ++entry) {
      const std::optional<ReportedItem> reported =
          ReadReported([set, entry](VokHandle* table, int* item, int* enabled, char* buffer0,
                                    int* length0, char* buffer1, int* length1) {
            return VokC::_VokAmbiguousGetPhrase(ghAmbiguousResult, set, entry, table, item, enabled,
                                                buffer0, length0, buffer1, length1);
          });
      if (reported) entries.append(Listed(*reported));
    }
    // A set of which no item could be read is dropped, so callers never receive an empty set.
    if (!entries.isEmpty()) sets.append(entries);
  }
  return sets;
}

}  // namespace vok
