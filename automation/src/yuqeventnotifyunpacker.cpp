#include "yuq/yuqeventnotifyunpacker.h"

#include "plat/ole/safearray.h"

YuqEventNotifyUnpacker::YuqEventNotifyUnpacker(VARIANT* notification) {
  m_unreadable = TRUE;
  if (!notification || notification->vt != VT_ARRAY || !notification->parray) return;
  SAFEARRAY* psa = notification->parray;
  if (psa->vt != VT_VARIANT || psa->cDims != 1 || psa->rgsabound[0].lLbound != 0 || psa->rgsabound[0].cElements != 6)
    return;
  std::string* texts[6] = {&m_nodeName, &m_eventName, &m_objectName, &m_date, nullptr, &m_finalResult};
  for (LONG i = 0; i < 6; ++i) {
    VARIANT v;
    VariantInit(&v);
    bool read = SUCCEEDED(SafeArrayGetElement(psa, &i, &v));
    if (read && i == 4 && v.vt == VT_I4) {
      m_severity = v.lVal;
    } else if (read && i != 4 && v.vt == VT_BSTR) {
      *texts[i] = plat::ole::ToUtf8(v.bstrVal);
    } else {
      read = false;
    }
    VariantClear(&v);
    if (!read) return;
  }
  m_unreadable = FALSE;
}
