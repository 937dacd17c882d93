/*
 * Implements the SAFEARRAY functions on a descriptor with one zero-filled block of elements.
 * Creation checks type, bounds and size, and the later functions rely on those checks. The array
 * owns its elements: values are deep-copied or reference-counted on the way in and out, and
 * released when replaced or when the array is destroyed. Element access turns the index vector
 * into an offset first, and a lock count keeps SafeArrayDestroy from freeing storage in use.
 */
#include "plat/ole/safearray.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "plat/ole/dispatch.h"

namespace plat::ole {

// This list and ElementSize must agree: a type accepted here with size 0 there would make
// SafeArrayCreate divide by zero.
bool IsArrayElementType(VARTYPE vt) {
  switch (vt) {
    case VT_I2:
    case VT_I4:
    case VT_UI4:
    case VT_BOOL:
    case VT_BSTR:
    case VT_VARIANT:
    case VT_DISPATCH:
    case VT_UNKNOWN:
      return true;
    default:
      return false;
  }
}

// Takes nDim counted from 1, as the bound functions do, and answers 0 for a null array or a
// dimension that does not exist.
ULONG ElementCount(const SAFEARRAY* psa, UINT nDim) {
  if (!psa || nDim < 1 || nDim > psa->cDims) return 0;
  return psa->rgsabound[nDim - 1].cElements;
}

size_t TotalElements(const SAFEARRAY* psa) {
  if (!psa) return 0;
  size_t n = 1;
  // Cannot overflow for an array from SafeArrayCreate, which checked the same products in the same
  // order.
  for (UINT d = 0; d < psa->cDims; ++d) n *= psa->rgsabound[d].cElements;
  return n;
}

}  // namespace plat::ole

namespace {

using plat::ole::TotalElements;

ULONG ElementSize(VARTYPE vt) {
  switch (vt) {
    case VT_I2:
    case VT_BOOL:
      return 2;
    case VT_I4:
    case VT_UI4:
      return 4;
    case VT_BSTR:
      return sizeof(BSTR);
    case VT_DISPATCH:
    case VT_UNKNOWN:
      return sizeof(IUnknown*);
    case VT_VARIANT:
      return sizeof(VARIANT);
    default:
      return 0;
  }
}

USHORT Features(VARTYPE vt) {
  switch (vt) {
    case VT_BSTR:
      return FADF_HAVEVARTYPE | FADF_BSTR;
    case VT_VARIANT:
      return FADF_HAVEVARTYPE | FADF_VARIANT;
    case VT_DISPATCH:
      return FADF_HAVEVARTYPE | FADF_DISPATCH;
    case VT_UNKNOWN:
      return FADF_HAVEVARTYPE | FADF_UNKNOWN;
    default:
      return FADF_HAVEVARTYPE;
  }
}

// Releases what the elements own; leaves the storage zeroed.
void ReleaseElements(SAFEARRAY* psa) {
  const size_t n = TotalElements(psa);
  // An array with no elements has no storage, so there is nothing to release.
  if (!psa->pvData) return;
  switch (psa->vt) {
    case VT_BSTR: {
      auto* p = static_cast<BSTR*>(psa->pvData);
      for (size_t i = 0; i < n; ++i) SysFreeString(p[i]), p[i] = nullptr;
      break;
    }
    case VT_VARIANT: {
      auto* p = static_cast<VARIANT*>(psa->pvData);
      for (size_t i = 0; i < n; ++i)
        if (FAILED(VariantClear(&p[i]))) VariantInit(&p[i]);
      break;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN: {
      auto* p = static_cast<IUnknown**>(psa->pvData);
      for (size_t i = 0; i < n; ++i)
        if (p[i]) p[i]->Release(), p[i] = nullptr;
      break;
    }
    default:
      break;
  }
}

// Offset (in elements) of an index vector; false outside the bounds.
bool Offset(const SAFEARRAY* psa, const LONG* idx, size_t* out) {
  size_t off = 0, stride = 1;
  for (UINT d = 0; d < psa->cDims; ++d) {
    const SAFEARRAYBOUND& b = psa->rgsabound[d];
    // Widened to 64 bits because the difference of two LONGs can exceed 32, for example 2147483647
    // - (-1).
    int64_t i = int64_t(idx[d]) - int64_t(b.lLbound);
    if (i < 0 || i >= int64_t(b.cElements)) return false;
    off += size_t(i) * stride;
    stride *= b.cElements;
  }
  *out = off;
  return true;
}

// Copies one element value from src storage into dst storage (both of the array's type).
HRESULT CopyElement(VARTYPE vt, void* dst, const void* src, ULONG size) {
  switch (vt) {
    case VT_BSTR: {
      BSTR s = *static_cast<const BSTR*>(src);
      BSTR c = nullptr;
      // A null string stays null; the test keeps it apart from a failed allocation.
      if (s) {
        c = plat::ole::Copy(s);
        if (!c) return E_OUTOFMEMORY;
      }
      *static_cast<BSTR*>(dst) = c;
      return S_OK;
    }
    case VT_VARIANT:
      // VariantCopy clears its destination, which would act on garbage if dst were not initialized
      // here.
      VariantInit(static_cast<VARIANT*>(dst));
      return VariantCopy(static_cast<VARIANT*>(dst), static_cast<const VARIANT*>(src));
    case VT_DISPATCH:
    case VT_UNKNOWN: {
      IUnknown* p = *static_cast<IUnknown* const*>(src);
      if (p) p->AddRef();
      *static_cast<IUnknown**>(dst) = p;
      return S_OK;
    }
    default:
      std::memcpy(dst, src, size);
      return S_OK;
  }
}

}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, const SAFEARRAYBOUND* rgsabound) {
  if (!plat::ole::IsArrayElementType(vt) || cDims < 1 || cDims > SAFEARRAY::kMaxDims || !rgsabound) return nullptr;
  const ULONG size = ElementSize(vt);
  size_t total = 1;
  for (UINT d = 0; d < cDims; ++d) {
    const ULONG n = rgsabound[d].cElements;
    // Divides instead of multiplying so that the test itself cannot overflow. A dimension of 0
    // elements is allowed and makes the total 0.
    if (n != 0 && total > std::numeric_limits<size_t>::max() / size / n) return nullptr;
    total *= n;
    // The last index of a dimension must be representable.
    if (n != 0 && int64_t(rgsabound[d].lLbound) + int64_t(n) - 1 > std::numeric_limits<LONG>::max()) return nullptr;
  }
  // Keeps the element total within LONG as well, even when each dimension fits by itself.
  if (total > size_t(std::numeric_limits<LONG>::max())) return nullptr;
  auto* psa = static_cast<SAFEARRAY*>(std::calloc(1, sizeof(SAFEARRAY)));
  if (!psa) return nullptr;
  psa->cDims = USHORT(cDims);
  psa->fFeatures = Features(vt);
  psa->cbElements = size;
  psa->vt = vt;
  // The bounds are kept in the order given; dimension 1 of the query functions is rgsabound[0].
  for (UINT d = 0; d < cDims; ++d) psa->rgsabound[d] = rgsabound[d];
  if (total > 0) {
    // Zeroed storage is a valid value for each element type (null string, null pointer, VT_EMPTY),
    // so elements that were never set can be read and released.
    psa->pvData = std::calloc(total, size);
    if (!psa->pvData) {
      std::free(psa);
      return nullptr;
    }
  }
  return psa;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) {
  SAFEARRAYBOUND b{cElements, lLbound};
  return SafeArrayCreate(vt, 1, &b);
}

