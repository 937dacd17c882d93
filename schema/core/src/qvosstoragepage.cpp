/*
 * Lets the user edit the storage and parallel settings of a QvosExtentObj on two property pages
 * and in one dialog. The pages write an edit into the object at once and then show its modified
 * state, while the dialog collects edits in its own members and hands over the changed ones in
 * OnOK. Setting a control's text raises the same change event as typing, so the code raises
 * filling_ around such calls and the command handlers leave those events to the base class. The
 * object is not owned and may be null; the handlers then do nothing with it.
 */
#include "qvos/qvosstoragepage.h"

#include "plat/sql/cowubses.h"
#include "plat/ui/controls.h"
#include "qvos/qvosextentobj.h"

namespace {

CString Text(const CWnd* w, UINT id) {
  CString text;
  w->GetDlgItemText(int(id), text);
  return text;
}

// Button 0 means kilobytes and a higher one megabytes; a group with no selection also counts as
// kilobytes.
QvosUnit UnitOf(QvxcRadioButtons& group) { return group.GetSelection() > 0 ? QVOS_MEGABYTES : QVOS_KILOBYTES; }

// The control must be on the template, since the pointer from GetDlgItem is used directly.
void Enable(CWnd* w, UINT id, BOOL on) { w->GetDlgItem(int(id))->EnableWindow(on); }

// The session's server version code (0 without a connected session).
int VersionCode(QvosExtentObj* o) {
  CoWubSes* s = o ? o->GetSession() : nullptr;
  if (!s || !s->IsConnected()) return 0;
  short major = 0, minor = 0, patch = 0;
  return s->GetVersion(&major, &minor, &patch);
}

}  // namespace

// ---- storage page ----

QvosStoragePage::QvosStoragePage() : QvoPropertyPage(IDD_STORAGE) {}

QvosStoragePage::QvosStoragePage(QvosExtentObj* object) : QvoPropertyPage(IDD_STORAGE), object_(object) {}

// For pages with another template. InitializeDialog reaches its controls by id, so that template
// has to hold the same storage controls.
QvosStoragePage::QvosStoragePage(QvosExtentObj* object, UINT templateId)
    : QvoPropertyPage(templateId), object_(object) {}

QvosStoragePage::~QvosStoragePage() = default;

// An object of another kind leaves object_ null, and InitializeDialog and OnCommand then pass over
// it.
void QvosStoragePage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  object_ = dynamic_cast<QvosExtentObj*>(object);
}

// Has nothing to switch here. It is called with 1 once the estimate has input to work from and
// with 0 when that input is emptied.
void QvosStoragePage::EnableAutoCalcControls(int) {}

void QvosStoragePage::EnableField(UINT edit, UINT label, BOOL enable) {
  Enable(this, edit, enable);
  Enable(this, label, enable);
}

BOOL QvosStoragePage::OnInitDialog() {
  // The unit groups exist before the page base fills the page.
  if (iniUnits_.SubclassDlgItem(IDC_ST_INITIAL_UNIT, this)) iniUnits_.InitParseText();
  if (nextUnits_.SubclassDlgItem(IDC_ST_NEXT_UNIT, this)) nextUnits_.InitParseText();
  QvoPropertyPage::OnInitDialog();
  return TRUE;
}

