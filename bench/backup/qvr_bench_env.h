// What the backup program's benchmarks share: a fresh account in a
// temporary folder, and the application started on DEMO as the program
// starts it, with its start-up questions answered.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "plat/admin/qvxadbapp.h"
#include "plat/registry.h"
#include "qvrdoc.h"

namespace qvrbench {

// The home, runtime and job folders below d; the registry, the server's
// files, the home and the tools' folder there.
inline void UseFreshAccount(const std::string& d) {
  for (const char* sub : {"/home/.config", "/run", "/tamber/fenrod/temp"}) std::filesystem::create_directories(d + sub);
  setenv("TAMBER_REGISTRY", (d + "/registry").c_str(), 1);
  setenv("TAMBER_SERVICES", (d + "/services").c_str(), 1);
  setenv("HOME", (d + "/home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (d + "/home/.config").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (d + "/run").c_str(), 1);
  setenv("TAMBER_HOME", (d + "/tamber").c_str(), 1);
}

// The application as the program's main starts it, logging on as SYSTEM to
// DEMO, without the release-8 start-up dialog.
inline void StartOnDemo(QvxaDBApp& app, const std::string& password) {
  app.InitInstance("qvrr", "nuv");
  plat::reg::CreateKey(plat::reg::Root::ClassesRoot, kQvrRegistryKey);
  plat::reg::SetDword(plat::reg::Root::ClassesRoot, kQvrRegistryKey, "ShowStartupDlgVer8", 0);
  plat::reg::SetDword(plat::reg::Root::ClassesRoot, kQvrRegistryKey, "ShowStartupDlgVer8Value", 0);
  app.SetCommandLine("SYSTEM@DEMO");
  app.SetStartPassword(password.c_str());
}

}  // namespace qvrbench
