// The administration applications' message dialog: a message box with the
// application's caption, answered by the modal responder in tests and by
// standard error without a window system.
#pragma once

#include "plat/api.h"

#include "plat/admin/qvxnstring.h"

class PLAT_API QvxnMsgDlg {
 public:
  explicit QvxnMsgDlg(LPCTSTR text) : text_(text) {}
  // A loaded message keeps its number, which the responder can match.
  explicit QvxnMsgDlg(const QvxnString& text) : text_(text), number_(text.GetMessageNumber()) {}
  // The answer: IDOK, IDCANCEL, IDYES or IDNO (the buttons of the style).
  int DoModal(UINT style = MB_OK);
  CString GetText() const { return text_; }

 private:
  CString text_;
  UINT number_ = 0;
};
