// The window system's side of drag and drop and of the clipboard: data
// carried as MIME data, drops and files sent to windows, the drag loop, the
// "has text" test of the clipboard, and left-button hooks.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include <cstring>
#include <memory>

#include "plat/ui/clipboard.h"
#include "plat/ui/oledragdrop.h"
#include "wndimpl.h"

using plat::ui::Q;
using plat::ui::S;
using plat::ui::W;

namespace plat::ui {
namespace {
// This prefix followed by the decimal format number names one format: format 13 travels as
// "application/x-plat-format-13". MimeOf writes that form and DataFromMime parses it, so the two
// must change together.
const char kMimePrefix[] = "application/x-plat-format-";
QString MimeOf(UINT format) { return kMimePrefix + QString::number(format); }

// Packs each format of the data object into MIME data that the caller owns: SystemDrag passes it
// on to the QDrag, DropOn keeps it in a unique_ptr. QByteArray copies the bytes while the handle
// is locked, so the result does not depend on the handle afterwards. A format whose lock yields
// null is left out.
QMimeData* MimeFromData(const COleDataObject& d) {
  auto* m = new QMimeData;
  for (UINT f : d.plat_Formats()) {
    HGLOBAL h = d.GetGlobalData(f);
    const size_t n = GlobalSize(h);
    const void* p = GlobalLock(h);
    if (p) m->setData(MimeOf(f), QByteArray(static_cast<const char*>(p), qsizetype(n)));
    GlobalUnlock(h);
  }
  return m;
}

// Runs a whole drag and blocks until it ends, giving the one effect that was carried out. Without
// a window system, or on the offscreen platform, no drag can happen and the answer is
// DROPEFFECT_NONE. A null start rectangle skips the wait and starts the drag at once.
DROPEFFECT SystemDrag(COleDataObject& data, DROPEFFECT allowed, LPCRECT startRect) {
  if (!HaveWindowSystem() || QGuiApplication::platformName() == "offscreen") return DROPEFFECT_NONE;
  if (startRect) {
    // The drag begins once the mouse leaves the start rectangle with the
    // button held; a button released inside it is a plain click.
    const QRect r(int(startRect->left), int(startRect->top), int(startRect->right - startRect->left),
                  int(startRect->bottom - startRect->top));
    QElapsedTimer waited;
    waited.start();
    // Qt updates the button state as it processes events, so without processEvents the release
    // would go unnoticed here. The button is tested before the position, so a release that is
    // already known ends the wait even if the cursor has left the rectangle. After 60 seconds the
    // wait is given up.
    while (true) {
      if (!(QGuiApplication::mouseButtons() & Qt::LeftButton)) return DROPEFFECT_NONE;
      if (!r.contains(QCursor::pos())) break;
      if (waited.elapsed() > 60000) return DROPEFFECT_NONE;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
  }
  QWidget* source = QApplication::widgetAt(QCursor::pos());
  if (!source) source = QApplication::activeWindow();
  if (!source) return DROPEFFECT_NONE;
  // The QDrag takes ownership of the MIME data, and Qt disposes of the drag object itself, so
  // nothing is deleted here.
  auto* drag = new QDrag(source);
  drag->setMimeData(MimeFromData(data));
  Qt::DropActions offered = Qt::CopyAction;
  if (allowed & DROPEFFECT_MOVE) offered |= Qt::MoveAction;
  if (allowed & DROPEFFECT_LINK) offered |= Qt::LinkAction;
  const Qt::DropAction a = drag->exec(offered);
  return a == Qt::CopyAction ? DROPEFFECT_COPY
         : a == Qt::MoveAction ? DROPEFFECT_MOVE
         : a == Qt::LinkAction ? DROPEFFECT_LINK
                               : DROPEFFECT_NONE;
}

// A clipboard that offers a text format with an empty string counts as having no text.
bool SystemClipboardHasText() {
  if (!HaveWindowSystem()) return false;
  const QMimeData* m = QGuiApplication::clipboard()->mimeData();
  return m && m->hasText() && !m->text().isEmpty();
}

// The window layer's hooks, installed when the library loads.
const bool g_installed = [] {
  // This runs during static initialisation, when there may be no application object yet. Both
  // functions therefore test HaveWindowSystem when they are called, not here.
  SetSystemDragLoop(SystemDrag);
  SetSystemClipboardHasText(SystemClipboardHasText);
  return true;
}();

// Reports left-button presses and releases on the watched widget to a callback, with the position
// in that widget's coordinates. Other events pass through untouched, including the second press of
// a double click, which has an event type of its own.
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
      // The filter is taken off while the copy is delivered; otherwise the copy would come back
      // here and recurse without end. Returning true afterwards stops the original press, which
      // the control would otherwise handle twice. The callback runs in between and so sees the
      // control's new state.
      w->removeEventFilter(this);
      QCoreApplication::sendEvent(w, &copy);
      w->installEventFilter(this);
      fn_(true, MK_LBUTTON, at);
      return true;
    }
    // A release is reported first and then goes on to the control in the normal way, the reverse
    // of the order for a press.
    fn_(false, 0, at);
    return false;
  }

