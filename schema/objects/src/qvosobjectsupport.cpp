#include "qvosobjectsupport.h"

#include "plat/admin/qvxnmsgdlg.h"

namespace qvos::detail {

int AskDrop(UINT message, const CString& name) {
  QvxnString text = LoadedText(message);
  const CString format = text;
  text.Format(format.GetString(), name.GetString());
  QvxnMsgDlg box(text);
  return box.DoModal(0x24);
}

}  // namespace qvos::detail
