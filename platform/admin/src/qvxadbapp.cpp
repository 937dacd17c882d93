/*
 * Holds the current application object for the process, which other code reaches through Current,
 * and turns launch arguments into flags.
 */
#include "plat/admin/qvxadbapp.h"

#include "plat/admin/qvxxutility.h"
#include "plat/ui/messagebox.h"

namespace {
QvxaDBApp* g_current = nullptr;
}

QvxaDBApp::QvxaDBApp() { g_current = this; }

QvxaDBApp::~QvxaDBApp() {
  // A later instance may have replaced this one, and its pointer must stay.
  if (g_current == this) g_current = nullptr;
  startPassword_ = CString(std::string(startPassword_.GetLength(), '\0').c_str());
}

QvxaDBApp* QvxaDBApp::Current() { return g_current; }

BOOL QvxaDBApp::InitInstance(LPCTSTR resourceModule, LPCTSTR) {
  resourceModule_ = resourceModule;
  // Only the result for resourceModule is returned; a failure for "qvxar" is not passed to the
  // caller.
  QvxxUtility::RegisterResource("qvxar");
  return QvxxUtility::RegisterResource(resourceModule);
}

void QvxaDBApp::SetCommandLine(LPCTSTR commandLine) {
  commandLine_ = commandLine;
  m_bCmdLineLogon = !commandLine_.IsEmpty();
}

void QvxaDBApp::ParseCommandLine(const std::vector<std::string>& args) {
  for (const auto& a : args) {
    if (a == "-Embedding" || a == "/Embedding") m_bRunEmbedded = true;
    if (a == "-Automation" || a == "/Automation") m_bRunAutomated = true;
  }
}
