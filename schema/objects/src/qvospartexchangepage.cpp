/*
 * Lets the user pick the table a partition is exchanged with, plus two options, and writes each
 * choice into the partition object as soon as it is made. The owner box steers the table box: a
 * new owner clears the chosen table and reloads the list. OnOK insists on both names. In immediate
 * mode it also commits the partition and closes only on success; otherwise the choices just stay
 * in the partition object for its holder to apply.
 */
#include "qvos/qvospartexchangepage.h"

#include "plat/admin/qmrtrace.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/controls.h"
#include "plat/ui/messagebox.h"
#include "plat/ui/waitcursor.h"
#include "qvos/qvosquery.h"
#include "qvos/qvostablepartition.h"

namespace {

constexpr const char* kSource = "qvospaet";

QvxnString Message(UINT number) {
  QvxnString m;
  m.LoadMessage(number, "QVS", 0);
  return m;
}

// The number travels with the text, so the box carries the identity of the message it shows.
void Notice(const CString& text, UINT number) {
  plat::ui::MessageBoxRequest box;
  box.text = text.str();
  box.style = MB_OK;
  box.messageNumber = number;
  plat::ui::ShowMessageBox(box);
}

// With nothing selected GetCurSel gives -1 and the result is an empty text, which OnOK later
// treats as not chosen.
CString Selected(CComboBox* list) {
  CString text;
  const int sel = list->GetCurSel();
  if (sel >= 0) list->GetLBText(sel, text);
  return text;
}

}  // namespace

// The handlers read and write through the partition, so it has to live as long as the dialog. A
// nonzero immediate makes OnOK commit.
QvosPartExchangePage::QvosPartExchangePage(CWnd* parent, QvosTablePartition* partition, int immediate)
    : CDialog(IDD_PART_EXCHANGE, parent), partition_(partition), immediate_(immediate) {}

// Without a parent and with immediate 0, OK only closes the dialog and leaves the choices in the
// partition.
QvosPartExchangePage::QvosPartExchangePage(QvosTablePartition* partition)
    : QvosPartExchangePage(nullptr, partition, 0) {}

QvosPartExchangePage::~QvosPartExchangePage() = default;

BOOL QvosPartExchangePage::OnInitDialog() {
  CDialog::OnInitDialog();
  // Without a partition there is no session to query, so the lists stay empty. TRUE leaves the
  // initial focus to the dialog manager.
  if (!partition_) return TRUE;
  SetWindowText((Message(6054) + " " + partition_->GetPartName()).GetString());
  FillTablesSchemaList();
  FillTablesList();
  static_cast<CButton*>(GetDlgItem(IDC_PX_INCINDEXES))->SetCheck(partition_->GetExchgIncIndexes() ? 1 : 0);
  static_cast<CButton*>(GetDlgItem(IDC_PX_VALIDATION))->SetCheck(partition_->GetExchgWoValid() ? 1 : 0);
  return TRUE;
}

// A failed query is only traced: the box keeps what it received so far and the result is still
// SUCCESS, so callers cannot detect the failure from it.
QvoResult QvosPartExchangePage::FillTablesSchemaList() {
  auto* owners = static_cast<CComboBox*>(GetDlgItem(IDC_PX_OWNER));
  owners->ResetContent();
  try {
    auto rows = qvos::Query(partition_->GetSession(), "UserList", {});
    for (int r = 0; rows && r < rows->NumRows(); ++r) owners->AddString(rows->GetItem(r, 0).c_str());
  } catch (const COleDispatchException& e) {
    QmrTrace("UserList: %s\n", e.m_strDescription.c_str());
  }
  // Nothing chosen yet shows no choice (an empty text would match the first entry).
  if (!partition_->GetExchangeWithOwner().IsEmpty()) owners->SelectString(-1, partition_->GetExchangeWithOwner());
  ownerText_ = partition_->GetExchangeWithOwner();
  return QvoResult::SUCCESS;
}

