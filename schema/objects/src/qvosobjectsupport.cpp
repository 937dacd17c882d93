#include "qvosobjectsupport.h"

#include "plat/admin/qvxnmsgdlg.h"
#include "plat/ui/waitcursor.h"

namespace qvos::detail {

int AskDrop(UINT message, const CString& name) {
  QvxnString text = LoadedText(message);
  const CString format = text;
  text.Format(format.GetString(), name.GetString());
  QvxnMsgDlg box(text);
  return box.DoModal(0x24);
}

QvoResult DropAfterQuestion(CoWubSes* session, UINT question, const CString& name, const char* action,
                            const std::function<void(QveParamSet&)>& params) {
  if (AskDrop(question, name) != IDYES) return Declined();
  CWaitCursor wait;
  return GuardedStatement(
      [&] {
        if (!session) throw std::runtime_error("no session");
        QveParamSet p;
        params(p);
        session->DoVoidSQLAction(action, &p, nullptr);
      },
      6);
}

}  // namespace qvos::detail
