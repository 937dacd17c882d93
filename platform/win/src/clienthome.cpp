/*
 * Tries its sources in order and answers the first usable one, without creating the folder or
 * checking that it exists. ClientHome falls back to DefaultClientHome, which asks UserHomeFolder
 * only when XDG_DATA_HOME holds no absolute path.
 */
#include "plat/clienthome.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <vector>

#include "plat/registry.h"

namespace plat {

namespace {

// An absolute path only: a relative one would land wherever the program runs.
bool Absolute(const char* p) { return p && p[0] == '/'; }

std::string UserHomeFolder() {
  if (const char* h = std::getenv("HOME"); Absolute(h)) return h;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf answers -1 when it has no size to suggest.
  std::vector<char> buf(size > 0 ? size_t(size) : 16384);
  passwd pw{};
  passwd* found = nullptr;
  // A user without an entry gives 0 with found null, so both are tested; pw_dir points into buf
  // and is copied on return.
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && Absolute(found->pw_dir))
    return found->pw_dir;
  return {};
}

}  // namespace

std::string DefaultClientHome() {
  if (const char* d = std::getenv("XDG_DATA_HOME"); Absolute(d)) return std::string(d) + "/tamber";
  const std::string home = UserHomeFolder();
  if (home.empty()) return {};
  return home + "/.local/share/tamber";
}

std::string ClientHome() {
  if (const char* e = std::getenv("TAMBER_HOME"); e && *e) return e;
  try {
    if (auto v = plat::reg::QueryString(plat::reg::Root::LocalMachine, "SOFTWARE\\TAMBER", "HOME"); v && !v->empty())
      return *v;
  } catch (const std::exception&) {
    // An unreadable registry: the default.
  }
  return DefaultClientHome();
}

}  // namespace plat
