/*
 * Edits the limits on a backup set and writes each change straight into the object, so no separate
 * store step is needed on leaving. Two layouts share the code: SetSizeTemplate selects the one
 * with a size limit, and the other has a plain check box for the file limit. ApplySetSizeRule,
 * EnableSetSizeControls and EnableFilesPerSet keep the controls consistent, and the last also
 * stores the enabled flag.
 */
#include "qvrbackupfilterpg.h"

#include <cstdlib>

namespace {
enum : int {
  kFilesPerSet = 7261,
  kSlider = 7262,
  kLow = 7265,
  kValue = 7266,
  kHigh = 7267,
  kLimitBySize = 7306,
  kByFiles = 7374,
  kBySize = 7375,
  kSize = 7062,
  kUnit = 7564,
  kSizeLabel = 7563,
  kSizeLabel2 = 7570,
  kSizeLabel3 = 7571,
  kHeading = 7333,
};
}  // namespace

QvrBackupFilterPg::QvrBackupFilterPg(QvrObject* object)
    : QvrR8Page(object, object->GetFilterPageId(), 14064, kHeading) {}

QvrBackupFilterPg::~QvrBackupFilterPg() = default;

BOOL QvrBackupFilterPg::SetSizeTemplate() const { return version7_ && InWizard(); }

BOOL QvrBackupFilterPg::OnInitDialog() {
  // Read before anything here tests it: SetSizeTemplate and EnableFilesPerSet both depend on this
  // flag.
  version7_ = Obj()->IsDBVersion7();
  const BOOL r = QvrR8Page::OnInitDialog();
  if (plat::ui::HasDlgItem(this, kFilesPerSet))
    plat::ui::OnNotify(this, kFilesPerSet, BN_CLICKED,
                       [this] { EnableFilesPerSet(IsDlgButtonChecked(kFilesPerSet) ? TRUE : FALSE); });
  if (SetSizeTemplate()) {
    plat::ui::OnNotify(this, kSize, EN_CHANGE, [this] { StoreSetSize(); });
    plat::ui::OnNotify(this, kUnit, QVXC_RB_CHANGED, [this] { StoreSetSize(); });
    plat::ui::OnNotify(this, kLimitBySize, BN_CLICKED, [this] {
      const BOOL on = IsDlgButtonChecked(kLimitBySize) ? TRUE : FALSE;
      Obj()->SetSetSizeEnabled(on);
      ApplySetSizeRule(on);
    });
    // Limiting by files and limiting by size exclude each other, so each handler enables its own
    // controls, disables the other's and stores the matching flag.
    plat::ui::OnNotify(this, kByFiles, BN_CLICKED, [this] {
      Obj()->SetFilesPerSetEnabled(1);
      EnableSetSizeControls(FALSE);
      EnableFilesPerSet(TRUE);
      CheckDlgButton(kByFiles, BST_CHECKED);
      CheckDlgButton(kBySize, BST_UNCHECKED);
    });
    plat::ui::OnNotify(this, kBySize, BN_CLICKED, [this] {
      Obj()->SetFilesPerSetEnabled(0);
      EnableSetSizeControls(TRUE);
      EnableFilesPerSet(FALSE);
    });
  }
  return r;
}

void QvrBackupFilterPg::EnableSetSizeControls(BOOL on) {
  for (int id : {kSize, kUnit, kSizeLabel}) GetDlgItem(id)->EnableWindow(on);
  unit_.EnableWindow(on);
}

// With the limit off, everything below it is disabled and the object's files-per-set flag becomes
// 0 through EnableFilesPerSet. With it on, the By Files button decides: checked gives an active
// slider and a disabled size field, unchecked the reverse.
void QvrBackupFilterPg::ApplySetSizeRule(BOOL limitOn) {
  if (!limitOn) {
    for (int id : {kSizeLabel2, kSizeLabel3, kByFiles, kBySize}) GetDlgItem(id)->EnableWindow(FALSE);
    EnableSetSizeControls(FALSE);
    EnableFilesPerSet(FALSE);
    return;
  }
  for (int id : {kByFiles, kBySize, kSizeLabel2, kSizeLabel3}) GetDlgItem(id)->EnableWindow(TRUE);
  const BOOL byFiles = IsDlgButtonChecked(kByFiles) ? TRUE : FALSE;
  EnableSetSizeControls(!byFiles);
  EnableFilesPerSet(byFiles);
}

