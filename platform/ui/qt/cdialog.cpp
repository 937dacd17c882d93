#include "plat/ui/cdialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include <cmath>

#include "plat/resources.h"
#include "plat/ui/cwinapp.h"
#include "plat/ui/messagebox.h"
#include "plat/ui/modalresponder.h"
#include "plat/ui/qtsupport.h"
#include "plat/ui/runonuithread.h"
#include "plat/ui/waitcursor.h"
#include "plat/ui/resourcechain.h"
#include "plat/ui/trace.h"
#include "wndimpl.h"
#include "spinarrows.h"

using plat::ui::Q;
using plat::ui::S;
using plat::ui::W;

namespace plat::ui {

// The dialog window: Escape and the close box mean Cancel, Enter without a
// default button means OK, both routed to the owner's OnCommand.
class DialogWidget : public QDialog {
 public:
  DialogWidget(CWnd* owner, QWidget* parent) : QDialog(parent), owner_(owner) {}
  void reject() override { Notify(owner_, IDCANCEL, BN_CLICKED); }
  void accept() override { Notify(owner_, IDOK, BN_CLICKED); }
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    Notify(owner_, IDCANCEL, BN_CLICKED);
  }
  void Finish(int r) { QDialog::done(r); }
  void showEvent(QShowEvent* e) override {
    QDialog::showEvent(e);
    Place();
    if (auto* d = dynamic_cast<CDialog*>(owner_)) d->OnShowWindow(TRUE, 0);
  }
  // Centred on the window it belongs to (its parent, else the application's
  // main window) while that one is shown, else on the screen, as the
  // framework places a dialog without a position of its own.
  void Place() {
    QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    if (!over) {
      CWinApp* app = CWinApp::Current();
      QWidget* main = app && app->m_pMainWnd ? W(app->m_pMainWnd) : nullptr;
      over = main && main != this ? main->window() : nullptr;
    }
    QRect area;
    if (over && over->isVisible() && !over->isMinimized()) {
      area = over->frameGeometry();
    } else if (QScreen* screen = over && over->screen() ? over->screen() : QGuiApplication::primaryScreen()) {
      area = screen->availableGeometry();
    }
    if (area.isEmpty()) return;
    QRect frame = frameGeometry();
    frame.moveCenter(area.center());
    move(frame.topLeft());
  }

 private:
  CWnd* owner_;
};

namespace {

class DialogTarget : public ModalTarget {
 public:
  DialogTarget(CWnd* c, std::function<bool()> open, std::function<void(int)> special)
      : c_(c), open_(std::move(open)), special_(std::move(special)) {}
  bool HasControl(int id) override {
    return c_->plat_impl()->Control(id) != nullptr || ((id == IDOK || id == IDCANCEL) && special_);
  }
  std::string GetText(int id) override {
    CString s;
    c_->GetDlgItem(id)->GetWindowText(s);
    return s.str();
  }
  void SetText(int id, const std::string& text) override {
    QWidget* w = c_->plat_impl()->Control(id);
    if (auto* cb = qobject_cast<QComboBox*>(w); cb && !cb->isEditable()) {
      int i = cb->findText(Q(text), Qt::MatchFixedString);
      if (i < 0) {
        ModalResponder::Instance().Fail(c_->plat_impl()->Where() + ": combo box " + std::to_string(id) +
                                        " has no item \"" + text + "\"");
        return;
      }
      return Select(id, i);
    }
    c_->GetDlgItem(id)->SetWindowText(text.c_str());
    if (qobject_cast<QComboBox*>(w)) Notify(c_, id, CBN_EDITCHANGE);
  }
  int GetCheck(int id) override { return int(c_->IsDlgButtonChecked(id)); }
  void SetCheck(int id, int state) override {
    QWidget* w = c_->plat_impl()->Control(id);
    if (!Usable(id, w)) return;
    SetWidgetCheck(w, state);
    Notify(c_, id, BN_CLICKED);
  }
  void Select(int id, int index) override {
    QWidget* w = c_->plat_impl()->Control(id);
    if (!Usable(id, w)) return;
    if (auto* cb = qobject_cast<QComboBox*>(w)) {
      cb->setCurrentIndex(index);
      Notify(c_, id, CBN_SELCHANGE);
    } else if (auto* lb = qobject_cast<QListWidget*>(w)) {
      ++c_->plat_impl()->suppress;
      lb->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
      --c_->plat_impl()->suppress;
      Notify(c_, id, LBN_SELCHANGE);
    } else {
      ModalResponder::Instance().Fail(c_->plat_impl()->Where() + ": control " + std::to_string(id) +
                                      " is not a list or combo box");
    }
  }
  void Press(int id) override {
    QWidget* w = c_->plat_impl()->Control(id);
    if (!w && special_ && (id == IDOK || id == IDCANCEL)) return special_(id);
    if (!Usable(id, w)) return;
    if (auto* b = qobject_cast<QAbstractButton*>(w))
      b->click();
    else
      Notify(c_, id, BN_CLICKED);
  }
  void Spin(int id, int delta) override {
    QWidget* w = c_->plat_impl()->Control(id);
    if (!Usable(id, w)) return;
    auto* s = dynamic_cast<SpinArrows*>(w);
    if (!s) return ModalTarget::Spin(id, delta);
    for (int k = 0; k < (delta < 0 ? -delta : delta); ++k) s->Step(delta < 0 ? -1 : 1);
  }
  bool IsOpen() override { return open_(); }
  int ActiveTemplate() override { return c_->plat_impl()->templateId; }
  std::string Screenshot(const std::string& name) override { return SaveScreenshot(c_, name); }
  CWnd* Window() override { return c_; }

