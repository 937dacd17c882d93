#include "yuq/yuqdestinationunpacker.h"

#include "plat/ole/safearray.h"

YuqDestinationUnpacker::YuqDestinationUnpacker(const VARIANT& list) { Init(list); }

void YuqDestinationUnpacker::Init(const VARIANT& list) {
  m_type = 0;
  m_names.clear();
  if ((list.vt & (VT_ARRAY | VT_BYREF)) != VT_ARRAY || !plat::ole::IsValidVartype(list.vt) || !list.parray) return;
  SAFEARRAY* psa = list.parray;
  if (psa->vt == VT_VARIANT && psa->cDims == 1 && psa->rgsabound[0].lLbound == 0 &&
      psa->rgsabound[0].cElements == 2) {
    const auto* e = static_cast<const VARIANT*>(psa->pvData);
    const SAFEARRAY* names = (e[1].vt & VT_ARRAY) && !(e[1].vt & VT_BYREF) ? e[1].parray : nullptr;
    // The names are read where they lie: a copy of a refused array would be wasted.
    if (e[0].vt == VT_I2 && names && names->vt == VT_BSTR && names->cDims == 1 &&
        names->rgsabound[0].lLbound == 0 && names->rgsabound[0].cElements <= kMaxDestinations) {
      m_type = e[0].iVal;
      const auto* s = static_cast<const BSTR*>(names->pvData);
      m_names.reserve(names->rgsabound[0].cElements);
      for (ULONG i = 0; i < names->rgsabound[0].cElements; ++i) m_names.push_back(plat::ole::ToUtf8(s[i]));
    }
  }
  SafeArrayDestroy(psa);
}

std::string YuqDestinationUnpacker::GetDestinationAt(unsigned int index) const {
  return index < m_names.size() ? m_names[index] : std::string();
}
