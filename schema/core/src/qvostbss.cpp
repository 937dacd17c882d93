/*
 * Puts the constraint state of a table on a property page and writes the user's choices straight
 * into the QvosTable behind it. InitializeDialog resets the radio groups and fills the lists,
 * OnSetActive rebuilds the column list when the page comes forward, and EnableStatusControls
 * derives what is enabled from that list and the unique key buttons. OnCommand is the way back: it
 * maps a control id to a table setter and then takes the page's modified mark from the table. The
 * counter filling_ keeps OnCommand from treating the page's own filling as user input, and a null
 * table_ turns these steps off.
 */
#include "qvos/qvostbss.h"

#include <exception>

#include "plat/admin/qmrtrace.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/controls.h"
#include "plat/ui/messagebox.h"
#include "qvos/qvoscolumn.h"
#include "qvos/qvosquery.h"
#include "qvos/qvostable.h"
#include "qvospagesupport.h"

using qvos::pagesupport::Msg;
using qvos::pagesupport::ShowText;

namespace {

constexpr const char* kSource = "qvostbss";

// The position in each array is the status number that OnCommand passes to SetStatus, so the order
// matters: a click on IDC_TBSS_UNIQUE2 stores 2. InitializeDialog checks position 0 of each group.
const int kUnique[] = {IDC_TBSS_UNIQUE0, IDC_TBSS_UNIQUE1, IDC_TBSS_UNIQUE2, IDC_TBSS_UNIQUE3};
const int kPrimary[] = {IDC_TBSS_PRIMARY0, IDC_TBSS_PRIMARY1, IDC_TBSS_PRIMARY2, IDC_TBSS_PRIMARY3};
const int kThird[] = {IDC_TBSS_THIRD0, IDC_TBSS_THIRD1, IDC_TBSS_THIRD2};

}  // namespace

QvosTBStatusPage::QvosTBStatusPage() : QvoPropertyPage(IDD_TB_STATUS) {}

QvosTBStatusPage::QvosTBStatusPage(QvosTable* table) : QvoPropertyPage(IDD_TB_STATUS), table_(table) {}

QvosTBStatusPage::~QvosTBStatusPage() = default;

void QvosTBStatusPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  // The cast gives null for an object that is not a QvosTable. InitializeDialog, OnSetActive and
  // OnCommand test for that before they use the table.
  table_ = dynamic_cast<QvosTable*>(object);
}

BOOL QvosTBStatusPage::OnInitDialog() {
  QvoPropertyPage::OnInitDialog();
  return TRUE;
}

CString QvosTBStatusPage::Chosen(int id) const {
  auto* box = static_cast<CComboBox*>(GetDlgItem(id));
  CString text;
  // Row 0 holds the fixed entry from Msg(3500), not a name, so it yields an empty string, as does
  // a box without a selection, where GetCurSel is negative. With A and B added after it, selection
  // 2 returns "B".
  if (box->GetCurSel() > 0) box->GetLBText(box->GetCurSel(), text);
  return text;
}

void QvosTBStatusPage::InitializeDialog() {
  if (!table_) return;
  // While the counter is above zero OnCommand passes notifications to the base page. Both handlers
  // below swallow their exception, so a failed query still reaches the decrement at the end and
  // the page stays usable.
  ++filling_;
  try {
    for (const int* group : {kUnique, kPrimary}) {
      for (int i = 0; i < 4; ++i) CheckDlgButton(group[i], i == 0 ? BST_CHECKED : BST_UNCHECKED);
    }
    for (int i = 0; i < 3; ++i) CheckDlgButton(kThird[i], i == 0 ? BST_CHECKED : BST_UNCHECKED);
    auto* unique = static_cast<CComboBox*>(GetDlgItem(IDC_TBSS_UNIQUEEXCSCHEMA));
    auto* primary = static_cast<CComboBox*>(GetDlgItem(IDC_TBSS_PRIMARYEXCSCHEMA));
    for (CComboBox* box : {unique, primary}) {
      box->ResetContent();
      box->AddString(Msg(3500));
    }
    CoWubSes* session = table_->GetSession();
    // A null session takes the second query name, the same as a session whose GetDBA is zero. The
    // result may be null, which the loop condition treats as no rows.
    auto rows = qvos::Query(session, session && session->GetDBA() ? "SchemaList" : "SchemaList2M", {});
    for (int r = 0; rows && r < rows->NumRows(); ++r)
      for (CComboBox* box : {unique, primary}) box->AddString(rows->GetItem(r, 0).c_str());
    unique->SetCurSel(0);
    primary->SetCurSel(0);
    CheckDlgButton(IDC_TBSS_UNIQUECASCADE, BST_UNCHECKED);
    CheckDlgButton(IDC_TBSS_PRIMARYCASCADE, BST_UNCHECKED);
  } catch (const COleDispatchException& e) {
    ShowText(e.m_strDescription);
  } catch (const std::exception& e) {
    QmrTrace("The status page could not be filled: %s\n", e.what());
    QmrAssertFailedLine(kSource, 1);
  }
  // The third group acts only on a table that already exists, so its caption and its three buttons
  // are disabled while the table is being created.
  if (table_->IsCreating()) {
    GetDlgItem(IDC_TBSS_THIRDGROUP)->EnableWindow(FALSE);
    for (int id : kThird) GetDlgItem(id)->EnableWindow(FALSE);
  }
  FillUniqueColumnList();
  // An empty schema makes FillExceptionTables skip its query and leave just the fixed first entry,
  // which matches the schema boxes starting at row 0.
  FillExceptionTables(static_cast<CComboBox*>(GetDlgItem(IDC_TBSS_UNIQUEEXCTABLE)), "");
  FillExceptionTables(static_cast<CComboBox*>(GetDlgItem(IDC_TBSS_PRIMARYEXCTABLE)), "");
  EnableStatusControls();
  --filling_;
}

