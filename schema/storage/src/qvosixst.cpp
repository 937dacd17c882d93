/*
 * Lets the user set an index's storage by hand or have it calculated, on a storage page, an
 * advanced page and an advanced dialog. The storage page swaps two groups of controls:
 * SwitchToAutomatic and SwitchToManual record the choice in the index and then show one group and
 * hide the other. Each activation checks again whether a calculation is possible and falls back to
 * manual entry if not. The advanced page shows the parallel settings on each activation. Some
 * settings can be changed just while the index is being created, which the enabling methods
 * enforce.
 */
#include "qvos/qvosixst.h"

#include "plat/ui/controls.h"
#include "plat/ui/messagebox.h"
#include "qvos/qvosautocalcpage.h"
#include "qvos/qvosindex.h"
#include "qvospagesupport.h"

using qvos::pagesupport::ShowTwoMessages;
using qvos::pagesupport::String;

namespace {

constexpr UINT kMsgCannotCalc1 = 3471, kMsgCannotCalc2 = 3472;
// The last one starts a run of four consecutive string numbers, 42656 to 42659, which
// InitializeDialog loads in a loop as time units.
constexpr UINT kStrFromRows = 42651, kStrGrowsWith = 42652, kStrFirstUnit = 42656;

void Enable(CWnd* w, UINT id, BOOL on) { w->GetDlgItem(int(id))->EnableWindow(on); }
void Show(CWnd* w, UINT id, BOOL on) { w->GetDlgItem(int(id))->ShowWindow(on ? SW_SHOW : SW_HIDE); }
BOOL Checked(const CWnd* w, UINT id) { return w->IsDlgButtonChecked(int(id)) == BST_CHECKED; }
void Check(CWnd* w, UINT id, BOOL on) { w->CheckDlgButton(int(id), on ? BST_CHECKED : BST_UNCHECKED); }

// Controls of the automatic view. ShowAutoCalcControls goes through this table, and Show uses each
// control without a null test, so each entry must exist in the dialog.
constexpr UINT kCalcSection[] = {IDC_ST_ROWS_LABEL,   IDC_ST_ROWS,        IDC_ST_GROWTH,      IDC_ST_CALC_LABEL1,
                                 IDC_ST_TIMEUNIT,     IDC_ST_CALC_LABEL3, IDC_AI_PCTFREE_EST, IDC_AI_PCTFREE_LOW,
                                 IDC_AI_PCTFREE_HIGH, IDC_ST_CALC_LABEL2, IDC_AI_TABLETEXT1};

// The manual controls; PCTUSED (9711, 9712) stays hidden for an index.
constexpr UINT kManual[] = {IDC_ST_FRAME1,         IDC_ST_INITIAL_LABEL,
                            IDC_ST_INITIAL,        IDC_ST_INITIAL_UNIT,
                            IDC_ST_NEXT_LABEL,     IDC_ST_NEXT,
                            IDC_ST_NEXT_UNIT,      IDC_ST_PCTINCREASE_LABEL,
                            IDC_ST_PCTINCREASE,    IDC_ST_MINEXTENTS_LABEL,
                            IDC_ST_MINEXTENTS,     IDC_ST_MAXEXTENTS_LABEL,
                            IDC_ST_MAXVALUE,       IDC_ST_MAXEXTENTS,
                            IDC_ST_UNLIMITED,      IDC_ST_FRAME2,
                            IDC_ST_PCTFREE_LABEL,  IDC_ST_PCTFREE,
                            IDC_ST_FRAME3,         IDC_ST_INITRANS_LABEL,
                            IDC_ST_INITRANS,       IDC_ST_MAXTRANS_LABEL,
                            IDC_ST_MAXTRANS,       IDC_ST_FREELISTS_LABEL,
                            IDC_ST_FREELISTS,      IDC_ST_FRAME4,
                            IDC_ST_FLGROUPS_LABEL, IDC_ST_FLGROUPS};

}  // namespace

