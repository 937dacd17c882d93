/*
 * Lets a table or an index have its storage calculated from row counts, growth and percentage
 * estimates, instead of by hand. The base class writes row, growth and time-unit edits straight
 * into the extent object; the table and index classes add their own percentage buttons and pass
 * other commands down to it. One flag on the object, m_calcInputsChanged, decides whether a lesser
 * edit also calls UpdateModified. InitializeDialog fills the controls and clears that flag, and
 * OnSetActive then fits them to the object's state. Choosing manual storage replaces the page in
 * its sheet, so nothing may touch the page after that.
 */
#include "qvos/qvosautocalcpage.h"

#include "plat/admin/qvopropertysheet.h"
#include "plat/admin/qvxnstring.h"
#include "plat/ui/controls.h"
#include "plat/ui/messagebox.h"
#include "qvos/qvosextentobj.h"
#include "qvos/qvosindex.h"
#include "qvos/qvostable.h"

namespace {

constexpr UINT kMsgCannotCalc1 = 3471, kMsgCannotCalc2 = 3472;
constexpr UINT kStrIndexTable = 42651, kStrIndexTable2 = 42652, kStrClusterNote = 42653;

const char* const kTimeUnits[] = {"day", "week", "month", "year"};

CString Text(const CWnd* w, UINT id) {
  CString text;
  w->GetDlgItemText(int(id), text);
  return text;
}

void Enable(CWnd* w, UINT id, BOOL on) { w->GetDlgItem(int(id))->EnableWindow(on); }
void Show(CWnd* w, UINT id, BOOL on) { w->GetDlgItem(int(id))->ShowWindow(on ? SW_SHOW : SW_HIDE); }
BOOL Checked(const CWnd* w, UINT id) { return w->IsDlgButtonChecked(int(id)) == BST_CHECKED; }

CString String(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}

// Messages 3471 and 3472 in one box: the calculation cannot use the table's columns.
void ShowCannotCalculate() {
  QvxnString first, second;
  first.LoadMessage(kMsgCannotCalc1, "QVS", 0);
  second.LoadMessage(kMsgCannotCalc2, "QVS", 0);
  plat::ui::MessageBoxRequest box;
  box.text = first.str() + second.str();
  box.style = MB_OK;
  box.messageNumber = kMsgCannotCalc1;
  plat::ui::ShowMessageBox(box);
}

}  // namespace

// ---- base ----

QvosAutoCalcPage::QvosAutoCalcPage(UINT templateId) : QvoPropertyPage(templateId) {}

QvosAutoCalcPage::QvosAutoCalcPage(UINT templateId, QvosExtentObj* object)
    : QvoPropertyPage(templateId), object_(object) {}

QvosAutoCalcPage::~QvosAutoCalcPage() = default;

// An object of another type leaves object_ null; InitializeDialog then does nothing and OnCommand
// leaves every command to the base page.
void QvosAutoCalcPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  object_ = dynamic_cast<QvosExtentObj*>(object);
}

BOOL QvosAutoCalcPage::OnInitDialog() {
  QvoPropertyPage::OnInitDialog();
  return TRUE;
}

BOOL QvosAutoCalcPage::OnSetActive() { return QvoPropertyPage::OnSetActive() ? TRUE : FALSE; }

void QvosAutoCalcPage::InitializeDialog() {
  if (!object_) return;
  QvosExtentObj& o = *object_;
  // SetDlgItemText on an edit control sends EN_CHANGE. While filling_ is above zero OnCommand
  // ignores it, so showing the stored numbers does not mark them as edited by the user.
  ++filling_;
  CheckDlgButton(IDC_ST_AUTOMATIC, BST_CHECKED);
  auto* units = static_cast<CComboBox*>(GetDlgItem(IDC_ST_TIMEUNIT));
  units->ResetContent();
  for (const char* u : kTimeUnits) units->AddString(u);
  // SetCurSel sends no CBN_SELCHANGE, so the starting unit, "month", is written into the object by
  // hand, as both the current and the previous unit.
  units->SetCurSel(2);
  o.SetTimeUnit(kTimeUnits[2]);
  o.SetTimeUnitPrev(kTimeUnits[2]);
  SetDlgItemText(IDC_ST_ROWS, o.GetIniNoRows());
  SetDlgItemText(IDC_ST_GROWTH, o.GetNextNoRows());
  --filling_;
  // Filling the page does not count as input: the flag starts at 0 and only later edits set it.
  o.m_calcInputsChanged = 0;
  o.UpdateModified();
}

