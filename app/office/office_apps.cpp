/*
 * Points three application variables at one shared session: Init sets its variable only once the
 * session has started, and Exit closes the documents before emptying it. Because the variables can
 * hold the same session, an Exit through one also closes documents opened under another.
 */
#include "office/office_apps.h"

#include <QCoreApplication>

#include "frame/app_state.h"
#include "frame/failure.h"
#include "frame/logs.h"

vok::OfficeSession* goWordApp = nullptr;
vok::OfficeSession* goExcelApp = nullptr;
vok::OfficeSession* goPPTApp = nullptr;

namespace {

void LetEventsRun() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

bool InitApp(const char* procedure, vok::OfficeSession*& app, bool nameInStatus) {
  try {
    LetEventsRun();
    vok::OfficeSession& session = vok::OfficeSession::Program();
    QString why;
    // A failed start leaves by exception, so the assignment below is skipped and the variable
    // keeps what it held.
    if (!session.Start(&why)) vok::Fail(vok::kInvalidCall, why);
    app = &session;
    LetEventsRun();
    if (nameInStatus) gvLastMsg = session.ProductName();
    return true;
  } catch (...) {
    LogError(procedure);
    return false;
  }
}

bool ExitApp(const char* procedure, vok::OfficeSession*& app) {
  try {
    if (!app) vok::Fail(vok::kInvalidCall, "no office");
    // If closing throws, the variable stays set and a later Exit can try again.
    app->CloseDocuments();
    app = nullptr;
    LetEventsRun();
    return true;
  } catch (...) {
    LogError(procedure);
    return false;
  }
}

}  // namespace

bool DetectWord() { return false; }
bool DetectExcel() { return false; }
bool DetectPowerPoint() { return false; }

bool InitWordApp() { return InitApp("InitWordApp", goWordApp, true); }
bool InitExcelApp() { return InitApp("InitExcelApp", goExcelApp, false); }
bool InitPowerPointApp() { return InitApp("InitPowerPointApp", goPPTApp, false); }

bool ExitWordApp() { return ExitApp("ExitWordApp", goWordApp); }
bool ExitExcelApp() { return ExitApp("ExitExcelApp", goExcelApp); }
bool ExitPowerPointApp() { return ExitApp("ExitPowerPointApp", goPPTApp); }