BOOL QvosTBStatusPage::OnSetActive() {
  if (!QvoPropertyPage::OnSetActive()) return FALSE;
  if (!table_) return TRUE;
  FillUniqueColumnList();
  EnableStatusControls();
  return TRUE;
}

void QvosTBStatusPage::FillUniqueColumnList() {
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_TBSS_UNIQUECOLUMNS));
  list->ResetContent();
  // The stored key columns are cleared along with the list, because the rebuilt list has no
  // selection. The two would disagree if only one were reset. This also happens on every
  // OnSetActive that has a table.
  table_->ClearUniqueColumns();
  // The candidates for the unique key: the table's columns in order.
  for (POSITION pos = table_->GetFirstColumnPos(); pos;) {
    const QvosColumn* c = table_->GetNextColumn(pos);
    if (!c->GetColumnName().IsEmpty()) list->AddString(c->GetColumnName());
  }
}

void QvosTBStatusPage::FillExceptionTables(CComboBox* box, const QvxnString& schema) {
  if (!box) return;
  box->ResetContent();
  box->AddString(Msg(3500));
  try {
    if (!schema.IsEmpty()) {
      auto rows = qvos::Query(table_->GetSession(), "TableList", {schema, "*_%", "*"});
      for (int r = 0; rows && r < rows->NumRows(); ++r) box->AddString(rows->GetItem(r, 0).c_str());
    }
  } catch (const COleDispatchException& e) {
    ShowText(e.m_strDescription);
  } catch (const std::exception& e) {
    QmrTrace("The exceptions tables could not be read: %s\n", e.what());
    QmrAssertFailedLine(kSource, 2);
  }
  // This runs after a failed query too, so the box ends on the fixed entry and Chosen returns an
  // empty string for it.
  box->SetCurSel(0);
}

void QvosTBStatusPage::EnableStatusControls() {
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_TBSS_UNIQUECOLUMNS));
  const bool c = list->GetCount() > 0;
  const bool creating = table_->IsCreating() != 0;
  auto enable = [&](int id, bool on) { GetDlgItem(id)->EnableWindow(on); };
  for (int id : {IDC_TBSS_UNIQUEGROUP, IDC_TBSS_UNIQUE0, IDC_TBSS_UNIQUE1, IDC_TBSS_UNIQUE2}) enable(id, c);
  enable(IDC_TBSS_UNIQUE3, c && !creating);
  // Columns can be picked for any choice but the first. The exceptions controls belong to choice
  // 1, and the cascade box to choices 2 and 3; all of them also need at least one named column in
  // the list. With choice 2 and three columns, the list and cascade are enabled and the exceptions
  // controls are not.
  const bool columns = c && !IsDlgButtonChecked(IDC_TBSS_UNIQUE0);
  enable(IDC_TBSS_UNIQUECOLUMNSCAPTION, columns);
  enable(IDC_TBSS_UNIQUECOLUMNS, columns);
  const bool exceptions = c && IsDlgButtonChecked(IDC_TBSS_UNIQUE1);
  // Walks the ids by value, so the exceptions controls must keep consecutive numbers from
  // IDC_TBSS_UNIQUEEXC to IDC_TBSS_UNIQUEEXCTABLE.
  for (int id = IDC_TBSS_UNIQUEEXC; id <= IDC_TBSS_UNIQUEEXCTABLE; ++id) enable(id, exceptions);
  enable(IDC_TBSS_UNIQUECASCADE, c && (IsDlgButtonChecked(IDC_TBSS_UNIQUE2) || IsDlgButtonChecked(IDC_TBSS_UNIQUE3)));
  enable(IDC_TBSS_PRIMARYGROUP, false);
  for (int id = IDC_TBSS_PRIMARY0; id <= IDC_TBSS_PRIMARYCASCADE; ++id) enable(id, false);
}

