// The window half of QvxxUtility.
#include "plat/admin/qvxxutility.h"
#include "plat/ui/cwnd.h"

BOOL QvxxUtility::GetRichEditText(CWnd* control, CString& text) {
  text.Empty();
  if (!control || !control->m_hWnd) return FALSE;
  control->GetWindowText(text);
  return TRUE;
}
