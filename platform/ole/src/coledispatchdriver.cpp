/*
 * Calls late-bound objects on behalf of typed wrappers. An interface pointer arrives through the
 * constructor, AttachDispatch or CreateDispatch, and is released on replacement or destruction
 * only if auto-release is set. InvokeHelper packs its variable arguments into variants, calls the
 * object and unpacks the result into the caller's storage. Creation failures are answered with
 * FALSE, but failures of a call are thrown.
 */
#include "plat/ole/coledispatchdriver.h"

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "plat/ole/objectregistry.h"

// Adds no reference: with bAutoRelease set, the driver takes over the one the caller holds.
COleDispatchDriver::COleDispatchDriver(IDispatch* lpDispatch, BOOL bAutoRelease)
    : m_lpDispatch(lpDispatch), m_bAutoRelease(bAutoRelease) {}

COleDispatchDriver::~COleDispatchDriver() { ReleaseDispatch(); }

BOOL COleDispatchDriver::CreateDispatch(REFCLSID clsid, COleException* pError) {
  IDispatch* disp = nullptr;
  HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&disp));
  if (FAILED(hr)) {
    // Only the code is updated; the text of what() was fixed when the exception was constructed.
    if (pError) pError->m_sc = hr;
    return FALSE;
  }
  AttachDispatch(disp, TRUE);
  return TRUE;
}

BOOL COleDispatchDriver::CreateDispatch(const char* lpszProgID, COleException* pError) {
  if (!lpszProgID) {
    if (pError) pError->m_sc = E_INVALIDARG;
    return FALSE;
  }
  BSTR name = plat::ole::AllocWide(lpszProgID);
  CLSID clsid;
  HRESULT hr = CLSIDFromProgID(name, &clsid);
  // Freed before the status is checked, so both outcomes release the name.
  SysFreeString(name);
  if (FAILED(hr)) {
    if (pError) pError->m_sc = hr;
    return FALSE;
  }
  return CreateDispatch(clsid, pError);
}

void COleDispatchDriver::AttachDispatch(IDispatch* lpDispatch, BOOL bAutoRelease) {
  ReleaseDispatch();
  m_lpDispatch = lpDispatch;
  m_bAutoRelease = bAutoRelease;
}

// The reference passes to the caller; with the pointer now null, the destructor releases nothing.
IDispatch* COleDispatchDriver::DetachDispatch() {
  IDispatch* d = m_lpDispatch;
  m_lpDispatch = nullptr;
  return d;
}

void COleDispatchDriver::ReleaseDispatch() {
  if (m_lpDispatch && m_bAutoRelease) m_lpDispatch->Release();
  m_lpDispatch = nullptr;
}

namespace {

// Frees the strings the helper made for by-value string arguments.
struct ArgStore {
  // Plain bitwise variants that are never cleared; only the strings in owned belong to the store.
  std::vector<VARIANT> args;  // call order
  std::vector<BSTR> owned;
  ~ArgStore() {
    for (BSTR b : owned) SysFreeString(b);
  }
};

// Widens to 64 bits so that a large VT_UI4 stays positive, and turns a true boolean's -1 into 1.
bool Integer(const VARIANT& v, int64_t* out) {
  switch (v.vt) {
    case VT_I2: *out = v.iVal; return true;
    case VT_I4: *out = v.lVal; return true;
    case VT_UI4: *out = v.ulVal; return true;
    case VT_BOOL: *out = v.boolVal ? 1 : 0; return true;
    default: return false;
  }
}

}  // namespace

