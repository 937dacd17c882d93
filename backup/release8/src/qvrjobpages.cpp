/*
 * Two list pages share a base that creates the list, listens to the document and turns a double
 * click into OnDoubleClick. The rows come from the jobs folder in a fixed column order, and the
 * double clicks read them back by column number, past the four columns that have headings. The
 * pages reach each other through the folder's stale marks: one page sets the mark, and the other
 * refills and clears it on its next activation. For a finished job the folder also carries the
 * output text from the history page to the detail dialog.
 */
#include "qvrjobpages.h"

#include <cstdlib>
#include <memory>

#include "plat/admin/qvxndate.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/sql/cowubses.h"
#include "qvrdoc.h"
#include "qvrjobprogressdlg.h"
#include "qvrjobsfolder.h"
#include "qvrmessages.h"

namespace {

// Message numbers of the headings in column order. The base's constructor takes a reference to an
// array of exactly four, so a list of another length does not compile.
const UINT kActiveHeadings[4] = {12045, 12046, 12049, 12055};
const UINT kHistoryHeadings[4] = {12045, 12046, 12047, 12048};
// The list's style bit of its own kind of list.
constexpr DWORD kListStyle = 4;

}  // namespace

// ---- both pages ----

QvrJobListPage::QvrJobListPage(UINT templateId, UINT frameId, QvrJobsFolder* folder, const UINT (&headings)[4])
    : QvoPropertyPage(templateId), folder_(folder), frameId_(frameId) {
  for (int i = 0; i < 4; ++i) headings_[i] = headings[i];
}

QvrJobListPage::~QvrJobListPage() {
  // The listener holds a pointer to this page, so it has to leave the document before the page is
  // gone; 0 means none was registered.
  if (listener_)
    if (QvrDoc* doc = GetCurrentQvrDoc()) doc->RemoveUpdateListener(listener_);
  list_.DestroyWindow();
}

// The list is made before the base's initialisation, which fills the page.
BOOL QvrJobListPage::OnInitDialog() {
  if (!list_.GetSafeHwnd()) {
    CRect rect;
    if (CWnd* frame = GetDlgItem(int(frameId_))) {
      frame->GetWindowRect(&rect);
      ScreenToClient(&rect);
    }
    list_.Create(rect, WS_VISIBLE | kListStyle, this, QVR_IDC_JOB_LIST);
    list_.DeleteAllRows();
    for (UINT h : headings_) list_.InsertColumn(CString(GetAppMessage(h)), 0, -1, 25);
  }
  // Without a document listener_ stays 0, and a later initialisation tries again; once it is set,
  // no second listener is added. The call inside reaches the derived page's OnUpdate.
  if (!listener_)
    if (QvrDoc* doc = GetCurrentQvrDoc())
      listener_ = doc->AddUpdateListener([this](CView*, LPARAM hint, CObject* object) { OnUpdate(hint, object); });
  QvoPropertyPage::OnInitDialog();
  return TRUE;
}

BOOL QvrJobListPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The low word is the control's number and the high word its notification; every other command
  // goes on to the base.
  if (LOWORD(wParam) == QVR_IDC_JOB_LIST && HIWORD(wParam) == QVR_LIST_DBLCLK) {
    OnDoubleClick();
    return TRUE;
  }
  return QvoPropertyPage::OnCommand(wParam, lParam);
}

// The caller gives up the set with this call. A null set leaves the list empty but still sized and
// shown.
void QvrJobListPage::ShowRows(QveDataSet* rows) {
  list_.ShowWindow(SW_HIDE);
  list_.DeleteAllRows();
  if (rows) list_.Populate(rows, nullptr);
  list_.SizeToFitAllRows(-1, 1, 0);
  list_.ReSort();
  list_.GrowPropToFill();
  QvxcColDrawGauge::SetGraphColumn(&list_, 4, -1, 3, -1);
  list_.ShowWindow(SW_SHOW);
}

BOOL QvrJobListPage::FirstSelected(int& row) {
  int index = -1;
  // The caller's row is written only on success, so it keeps its old value when nothing is
  // selected.
  if (list_.GetSelectedRows(1, &index) < 1 || index < 0) return FALSE;
  row = index;
  return TRUE;
}

CString QvrJobListPage::Cell(int row, int column) {
  QvxcRowItem* item = list_.GetRowInfo(row);
  // A row that is not there reads as empty text, which callers can compare or convert without a
  // test of their own.
  return item ? item->GetText(column) : CString();
}

// ---- active jobs ----

QvrActiveJobsPage::QvrActiveJobsPage(QvrJobsFolder* folder)
    : QvrJobListPage(QVR_IDD_ACTIVE_JOBS, QVR_IDC_ACTIVE_JOBS_FRAME, folder, kActiveHeadings) {}

void QvrActiveJobsPage::Fill() {
  QvoResult r;
  // Starts as null so that a page without a folder shows an empty list.
  QveDataSet* rows = nullptr;
  if (folder_) folder_->GetActiveJobs(r, rows);
  // A list that could not be built stays empty; nothing is shown.
  ShowRows(r.Failed() ? (delete rows, nullptr) : rows);
}

void QvrActiveJobsPage::InitializeDialog() { Fill(); }

BOOL QvrActiveJobsPage::OnSetActive() {
  // While the mark is not set, coming back to the page keeps its rows and runs no query.
  if (folder_ && folder_->IsActiveListStale()) {
    Fill();
    folder_->SetActiveListStale(FALSE);
  }
  return QvoPropertyPage::OnSetActive();
}

void QvrActiveJobsPage::OnUpdate(LPARAM hint, CObject*) {
  if (hint == 1) Fill();
  if ((hint == 3 || hint == 4) && folder_) folder_->SetHistoryStale(TRUE);
}

