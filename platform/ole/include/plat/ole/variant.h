// Automation variants.
//
// A VARIANT owns what it holds: a BSTR, an array (VT_ARRAY | element type,
// or the bare VT_ARRAY flag), or a reference on an interface. By-reference
// variants (VT_BYREF | type) point at the caller's storage and own nothing.
#pragma once

#include "plat/api.h"

#include "plat/ole/bstr.h"
#include "plat/ole/types.h"

struct SAFEARRAY;
struct IUnknown;
struct IDispatch;
struct VARIANT;

struct PLAT_API VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONG lVal;
    ULONG ulVal;
    SHORT iVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    SAFEARRAY* parray;
    LONG* plVal;
    ULONG* pulVal;
    SHORT* piVal;
    VARIANT_BOOL* pboolVal;
    BSTR* pbstrVal;
    IUnknown** ppunkVal;
    IDispatch** ppdispVal;
    SAFEARRAY** pparray;
    VARIANT* pvarVal;
    void* byref;
  };
};
typedef VARIANT VARIANTARG;
typedef VARIANT* LPVARIANT;

// Sets VT_EMPTY and zeroes the value; owns nothing before or after.
PLAT_API void VariantInit(VARIANT* pvarg);
// Releases what the variant owns and sets VT_EMPTY. A type the layer does not
// know gives DISP_E_BADVARTYPE and leaves the variant as it was; an array
// that is locked gives DISP_E_ARRAYISLOCKED.
PLAT_API HRESULT VariantClear(VARIANT* pvarg);
// Clears the destination, then copies the source deeply (strings keep their
// byte length, arrays are copied element by element, interfaces gain a
// reference; by-reference variants copy the reference only).
PLAT_API HRESULT VariantCopy(VARIANT* pvargDest, const VARIANT* pvargSrc);

namespace plat::ole {

// Whether the layer knows the type (a scalar, a string, an interface, an
// array of a known element type or the bare array flag, or a reference to one).
PLAT_API bool IsValidVartype(VARTYPE vt);

}  // namespace plat::ole
