/*
 * Turns the result of an office job into log entries and at most one failure for the caller.
 * LogJobResult writes the trace lines first, then passes each error record through JobFailure,
 * which cleans the detail with WithoutSourcePlaces and lets the record's side decide which file is
 * named.
 */
#include "office/job_log.h"

#include <QRegularExpression>

#include "frame/logs.h"

namespace vok {

QString WithoutSourcePlaces(QString text) {
  // "... at ./binaryurp/source/bridge.cxx:615", "at /build/.../x.cxx:12": a
  // file of the office's own sources, which tells the user nothing.
  static const QRegularExpression kPlace(QStringLiteral(R"(\s*\bat\s+\S*/\S*:\d+)"));
  // The pattern needs a slash before the colon and digits, so "failed at ./a/b.cxx:12" becomes
  // "failed" while "at 12:30" stays.
  return text.remove(kPlace).trimmed();
}

Failure JobFailure(const office::ErrorRecord& record, const office::JobRequest& request) {
  const QString own = WithoutSourcePlaces(QString::fromStdU16String(record.detail));
  switch (record.side) {
    case office::Side::kInput:
      return SidedFailure(record.number, FailureSide::kInput, QString::fromStdString(request.input),
                          own);
    case office::Side::kOutput:
      return SidedFailure(record.number, FailureSide::kOutput,
                          QString::fromStdString(request.output), own);
    case office::Side::kNone:
      break;
  }
  return MakeFailure(record.number, own);
}

std::optional<Failure> LogJobResult(const office::JobResult& result,
                                    const office::JobRequest& request) {
  for (const office::Text& line : result.traces) WriteLog(QString::fromStdU16String(line));
  std::optional<Failure> first;
  for (const office::ErrorRecord& e : result.errors) {
    const Failure failure = JobFailure(e, request);
    LogError(QString::fromStdString(e.procedure), failure);
    if (!first) first = failure;
  }
  // A failed job without records still yields a failure, so nullopt means that the job succeeded.
  if (!result.ok && !first)
    first =
        SidedFailure(kOfficeRefused, FailureSide::kInput, QString::fromStdString(request.input));
  // Records of a successful job are logged above but not returned.
  return result.ok ? std::nullopt : first;
}

}  // namespace vok
