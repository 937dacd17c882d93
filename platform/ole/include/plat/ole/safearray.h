// Automation safe arrays.
//
// Element types: VT_I2, VT_I4, VT_UI4, VT_BOOL, VT_BSTR, VT_VARIANT,
// VT_DISPATCH, VT_UNKNOWN. Up to eight dimensions. rgsabound and every index
// vector are in dimension order: entry 0 is the first dimension (for the
// string grids, the column). Elements are stored with the first index
// varying fastest.
#pragma once

#include "plat/api.h"

#include "plat/ole/types.h"
#include "plat/ole/variant.h"

struct PLAT_API SAFEARRAYBOUND {
  ULONG cElements;
  LONG lLbound;
};

inline constexpr USHORT FADF_HAVEVARTYPE = 0x0080;
inline constexpr USHORT FADF_BSTR = 0x0100;
inline constexpr USHORT FADF_UNKNOWN = 0x0200;
inline constexpr USHORT FADF_DISPATCH = 0x0400;
inline constexpr USHORT FADF_VARIANT = 0x0800;

struct PLAT_API SAFEARRAY {
  static constexpr UINT kMaxDims = 8;
  USHORT cDims;
  USHORT fFeatures;
  ULONG cbElements;
  ULONG cLocks;
  VARTYPE vt;  // element type
  void* pvData;
  SAFEARRAYBOUND rgsabound[kMaxDims];
};
typedef SAFEARRAY* LPSAFEARRAY;

// Null when the element type or a dimension is not supported, when the
// element count overflows, or when memory runs out. Elements start zeroed
// (empty variants, null strings).
PLAT_API SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, const SAFEARRAYBOUND* rgsabound);
PLAT_API SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements);
// Frees the elements and the array; DISP_E_ARRAYISLOCKED while locked. Null is S_OK.
PLAT_API HRESULT SafeArrayDestroy(SAFEARRAY* psa);
// A deep copy; *ppsaOut is null when psa is null.
PLAT_API HRESULT SafeArrayCopy(const SAFEARRAY* psa, SAFEARRAY** ppsaOut);

PLAT_API UINT SafeArrayGetDim(const SAFEARRAY* psa);
PLAT_API UINT SafeArrayGetElemsize(const SAFEARRAY* psa);
PLAT_API HRESULT SafeArrayGetVartype(const SAFEARRAY* psa, VARTYPE* pvt);
// nDim counts from 1; DISP_E_BADINDEX outside 1..cDims.
PLAT_API HRESULT SafeArrayGetLBound(const SAFEARRAY* psa, UINT nDim, LONG* plLbound);
PLAT_API HRESULT SafeArrayGetUBound(const SAFEARRAY* psa, UINT nDim, LONG* plUbound);

PLAT_API HRESULT SafeArrayLock(SAFEARRAY* psa);
PLAT_API HRESULT SafeArrayUnlock(SAFEARRAY* psa);
PLAT_API HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData);
PLAT_API HRESULT SafeArrayUnaccessData(SAFEARRAY* psa);
// Address of the element at the index vector (one index per dimension).
PLAT_API HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, const LONG* rgIndices, void** ppvData);

// Stores a copy of the value at the index vector. pv is the BSTR itself for
// string arrays, the interface pointer for interface arrays, a VARIANT* for
// variant arrays and the address of the value otherwise. DISP_E_BADINDEX
// outside the bounds; the array is unchanged on failure.
PLAT_API HRESULT SafeArrayPutElement(SAFEARRAY* psa, const LONG* rgIndices, const void* pv);
// Copies the element into pv: a BSTR* (the caller frees the copy), a VARIANT*
// (cleared first, so it must be initialised), an interface pointer's address
// (with a reference added) or the value's address.
PLAT_API HRESULT SafeArrayGetElement(SAFEARRAY* psa, const LONG* rgIndices, void* pv);

namespace plat::ole {

// Element count of dimension nDim (from 1); 0 for a null array or a dimension it lacks.
PLAT_API ULONG ElementCount(const SAFEARRAY* psa, UINT nDim);
// Elements in all dimensions together; 0 for a null array.
PLAT_API size_t TotalElements(const SAFEARRAY* psa);
// Whether the element type can be stored in a safe array.
PLAT_API bool IsArrayElementType(VARTYPE vt);

}  // namespace plat::ole
