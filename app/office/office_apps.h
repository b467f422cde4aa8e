// The word processor, spreadsheet and presentation applications of the Office
// conversions: all three are the program's one office (OfficeSession::Program).
//
// An Init operation starts the office unless it runs (a dead one is started
// again) and holds it in its application variable; the matching Exit closes
// the documents left open and empties the variable, leaving the office running
// for the next run. The office ends with the program. Each operation catches
// its own failures, logs them under its own name and returns false.
#ifndef VOKAPP_OFFICE_OFFICE_APPS_H_
#define VOKAPP_OFFICE_OFFICE_APPS_H_

#include "office/office_session.h"

extern vok::OfficeSession* goWordApp;
extern vok::OfficeSession* goExcelApp;
extern vok::OfficeSession* goPPTApp;

// Whether the user runs the application already. The program's office is
// private, so the user's own office never gets in its way: always false.
bool DetectWord();
bool DetectExcel();
bool DetectPowerPoint();

// InitWordApp also leaves the office's name ("LibreOffice 7.4") in gvLastMsg.
bool InitWordApp();
bool InitExcelApp();
bool InitPowerPointApp();

// False, logged, when the variable is empty.
bool ExitWordApp();
bool ExitExcelApp();
bool ExitPowerPointApp();

#endif  // VOKAPP_OFFICE_OFFICE_APPS_H_
