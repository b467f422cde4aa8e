#include "office/pass.h"

#include <algorithm>
#include <exception>
#include <utility>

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

namespace {

// The pairs (position in a, position in b) of a longest common subsequence
// of two texts, in order (Myers' walk: fast when they differ in few places).
// Past `limit` differences the texts are paired position by position.
std::vector<std::pair<size_t, size_t>> CommonPositions(const Text& a, const Text& b,
                                                       long limit = 1024) {
  const long n = static_cast<long>(a.size());
  const long m = static_cast<long>(b.size());
  // fronts[d][k + d + 1]: the furthest x on diagonal k (x - y) after d differences.
  std::vector<std::vector<long>> fronts;
  std::vector<long> previous(3, 0);  // round -1: k from -1 to 1
  bool reached = false;
  for (long d = 0; d <= std::min(n + m, limit) && !reached; ++d) {
    auto at = [&](long k) { return previous[k + d]; };  // previous round, k in [-d, d]
    std::vector<long> front(2 * d + 3, 0);
    for (long k = -d; k <= d; k += 2) {
      long x = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? at(k + 1) : at(k - 1) + 1;
      long y = x - k;
      while (x < n && y < m && a[x] == b[y]) ++x, ++y;
      front[k + d + 1] = x;
      if (x >= n && y >= m) reached = true;
    }
    fronts.push_back(front);
    previous = std::move(front);
  }
  std::vector<std::pair<size_t, size_t>> pairs;
  if (!reached) {
    for (long i = 0; i < n && i < m; ++i) pairs.emplace_back(i, i);
    return pairs;
  }
  // Back from the end, one difference at a time.
  long x = n, y = m;
  for (long d = static_cast<long>(fronts.size()) - 1; d >= 0; --d) {
    const long k = x - y;
    long prevK = k + 1, prevX = 0;
    if (d > 0) {
      const std::vector<long>& before = fronts[d - 1];  // k in [-(d-1)-1, (d-1)+1]
      auto at = [&](long kk) { return before[kk + d]; };
      prevK = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? k + 1 : k - 1;
      prevX = at(prevK);
    }
    const long prevY = d > 0 ? prevX - prevK : -1;
    while (x > prevX && y > prevY) {
      --x, --y;
      pairs.emplace_back(x, y);
    }
    x = prevX, y = prevY;
  }
  std::reverse(pairs.begin(), pairs.end());
  return pairs;
}

bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

}  // namespace

std::vector<Text> LayOverRuns(const std::vector<Text>& runs, const std::vector<Text>& alone,
                              const Text& whole) {
  std::vector<Text> out(runs.size());
  if (runs.empty()) return out;
  // The runs converted one by one, joined, and the run of each of its characters.
  Text joined;
  std::vector<size_t> owner;
  for (size_t r = 0; r < runs.size(); ++r) {
    const Text& text = r < alone.size() && !alone[r].empty() ? alone[r] : runs[r];
    joined += text;
    owner.insert(owner.end(), text.size(), r);
  }
  std::vector<size_t> to(whole.size(), 0);  // the run of each character of `whole`
  auto ownerAt = [&](size_t j) { return owner.empty() ? 0 : owner[std::min(j, owner.size() - 1)]; };
  // A stretch of `whole` between matched characters replaces the stretch of
  // `joined` between them: character by character when both are as long,
  // else whole into the run where the replaced stretch starts.
  auto gap = [&](size_t j0, size_t j1, size_t p0, size_t p1) {
    for (size_t p = p0; p < p1; ++p) {
      if (j1 - j0 == p1 - p0) {
        to[p] = ownerAt(j0 + (p - p0));
      } else if (j1 > j0) {
        to[p] = ownerAt(j0);
      } else {
        to[p] = j0 > 0 ? ownerAt(j0 - 1) : ownerAt(0);
      }
    }
  };
  size_t j = 0, p = 0;
  for (const auto& [mj, mp] : CommonPositions(joined, whole)) {
    gap(j, mj, p, mp);
    to[mp] = owner[mj];
    j = mj + 1;
    p = mp + 1;
  }
  gap(j, joined.size(), p, whole.size());
  for (size_t i = 0; i < whole.size(); ++i) {
    // A surrogate pair stays together.
    if (i > 0 && IsLowSurrogate(whole[i])) to[i] = to[i - 1];
    out[to[i]] += whole[i];
  }
  return out;
}

// Converts the runs of a body in one call and writes back the runs whose
// conversion is neither empty nor equal; then the font, when one is set.
// Stretches of several runs go in the same call, joined, beside their runs
// converted alone, which show where each converted character belongs.
void ConvertBody(TextBody& body, PassContext& context) {
  std::vector<Text> runs = body.Runs();
  const std::vector<size_t> stretches = body.Stretches();
  size_t total = 0;
  for (size_t n : stretches) total += n;
  std::vector<Text> batch = runs;
  std::vector<size_t> joinedAt;  // where each stretch's joined text sits in `batch`
  if (total == runs.size()) {
    size_t first = 0;
    for (size_t n : stretches) {
      joinedAt.push_back(batch.size());
      if (n > 1) {
        Text joined;
        for (size_t r = first; r < first + n; ++r) joined += runs[r];
        batch.push_back(std::move(joined));
      }
      first += n;
    }
  }
  const std::vector<Text> converted = context.Convert(batch);
  std::vector<Text> result = runs;
  for (size_t i = 0; i < runs.size() && i < converted.size(); ++i) {
    if (!converted[i].empty()) result[i] = converted[i];
  }
  if (!joinedAt.empty()) {
    size_t first = 0;
    for (size_t s = 0; s < stretches.size(); first += stretches[s], ++s) {
      const size_t n = stretches[s];
      if (n < 2 || joinedAt[s] >= converted.size() || converted[joinedAt[s]].empty()) continue;
      const std::vector<Text> stretchRuns(runs.begin() + first, runs.begin() + first + n);
      const std::vector<Text> alone(converted.begin() + first,
                                    converted.begin() + std::min(first + n, converted.size()));
      const std::vector<Text> laid = LayOverRuns(stretchRuns, alone, converted[joinedAt[s]]);
      std::copy(laid.begin(), laid.end(), result.begin() + first);
    }
  }
  if (result != runs) body.SetRuns(result);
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
  if (auto texts = page.HeaderFooter()) ConvertBody(*texts, context);
  if (auto notes = page.Notes()) {
    ConvertShapes(notes->Shapes(), context);
    if (auto texts = notes->HeaderFooter()) ConvertBody(*texts, context);
  }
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
  for (const Text& name : document.PropertyNames()) {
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
  } catch (const OfficeError& e) {
    context.LogError(request.pass, e.number(), FromUtf8(e.what()), e.side());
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