// Shows the object's values. filling_ is a counter rather than a flag, so a nested fill does not
// end the outer one early, and it must be back at its old value on return or later typing would be
// ignored.
void QvosStoragePage::InitializeDialog() {
  if (!object_) return;
  QvosExtentObj& o = *object_;
  ++filling_;
  const BOOL creating = o.IsCreating();
  // Each group shows the unit its value is held in (kilobytes for a loaded or new object).
  iniUnits_.SetSelection(o.IniUnit() == QVOS_KILOBYTES ? 0 : 1);
  nextUnits_.SetSelection(o.NextUnit() == QVOS_KILOBYTES ? 0 : 1);
  SetDlgItemText(IDC_ST_INITIAL, o.GetIniExtent());
  SetDlgItemText(IDC_ST_NEXT, o.GetNextExtent());
  SetDlgItemText(IDC_ST_PCTINCREASE, o.GetPctIncrease());
  SetDlgItemText(IDC_ST_MINEXTENTS, o.GetMinExtents());
  SetDlgItemText(IDC_ST_MAXEXTENTS, o.GetMaxExtents());
  // The initial extent and the minimum extents are fixed when the segment is made, so an existing
  // object shows them disabled.
  if (!creating) {
    EnableField(IDC_ST_INITIAL, IDC_ST_INITIAL_LABEL, FALSE);
    EnableField(IDC_ST_MINEXTENTS, IDC_ST_MINEXTENTS_LABEL, FALSE);
  }
  // Unlimited and a number exclude each other. For unlimited the edit is emptied and disabled,
  // while the object keeps its stored number.
  if (o.GetMaxExtValueYN()) {
    CheckDlgButton(IDC_ST_UNLIMITED, BST_UNCHECKED);
    CheckDlgButton(IDC_ST_MAXVALUE, BST_CHECKED);
    Enable(this, IDC_ST_MAXEXTENTS, TRUE);
  } else {
    CheckDlgButton(IDC_ST_UNLIMITED, BST_CHECKED);
    CheckDlgButton(IDC_ST_MAXVALUE, BST_UNCHECKED);
    SetDlgItemText(IDC_ST_MAXEXTENTS, "");
    Enable(this, IDC_ST_MAXEXTENTS, FALSE);
  }
  // Without a connected session the version code is 0, so both choices are disabled as they are
  // for a server below 5.
  const BOOL unlimited = VersionCode(&o) >= 5;
  Enable(this, IDC_ST_UNLIMITED, unlimited);
  Enable(this, IDC_ST_MAXVALUE, unlimited);
  // The manual and automatic choices are set to manual before they are hidden, so their checked
  // state is defined even though this page does not show them.
  CheckDlgButton(IDC_ST_MANUAL, BST_CHECKED);
  CheckDlgButton(IDC_ST_AUTOMATIC, BST_UNCHECKED);
  for (UINT id : {IDC_ST_MANUAL, IDC_ST_AUTOMATIC, IDC_ST_NOTE}) GetDlgItem(int(id))->ShowWindow(SW_HIDE);
  SetDlgItemText(IDC_ST_INITRANS, o.GetIniTrans());
  SetDlgItemText(IDC_ST_MAXTRANS, o.GetMaxTrans());
  SetDlgItemText(IDC_ST_PCTFREE, o.GetPctFree());
  SetDlgItemText(IDC_ST_PCTUSED, o.GetPctUsed());
  SetDlgItemText(IDC_ST_FREELISTS, o.GetFreelists());
  SetDlgItemText(IDC_ST_FLGROUPS, o.GetFreelistGroups());
  if (!creating) EnableField(IDC_ST_INITRANS, IDC_ST_INITRANS_LABEL, FALSE);
  EnableField(IDC_ST_FREELISTS, IDC_ST_FREELISTS_LABEL, FALSE);
  EnableField(IDC_ST_FLGROUPS, IDC_ST_FLGROUPS_LABEL, FALSE);
  --filling_;
}

// Runs from OnCommand, which has checked object_. The flags are set before UpdateModified because
// it may read them to decide whether the object changed. An emptied row count switches the
// estimate's input off again.
void QvosStoragePage::OnRowsChanged() {
  QvosExtentObj& o = *object_;
  const CString text = Text(this, IDC_ST_ROWS);
  o.SetIniNoRows(text);
  o.m_initialRowsChanged = 1;
  const int on = text.IsEmpty() ? 0 : 1;
  o.m_calcInputsChanged = on;
  o.UpdateModified();
  EnableAutoCalcControls(on);
}

// For an existing object the growth text alone switches the estimate input on or off. While
// creating, the row count decides that: a growth text leaves m_calcInputsChanged as it is, and an
// emptied one only brings the statement up to date.
void QvosStoragePage::OnGrowthChanged() {
  QvosExtentObj& o = *object_;
  const CString text = Text(this, IDC_ST_GROWTH);
  o.SetNextNoRows(text);
  o.m_growthChanged = 1;
  const bool creating = o.IsCreating() != FALSE;
  if (!text.IsEmpty()) {
    if (!creating) {
      o.m_calcInputsChanged = 1;
      o.UpdateModified();
      EnableAutoCalcControls(1);
    } else if (o.m_calcInputsChanged) {
      o.UpdateModified();
    }
  } else if (creating) {
    o.UpdateModified();
  } else {
    o.m_calcInputsChanged = 0;
    o.UpdateModified();
    EnableAutoCalcControls(0);
  }
}

