/*
 * Ties an embedded OLE object to its document and gives the views their shared handling of such
 * items. An item enters the document's list in its constructor and leaves it in its destructor.
 * The static methods insert a new object, hand the focus to the active one and refresh its
 * rectangles.
 */
#include "qvrcntritem.h"

#include "plat/admin/qmrtrace.h"
#include "plat/ui/cexception.h"
#include "plat/ui/cframewnd.h"
#include "plat/ui/waitcursor.h"
#include "qvrdoc.h"

QvrCntrItem::QvrCntrItem(QvrDoc* container) : COleClientItem(container) {
  if (container) container->AddClientItem(this);
}

QvrCntrItem::~QvrCntrItem() {
  if (GetDocument()) GetDocument()->RemoveClientItem(this);
}

// The cast relies on the constructor, which accepts no other document type.
QvrDoc* QvrCntrItem::GetDocument() const { return static_cast<QvrDoc*>(COleClientItem::GetDocument()); }

void QvrCntrItem::OnChange(UINT notification, DWORD param) {
  COleClientItem::OnChange(notification, param);
  if (GetDocument()) GetDocument()->UpdateAllViews(nullptr);
}

// Every item reports the same 200 by 200 square, with its corner at 10, 10.
void QvrCntrItem::OnGetItemPosition(CRect& position) { position = CRect(10, 10, 210, 210); }

BOOL QvrCntrItem::OnChangeItemPosition(const CRect& position) {
  return COleClientItem::OnChangeItemPosition(position) ? TRUE : FALSE;
}

void QvrCntrItem::OnDeactivateUI(BOOL undoable) {
  COleClientItem::OnDeactivateUI(undoable);
  // Ends the in-place session as well; otherwise the item would stay active in place without its
  // user interface.
  Deactivate();
}

BOOL QvrCntrItem::CanActivate() {
  QvrDoc* doc = GetDocument();
  if (!doc) QmrAssertFailedLine("QVRCNTI", __LINE__);  // a client item belongs to a server document
  // While the document is itself being edited in place inside another container, its items may not
  // be activated.
  if (doc && doc->GetInPlaceFrame()) return FALSE;
  return COleClientItem::CanActivate();
}

// ---- the views' handling ----

BOOL QvrCntrItem::InsertNewObject(CView* view, QvrDoc* doc, QvrCntrItem*& selection) {
  if (!doc) return FALSE;
  COleInsertDialog dlg;
  if (dlg.DoModal() != IDOK) return FALSE;
  CWaitCursor wait;
  // Declared outside the try so that the handler can delete a half-made item; it stays null if the
  // construction throws.
  QvrCntrItem* item = nullptr;
  try {
    item = new QvrCntrItem(doc);
    if (!dlg.CreateItem(item)) AfxThrowMemoryException();
    // An object made from an existing file is inserted without being opened.
    if (dlg.GetSelectionType() == COleInsertDialog::createNewItem) item->DoVerb(OLEIVERB_SHOW, view);
    selection = item;
    doc->UpdateAllViews(nullptr);
    // The views may have shown something new over the item's window.
    if (item->GetActiveView() == view) item->SetItemRects();
  } catch (const CException&) {
    // The document keeps nothing of a failed insertion.
    if (selection == item) selection = nullptr;
    if (item) item->Delete();
    QmrTrace("Failed to create the object to insert (%s)\n", dlg.GetProgID().GetString());
    // FALSE also stands for a cancelled dialog, but only a failure is traced.
    return FALSE;
  }
  return TRUE;
}

BOOL QvrCntrItem::FocusActiveItem(CView* view, QvrDoc* doc) {
  COleClientItem* active = doc ? doc->GetInPlaceActiveItem(view) : nullptr;
  // An item that is active without its user interface does not take the focus; FALSE leaves that
  // to the caller.
  if (!active || active->GetItemState() != COleClientItem::activeUIState) return FALSE;
  CWnd* window = active->GetInPlaceWindow();
  if (!window) return FALSE;
  window->SetFocus();
  return TRUE;
}

void QvrCntrItem::UpdateActiveItemRects(CView* view, QvrDoc* doc) {
  if (COleClientItem* active = doc ? doc->GetInPlaceActiveItem(view) : nullptr) active->SetItemRects();
}
