/*
 * Connects the navigator tree to the backup document and to one embedded item. Updates go to the
 * base view first and may then refetch a kind of object, depending on the document's backup
 * method. Commands, focus and size changes are shared with the static helpers of QvrCntrItem,
 * which receive this view and its document.
 */
#include "qvrtreeview.h"

#include "plat/admin/qvoobject.h"
#include "qvrcntritem.h"
#include "qvrdoc.h"
#include "qvrrtreectrl.h"

IMPLEMENT_DYNCREATE(QvrTreeView, QvxaDBTreeView)

QvrTreeView::QvrTreeView() = default;
QvrTreeView::~QvrTreeView() = default;

BOOL QvrTreeView::IsSelected(const CObject* item) const {
  // Only addresses are compared. A null item is never selected, even while m_pSelection is null
  // too.
  return item && item == static_cast<const CObject*>(static_cast<const void*>(m_pSelection));
}

QvxcRtreeCtrl* QvrTreeView::CreateTreeCtrl() { return new QvrRtreeCtrl; }

void QvrTreeView::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) {
  QvxaDBTreeView::OnUpdate(sender, hint, hintObject);
  auto* doc = dynamic_cast<QvrDoc*>(GetDocument());
  if (!doc) return;
  const int method = doc->GetBackupMethod();
  // With the copies method the base class's update is all that happens, whatever the hint.
  if ((method != QVR_METHOD_PLOV && method != QVR_METHOD_UTILITY) || hint != 3003 || !hintObject) return;
  if (auto* object = dynamic_cast<QvoObject*>(hintObject)) RefreshTree(object->GetType());
}

// ---- the embedded item ----

BOOL QvrTreeView::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (QvrCntrItem::ContainerCommand(this, wParam, [this] { OnInsertObject(); })) return TRUE;
  return QvxaDBTreeView::OnCommand(wParam, lParam);
}

void QvrTreeView::OnInsertObject() {
  QvrCntrItem::InsertNewObject(this, dynamic_cast<QvrDoc*>(GetDocument()), m_pSelection);
}

void QvrTreeView::OnSetFocus(CWnd* oldWnd) {
  // The base class gets the focus only when no active item took it; otherwise it would take the
  // focus back from that item.
  if (!QvrCntrItem::FocusActiveItem(this, dynamic_cast<QvrDoc*>(GetDocument()))) QvxaDBTreeView::OnSetFocus(oldWnd);
}

void QvrTreeView::OnSize(UINT type, int cx, int cy) {
  QvxaDBTreeView::OnSize(type, cx, cy);
  QvrCntrItem::UpdateActiveItemRects(this, dynamic_cast<QvrDoc*>(GetDocument()));
}
