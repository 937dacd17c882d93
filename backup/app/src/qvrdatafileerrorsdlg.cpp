/*
 * Loads the datafile rows into memory first and moves them into a list control when the dialog
 * opens. LoadErrors must therefore run before the dialog is shown; without its result the list
 * stays empty. The rows pass to the list, while the column headings stay with the dialog.
 */
#include "qvrdatafileerrorsdlg.h"

#include <exception>

#include "plat/admin/qvxnstring.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/sql/cowubses.h"

namespace {

// Visible, with the list library's style bit 4.
constexpr DWORD kListStyle = 0x10000004;

}  // namespace

QvrDatafileErrorsDlg::QvrDatafileErrorsDlg(CoWubSes* session)
    : QvxcModableDialog(QVR_IDD_DATAFILE_ERRORS), session_(session) {}

QvrDatafileErrorsDlg::~QvrDatafileErrorsDlg() {
  headings_.reset();
  list_.DestroyWindow();
}

QvoResult QvrDatafileErrorsDlg::LoadErrors() {
  QvoResult result;
  if (!session_) {
    result.SetFailure("QVR", 12016, 3, 0);
    return result;
  }
  // Results of an earlier load go first, so a failed reload leaves nothing old to show.
  rows_.reset();
  headings_.reset();
  try {
    QveDataSet* rows = nullptr;
    QveColumnSet* headings = nullptr;
    session_->DoDataSQLAction("DatafileErrorsMCWV$", &rows, &headings, nullptr, nullptr);
    rows_.reset(rows);
    headings_.reset(headings);
  } catch (const COleDispatchException& e) {
    // The server's own description follows the program's message on a new line.
    QvxnString text;
    text.LoadMessage(12017, "QVR", 1);
    result.SetFailure(CString(text) + "\n" + e.m_strDescription.c_str(), 3, 0);
    return result;
  } catch (const std::exception&) {
    result.SetFailure("QVR", 12016, 3, 0);
    return result;
  }
  // Nothing to show is no error to report.
  if (!rows_ || rows_->NumRows() == 0) result.SetFailure("", 2, 0);
  return result;
}

void QvrDatafileErrorsDlg::DoDataExchange(CDataExchange* dx) { QvxcModableDialog::DoDataExchange(dx); }

BOOL QvrDatafileErrorsDlg::OnInitDialog() {
  QvxcModableDialog::OnInitDialog();
  // The frame control only marks the place: its screen rectangle, turned into client coordinates,
  // becomes the list's.
  if (!list_.GetSafeHwnd()) {
    CRect rect;
    if (CWnd* frame = GetDlgItem(QVR_IDC_DATAFILE_ERRORS_FRAME)) {
      frame->GetWindowRect(&rect);
      ScreenToClient(&rect);
      frame->ShowWindow(SW_HIDE);
    }
    list_.Create(rect, kListStyle, this, QVR_IDC_DATAFILE_ERRORS_LIST);
  }
  if (rows_ && headings_) {
    list_.DeleteAllRows();
    list_.ShowWindow(SW_HIDE);
    // The list takes the rows over.
    list_.Populate(rows_.release(), headings_.get());
    list_.SizeToFitAllRows(-1, 1, 0);
    list_.ReSort();
    list_.GrowPropToFill();
    list_.ShowWindow(SW_SHOW);
  }
  return TRUE;
}
