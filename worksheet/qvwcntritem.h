// The container item of the worksheet's document: the framework's OLE
// support needs one; the worksheet itself makes none.
#pragma once

#include "plat/ui/oleframe.h"

class CQvwDoc;

class QvwCntrItem : public COleClientItem {
 public:
  static constexpr int kSchema = 0;
  explicit QvwCntrItem(CQvwDoc* container);
  CQvwDoc* GetDocument() const;
  // The framework's handling, then every view of the document is updated.
  void OnChange(UINT notification, DWORD param) override;
  // Always at (10, 10, 210, 210).
  void OnGetItemPosition(CRect& position) override;
  BOOL OnChangeItemPosition(const CRect& position) override;
  // The framework's handling, then the item is deactivated.
  void OnDeactivateUI(BOOL undoable) override;
  // Refused while the worksheet's document is itself active in place.
  BOOL CanActivate() override;
};
