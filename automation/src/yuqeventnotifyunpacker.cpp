#include "yuq/yuqeventnotifyunpacker.h"

#include "yuq/yuqsafearray.h"

YuqEventNotifyUnpacker::YuqEventNotifyUnpacker(VARIANT* notification) {
  m_unreadable = TRUE;
  if (!notification || notification->vt != VT_ARRAY) return;
  CString* texts[6] = {&m_nodeName, &m_eventName, &m_objectName, &m_date, nullptr, &m_finalResult};
  for (LONG i = 0; i < 6; ++i) {
    VARIANT v;
    VariantInit(&v);
    bool read = yuq::GetElement(notification->parray, i, &v);
    if (read && i == 4) {
      int32_t bits = 0;
      read = yuq::ScalarBits(v, &bits);
      m_severity = bits;
    } else if (read) {
      // A null string and an empty element are empty text.
      read = v.vt == VT_BSTR || v.vt == VT_EMPTY;
      if (v.vt == VT_BSTR) *texts[i] = CString(plat::ole::Text(v.bstrVal));
    }
    VariantClear(&v);
    if (!read) return;
  }
  m_unreadable = FALSE;
}