// ---- storage page ----

QvosIXStoragePage::QvosIXStoragePage(QvosIndex* index) : QvosStoragePage(index, IDD_IX_STORAGE) {}

QvosIXStoragePage::~QvosIXStoragePage() = default;

// Casts the base page's object on each call, so there is no second pointer to keep in step. The
// result is null without an object or for one that is not an index.
QvosIndex* QvosIXStoragePage::Index() const { return dynamic_cast<QvosIndex*>(GetExtentObj()); }

void QvosIXStoragePage::InitializeDialog() {
  QvosStoragePage::InitializeDialog();
  QvosIndex* x = Index();
  if (!x) return;
  ++filling_;
  auto* units = static_cast<CComboBox*>(GetDlgItem(IDC_ST_TIMEUNIT));
  units->ResetContent();
  for (UINT id = kStrFirstUnit; id < kStrFirstUnit + 4; ++id) units->AddString(String(id));
  // List index i stands for string kStrFirstUnit + i, so the default, 42658, is the entry selected
  // as 2 below. Current and previous unit start out equal.
  x->SetTimeUnit(String(kStrFirstUnit + 2));
  x->SetTimeUnitPrev(String(kStrFirstUnit + 2));
  units->SetCurSel(2);
  SetDlgItemText(IDC_ST_ROWS, "");
  SetDlgItemText(IDC_ST_GROWTH, "");
  // UpdateEstimate returns at once while this is zero, so a freshly filled page counts as having
  // no changed inputs.
  x->m_calcInputsChanged = 0;
  x->UpdateModified();
  Check(this, IDC_AI_PCTFREE_EST, TRUE);
  Check(this, IDC_AI_PCTFREE_HIGH, FALSE);
  Check(this, IDC_AI_PCTFREE_LOW, FALSE);
  Show(this, IDC_ST_PCTUSED_LABEL, FALSE);
  Show(this, IDC_ST_PCTUSED, FALSE);
  --filling_;
}

void QvosIXStoragePage::ShowStorageControls(int show) {
  for (UINT id : kManual) Show(this, id, show);
}

void QvosIXStoragePage::ShowAutoCalcControls(int show) {
  for (UINT id : kCalcSection) Show(this, id, show);
  // Hiding ends here and so works without an index; showing needs one.
  if (!show) return;
  QvosIndex* x = Index();
  const BOOL creating = x->IsCreating();
  Enable(this, IDC_ST_ROWS_LABEL, creating);
  Enable(this, IDC_ST_ROWS, creating);
  // The base name is fetched each time the section is shown, so the texts follow a table chosen in
  // the meantime.
  QvxnString base;
  x->GetFullTabClusName(base);
  SetDlgItemText(IDC_AI_TABLETEXT1, String(kStrFromRows) + base);
  SetDlgItemText(IDC_AI_TABLETEXT2, String(kStrGrowsWith) + base);
}

void QvosIXStoragePage::EnableAutoCalcControls(int enable) {
  QvosIndex* x = Index();
  if (!x) return;
  const BOOL creating = x->IsCreating();
  Enable(this, IDC_AI_PCTFREE_EST, enable && creating);
  Enable(this, IDC_AI_PCTFREE_LOW, enable && creating);
  // This box refines the choice of IDC_AI_PCTFREE_EST and is usable just while that one is
  // checked.
  Enable(this, IDC_AI_PCTFREE_HIGH, enable && Checked(this, IDC_AI_PCTFREE_EST));
  Enable(this, IDC_AI_TABLETEXT2, enable && creating);
}

