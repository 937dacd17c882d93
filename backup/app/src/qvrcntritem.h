// A client item of the backup program's document: an object of another
// server inserted into it. It lists itself with its document while it lives.
#pragma once

#include "plat/ui/oleframe.h"

class QvrDoc;

class QvrCntrItem : public COleClientItem {
 public:
  static constexpr int kSchema = 0;
  explicit QvrCntrItem(QvrDoc* container = nullptr);
  ~QvrCntrItem() override;
  QvrDoc* GetDocument() const;
  // The framework's handling, then every view of the document is updated.
  void OnChange(UINT notification, DWORD param) override;
  // Always at (10, 10, 210, 210).
  void OnGetItemPosition(CRect& position) override;
  BOOL OnChangeItemPosition(const CRect& position) override;
  // The framework's handling, then the item is deactivated.
  void OnDeactivateUI(BOOL undoable) override;
  // Refused while the document is itself active in place.
  BOOL CanActivate() override;
  void Serialize() override { COleClientItem::Serialize(); }
};
