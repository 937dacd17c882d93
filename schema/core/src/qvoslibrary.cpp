// Library start and end: an extension module of the window framework whose
// dialogs and strings live in the resource library "qvosr".
#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxxutility.h"
#include "plat/ui/extmodule.h"

namespace {

AFX_EXTENSION_MODULE g_qvosModule;
CDynLinkLibrary* g_qvosRecord = nullptr;
HMODULE ModuleHandle() {
  static const char anchor = 0;
  return reinterpret_cast<HMODULE>(const_cast<char*>(&anchor));
}

__attribute__((constructor)) void QvosAttach() {
  QmrTrace("QVOS.DLL Initializing!\n");
  // The result is not examined: the library goes on without its record.
  AfxInitExtensionModule(g_qvosModule, ModuleHandle());
  QvxxUtility::RegisterResource("qvosr");
  g_qvosRecord = new CDynLinkLibrary(g_qvosModule);  // the framework searches it while the library is loaded
}

__attribute__((destructor)) void QvosDetach() {
  QmrTrace("QVOS.DLL Terminating!\n");
  delete g_qvosRecord;
  g_qvosRecord = nullptr;
}

}  // namespace