// The old unit has to be saved before the new one replaces it. Without a selection the unit
// becomes empty. The object is refreshed only when the estimate is in use, as the unit has no
// effect otherwise.
void QvosStoragePage::OnTimeUnitChanged() {
  QvosExtentObj& o = *object_;
  auto* box = static_cast<CComboBox*>(GetDlgItem(IDC_ST_TIMEUNIT));
  CString text;
  if (box->GetCurSel() >= 0) box->GetLBText(box->GetCurSel(), text);
  o.SetTimeUnitPrev(o.GetTimeUnit());
  o.SetTimeUnit(text);
  o.m_timeUnitChanged = 1;
  if (o.m_calcInputsChanged) o.UpdateModified();
}

BOOL QvosStoragePage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (!object_ || filling_) return QvoPropertyPage::OnCommand(wParam, lParam);
  QvosExtentObj& o = *object_;
  const bool changed = code == EN_CHANGE;
  // The number and its unit are handed over together whichever of them changed: "10" stays in the
  // edit when the second button is chosen, but now means ten megabytes.
  if ((changed && id == IDC_ST_INITIAL) || (code == WORD(QVXC_RB_CHANGED) && id == IDC_ST_INITIAL_UNIT)) {
    o.SetIniExtent(Text(this, IDC_ST_INITIAL), UnitOf(iniUnits_));
  } else if ((changed && id == IDC_ST_NEXT) || (code == WORD(QVXC_RB_CHANGED) && id == IDC_ST_NEXT_UNIT)) {
    o.SetNextExtent(Text(this, IDC_ST_NEXT), UnitOf(nextUnits_));
  } else if (changed && id == IDC_ST_PCTINCREASE) {
    o.SetPctIncrease(Text(this, id));
  } else if (changed && id == IDC_ST_MINEXTENTS) {
    o.SetMinExtents(Text(this, id));
  } else if (changed && id == IDC_ST_MAXEXTENTS) {
    o.SetMaxExtents(Text(this, id));
  } else if (code == BN_CLICKED && id == IDC_ST_UNLIMITED) {
    o.SetMaxExtValueYN(0);
    // The stored number stays; only the edit is emptied.
    ++filling_;
    SetDlgItemText(IDC_ST_MAXEXTENTS, "");
    --filling_;
    Enable(this, IDC_ST_MAXEXTENTS, FALSE);
  } else if (code == BN_CLICKED && id == IDC_ST_MAXVALUE) {
    // Brings back the number the object kept while unlimited was chosen; the fill guard keeps that
    // text from being stored as a new edit.
    o.SetMaxExtValueYN(1);
    Enable(this, IDC_ST_MAXEXTENTS, TRUE);
    ++filling_;
    SetDlgItemText(IDC_ST_MAXEXTENTS, o.GetMaxExtents());
    --filling_;
  } else if (changed && id == IDC_ST_INITRANS) {
    o.SetIniTrans(Text(this, id));
  } else if (changed && id == IDC_ST_MAXTRANS) {
    o.SetMaxTrans(Text(this, id));
  } else if (changed && id == IDC_ST_PCTFREE) {
    o.SetPctFree(Text(this, id));
  } else if (changed && id == IDC_ST_PCTUSED) {
    o.SetPctUsed(Text(this, id));
  } else if (changed && id == IDC_ST_FREELISTS) {
    o.SetFreelists(Text(this, id));
  } else if (changed && id == IDC_ST_FLGROUPS) {
    o.SetFreelistGroups(Text(this, id));
  } else if (changed && id == IDC_ST_ROWS) {
    OnRowsChanged();
  } else if (changed && id == IDC_ST_GROWTH) {
    OnGrowthChanged();
  } else if (code == CBN_SELCHANGE && id == IDC_ST_TIMEUNIT) {
    OnTimeUnitChanged();
  } else {
    return QvoPropertyPage::OnCommand(wParam, lParam);
  }
  // Reached for the controls handled above; other commands have already returned through the base
  // class.
  SetModified(o.IsModified());
  return TRUE;
}

// ---- advanced storage page ----

QvosAdvStoragePage::QvosAdvStoragePage() : QvoPropertyPage(IDD_ADV_STORAGE) {}

