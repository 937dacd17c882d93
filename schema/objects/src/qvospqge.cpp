/*
 * Shows and edits one stored PL/SQL object on a property page, with a rich edit control created at
 * run time as the source editor. The editor reports typed characters to the page through
 * OnCommand, and the page writes name, owner and source straight into the object. InitializeDialog
 * fills the controls from the object and raises initializing_ meanwhile, so that its own changes
 * are not taken for the user's. A separate error window is tracked in errors_ and goes away on a
 * page switch or a recompile.
 */
#include "qvos/qvospqge.h"

#include <memory>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxnstring.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/sql/cowubses.h"
#include "qvos/qvoserms.h"
#include "qvos/qvospq.h"

namespace {

QvxnString Message(UINT number) {
  QvxnString m;
  m.LoadMessage(number, "QVS", 0);
  return m;
}

}  // namespace

// ---- the source editor ----

void QovsPLSQLSourceEdit::OnChar(UINT ch, UINT repeat, UINT flags) {
  if (ch == '\t' && !IsCtrlHeld()) {
    // Shown as held while the control processes the key, so a tab is inserted.
    SetCtrlHeld(TRUE);
    CRichEditCtrl::OnChar(ch, repeat, flags);
    SetCtrlHeld(FALSE);
  } else {
    CRichEditCtrl::OnChar(ch, repeat, flags);
  }
  // The page reads the text back from the control, so it is told only after the key has been
  // processed. Code 0 is the one its OnCommand accepts for this id.
  if (CWnd* parent = GetParent()) parent->OnCommand(MAKEWPARAM(IDC_PQ_SOURCE, 0), 0);
}

// Asking for Tab keeps the dialog from using it to move the focus, so it reaches OnChar. Without
// DLGC_HASSETSEL the dialog does not select the whole source when the editor gets the focus.
UINT QovsPLSQLSourceEdit::OnGetDlgCode() { return (CRichEditCtrl::OnGetDlgCode() & ~DLGC_HASSETSEL) | DLGC_WANTTAB; }

long QovsPLSQLSourceEdit::OnImeEndComposition() {
  if (page_) page_->OnSourceChanged();
  return 1;
}

// ---- the page ----

QvosPQGeneralPage::QvosPQGeneralPage(QvosPLSQLObject* object, UINT templateId)
    : QvoPropertyPage(templateId), object_(object) {}

// Either this or PostNcDestroy may find the error window still open; each clears errors_, so the
// window is destroyed once.
QvosPQGeneralPage::~QvosPQGeneralPage() {
  if (errors_) errors_->DestroyWindow();
  errors_ = nullptr;
  source_.DestroyWindow();
}

void QvosPQGeneralPage::PostNcDestroy() {
  if (errors_) errors_->DestroyWindow();
  errors_ = nullptr;
  QvoPropertyPage::PostNcDestroy();
}

BOOL QvosPQGeneralPage::OnInitDialog() {
  // The editor exists before the base fills the page (InitializeDialog).
  if (plat::ui::HasDlgItem(this, IDC_PQ_SOURCEFRAME)) {
    CRect rect;
    CWnd* frame = GetDlgItem(IDC_PQ_SOURCEFRAME);
    frame->GetWindowRect(&rect);
    ScreenToClient(&rect);
    source_.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | WS_VSCROLL | WS_HSCROLL | ES_AUTOVSCROLL |
                       ES_AUTOHSCROLL | ES_WANTRETURN,
                   rect, this, IDC_PQ_SOURCE);
    source_.SetFixedPitchFont();
    source_.LimitText(16777215);
    source_.BringToTop();
    source_.SetOwnerPage(this);
  }
  QvoPropertyPage::OnInitDialog();
  SetModified(FALSE);
  return TRUE;
}

BOOL QvosPQGeneralPage::OnSetActive() {
  DestroyErrorMsgDialog();
  return QvoPropertyPage::OnSetActive();
}

BOOL QvosPQGeneralPage::OnKillActive() {
  DestroyErrorMsgDialog();
  return QvoPropertyPage::OnKillActive();
}

void QvosPQGeneralPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  object_ = dynamic_cast<QvosPLSQLObject*>(object);
}

void QvosPQGeneralPage::InitializeDialog() {
  if (!object_) return;
  // Setting the name raises EN_CHANGE at once, and OnCommand ignores it while this count is above
  // zero.
  ++initializing_;
  const bool creating = object_->IsCreating() != FALSE;
  auto* owner = static_cast<CComboBox*>(GetDlgItem(IDC_PQ_OWNER));
  owner->ResetContent();
  if (!creating) {
    owner->AddString(object_->GetSchemaName());
  } else {
    QveDataSet* rows = nullptr;
    try {
      CString schema = object_->GetSchemaName();
      if (schema.IsEmpty()) schema = object_->GetDefaultSchemaName();
      object_->GetSession()->DoDataSQLAction("UserList", &rows, nullptr, nullptr);
      for (int r = 0; rows && r < rows->NumRows(); ++r) owner->AddString(rows->GetItem(r, 0).c_str());
      owner->SelectString(-1, schema);
      // Reached only when the user list was read: a new object without a schema takes the default
      // one here.
      object_->SetSchema(schema);
    } catch (const COleDispatchException&) {
      QmrTrace("Initialization Failure!!!\n");
    }
    // The rows belong to this method, also after a failed query, when the pointer may still be
    // null.
    delete rows;
  }
  SetDlgItemText(IDC_PQ_NAME, object_->GetObjectName());
  GetDlgItem(IDC_PQ_NAME)->EnableWindow(creating);
  owner->SelectString(-1, object_->GetSchemaName());
  owner->EnableWindow(creating);
  GetDlgItem(IDC_PQ_STATUS)->ShowWindow(creating ? SW_HIDE : SW_SHOW);
  SetDlgItemText(IDC_PQ_STATUS, object_->GetStatus());
  GetDlgItem(IDC_PQ_ERRORS)->EnableWindow(!creating && object_->GetStatus() != "Valid");
  SetDlgItemText(IDC_PQ_CREATED, object_->GetCreated());
  SetDlgItemText(IDC_PQ_CHANGED, object_->GetModified());
  GetDlgItem(IDC_PQ_RECOMPILE)->EnableWindow(!creating);
  SetDlgItemText(IDC_PQ_FIRSTLINE, object_->GetSrcLineOne());
  if (!object_->IsWrapped() && !object_->IsCompressed()) {
    source_.EnableWindow(TRUE);
    source_.SetWindowText(object_->GetSource());
  } else {
    // A message takes the place of source that is wrapped or compressed. The editor is locked with
    // it, since OnSourceChanged would store that message as the object's source.
    source_.EnableWindow(FALSE);
    source_.SetWindowText(Message(1902));
  }
  --initializing_;
}

