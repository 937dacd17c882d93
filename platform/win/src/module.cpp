#include "plat/module.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#ifndef TAMBER_DEFAULT_LIBDIR
#error "TAMBER_DEFAULT_LIBDIR must name the build's library folder"
#endif

namespace plat {
namespace {

// One record per name, never freed, so that a handle stays a valid pointer.
struct ModuleRecord {
  std::string name;
  const ModuleSymbols* linked = nullptr;  // linked-in table (owned by Registry::linked)
  void* dl = nullptr;                     // shared object, one dlopen reference
  int refs = 0;                           // references taken by LoadModule
};

struct Registry {
  std::mutex mu;
  std::map<std::string, std::unique_ptr<ModuleSymbols>, std::less<>> linked;
  std::map<std::string, std::unique_ptr<ModuleRecord>, std::less<>> records;

  ModuleRecord* Record(std::string_view name) {
    auto it = records.find(name);
    if (it == records.end()) {
      auto r = std::make_unique<ModuleRecord>();
      r->name = std::string(name);
      it = records.emplace(r->name, std::move(r)).first;
    }
    return it->second.get();
  }
  // Points the record at the linked-in table of its name, if any.
  bool Link(ModuleRecord* r) {
    auto it = linked.find(r->name);
    r->linked = it == linked.end() ? nullptr : it->second.get();
    return r->linked != nullptr;
  }
  ModuleRecord* FromHandle(HMODULE h) {
    for (auto& [n, r] : records)
      if (r.get() == h) return r.get();
    return nullptr;
  }
};

Registry& Reg() {
  static Registry* reg = new Registry;  // outlives static destructors that release modules
  return *reg;
}

std::string& ErrorText() {
  thread_local std::string text;
  return text;
}

HMODULE Fail(std::string text) {
  ErrorText() = std::move(text);
  return nullptr;
}

// Whether the address lies in the shared object of the handle itself. dlsym
// on a handle also searches the object's dependencies (the C library among
// them), whose functions are not the module's entries.
bool InObject(void* dl, void* address) {
  struct link_map* own = nullptr;
  if (dlinfo(dl, RTLD_DI_LINKMAP, &own) != 0 || !own) return false;
  Dl_info info{};
  struct link_map* holder = nullptr;
  if (!dladdr1(address, &info, reinterpret_cast<void**>(&holder), RTLD_DL_LINKMAP) || !holder) return false;
  return holder == own;
}

}  // namespace

bool IsValidModuleName(std::string_view name) {
  if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
  for (char c : name) {
    bool ok =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::string ModuleDirectory() {
  const char* dir = std::getenv("TAMBER_LIBDIR");
  return dir && *dir ? std::string(dir) : std::string(TAMBER_DEFAULT_LIBDIR);
}

std::string ModulePath(std::string_view name) {
  if (!IsValidModuleName(name)) return {};
  return ModuleDirectory() + "/lib" + std::string(name) + ".so";
}

void RegisterModule(const std::string& name, ModuleSymbols symbols) {
  if (!IsValidModuleName(name)) throw std::invalid_argument("invalid module name \"" + name + "\"");
  Registry& reg = Reg();
  std::lock_guard lock(reg.mu);
  reg.linked[name] = std::make_unique<ModuleSymbols>(std::move(symbols));
  auto it = reg.records.find(name);
  if (it != reg.records.end()) reg.Link(it->second.get());
}

void UnregisterModule(const std::string& name) {
  Registry& reg = Reg();
  std::lock_guard lock(reg.mu);
  auto it = reg.records.find(name);
  if (it != reg.records.end()) it->second->linked = nullptr;
  // The table itself is kept: a thread may still be reading it.
  auto l = reg.linked.find(name);
  if (l != reg.linked.end()) {
    static std::vector<std::unique_ptr<ModuleSymbols>> retired;
    retired.push_back(std::move(l->second));
    reg.linked.erase(l);
  }
}

HMODULE FindModule(std::string_view name) {
  if (!IsValidModuleName(name)) return Fail("invalid module name \"" + std::string(name) + "\"");
  Registry& reg = Reg();
  std::lock_guard lock(reg.mu);
  auto it = reg.records.find(name);
  ModuleRecord* r = it == reg.records.end() ? nullptr : it->second.get();
  if (r && (reg.Link(r) || r->dl)) return r;
  if (!r && reg.linked.count(name)) {
    r = reg.Record(name);
    reg.Link(r);
    return r;
  }
  std::string path = ModulePath(name);
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!h) return Fail("module \"" + std::string(name) + "\" is not loaded");
  r = reg.Record(name);
  r->dl = h;  // this reference is dropped with the last ReleaseModule, if any
  return r;
}

HMODULE LoadModule(std::string_view name) {
  if (!IsValidModuleName(name)) return Fail("invalid module name \"" + std::string(name) + "\"");
  Registry& reg = Reg();
  std::lock_guard lock(reg.mu);
  ModuleRecord* r = reg.Record(name);
  if (!reg.Link(r) && !r->dl) {
    std::string path = ModulePath(name);
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
      const char* e = dlerror();
      return Fail("cannot load module \"" + std::string(name) + "\": " + (e ? e : path));
    }
    r->dl = h;
  }
  ++r->refs;
  return r;
}

FARPROC ModuleSymbol(HMODULE module, std::string_view entry) {
  Registry& reg = Reg();
  std::lock_guard lock(reg.mu);
  ModuleRecord* r = reg.FromHandle(module);
  if (!r) {
    ErrorText() = "invalid module handle";
    return nullptr;
  }
  if (r->linked) {
    auto it = r->linked->find(entry);
    if (it != r->linked->end()) return it->second;
  } else if (r->dl) {
    // A linked-in table lists exactly its entries; a shared object's
    // entries are only those it defines itself.
    std::string e(entry);
    dlerror();
    void* p = dlsym(r->dl, e.c_str());
    if (p && InObject(r->dl, p)) return reinterpret_cast<FARPROC>(p);
  }
  ErrorText() = "module \"" + r->name + "\" has no entry \"" + std::string(entry) + "\"";
  return nullptr;
}

bool ReleaseModule(HMODULE module) {
  Registry& reg = Reg();
  std::lock_guard lock(reg.mu);
  ModuleRecord* r = reg.FromHandle(module);
  if (!r || r->refs <= 0) {
    ErrorText() = "module handle holds no reference";
    return false;
  }
  if (--r->refs == 0 && r->dl && !r->linked) {
    dlclose(r->dl);
    r->dl = nullptr;
  }
  return true;
}

std::string ModuleName(HMODULE module) {
  Registry& reg = Reg();
  std::lock_guard lock(reg.mu);
  ModuleRecord* r = reg.FromHandle(module);
  return r ? r->name : std::string();
}

const std::string& ModuleError() { return ErrorText(); }

}  // namespace plat

HMODULE GetModuleHandleA(LPCSTR name) { return name ? plat::FindModule(name) : nullptr; }
HINSTANCE AfxLoadLibrary(LPCSTR name) { return name ? plat::LoadModule(name) : nullptr; }
FARPROC GetProcAddress(HMODULE module, LPCSTR entry) { return entry ? plat::ModuleSymbol(module, entry) : nullptr; }
BOOL FreeLibrary(HMODULE module) { return plat::ReleaseModule(module) ? TRUE : FALSE; }
BOOL AfxFreeLibrary(HINSTANCE module) { return plat::ReleaseModule(module) ? TRUE : FALSE; }
