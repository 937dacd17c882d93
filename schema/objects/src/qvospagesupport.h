// What several property pages share (private to the library): message and
// resource texts, decimal numbers, the combo-box and enabling helpers and
// the plain message boxes.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>

#include "plat/admin/qvxnstring.h"
#include "plat/ui/controls.h"
#include "plat/ui/messagebox.h"

namespace qvos::pagesupport {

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

inline CString String(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}

// A text in a plain box with OK.
inline void ShowText(const std::string& text) {
  plat::ui::MessageBoxRequest box;
  box.text = text;
  box.style = MB_OK;
  plat::ui::ShowMessageBox(box);
}

// Two messages of "QVS" in one box, the second following the first directly.
inline void ShowTwoMessages(UINT first, UINT second) {
  plat::ui::MessageBoxRequest box;
  box.text = Msg(first).str() + Msg(second).str();
  box.style = MB_OK;
  box.messageNumber = first;
  plat::ui::ShowMessageBox(box);
}

}  // namespace qvos::pagesupport
