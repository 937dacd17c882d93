#include "plat/ui/cwnd.h"

#include <cstring>
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTextEdit>
#include <QThread>
#include <QVariant>

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "plat/ui/canimatectrl.h"
#include "plat/ui/controls.h"
#include "plat/ui/crichedit.h"
#include "plat/ui/messagebox.h"
#include "plat/ui/modalresponder.h"
#include "plat/ui/qtsupport.h"
#include "plat/ui/trace.h"
#include "plat/ui/runonuithread.h"
#include "plat/ui/waitcursor.h"
#include "spinarrows.h"
#include "wndimpl.h"

namespace plat::ui {

// ---- spin arrows ----

SpinArrows::SpinArrows(QWidget* parent) : QWidget(parent) {
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  auto* up = new QToolButton(this);
  auto* down = new QToolButton(this);
  up->setArrowType(Qt::UpArrow);
  down->setArrowType(Qt::DownArrow);
  up->setObjectName("up");
  down->setObjectName("down");
  lay->addWidget(up);
  lay->addWidget(down);
  // The up arrow moves towards the upper bound, whichever way the range runs.
  connect(up, &QToolButton::clicked, this, [this] { Step(hi_ >= lo_ ? 1 : -1); });
  connect(down, &QToolButton::clicked, this, [this] { Step(hi_ >= lo_ ? -1 : 1); });
}

int SpinArrows::SetPos(int p) {
  int old = pos_;
  int mn = std::min(lo_, hi_), mx = std::max(lo_, hi_);
  pos_ = std::clamp(p, mn, mx);
  UpdateBuddy();
  return old;
}

void SpinArrows::Step(int delta) {
  int old = pos_;
  SetPos(pos_ + delta);
  if (pos_ != old && onChange) onChange(pos_);
}

void SpinArrows::UpdateBuddy() {
  if (!buddy || !setBuddyInt) return;
  QString t = base == 16 ? QString("0x%1").arg(pos_, 0, 16) : QString::number(pos_);
  SetWidgetText(buddy, nullptr, t);
}

// ---- impl ----

WndImpl::~WndImpl() { DestroyWidget(); }

void WndImpl::SetWidget(QWidget* w, bool owns) {
  if (widgetGone) QObject::disconnect(widgetGone);
  widget = w;
  ownsWidget = owns;
  owner->m_hWnd = w;
  // A widget deleted with its parent leaves no handle behind that would
  // reach it.
  widgetGone = w ? QObject::connect(w, &QObject::destroyed, [this] {
    widgetGone = {};
    ownsWidget = false;
    owner->m_hWnd = nullptr;
  })
                 : QMetaObject::Connection();
}

void WndImpl::DestroyWidget() {
  for (auto& [id, c] : attached) {
    if (c && c->plat_impl()) {
      c->plat_impl()->widget = nullptr;
      c->plat_impl()->parentWnd = nullptr;
      c->m_hWnd = nullptr;
    }
  }
  attached.clear();
  for (CWnd* c : placed) c->plat_impl()->parentWnd = nullptr;
  placed.clear();
  wrappers.clear();
  scrollViews.clear();
  controls.clear();
  info.clear();
  groups.clear();
  if (widgetGone) QObject::disconnect(widgetGone);
  widgetGone = {};
  if (ownsWidget && widget) delete widget.data();
  widget = nullptr;
  ownsWidget = false;
  owner->m_hWnd = nullptr;
}

void WndImpl::Place(CWnd* child) {
  WndImpl* c = child->plat_impl();
  if (c->parentWnd) c->parentWnd->plat_impl()->placed.erase(child);
  c->parentWnd = owner;
  placed.insert(child);
}

QWidget* WndImpl::Control(int cid) const {
  auto it = controls.find(cid);
  return it == controls.end() ? nullptr : it->second.data();
}

const ControlInfo* WndImpl::Info(int cid) const {
  auto it = info.find(cid);
  return it == info.end() ? nullptr : &it->second;
}

std::string WndImpl::Where() const {
  std::string s = "template " + std::to_string(templateId);
  if (!templateFile.empty()) s += " (" + templateFile + ")";
  return s;
}

UINT MultiLineEditLimit(const QWidget* w) {
  const QVariant v = w ? w->property("plat_limit") : QVariant();
  return v.isValid() ? v.toUInt() : 0;
}

int ControlId(const QWidget* w) {
  QVariant v = w ? w->property("plat_id") : QVariant();
  return v.isValid() ? v.toInt() : 0;
}

void SetControlId(QWidget* w, int id) { w->setProperty("plat_id", id); }

QString WidgetText(QWidget* w, const ControlInfo* ci) {
  if (!w) return {};
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
    QString t = e->toPlainText();
    if (ci && ci->multiline) t.replace("\n", "\r\n");
    return t;
  }
  if (auto* e = qobject_cast<QTextEdit*>(w)) return e->toPlainText();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
  if (auto* l = qobject_cast<QListWidget*>(w)) return l->currentItem() ? l->currentItem()->text() : QString();
  if (w->isWindow()) return w->windowTitle();
  return w->property("plat_text").toString();
}