QvosAdvStoragePage::QvosAdvStoragePage(QvosExtentObj* object) : QvoPropertyPage(IDD_ADV_STORAGE), object_(object) {}

QvosAdvStoragePage::~QvosAdvStoragePage() = default;

void QvosAdvStoragePage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  object_ = dynamic_cast<QvosExtentObj*>(object);
}

BOOL QvosAdvStoragePage::OnInitDialog() {
  QvoPropertyPage::OnInitDialog();
  return TRUE;
}

// The loop needs the ids from IDC_AS_PARALLEL to IDC_AS_INSTANCES to be consecutive, each with a
// control on the page.
void QvosAdvStoragePage::InitializeDialog() {
  for (UINT id = IDC_AS_PARALLEL; id <= IDC_AS_INSTANCES; ++id) Enable(this, id, FALSE);
}

// Switching parallel off also clears degree and instances in the object and in the controls, so
// that switching it on again starts from the defaults.
void QvosAdvStoragePage::OnParallelClicked() {
  QvosExtentObj& o = *object_;
  const int p = IsDlgButtonChecked(IDC_AS_PARALLEL) == BST_CHECKED ? 1 : 0;
  ++filling_;
  if (!p) {
    o.SetDegree("");
    SetDlgItemText(IDC_AS_DEGREE, "");
    o.SetDegValue(0);
    CheckDlgButton(IDC_AS_DEGREE_DEFAULT, BST_CHECKED);
    CheckDlgButton(IDC_AS_DEGREE_SET, BST_UNCHECKED);
    o.SetInstances("");
    SetDlgItemText(IDC_AS_INSTANCES, "");
    o.SetInstValue(0);
    CheckDlgButton(IDC_AS_INSTANCES_DEFAULT, BST_CHECKED);
    CheckDlgButton(IDC_AS_INSTANCES_SET, BST_UNCHECKED);
  }
  --filling_;
  // Degree controls need the query option, instance controls the server option, and both need
  // parallel to be checked. With only the query option on, the degree buttons are enabled and the
  // instance controls stay disabled; the degree edit also needs a degree to be given.
  const BOOL q = o.GetParallelQueryYN() && p, s = o.GetParallelServerYN() && p;
  Enable(this, IDC_AS_DEGREE, q && o.GetDegValue());
  Enable(this, IDC_AS_DEGREE_SET, q);
  Enable(this, IDC_AS_DEGREE_DEFAULT, q);
  Enable(this, IDC_AS_INSTANCES, s && o.GetInstValue());
  Enable(this, IDC_AS_INSTANCES_SET, s);
  Enable(this, IDC_AS_INSTANCES_DEFAULT, s);
  Enable(this, IDC_AS_DEGREE_LABEL, q);
  Enable(this, IDC_AS_INSTANCES_LABEL, s);
  o.SetParallel(p);
  o.CheckParallelModified();
}

BOOL QvosAdvStoragePage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (!object_ || filling_) return QvoPropertyPage::OnCommand(wParam, lParam);
  QvosExtentObj& o = *object_;
  if (code == BN_CLICKED && id == IDC_AS_PARALLEL) {
    OnParallelClicked();
  } else if (code == BN_CLICKED && id == IDC_AS_DEGREE_SET) {
    o.SetDegValue(1);
    Enable(this, IDC_AS_DEGREE, TRUE);
  } else if (code == BN_CLICKED && id == IDC_AS_DEGREE_DEFAULT) {
    // Going back to the default drops the typed number from the object and the edit together, so
    // no hidden value is left behind.
    o.SetDegValue(0);
    o.SetDegree("");
    ++filling_;
    SetDlgItemText(IDC_AS_DEGREE, "");
    --filling_;
    Enable(this, IDC_AS_DEGREE, FALSE);
  } else if (code == EN_CHANGE && id == IDC_AS_DEGREE) {
    o.SetDegree(Text(this, id));
  } else if (code == BN_CLICKED && id == IDC_AS_INSTANCES_SET) {
    o.SetInstValue(1);
    Enable(this, IDC_AS_INSTANCES, TRUE);
  } else if (code == BN_CLICKED && id == IDC_AS_INSTANCES_DEFAULT) {
    o.SetInstValue(0);
    o.SetInstances("");
    ++filling_;
    SetDlgItemText(IDC_AS_INSTANCES, "");
    --filling_;
    Enable(this, IDC_AS_INSTANCES, FALSE);
  } else if (code == EN_CHANGE && id == IDC_AS_INSTANCES) {
    o.SetInstances(Text(this, id));
  } else {
    return QvoPropertyPage::OnCommand(wParam, lParam);
  }
  SetModified(o.IsModified());
  return TRUE;
}