// Splits the controls into settings open just for a new index and settings that can also be
// changed later. With a nonzero argument the index must exist; with zero it is not touched,
// because each test stops at enable first.
void QvosIXStoragePage::EnableStorageControls(int enable) {
  QvosIndex* x = Index();
  const BOOL creating = enable && x->IsCreating();
  for (UINT id : {IDC_ST_INITIAL_LABEL, IDC_ST_INITIAL, IDC_ST_INITIAL_UNIT, IDC_ST_MINEXTENTS_LABEL, IDC_ST_MINEXTENTS,
                  IDC_ST_FREELISTS_LABEL, IDC_ST_FREELISTS, IDC_ST_FRAME4})
    Enable(this, id, creating);
  GetIniUnitGroup().EnableButtons(creating);
  // Freelist groups need the parallel server option as well as a new index.
  const BOOL groups = creating && x->GetParallelServerYN();
  Enable(this, IDC_ST_FLGROUPS_LABEL, groups);
  Enable(this, IDC_ST_FLGROUPS, groups);
  for (UINT id :
       {IDC_ST_NEXT_LABEL, IDC_ST_NEXT, IDC_ST_NEXT_UNIT, IDC_ST_PCTINCREASE_LABEL, IDC_ST_PCTINCREASE,
        IDC_ST_MAXEXTENTS_LABEL, IDC_ST_MAXEXTENTS, IDC_ST_PCTFREE_LABEL, IDC_ST_PCTFREE, IDC_ST_PCTUSED_LABEL,
        IDC_ST_PCTUSED, IDC_ST_INITRANS_LABEL, IDC_ST_INITRANS, IDC_ST_MAXTRANS_LABEL, IDC_ST_MAXTRANS})
    Enable(this, id, enable);
  GetNextUnitGroup().EnableButtons(enable);
  // MAXEXTENTS keeps the choice between unlimited and a value.
  if (enable && !x->GetMaxExtValueYN()) Enable(this, IDC_ST_MAXEXTENTS, FALSE);
}

BOOL QvosIXStoragePage::OnSetActive() {
  // Calls the general page class directly, so the activation code of QvosStoragePage does not run;
  // this method sets up the view itself.
  if (!QvoPropertyPage::OnSetActive()) return FALSE;
  QvosIndex* x = Index();
  if (!x) return TRUE;
  for (UINT id : {IDC_ST_MANUAL, IDC_ST_AUTOMATIC, IDC_ST_NOTE}) Show(this, id, TRUE);
  bool manual = true;
  if (x->GetAutoCalc()) {
    // Entries may have changed since automatic mode was chosen, so they are checked on each
    // activation. If they no longer suffice, the user is told and both the index and the page go
    // back to manual.
    if (x->AreValidEntries()) {
      Check(this, IDC_ST_AUTOMATIC, TRUE);
      Check(this, IDC_ST_MANUAL, FALSE);
      manual = false;
    } else {
      ShowTwoMessages(kMsgCannotCalc1, kMsgCannotCalc2);
      Check(this, IDC_ST_AUTOMATIC, FALSE);
      Check(this, IDC_ST_MANUAL, TRUE);
      x->SetAutoCalc(0);
      // Painting is held back while the many controls change. Turning it on again does not repaint
      // by itself, hence the Invalidate call.
      SetRedraw(FALSE);
      ShowStorageControls(1);
      ShowAutoCalcControls(0);
      SetRedraw(TRUE);
      Invalidate();
    }
  } else {
    SetRedraw(FALSE);
    ShowStorageControls(1);
    ShowAutoCalcControls(0);
    SetRedraw(TRUE);
    Check(this, IDC_ST_AUTOMATIC, FALSE);
    Check(this, IDC_ST_MANUAL, TRUE);
    Invalidate();
  }
  if (manual) EnableStorageControls(1);
  return TRUE;
}

void QvosIXStoragePage::UpdateEstimate() {
  QvosIndex* x = Index();
  if (!x->m_calcInputsChanged) return;
  x->m_calcInputsChanged = 1;
  x->UpdateModified();
}

