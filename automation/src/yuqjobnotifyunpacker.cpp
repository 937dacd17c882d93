#include "yuq/yuqjobnotifyunpacker.h"

#include "yuq/yuqsafearray.h"

unsigned int JobNotificationVariantToParms(const VARIANT* notification, ULONG& jobId, ULONG& element1,
                                           CString& date, CString& node, ULONG& status, ULONG& count,
                                           CStringArray& list, CString& output, ULONG& error, CString& element9) {
  if (!notification) return 1;
  // The wrapper takes only an array held by value; each Get checks its element.
  YuqSafeArray array(const_cast<VARIANT*>(notification), FALSE);
  int id = 0, e1 = 0, st = 0, n = 0, err = 0;
  CString d, nd, out, e9;
  CStringArray items;
  array.Get(0, id);
  array.Get(1, e1);
  array.Get(2, d);
  array.Get(3, nd);
  array.Get(4, st);
  array.Get(5, n);
  // The count is unsigned on the wire; the split stops where the items end.
  array.Get(6, items, n < 0 ? 0x7FFFFFFF : n);
  array.Get(7, out);
  array.Get(8, err);
  array.Get(9, e9);
  jobId = ULONG(id);
  element1 = ULONG(e1);
  date = d;
  node = nd;
  status = ULONG(st);
  count = ULONG(n);
  list.Append(items);
  output = out;
  error = ULONG(err);
  element9 = e9;
  return 0;
}

unsigned int JobNotificationVariantToParms(const VARIANT& notification, ULONG& jobId, ULONG& element1,
                                           CString& date, CString& node, ULONG& status, ULONG& count,
                                           CStringArray& list, CString& output, ULONG& error, CString& element9) {
  return JobNotificationVariantToParms(&notification, jobId, element1, date, node, status, count, list, output,
                                       error, element9);
}

YuqJobNotifyUnpacker::YuqJobNotifyUnpacker(VARIANT notification) {
  ULONG element1 = 0, count = 0;
  CStringArray list;
  CString element9;
  JobNotificationVariantToParms(&notification, m_jobId, element1, m_date, m_node, m_status, count, list, m_output,
                                m_error, element9);
}