// Used for edits that matter only once a calculation has its inputs: until m_calcInputsChanged is
// set, the new value is just stored. It needs a non-null object_, which the callers check first.
void QvosAutoCalcPage::UpdateIfInputsChanged() {
  if (object_->m_calcInputsChanged) object_->UpdateModified();
}

// Clears the automatic setting even when there is no sheet. ManualPage is asked before the
// replacement because it reads this page's object. Callers must return at once afterwards, without
// using members or controls.
void QvosAutoCalcPage::SwitchToManual() {
  object_->SetAutoCalc(0);
  QvoPropertySheet* sheet = GetPS();
  if (!sheet) return;
  int page = 0, active = 0;
  ManualPage(page, active);
  // The sheet deletes this page when it takes its place.
  if (sheet->ReplaceLastPage(page)) sheet->SetActivePage(active);
}

BOOL QvosAutoCalcPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (!object_ || filling_) return QvoPropertyPage::OnCommand(wParam, lParam);
  QvosExtentObj& o = *object_;
  if (code == EN_CHANGE && id == IDC_ST_ROWS) {
    const CString text = Text(this, id);
    o.SetIniNoRows(text);
    // An emptied box is stored and marked as changed too, but it does not set m_calcInputsChanged,
    // so clearing the number starts no update.
    o.m_initialRowsChanged = 1;
    if (!text.IsEmpty()) {
      o.m_calcInputsChanged = 1;
      o.UpdateModified();
    }
  } else if (code == EN_CHANGE && id == IDC_ST_GROWTH) {
    const CString text = Text(this, id);
    o.SetNextNoRows(text);
    o.m_growthChanged = 1;
    if (!text.IsEmpty()) {
      // For an existing object growth is enough to set the flag. While creating, growth waits for
      // the row count: typing 500 here first only stores it, and once rows have been entered the
      // same edit calls UpdateModified.
      if (!o.IsCreating()) {
        o.m_calcInputsChanged = 1;
        o.UpdateModified();
      } else {
        UpdateIfInputsChanged();
      }
    }
  } else if (code == CBN_SELCHANGE && id == IDC_ST_TIMEUNIT) {
    auto* box = static_cast<CComboBox*>(GetDlgItem(int(id)));
    CString text;
    if (box->GetCurSel() >= 0) box->GetLBText(box->GetCurSel(), text);
    // The old unit must be saved before the new one overwrites it: going from "month" to "year"
    // leaves "month" as previous and "year" as current.
    o.SetTimeUnitPrev(o.GetTimeUnit());
    o.SetTimeUnit(text);
    o.m_timeUnitChanged = 1;
    UpdateIfInputsChanged();
  } else if (code == BN_CLICKED && id == IDC_ST_MANUAL) {
    SwitchToManual();
    return TRUE;  // this page is gone
  } else {
    return QvoPropertyPage::OnCommand(wParam, lParam);
  }
  SetModified(o.IsModified());
  return TRUE;
}

// ---- table ----

QvosAutoTablePage::QvosAutoTablePage() : QvosAutoCalcPage(IDD_AUTO_TABLE) {}

QvosAutoTablePage::QvosAutoTablePage(QvosTable* table) : QvosAutoCalcPage(IDD_AUTO_TABLE, table), table_(table) {}

QvosAutoTablePage::~QvosAutoTablePage() = default;

// table_ is the same object as the base's object_ under its own type, so both are set together; it
// is null when the object is not a table.
void QvosAutoTablePage::SetObject(QvoSessObject* object) {
  QvosAutoCalcPage::SetObject(object);
  table_ = dynamic_cast<QvosTable*>(object);
}

void QvosAutoTablePage::InitializeDialog() {
  QvosAutoCalcPage::InitializeDialog();
  for (UINT id : {IDC_ST_PCTFREE_EST, IDC_ST_PCTFREE_HIGH, IDC_ST_PCTUSED_HIGH, IDC_ST_PCTUSED_EST})
    CheckDlgButton(int(id), BST_CHECKED);
  CheckDlgButton(IDC_ST_PCTFREE_LOW, BST_UNCHECKED);
  CheckDlgButton(IDC_ST_PCTUSED_FIXED, BST_UNCHECKED);
}

