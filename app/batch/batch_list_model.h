// The rows of a batch list: one job per row, in the order the jobs were added.
//
// Columns: the state (a text, "." for a missing input or a failed job, and
// the done or failed picture), the type picture, the input path and the output
// path; the database list adds a hidden ordinal column. Each row carries its
// flag word (row_flags.h) and whether the view hides it.
//
// Every change is one model signal, however many rows it touches, so that a
// view repaints once per operation. Rows are numbered from 0 here; the user
// sees them from 1.
//
// The cells' pictures are stored, not derived: a row shows the pictures its
// operations put there (a run marks it done, a type change redraws its type),
// as the lists always have; TypePictureOf gives the picture a word calls for.
#ifndef VOKAPP_BATCH_BATCH_LIST_MODEL_H_
#define VOKAPP_BATCH_BATCH_LIST_MODEL_H_

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "frame/picture_row_model.h"

namespace vok {

// The type picture a flag word calls for: a bitmap number (resources.h).
int TypePictureOf(std::int32_t word);

// The state text of a row whose input is missing or whose job failed.
inline constexpr char kFailedMark[] = ".";

class BatchListModel : public PictureRowModel {
  Q_OBJECT

 public:
  enum Column {
    kStateColumn = 0,
    kTypeColumn = 1,
    kInputColumn = 2,
    kOutputColumn = 3,
    kOrdinalColumn = 4,  // the database list only; hidden
  };
  // Which list: the headers of the folder list name paths, the database list
  // has the ordinal column.
  enum class Kind { kFiles, kFolders, kTables };

  struct Job {
    QString input;
    QString output;
    std::int32_t word = 0;
    QString ordinal;  // the database list only
  };

  explicit BatchListModel(Kind kind = Kind::kFiles, QObject* parent = nullptr);
  ~BatchListModel() override;

  // Every list model alive, in the order made: an addition keeps its outputs
  // clear of every file list's.
  static const QList<const BatchListModel*>& Lists();

  Kind kind() const { return kind_; }

  int Count() const override { return static_cast<int>(rows_.size()); }
  // The flag word.
  std::int32_t RowWord(int row) const override { return rows_.value(row).word; }
  QString StateText(int row) const { return rows_.value(row).state; }
  QString Input(int row) const { return rows_.value(row).input; }
  QString Output(int row) const { return rows_.value(row).output; }
  QString Ordinal(int row) const { return rows_.value(row).ordinal; }
  bool IsHidden(int row) const { return rows_.value(row).hidden; }
  int StatePicture(int row) const { return rows_.value(row).statePicture; }
  // Why the row's last run failed, in the words of its error-log record;
  // empty unless the row is marked failed. A row that comes back failed from
  // a saved project has no reason with it (the project keeps only the mark).
  QString FailureReason(int row) const;
  int TypePicture(int row) const { return rows_.value(row).typePicture; }

  // Appends the jobs with an empty state, each showing the type picture of its word.
  void Append(const QList<Job>& jobs);

  // One row's cells and word.
  void SetRowWord(int row, std::int32_t word);
  void SetOutput(int row, const QString& output);
  void SetStateText(int row, const QString& text);
  void SetStatePicture(int row, int pictureId);
  void SetTypePicture(int row, int pictureId);
  // A run's marks: done (the done picture, and no "." of an earlier failure)
  // and failed ("." and the failed picture, and why, which the row's tooltip
  // shows). The word is the run's to set.
  void MarkDone(int row);
  void MarkFailed(int row, const QString& reason = {});
  // A new output for the row: its add-tag bit follows addTag, and a done row
  // becomes due again and loses its state picture (a "." stays).
  void ChangeOutput(int row, const QString& output, bool addTag);
  // A new word from the type dialog, whole, and the type picture it calls for.
  void ChangeType(int row, std::int32_t word);

  // Removes the rows first..last.
  void RemoveBlock(int first, int last);
  // Removes every row.
  void Clear();
  // Removes the rows marked "." and the rows whose input no longer exists;
  // returns the number of rows left.
  int RemoveFailedAndMissing();
  // Removes the rows whose input no longer exists; returns the number of rows left.
  int RemoveMissing();
  // Gives every done row the done picture (a list just read back from a project).
  void ShowStoredDone();

  // Every done row becomes due again and loses its state picture; a failed
  // row loses its "." and its picture (a row whose input is missing keeps its ".").
  void ResetDone();
  // Rechecks every row against the disk: a row whose input is missing gets "."
  // and the done mark; any other loses its "." and becomes due again when its
  // output is missing or older than its input (to the second).
  void Recheck();
  // Shows every row with the done or failed picture of its state and the type
  // picture of its word.
  void ShowAll();
  // Hides the done rows, which lose both pictures; the others lose their state picture.
  void ShowDue();
  // Gives the text type, and its picture, to every row without it whose input
  // file's extension is in the collection. Rows never lose the text type.
  void MarkTextType(const QStringList& extensions);

 signals:
  // Rows were hidden or shown (IsHidden).
  void RowsHiddenChanged();

 private:
  struct Row {
    QString state;
    QString input;
    QString output;
    QString ordinal;
    QString failure;  // why the row failed, while it shows "." as failed
    std::int32_t word = 0;
    int statePicture = 0;
    int typePicture = 0;
    bool hidden = false;
  };

  // The state and type cells have pictures, stored with the row.
  int PictureId(int row, int column) const override;
  QPixmap Picture(int pictureId) const override;
  bool IsPictureColumn(int column) const override;
  QVariant CellData(int row, int column, int role) const override;
  QVariant HeaderText(int section) const override;

  void EmitRowChanged(int row) { EmitRowsChanged(row, row); }
  void EmitAllChanged() { EmitRowsChanged(0, Count() - 1); }

  Kind kind_;
  QList<Row> rows_;
};

}  // namespace vok

#endif  // VOKAPP_BATCH_BATCH_LIST_MODEL_H_
