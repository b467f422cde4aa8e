// One typed character in the instant window, from the key press until the
// other pane has been repainted with the converted text: the whole pane is
// converted at every edit, so this is what a user waits for at each key.
//
// The panes hold 100 KB or 1 MB of Chinese text (counted in Big5 bytes, two
// per character) in lines of 60 characters; the key is typed in the middle.
// Runs on the offscreen platform with the engine and tables of the program folder.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QString>
#include <QTest>
#include <QTextCursor>
#include <cstdlib>

#include "frame/engine_binding.h"
#include "frame/frmMain.h"
#include "frame/program_folder.h"
#include "program/register_features.h"
#include "testsupport/engine_tables.h"
#include "textconv/conv_pane.h"
#include "textconv/frmOnlineConv.h"
#include "textconv/pane_conversions.h"

namespace {

const char16_t kProse[] =
    u"臺灣的夏天很長，午後常有雷陣雨。我們在圖書館裡讀書，討論電腦軟體與網路的發展。"
    u"這個國家的經濟在過去幾十年裡變化很大，許多傳統產業轉向科技與服務業。"
    u"老師說學習語言要多聽多說，還要常常寫作，才能進步。"
    u"週末的時候，他們喜歡到鄉下爬山，看雲海，吃當地的麵食和點心。";

// Traditional text of about `big5Bytes` bytes, in lines of 60 characters.
QString TraditionalText(int big5Bytes) {
  const QString prose = QString::fromUtf16(kProse);
  QString text;
  text.reserve(big5Bytes / 2 + big5Bytes / 120 + 1);
  for (int i = 0; text.size() * 2 < big5Bytes; ++i) {
    text += prose[i % prose.size()];
    if (i % 60 == 59) text += QLatin1Char('\n');
  }
  return text;
}

struct Window {
  frmMain main{[] {
    vok::ProgramFeatures parts;
    return parts;
  }()};
  frmOnlineConv* w = qobject_cast<frmOnlineConv*>(main.Child(QStringLiteral("frmOnlineConv")));

  Window() {
    main.resize(1000, 700);
    main.show();
    main.SwitchForm(w);
  }
};

void TypeOneCharacter(benchmark::State& state, bool intoTraditional) {
  Window window;
  vok::ConvPane* typed = intoTraditional ? window.w->edtB5() : window.w->edtGB();
  vok::ConvPane* other = intoTraditional ? window.w->edtGB() : window.w->edtB5();
  const QString traditional = TraditionalText(static_cast<int>(state.range(0)));
  typed->setPlainText(intoTraditional ? traditional
                                      : vok::TraditionalToSimplified(traditional).value());
  if (other->IsEmpty()) {
    state.SkipWithError("the engine converted nothing");
    return;
  }
  typed->setFocus();
  QTextCursor caret = typed->textCursor();
  caret.setPosition(typed->document()->characterCount() / 2);
  typed->setTextCursor(caret);
  const QString key = intoTraditional ? QStringLiteral("國") : QStringLiteral("国");
  for (auto _ : state) {
    QTest::sendKeyEvent(QTest::Click, typed, Qt::Key_unknown, key, Qt::NoModifier);
    other->viewport()->repaint();
  }
  state.counters["chars"] = static_cast<double>(typed->document()->characterCount());
}

void BM_TypeIntoTraditionalPane(benchmark::State& state) { TypeOneCharacter(state, true); }
void BM_TypeIntoSimplifiedPane(benchmark::State& state) { TypeOneCharacter(state, false); }

BENCHMARK(BM_TypeIntoTraditionalPane)->Arg(100 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeIntoSimplifiedPane)->Arg(100 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv(vok::kProgramFolderVariable, VOK_BENCH_PROGRAM_DIR, 0);
  QApplication app(argc, argv);
  try {
    if (!vok::test::StartEngine(vok::ProgramFolder())) {
      fprintf(stderr, "the engine or its tables are missing in %s\n",
              qPrintable(vok::ProgramFolder()));
      return 1;
    }
  } catch (...) {
    fprintf(stderr, "no engine library in %s\n", qPrintable(vok::ProgramFolder()));
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