void SetWidgetText(QWidget* w, const ControlInfo* ci, const QString& text) {
  if (!w) return;
  (void)ci;
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->setText(text);
  if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
    QString t = text;
    t.replace("\r\n", "\n");
    const UINT limit = MultiLineEditLimit(e);
    if (limit && UINT(t.size()) > limit) t.truncate(int(limit));
    return e->setPlainText(t);
  }
  if (auto* e = qobject_cast<QTextEdit*>(w)) return e->setPlainText(QString(text).replace("\r\n", "\n"));
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->setText(text);
  if (auto* l = qobject_cast<QLabel*>(w)) return l->setText(text);
  if (auto* g = qobject_cast<QGroupBox*>(w)) return g->setTitle(text);
  if (auto* c = qobject_cast<QComboBox*>(w)) {
    if (c->isEditable()) return c->setEditText(text);
    int i = c->findText(text, Qt::MatchFixedString);
    c->setCurrentIndex(i);
    return;
  }
  if (w->isWindow()) return w->setWindowTitle(text);
  w->setProperty("plat_text", text);
}

int WidgetCheck(QWidget* w) {
  if (auto* c = qobject_cast<QCheckBox*>(w)) {
    switch (c->checkState()) {
      case Qt::Checked: return BST_CHECKED;
      case Qt::PartiallyChecked: return BST_INDETERMINATE;
      default: return BST_UNCHECKED;
    }
  }
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
  return BST_UNCHECKED;
}

void SetWidgetCheck(QWidget* w, int state) {
  if (auto* c = qobject_cast<QCheckBox*>(w)) {
    if (state == BST_INDETERMINATE && c->isTristate())
      c->setCheckState(Qt::PartiallyChecked);
    else
      c->setCheckState(state ? Qt::Checked : Qt::Unchecked);
    return;
  }
  if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    if (b->isCheckable()) {
      QButtonGroup* g = b->group();
      if (g && !state) {
        g->setExclusive(false);
        b->setChecked(false);
        g->setExclusive(true);
      } else {
        b->setChecked(state != 0);
      }
    }
  }
}

void Notify(CWnd* container, int id, UINT code) {
  if (!container) return;
  container->OnCommand(MAKEWPARAM(id, code), LPARAM(0));
}

void NotifyScroll(CWnd* container, int id, UINT msg, UINT code, int pos) {
  if (!container) return;
  // The handlers take the control as a scroll bar: a scroll bar on the
  // control's window and id when the control is another kind (a spin or a slider).
  CScrollBar* bar = dynamic_cast<CScrollBar*>(container->GetDlgItem(id));
  if (!bar) {
    auto& view = container->plat_impl()->scrollViews[id];
    if (!view) view = std::make_unique<CScrollBar>();
    view->plat_impl()->SetWidget(container->plat_impl()->Control(id), false);
    view->plat_impl()->id = id;
    view->plat_impl()->parentWnd = container;
    bar = view.get();
  }
  if (msg == WM_HSCROLL)
    container->OnHScroll(code, UINT(pos), bar);
  else
    container->OnVScroll(code, UINT(pos), bar);
  for (auto& [hid, hcode, fn] : container->plat_impl()->handlers)
    if (int(hid) == id && hcode == msg) fn();
}

void OnNotify(CWnd* window, UINT id, UINT code, std::function<void()> fn) {
  if (window && window->plat_impl()) window->plat_impl()->handlers.emplace_back(id, code, std::move(fn));
}

namespace {

// Runs a window's paint handler before the window paints.
class PaintFilter : public QObject {
 public:
  PaintFilter(QObject* parent, std::function<void()> fn) : QObject(parent), fn_(std::move(fn)) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint && o == parent() && fn_) fn_();
    return false;
  }

 private:
  std::function<void()> fn_;
};

}  // namespace

