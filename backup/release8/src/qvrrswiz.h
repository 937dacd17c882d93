// The release-8 restore wizard's object: a restore and recovery of the whole
// database, of chosen tablespaces or of chosen datafiles as one job of two
// steps (the restore, then the recovery), with the stack of the pages left
// with Next and the summary the user confirms.
#pragma once

#include <vector>

#include "qvrwizardobject.h"
#include "qvrr8page.h"

class QvrRestoreWizard : public QvrWizardObject {
 public:
  QvrRestoreWizard();
  ~QvrRestoreWizard() override;

  // Refuses a database that cannot be restored here: an instance started but
  // not mounted (14160), an open database that does not archive its logs
  // (14161 to 14163), a database that is down (14164); cause 3.
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;
  QvoResult Commit() override;
  int GetNumPages() override { return 6; }
  QvoPropertyPage* GetPageAt(int index) override;

  void BuildSummaryText() override;

  void QueryArchivedLogs(CStringList& list) override;
  void GetArchiveLogNames(CStringList& list) { QueryArchivedLogs(list); }

  // Page templates of this wizard.
  UINT GetRestoreObjectPageTemplate() override;
  UINT GetRestoreObjectPageId() { return GetRestoreObjectPageTemplate(); }
  UINT GetChannelsPageId() override { return 7303; }
  UINT GetChannelPageId() { return GetChannelsPageId(); }
  UINT GetUntilPageId() override { return 7317; }
  UINT GetRenamePageId() override { return 7319; }
  UINT GetTablespacePageId() override { return 7305; }
  UINT GetDatafilePageId() override { return 7304; }
};

// The wizard's first page: the whole database, tablespaces or datafiles.
class QvrRsObjectPg : public QvrR8Page {
 public:
  explicit QvrRsObjectPg(QvrObject* object);
  ~QvrRsObjectPg() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  LRESULT OnWizardNext() override;
  BOOL OnWizardFinish() override;

 private:
  void OnScope(int scope);
  void UpdateFinishState();
  void LoadScopeBitmap();
};
