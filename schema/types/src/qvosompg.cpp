#include "qvos/qvosompg.h"

#include "plat/admin/qvxadbapp.h"
#include "plat/admin/qvxnstring.h"
#include "plat/ui/controls.h"
#include "qvos/qvosom.h"
#include "qvos/qvosot.h"

namespace {
// Child, visible, border, both scroll bars, multi-line, automatic scrolling
// both ways, Return accepted, and the editor's own style bit 0x400.
constexpr DWORD kEditorStyle = 0x50B014C4;
constexpr long kTextLimit = 0xFFFFFF;
}  // namespace

// ---- the body editor ----

QvosOMSourceEdit::QvosOMSourceEdit() = default;
QvosOMSourceEdit::~QvosOMSourceEdit() = default;

void QvosOMSourceEdit::OnChar(UINT ch, UINT repeat, UINT flags) {
  if (ch == '\t' && !IsCtrlHeld()) {
    // Shown as held while the control processes the key, so a tab is inserted.
    SetCtrlHeld(TRUE);
    CRichEditCtrl::OnChar(ch, repeat, flags);
    // Ctrl is known to be up in this branch, so setting it to FALSE afterwards restores the real
    // state.
    SetCtrlHeld(FALSE);
  } else {
    CRichEditCtrl::OnChar(ch, repeat, flags);
  }
  if (CWnd* parent = GetParent()) parent->OnCommand(MAKEWPARAM(IDC_OM_BODY, 0), 0);
}

// Without DLGC_WANTTAB the dialog would use Tab to leave the editor; DLGC_HASSETSEL is taken out
// so that the dialog does not select the whole text when the editor gets the focus.
UINT QvosOMSourceEdit::OnGetDlgCode() { return (CRichEditCtrl::OnGetDlgCode() & ~DLGC_HASSETSEL) | DLGC_WANTTAB; }

long QvosOMSourceEdit::OnImeEndComposition() {
  if (page_) page_->OnBodyChanged();
  return 1;
}

// ---- the body page ----

QvosOMBodyPage::QvosOMBodyPage(QvosObjectTypeMeth* meth) : QvoPropertyPage(IDD_OM_BODY), meth_(meth) {}

QvosOMBodyPage::~QvosOMBodyPage() { source_.DestroyWindow(); }

void QvosOMBodyPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  meth_ = dynamic_cast<QvosObjectTypeMeth*>(object);
}

BOOL QvosOMBodyPage::OnInitDialog() {
  // The editor exists before the base fills the page (InitializeDialog).
  QvxaDBApp* app = QvxaDBApp::Current();
  CFont* font = app ? app->GetFixedPitchFont() : nullptr;
  // A template without the frame control gets no editor, which is why the other methods test
  // GetSafeHwnd. GetWindowRect gives screen coordinates, and Create needs them relative to the
  // page.
  if (plat::ui::HasDlgItem(this, IDC_OM_BODYFRAME)) {
    CRect rect;
    GetDlgItem(IDC_OM_BODYFRAME)->GetWindowRect(&rect);
    ScreenToClient(&rect);
    source_.Create(kEditorStyle, rect, this, IDC_OM_BODY);
    source_.SetFont(font);
    source_.LimitText(kTextLimit);
    source_.BringToTop();
    source_.SetOwnerPage(this);
  }
  QvoPropertyPage::OnInitDialog();
  return TRUE;
}

void QvosOMBodyPage::InitializeDialog() {
  QvosObjectType* type = meth_ ? meth_->GetOT() : nullptr;
  if (!type) return;
  SetDlgItemText(IDC_OM_BODYHEADING, type->GetTypeBodyHeading());
  if (!source_.GetSafeHwnd()) return;
  source_.EnableWindow(TRUE);
  source_.SetWindowText(type->GetTypeBody());
}

void QvosOMBodyPage::OnBodyChanged() {
  QvosObjectType* type = meth_ ? meth_->GetOT() : nullptr;
  if (!type || !source_.GetSafeHwnd()) return;
  CString text;
  source_.GetWindowText(text);
  // The control breaks lines with CR LF, while the type keeps its body without the CR. SetTypeBody
  // also rebuilds the SQL text, so this happens at each typed character.
  type->SetTypeBody(QvxnString::StripCR(text));
}

BOOL QvosOMBodyPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_OM_BODY && HIWORD(wParam) == 0) {
    OnBodyChanged();
    return TRUE;
  }
  return QvoPropertyPage::OnCommand(wParam, lParam);
}

// ---- the advanced page ----

namespace {

// Pairs a check box with the getter and setter of its flag, so that filling, locking and storing
// are loops over one table.
struct Flag {
  UINT id;
  int (QvosObjectTypeMeth::*get)() const;
  void (QvosObjectTypeMeth::*set)(int);
};

constexpr Flag kFlags[] = {{IDC_OM_WNDS, &QvosObjectTypeMeth::GetPragmaWNDS, &QvosObjectTypeMeth::SetPragmaWNDS},
                           {IDC_OM_WNPS, &QvosObjectTypeMeth::GetPragmaWNPS, &QvosObjectTypeMeth::SetPragmaWNPS},
                           {IDC_OM_RNDS, &QvosObjectTypeMeth::GetPragmaRNDS, &QvosObjectTypeMeth::SetPragmaRNDS},
                           {IDC_OM_RNPS, &QvosObjectTypeMeth::GetPragmaRNPS, &QvosObjectTypeMeth::SetPragmaRNPS}};

}  // namespace

QvosOMAdvancedPage::QvosOMAdvancedPage(QvosObjectTypeMeth* meth) : QvoPropertyPage(IDD_OM_ADVANCED), meth_(meth) {}

QvosOMAdvancedPage::~QvosOMAdvancedPage() = default;

void QvosOMAdvancedPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  meth_ = dynamic_cast<QvosObjectTypeMeth*>(object);
}

BOOL QvosOMAdvancedPage::OnInitDialog() {
  QvoPropertyPage::OnInitDialog();
  return TRUE;
}

BOOL QvosOMAdvancedPage::OnKillActive() { return QvoPropertyPage::OnKillActive(); }

void QvosOMAdvancedPage::InitializeDialog() {
  if (!meth_) return;
  bool any = false;
  // The restriction box is not stored anywhere; it follows from the flags. With only RNDS on it is
  // ticked and the four boxes are open; with no flag on, it is clear and they are locked.
  for (const Flag& f : kFlags) any = any || (meth_->*f.get)() != 0;
  CheckDlgButton(IDC_OM_RESTRICT, any ? BST_CHECKED : BST_UNCHECKED);
  GetDlgItem(IDC_OM_RESTRICT)->EnableWindow(TRUE);
  for (const Flag& f : kFlags) {
    CheckDlgButton(f.id, (meth_->*f.get)() ? BST_CHECKED : BST_UNCHECKED);
    GetDlgItem(int(f.id))->EnableWindow(any);
  }
}

BOOL QvosOMAdvancedPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (meth_ && code == BN_CLICKED) {
    if (id == IDC_OM_RESTRICT) {
      // Only locks or unlocks the boxes: the flags keep their values.
      const BOOL on = IsDlgButtonChecked(IDC_OM_RESTRICT) == BST_CHECKED;
      for (const Flag& f : kFlags) GetDlgItem(int(f.id))->EnableWindow(on);
      return TRUE;
    }
    for (const Flag& f : kFlags)
      if (f.id == id) {
        (meth_->*f.set)(IsDlgButtonChecked(id) == BST_CHECKED ? 1 : 0);
        return TRUE;
      }
  }
  return QvoPropertyPage::OnCommand(wParam, lParam);
}