void QvrBackupFilterPg::InitializeDialog() {
  if (SetSizeTemplate()) {
    const BOOL limitOn = Obj()->GetSetSizeEnabled() ? TRUE : FALSE;
    CheckDlgButton(kLimitBySize, limitOn ? BST_CHECKED : BST_UNCHECKED);
    // The unit control is attached only while unit_ has no window.
    if (!unit_.GetSafeHwnd()) {
      unit_.SubclassDlgItem(kUnit, this);
      unit_.InitParseText();
    }
    ShowSetSize();
    // The flag is read and the buttons are set before ApplySetSizeRule, which reads the button and
    // overwrites the flag.
    const BOOL byFiles = Obj()->GetFilesPerSetEnabled() ? TRUE : FALSE;
    CheckDlgButton(kByFiles, byFiles ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kBySize, byFiles ? BST_UNCHECKED : BST_CHECKED);
    ApplySetSizeRule(limitOn);
  }
  if (InWizard()) {
    EnableSheetButton(QVR_IDC_BACK, TRUE);
    EnableSheetButton(QVR_IDC_NEXT, TRUE);
  }
  slider_.SubclassDlgItem(kSlider, this);
  slider_.SetRange(1, 100, TRUE);
  const CString files = Obj()->GetFilesPerSet();
  // With no stored count, the slider's position and the three texts are left as they are.
  if (!files.IsEmpty()) {
    slider_.SetPos(std::atoi(files.str().c_str()));
    EnableFilesPerSet(Obj()->GetFilesPerSetEnabled() ? TRUE : FALSE);
    SetDlgItemText(kValue, files);
    SetDlgItemText(kLow, "1");
    SetDlgItemText(kHigh, "100");
  }
}

void QvrBackupFilterPg::ShowSetSize() {
  CString text;
  int megabytes = 0;
  Obj()->GetSetSize(text, megabytes);
  // A size of 0 is shown as an empty field.
  if (text == "0") text = "";
  unit_.SetSelection(megabytes ? 1 : 0);
  SetDlgItemText(kSize, text);
}

void QvrBackupFilterPg::StoreSetSize() {
  CString text;
  GetDlgItemText(kSize, text);
  // Mirrors ShowSetSize: the second choice is stored as 1, and a selection of 0 or below as 0.
  Obj()->SetSetSize(text, unit_.GetSelection() > 0 ? 1 : 0);
}

// More than a display change: the object's flag follows the controls. The check box is updated
// only off version 7, and only if the template has it.
void QvrBackupFilterPg::EnableFilesPerSet(BOOL on) {
  if (!version7_ && plat::ui::HasDlgItem(this, kFilesPerSet))
    CheckDlgButton(kFilesPerSet, on ? BST_CHECKED : BST_UNCHECKED);
  for (int id : {kLow, kHigh, kSlider, kValue}) GetDlgItem(id)->EnableWindow(on);
  Obj()->SetFilesPerSetEnabled(on ? 1 : 0);
}

void QvrBackupFilterPg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  QvrR8Page::OnHScroll(code, pos, bar);
  // Scroll messages can arrive before InitializeDialog has attached the slider.
  if (!slider_.GetSafeHwnd()) return;
  // During a drag the position comes from the message; for other codes the slider's own position
  // is used. Dragging from 8 to 12 stores and shows "12", while a message that leaves the value at
  // 12 writes nothing.
  if (code == SB_THUMBTRACK) slider_.SetPos(int(pos));
  CString text;
  text.Format("%d", slider_.GetPos());
  if (text != Obj()->GetFilesPerSet()) {
    Obj()->SetFilesPerSet(text);
    SetDlgItemText(kValue, text);
  }
}

BOOL QvrBackupFilterPg::OnSetActive() {
  if (InWizard()) {
    EnableSheetButton(QVR_IDC_BACK, TRUE);
    EnableSheetButton(QVR_IDC_NEXT, TRUE);
    LoadHeading("filter.bmp");
  }
  return QvrR8Page::OnSetActive();
}

// The base class's answer is ignored, so it cannot hold the user on this page.
BOOL QvrBackupFilterPg::OnKillActive() {
  QvrR8Page::OnKillActive();
  return TRUE;
}

LRESULT QvrBackupFilterPg::OnWizardBack() { return GoBack(); }

LRESULT QvrBackupFilterPg::OnWizardNext() { return GoNext(Obj()->GetFilterPageId(), 7301); }

// Only the wizard commits from here; elsewhere the page just accepts.
BOOL QvrBackupFilterPg::OnWizardFinish() { return InWizard() ? CommitObject() : TRUE; }
