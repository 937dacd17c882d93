/*
 * Looks up dialogs, menus, toolbars, strings and bitmap files by id across the registered resource
 * libraries. New libraries go to the front of one chain and lookups stop at the first hit, so a
 * later library overrides an earlier one. A mutex guards the chain, but not the returned pointers,
 * which reach into the libraries.
 */
#include "plat/ui/resourcechain.h"

#include <algorithm>
#include <mutex>

#include "plat/resources.h"

namespace plat::ui {
namespace {
// Lookups go through lib. owned keeps an in-memory library alive and is null for one loaded by
// name.
struct Entry {
  std::string name;
  std::shared_ptr<const plat::res::ResourceLibrary> owned;  // in-memory libraries
  const plat::res::ResourceLibrary* lib = nullptr;
};
std::mutex& Mu() {
  static std::mutex m;
  return m;
}
std::vector<Entry>& Chain() {
  static std::vector<Entry> c;
  return c;
}
// The caller must hold Mu(). An entry of the same name is removed first, so registering a again
// turns the chain b, a into a, b.
void PushFront(Entry e) {
  auto& c = Chain();
  c.erase(std::remove_if(c.begin(), c.end(), [&](const Entry& x) { return x.name == e.name; }), c.end());
  c.insert(c.begin(), std::move(e));
}
}  // namespace

bool RegisterResourceLibrary(const std::string& name) {
  const plat::res::ResourceLibrary* lib = plat::res::LoadResourceLibrary(name);
  if (!lib) return false;
  std::lock_guard<std::mutex> g(Mu());
  PushFront(Entry{name, nullptr, lib});
  return true;
}

void RegisterResourceLibrary(std::shared_ptr<const plat::res::ResourceLibrary> lib) {
  if (!lib) return;
  std::lock_guard<std::mutex> g(Mu());
  Entry e{lib->name, lib, lib.get()};
  PushFront(std::move(e));
}

// Releases the shared libraries too, so pointers from earlier lookups may dangle if nobody else
// holds the library.
void ClearResourceChain() {
  std::lock_guard<std::mutex> g(Mu());
  Chain().clear();
}

std::vector<std::string> ResourceChainNames() {
  std::lock_guard<std::mutex> g(Mu());
  std::vector<std::string> out;
  for (auto& e : Chain()) out.push_back(e.name);
  return out;
}

FoundDialog FindDialogTemplate(int id) {
  std::lock_guard<std::mutex> g(Mu());
  for (auto& e : Chain())
    if (auto* d = e.lib->FindDialog(id)) return {d, e.lib};
  return {};
}

const plat::res::MenuTemplate* FindMenuTemplate(int id) {
  std::lock_guard<std::mutex> g(Mu());
  for (auto& e : Chain())
    if (auto* m = e.lib->FindMenu(id)) return m;
  return nullptr;
}

const plat::res::ToolbarTemplate* FindToolbarTemplate(int id) {
  std::lock_guard<std::mutex> g(Mu());
  for (auto& e : Chain())
    if (auto* t = e.lib->FindToolbar(id)) return t;
  return nullptr;
}

const std::string* FindResourceString(int id) {
  std::lock_guard<std::mutex> g(Mu());
  for (auto& e : Chain())
    if (auto* s = e.lib->FindString(id)) return s;
  return nullptr;
}

std::string FindBitmapFile(int id) {
  std::lock_guard<std::mutex> g(Mu());
  for (auto& e : Chain()) {
    auto it = e.lib->bitmaps.find(id);
    if (it != e.lib->bitmaps.end()) return it->second;
  }
  return {};
}

}  // namespace plat::ui