void QvrActiveJobsPage::OnDoubleClick() {
  QvrDoc* doc = GetCurrentQvrDoc();
  if (!doc || doc->GetBackupMethod() != QVR_METHOD_PLOV) return;
  int row = 0;
  if (!FirstSelected(row)) return;
  // Only a running job has a progress dialog.
  if (Cell(row, 1) != QvrJobsFolder::GetStatusText(2)) return;
  // Column 6 is where GetActiveJobs puts column 0 of the query, the number by which the document
  // knows the progress dialog.
  const DWORD job = DWORD(std::atol(Cell(row, 6).GetString()));
  // A second double click does nothing while this job's dialog is open.
  if (doc->IsProgressDialogOpen(job)) return;
  const CString operationText = Cell(row, 3);
  CString operation;
  // The operation is recognised by finding one of three message texts inside column 3. The first
  // match in this order wins, and a text that contains none of them opens no dialog.
  for (UINT number : {12079u, 12081u, 12051u}) {
    const CString text = CString(GetAppMessage(number));
    if (operationText.Find(text) >= 0) {
      operation = text;
      break;
    }
  }
  if (operation.IsEmpty()) return;
  QvrJobProgressDlg prepared;
  prepared.SetJob(job, Cell(row, 0), operation);
  doc->OpenProgressDialog(prepared);
}

// ---- job history ----

QvrJobHistoryPage::QvrJobHistoryPage(QvrJobsFolder* folder)
    : QvrJobListPage(QVR_IDD_JOB_HISTORY, QVR_IDC_JOB_HISTORY_FRAME, folder, kHistoryHeadings) {}

QvoResult QvrJobHistoryPage::Fill() {
  QvoResult r;
  QveParamSet params;
  params.AddItem(QvxnDate::GetDateTimeFormat().str());
  CoWubSes* repository = QvrJobsFolder::GetRepositorySession();
  if (!repository || !folder_) {
    r.SetFailure(GetAppMessage(12059), 3, 0);
    return r;
  }
  QvrDoc* doc = GetCurrentQvrDoc();
  // Without a document the page asks as for QVR_METHOD_PLOV, and a method other than the two named
  // here gets the third query.
  const int method = doc ? doc->GetBackupMethod() : QVR_METHOD_PLOV;
  const char* query = method == QVR_METHOD_PLOV      ? "HXKInternalGetJobHistory"
                      : method == QVR_METHOD_UTILITY ? "WvkInternalGetJobHistory"
                                                     : "QvbInternalGetJobHistory";
  try {
    QveDataSet* raw = nullptr;
    QveColumnSet* headings = nullptr;
    repository->DoDataSQLAction(query, &raw, &headings, &params, nullptr);
    std::unique_ptr<QveDataSet> records(raw);
    std::unique_ptr<QveColumnSet> ownedHeadings(headings);
    // The console keeps several records for one job, one per state; the folder folds them into one
    // row in a new set. The raw records can therefore go before the list is filled, and a null
    // result leaves the list as it was.
    std::unique_ptr<QveDataSet> collapsed(folder_->CollapseJobHistory(records.get()));
    records.reset();
    if (!collapsed) return QvoResult::SUCCESS;
    ShowRows(collapsed.release());
  } catch (const COleDispatchException& e) {
    r.SetFailure(CString(GetAppMessage(12017)) + e.m_strDescription.c_str(), 3, 0);
    return r;
  } catch (const std::exception&) {
    r.SetFailure(GetAppMessage(12016), 3, 0);
    return r;
  }
  return QvoResult::SUCCESS;
}

void QvrJobHistoryPage::InitializeDialog() { Fill(); }

BOOL QvrJobHistoryPage::OnSetActive() {
  if (folder_ && folder_->IsHistoryStale()) {
    Fill();
    folder_->SetHistoryStale(FALSE);
  }
  return QvoPropertyPage::OnSetActive();
}

void QvrJobHistoryPage::OnUpdate(LPARAM hint, CObject*) {
  if (!folder_) return;
  // The history is read again at once, whether or not this page is the one on view, while the
  // active page waits for its next activation.
  if (hint == 3 || hint == 4) {
    folder_->SetActiveListStale(TRUE);
    Fill();
  } else if (hint == 1) {
    folder_->SetActiveListStale(TRUE);
  }
}

void QvrJobHistoryPage::OnDoubleClick() {
  int row = 0;
  if (!FirstSelected(row) || !folder_) return;
  const CString state = Cell(row, 1);
  // The cell holds the status as message text, not as a number, so it is compared with the texts
  // of states 8 and 16. A row in another state has no output to open.
  if (state != QvrJobsFolder::GetStatusText(8) && state != QvrJobsFolder::GetStatusText(16)) return;
  CString id;
  // Passing the cell through a number drops blanks and trailing text: "42 " becomes "42", and an
  // empty cell becomes "0".
  id.Format("%ld", std::atol(Cell(row, 4).GetString()));
  // An output that cannot be read is said so, rather than shown empty.
  const QvoResult loaded = folder_->LoadLongText(id);
  if (loaded.Failed()) {
    AppMessageBox(loaded.GetErrorText(), MB_OK, 0);
    return;
  }
  // The dialog gets only the folder and fetches the text from it when it opens, so LoadLongText
  // has to come first.
  QvrJobDetailDlg detail(folder_);
  detail.DoModal();
}

BOOL QvrJobDetailDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CString text;
  if (folder_) folder_->GetLongText(text);
  SetDlgItemText(QVR_IDC_JOB_OUTPUT, text);
  return TRUE;
}
