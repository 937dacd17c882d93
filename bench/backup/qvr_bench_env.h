// What the backup program's benchmarks share: a fresh account in a
// temporary folder (the application starts as the window tests start it,
// qvrstartapp.h).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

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

}  // namespace qvrbench
