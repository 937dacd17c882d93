// The left pane of the backup program's main window: the navigator tree
// view with the program's tree control; an object changed by a command
// (hint 3003) has its kind fetched again with the recovery tool and the
// older utility.
#pragma once

#include "plat/admin/qvxadbviews.h"

class QvrCntrItem;

class QvrTreeView : public QvxaDBTreeView {
 public:
  DECLARE_DYNCREATE(QvrTreeView)
  QvrTreeView();
  ~QvrTreeView() override;

  BOOL IsSelected(const CObject* item) const override;
  void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
  QvxcRtreeCtrl* CreateTreeCtrl() override;

  // The standard container handling of one embedded item: the insert-object
  // command (ID_OLE_INSERT_NEW), the focus going on to the item active in
  // place with its user interface, its rectangles following the view. The
  // print and print-preview commands go to the framework's view.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnInsertObject();
  void OnSetFocus(CWnd* oldWnd) override;
  void OnSize(UINT type, int cx, int cy) override;

  QvrCntrItem* m_pSelection = nullptr;
};
