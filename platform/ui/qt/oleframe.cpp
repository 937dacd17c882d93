// The in-place frame, its toolbar and resize bar, the server and client items.
#include "plat/ui/oleframe.h"

#include <QAction>
#include <QFrame>
#include <QMainWindow>
#include <QToolBar>

#include <map>

#include "plat/resources.h"
#include "plat/ui/resourcechain.h"
#include "plat/ui/trace.h"
#include "wndimpl.h"

using plat::ui::Q;
using plat::ui::W;

namespace {

void Attach(CWnd* child, CWnd* parent, UINT id) {
  child->plat_impl()->id = int(id);
  child->plat_impl()->parentWnd = parent;
  if (parent->plat_impl()) parent->plat_impl()->attached[int(id)] = child;
}

void Detach(CWnd* child) {
  auto* impl = child->plat_impl();
  if (impl->parentWnd && impl->parentWnd->plat_impl()) {
    auto& attached = impl->parentWnd->plat_impl()->attached;
    auto it = attached.find(impl->id);
    if (it != attached.end() && it->second == child) attached.erase(it);
  }
}

// The sides on which a frame docks control bars.
std::map<const CFrameWnd*, DWORD>& Docking() {
  static std::map<const CFrameWnd*, DWORD> d;
  return d;
}

}  // namespace

// ---- the toolbar ----

CToolBar::CToolBar() = default;
CToolBar::~CToolBar() { Detach(this); }

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id) {
  QWidget* pw = parent ? W(parent) : nullptr;
  if (!pw) return FALSE;
  auto* bar = new QToolBar(pw);
  if (auto* mw = qobject_cast<QMainWindow*>(pw))
    mw->addToolBar((style & CBRS_ALIGN_BOTTOM) ? Qt::BottomToolBarArea : Qt::TopToolBarArea, bar);
  bar->setVisible((style & WS_VISIBLE) != 0);
  impl_->SetWidget(bar, !qobject_cast<QMainWindow*>(pw));
  Attach(this, parent, id);
  barStyle_ = style;
  return TRUE;
}

BOOL CToolBar::LoadBitmap(UINT id) {
  if (!GetSafeHwnd() || !plat::ui::FindToolbarTemplate(int(id))) return FALSE;
  bitmap_ = int(id);
  return TRUE;
}

BOOL CToolBar::SetButtons(const UINT* ids, int count) {
  auto* bar = qobject_cast<QToolBar*>(W(this));
  if (!bar || !bitmap_ || !ids || count < 1) return FALSE;
  bar->clear();
  ids_.assign(ids, ids + count);
  for (UINT cmd : ids_) {
    if (cmd == ID_SEPARATOR) {
      bar->addSeparator();
      continue;
    }
    QAction* a = bar->addAction(QString::number(cmd));
    a->setData(cmd);
    QObject::connect(a, &QAction::triggered, bar, [this, cmd] {
      if (auto* f = dynamic_cast<CFrameWnd*>(owner_)) f->SendMessage(WM_COMMAND, MAKEWPARAM(cmd, 0), 0);
      else if (owner_) owner_->OnCommand(MAKEWPARAM(cmd, 0), 0);
    });
  }
  return TRUE;
}

BOOL CToolBar::plat_Click(UINT id) {
  auto* bar = qobject_cast<QToolBar*>(W(this));
  if (!bar || id == ID_SEPARATOR) return FALSE;
  for (QAction* a : bar->actions()) {
    if (a->isSeparator() || a->data().toUInt() != id) continue;
    a->trigger();
    return TRUE;
  }
  return FALSE;
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL) {
  auto* bar = qobject_cast<QToolBar*>(W(this));
  if (!bar || !target) return;
  for (QAction* a : bar->actions())
    if (!a->isSeparator()) a->setEnabled(target->IsCommandEnabled(a->data().toUInt()) != 0);
}

BOOL CToolBar::SetButtonText(int index, LPCTSTR text) {
  auto* bar = qobject_cast<QToolBar*>(W(this));
  if (!bar || index < 0 || index >= int(bar->actions().size()) || !text) return FALSE;
  QAction* a = bar->actions()[index];
  if (a->isSeparator()) return FALSE;
  a->setText(Q(text));
  return TRUE;
}

