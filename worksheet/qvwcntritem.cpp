/*
 * Passes the item's events to the framework's class and adds what the document needs around them:
 * its views are redrawn, and its own in-place state decides whether an item may become active.
 */
#include "qvwcntritem.h"

#include "qvwdoc.h"

QvwCntrItem::QvwCntrItem(CQvwDoc* container) : COleClientItem(container) {}

// The cast holds because the constructor takes nothing but a CQvwDoc as container.
CQvwDoc* QvwCntrItem::GetDocument() const { return static_cast<CQvwDoc*>(COleClientItem::GetDocument()); }

void QvwCntrItem::OnChange(UINT notification, DWORD param) {
  COleClientItem::OnChange(notification, param);
  if (GetDocument()) GetDocument()->UpdateAllViews(nullptr);
}

void QvwCntrItem::OnGetItemPosition(CRect& position) { position = CRect(10, 10, 210, 210); }

BOOL QvwCntrItem::OnChangeItemPosition(const CRect& position) {
  return COleClientItem::OnChangeItemPosition(position);
}

void QvwCntrItem::OnDeactivateUI(BOOL undoable) {
  COleClientItem::OnDeactivateUI(undoable);
  Deactivate();
}

BOOL QvwCntrItem::CanActivate() {
  if (GetDocument() && GetDocument()->IsInPlaceActive()) return FALSE;
  return COleClientItem::CanActivate();
}