void QvosAutoTablePage::EnableCalcControls(int enable) {
  for (UINT id :
       {IDC_ST_ROWS_LABEL, IDC_ST_ROWS, IDC_ST_CALC_LABEL4, IDC_ST_CALC_LABEL2, IDC_ST_GROWTH, IDC_ST_CALC_LABEL1,
        IDC_ST_TIMEUNIT, IDC_ST_CALC_LABEL5, IDC_ST_PCTFREE_EST, IDC_ST_PCTFREE_HIGH, IDC_ST_PCTFREE_LOW,
        IDC_ST_CALC_LABEL3, IDC_ST_PCTUSED_EST, IDC_ST_PCTUSED_HIGH, IDC_ST_PCTUSED_FIXED})
    Enable(this, id, enable ? TRUE : FALSE);
}

// Runs on each activation because the columns and the cluster can change on other pages. Columns
// the calculation cannot use send the user to manual storage. A table in a cluster gets the
// controls disabled, a note, and no choice between automatic and manual. Otherwise the row count
// can be edited only while the table is being created.
BOOL QvosAutoTablePage::OnSetActive() {
  if (!QvosAutoCalcPage::OnSetActive()) return FALSE;
  if (!table_) return TRUE;
  if (!table_->AreValidEntries()) {
    ShowCannotCalculate();
    CheckDlgButton(IDC_ST_AUTOMATIC, BST_UNCHECKED);
    CheckDlgButton(IDC_ST_MANUAL, BST_CHECKED);
    SwitchToManual();
    return FALSE;  // this page is gone
  }
  if (!table_->GetCluster().IsEmpty()) {
    EnableCalcControls(0);
    SetDlgItemText(IDC_ST_NOTE, String(kStrClusterNote));
    Show(this, IDC_ST_AUTOMATIC, FALSE);
    Show(this, IDC_ST_MANUAL, FALSE);
  } else {
    const BOOL creating = table_->IsCreating();
    Enable(this, IDC_ST_ROWS_LABEL, creating);
    Enable(this, IDC_ST_ROWS, creating);
    SetDlgItemText(IDC_ST_NOTE, "");
    Show(this, IDC_ST_AUTOMATIC, TRUE);
    Show(this, IDC_ST_MANUAL, TRUE);
  }
  return TRUE;
}

// Both numbers are one higher for a release 8 table being created: page 7 replaces the last page
// and position 5 becomes active, against 6 and 4 in other cases.
void QvosAutoTablePage::ManualPage(int& page, int& active) const {
  const bool first = table_ && table_->IsRelease8() && table_->IsCreating();
  page = first ? 7 : 6;
  active = first ? 5 : 4;
}

BOOL QvosAutoTablePage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  // Only clicks are handled here. Edits, the unit box and unknown buttons, including the switch to
  // manual, go to the base class.
  if (!table_ || filling_ || code != BN_CLICKED) return QvosAutoCalcPage::OnCommand(wParam, lParam);
  QvosTable& t = *table_;
  // The high box refines the estimate choice and is disabled under the fixed one. With the
  // estimate chosen, a checked box gives a PCTFREE of 20 and an unchecked one 10; the low choice
  // always gives 5. PCTUSED works the same way with 60 or 40, and a fixed 60.
  if (id == IDC_ST_PCTFREE_EST) {
    Enable(this, IDC_ST_PCTFREE_HIGH, TRUE);
    t.SetEstimatedPctFree(Checked(this, IDC_ST_PCTFREE_HIGH) ? "20" : "10");
  } else if (id == IDC_ST_PCTFREE_HIGH) {
    t.SetEstimatedPctFree(Checked(this, IDC_ST_PCTFREE_HIGH) ? "20" : "10");
  } else if (id == IDC_ST_PCTFREE_LOW) {
    Enable(this, IDC_ST_PCTFREE_HIGH, FALSE);
    t.SetEstimatedPctFree("5");
  } else if (id == IDC_ST_PCTUSED_EST) {
    Enable(this, IDC_ST_PCTUSED_HIGH, TRUE);
    t.SetEstimatedPctUsed(Checked(this, IDC_ST_PCTUSED_HIGH) ? "60" : "40");
  } else if (id == IDC_ST_PCTUSED_HIGH) {
    t.SetEstimatedPctUsed(Checked(this, IDC_ST_PCTUSED_HIGH) ? "60" : "40");
  } else if (id == IDC_ST_PCTUSED_FIXED) {
    t.SetEstimatedPctUsed("60");
    Enable(this, IDC_ST_PCTUSED_HIGH, FALSE);
  } else {
    return QvosAutoCalcPage::OnCommand(wParam, lParam);
  }
  UpdateIfInputsChanged();
  SetModified(t.IsModified());
  return TRUE;
}

