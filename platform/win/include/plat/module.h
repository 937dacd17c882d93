// Modules loaded by name.
//
// A module name is bare: letters, digits, '_', '.' and '-', no path and no
// "..". It is looked for first among the modules linked into the program
// (registered with RegisterModule), then as lib<name>.so in the installation's
// library folder ($TAMBER_LIBDIR, else the build's library folder). Nothing
// else is ever loaded, and the system search path is never used.
#pragma once

#include "plat/api.h"

#include <map>
#include <string>
#include <string_view>

#include "plat/basetypes.h"

namespace plat {

// Entry name -> address of a module linked into the program.
using ModuleSymbols = std::map<std::string, FARPROC, std::less<>>;

// Makes a linked-in module findable by name (replacing an earlier table of
// that name). Throws std::invalid_argument for a name that is not bare.
PLAT_API void RegisterModule(const std::string& name, ModuleSymbols symbols);
// Forgets a linked-in module; handles given out for it stop finding entries.
PLAT_API void UnregisterModule(const std::string& name);

// Registers a linked-in module from static initialisation:
//   static plat::ModuleRegistration reg("zkcrt", {{"zkcrt_wip", reinterpret_cast<FARPROC>(&zkcrt_wip)}});
struct PLAT_API ModuleRegistration {
  ModuleRegistration(const std::string& name, ModuleSymbols symbols) { RegisterModule(name, std::move(symbols)); }
};

PLAT_API bool IsValidModuleName(std::string_view name);
// The folder shared modules are loaded from.
PLAT_API std::string ModuleDirectory();
// The file a module name maps to ("" for a name that is not bare).
PLAT_API std::string ModulePath(std::string_view name);

// Handles stay valid for the life of the process; a released module's handle
// simply finds nothing.
//
// The module when it is already in the process (linked in, or its shared
// object loaded by anyone); adds no reference. nullptr otherwise.
PLAT_API HMODULE FindModule(std::string_view name);
// Loads the module (or adds a reference to it); nullptr when it cannot be
// found or loaded (see ModuleError).
PLAT_API HMODULE LoadModule(std::string_view name);
// An entry of the module, nullptr when absent. A shared object's entries are
// the symbols it defines itself, not those of the libraries it depends on.
PLAT_API FARPROC ModuleSymbol(HMODULE module, std::string_view entry);
// Drops one reference taken by LoadModule; the shared object is unloaded
// when the last goes. False for a handle with no reference left.
PLAT_API bool ReleaseModule(HMODULE module);
// The name a handle was found under.
PLAT_API std::string ModuleName(HMODULE module);
// Why the last failed call of this thread failed.
PLAT_API const std::string& ModuleError();

}  // namespace plat

// The platform's names for the same operations.
PLAT_API HMODULE GetModuleHandleA(LPCSTR name);
PLAT_API HINSTANCE AfxLoadLibrary(LPCSTR name);
PLAT_API FARPROC GetProcAddress(HMODULE module, LPCSTR entry);
PLAT_API BOOL FreeLibrary(HMODULE module);
PLAT_API BOOL AfxFreeLibrary(HINSTANCE module);
