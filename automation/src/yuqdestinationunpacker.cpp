#include "yuq/yuqdestinationunpacker.h"

#include "yuq/yuqsafearray.h"

YuqDestinationUnpacker::YuqDestinationUnpacker(const VARIANT& list) { Init(list); }

void YuqDestinationUnpacker::Init(const VARIANT& list) {
  m_type = 0;
  m_names.RemoveAll();
  if ((list.vt & (VT_ARRAY | VT_BYREF)) != VT_ARRAY || !plat::ole::IsValidVartype(list.vt) || !list.parray) return;
  SAFEARRAY* psa = list.parray;
  VARIANT type;
  VariantInit(&type);
  int32_t bits = 0;
  if (yuq::GetElement(psa, 0, &type) && yuq::ScalarBits(type, &bits)) m_type = SHORT(uint16_t(uint32_t(bits)));
  VariantClear(&type);
  // The names are read where they lie: a copy of a large array would be wasted.
  void* slot = nullptr;
  LONG one = 1;
  const VARIANT* holder = nullptr;
  if (psa->vt == VT_VARIANT && psa->cDims == 1 && SUCCEEDED(SafeArrayPtrOfIndex(psa, &one, &slot)))
    holder = static_cast<const VARIANT*>(slot);
  const SAFEARRAY* names = holder && (holder->vt & (VT_ARRAY | VT_BYREF)) == VT_ARRAY &&
                                       plat::ole::IsValidVartype(holder->vt)
                                   ? holder->parray
                                   : nullptr;
  if (names && names->vt == VT_BSTR && names->cDims == 1 && names->rgsabound[0].cElements <= kMaxDestinations) {
    // Indexes from 0 below the element count; those outside the bounds are skipped.
    const long long lower = names->rgsabound[0].lLbound;
    const long long n = names->rgsabound[0].cElements;
    const auto* s = static_cast<const BSTR*>(names->pvData);
    for (long long i = 0; i < n; ++i)
      if (i >= lower && i - lower < n) m_names.Add(CString(plat::ole::Text(s[i - lower])));
  }
  SafeArrayDestroy(psa);
}

CString YuqDestinationUnpacker::GetDestinationAt(unsigned int index) const {
  return index < unsigned(m_names.GetSize()) ? m_names.GetAt(int(index)) : CString();
}