// Refuses while locked and leaves the array untouched, so the caller still owns it. Null counts as
// destroyed.
HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
  if (!psa) return S_OK;
  if (psa->cLocks) return DISP_E_ARRAYISLOCKED;
  ReleaseElements(psa);
  std::free(psa->pvData);
  std::free(psa);
  return S_OK;
}

HRESULT SafeArrayCopy(const SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
  if (!ppsaOut) return E_INVALIDARG;
  *ppsaOut = nullptr;
  // Copying a null array succeeds with a null result, which lets VariantCopy handle an array
  // variant without data.
  if (!psa) return S_OK;
  SAFEARRAY* copy = SafeArrayCreate(psa->vt, psa->cDims, psa->rgsabound);
  if (!copy) return E_OUTOFMEMORY;
  const size_t n = TotalElements(psa);
  auto* dst = static_cast<char*>(copy->pvData);
  auto* src = static_cast<const char*>(psa->pvData);
  for (size_t i = 0; i < n; ++i) {
    HRESULT hr = CopyElement(psa->vt, dst + i * psa->cbElements, src + i * psa->cbElements, psa->cbElements);
    if (FAILED(hr)) {
      // Elements not yet copied are still zero, so destroying the partial copy releases just what
      // was copied.
      SafeArrayDestroy(copy);
      return hr;
    }
  }
  *ppsaOut = copy;
  return S_OK;
}

UINT SafeArrayGetDim(const SAFEARRAY* psa) { return psa ? psa->cDims : 0; }
UINT SafeArrayGetElemsize(const SAFEARRAY* psa) { return psa ? psa->cbElements : 0; }

