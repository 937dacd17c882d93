#include "yuq/yuqerrorunpacker.h"

#include "plat/ole/safearray.h"

YuqErrorUnpacker::YuqErrorUnpacker(const VARIANT& description) {
  VariantInit(&m_errorData);
  if (description.vt == VT_EMPTY) return;
  m_cause = kMalformedCause;
  if ((description.vt & (VT_ARRAY | VT_BYREF)) != VT_ARRAY || !plat::ole::IsValidVartype(description.vt) ||
      !description.parray)
    return;
  SAFEARRAY* psa = description.parray;
  const bool shaped = psa->vt == VT_VARIANT && psa->cDims == 1 && psa->rgsabound[0].lLbound == 0 &&
                      psa->rgsabound[0].cElements == 3;
  if (shaped) {
    const auto* e = static_cast<const VARIANT*>(psa->pvData);
    if (e[0].vt == VT_BSTR && (e[1].vt == VT_I4 || e[1].vt == VT_UI4)) {
      LONG i = 0;
      VARIANT v;
      VariantInit(&v);
      if (SUCCEEDED(SafeArrayGetElement(psa, &i, &v))) m_errorText = plat::ole::ToUtf8(v.bstrVal);
      VariantClear(&v);
      m_cause = e[1].lVal;
      i = 2;
      if (FAILED(SafeArrayGetElement(psa, &i, &m_errorData))) VariantInit(&m_errorData);
    }
  }
  SafeArrayDestroy(psa);
}

YuqErrorUnpacker::~YuqErrorUnpacker() { VariantClear(&m_errorData); }
