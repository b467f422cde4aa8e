// The program's office against a real LibreOffice: one office for the whole
// program (started by the environment below), documents opened, stored in
// every format and reloaded, jobs run inside the office through the component
// and over the pipe, a killed or hung office started again.
#include "office/office_session.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <thread>

#include "frame/failure.h"
#include "office/tests/office_fixture.h"
#include "office/uno_document.h"
#include "testsupport/test_folder.h"

namespace vok {
namespace {

using office::Text;

class OfficeSessionTest : public OfficeTest {};

TEST_F(OfficeSessionTest, DocumentsOpenAndStoreInEveryFormat) {
  const struct {
    const char* sample;
    std::vector<std::string> outputs;
    std::vector<std::string> expected;
  } kinds[] = {
      {"sample.fodt",
       {"w.doc", "w.docx", "w.odt", "w.rtf", "文件 #1.doc"},
       {"Title 简体标题", "story 1 简体汉字正文表格简体第二段", "story 2 脚注简体",
        "story 4 批注简体", "story 7 页眉简体"}},
      {"sample.fods",
       {"c.xls", "c.xlsx", "c.ods"},
       {"sheet 简体表", "A1 汉字", "C1 =B1*2", "comment 批注简体"}},
      {"sample.fodp",
       {"p.ppt", "p.pptx", "p.odp"},
       {"slide 简体页", "slide 文本简体", "slide member 组一简体", "slide member 组二简体",
        "slide cell 单元简体", "notes 备注简体"}},
  };
  for (const auto& kind : kinds) {
    const std::vector<std::string> original = DumpFile(Sample(kind.sample));
    auto doc = g_office->Remote().Open(Sample(kind.sample));
    for (const std::string& line : kind.expected) EXPECT_TRUE(Contains(original, line)) << line;
    for (const std::string& name : kind.outputs) {
      office::StoreInto(*doc, Out(name), "");
      const std::vector<std::string> reloaded = DumpFile(Out(name));
      for (const std::string& line : kind.expected) {
        // RTF keeps no document title, the binary and OOXML slides no slide name.
        if (name.ends_with(".rtf") && line.starts_with("Title")) continue;
        if (name.starts_with("p.ppt") && line == "slide 简体页") continue;
        EXPECT_TRUE(Contains(reloaded, line)) << name << ": " << line;
      }
    }
    doc->Close();
  }
  // Nothing but the stored files: no temporary file, no lock file.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 11);
  EXPECT_TRUE(
      QDir(VOK_OFFICE_SAMPLES).entryList({".~lock*"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(OfficeSessionTest, JobInsideTheOfficeMatchesTheSameJobOverThePipe) {
  // No presentation is walked over the pipe (see testsupport/stored_presentation.h).
  // Inside the office the job runs on the office's main thread.
  for (const char* sample : {"sample.fodt", "sample.fods"}) {
    const std::string ext = std::string(sample).ends_with("fodt") ? ".doc" : ".xls";
    const office::JobRequest inside = Request("ConvertTexts", Sample(sample), Out("inside" + ext));
    const office::JobRequest pipe = Request("ConvertTexts", Sample(sample), Out("pipe" + ext));

    const office::JobResult a = g_office->RunJob(inside, converter_);
    const office::JobResult b =
        office::RunJob(g_office->Remote(), pipe, converter_, nullptr, office::DescribeUnoException);

    ASSERT_TRUE(a.ok) << (a.errors.empty() ? "" : office::ToUtf8(a.errors[0].detail));
    ASSERT_TRUE(b.ok) << sample << ": "
                      << (b.errors.empty() ? "" : office::ToUtf8(b.errors[0].detail));
    const std::vector<std::string> converted = DumpFile(inside.output);
    EXPECT_EQ(converted, DumpFile(pipe.output)) << sample;
    const std::string all = AllLines(converted);
    EXPECT_EQ(all.find("简"), std::string::npos) << all;
    EXPECT_NE(all.find("簡體"), std::string::npos) << all;
  }
}

TEST_F(OfficeSessionTest, ProgressComesBackOnTheCallingThread) {
  struct Sink : office::ProgressSink {
    void Progress(int value, const Text&) override {
      values.push_back(value);
      sameThread = sameThread && std::this_thread::get_id() == caller;
    }
    std::vector<int> values;
    std::thread::id caller = std::this_thread::get_id();
    bool sameThread = true;
  } sink;
  struct ThreadConverter : SampleConverter {
    std::vector<Text> Convert(const std::vector<Text>& texts) override {
      sameThread = sameThread && std::this_thread::get_id() == caller;
      return SampleConverter::Convert(texts);
    }
    std::thread::id caller = std::this_thread::get_id();
    bool sameThread = true;
  } converter;
  const office::JobResult r = g_office->RunJob(
      Request("ConvertTexts", Sample("sample.fodt"), Out("t.docx")), converter, &sink);
  ASSERT_TRUE(r.ok);
  EXPECT_GT(converter.calls, 0);
  EXPECT_TRUE(converter.sameThread);
  EXPECT_TRUE(sink.sameThread);
}

TEST_F(OfficeSessionTest, UnreadableInputFailsAndWritesNothing) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.doc"));
  for (const std::string& input : {Out("folder.doc"), Out("missing.doc")}) {
    const office::JobResult r =
        g_office->RunJob(Request("ConvertTexts", input, Out("out.doc")), converter_);
    EXPECT_FALSE(r.ok) << input;
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].procedure, "ConvertTexts");
  }
  EXPECT_FALSE(QFile::exists(dir_.filePath("out.doc")));
  EXPECT_TRUE(g_office->IsRunning());
}

TEST_F(OfficeSessionTest, DocumentsThatCannotBeOpenedSayWhy) {
  StoreWithPassword(Sample("sample.fodt"), Out("locked.odt"));
  // A Word document with its middle overwritten.
  auto doc = g_office->Remote().Open(Sample("sample.fodt"));
  office::StoreInto(*doc, Out("whole.docx"), "");
  doc->Close();
  QByteArray bytes = ReadBytes(QString::fromStdString(Out("whole.docx")));
  bytes.replace(bytes.size() / 3, bytes.size() / 3, QByteArray(bytes.size() / 3, '\x5a'));
  ASSERT_TRUE(WriteBytes(QString::fromStdString(Out("damaged.docx")), bytes));

  const struct {
    const char* input;
    int number;
  } cases[] = {{"locked.odt", office::kPasswordNumber}, {"damaged.docx", office::kDamagedNumber}};
  for (const auto& c : cases) {
    const office::JobResult r =
        g_office->RunJob(Request("ConvertDOC", Out(c.input), Out("out.doc")), converter_);
    EXPECT_FALSE(r.ok) << c.input;
    ASSERT_EQ(r.errors.size(), 1u) << c.input;
    EXPECT_EQ(r.errors[0].number, c.number) << c.input;
    EXPECT_EQ(r.errors[0].side, office::Side::kInput) << c.input;
  }
  EXPECT_FALSE(QFile::exists(dir_.filePath("out.doc")));
}

TEST_F(OfficeSessionTest, NoLockFileBesideTheInputWhileItIsOpen) {
  // The converter looks at the input's folder while the office holds it open.
  struct FolderWatch : SampleConverter {
    std::vector<Text> Convert(const std::vector<Text>& texts) override {
      seen += QDir(folder).entryList(QDir::Files | QDir::Hidden);
      return SampleConverter::Convert(texts);
    }
    QString folder;
    QStringList seen;
  } watch;
  ASSERT_TRUE(QDir(dir_.path()).mkdir("in"));
  watch.folder = dir_.filePath("in");
  for (const auto& [sample, output] :
       {std::pair{"sample.fodt", "w.doc"}, {"sample.fods", "c.xls"}}) {
    const QString input = watch.folder + "/" + sample;
    ASSERT_TRUE(QFile::copy(Sample(sample).c_str(), input));
    const office::JobResult r =
        g_office->RunJob(Request("ConvertTexts", input.toStdString(), Out(output)), watch);
    EXPECT_TRUE(r.ok) << sample;
  }
  ASSERT_GT(watch.calls, 0);
  EXPECT_TRUE(watch.seen.filter(".~lock").isEmpty()) << watch.seen.join(' ').toStdString();
}

TEST_F(OfficeSessionTest, KilledOfficeStartsAgain) {
  const qint64 before = g_office->ProcessId();
  ASSERT_GT(before, 0);
  ::kill(-static_cast<pid_t>(before), SIGKILL);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(g_office->IsRunning());
  // The next job starts a new office on the same profile.
  const office::JobResult r = g_office->RunJob(
      Request("ConvertTexts", Sample("sample.fodt"), Out("again.doc")), converter_);
  EXPECT_TRUE(r.ok);
  EXPECT_NE(g_office->ProcessId(), before);
}

// The paths of the unix sockets the process holds, from the system's tables.
QStringList SocketsOf(qint64 pid) {
  QStringList inodes;
  const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
  for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
    char target[64] = {};
    const QByteArray link = QFile::encodeName(fds.filePath(fd));
    if (::readlink(link.constData(), target, sizeof target - 1) > 0 &&
        QByteArray(target).startsWith("socket:["))
      inodes << QString::fromLatin1(target).mid(8).chopped(1);
  }
  QStringList paths;
  for (const QString& line : QString::fromUtf8(ReadBytes("/proc/net/unix")).split('\n')) {
    const QStringList fields = line.simplified().split(' ');
    if (fields.size() >= 8 && fields[7].startsWith('/') && inodes.contains(fields[6]))
      paths << fields[7];
  }
  return paths;
}

// Kills the office's group and waits until its process is gone (reaped by
// the session later) and no longer holds its sockets.
void KillOffice(qint64 pid) {
  ::kill(-static_cast<pid_t>(pid), SIGKILL);
  for (int i = 0; i < 200 && !SocketsOf(pid).isEmpty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// A killed office leaves its pipes (in the system's temporary folder) and its
// profile's lock behind; the next start removes them, and so does the stop
// that ends the program.
TEST_F(OfficeSessionTest, KilledOfficeLeavesNoPipeOrLockBehind) {
  QTemporaryDir profile;
  const QString lock = profile.filePath("p/.lock");
  OfficeSession session(SetupIn(profile.filePath("p")));
  QString why;
  ASSERT_TRUE(session.Start(&why)) << why.toStdString();
  const QStringList first = SocketsOf(session.ProcessId());
  ASSERT_GE(first.size(), 2) << first.join(' ').toStdString();  // its own pipe and ours
  ASSERT_TRUE(QFile::exists(lock));
  const QByteArray firstLock = ReadBytes(lock);
  KillOffice(session.ProcessId());
  for (const QString& path : first) ASSERT_TRUE(QFile::exists(path)) << path.toStdString();

  ASSERT_TRUE(session.Start(&why)) << why.toStdString();
  const QStringList second = SocketsOf(session.ProcessId());
  for (const QString& path : first) {
    EXPECT_TRUE(!QFile::exists(path) || second.contains(path)) << path.toStdString();
  }
  EXPECT_NE(ReadBytes(lock), firstLock);  // the new office's own
  KillOffice(session.ProcessId());
  session.Stop();
  for (const QString& path : first + second)
    EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
  EXPECT_FALSE(QFile::exists(lock));
}

// A store the disk has no room for fails at once, numbered as a full disk; the
// office would otherwise retry its writes until the job's limit. /dev/full
// refuses every write as a full disk does, whoever runs the test.
TEST_F(OfficeSessionTest, StoreOnAFullDiskFailsAtOnce) {
  for (const char* ext : {".doc", ".docx", ".xls", ".ppt"}) {
    SCOPED_TRACE(ext);
    const char* sample = std::string(ext).starts_with(".doc") ? "writer_sample.fodt"
                         : std::string(ext) == ".xls"         ? "sample.fods"
                                                              : "sample.fodp";
    auto doc = g_office->Remote().Open(Sample(sample));
    const auto start = std::chrono::steady_clock::now();
    try {
      doc->StoreTo("/dev/full", office::FilterForPath(std::string("full") + ext));
      ADD_FAILURE() << "stored on a full disk";
    } catch (const office::OfficeError& e) {
      EXPECT_EQ(e.number(), office::kDiskFullNumber) << e.what();
      EXPECT_EQ(e.side(), office::Side::kOutput);
      // The number says it all; no path (the store's is a temporary file's).
      EXPECT_STREQ(e.what(), "");
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    doc->Close();
  }
}

TEST_F(OfficeSessionTest, HungJobIsStoppedByTheWatchdog) {
  QTemporaryDir profile;
  OfficeSessionSetup setup = SetupIn(profile.filePath("p"));
  setup.jobTimeoutMs = 1500;
  OfficeSession session(setup);
  converter_.delay = std::chrono::milliseconds(3000);
  const office::JobResult r =
      session.RunJob(Request("ConvertTexts", Sample("sample.fodt"), Out("hung.doc")), converter_);
  EXPECT_FALSE(r.ok);
  ASSERT_FALSE(r.errors.empty());
  EXPECT_EQ(r.errors[0].number, kOfficeNoAnswer);
  EXPECT_EQ(r.errors[0].side, office::Side::kInput);
  EXPECT_FALSE(QFile::exists(dir_.filePath("hung.doc")));
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
  converter_.delay = {};
  session.SetJobTimeout(120000);
  const office::JobResult again =
      session.RunJob(Request("ConvertTexts", Sample("sample.fodt"), Out("ok.doc")), converter_);
  EXPECT_TRUE(again.ok) << (again.errors.empty() ? "" : office::ToUtf8(again.errors[0].detail));
}

TEST_F(OfficeSessionTest, TwoSessionsRunSideBySideWithTheirOwnProfiles) {
  QTemporaryDir profile;
  OfficeSession second(SetupIn(profile.filePath("p")));
  QString why;
  ASSERT_TRUE(second.Start(&why)) << why.toStdString();
  EXPECT_NE(second.ProcessId(), g_office->ProcessId());
  const office::JobResult a =
      g_office->RunJob(Request("ConvertTexts", Sample("sample.fods"), Out("a.xlsx")), converter_);
  const office::JobResult b =
      second.RunJob(Request("ConvertTexts", Sample("sample.fods"), Out("b.xlsx")), converter_);
  EXPECT_TRUE(a.ok);
  EXPECT_TRUE(b.ok);
  second.Stop();
  EXPECT_EQ(second.ProcessId(), 0);
  EXPECT_TRUE(g_office->IsRunning());
}

TEST_F(OfficeSessionTest, StopEndsTheOfficeAndItsGroup) {
  QTemporaryDir profile;
  OfficeSession session(SetupIn(profile.filePath("p")));
  ASSERT_TRUE(session.Start());
  const pid_t pid = static_cast<pid_t>(session.ProcessId());
  session.Stop();
  EXPECT_EQ(::kill(-pid, 0), -1);  // no process of the group is left
}

TEST_F(OfficeSessionTest, MissingComponentFailsTheStart) {
  QTemporaryDir profile;
  OfficeSessionSetup setup = SetupIn(profile.filePath("p"));
  setup.component = profile.filePath("nowhere.so");
  OfficeSession session(setup);
  QString why;
  EXPECT_FALSE(session.Start(&why));
  EXPECT_TRUE(why.contains("component")) << why.toStdString();
  EXPECT_EQ(session.ProcessId(), 0);
}

}  // namespace
}  // namespace vok

int main(int argc, char** argv) { return vok::RunOfficeTests(argc, argv); }
