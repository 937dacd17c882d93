// The server item through which the worksheet's document appears in a
// container: a fixed extent and nothing drawn. The document makes it when
// the framework asks for its embedded item.
#pragma once

#include "plat/ui/oleframe.h"

class CQvwDoc;

class CQvwSrvrItem : public COleServerItem {
 public:
  static constexpr LONG kExtent = 3000;  // HIMETRIC, both ways
  explicit CQvwSrvrItem(CQvwDoc* doc);
  CQvwDoc* GetDocument() const;
  // Only the embedded item serialises: by serialising the document.
  void Serialize() override;
  BOOL OnGetExtent(DVASPECT aspect, CSize& size) override;
  BOOL OnDraw(CDC* dc, CSize& size) override;
};
