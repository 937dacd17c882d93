#include "plat/server/services.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "plat/server/servererror.h"

namespace fs = std::filesystem;

namespace plat::srv {
namespace {

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return false;
  }
  return true;
}

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return std::string(s.substr(b, e - b));
}

const char kDefaultServices[] =
    "# Services of this machine: NAME = sqlite:PATH or postgresql:CONNINFO.\n"
    "# A relative PATH is taken from this file's folder.\n"
    "DEMO = sqlite:data/demo.db\n"
    "REPOSITORY = sqlite:data/repository.db\n";

void WriteDefault(const std::string& file) {
  fs::path p(file);
  std::error_code ec;
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  // Write beside and rename, so a second process never reads half a file.
  std::string tmp = file + ".new." + std::to_string(::getpid());
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << kDefaultServices;
    if (!out) Raise(err::kUnknownService, "cannot write the services file " + file);
  }
  // Another process may have written it meanwhile: keep theirs.
  if (::link(tmp.c_str(), file.c_str()) != 0 && errno != EEXIST) {
    fs::remove(tmp, ec);
    Raise(err::kUnknownService, "cannot write the services file " + file);
  }
  fs::remove(tmp, ec);
}

}  // namespace

std::string ServicesFile() {
  if (const char* v = std::getenv("TAMBER_SERVICES"); v && *v) return v;
  if (const char* v = std::getenv("XDG_CONFIG_HOME"); v && *v) return std::string(v) + "/tamber/services";
  const char* home = std::getenv("HOME");
  return std::string(home ? home : ".") + "/.config/tamber/services";
}

std::vector<Service> ReadServices() {
  const std::string file = ServicesFile();
  if (!fs::exists(file)) WriteDefault(file);
  std::ifstream in(file, std::ios::binary);
  if (!in) Raise(err::kUnknownService, "cannot read the services file " + file);
  const fs::path base = fs::path(file).parent_path();
  std::vector<Service> out;
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    auto bad = [&](const char* why) {
      Raise(err::kUnknownService, file + ":" + std::to_string(n) + ": " + why);
    };
    size_t eq = t.find('=');
    if (eq == std::string::npos) bad("expected NAME = BACKEND:TARGET");
    Service s;
    s.name = Trim(std::string_view(t).substr(0, eq));
    std::string rhs = Trim(std::string_view(t).substr(eq + 1));
    if (s.name.empty()) bad("service name missing");
    for (char c : s.name)
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-')) bad("bad service name");
    if (rhs.rfind("sqlite:", 0) == 0) {
      s.kind = Service::Kind::Sqlite;
      fs::path p(rhs.substr(7));
      if (p.empty()) bad("database file missing");
      s.target = (p.is_absolute() ? p : base / p).lexically_normal().string();
    } else if (rhs.rfind("postgresql:", 0) == 0) {
      s.kind = Service::Kind::Postgresql;
      s.target = rhs.substr(11);
    } else {
      bad("backend must be sqlite: or postgresql:");
    }
    for (const Service& o : out)
      if (SameName(o.name, s.name)) bad("service defined twice");
    out.push_back(std::move(s));
  }
  return out;
}

Service ResolveService(std::string_view name) {
  std::string want = Trim(name);
  if (want.empty()) want = "LOCAL";
  for (Service& s : ReadServices())
    if (SameName(s.name, want)) return s;
  Raise(err::kUnknownService, "the service name \"" + want + "\" is not known");
}

}  // namespace plat::srv
