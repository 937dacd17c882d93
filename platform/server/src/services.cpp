#include "plat/server/services.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "plat/filestamp.h"
#include "plat/server/servererror.h"

namespace fs = std::filesystem;

namespace plat::srv {
namespace {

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
    "REPOSITORY = sqlite:data/repository.db\n"
    "# A release-7 demo server and the older backup utility's catalog it is registered in.\n"
    "DEMO7 = sqlite:data/demo7.db\n"
    "WVKCAT = sqlite:data/wvkcat.db\n";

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

namespace {

std::string UpperName(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return out;
}

std::vector<Service> ParseServices(const std::string& text, const std::string& file) {
  const fs::path base = fs::path(file).parent_path();
  std::vector<Service> out;
  std::unordered_set<std::string> seen;
  size_t at = 0;
  for (int n = 1; at < text.size(); ++n) {
    size_t nl = text.find('\n', at);
    if (nl == std::string::npos) nl = text.size();
    std::string_view line(text.data() + at, nl - at);
    at = nl + 1;
    auto bad = [&](const char* why) {
      Raise(err::kUnknownService, file + ":" + std::to_string(n) + ": " + why);
    };
    // A NUL would cut the database path or connection info short.
    if (line.find('\0') != std::string_view::npos) bad("NUL byte in the line");
    std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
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
    if (!seen.insert(UpperName(s.name)).second) bad("service defined twice");
    out.push_back(std::move(s));
  }
  return out;
}

using Stamp = plat::FileStamp;

// The services of the file as last read; parsed again only when the file's
// contents changed.
struct Directory {
  std::string file, text;
  Stamp stamp;
  bool trusted = false;
  std::shared_ptr<const std::vector<Service>> services;
  std::shared_ptr<const std::unordered_map<std::string, size_t>> byName;  // upper-case name -> index
};

std::mutex g_mutex;
Directory g_dir;
std::atomic<uint64_t> g_parses{0};

struct Snapshot {
  std::shared_ptr<const std::vector<Service>> services;
  std::shared_ptr<const std::unordered_map<std::string, size_t>> byName;
};

Snapshot Current() {
  const std::string file = ServicesFile();
  std::lock_guard<std::mutex> lock(g_mutex);
  auto st = plat::FileStampOf(file);
  if (!st) {
    WriteDefault(file);
    st = plat::FileStampOf(file);
    if (!st) Raise(err::kUnknownService, "cannot read the services file " + file);
  }
  bool known = g_dir.services && g_dir.file == file;
  if (known && g_dir.trusted && g_dir.stamp == *st) return {g_dir.services, g_dir.byName};
  std::ifstream in(file, std::ios::binary);
  if (!in) Raise(err::kUnknownService, "cannot read the services file " + file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.eof() && in.fail()) Raise(err::kUnknownService, "cannot read the services file " + file);
  if (!(known && text == g_dir.text)) {
    ++g_parses;
    auto services = std::make_shared<std::vector<Service>>(ParseServices(text, file));
    auto byName = std::make_shared<std::unordered_map<std::string, size_t>>();
    for (size_t i = 0; i < services->size(); ++i) byName->emplace(UpperName((*services)[i].name), i);
    g_dir.file = file;
    g_dir.text = std::move(text);
    g_dir.services = std::move(services);
    g_dir.byName = std::move(byName);
  }
  g_dir.stamp = *st;
  g_dir.trusted = plat::FileStampTrusted(*st);
  return {g_dir.services, g_dir.byName};
}

}  // namespace

uint64_t ServicesFileParses() { return g_parses.load(); }

std::vector<Service> ReadServices() { return *Current().services; }

Service ResolveService(std::string_view name) {
  std::string want = Trim(name);
  if (want.empty()) want = "LOCAL";
  Snapshot d = Current();
  if (auto it = d.byName->find(UpperName(want)); it != d.byName->end()) return (*d.services)[it->second];
  Raise(err::kUnknownService, "the service name \"" + want + "\" is not known");
}

}  // namespace plat::srv