// The query takes the owner from the partition, not from the owner box, so the partition must hold
// the new owner before this is called.
void QvosPartExchangePage::FillTablesList() {
  auto* tables = static_cast<CComboBox*>(GetDlgItem(IDC_PX_TABLE));
  tables->ResetContent();
  CWaitCursor wait;
  try {
    auto rows =
        qvos::Query(partition_->GetSession(), "ExchangeSchemaTables", {partition_->GetExchangeWithOwner(), "*_%", "*"});
    for (int r = 0; rows && r < rows->NumRows(); ++r) tables->AddString(rows->GetItem(r, 0).c_str());
  } catch (const COleDispatchException&) {
    QmrTrace("Failure obtaining tables for this schema!!!\n");
  } catch (const std::exception&) {
    QmrAssertFailedLine(kSource, 188);
    QmrTrace("Failure obtaining tables for this schema!!!\n");
  }
  // An empty text would select the first table although the user chose none.
  if (!partition_->GetExchangeWithTable().IsEmpty()) tables->SelectString(-1, partition_->GetExchangeWithTable());
}

void QvosPartExchangePage::OnSelChangeOwner() {
  ownerText_ = Selected(static_cast<CComboBox*>(GetDlgItem(IDC_PX_OWNER)));
  partition_->SetExchangeWithOwner(ownerText_);
  // The old table belonged to the previous owner. Clearing it makes OnOK refuse until a table of
  // the new owner is picked.
  partition_->SetExchangeWithTable("");
  FillTablesList();
}

void QvosPartExchangePage::OnSelChangeTable() {
  partition_->SetExchangeWithTable(Selected(static_cast<CComboBox*>(GetDlgItem(IDC_PX_TABLE))));
}

void QvosPartExchangePage::OnIncludingIndexes() {
  partition_->SetExchgIncIndexes(static_cast<CButton*>(GetDlgItem(IDC_PX_INCINDEXES))->GetCheck() ? 1 : 0);
}

void QvosPartExchangePage::OnWithValidation() {
  partition_->SetExchgWoValid(static_cast<CButton*>(GetDlgItem(IDC_PX_VALIDATION))->GetCheck() ? 1 : 0);
}

void QvosPartExchangePage::OnOK() {
  if (!partition_) {
    CDialog::OnOK();
    return;
  }
  // Both names are required in either mode; the dialog stays open after the notice so that the
  // user can complete them.
  if (partition_->GetExchangeWithTable().IsEmpty() || partition_->GetExchangeWithOwner().IsEmpty()) {
    Notice(Message(3452), 3452);
    return;
  }
  if (immediate_) {
    // The exchange mark and the modified state are set before Commit, so that the commit sees the
    // exchange as pending work.
    partition_->SetExchange(1);
    partition_->UpdateModified();
    QvoResult r = partition_->Commit();
    if (r.Failed()) {
      Notice(r.GetErrorText(), r.GetMessageNumber());
      // Returning before CDialog::OnOK keeps the dialog and its choices on screen after a failed
      // commit.
      return;
    }
  }
  CDialog::OnOK();
}

// The low word of wParam is the control and the high word its notification. Both must match, since
// a combo box also sends codes other than CBN_SELCHANGE; whatever is not matched goes on to
// CDialog.
BOOL QvosPartExchangePage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == IDC_PX_OWNER && code == CBN_SELCHANGE) {
    OnSelChangeOwner();
    return TRUE;
  }
  if (id == IDC_PX_TABLE && code == CBN_SELCHANGE) {
    OnSelChangeTable();
    return TRUE;
  }
  if (id == IDC_PX_INCINDEXES && code == BN_CLICKED) {
    OnIncludingIndexes();
    return TRUE;
  }
  if (id == IDC_PX_VALIDATION && code == BN_CLICKED) {
    OnWithValidation();
    return TRUE;
  }
  if (id == IDC_PX_OK && code == BN_CLICKED) {
    OnOK();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}
