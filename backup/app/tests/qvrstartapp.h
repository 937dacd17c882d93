// The application logged on to SYSTEM@DEMO with the start-up dialogs turned
// off, as the window tests and the benchmarks start it (no test framework here).
#pragma once

#include <string>

#include "plat/registry.h"
#include "qvrdoc.h"

namespace qvrtest {

template <typename App>
void StartApp(App& app, const std::string& password) {
  app.InitInstance("qvrr", "nuv");
  plat::reg::CreateKey(plat::reg::Root::ClassesRoot, kQvrRegistryKey);
  plat::reg::SetDword(plat::reg::Root::ClassesRoot, kQvrRegistryKey, "ShowStartupDlgVer8", 0);
  plat::reg::SetDword(plat::reg::Root::ClassesRoot, kQvrRegistryKey, "ShowStartupDlgVer8Value", 0);
  app.SetCommandLine("SYSTEM@DEMO");
  app.SetStartPassword(password.c_str());
}

}  // namespace qvrtest
