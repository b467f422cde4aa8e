// The precompiled header of the Qt test programs: the program's own
// (app_pch.h) and Qt Test's.
#ifndef VOKAPP_TESTSUPPORT_TEST_PCH_H_
#define VOKAPP_TESTSUPPORT_TEST_PCH_H_

#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "app_pch.h"

#endif  // VOKAPP_TESTSUPPORT_TEST_PCH_H_
