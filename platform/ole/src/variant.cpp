/*
 * Checks, clears and copies VARIANTs according to their type tag. A variant owns its string,
 * interface or array unless VT_BYREF is set; a reference is neither released nor duplicated.
 * Copying validates the source and then clears the destination through VariantClear.
 */
#include "plat/ole/variant.h"

#include <cstring>

#include "plat/ole/dispatch.h"
#include "plat/ole/safearray.h"

namespace plat::ole {

bool IsValidVartype(VARTYPE vt) {
  const VARTYPE base = vt & VT_TYPEMASK;
  const bool byref = vt & VT_BYREF;
  // Rejects unknown flag bits first. After that VT_VARIANT is valid only by reference, and
  // VT_EMPTY and VT_NULL only by value.
  if (vt & ~(VT_TYPEMASK | VT_ARRAY | VT_BYREF)) return false;
  if (vt & VT_ARRAY) return base == VT_EMPTY || IsArrayElementType(base);
  switch (base) {
    case VT_EMPTY:
    case VT_NULL:
      return !byref;
    case VT_VARIANT:
      return byref;
    case VT_I2:
    case VT_I4:
    case VT_UI4:
    case VT_BOOL:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_UNKNOWN:
      return true;
    default:
      return false;
  }
}

}  // namespace plat::ole

void VariantInit(VARIANT* pvarg) {
  if (pvarg) std::memset(pvarg, 0, sizeof *pvarg);
}

HRESULT VariantClear(VARIANT* pvarg) {
  if (!pvarg) return E_INVALIDARG;
  if (!plat::ole::IsValidVartype(pvarg->vt)) return DISP_E_BADVARTYPE;
  if (!(pvarg->vt & VT_BYREF)) {
    if (pvarg->vt & VT_ARRAY) {
      HRESULT hr = SafeArrayDestroy(pvarg->parray);
      // A locked array stops the clear before anything changed, so the variant keeps owning it.
      if (FAILED(hr)) return hr;
    } else if (pvarg->vt == VT_BSTR) {
      SysFreeString(pvarg->bstrVal);
    } else if (pvarg->vt == VT_DISPATCH || pvarg->vt == VT_UNKNOWN) {
      if (pvarg->punkVal) pvarg->punkVal->Release();
    }
  }
  VariantInit(pvarg);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* pvargDest, const VARIANT* pvargSrc) {
  if (!pvargDest || !pvargSrc) return E_INVALIDARG;
  // Clearing the destination of a self-copy would destroy the source.
  if (pvargDest == pvargSrc) return S_OK;
  if (!plat::ole::IsValidVartype(pvargSrc->vt)) return DISP_E_BADVARTYPE;
  HRESULT hr = VariantClear(pvargDest);
  if (FAILED(hr)) return hr;
  // Duplicated in a local, so a failure further down leaves the destination empty rather than
  // sharing the source's pointers.
  VARIANT copy = *pvargSrc;
  if (!(copy.vt & VT_BYREF)) {
    if (copy.vt & VT_ARRAY) {
      hr = SafeArrayCopy(pvargSrc->parray, &copy.parray);
      if (FAILED(hr)) return hr;
    } else if (copy.vt == VT_BSTR && pvargSrc->bstrVal) {
      copy.bstrVal = plat::ole::Copy(pvargSrc->bstrVal);
      if (!copy.bstrVal) return E_OUTOFMEMORY;
    } else if ((copy.vt == VT_DISPATCH || copy.vt == VT_UNKNOWN) && copy.punkVal) {
      copy.punkVal->AddRef();
    }
  }
  *pvargDest = copy;
  return S_OK;
}