void OnPaint(CWnd* window, std::function<void()> fn) {
  QWidget* w = W(window);
  if (!w || !fn) return;
  w->installEventFilter(new PaintFilter(w, std::move(fn)));
}

static QImage ScreenshotImage(QWidget* w) {
  // The window's own contents, drawn into a cleared picture.
  QImage contents(w->size(), QImage::Format_RGB32);
  contents.fill(w->palette().color(QPalette::Window));
  w->render(&contents, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
  const QRect frame = w->frameGeometry(), inner = w->geometry();
  if (!w->isWindow() || !w->isVisible() || frame == inner) return contents;
  // A frame around it: a cleared picture of the frame's size, the frame as
  // the window system draws it where it draws one (a plain border where the
  // platform draws none, as offscreen), the contents inside.
  QImage framed(frame.size(), QImage::Format_RGB32);
  framed.fill(w->palette().color(QPalette::Dark));
  QPainter painter(&framed);
  const QString platform = QGuiApplication::platformName();
  if (platform != "offscreen" && platform != "minimal" && w->screen()) {
    const QPixmap screen = w->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    if (!screen.isNull() && screen.size() == frame.size()) painter.drawPixmap(0, 0, screen);
  }
  painter.drawImage(inner.topLeft() - frame.topLeft(), contents);
  painter.end();
  return framed;
}

std::string SaveScreenshot(const CWnd* window, const std::string& name) {
  const char* dir = std::getenv("TAMBER_SCREENSHOTS");
  QWidget* w = W(window);
  if (!dir || !*dir || !w) return {};
  QDir().mkpath(Q(dir));
  QString path = Q(dir) + "/" + Q(name) + ".png";
  const QImage image = ScreenshotImage(w);
  if (image.isNull() || !image.save(path, "PNG")) {
    Trace("screenshot: could not write " + S(path));
    return {};
  }
  return S(path);
}

bool HasDlgItem(const CWnd* window, int id) {
  return window && window->plat_impl() && window->plat_impl()->Control(id) != nullptr;
}

void ShowTextPanel(CWnd* window, int id, const std::string& text) {
  QWidget* w = W(window);
  if (!w) return;
  auto* im = window->plat_impl();
  auto* panel = qobject_cast<QPlainTextEdit*>(im->Control(id));
  if (panel && panel->isVisible()) {
    panel->hide();
    return;
  }
  if (!panel) {
    panel = new QPlainTextEdit(w);
    panel->setReadOnly(true);
    SetControlId(panel, id);
    im->controls[id] = panel;
    ControlInfo ci;
    ci.cls = "EDIT";
    ci.multiline = true;
    im->info[id] = ci;
  }
  panel->setGeometry(7, 7, std::max(40, w->width() - 14), std::max(40, w->height() - 54));
  SetWidgetText(panel, nullptr, Q(text));
  panel->show();
  panel->raise();
}

void RefreshTextPanel(CWnd* window, int id, const std::string& text) {
  if (!W(window)) return;
  auto* panel = qobject_cast<QPlainTextEdit*>(window->plat_impl()->Control(id));
  if (panel && panel->isVisible()) SetWidgetText(panel, nullptr, Q(text));
}

void SetBold(CWnd* window, bool bold) {
  if (QWidget* w = W(window)) {
    QFont f = w->font();
    f.setBold(bold);
    w->setFont(f);
  }
}

bool AvailableScreenRect(const CWnd* window, LPRECT rect) {
  QWidget* w = W(window);
  QScreen* screen = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  if (!screen || !rect) return false;
  const QRect a = screen->availableGeometry();
  *rect = RECT{a.left(), a.top(), a.left() + a.width(), a.top() + a.height()};
  return true;
}

void BringToTop(CWnd* window) {
  QWidget* w = W(window);
  // The offscreen platform has no stacking order to change.
  if (!w || QGuiApplication::platformName() == "offscreen") return;
  w->raise();
  w->activateWindow();
}

bool HaveWindowSystem() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

bool HaveDisplay() {
  const char* qpa = std::getenv("QT_QPA_PLATFORM");
  if (qpa && std::strcmp(qpa, "offscreen") == 0) return false;
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

bool OnGuiThread() {
  auto* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

void PumpUntil(const std::function<bool()>& done) {
  while (!done()) {
    if (QCoreApplication::instance())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    else
      QThread::msleep(1);
  }
}

void PumpPending() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool SetDlgItemId(CWnd* window, int id, int newId) {
  WndImpl* im = window ? window->plat_impl() : nullptr;
  QWidget* w = im ? im->Control(id) : nullptr;
  if (!w || id == newId || im->Control(newId)) return false;
  im->controls.erase(id);
  im->controls[newId] = w;
  if (auto it = im->info.find(id); it != im->info.end()) {
    im->info[newId] = it->second;
    im->info.erase(it);
  }
  if (auto it = im->wrappers.find(id); it != im->wrappers.end()) {
    it->second->plat_impl()->id = newId;
    im->wrappers[newId] = std::move(it->second);
    im->wrappers.erase(it);
  }
  SetControlId(w, newId);
  if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    QObject::disconnect(b, &QAbstractButton::clicked, nullptr, nullptr);
    QObject::connect(b, &QAbstractButton::clicked, W(window), [window, newId] { Notify(window, newId, BN_CLICKED); });
  }
  return true;
}

namespace {
int QtMessageBox(const MessageBoxRequest& r) {
  if (!HaveWindowSystem()) return 0;
  int answer = 0;
  RunOnUiThreadVoid([&] {
    QMessageBox box;
    box.setWindowTitle(Q(r.caption));
    box.setText(Q(r.text));
    switch (r.style & MB_ICONMASK) {
      case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
      case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
      case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
      case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
      default: break;
    }
    std::map<QAbstractButton*, int> ids;
    auto add = [&](int id) {
      static const std::map<int, std::pair<const char*, QMessageBox::ButtonRole>> names = {
          {IDOK, {"OK", QMessageBox::AcceptRole}},       {IDCANCEL, {"Cancel", QMessageBox::RejectRole}},
          {IDABORT, {"&Abort", QMessageBox::RejectRole}}, {IDRETRY, {"&Retry", QMessageBox::AcceptRole}},
          {IDIGNORE, {"&Ignore", QMessageBox::AcceptRole}}, {IDYES, {"&Yes", QMessageBox::YesRole}},
          {IDNO, {"&No", QMessageBox::NoRole}}};
      auto& n = names.at(id);
      ids[box.addButton(n.first, n.second)] = id;
    };
    for (int id : ButtonsOf(r.style)) add(id);
    QAbstractButton* help = (r.style & MB_HELP) ? box.addButton("Help", QMessageBox::HelpRole) : nullptr;
    for (auto& [b, id] : ids)
      if (id == DefaultButtonOf(r.style)) box.setDefaultButton(static_cast<QPushButton*>(b));
    for (;;) {
      box.exec();
      if (help && box.clickedButton() == help) {
        RecordHelpRequest({"", 1, DWORD(r.helpId)});
        continue;
      }
      auto it = ids.find(box.clickedButton());
      answer = it != ids.end() ? it->second : (ButtonsOf(r.style).size() == 1 ? IDOK : IDCANCEL);
      break;
    }
  });
  return answer;
}
}  // namespace

void InstallQtBackends() {
  static std::once_flag once;
  std::call_once(once, [] {
    SetMessageBoxBackend(QtMessageBox);
    UiBackend b;
    b.waitCursor = [](bool on) {
      if (!HaveWindowSystem() || !OnGuiThread()) return;
      if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
      else
        QApplication::restoreOverrideCursor();
    };
    b.runOnUiThread = [](const std::function<void()>& fn) -> bool {
      auto* app = QCoreApplication::instance();
      if (!app) return false;
      if (QThread::currentThread() == app->thread()) {
        fn();
        return true;
      }
      QMetaObject::invokeMethod(app, [&fn] { fn(); }, Qt::BlockingQueuedConnection);
      return true;
    };
    SetUiBackend(std::move(b));
  });
}

}  // namespace plat::ui

using plat::ui::Q;
using plat::ui::S;
using plat::ui::W;

CWnd::CWnd() : impl_(std::make_unique<plat::ui::WndImpl>(this)) { plat::ui::InstallQtBackends(); }

CWnd::~CWnd() {
  if (impl_->parentWnd && impl_->parentWnd->plat_impl()) {
    auto& att = impl_->parentWnd->plat_impl()->attached;
    auto it = att.find(impl_->id);
    if (it != att.end() && it->second == this) att.erase(it);
    impl_->parentWnd->plat_impl()->placed.erase(this);
  }
  impl_->DestroyWidget();
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  QWidget* w = parent && parent->plat_impl() ? parent->plat_impl()->Control(int(id)) : nullptr;
  if (!w) {
    plat::ui::ReportFrameworkError("SubclassDlgItem: " +
                                   (parent && parent->plat_impl() ? parent->plat_impl()->Where() : std::string("no parent")) +
                                   " has no control with id " + std::to_string(id));
    return FALSE;
  }
  impl_->SetWidget(w, false);
  impl_->id = int(id);
  impl_->parentWnd = parent;
  parent->plat_impl()->attached[int(id)] = this;
  return TRUE;
}

HWND CWnd::UnsubclassWindow() {
  HWND h = m_hWnd;
  if (impl_->parentWnd) impl_->parentWnd->plat_impl()->attached.erase(impl_->id);
  if (impl_->widgetGone) QObject::disconnect(impl_->widgetGone);
  impl_->widgetGone = {};
  impl_->widget = nullptr;
  impl_->parentWnd = nullptr;
  m_hWnd = nullptr;
  return h;
}

CWnd* CWnd::GetDlgItem(int id) const {
  auto* im = impl_.get();
  auto a = im->attached.find(id);
  if (a != im->attached.end()) return a->second;
  auto w = im->wrappers.find(id);
  if (w != im->wrappers.end()) return w->second.get();
  QWidget* c = im->Control(id);
  if (!c) {
    plat::ui::ReportFrameworkError(im->Where() + ": no control with id " + std::to_string(id));
    if (!im->inert) im->inert = std::make_unique<CWnd>();
    return im->inert.get();
  }
  // The wrapper has the class of its control, so the usual casts of
  // GetDlgItem's answer to CEdit, CButton ... are casts to what it is.
  std::unique_ptr<CWnd> wrap;
  const plat::ui::ControlInfo* ci = im->Info(id);
  const std::string cls = ci ? ci->cls : std::string();
  if (cls == "EDIT" || cls == "RICHEDIT")
    wrap = std::make_unique<CEdit>();
  else if (cls == "BUTTON")
    wrap = std::make_unique<CButton>();
  else if (cls == "COMBO")
    wrap = std::make_unique<CComboBox>();
  else if (cls == "LISTBOX")
    wrap = std::make_unique<CListBox>();
  else if (cls == "SPIN")
    wrap = std::make_unique<CSpinButtonCtrl>();
  else if (cls == "SLIDER")
    wrap = std::make_unique<CSliderCtrl>();
  else if (cls == "PROGRESS")
    wrap = std::make_unique<CProgressCtrl>();
  else if (cls == "STATIC")
    wrap = std::make_unique<CStatic>();
  else if (cls == "ANIMATE")
    wrap = std::make_unique<CAnimateCtrl>();
  else
    wrap = std::make_unique<CWnd>();
  wrap->impl_->SetWidget(c, false);
  wrap->impl_->id = id;
  wrap->impl_->parentWnd = const_cast<CWnd*>(this);
  CWnd* out = wrap.get();
  im->wrappers[id] = std::move(wrap);
  return out;
}

int CWnd::GetDlgCtrlID() const { return impl_->id; }

CWnd* CWnd::GetParent() const { return impl_->parentWnd; }

static const plat::ui::ControlInfo* InfoOf(const CWnd* w) {
  auto* im = w->plat_impl();
  return im->parentWnd ? im->parentWnd->plat_impl()->Info(im->id) : nullptr;
}

void CWnd::SetWindowText(LPCTSTR text) {
  QWidget* w = W(this);
  const QString t = Q(text);
  plat::ui::SetWidgetText(w, InfoOf(this), t);
  // A multi-line edit given more than its limit tells its container.
  if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
    const UINT limit = plat::ui::MultiLineEditLimit(e);
    if (limit && UINT(QString(t).replace("\r\n", "\n").size()) > limit && impl_->parentWnd)
      plat::ui::Notify(impl_->parentWnd, impl_->id, EN_MAXTEXT);
  }
}

