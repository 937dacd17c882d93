/*
 * Fits the shared storage pages and the advanced storage dialog to a table, adding a choice
 * between manual storage values and an automatic calculation. The storage page switches between
 * two sets of controls through ShowMode, and the table's AutoCalc flag records which one is in
 * force. Being in a cluster rules out the calculation and disables the manual controls, so
 * OnSetActive checks it anew each time the page comes forward. Clicks pass through OnCommand to
 * OnAutomatic, OnManual or OnEstimate, which write to the table; filling_ holds them off while the
 * code itself sets controls.
 */
#include "qvos/qvostbst.h"

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxnstring.h"
#include "plat/ui/controls.h"
#include "plat/ui/messagebox.h"
#include "qvos/qvosextentobj.h"
#include "qvos/qvostable.h"
#include "qvospagesupport.h"

using qvos::pagesupport::ShowTwoMessages;
using qvos::pagesupport::String;

namespace {

constexpr UINT kMsgCannotCalc1 = 3471, kMsgCannotCalc2 = 3472;
constexpr UINT kMsgNextOnly1 = 5026, kMsgNextOnly2 = 5027;
constexpr UINT kStrClusterNote = 42653;
// InitAutoCalcSection adds these in order and takes index 2 as the default, so a change of order
// also changes the default unit.
constexpr UINT kStrTimeUnits[] = {42656, 42657, 42658, 42659};

// A template may lack an item of the shared id set (a group box, the cluster note): it is skipped.
void Enable(CWnd* w, UINT id, BOOL on) {
  if (CWnd* item = w->GetDlgItem(int(id))) item->EnableWindow(on);
}
void Show(CWnd* w, UINT id, BOOL on) {
  if (CWnd* item = w->GetDlgItem(int(id))) item->ShowWindow(on ? SW_SHOW : SW_HIDE);
}
BOOL Checked(const CWnd* w, UINT id) { return w->IsDlgButtonChecked(int(id)) == BST_CHECKED; }

// A null table counts as not clustered, so callers may ask before they have checked the pointer.
bool InCluster(const QvosTable* t) { return t && !t->GetCluster().IsEmpty(); }

// The controls of manual storage, and those of the calculation.
constexpr UINT kStorageControls[] = {9730, 9713, 9714, 9715, 9716, 9717, 9718, 9719, 9720, 9722,
                                     9723, 9724, 9735, 9725, 9734, 9709, 9710, 9711, 9712, 9705,
                                     9706, 9707, 9708, 9728, 9729, 9733, 9726, 9727};
constexpr UINT kAutoCalcControls[] = {1032, 1034, 1061, 1036, 1037, 1056, 1039, 1057,
                                      1041, 1042, 1044, 1058, 1047, 1038, 1055};

}  // namespace

// Fills the parallel controls from the object, then enables them in steps: degree needs the query
// option and the parallel flag, instances need the server option and the flag, and each edit field
// also needs a nonzero value. With q and p set, s clear and a degree of 4, the degree field is
// enabled and the instances field is not. The caller should hold its own filling guard, as setting
// text in an edit control can send change notifications.
void qvos::ShowParallelOptions(CWnd* page, QvosExtentObj& o, int enable) {
  const BOOL q = o.GetParallelQueryYN() != 0, s = o.GetParallelServerYN() != 0, p = o.GetParallel() != 0;
  const BOOL deg = o.GetDegValue() != 0, inst = o.GetInstValue() != 0;
  page->CheckDlgButton(IDC_AS_PARALLEL, p ? BST_CHECKED : BST_UNCHECKED);
  page->CheckDlgButton(IDC_AS_DEGREE_SET, deg ? BST_CHECKED : BST_UNCHECKED);
  page->CheckDlgButton(IDC_AS_DEGREE_DEFAULT, deg ? BST_UNCHECKED : BST_CHECKED);
  page->SetDlgItemText(IDC_AS_DEGREE, o.GetDegree());
  page->CheckDlgButton(IDC_AS_INSTANCES_SET, inst ? BST_CHECKED : BST_UNCHECKED);
  page->CheckDlgButton(IDC_AS_INSTANCES_DEFAULT, inst ? BST_UNCHECKED : BST_CHECKED);
  page->SetDlgItemText(IDC_AS_INSTANCES, o.GetInstances());
  Enable(page, IDC_AS_PARALLEL, enable && (q || s));
  Enable(page, IDC_AS_DEGREE_SET, q && p);
  Enable(page, IDC_AS_DEGREE_DEFAULT, q && p);
  Enable(page, IDC_AS_DEGREE, q && p && deg);
  Enable(page, IDC_AS_INSTANCES_SET, s && p);
  Enable(page, IDC_AS_INSTANCES_DEFAULT, s && p);
  Enable(page, IDC_AS_INSTANCES, s && p && inst);
  Enable(page, IDC_AS_DEGREE_LABEL, q && p);
  Enable(page, IDC_AS_INSTANCES_LABEL, s && p);
}

