// The rich-edit control, fonts, global memory, the clipboard test and drag and drop.
#include "plat/ui/richedit.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDrag>
#include <QElapsedTimer>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QAbstractScrollArea>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QUrl>

#include <cstring>

#include "plat/ui/cframewnd.h"
#include "wndimpl.h"

using plat::ui::Q;
using plat::ui::S;
using plat::ui::W;

namespace plat::ui {
namespace {
// When set, this takes over every DoDragDrop call: it receives the data and the allowed effects,
// and its answer is returned without a Qt drag being started.
std::function<DROPEFFECT(const COleDataObject&, DROPEFFECT)> g_dragHook;
// Format 7 becomes "application/x-plat-format-7". DataFromMime strips the same prefix to get the
// number back, so the two must change together.
QString MimeOf(UINT format) { return "application/x-plat-format-" + QString::number(format); }

// An HGLOBAL here is a pointer to a Block, not to the bytes, so callers reach the memory only
// through GlobalLock. The bytes may hold embedded zeros; the size is the string's own.
struct Block {
  std::string bytes;
  int locks = 0;
};

// Tab handling and the focus notification of a rich-edit control.
class EditFilter : public QObject {
 public:
  explicit EditFilter(CRichEditCtrl* ctrl) : ctrl_(ctrl) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    auto* ed = qobject_cast<QPlainTextEdit*>(o);
    if (!ed) return false;
    if (e->type() == QEvent::FocusIn) {
      if (CWnd* p = ctrl_->GetParent()) Notify(p, ctrl_->GetDlgCtrlID(), EN_SETFOCUS);
    } else if (e->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(e);
      // The dialog code is asked again at each key press. insertPlainText bypasses the widget's
      // own Tab handling, and returning true keeps the editor from acting on the same key a second
      // time.
      if (k->key() == Qt::Key_Tab && (ctrl_->OnGetDlgCode() & DLGC_WANTTAB) && !ed->isReadOnly()) {
        ed->insertPlainText("\t");
        return true;
      }
    } else if (e->type() == QEvent::ShortcutOverride) {
      auto* k = static_cast<QKeyEvent*>(e);
      // Qt sends ShortcutOverride before a key can fire a shortcut. Accepting it makes the Tab
      // arrive as an ordinary KeyPress, which the branch above then turns into a tab character.
      if (k->key() == Qt::Key_Tab && (ctrl_->OnGetDlgCode() & DLGC_WANTTAB)) {
        e->accept();
        return true;
      }
    }
    return false;
  }

 private:
  CRichEditCtrl* ctrl_;
};
}  // namespace

// The reverse of MimeFromData. Null data gives an empty object, and formats without the private
// prefix, such as plain text or URLs, are left out.
COleDataObject DataFromMime(const QMimeData* m) {
  COleDataObject d;
  if (!m) return d;
  for (const QString& f : m->formats()) {
    if (!f.startsWith("application/x-plat-format-")) continue;
    bool ok = false;
    // A suffix such as "12" gives id 12; one that is not a number leaves ok false and its entry is
    // dropped.
    UINT id = f.mid(int(std::strlen("application/x-plat-format-"))).toUInt(&ok);
    QByteArray b = m->data(f);
    if (ok) d.data_[id] = std::string(b.constData(), size_t(b.size()));
  }
  return d;
}

// The caller owns the result: DropOn holds it in a unique_ptr, while DoDragDrop passes it to the
// QDrag, which takes it over.
static QMimeData* MimeFromData(const COleDataObject& d) {
  auto* m = new QMimeData;
  for (auto& [f, bytes] : d.data_) m->setData(MimeOf(f), QByteArray(bytes.data(), qsizetype(bytes.size())));
  return m;
}

namespace {
// Reports left-button presses and releases to a callback. It is a child of the widget it watches
// and is deleted with it.
class MouseFilter : public QObject {
 public:
  MouseFilter(QObject* parent, std::function<void(bool, UINT, CPoint)> fn) : QObject(parent), fn_(std::move(fn)) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonRelease) return false;
    auto* m = static_cast<QMouseEvent*>(e);
    if (m->button() != Qt::LeftButton) return false;
    const bool down = e->type() == QEvent::MouseButtonPress;
    const CPoint at(m->position().toPoint().x(), m->position().toPoint().y());
    if (down) {
      // The control's own handling first (a list selects the line).
      auto* w = qobject_cast<QWidget*>(o);
      QMouseEvent copy(m->type(), m->position(), m->globalPosition(), m->button(), m->buttons(), m->modifiers());
      // The filter steps out while the copy is delivered, otherwise it would catch its own copy
      // and recurse without end. It is put back before the callback runs.
      w->removeEventFilter(this);
      QCoreApplication::sendEvent(w, &copy);
      w->installEventFilter(this);
      fn_(true, MK_LBUTTON, at);
      // The widget has already handled the press through the copy, so the original stops here;
      // letting it pass would make the widget handle the press twice.
      return true;
    }
    // A release needs no such ordering: the callback runs first, with no button flag since the
    // button is up, and the event then goes on to the widget.
    fn_(false, 0, at);
    return false;
  }

 private:
  std::function<void(bool, UINT, CPoint)> fn_;
};

