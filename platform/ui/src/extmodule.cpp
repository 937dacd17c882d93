/*
 * Keeps a mutex-guarded list of live extension library objects. AfxInitExtensionModule fills the
 * state that a CDynLinkLibrary then copies, so it must run first. Constructor and destructor add
 * and remove the object; the list does not own it.
 */
#include "plat/ui/extmodule.h"

#include <algorithm>
#include <mutex>

#include "plat/ui/resourcechain.h"

namespace {
std::mutex& Mu() {
  static std::mutex m;
  return m;
}
std::vector<CDynLinkLibrary*>& Libraries() {
  static std::vector<CDynLinkLibrary*> v;
  return v;
}
}  // namespace

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE module) {
  // Repeating the call with the same module is allowed; a different one is refused.
  if (state.bInitialized && state.hModule != module) return FALSE;
  state.hModule = module;
  state.hResource = module;
  state.bInitialized = TRUE;
  return TRUE;
}

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state)
    : m_hModule(state.hModule), m_hResource(state.hResource), m_resourceLibraries(plat::ui::ResourceChainNames()) {
  std::lock_guard<std::mutex> g(Mu());
  Libraries().push_back(this);
}

CDynLinkLibrary::~CDynLinkLibrary() {
  std::lock_guard<std::mutex> g(Mu());
  auto& v = Libraries();
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

int plat::ui::DynLinkLibraryCount() {
  std::lock_guard<std::mutex> g(Mu());
  return int(Libraries().size());
}
