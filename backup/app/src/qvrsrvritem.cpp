/*
 * Presents the backup document to an OLE container: its size, its drawing and its storage all go
 * through the document the item was made for.
 */
#include "qvrsrvritem.h"

#include "qvrdoc.h"

QvrSrvrItem::QvrSrvrItem(QvrDoc* doc) : COleServerItem(doc, TRUE) {}

QvrSrvrItem::~QvrSrvrItem() = default;

QvrDoc* QvrSrvrItem::GetDocument() const { return static_cast<QvrDoc*>(COleServerItem::GetDocument()); }

void QvrSrvrItem::Serialize() {
  if (IsEmbedded() && GetDocument()) GetDocument()->Serialize();
}

BOOL QvrSrvrItem::OnGetExtent(DVASPECT aspect, CSize& size) {
  if (aspect != DVASPECT_CONTENT) return COleServerItem::OnGetExtent(aspect, size);
  size = CSize(kExtent, kExtent);
  return TRUE;
}

BOOL QvrSrvrItem::OnDraw(CDC* dc, CSize&) {
  dc->SetMapMode(MM_ANISOTROPIC);
  dc->SetWindowOrg(0, 0);
  dc->SetWindowExt(kExtent, kExtent);
  // Window units run to kExtent both ways, so the client item fills about the upper left third of
  // each side. A document without client items draws nothing, which still counts as success.
  if (QvrDoc* doc = GetDocument(); doc && !doc->GetClientItems().empty())
    doc->GetClientItems().front()->Draw(dc, CRect(10, 10, 1010, 1010), DVASPECT(-1));
  return TRUE;
}
