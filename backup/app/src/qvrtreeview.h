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

  QvrCntrItem* m_pSelection = nullptr;
};
