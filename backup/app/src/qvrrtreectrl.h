// The backup program's navigator tree: the node list of the backup method
// the document settled (recovery tool, file copies, older utility), and
// the channels container that expands only with a repository connection.
#pragma once

#include "plat/admin/qvxcrtreectrl.h"

class QvrRtreeCtrl : public QvxcRtreeCtrl {
 public:
  ~QvrRtreeCtrl() override;
  QvxcRtreeCtrlNode* BuildNodeList() override;
  void OnItemExpanding(NMHDR* notification, LRESULT* result) override;
  virtual QvxcRtreeCtrlNode* BuildRecoveryToolTree();
  virtual QvxcRtreeCtrlNode* BuildFileCopyTree();
  virtual QvxcRtreeCtrlNode* BuildUtilityTree();

 protected:
  using QvxcRtreeCtrl::OnItemExpanding;
};
