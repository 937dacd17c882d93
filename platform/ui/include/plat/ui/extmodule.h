// Extension-module records: a library that carries resources registers itself
// so the framework searches its resource library too.
#pragma once

#include "plat/api.h"

#include <string>
#include <vector>

#include "plat/ui/types.h"

struct PLAT_API AFX_EXTENSION_MODULE {
  BOOL bInitialized = FALSE;
  HMODULE hModule = nullptr;
  HINSTANCE hResource = nullptr;
};

// Marks the module initialised; TRUE unless the module record was already used
// for another handle.
PLAT_API BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE module);

class PLAT_API CDynLinkLibrary {
 public:
  // Adds the module to the framework's list of libraries (kept until the process ends).
  explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state);
  CDynLinkLibrary(const CDynLinkLibrary&) = delete;
  CDynLinkLibrary& operator=(const CDynLinkLibrary&) = delete;
  virtual ~CDynLinkLibrary();
  HMODULE m_hModule;
  HINSTANCE m_hResource;
  // The resource libraries registered while this module was the newest.
  std::vector<std::string> m_resourceLibraries;
};

namespace plat::ui {
// Number of live CDynLinkLibrary records.
PLAT_API int DynLinkLibraryCount();
}  // namespace plat::ui