 private:
  bool Usable(int id, QWidget* w) {
    if (!w) return false;
    if (!w->isEnabled()) {
      ModalResponder::Instance().Fail(c_->plat_impl()->Where() + ": control " + std::to_string(id) +
                                      " is disabled and cannot be used");
      return false;
    }
    return true;
  }
  CWnd* c_;
  std::function<bool()> open_;
  std::function<void(int)> special_;
};

}  // namespace

std::unique_ptr<ModalTarget> MakeDialogTarget(CWnd* container, std::function<bool()> isOpen,
                                              std::function<void(int)> pressSpecial) {
  return std::make_unique<DialogTarget>(container, std::move(isOpen), std::move(pressSpecial));
}

}  // namespace plat::ui

namespace {
struct DialogState {
  bool ended = false;
  bool inExec = false;
  int result = IDCANCEL;
};
std::unordered_map<const CDialog*, DialogState>& States() {
  static std::unordered_map<const CDialog*, DialogState> s;
  return s;
}
}  // namespace

CDialog::CDialog() = default;

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_nIDHelp(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() { States().erase(this); }

BOOL CDialog::plat_BuildFromTemplate(CWnd* parentForWidget) {
  auto* im = plat_impl();
  if (im->widget) return TRUE;
  if (!plat::ui::HaveWindowSystem()) {
    plat::ui::ReportFrameworkError("dialog template " + std::to_string(m_nIDTemplate) +
                                   ": no application object, the window cannot be built");
    return FALSE;
  }
  plat::ui::FoundDialog found = plat::ui::FindDialogTemplate(int(m_nIDTemplate));
  if (!found.dialog) {
    auto names = plat::ui::ResourceChainNames();
    std::string libs;
    for (auto& n : names) libs += (libs.empty() ? "" : ", ") + n;
    plat::ui::ReportFrameworkError("dialog template " + std::to_string(m_nIDTemplate) +
                                   " is in no registered resource library (" + (libs.empty() ? "none" : libs) + ")");
    return FALSE;
  }
  QWidget* w;
  if (parentForWidget) {
    w = new QWidget(W(parentForWidget));
  } else {
    auto* d = new plat::ui::DialogWidget(this, W(m_pParentWnd));
    d->setWindowTitle(Q(found.dialog->caption));
    w = d;
  }
  std::string error;
  std::string file = found.library ? found.library->name : std::string();
  im->templateId = int(m_nIDTemplate);
  im->templateFile = file;
  if (!plat::ui::BuildControls(this, w, *found.dialog, file, error)) {
    delete w;
    plat::ui::ReportFrameworkError(error);
    return FALSE;
  }
  if (!parentForWidget) w->setFixedSize(w->size());
  im->SetWidget(w, true);
  return TRUE;
}

INT_PTR CDialog::DoModal() {
  // Windows live on the GUI thread: a modal asked for elsewhere runs there.
  if (plat::ui::HaveWindowSystem() && !plat::ui::OnGuiThread())
    return plat::ui::RunOnUiThread([this] { return DoModal(); });
  m_bModal = TRUE;
  auto& responder = plat::ui::ModalResponder::Instance();
  plat::ui::ModalInfo info;
  info.kind = plat::ui::ModalKind::Dialog;
  info.templateId = int(m_nIDTemplate);
  if (auto found = plat::ui::FindDialogTemplate(int(m_nIDTemplate)); found.dialog) info.text = found.dialog->caption;
  std::optional<plat::ui::Expectation> script;
  if (responder.Installed()) {
    script = responder.Take(info);
    if (!script) return IDCANCEL;
  }
  if (!plat_BuildFromTemplate(nullptr)) return -1;
  auto& st = States()[this];
  st = DialogState{};
  auto* dlg = static_cast<plat::ui::DialogWidget*>(plat_impl()->widget.data());
  OnInitDialog();
  if (!States()[this].ended) {
    if (script) {
      QTimer::singleShot(0, dlg, [this, &script, info] {
        auto target = plat::ui::MakeDialogTarget(
            this, [this] { return !States()[this].ended; },
            [this](int id) { OnCommand(MAKEWPARAM(id, BN_CLICKED), 0); });
        plat::ui::ModalResponder::Instance().RunSteps(*script, *target, info);
        if (!States()[this].ended) {
          plat::ui::ModalResponder::Instance().Fail(info.Describe() + ": refused to close; ended with IDCANCEL");
          EndDialog(IDCANCEL);
        }
      });
    }
    States()[this].inExec = true;
    dlg->exec();
    States()[this].inExec = false;
  }
  int result = States()[this].result;
  plat_impl()->DestroyWidget();
  PostNcDestroy();
  return result;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  if (plat::ui::HaveWindowSystem() && !plat::ui::OnGuiThread())
    return plat::ui::RunOnUiThread([&] { return Create(templateId, parent); });
  m_nIDTemplate = templateId;
  if (!m_nIDHelp) m_nIDHelp = templateId;
  m_pParentWnd = parent;
  m_bModal = FALSE;
  if (!plat_BuildFromTemplate(nullptr)) return FALSE;
  States()[this] = DialogState{};
  OnInitDialog();
  if (plat_impl()->widget && !States()[this].ended) plat_impl()->widget->show();
  return TRUE;
}

BOOL CDialog::DestroyWindow() {
  States().erase(this);
  return CWnd::DestroyWindow();
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnShowWindow(BOOL, UINT) {}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::EndDialog(int result) {
  auto& st = States()[this];
  st.result = result;
  st.ended = true;
  auto* w = plat_impl()->widget.data();
  if (auto* d = dynamic_cast<plat::ui::DialogWidget*>(w)) {
    if (st.inExec)
      d->Finish(result);
    else
      d->hide();
  }
}

BOOL CDialog::UpdateData(BOOL save) {
  CDataExchange dx(this, save);
  try {
    DoDataExchange(&dx);
  } catch (const CUserException&) {
    return FALSE;
  }
  return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (CWnd::OnCommand(wParam, lParam)) return TRUE;
  if (code == BN_CLICKED && id == IDOK) {
    OnOK();
    return TRUE;
  }
  if (code == BN_CLICKED && id == IDCANCEL) {
    OnCancel();
    return TRUE;
  }
  return FALSE;
}

void CDialog::SetDefID(UINT id) {
  for (auto& [cid, w] : plat_impl()->controls)
    if (auto* b = qobject_cast<QPushButton*>(w.data())) b->setDefault(cid == int(id));
}

DWORD CDialog::GetDefID() const {
  for (auto& [cid, w] : plat_impl()->controls)
    if (auto* b = qobject_cast<QPushButton*>(w.data()); b && b->isDefault()) return DWORD(0x534B0000u | WORD(cid));
  return 0;
}

void CDialog::GotoDlgCtrl(CWnd* control) {
  if (QWidget* w = W(control)) w->setFocus();
}

void CDialog::NextDlgCtrl() const {
  if (QWidget* w = W(this)) {
    if (QWidget* f = w->focusWidget() ? w->focusWidget()->nextInFocusChain() : nullptr) f->setFocus(Qt::TabFocusReason);
  }
}

void CDialog::PrevDlgCtrl() const {
  if (QWidget* w = W(this)) {
    if (QWidget* f = w->focusWidget() ? w->focusWidget()->previousInFocusChain() : nullptr) f->setFocus(Qt::BacktabFocusReason);
  }
}

// ---- data exchange ----

CWnd* CDataExchange::PrepareCtrl(int id) {
  m_idLastControl = id;
  m_bEditLastControl = FALSE;
  return m_pDlgWnd->GetDlgItem(id);
}

CWnd* CDataExchange::PrepareEditCtrl(int id) {
  CWnd* w = PrepareCtrl(id);
  m_bEditLastControl = TRUE;
  return w;
}

void CDataExchange::Fail() {
  if (m_idLastControl) {
    CWnd* w = m_pDlgWnd->GetDlgItem(m_idLastControl);
    w->SetFocus();
    if (m_bEditLastControl) static_cast<CEdit*>(w)->SetSel(0, -1);
  }
  throw CUserException();
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
  CWnd* w = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate)
    w->GetWindowText(value);
  else
    w->SetWindowText(value);
}

namespace {
template <class T>
void TextNumber(CDataExchange* dx, int id, T& value, const char* prompt) {
  CWnd* w = dx->PrepareEditCtrl(id);
  if (!dx->m_bSaveAndValidate) {
    if constexpr (std::is_floating_point_v<T>) {
      CString s;
      s.Format("%.15g", double(value));
      w->SetWindowText(s);
    } else {
      w->SetWindowText(std::to_string(value).c_str());
    }
    return;
  }
  CString s;
  w->GetWindowText(s);
  s.Trim();
  QString q = Q(s.GetString());
  bool ok = false;
  if constexpr (std::is_floating_point_v<T>) {
    double v = q.toDouble(&ok);
    if (ok) value = T(v);
  } else if constexpr (std::is_unsigned_v<T>) {
    qulonglong v = q.toULongLong(&ok);
    if (ok && v > std::numeric_limits<T>::max()) ok = false;
    if (ok) value = T(v);
  } else {
    qlonglong v = q.toLongLong(&ok);
    if (ok && (v > std::numeric_limits<T>::max() || v < std::numeric_limits<T>::min())) ok = false;
    if (ok) value = T(v);
  }
  if (!ok) {
    AfxMessageBox(prompt, MB_ICONEXCLAMATION);
    dx->Fail();
  }
}
}  // namespace

void DDX_Text(CDataExchange* dx, int id, int& v) { TextNumber(dx, id, v, "Please enter an integer."); }
void DDX_Text(CDataExchange* dx, int id, UINT& v) { TextNumber(dx, id, v, "Please enter a positive integer."); }
void DDX_Text(CDataExchange* dx, int id, long& v) { TextNumber(dx, id, v, "Please enter an integer."); }
void DDX_Text(CDataExchange* dx, int id, double& v) { TextNumber(dx, id, v, "Please enter a number."); }

void DDX_Check(CDataExchange* dx, int id, int& value) {
  CWnd* w = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate)
    value = static_cast<CButton*>(w)->GetCheck();
  else
    static_cast<CButton*>(w)->SetCheck(value);
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
  dx->PrepareCtrl(id);
  const plat::ui::ControlInfo* ci = dx->m_pDlgWnd->plat_impl()->Info(id);
  if (!ci || ci->radioGroup.empty() || ci->radioGroup.front() != id) {
    plat::ui::ReportFrameworkError(dx->m_pDlgWnd->plat_impl()->Where() + ": control " + std::to_string(id) +
                                   " does not start a radio group");
    return;
  }
  const auto& group = ci->radioGroup;
  if (dx->m_bSaveAndValidate) {
    value = -1;
    for (size_t i = 0; i < group.size(); ++i)
      if (dx->m_pDlgWnd->IsDlgButtonChecked(group[i])) value = int(i);
  } else {
    for (size_t i = 0; i < group.size(); ++i)
      dx->m_pDlgWnd->CheckDlgButton(group[i], int(i) == value ? BST_CHECKED : BST_UNCHECKED);
  }
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
  auto* c = static_cast<CComboBox*>(dx->PrepareCtrl(id));
  if (dx->m_bSaveAndValidate)
    index = c->GetCurSel();
  else
    c->SetCurSel(index);
}

