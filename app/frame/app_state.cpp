#include "frame/app_state.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

#include "resources/resources.h"
#include "resources/string_ids.h"

QString gvLastMsg;
bool gbSchedRun = false;

namespace {
QString g_app_title;
}  // namespace

QString AppTitle() { return g_app_title.isEmpty() ? vok::ResString(vok::kAppTitle) : g_app_title; }

void SetAppTitle(const QString& title) { g_app_title = title; }

namespace vok {

void ApplyAppDefaults(QApplication& app) {
  QApplication::setApplicationName(QStringLiteral("vokapp"));
  QApplication::setWindowIcon(ProgramIcon());
  QFont font = QApplication::font();
  font.setFamilies({QString::fromLatin1(kAppFontFamily)});
  app.setFont(font);

  // Qt's own texts (the buttons of the message boxes, the file dialogs) in the
  // program's language. Without the translations they stay in English.
  auto* translator = new QTranslator(&app);
  if (translator->load(QString::fromLatin1(kQtTranslation),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator);
  else
    delete translator;
}

}  // namespace vok
