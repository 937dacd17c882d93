// The jobs folder's first two pages: the jobs of the current target that are
// queued or running, and those that have ended, one line each. Both refill
// when the console reports a job's change (the document's view updates);
// double-clicking a running job opens its progress dialog, a finished one
// shows its output in the job detail dialog.
#pragma once

#include "plat/admin/qvopropertypage.h"
#include "plat/admin/qvxcdatalistwidget.h"
#include "plat/ui/cdialog.h"

class QvrJobsFolder;
class QveDataSet;

#define QVR_IDD_ACTIVE_JOBS 7292
#define QVR_IDC_ACTIVE_JOBS_FRAME 7285
#define QVR_IDD_JOB_HISTORY 7213
#define QVR_IDC_JOB_HISTORY_FRAME 7286
#define QVR_IDC_JOB_LIST 40047
#define QVR_IDD_JOB_DETAIL 7321
#define QVR_IDC_JOB_OUTPUT 7381
// The list's notification of a left-button double click.
#define QVR_LIST_DBLCLK 515

// What both pages share: the folder, the list and the document's updates.
class QvrJobListPage : public QvoPropertyPage {
 public:
  QvrJobListPage(UINT templateId, UINT frameId, QvrJobsFolder* folder, const UINT (&headings)[4]);
  ~QvrJobListPage() override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  QvxcDataListWidget& GetList() { return list_; }
  QvrJobsFolder* GetFolder() const { return folder_; }
  virtual void OnDoubleClick() = 0;

 protected:
  // The list calls of a fill: hidden, emptied, the set taken (when there is
  // one), sized, sorted, grown, the gauge, shown.
  void ShowRows(QveDataSet* rows);
  // The cell of the first selected row; FALSE when none is selected.
  BOOL FirstSelected(int& row);
  CString Cell(int row, int column);

  QvrJobsFolder* folder_;
  QvxcDataListWidget list_;

 private:
  UINT frameId_;
  UINT headings_[4];
  int listener_ = 0;
};

class QvrActiveJobsPage : public QvrJobListPage {
 public:
  explicit QvrActiveJobsPage(QvrJobsFolder* folder);
  void InitializeDialog() override;
  BOOL OnSetActive() override;
  void OnUpdate(LPARAM hint, CObject* object) override;
  void OnDoubleClick() override;
  void Fill();
};

class QvrJobHistoryPage : public QvrJobListPage {
 public:
  explicit QvrJobHistoryPage(QvrJobsFolder* folder);
  void InitializeDialog() override;
  BOOL OnSetActive() override;
  void OnUpdate(LPARAM hint, CObject* object) override;
  void OnDoubleClick() override;
  QvoResult Fill();
};

// The output text of a finished job, as the folder last loaded it.
class QvrJobDetailDlg : public CDialog {
 public:
  explicit QvrJobDetailDlg(QvrJobsFolder* folder) : CDialog(QVR_IDD_JOB_DETAIL, nullptr), folder_(folder) {}
  BOOL OnInitDialog() override;

 private:
  QvrJobsFolder* folder_;
};
