/*
 * Tracks the latest constructed CWinApp; destroying one clears the pointer only if still current.
 */
#include "plat/ui/cwinapp.h"

#include <atomic>

namespace {
std::atomic<CWinApp*> g_current{nullptr};
}

CWinApp::CWinApp() { g_current.store(this); }

CWinApp::~CWinApp() {
  CWinApp* self = this;
  g_current.compare_exchange_strong(self, nullptr);
}

CWinApp* CWinApp::Current() { return g_current.load(); }