void QvosIXStoragePage::SwitchToAutomatic() {
  QvosIndex* x = Index();
  if (!x->AreValidEntries()) {
    ShowTwoMessages(kMsgCannotCalc1, kMsgCannotCalc2);
    // The click has already moved the radio button, so a refusal must move it back. The index has
    // not been changed at this point.
    Check(this, IDC_ST_AUTOMATIC, FALSE);
    Check(this, IDC_ST_MANUAL, TRUE);
    return;
  }
  // For an existing index the two messages are information only: no answer is read and the switch
  // goes on.
  if (!x->IsCreating()) ShowTwoMessages(5026, 5027);
  x->SetAutoCalc(1);
  x->SetAutoCalcChanged(1);
  x->SetAutoCalcChanged(0);
  SetRedraw(FALSE);
  ShowStorageControls(0);
  ShowAutoCalcControls(1);
  SetRedraw(TRUE);
  Invalidate();
  UpdateEstimate();
}

// Unlike the way to automatic, this needs no check of the entries, since nothing has to be
// calculated.
void QvosIXStoragePage::SwitchToManual() {
  QvosIndex* x = Index();
  x->SetAutoCalc(0);
  x->SetAutoCalcChanged(1);
  x->SetAutoCalcChanged(0);
  SetRedraw(FALSE);
  ShowStorageControls(1);
  ShowAutoCalcControls(0);
  SetRedraw(TRUE);
  Invalidate();
}

BOOL QvosIXStoragePage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  QvosIndex* x = Index();
  // Edit and list notifications go to the base page, as do clicks made while the page fills
  // itself.
  if (!x || filling_ || code != BN_CLICKED) return QvosStoragePage::OnCommand(wParam, lParam);
  switch (id) {
    case IDC_ST_AUTOMATIC:
      SwitchToAutomatic();
      break;
    case IDC_ST_MANUAL:
      SwitchToManual();
      break;
    case IDC_ST_ADVANCED: {
      QvosIXStorageAdvancedDlg dlg(x, nullptr);
      dlg.DoModal();
      break;
    }
    case IDC_AI_PCTFREE_EST:
      Enable(this, IDC_AI_PCTFREE_HIGH, TRUE);
      Check(this, IDC_AI_PCTFREE_LOW, FALSE);
      // The stored percentage follows the second box: "5" if IDC_AI_PCTFREE_HIGH is checked, "40"
      // if not. IDC_AI_PCTFREE_LOW gives "5" in either case and disables that box.
      x->SetEstimatedPctFree(Checked(this, IDC_AI_PCTFREE_HIGH) ? "5" : "40");
      UpdateEstimate();
      break;
    case IDC_AI_PCTFREE_LOW:
      Enable(this, IDC_AI_PCTFREE_HIGH, FALSE);
      Check(this, IDC_AI_PCTFREE_EST, FALSE);
      x->SetEstimatedPctFree("5");
      UpdateEstimate();
      break;
    case IDC_AI_PCTFREE_HIGH:
      x->SetEstimatedPctFree(Checked(this, IDC_AI_PCTFREE_HIGH) ? "5" : "40");
      UpdateEstimate();
      break;
    default:
      return QvosStoragePage::OnCommand(wParam, lParam);
  }
  // Reached after the modal dialog too, so changes it made to the index show up in the page's
  // modified state.
  SetModified(x->IsModified());
  return TRUE;
}

// ---- advanced storage dialog ----

QvosIXStorageAdvancedDlg::QvosIXStorageAdvancedDlg(CWnd* parent) : QvosStorageAdvancedDlg(parent) {}

QvosIXStorageAdvancedDlg::QvosIXStorageAdvancedDlg(QvosIndex* index, CWnd* parent)
    : QvosStorageAdvancedDlg(index, parent) {}

QvosIXStorageAdvancedDlg::~QvosIXStorageAdvancedDlg() = default;

BOOL QvosIXStorageAdvancedDlg::OnInitDialog() {
  QvosStorageAdvancedDlg::OnInitDialog();
  for (UINT id : {IDC_ST_CLUSTERNOTE, IDC_ST_PCTUSED_LABEL, IDC_ST_PCTUSED}) Show(this, id, FALSE);
  EnableControls(1);
  return TRUE;
}