HRESULT SafeArrayGetVartype(const SAFEARRAY* psa, VARTYPE* pvt) {
  if (!psa || !pvt) return E_INVALIDARG;
  *pvt = psa->vt;
  return S_OK;
}

HRESULT SafeArrayGetLBound(const SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
  if (!psa || !plLbound) return E_INVALIDARG;
  if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
  *plLbound = psa->rgsabound[nDim - 1].lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(const SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
  if (!psa || !plUbound) return E_INVALIDARG;
  if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
  const SAFEARRAYBOUND& b = psa->rgsabound[nDim - 1];
  *plUbound = LONG(int64_t(b.lLbound) + int64_t(b.cElements) - 1);
  return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  // Refuses at the maximum, as wrapping to 0 would make a locked array look free.
  if (psa->cLocks == std::numeric_limits<ULONG>::max()) return E_UNEXPECTED;
  ++psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  if (psa->cLocks == 0) return E_UNEXPECTED;
  --psa->cLocks;
  return S_OK;
}

// Each success needs one SafeArrayUnaccessData. An empty array succeeds with a null pointer and is
// locked all the same.
HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
  if (!psa || !ppvData) return E_INVALIDARG;
  HRESULT hr = SafeArrayLock(psa);
  if (FAILED(hr)) return hr;
  *ppvData = psa->pvData;
  return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) { return SafeArrayUnlock(psa); }

HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, const LONG* rgIndices, void** ppvData) {
  if (!psa || !rgIndices || !ppvData) return E_INVALIDARG;
  size_t off;
  // Gives the address of the slot, not of a copy, and takes no lock. An empty array has no valid
  // index, so Offset fails before a null pvData could be used.
  if (!Offset(psa, rgIndices, &off)) return DISP_E_BADINDEX;
  *ppvData = static_cast<char*>(psa->pvData) + off * psa->cbElements;
  return S_OK;
}

HRESULT SafeArrayPutElement(SAFEARRAY* psa, const LONG* rgIndices, const void* pv) {
  if (!psa || !rgIndices) return E_INVALIDARG;
  // For strings and interfaces a null pv is a legal null element; for the other types it would be
  // read as an address.
  if (!pv && psa->vt != VT_BSTR && psa->vt != VT_DISPATCH && psa->vt != VT_UNKNOWN) return E_INVALIDARG;
  size_t off;
  if (!Offset(psa, rgIndices, &off)) return DISP_E_BADINDEX;
  void* slot = static_cast<char*>(psa->pvData) + off * psa->cbElements;
  // pv is the value itself for strings and interfaces.
  const void* src = pv;
  // Taking the address of pv gives CopyElement a place that holds the pointer, the same shape as a
  // slot.
  if (psa->vt == VT_BSTR || psa->vt == VT_DISPATCH || psa->vt == VT_UNKNOWN) src = &pv;
  alignas(VARIANT) unsigned char fresh[sizeof(VARIANT)];
  // The new value is complete before the old one is released, so a failed copy leaves the slot as
  // it was, and storing a slot's own value back works.
  HRESULT hr = CopyElement(psa->vt, fresh, src, psa->cbElements);
  if (FAILED(hr)) return hr;
  // Releasing the old value can run foreign code; the lock makes SafeArrayDestroy refuse if that
  // code tries to destroy this array.
  SafeArrayLock(psa);
  switch (psa->vt) {
    case VT_BSTR:
      SysFreeString(*static_cast<BSTR*>(slot));
      break;
    case VT_VARIANT:
      if (FAILED(VariantClear(static_cast<VARIANT*>(slot)))) VariantInit(static_cast<VARIANT*>(slot));
      break;
    case VT_DISPATCH:
    case VT_UNKNOWN:
      if (auto* p = *static_cast<IUnknown**>(slot)) p->Release();
      break;
    default:
      break;
  }
  // Moves ownership from fresh into the slot byte by byte, so fresh must not be released
  // afterwards.
  std::memcpy(slot, fresh, psa->cbElements);
  SafeArrayUnlock(psa);
  return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* psa, const LONG* rgIndices, void* pv) {
  if (!psa || !rgIndices || !pv) return E_INVALIDARG;
  size_t off;
  if (!Offset(psa, rgIndices, &off)) return DISP_E_BADINDEX;
  const void* slot = static_cast<const char*>(psa->pvData) + off * psa->cbElements;
  if (psa->vt == VT_VARIANT) {
    // A VARIANT target must be initialized, since its old value is released here. For strings and
    // interfaces pv is simply overwritten, so the caller passes an empty variable.
    HRESULT hr = VariantClear(static_cast<VARIANT*>(pv));
    if (FAILED(hr)) return hr;
  }
  return CopyElement(psa->vt, pv, slot, psa->cbElements);
}
