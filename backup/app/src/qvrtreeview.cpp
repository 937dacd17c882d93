#include "qvrtreeview.h"

#include "plat/admin/qvoobject.h"
#include "qvrcntritem.h"
#include "qvrdoc.h"
#include "qvrrtreectrl.h"

IMPLEMENT_DYNCREATE(QvrTreeView, QvxaDBTreeView)

QvrTreeView::QvrTreeView() = default;
QvrTreeView::~QvrTreeView() = default;

BOOL QvrTreeView::IsSelected(const CObject* item) const {
  return item && item == static_cast<const CObject*>(static_cast<const void*>(m_pSelection));
}

QvxcRtreeCtrl* QvrTreeView::CreateTreeCtrl() { return new QvrRtreeCtrl; }

void QvrTreeView::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) {
  QvxaDBTreeView::OnUpdate(sender, hint, hintObject);
  auto* doc = dynamic_cast<QvrDoc*>(GetDocument());
  if (!doc) return;
  const int method = doc->GetBackupMethod();
  if ((method != QVR_METHOD_PLOV && method != QVR_METHOD_UTILITY) || hint != 3003 || !hintObject) return;
  if (auto* object = dynamic_cast<QvoObject*>(hintObject)) RefreshTree(object->GetType());
}
