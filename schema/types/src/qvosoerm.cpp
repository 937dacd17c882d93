#include "qvos/qvosoerm.h"

#include <new>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxnstring.h"
#include "plat/ui/waitcursor.h"
#include "qvos/qvoserms.h"
#include "qvos/qvosob.h"

namespace {

constexpr const char* kSource = "qvosoerm";
constexpr DWORD kVisible = 0x10000000;  // the window style bit of a visible window

CString Message(UINT number) {
  QvxnString m;
  m.LoadMessage(number, "QVS", 0);
  return m;
}

// The errors of one unit, in order; the three arrays must agree in length.
int Gather(const CStringArray& lines, const CStringArray& cols, const CStringArray& texts, CStringArray& allLines,
           CStringArray& allCols, CStringArray& allTexts) {
  if (lines.GetSize() != cols.GetSize() || lines.GetSize() != texts.GetSize()) QmrAssertFailedLine(kSource, __LINE__);
  for (int i = 0; i < lines.GetSize(); ++i) allLines.Add(lines[i]);
  for (int i = 0; i < cols.GetSize(); ++i) allCols.Add(cols[i]);
  for (int i = 0; i < texts.GetSize(); ++i) allTexts.Add(texts[i]);
  return texts.GetSize();
}

}  // namespace

// ---- the error list ----

QvosObjectsErrMsgDlg::QvosObjectsErrMsgDlg(QvosObjectsGenPageBase* owner) : owner_(owner) {}

QvosObjectsErrMsgDlg::~QvosObjectsErrMsgDlg() {
  if (owner_) owner_->OnErrorMsgDelete();
  list_.DestroyWindow();
}

BOOL QvosObjectsErrMsgDlg::Create() { return CDialog::Create(IDD_OB_ERRORS, nullptr); }

BOOL QvosObjectsErrMsgDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CWaitCursor wait;
  CRect rect;
  if (CWnd* frame = GetDlgItem(IDC_OB_ERRORLIST)) {
    frame->GetWindowRect(&rect);
    ScreenToClient(&rect);
    frame->ShowWindow(SW_HIDE);
  }
  list_.Create(rect, kVisible, this, IDC_OB_ERRORLIST);
  list_.InsertColumn("Line", 1, -1, 6);
  list_.InsertColumn("Col.", 1, -1, 6);
  list_.InsertColumn("Text of Error Message", 1, 0, 255);
  try {
    Fill();
  } catch (const std::exception& e) {
    // The rows made so far stay.
    QmrTrace("Compile errors not listed: %s\n", e.what());
  }
  list_.SizeToFitAllRows(-1, 1, 0);
  return TRUE;
}

void QvosObjectsErrMsgDlg::Fill() {
  QvosObjectBase* type = owner_ ? owner_->GetSchemaObject() : nullptr;
  if (!type) return;
  CStringArray lines, cols, texts;
  int count = 0;
  if (type->GetShowSpecErrors())
    count += Gather(type->GetSpecErrorLines(), type->GetSpecErrorCols(), type->GetSpecErrorText(), lines, cols, texts);
  if (type->GetShowBodyErrors())
    count += Gather(type->GetBodyErrorLines(), type->GetBodyErrorCols(), type->GetBodyErrorText(), lines, cols, texts);
  if (lines.GetSize() != count || cols.GetSize() != count) {
    QmrAssertFailedLine(kSource, __LINE__);
    return;
  }
  for (int i = 0; i < count; ++i) qvos::AppendErrorRows(list_, lines[i], cols[i], texts[i]);
}

void QvosObjectsErrMsgDlg::OnOK() {
  if (owner_)
    owner_->OnErrorMsgOK();
  else
    CDialog::OnOK();
}

void QvosObjectsErrMsgDlg::OnCancel() {
  if (owner_)
    owner_->OnErrorMsgOK();
  else
    CDialog::OnCancel();
}

void QvosObjectsErrMsgDlg::PostNcDestroy() {
  if (owner_)
    delete this;
  else
    CDialog::PostNcDestroy();
}

BOOL QvosObjectsErrMsgDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_OB_ERRORLIST && HIWORD(wParam) == BN_CLICKED) return TRUE;  // answered, nothing else
  return CDialog::OnCommand(wParam, lParam);
}

// ---- the general page base ----

QvosObjectsGenPageBase::QvosObjectsGenPageBase(UINT templateId, QvosObjectBase* object)
    : QvoPropertyPage(templateId), object_(object) {}

QvosObjectsGenPageBase::~QvosObjectsGenPageBase() { DestroyErrorMsgDialog(); }

void QvosObjectsGenPageBase::PostNcDestroy() {
  if (QvosObjectsErrMsgDlg* d = errors_) {
    errors_ = nullptr;
    d->DestroyWindow();
  }
  QvoPropertyPage::PostNcDestroy();
}

void QvosObjectsGenPageBase::OnOK() { QvoPropertyPage::OnOK(); }

void QvosObjectsGenPageBase::OnCancel() { QvoPropertyPage::OnCancel(); }

BOOL QvosObjectsGenPageBase::OnSetActive() {
  DestroyErrorMsgDialog();
  return QvoPropertyPage::OnSetActive();
}

BOOL QvosObjectsGenPageBase::OnKillActive() {
  DestroyErrorMsgDialog();
  return QvoPropertyPage::OnKillActive();
}

void QvosObjectsGenPageBase::EnableErrorsButton() {
  CWnd* button =
      GetSafeHwnd() && plat::ui::HasDlgItem(this, IDC_OB_SHOWERRORS) ? GetDlgItem(IDC_OB_SHOWERRORS) : nullptr;
  if (!button) return;
  button->EnableWindow(object_ && (object_->GetHasTypeSpecErrors() || object_->GetHasTypeBodyErrors()));
}

void QvosObjectsGenPageBase::InitializeDialog() { EnableErrorsButton(); }

void QvosObjectsGenPageBase::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  object_ = dynamic_cast<QvosObjectBase*>(object);
}

void QvosObjectsGenPageBase::CommitFailed(const QvoResult& result) {
  DestroyErrorMsgDialog();
  QvoPropertyPage::CommitFailed(result);
  EnableErrorsButton();
}

void QvosObjectsGenPageBase::CommitSucceeded() {
  DestroyErrorMsgDialog();
  QvoPropertyPage::CommitSucceeded();
  EnableErrorsButton();
}

BOOL QvosObjectsGenPageBase::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_OB_SHOWERRORS && HIWORD(wParam) == BN_CLICKED) {
    OnShowErrors();
    return TRUE;
  }
  return QvoPropertyPage::OnCommand(wParam, lParam);
}

void QvosObjectsGenPageBase::DestroyErrorMsgDialog() {
  if (!errors_) return;
  QvosObjectsErrMsgDlg* d = errors_;
  errors_ = nullptr;
  d->DestroyWindow();
  if (GetSafeHwnd()) SetDlgItemText(IDC_OB_SHOWERRORS, Message(1903));
}

void QvosObjectsGenPageBase::OnShowErrors() {
  if (errors_) {
    if (errors_->IsWindowVisible()) {
      errors_->ShowWindow(SW_HIDE);
      SetDlgItemText(IDC_OB_SHOWERRORS, Message(1903));
    } else {
      errors_->ShowWindow(SW_SHOW);
      SetDlgItemText(IDC_OB_SHOWERRORS, Message(1904));
    }
    return;
  }
  auto* d = new (std::nothrow) QvosObjectsErrMsgDlg(this);
  if (!d) {
    QmrTrace("Failed to create Error Messages dialog box\n");
    return;
  }
  errors_ = d;
  if (!d->Create()) {
    errors_ = nullptr;
    delete d;
    QmrTrace("Failed to create Error Messages dialog box\n");
    return;
  }
  SetDlgItemText(IDC_OB_SHOWERRORS, Message(1904));
}