// ---- storage page ----

QvosTBStoragePage::QvosTBStoragePage() = default;

QvosTBStoragePage::QvosTBStoragePage(QvosTable* table) : QvosStoragePage(table, IDD_TB_STORAGE), table_(table) {}

QvosTBStoragePage::~QvosTBStoragePage() = default;

void QvosTBStoragePage::SetObject(QvoSessObject* object) {
  QvosStoragePage::SetObject(object);
  table_ = dynamic_cast<QvosTable*>(object);
}

BOOL QvosTBStoragePage::OnInitDialog() {
  QvosStoragePage::OnInitDialog();
  return TRUE;
}

void QvosTBStoragePage::InitializeDialog() {
  QvosStoragePage::InitializeDialog();
  if (!table_) return;
  for (UINT id : {IDC_ST_MANUAL, IDC_ST_AUTOMATIC, IDC_ST_NOTE}) Show(this, id, TRUE);
  InitAutoCalcSection();
}

void QvosTBStoragePage::InitAutoCalcSection() {
  QvosTable& t = *table_;
  ++filling_;
  auto* units = static_cast<CComboBox*>(GetDlgItem(IDC_ST_TIMEUNIT));
  units->ResetContent();
  for (UINT id : kStrTimeUnits) units->AddString(String(id));
  const CString third = String(kStrTimeUnits[2]);
  // Current and previous unit start out equal, and both match the row selected in the box.
  t.SetTimeUnit(third);
  t.SetTimeUnitPrev(third);
  units->SetCurSel(2);
  SetDlgItemText(IDC_ST_ROWS, "");
  SetDlgItemText(IDC_ST_GROWTH, "");
  t.UpdateModified();
  // Cleared only after the defaults have been stored, so that filling the section does not count
  // as a change of the inputs. OnAutomatic and OnEstimate call UpdateModified only when this flag
  // is set.
  t.m_calcInputsChanged = 0;
  t.UpdateModified();
  // These checks are the state that OnEstimate reads as "20" for the free and "60" for the used
  // percentage.
  for (UINT id : {IDC_ST_PCTFREE_EST, IDC_ST_PCTFREE_HIGH, IDC_ST_PCTUSED_HIGH, IDC_ST_PCTUSED_EST})
    CheckDlgButton(id, BST_CHECKED);
  for (UINT id : {IDC_ST_PCTFREE_LOW, IDC_ST_PCTUSED_FIXED}) CheckDlgButton(id, BST_UNCHECKED);
  --filling_;
}

void QvosTBStoragePage::ShowMode(int automatic) {
  // Dozens of controls change visibility here, so drawing is held back to avoid flicker. The
  // Invalidate at the end is needed because nothing was painted in the meantime.
  SetRedraw(FALSE);
  ShowStorageControls(!automatic);
  ShowAutoCalcControls(automatic);
  SetRedraw(TRUE);
  Invalidate();
}

BOOL QvosTBStoragePage::OnSetActive() {
  if (!QvosStoragePage::OnSetActive()) return FALSE;
  if (!table_) return TRUE;
  QvosTable& t = *table_;
  const bool k = InCluster(&t);
  ++filling_;
  // Automatic mode survives only if the entries still allow the calculation and the table is in no
  // cluster. Failing entries are reported with two messages, a cluster switches the mode off
  // silently, and both cases go on to the manual setup below.
  if (t.GetAutoCalc() && !t.AreValidEntries()) {
    ShowTwoMessages(kMsgCannotCalc1, kMsgCannotCalc2);
    t.SetAutoCalc(0);
  } else if (t.GetAutoCalc() && k) {
    t.SetAutoCalc(0);
  } else if (t.GetAutoCalc()) {
    CheckDlgButton(IDC_ST_AUTOMATIC, BST_CHECKED);
    CheckDlgButton(IDC_ST_MANUAL, BST_UNCHECKED);
    // This branch leaves early and must undo the increment itself. Otherwise filling_ would stay
    // above zero and later clicks would go to the base page unhandled.
    --filling_;
    return TRUE;
  }
  ShowMode(0);
  CheckDlgButton(IDC_ST_AUTOMATIC, BST_UNCHECKED);
  CheckDlgButton(IDC_ST_MANUAL, BST_CHECKED);
  EnableStorageControls(!k);
  if (!k) {
    SetDlgItemText(IDC_ST_NOTE, "");
    Show(this, IDC_ST_AUTOMATIC, TRUE);
    Show(this, IDC_ST_MANUAL, TRUE);
    Enable(this, IDC_ST_AUTOMATIC, TRUE);
  } else {
    SetDlgItemText(IDC_ST_NOTE, String(kStrClusterNote));
    Show(this, IDC_ST_AUTOMATIC, FALSE);
    Show(this, IDC_ST_MANUAL, FALSE);
    Enable(this, IDC_ST_AUTOMATIC, FALSE);
  }
  --filling_;
  return TRUE;
}

