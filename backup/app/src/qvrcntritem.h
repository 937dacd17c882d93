// A client item of the backup program's document: an object of another
// server inserted into it. It lists itself with its document while it lives.
// The two views' handling of such items (insert, focus, size) is here too.
#pragma once

#include "plat/ui/oleframe.h"

class CView;
class CWnd;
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

  // The views' insert-object command: the insert-object dialog; on OK a new
  // item of the document with the chosen object made into it and shown in
  // the view, the item selected and every view updated. An object that
  // cannot be made takes its item away again (traced). FALSE when nothing
  // was inserted.
  static BOOL InsertNewObject(CView* view, QvrDoc* doc, QvrCntrItem*& selection);
  // A view's set-focus: the focus goes on to the window of the document's
  // item that is active in place in the view with its user interface; FALSE
  // when there is none (the view's own handling then).
  static BOOL FocusActiveItem(CView* view, QvrDoc* doc);
  // A view's size: the rectangles of the item active in place in it follow.
  static void UpdateActiveItemRects(CView* view, QvrDoc* doc);
};
