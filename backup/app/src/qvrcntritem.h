// A client item of the backup program's document: an object of another
// server inserted into it. It lists itself with its document while it lives.
// The two views' handling of such items (insert, focus, size) is here too.
#pragma once

#include "plat/ui/cframewnd.h"
#include "plat/ui/cprintinfo.h"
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
  // The commands both views take: insert-object (0xE200) through insert, and
  // the framework's print, print-direct and print-preview commands, which
  // the framework's view carries out. FALSE for any other command.
  template <class Insert>
  static BOOL ContainerCommand(CView* view, WPARAM wParam, Insert&& insert) {
    if (HIWORD(wParam) != 0) return FALSE;
    switch (LOWORD(wParam)) {
      case ID_OLE_INSERT_NEW:
        insert();
        return TRUE;
      case ID_FILE_PRINT:
      case ID_FILE_PRINT_DIRECT:
        view->CView::OnFilePrint(LOWORD(wParam));
        return TRUE;
      case ID_FILE_PRINT_PREVIEW:
        view->CView::OnFilePrintPreview();
        return TRUE;
      default:
        return FALSE;
    }
  }
};