void QvosTBStoragePage::EnableStorageControls(int enable) {
  // The second list is enabled only for a table that is being created; for an existing one those
  // controls stay disabled even when enable is set.
  const BOOL c = table_ && table_->IsCreating();
  for (UINT id :
       {9713, 9716, 9717, 9718, 9722, 9724, 9725, 9719, 9720, 9730, 9709, 9710, 9711, 9712, 9707, 9708, 9731, 9732})
    Enable(this, id, enable);
  for (UINT id : {9714, 9715, 9723, 9705, 9706, 9728, 9729, 9726, 9727, 9733}) Enable(this, id, enable && c);
}

void QvosTBStoragePage::ShowStorageControls(int show) {
  for (UINT id : kStorageControls) Show(this, id, show);
}

void QvosTBStoragePage::ShowAutoCalcControls(int show) {
  // OnAutomatic and OnSetActive turn a clustered table away before automatic mode, so reaching
  // this with one means a caller skipped that check. The controls are shown all the same.
  if (show && InCluster(table_)) QmrAssertFailedLine("qvostbst", 380);
  for (UINT id : kAutoCalcControls) Show(this, id, show);
  if (show) {
    const BOOL c = table_ && table_->IsCreating();
    Enable(this, IDC_ST_ROWS_LABEL, c);
    Enable(this, IDC_ST_ROWS, c);
  }
}

void QvosTBStoragePage::EnableAutoCalcControls(int e) {
  for (UINT id : {IDC_ST_PCTFREE_EST, IDC_ST_PCTFREE_LOW, IDC_ST_PCTUSED_EST, IDC_ST_PCTUSED_FIXED, IDC_ST_CALC_LABEL4,
                  IDC_ST_CALC_LABEL5})
    Enable(this, id, e);
  // Each HIGH box refines its estimate button, so it is enabled only while that button is checked.
  Enable(this, IDC_ST_PCTFREE_HIGH, e && Checked(this, IDC_ST_PCTFREE_EST));
  Enable(this, IDC_ST_PCTUSED_HIGH, e && Checked(this, IDC_ST_PCTUSED_EST));
}

void QvosTBStoragePage::OnAutomatic() {
  QvosTable& t = *table_;
  // Puts the buttons back to manual when the switch is refused, since the click has already marked
  // the automatic one. The table's AutoCalc flag is left untouched.
  auto manual = [&] {
    ++filling_;
    CheckDlgButton(IDC_ST_AUTOMATIC, BST_UNCHECKED);
    CheckDlgButton(IDC_ST_MANUAL, BST_CHECKED);
    --filling_;
  };
  if (!t.AreValidEntries()) {
    ShowTwoMessages(kMsgCannotCalc1, kMsgCannotCalc2);
    manual();
    return;
  }
  if (InCluster(&t)) {
    manual();
    return;
  }
  // An existing table gets a notice in two messages but still goes on to automatic mode.
  if (!t.IsCreating()) ShowTwoMessages(kMsgNextOnly1, kMsgNextOnly2);
  t.SetAutoCalc(1);
  t.SetAutoCalcChanged(1);
  ShowMode(1);
  if (t.m_calcInputsChanged) t.UpdateModified();
}

void QvosTBStoragePage::OnManual() {
  QvosTable& t = *table_;
  t.SetAutoCalc(0);
  t.SetAutoCalcChanged(1);
  ShowMode(0);
}

