// The datafile-errors dialog (template 7320): the datafiles the target
// reports as damaged or needing recovery ("DatafileErrorsMCWV$"), under the
// query's own column headings. Its callers load it first and show it only
// when the load found rows.
#pragma once

#include <memory>

#include "plat/admin/qvoresult.h"
#include "plat/admin/qvxcdatalistwidget.h"
#include "plat/admin/qvxcmodabledialog.h"
#include "plat/sql/qvedataset.h"

class CoWubSes;

#define QVR_IDD_DATAFILE_ERRORS 7320
#define QVR_IDC_DATAFILE_ERRORS_FRAME 7382
#define QVR_IDC_DATAFILE_ERRORS_LIST 40045

class QvrDatafileErrorsDlg : public QvxcModableDialog {
 public:
  // session may be null: the load then fails.
  explicit QvrDatafileErrorsDlg(CoWubSes* session);
  ~QvrDatafileErrorsDlg() override;

  // Reads the rows: no session 12016 (cause 3); no rows an empty text with
  // cause 2; a server error 12017 and the server's text (cause 3); any other
  // failure 12016 (cause 3).
  QvoResult LoadErrors();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;

  QvxcDataListWidget& GetList() { return list_; }

 private:
  CoWubSes* session_;
  QvxcDataListWidget list_;
  std::unique_ptr<QveDataSet> rows_;
  std::unique_ptr<QveColumnSet> headings_;
};