// ---- advanced storage dialog ----

QvosStorageAdvancedDlg::QvosStorageAdvancedDlg(CWnd* parent) : CDialog(IDD_STORAGE_ADVANCED, parent) {}

QvosStorageAdvancedDlg::QvosStorageAdvancedDlg(QvosExtentObj* object, CWnd* parent)
    : CDialog(IDD_STORAGE_ADVANCED, parent), object_(object) {}

QvosStorageAdvancedDlg::~QvosStorageAdvancedDlg() = default;

BOOL QvosStorageAdvancedDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!object_) return TRUE;
  QvosExtentObj& o = *object_;
  // Two copies are kept of each value: one takes the edits, the other remembers what the dialog
  // opened with, for the comparison in OnOK.
  openFreelists_ = freelists_ = o.GetFreelists();
  openFreelistGroups_ = freelistGroups_ = o.GetFreelistGroups();
  openPctFree_ = pctFree_ = o.GetPctFree();
  openPctUsed_ = pctUsed_ = o.GetPctUsed();
  openIniTrans_ = iniTrans_ = o.GetIniTrans();
  openMaxTrans_ = maxTrans_ = o.GetMaxTrans();
  for (UINT id : {IDC_ST_FREELISTS, IDC_ST_FREELISTS_LABEL, IDC_ST_FLGROUPS, IDC_ST_FLGROUPS_LABEL})
    Enable(this, id, FALSE);
  ++filling_;
  SetDlgItemText(IDC_ST_FREELISTS, freelists_);
  SetDlgItemText(IDC_ST_FLGROUPS, freelistGroups_);
  SetDlgItemText(IDC_ST_PCTFREE, pctFree_);
  SetDlgItemText(IDC_ST_PCTUSED, pctUsed_);
  SetDlgItemText(IDC_ST_INITRANS, iniTrans_);
  SetDlgItemText(IDC_ST_MAXTRANS, maxTrans_);
  --filling_;
  // The initial transaction count can be chosen only while the object is being created.
  if (!o.IsCreating()) {
    Enable(this, IDC_ST_INITRANS, FALSE);
    Enable(this, IDC_ST_INITRANS_LABEL, FALSE);
  }
  return TRUE;
}

BOOL QvosStorageAdvancedDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (code != EN_CHANGE || filling_ || !object_) return CDialog::OnCommand(wParam, lParam);
  // Maps the control to the member that buffers it. An id not listed gives null and goes to the
  // base class.
  QvxnString* edited = id == IDC_ST_FREELISTS  ? &freelists_
                       : id == IDC_ST_FLGROUPS ? &freelistGroups_
                       : id == IDC_ST_PCTFREE  ? &pctFree_
                       : id == IDC_ST_PCTUSED  ? &pctUsed_
                       : id == IDC_ST_INITRANS ? &iniTrans_
                       : id == IDC_ST_MAXTRANS ? &maxTrans_
                                               : nullptr;
  if (!edited) return CDialog::OnCommand(wParam, lParam);
  *edited = Text(this, id);
  return TRUE;
}

void QvosStorageAdvancedDlg::OnOK() {
  if (object_) {
    QvosExtentObj& o = *object_;
    // Compare is nonzero when the texts differ, so the setter of an untouched value is not called
    // and does not disturb the object's change tracking. Cancel leaves the object as it was.
    if (freelists_.Compare(openFreelists_)) o.SetFreelists(freelists_);
    if (freelistGroups_.Compare(openFreelistGroups_)) o.SetFreelistGroups(freelistGroups_);
    if (pctFree_.Compare(openPctFree_)) o.SetPctFree(pctFree_);
    if (pctUsed_.Compare(openPctUsed_)) o.SetPctUsed(pctUsed_);
    if (iniTrans_.Compare(openIniTrans_)) o.SetIniTrans(iniTrans_);
    if (maxTrans_.Compare(openMaxTrans_)) o.SetMaxTrans(maxTrans_);
  }
  EndDialog(IDOK);
}
