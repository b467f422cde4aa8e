// The long document of the office benchmarks.
#ifndef VOKLINE_BENCH_OFFICE_BENCH_SUPPORT_H_
#define VOKLINE_BENCH_OFFICE_BENCH_SUPPORT_H_

#include <QByteArray>
#include <QFile>
#include <QString>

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

#endif  // VOKLINE_BENCH_OFFICE_BENCH_SUPPORT_H_