// A scroll area gets its mouse events on its viewport, so a filter on the list or editor itself
// would miss them. Positions reported to the callback are therefore viewport coordinates.
QWidget* MouseWidget(QWidget* w) {
  if (auto* a = qobject_cast<QAbstractScrollArea*>(w)) return a->viewport();
  return w;
}
}  // namespace

void OnLeftButton(CWnd* window, std::function<void(bool, UINT, CPoint)> fn) {
  QWidget* w = MouseWidget(W(window));
  if (!w) return;
  w->installEventFilter(new MouseFilter(w, std::move(fn)));
}

bool ClickListItem(CWnd* list, int index, bool doubleClick) {
  auto* l = qobject_cast<QListWidget*>(W(list));
  if (!l || index < 0 || index >= l->count()) return false;
  QWidget* vp = l->viewport();
  // visualItemRect answers in viewport coordinates, which is why the events below go to the
  // viewport. They pass through filters set by OnLeftButton as real clicks do.
  const QPoint at = l->visualItemRect(l->item(index)).center();
  const QPointF g = vp->mapToGlobal(QPointF(at));
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(vp, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), g, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(vp, &release);
  // A double click follows a complete single click, so the receiver sees press, release, double
  // click, release, and the line is already selected when the double click arrives.
  if (doubleClick) {
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(at), g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(vp, &dbl);
    QMouseEvent rel2(QEvent::MouseButtonRelease, QPointF(at), g, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(vp, &rel2);
  }
  return true;
}

void SetDragDropHook(std::function<DROPEFFECT(const COleDataObject&, DROPEFFECT)> hook) { g_dragHook = std::move(hook); }

// Plays a drop on the middle of the target, offering a copy only. The drop is sent only if the
// target accepts the enter event, and the MIME data must live until both have been handled.
DROPEFFECT DropOn(CWnd* target, const COleDataObject& data) {
  QWidget* w = W(target);
  if (!w || !w->acceptDrops()) return DROPEFFECT_NONE;
  std::unique_ptr<QMimeData> m(MimeFromData(data));
  const QPoint at(w->width() / 2, w->height() / 2);
  QDragEnterEvent enter(at, Qt::CopyAction, m.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &enter);
  if (!enter.isAccepted()) return DROPEFFECT_NONE;
  QDropEvent drop(QPointF(at), Qt::CopyAction, m.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &drop);
  return drop.isAccepted() ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

bool DropFilesOn(CWnd* target, const std::vector<std::string>& paths) {
  QWidget* w = W(target);
  if (!w || !w->acceptDrops()) return false;
  QMimeData m;
  QList<QUrl> urls;
  for (auto& p : paths) urls << QUrl::fromLocalFile(Q(p));
  m.setUrls(urls);
  const QPoint at(w->width() / 2, w->height() / 2);
  QDragEnterEvent enter(at, Qt::CopyAction, &m, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(at), Qt::CopyAction, &m, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &drop);
  return drop.isAccepted();
}

}  // namespace plat::ui

// ---- CFont ----

CFont::CFont() = default;
CFont::~CFont() = default;
// Only records the request, in tenths of a point: 95 means 9.5 points. The real font is chosen
// when SetFont applies it to a control.
BOOL CFont::CreateFixedPitchFont(int tenths) {
  fixed_ = true;
  size_ = tenths;
  return TRUE;
}

// ---- CRichEditCtrl ----

CRichEditCtrl::CRichEditCtrl() = default;
CRichEditCtrl::~CRichEditCtrl() {
  // Takes this object out of the parent's attached map so the parent keeps no pointer to a dead
  // control. The second test covers a parent whose own state is already gone.
  if (impl_->parentWnd && impl_->parentWnd->plat_impl()) {
    auto* pim = impl_->parentWnd->plat_impl();
    pim->attached.erase(impl_->id);
  }
}

BOOL CRichEditCtrl::Create(DWORD style, const RECT& r, CWnd* parent, UINT id) {
  QWidget* p = W(parent);
  if (!p) return FALSE;
  auto* e = new QPlainTextEdit(p);
  // The rectangle's right and bottom are exclusive: left 10 and right 110 give a width of 100.
  e->setGeometry(int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top));
  e->setReadOnly((style & ES_READONLY) != 0);
  e->setLineWrapMode((style & WS_HSCROLL) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
  e->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
  e->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
  e->setFrameShape((style & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
  // The dialog code is read once here for the widget's own Tab behaviour, whereas EditFilter reads
  // it at each key.
  e->setTabChangesFocus(!(OnGetDlgCode() & DLGC_WANTTAB));
  e->setUndoRedoEnabled(true);
  e->document()->setModified(false);
  plat::ui::SetControlId(e, int(id));
  if (style & WS_VISIBLE) e->show(); else e->hide();
  // Passing false leaves ownership with the Qt parent, which deletes the editor along with its
  // other children.
  impl_->SetWidget(e, false);
  impl_->id = int(id);
  impl_->parentWnd = parent;
  auto* pim = parent->plat_impl();
  // The control is entered in the parent's three maps under its id, as widget, facts and attached
  // object. The destructor removes only the attached entry.
  pim->controls[int(id)] = e;
  plat::ui::ControlInfo ci;
  ci.cls = "RICHEDIT";
  ci.multiline = true;
  pim->info[int(id)] = ci;
  pim->attached[int(id)] = this;
  auto* f = new plat::ui::EditFilter(this);
  f->setParent(e);
  e->installEventFilter(f);
  QObject::connect(e, &QPlainTextEdit::textChanged, e, [parent, id] { plat::ui::Notify(parent, int(id), EN_CHANGE); });
  return TRUE;
}

// Zero or a negative limit selects 32767. The value is only stored here.
void CRichEditCtrl::LimitText(long max) { limit_ = max > 0 ? max : 32767; }

long CRichEditCtrl::GetTextLength() const {
  CString t;
  GetWindowText(t);
  return t.GetLength();
}

// A fixed-pitch request takes the system's fixed font; otherwise the editor keeps its current
// face. A size of 0 leaves the size of the chosen font alone.
void CRichEditCtrl::SetFont(CFont* font, BOOL) {
  auto* e = qobject_cast<QPlainTextEdit*>(W(this));
  if (!e || !font) return;
  QFont f = font->IsFixedPitch() ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : e->font();
  if (font->PointSizeTenths() > 0) f.setPointSizeF(font->PointSizeTenths() / 10.0);
  e->setFont(f);
}

void CRichEditCtrl::BringToTop() {
  if (QWidget* w = W(this)) w->raise();
}

// DLGC_WANTTAB is absent, so by default Tab moves the focus instead of being typed.
UINT CRichEditCtrl::OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTALLKEYS; }

void CRichEditCtrl::plat_TypeTab(bool ctrl) {
  QWidget* w = W(this);
  if (!w) return;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, ctrl ? Qt::ControlModifier : Qt::NoModifier, "\t");
  QCoreApplication::sendEvent(w, &press);
}

bool CRichEditCtrl::HasFocusNow() const {
  QWidget* w = W(this);
  return w && w->hasFocus();
}

// ---- global memory ----

HGLOBAL GlobalAlloc(UINT, size_t bytes) {
  // The flags are ignored: the block is zero-filled whatever they say. It lives until GlobalFree.
  auto* b = new plat::ui::Block;
  b->bytes.assign(bytes, '\0');
  return b;
}
void* GlobalLock(HGLOBAL h) {
  if (!h) return nullptr;
  auto* b = static_cast<plat::ui::Block*>(h);
  ++b->locks;
  return b->bytes.data();
}
BOOL GlobalUnlock(HGLOBAL h) {
  if (!h) return FALSE;
  auto* b = static_cast<plat::ui::Block*>(h);
  if (b->locks > 0) --b->locks;
  // TRUE means still locked. After two locks the first unlock answers TRUE and the second FALSE,
  // so FALSE is no sign of failure.
  return b->locks > 0;
}
size_t GlobalSize(HGLOBAL h) { return h ? static_cast<plat::ui::Block*>(h)->bytes.size() : 0; }
HGLOBAL GlobalFree(HGLOBAL h) {
  delete static_cast<plat::ui::Block*>(h);
  return nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  if (!plat::ui::HaveWindowSystem()) return FALSE;
  const QMimeData* m = QGuiApplication::clipboard()->mimeData();
  if (!m) return FALSE;
  // Text from any program counts, but empty text is treated as absent. Other formats are found
  // only under the name MimeOf gives them.
  if (format == CF_TEXT) return m->hasText() && !m->text().isEmpty();
  return m->hasFormat(plat::ui::MimeOf(format));
}

UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT max) {
  auto* names = static_cast<std::vector<std::string>*>(drop);
  if (!names) return 0;
  // This index asks for the number of files. It must be tested before the range check, which would
  // answer 0 for it.
  if (index == 0xFFFFFFFFu) return UINT(names->size());
  if (index >= names->size()) return 0;
  const std::string& n = (*names)[index];
  if (!buffer || max == 0) return UINT(n.size());
  // Leaves room for the closing zero: "a.txt" with max 4 copies "a.t" and returns 3. A max of 0
  // has already returned, so the subtraction cannot wrap.
  size_t k = std::min(n.size(), size_t(max - 1));
  std::memcpy(buffer, n.data(), k);
  buffer[k] = 0;
  return UINT(k);
}

