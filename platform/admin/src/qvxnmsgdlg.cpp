/*
 * Shows its text and message number in a message box and returns the answer.
 */
#include "plat/admin/qvxnmsgdlg.h"

#include "plat/ui/messagebox.h"

int QvxnMsgDlg::DoModal(UINT style) {
  plat::ui::MessageBoxRequest r;
  r.text = text_.str();
  r.style = style;
  r.messageNumber = number_;
  return plat::ui::ShowMessageBox(r);
}