void CWnd::GetWindowText(CString& text) const { text = S(plat::ui::WidgetText(W(this), InfoOf(this))); }

int CWnd::GetWindowText(LPTSTR buffer, int max) const {
  if (!buffer || max <= 0) return 0;
  CString t;
  GetWindowText(t);
  int n = std::min(t.GetLength(), max - 1);
  std::memcpy(buffer, t.GetString(), size_t(n));
  buffer[n] = 0;
  return n;
}

int CWnd::GetWindowTextLength() const {
  CString t;
  GetWindowText(t);
  return t.GetLength();
}

BOOL CWnd::EnableWindow(BOOL enable) {
  QWidget* w = W(this);
  if (!w) return FALSE;
  BOOL wasDisabled = !w->isEnabled();
  w->setEnabled(enable != 0);
  return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const { return W(this) && W(this)->isEnabled(); }

BOOL CWnd::ShowWindow(int cmd) {
  QWidget* w = W(this);
  if (!w) return FALSE;
  BOOL was = w->isVisible() || !w->isHidden();
  w->setVisible(cmd != SW_HIDE);
  return was;
}

BOOL CWnd::IsWindowVisible() const {
  QWidget* w = W(this);
  // Before its window is shown, a control counts as visible unless it was hidden.
  return w && !w->isHidden();
}

CWnd* CWnd::SetFocus() {
  if (QWidget* w = W(this)) w->setFocus();
  return nullptr;
}

void CWnd::MoveWindow(int x, int y, int w, int h, BOOL) {
  QWidget* q = W(this);
  if (!q) return;
  // A dialog keeps the fixed size it was built with until it is moved to another.
  if (q->isWindow() && q->minimumSize() == q->maximumSize()) q->setFixedSize(std::max(w, 0), std::max(h, 0));
  q->setGeometry(x, y, w, h);
}

void CWnd::MoveWindow(LPCRECT r, BOOL repaint) {
  if (r) MoveWindow(r->left, r->top, r->right - r->left, r->bottom - r->top, repaint);
}

void CWnd::GetWindowRect(LPRECT r) const {
  QWidget* w = W(this);
  if (!r) return;
  if (!w) {
    *r = RECT{};
    return;
  }
  QPoint tl = w->isWindow() ? w->pos() : w->mapToGlobal(QPoint(0, 0));
  *r = RECT{tl.x(), tl.y(), tl.x() + w->width(), tl.y() + w->height()};
}

void CWnd::GetClientRect(LPRECT r) const {
  QWidget* w = W(this);
  if (!r) return;
  *r = w ? RECT{0, 0, w->width(), w->height()} : RECT{};
}

void CWnd::ScreenToClient(LPRECT r) const {
  QWidget* w = W(this);
  if (!w || !r) return;
  QPoint o = w->mapFromGlobal(QPoint(r->left, r->top));
  LONG dx = o.x() - r->left, dy = o.y() - r->top;
  r->left += dx, r->right += dx, r->top += dy, r->bottom += dy;
}

void CWnd::ClientToScreen(LPRECT r) const {
  QWidget* w = W(this);
  if (!w || !r) return;
  QPoint o = w->mapToGlobal(QPoint(r->left, r->top));
  LONG dx = o.x() - r->left, dy = o.y() - r->top;
  r->left += dx, r->right += dx, r->top += dy, r->bottom += dy;
}

void CWnd::CenterWindow(CWnd* alternate) {
  QWidget* w = W(this);
  if (!w) return;
  QWidget* over = W(alternate);
  if (!over) over = w->parentWidget();
  QRect area = over ? over->geometry() : (w->screen() ? w->screen()->availableGeometry() : QRect(0, 0, 1024, 768));
  w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
}

void CWnd::Invalidate(BOOL) {
  if (QWidget* w = W(this)) w->update();
}

void CWnd::UpdateWindow() {
  if (QWidget* w = W(this)) w->repaint();
}

void CWnd::SetRedraw(BOOL redraw) {
  if (QWidget* w = W(this)) w->setUpdatesEnabled(redraw != 0);
}

void CWnd::SetFont(CFont* font, BOOL) {
  QWidget* w = W(this);
  if (!w || !font) return;
  QFont f = w->font();
  if (!font->FaceName().empty()) f.setFamily(Q(font->FaceName()));
  if (font->IsFixedPitch()) {
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    // A face that is not installed: the system's fixed-pitch face instead.
    if (!QFontInfo(f).fixedPitch()) f.setFamily(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
  }
  if (font->PixelHeight()) f.setPixelSize(std::abs(font->PixelHeight()));
  else if (font->PointSizeTenths() > 0) f.setPointSizeF(font->PointSizeTenths() / 10.0);
  if (font->Weight() > 0) f.setWeight(font->Weight() >= 700 ? QFont::Bold : QFont::Normal);
  f.setItalic(font->IsItalic());
  w->setFont(f);
}

CSize CDC::GetTextExtent(LPCTSTR text, int count) const {
  QWidget* w = W(m_pWnd);
  const QFontMetrics m = w ? w->fontMetrics() : QFontMetrics(QApplication::font());
  QString t = Q(text);
  if (count >= 0) t = QString::fromUtf8(text ? text : "", std::min<int>(count, int(std::strlen(text ? text : ""))));
  return CSize(m.horizontalAdvance(t), m.height());
}

std::string plat::ui::DrawOp::Describe() const {
  static const char* const kNames[] = {"text", "rectangle", "picture", "item"};
  std::string s = kNames[int(kind)];
  if (kind == Kind::Text) {
    s += " " + std::to_string(rect.left) + " " + std::to_string(rect.top);
  } else {
    for (LONG v : {rect.left, rect.top, rect.right, rect.bottom}) s += " " + std::to_string(v);
  }
  if (!text.empty()) s += " " + text;
  return s;
}

BOOL CDC::TextOut(int x, int y, LPCTSTR text) {
  const CSize extent = GetTextExtent(text ? text : "");
  plat_Record({plat::ui::DrawOp::Kind::Text, CRect(x, y, x + extent.cx, y + extent.cy), text ? text : ""});
  return TRUE;
}

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) {
  plat_Record({plat::ui::DrawOp::Kind::Rectangle, CRect(x1, y1, x2, y2), {}});
  return TRUE;
}

void CDC::plat_DrawPicture(const CRect& rect, const std::string& name) {
  plat_Record({plat::ui::DrawOp::Kind::Picture, rect, name});
}

void CWnd::SetDlgItemText(int id, LPCTSTR text) { GetDlgItem(id)->SetWindowText(text); }

int CWnd::GetDlgItemText(int id, CString& text) const {
  GetDlgItem(id)->GetWindowText(text);
  return text.GetLength();
}

int CWnd::GetDlgItemText(int id, LPTSTR buffer, int max) const { return GetDlgItem(id)->GetWindowText(buffer, max); }

void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) {
  CString s;
  if (isSigned)
    s.Format("%d", int(value));
  else
    s.Format("%u", value);
  SetDlgItemText(id, s);
}

UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
  CString s;
  GetDlgItemText(id, s);
  s.Trim();
  bool ok = false;
  long long v = QString::fromStdString(s.str()).toLongLong(&ok);
  if (ok && !isSigned && v < 0) ok = false;
  if (ok && (v > 0xFFFFFFFFLL || v < -2147483648LL)) ok = false;
  if (translated) *translated = ok;
  return ok ? UINT(v) : 0;
}

void CWnd::CheckDlgButton(int id, UINT check) {
  if (QWidget* w = W(GetDlgItem(id))) plat::ui::SetWidgetCheck(w, int(check));
}

UINT CWnd::IsDlgButtonChecked(int id) const { return UINT(plat::ui::WidgetCheck(W(GetDlgItem(id)))); }

void CWnd::CheckRadioButton(int first, int last, int check) {
  for (int id = first; id <= last; ++id)
    if (impl_->Control(id)) CheckDlgButton(id, id == check ? BST_CHECKED : BST_UNCHECKED);
}

int CWnd::GetCheckedRadioButton(int first, int last) const {
  for (int id = first; id <= last; ++id)
    if (impl_->Control(id) && IsDlgButtonChecked(id)) return id;
  return 0;
}

int CWnd::MessageBox(LPCTSTR text, LPCTSTR caption, UINT type) {
  plat::ui::MessageBoxRequest r;
  r.text = text ? text : "";
  r.caption = caption ? caption : "";
  r.style = type;
  return plat::ui::ShowMessageBox(r);
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd && !impl_->widget) return FALSE;
  impl_->DestroyWidget();
  PostNcDestroy();
  return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
  UINT id = LOWORD(wParam), code = HIWORD(wParam);
  bool handled = false;
  // Copy: a handler may bind more handlers.
  auto hs = impl_->handlers;
  for (auto& [hid, hcode, fn] : hs)
    if (hid == id && hcode == code) {
      fn();
      handled = true;
    }
  return handled;
}

void CWnd::OnHScroll(UINT, UINT, CScrollBar*) {}
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) {}