// pbParamInfo is a zero-terminated list with one type byte per variable argument. Nothing checks
// the arguments against it, so count, order and types must match exactly.
void COleDispatchDriver::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                      const BYTE* pbParamInfo, ...) {
  if (!m_lpDispatch) throw COleException(E_POINTER);
  ArgStore store;
  va_list ap;
  va_start(ap, pbParamInfo);
  for (const BYTE* p = pbParamInfo; p && *p; ++p) {
    VARIANT v;
    VariantInit(&v);
    const BYTE code = *p;
    // VT_BYREF does not fit in a byte, so 0x40 stands in for it: 0x43 becomes 0x4003, a reference
    // to a VT_I4.
    if (code & 0x40) {
      v.vt = VARTYPE(VT_BYREF | (code & 0x3F));
      v.byref = va_arg(ap, void*);
    } else {
      v.vt = code;
      switch (code) {
        // A short is promoted to int when passed through the ellipsis, so it has to be read as
        // int.
        case VT_I2: v.iVal = SHORT(va_arg(ap, int)); break;
        case VT_I4: v.lVal = va_arg(ap, LONG); break;
        case VT_BOOL: v.boolVal = va_arg(ap, BOOL) ? VARIANT_TRUE : VARIANT_FALSE; break;
        case VT_BSTR: {
          const char* text = va_arg(ap, const char*);
          v.bstrVal = plat::ole::AllocWide(text ? text : "");
          // Freed when store goes out of scope, after the call, whether this function returns or
          // throws.
          store.owned.push_back(v.bstrVal);
          break;
        }
        case VT_VARIANT: {
          const VARIANT* src = va_arg(ap, const VARIANT*);
          if (src) v = *src;  // lent to the callee, not copied
          break;
        }
        // Lent for the duration of the call; no reference is added or released here.
        case VT_DISPATCH: v.pdispVal = va_arg(ap, IDispatch*); break;
        default:
          va_end(ap);
          throw COleException(DISP_E_BADVARTYPE);
      }
    }
    store.args.push_back(v);
  }
  va_end(ap);

  // DISPPARAMS holds the arguments last first.
  std::vector<VARIANT> reversed(store.args.rbegin(), store.args.rend());
  // The reversed variants are shallow copies, so store must outlive the call. Arguments a, b, c
  // arrive as rgvarg c, b, a.
  DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr, UINT(reversed.size()), 0};
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO excep{};
  UINT argErr = 0;
  HRESULT hr = m_lpDispatch->Invoke(dwDispID, IID_NULL, LOCALE_SYSTEM_DEFAULT, wFlags, &params,
                                    vtRet == VT_EMPTY ? nullptr : &result, &excep, &argErr);
  if (FAILED(hr)) {
    VariantClear(&result);
    if (hr == DISP_E_EXCEPTION) {
      // The callee may postpone filling in the details, so this has to run before any field is
      // read.
      if (excep.pfnDeferredFillIn) excep.pfnDeferredFillIn(&excep);
      COleDispatchException e(plat::ole::ToUtf8(excep.bstrDescription), excep.scode ? excep.scode : hr,
                              excep.wCode);
      e.m_strSource = plat::ole::ToUtf8(excep.bstrSource);
      e.m_strHelpFile = plat::ole::ToUtf8(excep.bstrHelpFile);
      e.m_dwHelpContext = excep.dwHelpContext;
      // The exception already holds its own copies of the strings, so the originals can go before
      // the throw.
      plat::ole::ClearExcepInfo(&excep);
      throw e;
    }
    plat::ole::ClearExcepInfo(&excep);
    throw COleException(hr);
  }
  plat::ole::ClearExcepInfo(&excep);
  if (vtRet == VT_EMPTY || !pvRet) {
    VariantClear(&result);
    return;
  }
  int64_t n = 0;
  switch (vtRet) {
    case VT_I2:
    case VT_I4:
    case VT_BOOL:
      if (!Integer(result, &n)) {
        VariantClear(&result);
        throw COleException(DISP_E_TYPEMISMATCH);
      }
      if (vtRet == VT_I2) *static_cast<SHORT*>(pvRet) = SHORT(n);
      if (vtRet == VT_I4) *static_cast<LONG*>(pvRet) = LONG(n);
      if (vtRet == VT_BOOL) *static_cast<BOOL*>(pvRet) = n != 0 ? TRUE : FALSE;
      // The accepted types are plain numbers, so there is nothing to clear.
      return;
    case VT_BSTR:
      if (result.vt != VT_BSTR) {
        VariantClear(&result);
        throw COleException(DISP_E_TYPEMISMATCH);
      }
      *static_cast<std::string*>(pvRet) = plat::ole::ToUtf8(result.bstrVal);
      VariantClear(&result);
      return;
    case VT_VARIANT:
      *static_cast<VARIANT*>(pvRet) = result;
      // Not cleared, because what the variant owns now belongs to the caller.
      return;
    case VT_DISPATCH:
      // An empty result is accepted as "no object" and gives null; otherwise the caller receives
      // the reference and must release it.
      if (result.vt != VT_DISPATCH && result.vt != VT_EMPTY) {
        VariantClear(&result);
        throw COleException(DISP_E_TYPEMISMATCH);
      }
      *static_cast<IDispatch**>(pvRet) = result.vt == VT_DISPATCH ? result.pdispVal : nullptr;
      return;
    default:
      VariantClear(&result);
      throw COleException(DISP_E_BADVARTYPE);
  }
}