void QvosTBStoragePage::OnEstimate(UINT id) {
  QvosTable& t = *table_;
  switch (id) {
    case IDC_ST_PCTFREE_EST:
      Enable(this, IDC_ST_PCTFREE_HIGH, TRUE);
      // Choosing the estimate must also store a value, so it shares the next case, which reads the
      // HIGH box: checked gives "20", unchecked "10". The low choice stores "5" and only disables
      // the box, so its check is still there when the user returns to the estimate.
      [[fallthrough]];
    case IDC_ST_PCTFREE_HIGH:
      t.SetEstimatedPctFree(Checked(this, IDC_ST_PCTFREE_HIGH) ? "20" : "10");
      break;
    case IDC_ST_PCTFREE_LOW:
      Enable(this, IDC_ST_PCTFREE_HIGH, FALSE);
      t.SetEstimatedPctFree("5");
      break;
    case IDC_ST_PCTUSED_EST:
      Enable(this, IDC_ST_PCTUSED_HIGH, TRUE);
      [[fallthrough]];
    case IDC_ST_PCTUSED_HIGH:
      t.SetEstimatedPctUsed(Checked(this, IDC_ST_PCTUSED_HIGH) ? "60" : "40");
      break;
    case IDC_ST_PCTUSED_FIXED:
      t.SetEstimatedPctUsed("60");
      Enable(this, IDC_ST_PCTUSED_HIGH, FALSE);
      break;
    default:
      break;
  }
  if (t.m_calcInputsChanged) t.UpdateModified();
}

BOOL QvosTBStoragePage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  // Only button clicks are of interest here; edits, list selections and anything sent during
  // filling belong to the base page.
  if (!table_ || filling_ || code != BN_CLICKED) return QvosStoragePage::OnCommand(wParam, lParam);
  switch (id) {
    case IDC_ST_AUTOMATIC:
      OnAutomatic();
      break;
    case IDC_ST_MANUAL:
      OnManual();
      break;
    case IDC_ST_PCTFREE_EST:
    case IDC_ST_PCTFREE_HIGH:
    case IDC_ST_PCTFREE_LOW:
    case IDC_ST_PCTUSED_EST:
    case IDC_ST_PCTUSED_HIGH:
    case IDC_ST_PCTUSED_FIXED:
      OnEstimate(id);
      break;
    default:
      return QvosStoragePage::OnCommand(wParam, lParam);
  }
  SetModified(table_->IsModified());
  return TRUE;
}

// ---- advanced storage page ----

QvosTBAdvStoragePage::QvosTBAdvStoragePage(QvosTable* table) : QvosAdvStoragePage(table), table_(table) {}

QvosTBAdvStoragePage::~QvosTBAdvStoragePage() = default;

void QvosTBAdvStoragePage::SetObject(QvoSessObject* object) {
  QvosAdvStoragePage::SetObject(object);
  table_ = dynamic_cast<QvosTable*>(object);
}

BOOL QvosTBAdvStoragePage::OnSetActive() {
  if (!QvosAdvStoragePage::OnSetActive()) return FALSE;
  if (!table_) return TRUE;
  const bool k = InCluster(table_);
  // Guards the filling by ShowParallelOptions, which sets checks and text that could come back as
  // commands.
  ++filling_;
  qvos::ShowParallelOptions(this, *table_, !k);
  --filling_;
  // Only the hiding is done here; for a clustered table the note keeps the visibility the base
  // page gave it.
  if (!k) Show(this, IDC_ST_CLUSTERNOTE, FALSE);
  return TRUE;
}

// ---- advanced storage dialog ----

QvosTableStorageAdvancedDlg::QvosTableStorageAdvancedDlg(CWnd* parent) : QvosStorageAdvancedDlg(parent) {}

QvosTableStorageAdvancedDlg::QvosTableStorageAdvancedDlg(QvosTable* table, CWnd* parent)
    : QvosStorageAdvancedDlg(table, parent), table_(table) {}

QvosTableStorageAdvancedDlg::~QvosTableStorageAdvancedDlg() = default;

BOOL QvosTableStorageAdvancedDlg::OnInitDialog() {
  QvosStorageAdvancedDlg::OnInitDialog();
  if (!table_) return TRUE;
  const bool k = InCluster(table_);
  EnableControls(!k);
  if (!k) Show(this, IDC_ST_CLUSTERNOTE, FALSE);
  return TRUE;
}

void QvosTableStorageAdvancedDlg::EnableControls(int e) {
  const BOOL c = table_ && table_->IsCreating();
  // The dialog has no group boxes (9731-9733) to follow.
  for (UINT id : {9709, 9710, 9711, 9712, 9707, 9708}) Enable(this, id, e);
  // These six need both a permitted edit and a table still being created, so an existing table
  // outside a cluster gets the first list only.
  for (UINT id : {9705, 9706, 9728, 9729, 9726, 9727}) Enable(this, id, e && c);
}
