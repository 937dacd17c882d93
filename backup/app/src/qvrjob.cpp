#include "qvrjob.h"

#include <strings.h>

#include "plat/ole/bstr.h"
#include "plat/ole/objectregistry.h"
#include "plat/ole/safearray.h"
#include "plat/ole/variant.h"
#include "qvrmessages.h"

namespace {
// The console's type code of a database target.
const short kDatabaseTarget = 16387;
}  // namespace

QvrJob::~QvrJob() = default;

std::unique_ptr<COleDispatchDriver> QvrJob::FindConsoleObject(const char* progId) {
  std::u16string wide;
  for (const char* p = progId; *p; ++p) wide.push_back(char16_t(static_cast<unsigned char>(*p)));
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(wide.c_str(), &clsid))) return nullptr;
  IUnknown* unk = nullptr;
  if (FAILED(GetActiveObject(clsid, nullptr, &unk)) || !unk) return nullptr;
  IDispatch* disp = nullptr;
  HRESULT hr = unk->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp));
  unk->Release();
  if (FAILED(hr) || !disp) return nullptr;
  return std::make_unique<COleDispatchDriver>(disp, TRUE);
}

BOOL QvrJob::IsConsoleRunning() { return FindConsoleObject("TamberKYBConsole") != nullptr; }

BOOL QvrJob::RefillTargets() {
  targets_.clear();
  auto cache = FindConsoleObject("TamberKybDiscoveryCache");
  if (!cache) return FALSE;
  LPOLESTR names[1] = {const_cast<LPOLESTR>(u"GetObjectList")};
  DISPID id = 0;
  if (FAILED(cache->m_lpDispatch->GetIDsOfNames(IID_NULL, names, 1, 2048, &id))) return FALSE;
  VARIANT list;
  VariantInit(&list);
  BOOL result = FALSE;
  static const BYTE parms[] = VTS_I2 VTS_BSTR VTS_BOOL VTS_BOOL VTS_PVARIANT;
  try {
    cache->InvokeHelper(id, DISPATCH_METHOD, VT_BOOL, &result, parms, int(kDatabaseTarget), "", TRUE, FALSE, &list);
  } catch (const std::exception&) {
    VariantClear(&list);
    return FALSE;
  }
  if (!result || list.vt == VT_EMPTY || !(list.vt & VT_ARRAY) || !list.parray ||
      SafeArrayGetDim(list.parray) != 1) {
    VariantClear(&list);
    return FALSE;
  }
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(list.parray, 1, &lo);
  SafeArrayGetUBound(list.parray, 1, &hi);
  BOOL last = TRUE;
  for (LONG i = lo; i <= hi; ++i) {
    VARIANT cell;
    VariantInit(&cell);
    if (SUCCEEDED(SafeArrayGetElement(list.parray, &i, &cell)) && cell.vt == VT_BSTR) {
      targets_.push_back(plat::ole::ToUtf8(cell.bstrVal));
      last = TRUE;
    } else {
      AppMessageBox(GetAppMessage(14141), MB_OK, 0);
      last = FALSE;
    }
    VariantClear(&cell);
  }
  VariantClear(&list);
  return last && !targets_.empty();
}

BOOL QvrJob::ResolveTargetName(const CString& service, QvxnString* target) {
  if (!RefillTargets()) return FALSE;
  std::vector<const std::string*> candidates;
  const std::string svc = service.str();
  for (const std::string& name : targets_) {
    if (strcasecmp(name.c_str(), svc.c_str()) == 0) {
      if (target) *target = name.c_str();
      return TRUE;
    }
    std::string head = name.substr(0, name.find('.'));
    if (head.size() == svc.size() && strcasecmp(head.c_str(), svc.c_str()) == 0) candidates.push_back(&name);
  }
  if (candidates.size() == 1) {
    if (target) *target = candidates[0]->c_str();
    return TRUE;
  }
  AppMessageBox(GetAppMessage(candidates.empty() ? 14142 : 14143), MB_OK, 0);
  if (target) target->Empty();
  return FALSE;
}
