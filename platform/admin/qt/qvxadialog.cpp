/*
 * Remembers the owning view and creates the dialog modeless from its template.
 */
#include "plat/admin/qvxadialog.h"

BOOL QvxaDialog::Create(CView* view, CWnd* parent) {
  view_ = view;
  return CreateModeless(m_nIDTemplate, parent);
}