void DDX_CBString(CDataExchange* dx, int id, CString& value) {
  auto* c = static_cast<CComboBox*>(dx->PrepareCtrl(id));
  if (dx->m_bSaveAndValidate) {
    c->GetWindowText(value);
  } else if (auto* q = qobject_cast<QComboBox*>(W(c)); q && q->isEditable()) {
    // An editable box shows the text even when no item begins with it.
    if (c->SelectString(-1, value) < 0) c->SetWindowText(value);
  } else {
    c->SelectString(-1, value);
  }
}

void DDX_CBStringExact(CDataExchange* dx, int id, CString& value) {
  auto* c = static_cast<CComboBox*>(dx->PrepareCtrl(id));
  if (dx->m_bSaveAndValidate) {
    c->GetWindowText(value);
    return;
  }
  int i = c->FindStringExact(-1, value);
  if (i >= 0)
    c->SetCurSel(i);
  else if (auto* q = qobject_cast<QComboBox*>(W(c)); q && q->isEditable())
    c->SetWindowText(value);
}

void DDX_LBIndex(CDataExchange* dx, int id, int& index) {
  auto* l = static_cast<CListBox*>(dx->PrepareCtrl(id));
  if (dx->m_bSaveAndValidate)
    index = l->GetCurSel();
  else
    l->SetCurSel(index);
}

