/*
 * Moves phrases between the engine's table items and the texts a grid shows and edits. Reading
 * takes an item's raw bytes and converts each column for display; writing converts texts back and
 * yields both columns or nothing. PhrasePair lists the simplified text first while the table keeps
 * it in column 1, so every step between the two crosses the order.
 */
#include "phrase/phrase_text.h"

#include <QFile>

#include "frame/code_page.h"
#include "frame/engine_binding.h"

namespace vok {

namespace {

constexpr int kPhraseOff = 0;

// The table file holds at most 255 bytes a column, but an item made in memory
// may hold more: a getter that fills its buffer to the last byte is asked
// again with a larger one, up to a bound no real phrase reaches.
constexpr int kFirstCapacity = 256;
// Doubling from 256 reaches this bound exactly, after 12 steps.
constexpr int kLastCapacity = 1 << 20;

}  // namespace

std::optional<QString> DisplayPhrase(const QByteArray& stored) {
  // Empty is a success, distinct from nullopt, so DisplayPhraseText does not fall back to
  // decoding.
  if (stored.isEmpty()) return QString();
  ReleaseResult(ghConvResult);
  if (VokC::_VokConvertStringDU(ghStmt, stored.constData(), static_cast<int>(stored.size()),
                                VOK_DIR_T2S, kPhraseOff, &ghConvResult) != VOK_OK)
    return std::nullopt;
  return ResultUnicode(ghConvResult);
}

QString DisplayPhraseText(const QByteArray& stored) {
  if (std::optional<QString> shown = DisplayPhrase(stored)) return *shown;
  return DecodeDoubleByte(stored, CodePage::kBig5);
}

std::optional<QByteArray> WriteBackPhrase(const QString& text) {
  if (text.isEmpty()) return QByteArray();
  ReleaseResult(ghConvResult);
  // The length counts UTF-16 units, so a character outside the basic plane counts as two.
  if (VokC::_VokConvertStringUD(ghStmt, reinterpret_cast<const VokWChar*>(text.utf16()),
                                static_cast<int>(text.size()), VOK_DIR_S2T, kPhraseOff,
                                &ghConvResult) != VOK_OK)
    return std::nullopt;
  return ResultDoubleByte(ghConvResult);
}

std::optional<StoredPair> WriteBackPair(const PhrasePair& pair) {
  const std::optional<QByteArray> column0 = WriteBackPhrase(pair.traditional);
  if (!column0) return std::nullopt;
  const std::optional<QByteArray> column1 = WriteBackPhrase(pair.simplified);
  if (!column1) return std::nullopt;
  return StoredPair{*column0, *column1};
}

std::optional<StoredPair> WriteBackChanges(const StoredItem& stored, const PhrasePair& shown,
                                           const PhrasePair& edited) {
  // Chooses per column: if only the simplified text was edited, column 0 returns its stored bytes
  // and column 1 is converted. A text edited and then restored compares equal and also keeps its
  // bytes.
  auto column = [](const QString& before, const QString& after,
                   const QByteArray& bytes) -> std::optional<QByteArray> {
    if (after == before) return bytes;
    return WriteBackPhrase(after);
  };
  const std::optional<QByteArray> column0 =
      column(shown.traditional, edited.traditional, stored.column0);
  if (!column0) return std::nullopt;
  const std::optional<QByteArray> column1 =
      column(shown.simplified, edited.simplified, stored.column1);
  if (!column1) return std::nullopt;
  return StoredPair{*column0, *column1};
}

int PhraseItemCount(VokHandle table) {
  int count = 0;
  if (VokC::_VokPCTGetItemNum(table, &count) != VOK_OK) return 0;
  return qMax(0, count);
}

std::optional<StoredItem> ReadPhraseItem(VokHandle table, int index) {
  for (int capacity = kFirstCapacity; capacity <= kLastCapacity; capacity *= 2) {
    QByteArray column0(capacity, '\0');
    QByteArray column1(capacity, '\0');
    // The lengths go in as the buffer size and come back as the byte count, so each round must set
    // them afresh.
    int length0 = capacity;
    int length1 = capacity;
    int enabled = 0;
    if (VokC::_VokPCTGetItem(table, index, column0.data(), &length0, column1.data(), &length1,
                             &enabled) != VOK_OK)
      return std::nullopt;
    // A column that reaches the last byte may have been cut. With 256 bytes, a length of 254 is
    // accepted, while 255 asks again with 512.
    const bool filled = length0 >= capacity - 1 || length1 >= capacity - 1;
    if (filled && capacity < kLastCapacity) continue;
    // At the largest capacity a filled column is accepted as it is, and the bound keeps the length
    // inside the buffer even if the engine reports more or a negative number.
    column0.truncate(qBound(0, length0, capacity - 1));
    column1.truncate(qBound(0, length1, capacity - 1));
    // Any nonzero flag counts as enabled, -1 included.
    return StoredItem{column0, column1, enabled != 0};
  }
  return std::nullopt;
}

std::optional<ShownItem> ShowPhraseItem(VokHandle table, int index) {
  const std::optional<StoredItem> item = ReadPhraseItem(table, index);
  if (!item) return std::nullopt;
  // Only a failed read gives nullopt; a column that cannot be converted still yields its decoded
  // Big5 text.
  return ShownItem{{DisplayPhraseText(item->column1), DisplayPhraseText(item->column0)},
                   item->enabled};
}

}  // namespace vok