BOOL QvosTBStatusPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (!table_ || filling_) return QvoPropertyPage::OnCommand(wParam, lParam);
  QvosTable& t = *table_;
  // Gives the position of the clicked id in the group, or -1 if it belongs elsewhere, so one call
  // serves both as the test and as the status number.
  auto radio = [&](const int* group, int count) {
    for (int i = 0; i < count; ++i)
      if (group[i] == id) return i;
    return -1;
  };
  if (code == BN_CLICKED && radio(kUnique, 4) >= 0) {
    t.SetStatus(QvosTable::kUniqueKey, radio(kUnique, 4));
    EnableStatusControls();
  } else if (code == BN_CLICKED && radio(kPrimary, 4) >= 0) {
    t.SetStatus(QvosTable::kPrimaryKey, radio(kPrimary, 4));
    EnableStatusControls();
  } else if (code == BN_CLICKED && radio(kThird, 3) >= 0) {
    t.SetStatus(QvosTable::kThirdItem, radio(kThird, 3));
  } else if (code == LBN_SELCHANGE && id == IDC_TBSS_UNIQUECOLUMNS) {
    // The item whose selection changed is stored or taken away; the others stay as they are.
    auto* list = static_cast<CListBox*>(GetDlgItem(IDC_TBSS_UNIQUECOLUMNS));
    for (int i = 0; i < list->GetCount(); ++i) {
      CString text;
      list->GetText(i, text);
      t.SetUniqueColumn(text, list->GetSel(i) > 0 ? 1 : 0);
    }
  } else if (code == CBN_SELCHANGE && id == IDC_TBSS_UNIQUEEXCSCHEMA) {
    t.SetUniqueExcSchema(Chosen(IDC_TBSS_UNIQUEEXCSCHEMA));
    FillExceptionTables(static_cast<CComboBox*>(GetDlgItem(IDC_TBSS_UNIQUEEXCTABLE)), t.GetUniqueExcSchema());
    // The refill has just selected row 0, so this stores an empty table name. Without it the table
    // would keep a name picked under the former schema.
    t.SetUniqueExcTable(Chosen(IDC_TBSS_UNIQUEEXCTABLE));
  } else if (code == CBN_SELCHANGE && id == IDC_TBSS_UNIQUEEXCTABLE) {
    t.SetUniqueExcTable(Chosen(IDC_TBSS_UNIQUEEXCTABLE));
  } else if (code == BN_CLICKED && id == IDC_TBSS_UNIQUECASCADE) {
    t.SetCascadeForUnique(IsDlgButtonChecked(IDC_TBSS_UNIQUECASCADE) ? 1 : 0);
  } else if (code == CBN_SELCHANGE && id == IDC_TBSS_PRIMARYEXCSCHEMA) {
    t.SetPrimaryExcSchema(Chosen(IDC_TBSS_PRIMARYEXCSCHEMA));
    FillExceptionTables(static_cast<CComboBox*>(GetDlgItem(IDC_TBSS_PRIMARYEXCTABLE)), t.GetPrimaryExcSchema());
    t.SetPrimaryExcTable(Chosen(IDC_TBSS_PRIMARYEXCTABLE));
  } else if (code == CBN_SELCHANGE && id == IDC_TBSS_PRIMARYEXCTABLE) {
    t.SetPrimaryExcTable(Chosen(IDC_TBSS_PRIMARYEXCTABLE));
  } else if (code == BN_CLICKED && id == IDC_TBSS_PRIMARYCASCADE) {
    t.SetCascadeForPrimary(IsDlgButtonChecked(IDC_TBSS_PRIMARYCASCADE) ? 1 : 0);
  } else {
    return QvoPropertyPage::OnCommand(wParam, lParam);
  }
  // Only commands handled above get here; the last branch returns the base page's answer and
  // leaves the modified mark alone.
  SetModified(t.IsModified());
  return TRUE;
}
