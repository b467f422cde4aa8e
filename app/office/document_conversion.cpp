#include "office/document_conversion.h"

#include <QFileInfo>

#include "batch/staged_output.h"
#include "frame/engine_binding.h"
#include "frame/logs.h"
#include "office/job_log.h"

namespace vok {

std::vector<office::Text> WordRouteConverter::Convert(const std::vector<office::Text>& texts) {
  std::vector<office::Text> out;
  out.reserve(texts.size());
  for (const office::Text& text : texts) {
    QString converted;
    if (!text.empty()) {
      try {
        ReleaseResult(ghConvResult);
        const int code = VokC::_VokConvertStringUUEx(
            ghStmt, reinterpret_cast<const VokWChar*>(text.data()), static_cast<int>(text.size()),
            mode_.direction, mode_.pair, &ghConvResult);
        if (code == VOK_OK) converted = ResultUnicode(ghConvResult).value_or(QString());
      } catch (...) {
        LogError("ConvertUString");
      }
    }
    out.push_back(converted.toStdU16String());
  }
  return out;
}

std::optional<Failure> EmptyDocument(const QString& input) {
  const QFileInfo file(input);
  if (!file.isFile() || file.size() != 0) return std::nullopt;
  return InputFailure(kEmptyFile, input);
}

std::optional<Failure> ConvertOfficeDocument(const std::string& pass, const QString& input,
                                             const QString& output, const ConvertOptions& options,
                                             office::ProgressSink* progress,
                                             OfficeSession& office) {
  if (auto empty = EmptyDocument(input)) {
    LogError(QString::fromStdString(pass), *empty);
    return empty;
  }
  SetConvertOption(ToFlag(options.bB52GB), ToFlag(options.bCode), ToFlag(options.bPhrase),
                   ToFlag(options.bL2R));
  WordRouteConverter converter(WordRouteModeOf(options));
  // The office stores into a staged file of the program's, whose commit
  // takes the output's name only when it is free or holds the run's own
  // output (staged_output.h). The format follows the output's name; a
  // word-processor file under a name no office format has (.wri, .sam and
  // the like) is stored as a Word 97 document under that name.
  std::string filter = office::FilterForPath(output.toStdString());
  if (pass == "ConvertDOC" && filter.empty()) filter = "MS Word 97";
  StagedOutput staged(output);
  if (staged.failure()) {
    LogError(QString::fromStdString(pass), *staged.failure());
    return staged.failure();
  }
  const office::JobRequest request{
      pass, input.toStdString(), staged.path().toStdString(), filter,
      office::ConversionState{ConvertStateOf(options).fontName.toStdU16String()}};
  const office::JobResult result = office.RunJob(request, converter, progress);
  // Its records name the output, not the staged file.
  office::JobRequest shown = request;
  shown.output = output.toStdString();
  if (auto failure = LogJobResult(result, shown)) return failure;
  if (auto failure = staged.Commit()) {
    LogError(QString::fromStdString(pass), *failure);
    return failure;
  }
  return std::nullopt;
}

}  // namespace vok