 private:
  std::function<void(bool, UINT, CPoint)> fn_;
};

// Mouse events of a scroll area arrive at its viewport, so a filter on the area itself would miss
// them.
QWidget* MouseWidget(QWidget* w) {
  if (auto* a = qobject_cast<QAbstractScrollArea*>(w)) return a->viewport();
  return w;
}
}  // namespace

// The reverse of MimeFromData. Foreign formats are skipped, and so is a suffix that is not a plain
// number, such as "12x". Null MIME data gives an empty object. The length is passed explicitly, so
// zero bytes inside the data survive.
COleDataObject DataFromMime(const QMimeData* m) {
  COleDataObject d;
  if (!m) return d;
  const qsizetype prefix = qsizetype(std::strlen(kMimePrefix));
  for (const QString& f : m->formats()) {
    if (!f.startsWith(kMimePrefix)) continue;
    bool ok = false;
    const UINT id = f.mid(prefix).toUInt(&ok);
    const QByteArray b = m->data(f);
    if (ok) d.plat_SetData(id, std::string(b.constData(), size_t(b.size())));
  }
  return d;
}

void OnLeftButton(CWnd* window, std::function<void(bool, UINT, CPoint)> fn) {
  QWidget* w = MouseWidget(W(window));
  if (!w) return;
  // The filter is a child of the widget it watches and is destroyed with it, so whatever the
  // callback captures must stay valid that long.
  w->installEventFilter(new MouseFilter(w, std::move(fn)));
}

// Plays a click on the centre of a list line by sending the events straight to the viewport; their
// handlers have run by the time it returns. A double click follows Qt's own sequence: press,
// release, double-click, release. True means that the line exists and the events were sent.
bool ClickListItem(CWnd* list, int index, bool doubleClick) {
  auto* l = qobject_cast<QListWidget*>(W(list));
  if (!l || index < 0 || index >= l->count()) return false;
  QWidget* vp = l->viewport();
  const QPoint at = l->visualItemRect(l->item(index)).center();
  const QPointF g = vp->mapToGlobal(QPointF(at));
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(vp, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), g, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(vp, &release);
  if (doubleClick) {
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(at), g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(vp, &dbl);
    QMouseEvent rel2(QEvent::MouseButtonRelease, QPointF(at), g, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(vp, &rel2);
  }
  return true;
}

// Plays a drop at the middle of the target, such as (100, 50) in a 200 by 100 widget. The drop is
// sent only after the target has accepted the enter event, as in a real drag. Copy is the one
// action proposed, so the answer is copy or none. The events merely point to the MIME data, which
// must outlive both.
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

// Follows the same enter-then-drop steps as DropOn, but carries the paths as local file URLs.
// There are no numbered formats in it, so DataFromMime would give an empty object for such a drop.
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
