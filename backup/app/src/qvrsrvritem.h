// The server item through which a container sees and draws the backup
// program's document: 3000 x 3000 of the content aspect, with the document's
// first client item drawn in it.
#pragma once

#include "plat/ui/oleframe.h"

class QvrDoc;

class QvrSrvrItem : public COleServerItem {
 public:
  static constexpr LONG kExtent = 3000;  // HIMETRIC, both ways
  explicit QvrSrvrItem(QvrDoc* doc);
  ~QvrSrvrItem() override;
  QvrDoc* GetDocument() const;
  // Only the document's embedded item serialises: by serialising the document.
  void Serialize() override;
  BOOL OnGetExtent(DVASPECT aspect, CSize& size) override;
  BOOL OnDraw(CDC* dc, CSize& size) override;
};
