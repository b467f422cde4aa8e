// What the office test programs share: one office per program, started by a
// GoogleTest environment (the program fails when the office cannot start), a
// small converter and a text dump of documents.
#ifndef VOKAPP_OFFICE_TESTS_OFFICE_FIXTURE_H_
#define VOKAPP_OFFICE_TESTS_OFFICE_FIXTURE_H_

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <string>
#include <thread>
#include <vector>

#include "office/office_session.h"
#include "office/uno_document.h"
#include "testsupport/stored_presentation.h"
#include "testsupport/table_converter.h"

namespace vok {

using office::Text;

using office::TableConverter;

// Simplified to Traditional for the characters of the sample documents.
class SampleConverter : public TableConverter {
 public:
  SampleConverter()
      : TableConverter({{u'题', u'題'},
                        {u'脚', u'腳'},
                        {u'注', u'註'},
                        {u'备', u'備'},
                        {u'表', u'錶'},
                        {u'链', u'鏈'},
                        {u'图', u'圖'},
                        {u'间', u'間'},
                        {u'后', u'後'},
                        {u'标', u'標'},
                        {u'总', u'總'},
                        {u'计', u'計'},
                        {u'钮', u'鈕'}}) {}
};

inline QTemporaryDir* g_root = nullptr;
inline OfficeSession* g_office = nullptr;

inline OfficeSessionSetup SetupIn(const QString& folder) {
  OfficeSessionSetup setup;
  setup.profile = folder;
  setup.component = VOK_OFFICE_COMPONENT;
  return setup;
}

// One office for every test of this program; the program fails when it cannot start.
class OfficeEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    g_root = new QTemporaryDir();
    ASSERT_TRUE(g_root->isValid());
    g_office = new OfficeSession(SetupIn(g_root->filePath("profile")));
    QString why;
    ASSERT_TRUE(g_office->Start(&why)) << why.toStdString();
  }
  void TearDown() override {
    delete g_office;
    g_office = nullptr;
    delete g_root;
  }
};

// The main of an office test program: its tests with the one office.
inline int RunOfficeTests(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new OfficeEnvironment);
  return RUN_ALL_TESTS();
}

// A test with a folder of its own for the files it writes and the small
// converter; its requests convert Simplified to Traditional and set 細明體.
class OfficeTest : public ::testing::Test {
 protected:
  std::string Out(const std::string& name) const {
    return dir_.filePath(QString::fromStdString(name)).toStdString();
  }
  static office::JobRequest Request(const std::string& pass, const std::string& input,
                                    const std::string& output) {
    return {pass, input, output, "", {u"細明體"}};
  }
  QTemporaryDir dir_;
  SampleConverter converter_;
};

inline std::string Sample(const char* name) { return std::string(VOK_OFFICE_SAMPLES "/") + name; }

inline std::string Joined(const std::vector<Text>& runs) {
  std::string out;
  for (const Text& r : runs) out += office::ToUtf8(r);
  return out;
}

// Every text of a document or workbook, one line per body, in walk order.
// Presentations are read by DumpFile.
inline std::vector<std::string> Dump(office::Document& doc) {
  std::vector<std::string> lines;
  lines.push_back("Title " + office::ToUtf8(doc.Property(u"Title")));
  for (const office::Story& s : doc.Stories()) {
    lines.push_back("story " + std::to_string(static_cast<int>(s.type)) + " " +
                    Joined(s.body->Runs()));
  }
  for (const auto& sheet : doc.Sheets()) {
    lines.push_back("sheet " + office::ToUtf8(sheet->Name()));
    for (const office::Cell& c : sheet->TextCells())
      lines.push_back(office::ToUtf8(c.address) + " " + office::ToUtf8(c.text));
    for (const office::Cell& c : sheet->FormulaCells())
      lines.push_back(office::ToUtf8(c.address) + " " + office::ToUtf8(c.text));
    for (const auto& comment : sheet->Comments())
      lines.push_back("comment " + Joined(comment->Runs()));
  }
  return lines;
}

// Every text of the file: Dump's lines, or for a presentation the lines of
// test::StoredPresentationLines.
inline std::vector<std::string> DumpFile(const std::string& path) {
  for (const char* ext : {".ppt", ".pptx", ".odp", ".fodp"}) {
    if (path.ends_with(ext)) return test::StoredPresentationLines(g_office->Remote(), path);
  }
  auto doc = g_office->Remote().Open(path);
  return Dump(*doc);
}

// The lines as one text, each ending in "\n".
inline std::string AllLines(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

inline bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Stores the sample under the path with a password, through the office's own calls.
inline void StoreWithPassword(const std::string& sample, const std::string& path) {
  namespace css = com::sun::star;
  const auto context = dynamic_cast<office::UnoOffice&>(g_office->Remote()).context();
  css::uno::Reference<css::frame::XComponentLoader> loader(css::frame::Desktop::create(context),
                                                           css::uno::UNO_QUERY_THROW);
  css::uno::Sequence<css::beans::PropertyValue> open(1);
  open[0].Name = "Hidden";
  open[0].Value <<= true;
  css::uno::Reference<css::lang::XComponent> doc =
      loader->loadComponentFromURL(office::FileUrl(sample), "_blank", 0, open);
  css::uno::Sequence<css::beans::PropertyValue> store(2);
  store[0].Name = "FilterName";
  store[0].Value <<= rtl::OUString::createFromAscii(office::FilterForPath(path).c_str());
  store[1].Name = "Password";
  store[1].Value <<= rtl::OUString("secret");
  css::uno::Reference<css::frame::XStorable>(doc, css::uno::UNO_QUERY_THROW)
      ->storeToURL(office::FileUrl(path), store);
  css::uno::Reference<css::util::XCloseable>(doc, css::uno::UNO_QUERY_THROW)->close(true);
}

}  // namespace vok

#endif  // VOKAPP_OFFICE_TESTS_OFFICE_FIXTURE_H_
