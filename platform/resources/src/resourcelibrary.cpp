#include <algorithm>
#include <climits>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "plat/resources.h"
#include "textscan.h"

#ifndef TAMBER_DEFAULT_RESOURCES
#error "TAMBER_DEFAULT_RESOURCES must name the resource root"
#endif

namespace plat::res {
namespace {

template <class Map>
auto* FindIn(const Map& m, int id) {
  auto it = m.find(id);
  return it == m.end() ? nullptr : &it->second;
}

struct LibraryCache {
  std::mutex mu;
  std::map<std::string, std::unique_ptr<ResourceLibrary>> byDir;
};

LibraryCache& Cache() {
  static LibraryCache* cache = new LibraryCache;
  return *cache;
}

// Reads <dir>/<name>.rc and <dir>/strings.msg into one library.
std::unique_ptr<ResourceLibrary> Read(const std::string& name, const std::string& dir) {
  auto lib = std::make_unique<ResourceLibrary>();
  std::string text;
  std::string rc = dir + "/" + name + ".rc";
  if (detail::ReadFile(rc, text)) *lib = ParseResourceScript(text, rc);
  lib->name = name;
  lib->dir = dir;
  std::string msg = dir + "/strings.msg";
  if (detail::ReadFile(msg, text)) {
    auto more = std::make_shared<detail::StringsFile>();
    more->text = std::move(text);
    more->Index(msg, lib->strings, rc);
    lib->moreStrings = std::move(more);
  }
  for (auto* files : {&lib->bitmaps, &lib->clips})
    for (auto& [id, file] : *files) file = dir + "/" + file;
  return lib;
}

}  // namespace

std::string ResourceRoot() {
  const char* root = std::getenv("TAMBER_RESOURCES");
  return root && *root ? std::string(root) : std::string(TAMBER_DEFAULT_RESOURCES);
}

const ControlTemplate* DialogTemplate::FindControl(int id) const {
  for (const ControlTemplate& c : controls)
    if (c.id == id) return &c;
  return nullptr;
}

const DialogTemplate* ResourceLibrary::FindDialog(int id) const { return FindIn(dialogs, id); }
const MenuTemplate* ResourceLibrary::FindMenu(int id) const { return FindIn(menus, id); }
const ToolbarTemplate* ResourceLibrary::FindToolbar(int id) const { return FindIn(toolbars, id); }
const std::string* ResourceLibrary::FindString(int id) const {
  if (const std::string* s = FindIn(strings, id)) return s;
  return moreStrings ? moreStrings->Find(id) : nullptr;
}

std::map<int, std::string> ResourceLibrary::AllStrings() const {
  std::map<int, std::string> all = strings;
  if (moreStrings)
    for (const auto& e : moreStrings->entries) all.emplace(e.id, *moreStrings->Find(e.id));
  return all;
}

namespace detail {

// Read at every program's start: each line is checked as when the whole file
// was parsed, but only its number and where its text lies are kept. The first
// bad line is the error, a number seen on an earlier line included: the
// numbers are sorted (with their lines) after the walk, which stops at a line
// that is bad by itself, and the earlier of that line and the first repeated
// number is reported.
void StringsFile::Index(const std::string& file, const std::map<int, std::string>& script, const std::string& rc) {
  LineReader lines(text, file);
  std::string_view line;
  std::string scratch, err;
  std::exception_ptr bad;  // the first line bad by itself
  int badLine = 0;
  try {
    while (lines.Next(line)) {
      if (line.empty() || line[0] == '#') continue;
      if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
      size_t tab = 0;
      const uint32_t number = ParseMessageNumber(line, tab, file, lines.line());
      const std::string_view raw = line.substr(tab + 1);
      const bool plain = !NeedsUnescape(raw);
      if (!plain) {
        scratch.clear();
        if (!Unescape(raw, false, scratch, err)) Fail(file, lines.line(), err);
      }
      if (number > uint32_t(INT_MAX))
        Fail(file, lines.line(), "string id " + std::to_string(number) + " out of range");
      const int id = static_cast<int>(number);
      // A number also in the script (its first time here: a second is a repeat, found below).
      if (!script.empty() && script.count(id))
        Fail(file, lines.line(), "string " + std::to_string(id) + " is also defined in " + rc);
      entries.push_back({id, lines.line(), static_cast<size_t>(raw.data() - text.data()), raw.size(), plain});
    }
  } catch (const ResourceError&) {
    bad = std::current_exception();
    badLine = lines.line();
  }
  byNumber.resize(entries.size());
  bool ascending = true;
  for (uint32_t i = 0; i < entries.size(); ++i) {
    byNumber[i] = uint64_t(uint32_t(entries[i].id)) << 32 | i;
    if (i && byNumber[i] < byNumber[i - 1]) ascending = false;
  }
  if (!ascending) std::sort(byNumber.begin(), byNumber.end());
  int repeatLine = 0, firstLine = 0, repeated = 0;
  for (size_t k = 1; k < byNumber.size(); ++k) {
    if (byNumber[k] >> 32 != byNumber[k - 1] >> 32) continue;
    const Entry& again = entries[uint32_t(byNumber[k])];
    // The first repeat of a number (its group's second line, as k - 1 is then its first).
    if ((k < 2 || byNumber[k - 2] >> 32 != byNumber[k] >> 32) && (!repeatLine || again.line < repeatLine)) {
      repeatLine = again.line;
      firstLine = entries[uint32_t(byNumber[k - 1])].line;
      repeated = again.id;
    }
  }
  if (repeatLine && (!bad || repeatLine < badLine))
    Fail(file, repeatLine,
         "duplicate message number " + std::to_string(repeated) + " (first on line " + std::to_string(firstLine) + ")");
  if (bad) std::rethrow_exception(bad);
}

const std::string* StringsFile::Find(int id) const {
  if (id < 0) return nullptr;
  const uint64_t key = uint64_t(uint32_t(id)) << 32;
  auto at = std::lower_bound(byNumber.begin(), byNumber.end(), key);
  if (at == byNumber.end() || *at >> 32 != uint32_t(id)) return nullptr;
  const Entry& e = entries[uint32_t(*at)];
  std::lock_guard lock(mu);
  auto [it, added] = decoded.try_emplace(id);
  if (added) {
    const std::string_view raw(text.data() + e.pos, e.size);
    if (e.plain) {
      it->second.assign(raw);
    } else {
      std::string err;
      Unescape(raw, false, it->second, err);  // checked when indexed
    }
  }
  return &it->second;
}

}  // namespace detail

const ResourceLibrary* LoadResourceLibrary(const std::string& name) {
  // A name that cannot be a folder of the root is a library that does not exist.
  if (!detail::IsBareName(name)) return nullptr;
  std::string dir = ResourceRoot() + "/" + name;
  LibraryCache& c = Cache();
  std::lock_guard lock(c.mu);
  if (auto it = c.byDir.find(dir); it != c.byDir.end()) return it->second.get();
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return nullptr;
  auto lib = Read(name, dir);
  const ResourceLibrary* out = lib.get();
  c.byDir.emplace(dir, std::move(lib));
  return out;
}

void ClearResourceCaches() {
  detail::ClearMessageCache();
  LibraryCache& c = Cache();
  std::lock_guard lock(c.mu);
  c.byDir.clear();
}

}  // namespace plat::res
