// What the office benchmarks share: the long document, one office for the
// program, and a run of one pass over a file of the document.
#ifndef VOKLINE_BENCH_OFFICE_BENCH_SUPPORT_H_
#define VOKLINE_BENCH_OFFICE_BENCH_SUPPORT_H_

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "office/office_session.h"

// A flat text document of 2,900 paragraphs, each a plain, a bold and a red run.
inline void WriteLongDocument(const QString& path) {
  QByteArray xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
      "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
      "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
      "office:version=\"1.3\" office:mimetype=\"application/vnd.oasis.opendocument.text\">"
      "<office:automatic-styles>"
      "<style:style style:name=\"B\" style:family=\"text\"><style:text-properties "
      "fo:font-weight=\"bold\"/></style:style>"
      "<style:style style:name=\"R\" style:family=\"text\"><style:text-properties "
      "fo:color=\"#c00000\"/></style:style>"
      "</office:automatic-styles><office:body><office:text>";
  for (int i = 0; i < 2900; ++i) {
    xml += "<text:p>简体中文的转换测试，第" + QByteArray::number(i) +
           "段。<text:span text:style-name=\"B\">这里是粗体的汉字内容</text:span>"
           "<text:span text:style-name=\"R\">红色文字与数据库软件</text:span></text:p>";
  }
  xml += "</office:text></office:body></office:document>\n";
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(xml);
}

// A flat workbook of 10 sheets, each 1,000 rows of two text cells and a number
// (2,000 text cells a sheet).
inline void WriteLongWorkbook(const QString& path) {
  QByteArray xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "office:version=\"1.3\" "
      "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">"
      "<office:body><office:spreadsheet>";
  for (int sheet = 0; sheet < 10; ++sheet) {
    xml += "<table:table table:name=\"简体表" + QByteArray::number(sheet) + "\">";
    for (int row = 0; row < 1000; ++row) {
      const QByteArray n = QByteArray::number(row);
      xml += "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>简体中文第" +
             n +
             "行</text:p></table:table-cell><table:table-cell office:value-type=\"string\">"
             "<text:p>这里是汉字内容与数据库软件</text:p></table:table-cell>"
             "<table:table-cell office:value-type=\"float\" office:value=\"" +
             n + "\"><text:p>" + n + "</text:p></table:table-cell></table:table-row>";
    }
    xml += "</table:table>";
  }
  xml += "</office:spreadsheet></office:body></office:document>\n";
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(xml);
}

inline QTemporaryDir* g_dir = nullptr;
inline vok::OfficeSession* g_office = nullptr;

inline std::string Path(const char* name) { return g_dir->filePath(name).toStdString(); }

// An office with its profile in the program's folder.
inline vok::OfficeSessionSetup Setup() {
  vok::OfficeSessionSetup setup;
  setup.profile = g_dir->filePath("profile");
  setup.component = VOK_OFFICE_COMPONENT;
  return setup;
}

// Changes every text, as the engine would: Simplified 简, 体, 这, 汉 and 红 to Traditional.
class ChangingConverter : public vok::office::Converter {
 public:
  std::vector<vok::office::Text> Convert(const std::vector<vok::office::Text>& texts) override {
    static constexpr std::pair<char16_t, char16_t> kPairs[] = {
        {u'简', u'簡'}, {u'体', u'體'}, {u'这', u'這'}, {u'汉', u'漢'}, {u'红', u'紅'}};
    std::vector<vok::office::Text> out = texts;
    for (auto& t : out) {
      for (char16_t& c : t) {
        for (const auto& [from, to] : kPairs) {
          if (c == from) c = to;
        }
      }
    }
    return out;
  }
};

// Runs a pass over input into output once per iteration.
inline void RunJobs(benchmark::State& state, vok::office::Converter& converter, const char* pass,
                    const char* input, const char* output) {
  const vok::office::JobRequest request{pass, Path(input), Path(output), "", {u"細明體"}};
  for (auto _ : state) {
    if (!g_office->RunJob(request, converter).ok) state.SkipWithError("the job failed");
  }
}

// The same with the changing converter.
inline void RunPass(benchmark::State& state, const char* pass, const char* input,
                    const char* output) {
  ChangingConverter converter;
  RunJobs(state, converter, pass, input, output);
}

// The program's main: the flat file that write makes, stored by the office
// under each of the names, then the benchmarks with that office running.
inline int RunOfficeBenchmarks(int argc, char** argv, void (*write)(const QString&),
                               const char* flat, std::initializer_list<const char*> stored) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  g_dir = &dir;
  write(dir.filePath(flat));
  {
    vok::OfficeSession office(Setup());
    g_office = &office;
    auto doc = office.Remote().Open(Path(flat));
    for (const char* name : stored) vok::office::StoreInto(*doc, Path(name), "");
    doc->Close();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_office = nullptr;
  }
  return 0;
}

#endif  // VOKLINE_BENCH_OFFICE_BENCH_SUPPORT_H_
