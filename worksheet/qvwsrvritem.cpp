/*
 * Gives a container a fixed square extent for the document and hands serialising back to that
 * document.
 */
#include "qvwsrvritem.h"

#include "qvwdoc.h"

CQvwSrvrItem::CQvwSrvrItem(CQvwDoc* doc) : COleServerItem(doc, TRUE) {}

CQvwDoc* CQvwSrvrItem::GetDocument() const { return static_cast<CQvwDoc*>(COleServerItem::GetDocument()); }

void CQvwSrvrItem::Serialize() {
  if (IsEmbedded() && GetDocument()) GetDocument()->Serialize();
}

BOOL CQvwSrvrItem::OnGetExtent(DVASPECT aspect, CSize& size) {
  if (aspect != DVASPECT_CONTENT) return COleServerItem::OnGetExtent(aspect, size);
  size = CSize(kExtent, kExtent);
  return TRUE;
}

BOOL CQvwSrvrItem::OnDraw(CDC* dc, CSize&) {
  // Set before the extent, which fixed mapping modes ignore; logical coordinates then span 0 to
  // 3000.
  dc->SetMapMode(MM_ANISOTROPIC);
  dc->SetWindowOrg(0, 0);
  dc->SetWindowExt(kExtent, kExtent);
  return TRUE;
}