BOOL CToolBar::plat_IsEnabled(UINT id) const {
  auto* bar = qobject_cast<QToolBar*>(W(this));
  if (!bar || id == ID_SEPARATOR) return FALSE;
  for (QAction* a : bar->actions())
    if (!a->isSeparator() && a->data().toUInt() == id) return a->isEnabled();
  return FALSE;
}

// ---- the resize bar ----

COleResizeBar::COleResizeBar() = default;
COleResizeBar::~COleResizeBar() { Detach(this); }

BOOL COleResizeBar::Create(CWnd* parent, DWORD style, UINT id) {
  QWidget* pw = parent ? W(parent) : nullptr;
  if (!pw) return FALSE;
  auto* bar = new QFrame(pw);
  bar->setFrameShape(QFrame::Box);
  bar->setVisible((style & WS_VISIBLE) != 0);
  impl_->SetWidget(bar, true);
  Attach(this, parent, id);
  return TRUE;
}

// ---- the in-place frame ----

COleIPFrameWnd::COleIPFrameWnd() = default;
COleIPFrameWnd::~COleIPFrameWnd() { Docking().erase(this); }

int COleIPFrameWnd::OnCreate() { return CreateFrame("") ? 0 : -1; }

BOOL COleIPFrameWnd::Create() { return OnCreate() != -1; }

void COleIPFrameWnd::EnableDocking(CFrameWnd* frame, DWORD sides) {
  if (frame) Docking()[frame] |= sides;
}

DWORD COleIPFrameWnd::DockingOf(const CFrameWnd* frame) {
  auto it = Docking().find(frame);
  return it == Docking().end() ? 0 : it->second;
}

void COleIPFrameWnd::DockControlBar(CFrameWnd* frame, CToolBar* bar) {
  if (!frame || !bar) return;
  auto* mw = qobject_cast<QMainWindow*>(W(frame));
  auto* tb = qobject_cast<QToolBar*>(W(bar));
  if (mw && tb) mw->addToolBar(Qt::TopToolBarArea, tb);
}

BOOL COleIPFrameWnd::CreateResizeBar(COleResizeBar& bar, DWORD style) {
  if (bar.Create(this, style, AFX_IDW_RESIZE_BAR)) return TRUE;
  plat::ui::Trace("Failed to create resize bar\n");
  return FALSE;
}

BOOL COleIPFrameWnd::CreateInPlaceToolBar(CFrameWnd* container, CToolBar& bar, DWORD style, UINT bitmap,
                                          const UINT* buttons, int count) {
  if (!bar.Create(container, style, AFX_IDW_TOOLBAR) || !bar.LoadBitmap(bitmap) || !bar.SetButtons(buttons, count)) {
    plat::ui::Trace("Failed to create toolbar\n");
    return FALSE;
  }
  bar.SetOwner(this);
  bar.EnableDocking(CBRS_ALIGN_ANY);
  EnableDocking(container, CBRS_ALIGN_ANY);
  DockControlBar(container, &bar);
  bar.SetBarStyle(bar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
  return TRUE;
}

void COleIPFrameWnd::OnHelpIndex() { plat::ui::Trace("Help index\n"); }
void COleIPFrameWnd::OnHelpUsing() { plat::ui::Trace("Help on help\n"); }
void COleIPFrameWnd::OnHelp() { plat::ui::Trace("Help contents\n"); }
void COleIPFrameWnd::OnContextHelp() { plat::ui::Trace("Context help mode\n"); }

// ---- the items ----

COleServerItem::~COleServerItem() = default;

BOOL COleServerItem::OnGetExtent(DVASPECT, CSize&) { return FALSE; }

COleClientItem::~COleClientItem() = default;

void COleClientItem::OnChange(UINT notification, DWORD) { lastChange_ = notification; }

BOOL COleClientItem::OnChangeItemPosition(const CRect& position) {
  position_ = position;
  return TRUE;
}

void COleClientItem::OnDeactivateUI(BOOL) {
  if (state_ == activeUIState) state_ = activeState;
}

BOOL COleClientItem::Draw(CDC* dc, const CRect& bounds, DVASPECT) {
  if (!dc) return FALSE;
  lastDrawn_ = bounds;
  return TRUE;
}

BOOL COleClientItem::Activate() {
  if (!CanActivate()) return FALSE;
  state_ = activeUIState;
  return TRUE;
}