// Without an object creating is false, which also keeps the object_ call for the freelist groups
// from being reached.
void QvosIXStorageAdvancedDlg::EnableControls(int enable) {
  const BOOL creating = enable && object_ && object_->IsCreating();
  // Relies on the resource numbers in this range being consecutive and on each one existing in the
  // dialog, since Enable does not test for a missing control.
  for (UINT id = IDC_ST_INITRANS_LABEL; id <= IDC_ST_PCTUSED; ++id) Enable(this, id, enable);
  Enable(this, IDC_ST_FREELISTS_LABEL, creating);
  Enable(this, IDC_ST_FREELISTS, creating);
  const BOOL groups = creating && object_->GetParallelServerYN();
  Enable(this, IDC_ST_FLGROUPS_LABEL, groups);
  Enable(this, IDC_ST_FLGROUPS, groups);
}

// ---- advanced storage page ----

QvosIXAdvStoragePage::QvosIXAdvStoragePage(QvosIndex* index) : QvosAdvStoragePage(index), index_(index) {}

QvosIXAdvStoragePage::~QvosIXAdvStoragePage() = default;

void QvosIXAdvStoragePage::SetObject(QvoSessObject* object) {
  QvosAdvStoragePage::SetObject(object);
  // Kept beside the base class's object for the index calls in ShowParallelOptions, which does
  // nothing if the cast gives null.
  index_ = dynamic_cast<QvosIndex*>(object);
}

BOOL QvosIXAdvStoragePage::OnInitDialog() {
  QvosAdvStoragePage::OnInitDialog();
  // Tested first because Show would use a null window if the dialog has no such control.
  if (plat::ui::HasDlgItem(this, IDC_ST_CLUSTERNOTE)) Show(this, IDC_ST_CLUSTERNOTE, FALSE);
  return TRUE;
}

BOOL QvosIXAdvStoragePage::OnSetActive() {
  if (!QvoPropertyPage::OnSetActive()) return FALSE;
  ShowParallelOptions(1);
  return TRUE;
}

// Degree depends on the parallel query option and instances on the parallel server option, and
// both need parallel to be on. With query but no server support and parallel set, the degree
// controls are usable and the instance controls disabled. The argument is not used.
void QvosIXAdvStoragePage::ShowParallelOptions(int) {
  if (!index_) return;
  QvosIndex& x = *index_;
  const BOOL q = x.GetParallelQueryYN(), s = x.GetParallelServerYN(), p = x.GetParallel();
  ++filling_;
  Check(this, IDC_AS_PARALLEL, p);
  Check(this, IDC_AS_DEGREE_SET, x.GetDegValue());
  Check(this, IDC_AS_DEGREE_DEFAULT, !x.GetDegValue());
  SetDlgItemText(IDC_AS_DEGREE, x.GetDegree());
  Check(this, IDC_AS_INSTANCES_SET, x.GetInstValue());
  Check(this, IDC_AS_INSTANCES_DEFAULT, !x.GetInstValue());
  SetDlgItemText(IDC_AS_INSTANCES, x.GetInstances());
  --filling_;
  Enable(this, IDC_AS_PARALLEL, x.IsCreating() && (q || s));
  Enable(this, IDC_AS_DEGREE_SET, q && p);
  Enable(this, IDC_AS_DEGREE_DEFAULT, q && p);
  // The number can be edited just when an explicit degree is chosen over the default; the
  // instances field works the same way.
  Enable(this, IDC_AS_DEGREE, q && p && x.GetDegValue());
  Enable(this, IDC_AS_INSTANCES_SET, s && p);
  Enable(this, IDC_AS_INSTANCES_DEFAULT, s && p);
  Enable(this, IDC_AS_INSTANCES, s && p && x.GetInstValue());
  Enable(this, IDC_AS_DEGREE_LABEL, q && p);
  Enable(this, IDC_AS_INSTANCES_LABEL, s && p);
}
