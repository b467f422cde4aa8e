#include "office/pass.h"

#include <exception>

#include "office/calc_pass.h"
#include "office/impress_pass.h"
#include "office/writer_pass.h"

namespace vok::office {

void PassContext::LogFailure(const std::string& procedure) {
  std::string detail;
  try {
    throw;
  } catch (const std::exception& e) {
    detail = e.what();
  } catch (...) {
    detail = describe_ ? describe_() : "";
  }
  LogError(procedure, kRefusedCallNumber, FromUtf8(detail));
}

Text PassContext::Convert(const Text& text) {
  std::vector<Text> converted = converter_.Convert({text});
  return converted.empty() ? Text() : std::move(converted.front());
}

// Converts the runs of a body in one call and writes back the runs whose
// conversion is neither empty nor equal; then the font, when one is set.
void ConvertBody(TextBody& body, PassContext& context) {
  std::vector<Text> runs = body.Runs();
  const std::vector<Text> converted = context.Convert(runs);
  bool changed = false;
  for (size_t i = 0; i < runs.size() && i < converted.size(); ++i) {
    if (!converted[i].empty() && converted[i] != runs[i]) {
      runs[i] = converted[i];
      changed = true;
    }
  }
  if (changed) body.SetRuns(runs);
  if (!context.state().fontName.empty()) body.SetFont(context.state().fontName);
}

namespace {

void ConvertShapes(const std::vector<std::unique_ptr<Shape>>& shapes, PassContext& context);

void ConvertChart(Chart& chart, PassContext& context) {
  for (const auto& text : chart.Texts()) ConvertBody(*text, context);
}

void ConvertShape(Shape& shape, PassContext& context) {
  if (auto body = shape.Body()) ConvertBody(*body, context);
  ConvertShapes(shape.Members(), context);
  for (const auto& cell : shape.Cells()) ConvertBody(*cell, context);
  if (auto chart = shape.ChartObject()) ConvertChart(*chart, context);
}

void ConvertShapes(const std::vector<std::unique_ptr<Shape>>& shapes, PassContext& context) {
  for (const auto& shape : shapes) ConvertShape(*shape, context);
}

void ConvertName(const Text& name, PassContext& context, auto&& set) {
  const Text converted = context.Convert(name);
  if (!converted.empty() && converted != name) set(converted);
}

void ConvertPage(Page& page, PassContext& context) {
  ConvertShapes(page.Shapes(), context);
  if (auto notes = page.Notes()) ConvertShapes(notes->Shapes(), context);
  ConvertName(page.Name(), context, [&](const Text& name) { page.SetName(name); });
}

void ConvertSheet(Sheet& sheet, PassContext& context) {
  std::vector<Cell> cells = sheet.TextCells();
  std::vector<Text> texts;
  texts.reserve(cells.size());
  for (const Cell& cell : cells) texts.push_back(cell.text);
  const std::vector<Text> converted = context.Convert(texts);
  for (size_t i = 0; i < cells.size() && i < converted.size(); ++i) {
    if (!converted[i].empty() && converted[i] != cells[i].text)
      sheet.SetCellText(cells[i].address, converted[i]);
  }
  for (const auto& comment : sheet.Comments()) ConvertBody(*comment, context);
  ConvertShapes(sheet.Shapes(), context);
  ConvertName(sheet.Name(), context, [&](const Text& name) { sheet.SetName(name); });
}

}  // namespace

void ConvertProperties(Document& document, PassContext& context) {
  for (const char16_t* name : kTextPropertyNames) {
    const Text value = document.Property(name);
    if (value.empty()) continue;
    ConvertName(value, context, [&](const Text& v) { document.SetProperty(name, v); });
  }
}

namespace {

bool ConvertTexts(Document& document, PassContext& context) {
  document.Lock();
  for (const Story& story : document.Stories()) ConvertBody(*story.body, context);
  for (const auto& sheet : document.Sheets()) ConvertSheet(*sheet, context);
  for (const auto& master : document.Masters()) ConvertPage(*master, context);
  if (auto handout = document.HandoutMaster()) ConvertPage(*handout, context);
  for (const auto& slide : document.Slides()) ConvertPage(*slide, context);
  ConvertProperties(document, context);
  document.Unlock();
  return true;
}

bool CopyDocument(Document&, PassContext&) { return true; }

}  // namespace

PassFunction FindPass(const std::string& name) {
  static const struct {
    const char* name;
    PassFunction pass;
  } kPasses[] = {
      {"CopyDocument", CopyDocument}, {"ConvertTexts", ConvertTexts}, {"ConvertDOC", ConvertDOC},
      {"ConvertPPT", ConvertPPT},     {"ConvertXLS", ConvertXLS},
  };
  for (const auto& p : kPasses) {
    if (name == p.name) return p.pass;
  }
  return nullptr;
}

JobResult RunJob(Office& office, const JobRequest& request, Converter& converter,
                 ProgressSink* progress, FailureDescriber describe) {
  JobResult result;
  PassContext context(request, converter, progress, result);
  context.setDescriber(describe);
  const PassFunction pass = FindPass(request.pass);
  if (!pass) {
    context.LogError(request.pass, 5, FromUtf8("no such pass"));
    return result;
  }
  std::unique_ptr<Document> document;
  try {
    document = office.Open(request.input);
    if (pass(*document, context)) {
      StoreInto(*document, request.output, request.filter);
      result.ok = true;
    }
  } catch (const std::exception& e) {
    context.LogError(request.pass, kRefusedCallNumber, FromUtf8(e.what()));
  } catch (...) {
    context.LogError(request.pass, kRefusedCallNumber, FromUtf8(describe ? describe() : ""));
  }
  if (document) {
    try {
      document->Close();
    } catch (...) {
      // A document that cannot be closed goes with its office.
    }
  }
  return result;
}

}  // namespace vok::office
