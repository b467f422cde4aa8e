#include "office/impress_pass.h"

#include <chrono>
#include <cstdio>
#include <set>
#include <string>

namespace vok::office {

namespace {

constexpr char kPresentationProcedure[] = "ConvertPPT";
constexpr char kMasterProcedure[] = "TransPPTShapes";
constexpr char kSlideProcedure[] = "TransPPTSlide";
constexpr char kChartProcedure[] = "TransGraphChart";

Text JoinedRuns(const std::vector<Text>& runs) {
  Text all;
  for (const Text& run : runs) all += run;
  return all;
}

Text Number(size_t n) { return FromUtf8(std::to_string(n)); }

// The texts of one page, read first, converted in one call, then written back.
class PageTexts {
 public:
  explicit PageTexts(PassContext& context) : context_(context) {}

  // A text of its own (a slide name): its index for Converted().
  size_t AddText(const Text& text) {
    texts_.push_back(text);
    return texts_.size() - 1;
  }

  // A body whose texts are converted; a chart's bodies carry the chart's number.
  void AddBody(std::unique_ptr<TextBody> body, std::vector<Text> runs, int chart = -1) {
    const size_t first = texts_.size();
    for (Text& run : runs) texts_.push_back(std::move(run));
    entries_.push_back({std::move(body), first, texts_.size() - first, chart});
  }

  // A shape's text, unless it has none or (with `starKept`) it is exactly "*".
  void AddShapeText(Shape& shape, bool starKept) {
    std::unique_ptr<TextBody> body = shape.Body();
    if (!body) return;
    AddBodyText(std::move(body), starKept);
  }
  void AddBodyText(std::unique_ptr<TextBody> body, bool starKept) {
    std::vector<Text> runs = body->Runs();
    const Text all = JoinedRuns(runs);
    if (all.empty() || (starKept && all == u"*")) return;
    AddBody(std::move(body), std::move(runs));
  }

  // The titles and labels of a chart object. A chart that cannot be read is
  // recorded and passed over.
  void AddChart(Chart& chart) {
    const int number = charts_++;
    try {
      for (auto& body : chart.Texts()) {
        std::vector<Text> runs = body->Runs();
        AddBody(std::move(body), std::move(runs), number);
      }
    } catch (...) {
      context_.LogFailure(kChartProcedure);
      failedCharts_.insert(number);
    }
  }
  // Inside a catch block: a chart object that is no readable chart.
  void ChartFailed() { context_.LogFailure(kChartProcedure); }

  // Converts every text read in one call. False after a recorded failure.
  bool Convert(const char* procedure) {
    if (texts_.empty()) return true;
    try {
      converted_ = context_.Convert(texts_);
      return true;
    } catch (...) {
      context_.LogFailure(procedure);
      return false;
    }
  }

  // The conversion of a text of AddText(); "" when there is none.
  Text Converted(size_t index) const {
    return index < converted_.size() ? converted_[index] : Text();
  }

  // Writes back every body whose texts changed, and the font. A failure is
  // recorded under the procedure (under "TransGraphChart" in a chart, which
  // then passes over the rest of that chart); with `stop` it passes over the
  // rest of the page.
  void Apply(const char* procedure, bool stop) {
    const Text& font = context_.state().fontName;
    for (Entry& entry : entries_) {
      if (entry.chart >= 0 && failedCharts_.count(entry.chart)) continue;
      try {
        std::vector<Text> runs(
            texts_.begin() + static_cast<std::ptrdiff_t>(entry.first),
            texts_.begin() + static_cast<std::ptrdiff_t>(entry.first + entry.count));
        bool changed = false;
        for (size_t i = 0; i < runs.size(); ++i) {
          const Text converted = Converted(entry.first + i);
          if (!converted.empty() && converted != runs[i]) {
            runs[i] = converted;
            changed = true;
          }
        }
        if (changed) entry.body->SetRuns(runs);
        if (!font.empty()) entry.body->SetFont(font);
      } catch (...) {
        if (entry.chart >= 0) {
          context_.LogFailure(kChartProcedure);
          failedCharts_.insert(entry.chart);
          continue;
        }
        context_.LogFailure(procedure);
        if (stop) return;
      }
    }
  }

