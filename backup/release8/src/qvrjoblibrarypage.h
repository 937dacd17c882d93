// The job library page of the jobs folder (template 7214): the target's
// saved jobs of the document's backup method and, for the recovery tool with
// a recovery catalog, the target's stored scripts. A double click reopens a
// row in the wizard that made it (or a stored script in its editor); the
// Delete key deletes the selected row. The page refills on every
// activation and on a library change.
#pragma once

#include "plat/admin/qvopropertypage.h"
#include "plat/admin/qvxcdatalistwidget.h"

class QvrJobsFolder;

#define QVR_IDD_JOB_LIBRARY 7214
#define QVR_IDC_JOB_LIBRARY_FRAME 7287
#define QVR_IDC_JOB_LIBRARY_LIST 40047

class QvrJobLibraryPage : public QvoPropertyPage {
 public:
  explicit QvrJobLibraryPage(QvrJobsFolder* folder);
  ~QvrJobLibraryPage() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  // Hint 1 (a library change) refills; hints 3 and 4 (job notifications)
  // mark the folder's job lists stale.
  void OnUpdate(LPARAM hint, CObject* object) override;

  // Failures (not shown): no repository session 12059, no catalog session
  // 14046, a server error 12017 and the server's text, any other 12016.
  QvoResult FillJobLibrary();
  void DeleteLibraryEntry();
  void OpenLibraryEntry();

  QvxcDataListWidget& GetList() { return list_; }

 private:
  void CreateList();
  QvrJobsFolder* folder_;
  QvxcDataListWidget list_;
};
