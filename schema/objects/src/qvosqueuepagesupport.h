// What the pages of queues and queue tables share (private to the library):
// message texts, decimal numbers and the combo-box and enabling helpers.
#pragma once

#include <cstdio>
#include <initializer_list>

#include "plat/admin/qvxnstring.h"
#include "plat/ui/controls.h"

namespace qvos::queuepages {

inline CString Msg(UINT number) {
  QvxnString m;
  m.LoadMessage(number, "QVS", 0);
  return m;
}

// Decimal text of a number (no function-local statics of the standard
// library, whose unique symbols would keep the library from finishing in order).
inline CString Decimal(long long v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%lld", v);
  return CString(buf);
}

inline CComboBox* Box(CWnd* w, UINT id) { return static_cast<CComboBox*>(w->GetDlgItem(int(id))); }

inline CString Selected(CComboBox* box) {
  CString s;
  if (box->GetCurSel() >= 0) box->GetLBText(box->GetCurSel(), s);
  return s;
}

inline void Enable(CWnd* w, std::initializer_list<UINT> ids, BOOL on) {
  for (UINT id : ids) w->GetDlgItem(int(id))->EnableWindow(on);
}

}  // namespace qvos::queuepages
