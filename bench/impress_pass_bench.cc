// The Impress pass over a generated 100-slide presentation (five text boxes, a
// group of two text boxes and notes on every slide; every text changed by the
// conversion) as .ppt and .pptx, beside the plain open and store of the same
// file inside the office.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "office/office_session.h"
#include "office_bench_support.h"

namespace {

// x and y are in centimetres, and each box is a fixed 8 by 2 cm. The text goes into the XML
// unescaped, so it must hold no markup characters.
QByteArray Frame(int x, int y, const QByteArray& text) {
  return "<draw:frame svg:x=\"" + QByteArray::number(x) + "cm\" svg:y=\"" + QByteArray::number(y) +
         "cm\" svg:width=\"8cm\" svg:height=\"2cm\"><draw:text-box><text:p>" + text +
         "</text:p></draw:text-box></draw:frame>";
}

// Builds the whole presentation in memory as flat OpenDocument XML. Names tie its parts together:
// each page refers to the master page Default, which refers to the page layout PM1, so renaming
// one means changing both ends.
void WriteLongPresentation(const QString& path) {
  QByteArray xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
      "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
      "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
      "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
      "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
      "xmlns:presentation=\"urn:oasis:names:tc:opendocument:xmlns:presentation:1.0\" "
      "office:version=\"1.3\" "
      "office:mimetype=\"application/vnd.oasis.opendocument.presentation\">"
      "<office:automatic-styles><style:page-layout "
      "style:name=\"PM1\"><style:page-layout-properties "
      "fo:page-width=\"28cm\" "
      "fo:page-height=\"21cm\"/></style:page-layout></office:automatic-styles>"
      "<office:master-styles><style:master-page style:name=\"Default\" "
      "style:page-layout-name=\"PM1\"/></office:master-styles>"
      "<office:body><office:presentation>";
  for (int s = 0; s < 100; ++s) {
    const QByteArray n = QByteArray::number(s);
    xml += "<draw:page draw:name=\"简体页" + n + "\" draw:master-page-name=\"Default\">";
    // The boxes start at 1, 4, 7, 10 and 13 cm. Being 2 cm high, they leave 1 cm gaps, and the
    // last ends at 15 cm on the 21 cm page.
    for (int i = 0; i < 5; ++i)
      xml +=
          Frame(2, 1 + 3 * i, "简体中文的转换测试，第" + n + "页第" + QByteArray::number(i) + "框");
    // At x = 12 the group clears the column of boxes, which ends at 10 cm. New texts need a
    // character that ChangingConverter replaces, such as 简 or 体, or the pass has nothing to change
    // in them.
    xml += "<draw:g>" + Frame(12, 1, "这里是组里的简体汉字") + Frame(12, 4, "红色文字与简体内容") +
           "</draw:g>";
    xml += "<presentation:notes>" + Frame(2, 12, "备注：简体中文的第" + n + "页") +
           "</presentation:notes></draw:page>";
  }
  xml += "</office:presentation></office:body></office:document>\n";
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(xml);
}

// Differs from BM_ImpressPassPpt only in the pass and the output name, so the gap between their
// times is the cost of converting.
void BM_OpenStorePpt(benchmark::State& state) {
  RunPass(state, "CopyDocument", "long.ppt", "o.ppt");
}
void BM_ImpressPassPpt(benchmark::State& state) {
  RunPass(state, "ConvertPPT", "long.ppt", "i.ppt");
}
void BM_OpenStorePptx(benchmark::State& state) {
  RunPass(state, "CopyDocument", "long.pptx", "o.pptx");
}
void BM_ImpressPassPptx(benchmark::State& state) {
  RunPass(state, "ConvertPPT", "long.pptx", "i.pptx");
}
BENCHMARK(BM_OpenStorePpt)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImpressPassPpt)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenStorePptx)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImpressPassPptx)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// The stored names must match the inputs used above: both files are made from the flat one before
// any benchmark runs.
int main(int argc, char** argv) {
  return RunOfficeBenchmarks(argc, argv, WriteLongPresentation, "long.fodp",
                             {"long.ppt", "long.pptx"});
}