void DDX_LBString(CDataExchange* dx, int id, CString& value) {
  auto* l = static_cast<CListBox*>(dx->PrepareCtrl(id));
  if (dx->m_bSaveAndValidate) {
    int i = l->GetCurSel();
    if (i >= 0)
      l->GetText(i, value);
    else
      value.Empty();
  } else {
    if (l->SelectString(-1, value) < 0) l->SetCurSel(-1);
  }
}

void DDX_Slider(CDataExchange* dx, int id, int& value) {
  auto* s = static_cast<CSliderCtrl*>(dx->PrepareCtrl(id));
  if (dx->m_bSaveAndValidate)
    value = s->GetPos();
  else
    s->SetPos(value);
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  if (control.m_hWnd) return;
  if (!control.SubclassDlgItem(UINT(id), dx->m_pDlgWnd)) dx->m_idLastControl = id;
}

void DDV_MaxChars(CDataExchange* dx, const CString& value, int max) {
  if (dx->m_bSaveAndValidate) {
    if (value.GetLength() > max) {
      CString s;
      s.Format("Enter no more than %d characters.", max);
      AfxMessageBox(s, MB_ICONEXCLAMATION);
      dx->Fail();
    }
  } else if (dx->m_idLastControl) {
    // The last control is an edit or a combo box, each limited its own way.
    CWnd* w = dx->m_pDlgWnd->GetDlgItem(dx->m_idLastControl);
    if (auto* e = dynamic_cast<CEdit*>(w))
      e->SetLimitText(UINT(max));
    else if (auto* c = dynamic_cast<CComboBox*>(w))
      c->LimitText(max);
  }
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int mn, int mx) {
  if (dx->m_bSaveAndValidate && (value < mn || value > mx)) {
    CString s;
    s.Format("Enter an integer between %d and %d.", mn, mx);
    AfxMessageBox(s, MB_ICONEXCLAMATION);
    dx->Fail();
  }
}

void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT mn, UINT mx) {
  if (dx->m_bSaveAndValidate && (value < mn || value > mx)) {
    CString s;
    s.Format("Enter an integer between %u and %u.", mn, mx);
    AfxMessageBox(s, MB_ICONEXCLAMATION);
    dx->Fail();
  }
}

namespace plat::ui {
QWidget* NewDialogWidget(CWnd* owner, QWidget* parent) { return new DialogWidget(owner, parent); }
void FinishDialogWidget(QWidget* w, int result) {
  if (auto* d = dynamic_cast<DialogWidget*>(w)) d->Finish(result);
}
void ExecDialogWidget(QWidget* w) {
  if (auto* d = dynamic_cast<DialogWidget*>(w)) d->exec();
}
}  // namespace plat::ui