 private:
  struct Entry {
    std::unique_ptr<TextBody> body;
    size_t first;
    size_t count;
    int chart;
  };

  PassContext& context_;
  std::vector<Entry> entries_;
  std::vector<Text> texts_;
  std::vector<Text> converted_;
  int charts_ = 0;
  std::set<int> failedCharts_;
};

bool IsGroup(const Text& type) { return type == u"com.sun.star.drawing.GroupShape"; }
bool IsTable(const Text& type) { return type.ends_with(u"TableShape"); }
bool IsControl(const Text& type) { return type.ends_with(u"ControlShape"); }

// Every text shape among a group's members, nested groups walked through.
void AddGroup(Shape& group, PageTexts& texts) {
  for (const auto& member : group.Members()) {
    if (IsGroup(member->Type())) {
      AddGroup(*member, texts);
    } else {
      texts.AddShapeText(*member, false);
    }
  }
}

// One shape of a slide or a master, by its kind.
void AddShape(Shape& shape, PageTexts& texts) {
  const Text type = shape.Type();
  if (IsControl(type)) return;
  if (IsGroup(type)) return AddGroup(shape, texts);
  if (IsTable(type)) {
    for (auto& cell : shape.Cells()) texts.AddBodyText(std::move(cell), true);
    return;
  }
  std::unique_ptr<Chart> chart;
  try {
    chart = shape.ChartObject();
  } catch (...) {
    return texts.ChartFailed();
  }
  if (chart) return texts.AddChart(*chart);
  texts.AddShapeText(shape, true);
}

// The shapes of a master (or the handout or a notes master): a failing shape
// is recorded and the next one tried.
void TransPPTShapes(Page& page, PassContext& context) {
  PageTexts texts(context);
  std::vector<std::unique_ptr<Shape>> shapes;
  try {
    shapes = page.Shapes();
  } catch (...) {
    context.LogFailure(kMasterProcedure);
    return;
  }
  for (const auto& shape : shapes) {
    try {
      AddShape(*shape, texts);
    } catch (...) {
      context.LogFailure(kMasterProcedure);
    }
  }
  try {
    if (auto footer = page.HeaderFooter()) texts.AddBodyText(std::move(footer), false);
  } catch (...) {
    context.LogFailure(kMasterProcedure);
  }
  if (texts.Convert(kMasterProcedure)) texts.Apply(kMasterProcedure, false);
}

// A slide's shapes and its notes page, in one call with the slide's name; a
// failure passes over the rest of the slide. Gives the name's conversion.
Text TransPPTSlide(Page& slide, const Text& name, PassContext& context) {
  PageTexts texts(context);
  const size_t nameIndex = texts.AddText(name);
  try {
    for (const auto& shape : slide.Shapes()) AddShape(*shape, texts);
    if (auto footer = slide.HeaderFooter()) texts.AddBodyText(std::move(footer), false);
    if (auto notes = slide.Notes()) {
      for (const auto& shape : notes->Shapes()) texts.AddShapeText(*shape, false);
      if (auto footer = notes->HeaderFooter()) texts.AddBodyText(std::move(footer), false);
    }
  } catch (...) {
    context.LogFailure(kSlideProcedure);
    if (texts.Convert(kSlideProcedure)) texts.Apply(kSlideProcedure, true);
    return texts.Converted(nameIndex);
  }
  if (texts.Convert(kSlideProcedure)) texts.Apply(kSlideProcedure, true);
  return texts.Converted(nameIndex);
}

void ConvertMasters(Document& document, PassContext& context) {
  std::vector<std::unique_ptr<Page>> masters;
  try {
    masters = document.Masters();
  } catch (...) {
    context.LogFailure(kPresentationProcedure);
  }
  for (const auto& master : masters) TransPPTShapes(*master, context);
  try {
    if (auto handout = document.HandoutMaster()) TransPPTShapes(*handout, context);
  } catch (...) {
    context.LogFailure(kPresentationProcedure);
  }
  for (const auto& master : masters) {
    try {
      if (auto notes = master->Notes()) TransPPTShapes(*notes, context);
    } catch (...) {
      context.LogFailure(kPresentationProcedure);
    }
  }
}

void ConvertSlides(Document& document, PassContext& context) {
  std::vector<std::unique_ptr<Page>> slides;
  try {
    slides = document.Slides();
  } catch (...) {
    context.LogFailure(kPresentationProcedure);
  }
  const int step = slides.empty() ? 0 : 80 / static_cast<int>(slides.size());
  int value = 20;
  for (size_t i = 0; i < slides.size(); ++i) {
    Page& slide = *slides[i];
    const Text index = Number(i + 1);
    Text name;
    try {
      name = slide.Name();
    } catch (...) {
      context.LogFailure(kPresentationProcedure);
    }
    context.Trace(u".Do Slide:" + name + u"(" + index + u"/" + index + u"), SlideID:" + index);
    const Text label = u"Slide(" + index + u")";
    context.Progress(value, label);
    const Text converted = TransPPTSlide(slide, name, context);
    if (!name.empty() && !converted.empty() && converted != name) {
      try {
        slide.SetName(converted);
      } catch (...) {
        context.LogFailure(kPresentationProcedure);
      }
    }
    value += step;
    context.Progress(value, label);
  }
}

// The text properties, in one call.
void ConvertTextProperties(Document& document, PassContext& context) {
  std::vector<Text> names;
  std::vector<Text> values;
  std::vector<Text> all;
  try {
    all = document.PropertyNames();
  } catch (...) {
    context.LogFailure(kPresentationProcedure);
  }
  for (const Text& name : all) {
    try {
      Text value = document.Property(name);
      if (value.empty()) continue;
      names.push_back(name);
      values.push_back(std::move(value));
    } catch (...) {
      context.LogFailure(kPresentationProcedure);
    }
  }
  if (values.empty()) return;
  std::vector<Text> converted;
  try {
    converted = context.Convert(values);
  } catch (...) {
    context.LogFailure(kPresentationProcedure);
    return;
  }
  for (size_t i = 0; i < values.size() && i < converted.size(); ++i) {
    if (converted[i].empty() || converted[i] == values[i]) continue;
    try {
      document.SetProperty(names[i], converted[i]);
    } catch (...) {
      context.LogFailure(kPresentationProcedure);
    }
  }
}

}  // namespace

bool ConvertPPT(Document& document, PassContext& context) {
  const auto start = std::chrono::steady_clock::now();
  if (document.Kind() != DocumentKind::kPresentation)
    throw OfficeError("", kWrongKindNumber, Side::kInput);
  context.Trace(u"Presentation Opened:" + FromUtf8(context.request().input) + u", SaveAs:" +
                FromUtf8(context.request().output));
  context.Progress(10, {});
  try {
    document.Lock();
  } catch (...) {
    context.LogFailure(kPresentationProcedure);
  }
  ConvertMasters(document, context);
  context.Progress(20, {});
  ConvertSlides(document, context);
  context.Progress(100, {});
  ConvertTextProperties(document, context);
  try {
    document.Unlock();
  } catch (...) {
    context.LogFailure(kPresentationProcedure);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  char elapsed[32];
  std::snprintf(elapsed, sizeof elapsed, "%.2f", seconds);
  context.Trace(u"--- Presentation Closed:" + FromUtf8(context.request().output));
  context.Trace(u"--- Process Time(in seconds):" + FromUtf8(elapsed));
  return true;
}

}  // namespace vok::office
