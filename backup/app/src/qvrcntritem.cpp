#include "qvrcntritem.h"

#include "plat/admin/qmrtrace.h"
#include "qvrdoc.h"

QvrCntrItem::QvrCntrItem(QvrDoc* container) : COleClientItem(container) {
  if (container) container->AddClientItem(this);
}

QvrCntrItem::~QvrCntrItem() {
  if (GetDocument()) GetDocument()->RemoveClientItem(this);
}

QvrDoc* QvrCntrItem::GetDocument() const { return static_cast<QvrDoc*>(COleClientItem::GetDocument()); }

void QvrCntrItem::OnChange(UINT notification, DWORD param) {
  COleClientItem::OnChange(notification, param);
  if (GetDocument()) GetDocument()->UpdateAllViews(nullptr);
}

void QvrCntrItem::OnGetItemPosition(CRect& position) { position = CRect(10, 10, 210, 210); }

BOOL QvrCntrItem::OnChangeItemPosition(const CRect& position) {
  return COleClientItem::OnChangeItemPosition(position) ? TRUE : FALSE;
}

void QvrCntrItem::OnDeactivateUI(BOOL undoable) {
  COleClientItem::OnDeactivateUI(undoable);
  Deactivate();
}

BOOL QvrCntrItem::CanActivate() {
  QvrDoc* doc = GetDocument();
  if (!doc) QmrAssertFailedLine("QVRCNTI", __LINE__);  // a client item belongs to a server document
  if (doc && doc->GetInPlaceFrame()) return FALSE;
  return COleClientItem::CanActivate();
}
