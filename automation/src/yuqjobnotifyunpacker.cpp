#include "yuq/yuqjobnotifyunpacker.h"

#include "plat/ole/safearray.h"
#include "yuq/yuqsafearray.h"

namespace {

constexpr ULONG kElements = 10;

bool IsNumber(const VARIANT& v) { return v.vt == VT_I4 || v.vt == VT_UI4; }

// The notification's array when it has the job layout; null otherwise.
SAFEARRAY* JobArray(const VARIANT& n) {
  if ((n.vt & (VT_ARRAY | VT_BYREF)) != VT_ARRAY || !plat::ole::IsValidVartype(n.vt) || !n.parray) return nullptr;
  SAFEARRAY* psa = n.parray;
  if (psa->vt != VT_VARIANT || psa->cDims != 1 || psa->rgsabound[0].lLbound != 0 ||
      psa->rgsabound[0].cElements != kElements)
    return nullptr;
  const auto* e = static_cast<const VARIANT*>(psa->pvData);
  for (int i : {0, 1, 4, 5, 8})
    if (!IsNumber(e[i])) return nullptr;
  for (int i : {2, 3, 6, 7, 9})
    if (e[i].vt != VT_BSTR) return nullptr;
  return psa;
}

}  // namespace

unsigned int JobNotificationVariantToParms(const VARIANT* notification, ULONG& jobId, ULONG& element1,
                                           std::string& date, std::string& node, ULONG& status, ULONG& count,
                                           std::vector<std::string>& list, std::string& output, ULONG& error,
                                           std::string& element9) {
  if (!notification || !JobArray(*notification)) return 1;
  YuqSafeArray array(const_cast<VARIANT*>(notification), FALSE);
  int id = 0, e1 = 0, st = 0, n = 0, err = 0;
  std::string d, nd, out, e9;
  array.Get(0, id);
  array.Get(1, e1);
  array.Get(2, d);
  array.Get(3, nd);
  array.Get(4, st);
  array.Get(5, n);
  // The count is unsigned on the wire; a list shorter than it is a damaged notification.
  std::vector<std::string> items;
  const int wanted = n < 0 ? 0x7FFFFFFF : n;
  array.Get(6, items, wanted);
  if (n < 0 || items.size() < size_t(n)) return 1;
  array.Get(7, out);
  array.Get(8, err);
  array.Get(9, e9);
  jobId = ULONG(id);
  element1 = ULONG(e1);
  date = std::move(d);
  node = std::move(nd);
  status = ULONG(st);
  count = ULONG(n);
  for (std::string& item : items) list.push_back(std::move(item));
  output = std::move(out);
  error = ULONG(err);
  element9 = std::move(e9);
  return 0;
}

unsigned int JobNotificationVariantToParms(const VARIANT& notification, ULONG& jobId, ULONG& element1,
                                           std::string& date, std::string& node, ULONG& status, ULONG& count,
                                           std::vector<std::string>& list, std::string& output, ULONG& error,
                                           std::string& element9) {
  return JobNotificationVariantToParms(&notification, jobId, element1, date, node, status, count, list, output,
                                       error, element9);
}

YuqJobNotifyUnpacker::YuqJobNotifyUnpacker(VARIANT notification) {
  ULONG element1 = 0, count = 0;
  std::vector<std::string> list;
  std::string element9;
  JobNotificationVariantToParms(&notification, m_jobId, element1, m_date, m_node, m_status, count, list, m_output,
                                m_error, element9);
}
