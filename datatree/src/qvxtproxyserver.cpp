// The registry of node types, the shared icon list and the library's start.
#include "qvxt/qvxtproxyserver.h"

#include <mutex>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxctsmapentryserver.h"
#include "plat/admin/qvxxutility.h"
#include "plat/registry.h"
#include "plat/ui/extmodule.h"
#include "qvxt/qvxtoledriver.h"
#include "qvxt/qvxtproxy.h"

namespace {

struct LibraryState {
  QvxcTSMapEntryServer<QvxtProxy> types;
  QvxnString structureKey;
  std::unique_ptr<QvxcIconList> icons;
  int builtInImages = 0;
};

LibraryState& State() {
  static LibraryState* s = new LibraryState;  // lives as long as the library
  return *s;
}

constexpr int kIconBitmap = 24200;

AFX_EXTENSION_MODULE g_module;
CDynLinkLibrary* g_record = nullptr;  // the framework searches it while the library is loaded

__attribute__((constructor)) void QvxtAttach() {
  QmrTrace("QVXT.DLL Initializing!\n");
  AfxInitExtensionModule(g_module, reinterpret_cast<HMODULE>(&g_module));
  QvxxUtility::RegisterResource("qvxtr");
  g_record = new CDynLinkLibrary(g_module);
}

__attribute__((destructor)) void QvxtDetach() {
  QmrTrace("QVXT.DLL Terminating!\n");
  delete g_record;
  g_record = nullptr;
}

}  // namespace

BOOL QvxtProxyServer::Init(const QvxnString& structureKey) {
  LibraryState& s = State();
  if (!s.structureKey.IsEmpty() && s.structureKey.CompareNoCase(structureKey) != 0) {
    QmrAssertFailedLine(__FILE__, __LINE__);
    QmrTrace("WARNING: Structure key changed from %s to %s; node types are read again.\n", s.structureKey.GetString(),
             structureKey.GetString());
    s.types.Empty();
  }
  s.structureKey = structureKey;
  std::string key = structureKey.str();
  s.types.SetCreateFunction([key](const std::string& name) -> std::unique_ptr<QvxtProxy> {
    auto p = std::make_unique<QvxtProxy>();
    if (!p->Init(QvxnString(key.c_str()), QvxnString(name.c_str()))) return nullptr;
    return p;
  });
  size_t slash = key.rfind('\\');
  if (slash == std::string::npos || key.substr(slash + 1) != "Structure") {
    QmrAssertFailedLine(__FILE__, __LINE__);
    return TRUE;
  }
  QvxtOleDriver::SetDdtClsid(QvxnString(key.substr(0, slash).c_str()));
  return TRUE;
}

const QvxtProxy* QvxtProxyServer::GetProxy(const QvxnString& typeName) {
  if (typeName.IsEmpty()) return nullptr;
  return State().types.Lookup(typeName.str());
}

void QvxtProxyServer::InsertProxy(const QvxnString& name, QvxtProxy* proxy) {
  State().types.Insert(name.str(), std::unique_ptr<QvxtProxy>(proxy));
}

BOOL QvxtProxyServer::DeleteProxy(const QvxnString& name) {
  QmrAssertFailedLine(__FILE__, __LINE__);  // not meant for use
  return State().types.Remove(name.str());
}

BOOL QvxtProxyServer::GetInternalNameList(CStringArray* names) {
  return GetSubKeyList(State().structureKey, names);
}

const QvxnString& QvxtProxyServer::GetStructureKey() { return State().structureKey; }

QvxcIconList* QvxtProxyServer::GetIconList() {
  LibraryState& s = State();
  if (!s.icons) {
    s.icons = std::make_unique<QvxcIconList>();
    if (!s.icons->Create(kIconBitmap, 13, 10, 0xff00ff)) {
      s.icons->Create(13, 13, 0, 0, 10);
      QmrTrace("WARNING: Folder bitmap %d not found.\n", kIconBitmap);
    }
    s.builtInImages = s.icons->GetImageCount();
  }
  return s.icons.get();
}

int QvxtProxyServer::GetBuiltInImageCount() {
  GetIconList();
  return State().builtInImages;
}

BOOL QvxtProxyServer::GetSubKeyList(const QvxnString& key, CStringArray* names) {
  if (!names) return FALSE;
  names->RemoveAll();
  if (key.IsEmpty() || !plat::reg::KeyExists(plat::reg::Root::ClassesRoot, key.str())) return FALSE;
  try {
    for (const std::string& n : plat::reg::EnumSubKeys(plat::reg::Root::ClassesRoot, key.str())) {
      if (n.size() > 260) {  // longer than the name buffer holds
        QmrTrace("WARNING: Registry key name under %s is too long; left out.\n", key.GetString());
        continue;
      }
      names->Add(CString(n.c_str()));
    }
  } catch (const std::exception& e) {
    QmrAssertFailedLine(__FILE__, __LINE__);
    QmrTrace("ERROR: %s\n", e.what());
    return FALSE;
  }
  return TRUE;
}
