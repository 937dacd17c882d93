#include <climits>
#include <cstdlib>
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
    // Read at every program's start: numbers usually ascend, so each string
    // goes in at the end; the lines are looked through only for a duplicate.
    std::vector<std::pair<int, int>> msgLines;  // number, line
    detail::ParseMessageLines(text, msg, [&](uint32_t number, const std::string& value, int line) {
      if (number > uint32_t(INT_MAX)) detail::Fail(msg, line, "string id " + std::to_string(number) + " out of range");
      int id = static_cast<int>(number);
      const size_t before = lib->strings.size();
      lib->strings.emplace_hint(lib->strings.end(), id, value);
      if (lib->strings.size() == before) {
        for (const auto& [seen, first] : msgLines)
          if (seen == id)
            detail::Fail(msg, line,
                         "duplicate message number " + std::to_string(id) + " (first on line " + std::to_string(first) +
                             ")");
        detail::Fail(msg, line, "string " + std::to_string(id) + " is also defined in " + rc);
      }
      msgLines.emplace_back(id, line);
    });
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
const std::string* ResourceLibrary::FindString(int id) const { return FindIn(strings, id); }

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