void DragFinish(HDROP drop) { delete static_cast<std::vector<std::string>*>(drop); }

// ---- data objects and sources ----

HGLOBAL COleDataObject::GetGlobalData(UINT format) const {
  // Each call makes a new block that the caller must free with GlobalFree; null means the format
  // is not held.
  auto it = data_.find(format);
  if (it == data_.end()) return nullptr;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, it->second.size());
  std::memcpy(GlobalLock(h), it->second.data(), it->second.size());
  GlobalUnlock(h);
  return h;
}

COleDataSource::COleDataSource() = default;
COleDataSource::~COleDataSource() = default;

// Takes the block over: its bytes are copied and it is freed, so the caller must not use the
// handle again. A second block for the same format replaces the first.
void COleDataSource::CacheGlobalData(UINT format, HGLOBAL block) {
  if (!block) return;
  data_.data_[format] = static_cast<plat::ui::Block*>(block)->bytes;
  GlobalFree(block);
}

DROPEFFECT COleDataSource::DoDragDrop(DROPEFFECT allowed, LPCRECT startRect) {
  // The hook comes before the window-system test, so it also works where no real drag could run.
  if (plat::ui::g_dragHook) return plat::ui::g_dragHook(data_, allowed);
  if (!plat::ui::HaveWindowSystem() || QGuiApplication::platformName() == "offscreen") return DROPEFFECT_NONE;
  if (startRect) {
    // The drag begins once the mouse leaves the start rectangle with the
    // button held; a button released inside it is a plain click.
    const QRect r(int(startRect->left), int(startRect->top), int(startRect->right - startRect->left),
                  int(startRect->bottom - startRect->top));
    QElapsedTimer waited;
    waited.start();
    while (true) {
      // The button state changes only as events are processed, hence the processEvents call in
      // each round. The rectangle is compared with QCursor::pos, so it must be in screen
      // coordinates.
      if (!(QGuiApplication::mouseButtons() & Qt::LeftButton)) return DROPEFFECT_NONE;
      if (!r.contains(QCursor::pos())) break;
      if (waited.elapsed() > 60000) return DROPEFFECT_NONE;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
  }
  QWidget* source = QApplication::widgetAt(QCursor::pos());
  if (!source) source = QApplication::activeWindow();
  if (!source) return DROPEFFECT_NONE;
  auto* drag = new QDrag(source);
  drag->setMimeData(plat::ui::MimeFromData(data_));
  Qt::DropAction a = drag->exec((allowed & DROPEFFECT_MOVE) ? Qt::CopyAction | Qt::MoveAction : Qt::CopyAction);
  return a == Qt::CopyAction ? DROPEFFECT_COPY : a == Qt::MoveAction ? DROPEFFECT_MOVE : DROPEFFECT_NONE;
}

COleDropTarget::COleDropTarget() = default;
COleDropTarget::~COleDropTarget() { Revoke(); }

BOOL COleDropTarget::Register(CView* view) {
  QWidget* w = W(view);
  if (!w) return FALSE;
  view_ = view;
  view->plat_dropTarget = true;
  w->setAcceptDrops(true);
  return TRUE;
}

// Dropping stays enabled if the view also accepts files. Clearing view_ makes a second call, such
// as the destructor's, do nothing; until then the view must still exist.
void COleDropTarget::Revoke() {
  if (view_) {
    view_->plat_dropTarget = false;
    if (QWidget* w = W(view_)) w->setAcceptDrops(view_->plat_acceptFiles);
  }
  view_ = nullptr;
}