BOOL QvosPQGeneralPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == IDC_PQ_NAME && code == EN_CHANGE) {
    if (!initializing_) OnNameChanged();
    return TRUE;
  }
  if (id == IDC_PQ_OWNER && code == CBN_SELCHANGE) {
    if (!initializing_) OnOwnerChanged();
    return TRUE;
  }
  if (id == IDC_PQ_SOURCE && code == 0) {
    if (!initializing_) OnSourceChanged();
    return TRUE;
  }
  if (id == IDC_PQ_ERRORS && code == BN_CLICKED) {
    OnShowErrors();
    return TRUE;
  }
  if (id == IDC_PQ_RECOMPILE && code == BN_CLICKED) {
    OnRecompile();
    return TRUE;
  }
  return QvoPropertyPage::OnCommand(wParam, lParam);
}

void QvosPQGeneralPage::OnNameChanged() {
  CString name;
  GetDlgItemText(IDC_PQ_NAME, name);
  object_->SetPLSQLName(name);
  CString line = object_->GetPLSQLObjectType(1) + " " + name;
  object_->SetSrcLineOne(line);
  SetDlgItemText(IDC_PQ_FIRSTLINE, line);
}

void QvosPQGeneralPage::OnOwnerChanged() {
  auto* owner = static_cast<CComboBox*>(GetDlgItem(IDC_PQ_OWNER));
  const int sel = owner->GetCurSel();
  if (sel < 0) return;
  CString schema;
  owner->GetLBText(sel, schema);
  object_->SetSchema(schema);
}

void QvosPQGeneralPage::OnSourceChanged() {
  CString text;
  source_.GetWindowText(text);
  object_->SetSource(text);
  SetModified(object_->IsModified());
}

void QvosPQGeneralPage::DestroyErrorMsgDialog() {
  if (!errors_) return;
  // errors_ is cleared before the window goes, so code that runs during DestroyWindow no longer
  // finds it.
  QvosErrorMessageDialog* d = errors_;
  errors_ = nullptr;
  d->DestroyWindow();
  SetDlgItemText(IDC_PQ_ERRORS, Message(1903));
}

// One button creates the window on first use and afterwards hides or shows it. Its label follows:
// message 1904 while the window is visible, 1903 once it is hidden or destroyed.
void QvosPQGeneralPage::OnShowErrors() {
  if (errors_) {
    if (errors_->IsWindowVisible()) {
      errors_->ShowWindow(SW_HIDE);
      SetDlgItemText(IDC_PQ_ERRORS, Message(1903));
    } else {
      errors_->ShowWindow(SW_SHOW);
      SetDlgItemText(IDC_PQ_ERRORS, Message(1904));
    }
    return;
  }
  auto* d = new (std::nothrow) QvosErrorMessageDialog(this);
  if (!d) {
    QmrTrace("Failed to create Error Messages dialog box\n");
    return;
  }
  errors_ = d;
  // Only a dialog whose Create failed is deleted here. Once it has a window, this page ends it
  // through DestroyWindow alone.
  if (!d->Create(IDD_PQ_ERRORS, nullptr)) {
    errors_ = nullptr;
    delete d;
    QmrTrace("Failed to create Error Messages dialog box\n");
    return;
  }
  SetDlgItemText(IDC_PQ_ERRORS, Message(1904));
}

void QvosPQGeneralPage::OnRecompile() {
  DestroyErrorMsgDialog();
  auto* button = static_cast<CButton*>(GetDlgItem(IDC_PQ_RECOMPILE));
  button->SetState(TRUE);
  button->EnableWindow(FALSE);
  button->SetWindowText(Message(1905));
  // Only a successful recompile refills the page; after a failure the controls keep what they
  // showed. InitializeDialog also sets the button's enabled state, so the lines below settle it
  // last.
  if (object_->Recompile().Succeeded()) InitializeDialog();
  button->SetWindowText(Message(1905));
  button->EnableWindow(TRUE);
  button->SetState(FALSE);
}

// The four pages differ here only in object class and dialog template; the shared base does the
// rest.
QvosFNGeneralPage::QvosFNGeneralPage(QvosFunction* object)
    : QvosPQGeneralPage(object, 9483) {}
QvosPCGeneralPage::QvosPCGeneralPage(QvosProcedure* object)
    : QvosPQGeneralPage(object, 9481) {}
QvosPKGeneralPage::QvosPKGeneralPage(QvosPackage* object)
    : QvosPQGeneralPage(object, 9300) {}
QvosPBGeneralPage::QvosPBGeneralPage(QvosPackageBody* object)
    : QvosPQGeneralPage(object, 9485) {}