// ---- index ----

QvosAutoIndexPage::QvosAutoIndexPage() : QvosAutoCalcPage(IDD_AUTO_INDEX) {}

QvosAutoIndexPage::QvosAutoIndexPage(QvosExtentObj* index) : QvosAutoCalcPage(IDD_AUTO_INDEX, index) {}

QvosAutoIndexPage::~QvosAutoIndexPage() = default;

void QvosAutoIndexPage::InitializeDialog() {
  QvosAutoCalcPage::InitializeDialog();
  CheckDlgButton(IDC_AI_PCTFREE_EST, BST_CHECKED);
  CheckDlgButton(IDC_AI_PCTFREE_HIGH, BST_UNCHECKED);
  CheckDlgButton(IDC_AI_PCTFREE_LOW, BST_UNCHECKED);
}

BOOL QvosAutoIndexPage::OnSetActive() {
  if (!QvosAutoCalcPage::OnSetActive()) return FALSE;
  QvosExtentObj* o = GetExtentObj();
  if (!o) return TRUE;
  const BOOL creating = o->IsCreating();
  Enable(this, IDC_ST_ROWS_LABEL, creating);
  Enable(this, IDC_ST_ROWS, creating);
  CString name;
  // The name is schema and table or cluster joined by a dot, and goes at the end of both captions.
  // An object that is not a QvosIndex leaves it empty.
  if (auto* index = dynamic_cast<QvosIndex*>(o)) name = index->GetTabClusSchema() + "." + index->GetTabClus();
  SetDlgItemText(IDC_AI_TABLETEXT1, String(kStrIndexTable) + name);
  SetDlgItemText(IDC_AI_TABLETEXT2, String(kStrIndexTable2) + name);
  return TRUE;
}

// Follows the table page's rule with lower positions: 5 and 3 for a release 8 object being
// created, otherwise 4 and 2.
void QvosAutoIndexPage::ManualPage(int& page, int& active) const {
  QvosExtentObj* o = GetExtentObj();
  const bool first = o && o->IsRelease8() && o->IsCreating();
  page = first ? 5 : 4;
  active = first ? 3 : 2;
}

BOOL QvosAutoIndexPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  QvosExtentObj* o = GetExtentObj();
  if (!o || filling_ || code != BN_CLICKED) return QvosAutoCalcPage::OnCommand(wParam, lParam);
  if (id == IDC_AI_PCTFREE_EST) {
    Enable(this, IDC_AI_PCTFREE_HIGH, TRUE);
    // The estimate and low buttons clear each other by hand here, which keeps them exclusive after
    // a click.
    CheckDlgButton(IDC_AI_PCTFREE_LOW, BST_UNCHECKED);
    o->SetEstimatedPctFree(Checked(this, IDC_AI_PCTFREE_HIGH) ? "5" : "40");
  } else if (id == IDC_AI_PCTFREE_HIGH) {
    o->SetEstimatedPctFree(Checked(this, IDC_AI_PCTFREE_HIGH) ? "5" : "40");
  } else if (id == IDC_AI_PCTFREE_LOW) {
    Enable(this, IDC_AI_PCTFREE_HIGH, FALSE);
    CheckDlgButton(IDC_AI_PCTFREE_EST, BST_UNCHECKED);
    o->SetEstimatedPctFree("5");
  } else {
    return QvosAutoCalcPage::OnCommand(wParam, lParam);
  }
  UpdateIfInputsChanged();
  SetModified(o->IsModified());
  return TRUE;
}
