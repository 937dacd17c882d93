#include "yuq/yuqerrorunpacker.h"

#include "yuq/yuqsafearray.h"

YuqErrorUnpacker::YuqErrorUnpacker(const VARIANT& description) {
  VariantInit(&m_errorData);
  if (description.vt == VT_EMPTY) return;
  if ((description.vt & (VT_ARRAY | VT_BYREF)) != VT_ARRAY || !plat::ole::IsValidVartype(description.vt) ||
      !description.parray) {
    // Nothing to read, and no array to take over.
    m_cause = kMalformedCause;
    return;
  }
  SAFEARRAY* psa = description.parray;
  VARIANT v;
  VariantInit(&v);
  if (yuq::GetElement(psa, 0, &v) && v.vt == VT_BSTR) m_errorText = CString(plat::ole::Text(v.bstrVal));
  VariantClear(&v);
  int32_t cause = 0;
  if (yuq::GetElement(psa, 1, &v) && yuq::ScalarBits(v, &cause)) m_cause = cause;
  VariantClear(&v);
  if (!yuq::GetElement(psa, 2, &m_errorData)) VariantInit(&m_errorData);
  SafeArrayDestroy(psa);
}

YuqErrorUnpacker::~YuqErrorUnpacker() { VariantClear(&m_errorData); }
