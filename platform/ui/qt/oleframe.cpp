// The in-place frame, its toolbar and resize bar, the server and client items.
#include "plat/ui/oleframe.h"

#include <QAction>
#include <QFrame>
#include <QInputDialog>
#include <QLabel>
#include <QMainWindow>
#include <QStringList>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "plat/ole/dispatchobject.h"
#include "plat/ole/objectregistry.h"
#include "plat/resources.h"
#include "plat/ui/cframewnd.h"
#include "plat/ui/modalresponder.h"
#include "plat/ui/qtsupport.h"
#include "plat/ui/resourcechain.h"
#include "plat/ui/runonuithread.h"
#include "plat/ui/trace.h"
#include "wndimpl.h"

using plat::ui::Q;
using plat::ui::W;

namespace {

// Enters the child in the parent's table under its id, replacing an earlier child with that id.
// The table holds a plain pointer, so the child must call Detach before it is destroyed.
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
    // The entry may by now belong to a newer child with the same id. If bar B was attached under
    // the id of bar A, destroying A must leave B's entry alone.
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

// In a main window the bar joins the bottom area when CBRS_ALIGN_BOTTOM is set and the top area
// otherwise; under any other widget it is a plain child. A parent without a widget makes it fail
// before anything is changed.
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

// Checks that a toolbar template with this id exists and remembers the id; no image is put on the
// bar here. SetButtons refuses to work until this has succeeded, so the order is Create,
// LoadBitmap, SetButtons.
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
    // The button shows its command number until SetButtonText gives it a text. The number is also
    // stored as the action's data, by which clicks and enabling find the button again.
    QAction* a = bar->addAction(QString::number(cmd));
    a->setData(cmd);
    QObject::connect(a, &QAction::triggered, bar, [this, cmd] {
      // The owner is looked up at the click, not when the buttons are made, so SetOwner may follow
      // SetButtons. A frame gets the command as a WM_COMMAND message, another window through a
      // direct OnCommand call, and without an owner the click does nothing.
      if (auto* f = dynamic_cast<CFrameWnd*>(owner_)) f->SendMessage(WM_COMMAND, MAKEWPARAM(cmd, 0), 0);
      else if (owner_) owner_->OnCommand(MAKEWPARAM(cmd, 0), 0);
    });
  }
  return TRUE;
}

// TRUE means that a button with this id was found and triggered, not that anyone handled the
// command.
BOOL CToolBar::plat_Click(UINT id) {
  auto* bar = qobject_cast<QToolBar*>(W(this));
  if (!bar || id == ID_SEPARATOR) return FALSE;
  for (QAction* a : bar->actions()) {
    // Separators are actions too but have no id stored; their empty data would read as 0.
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

// The index counts separators: after SetButtons with 10, ID_SEPARATOR, 20 the button for 20 has
// index 2, and index 1 is refused.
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
// Docking is keyed by address. Without this, a later frame created at the same address would
// inherit the sides of this one.
COleIPFrameWnd::~COleIPFrameWnd() { Docking().erase(this); }

int COleIPFrameWnd::OnCreate() { return CreateFrame("") ? 0 : -1; }

// Any result of OnCreate other than -1 counts as success.
BOOL COleIPFrameWnd::Create() { return OnCreate() != -1; }

void COleIPFrameWnd::EnableDocking(CFrameWnd* frame, DWORD sides) {
  // Sides add up over several calls; none is ever taken away here.
  if (frame) Docking()[frame] |= sides;
}

DWORD COleIPFrameWnd::DockingOf(const CFrameWnd* frame) {
  // Uses find because the index operator would add an empty entry for each frame that is asked
  // about.
  auto it = Docking().find(frame);
  return it == Docking().end() ? 0 : it->second;
}

void COleIPFrameWnd::DockControlBar(CFrameWnd* frame, CToolBar* bar) {
  if (!frame || !bar) return;
  auto* mw = qobject_cast<QMainWindow*>(W(frame));
  auto* tb = qobject_cast<QToolBar*>(W(bar));
  // For a bar that the main window already manages, addToolBar just moves it, so this is also fine
  // after Create has placed the bar.
  if (mw && tb) mw->addToolBar(Qt::TopToolBarArea, tb);
}

BOOL COleIPFrameWnd::CreateResizeBar(COleResizeBar& bar, DWORD style) {
  if (bar.Create(this, style, AFX_IDW_RESIZE_BAR)) return TRUE;
  plat::ui::Trace("Failed to create resize bar\n");
  return FALSE;
}

BOOL COleIPFrameWnd::CreateInPlaceToolBar(CFrameWnd* container, CToolBar& bar, DWORD style, UINT bitmap,
                                          const UINT* buttons, int count) {
  // The order matters, and the chain stops at the first failure: LoadBitmap needs the bar's window
  // and SetButtons needs the loaded bitmap.
  if (!bar.Create(container, style, AFX_IDW_TOOLBAR) || !bar.LoadBitmap(bitmap) || !bar.SetButtons(buttons, count)) {
    plat::ui::Trace("Failed to create toolbar\n");
    return FALSE;
  }
  // The bar sits in the container's window, but its commands are to reach this in-place frame.
  // That is why parent and owner differ.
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

COleClientItem::~COleClientItem() { Release(); }

// Whatever the item held is released first, so a failed creation leaves it empty and not with its
// old object. The reference obtained from CoCreateInstance is kept in object_ until Release gives
// it back.
BOOL COleClientItem::CreateNewItem(REFCLSID clsid) {
  Release();
  IUnknown* made = nullptr;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&made))) || !made)
    return FALSE;
  object_ = made;
  clsid_ = clsid;
  state_ = loadedState;
  return TRUE;
}

void COleClientItem::GetClassID(CLSID* clsid) const {
  if (clsid) *clsid = clsid_;
}

void COleClientItem::OnChange(UINT notification, DWORD) { lastChange_ = notification; }

BOOL COleClientItem::OnChangeItemPosition(const CRect& position) {
  position_ = position;
  return TRUE;
}

// Steps down from UI-active to active and leaves the in-place window standing. In any other state
// nothing changes.
void COleClientItem::OnDeactivateUI(BOOL) {
  if (state_ == activeUIState) state_ = activeState;
}

// Destroys the in-place window but keeps the object, so a later DoVerb can show it again.
void COleClientItem::Deactivate() {
  window_.reset();
  view_ = nullptr;
  state_ = loadedState;
}

// Records the rectangle in the device context as an item operation; the object itself is not asked
// to paint.
BOOL COleClientItem::Draw(CDC* dc, const CRect& bounds, DVASPECT) {
  if (!dc) return FALSE;
  lastDrawn_ = bounds;
  dc->plat_Record({plat::ui::DrawOp::Kind::Item, bounds, {}});
  return TRUE;
}

// Changes the state alone. The in-place window is made by DoVerb.
BOOL COleClientItem::Activate() {
  if (!CanActivate()) return FALSE;
  state_ = activeUIState;
  return TRUE;
}

// Hide and open work without a view. The primary, show and two activate verbs share the path below
// and need a view with a widget; any other verb is refused.
BOOL COleClientItem::DoVerb(LONG verb, CView* view) {
  if (!object_) return FALSE;
  switch (verb) {
    case OLEIVERB_HIDE:
      Deactivate();
      return TRUE;
    case OLEIVERB_OPEN:
      Deactivate();
      state_ = openState;
      return TRUE;
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_UIACTIVATE:
    case OLEIVERB_INPLACEACTIVATE:
      break;
    default:
      return FALSE;
  }
  QWidget* host = view ? W(view) : nullptr;
  if (!host) return FALSE;
  if (!CanActivate()) {
    // Refused in place: the object shows in a window of its own server.
    Deactivate();
    state_ = openState;
    return TRUE;
  }
  // A window is reused if it was made for the same view and still has its parent, so repeating a
  // verb merely places it anew. Otherwise the old one is destroyed before a new panel is built.
  if (!window_ || view_ != view || !window_->GetParent()) {
    window_.reset();
    // The object's window: a framed panel with the object's name.
    auto* panel = new QFrame(host);
    panel->setFrameShape(QFrame::Box);
    panel->setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(panel);
    // A class without a registered user type is labelled "Object".
    std::string type = plat::ole::InsertableUserType(clsid_);
    layout->addWidget(new QLabel(Q(type.empty() ? std::string("Object") : type), panel));
    window_ = std::make_unique<CWnd>();
    window_->plat_impl()->SetWidget(panel, true);
    view->plat_impl()->Place(window_.get());
    view_ = view;
  }
  // The state has to be set before SetItemRects, which gives up unless GetActiveView finds the
  // item active in place. Only the UI-active state takes the focus; OLEIVERB_INPLACEACTIVATE
  // leaves it where it is.
  state_ = verb == OLEIVERB_INPLACEACTIVATE ? activeState : activeUIState;
  SetItemRects();
  W(window_.get())->show();
  if (state_ == activeUIState) window_->SetFocus();
  return TRUE;
}

// The in-place window loses its parent when the view goes before the item.
CView* COleClientItem::GetActiveView() const {
  return IsInPlaceActive() && window_ && window_->GetParent() ? view_ : nullptr;
}

CWnd* COleClientItem::GetInPlaceWindow() const { return IsInPlaceActive() ? window_.get() : nullptr; }

// Either rectangle may be null: the position then comes from OnGetItemPosition and the clip from
// the view's client area. Both are stored in full, and the window gets just their overlap.
BOOL COleClientItem::SetItemRects(LPCRECT position, LPCRECT clip) {
  if (!GetActiveView()) return FALSE;
  CRect pos, cut;
  if (position)
    pos = *position;
  else
    OnGetItemPosition(pos);
  if (clip)
    cut = *clip;
  else
    view_->GetClientRect(&cut);
  posRect_ = pos;
  clipRect_ = cut;
  // What shows of the object: its position inside the clip rectangle.
  const int left = std::max(pos.left, cut.left), top = std::max(pos.top, cut.top);
  // Position (10, 10, 110, 60) with clip (0, 0, 80, 100) overlaps from (10, 10) to (80, 60), a
  // window of 70 by 50. Rectangles that do not meet give a negative difference, which is raised to
  // 0.
  const int right = std::min(pos.right, cut.right), bottom = std::min(pos.bottom, cut.bottom);
  if (QWidget* w = W(window_.get())) {
    w->setGeometry(left, top, std::max(0, right - left), std::max(0, bottom - top));
    w->raise();  // over whatever else the view shows
  }
  return TRUE;
}

// The window goes before the object it stands for. With object_ cleared, a second call does no
// harm, which matters because Delete releases first and the destructor then releases again.
void COleClientItem::Release() {
  Deactivate();
  if (object_) object_->Release();
  object_ = nullptr;
  clsid_ = CLSID{};
}

void COleClientItem::Delete(BOOL autoDelete) {
  Release();
  // With autoDelete the item must have been made with new, and nobody may touch it after this
  // call.
  if (autoDelete) delete this;
}

// ---- the insert-object dialog ----

namespace plat::ui {

void RegisterStandardInsertables() {
  auto make = [] { return static_cast<IUnknown*>(new plat::ole::DispatchObject); };
  plat::ole::RegisterInsertableClass("Tamber.Note", "Tamber Note", make);
  plat::ole::RegisterInsertableClass("Tamber.Sketch", "Tamber Sketch", make);
}

bool IsFocusWindow(const CWnd* window) {
  QWidget* w = window ? W(window) : nullptr;
  // Asks for the focus widget of the window's own top level, so the answer can be true even while
  // that top level is not the active one.
  return w && w->window()->focusWidget() == w;
}

}  // namespace plat::ui

COleInsertDialog::COleInsertDialog(DWORD flags, CWnd* parent) : flags_(flags), parent_(parent) {
  static std::once_flag once;
  // However many dialogs are made, and on whatever threads, the standard classes are registered
  // once.
  std::call_once(once, [] { plat::ui::RegisterStandardInsertables(); });
}

COleInsertDialog::~COleInsertDialog() = default;

INT_PTR COleInsertDialog::DoModal() {
  // Qt dialogs must run on the GUI thread. A call from another thread is repeated there and its
  // result handed back; on the second entry this test is false.
  if (plat::ui::HaveWindowSystem() && !plat::ui::OnGuiThread())
    return plat::ui::RunOnUiThread([this] { return DoModal(); });
  // Cleared first, so that after a cancelled run CreateItem does not use the choice of an earlier
  // one.
  chosen_ = false;
  const std::vector<plat::ole::InsertableClass> offered = plat::ole::InsertableClasses();
  auto choose = [&](const plat::ole::InsertableClass& c) {
    clsid_ = c.clsid;
    progId_ = c.progId.c_str();
    chosen_ = true;
    return INT_PTR(IDOK);
  };
  auto& r = plat::ui::ModalResponder::Instance();
  plat::ui::ModalInfo info;
  info.kind = plat::ui::ModalKind::InsertObject;
  info.text = "Insert Object";
  // An installed responder answers in place of the user and no dialog appears. A missing entry or
  // any answer but IDOK cancels. The choice is matched against the program ids without regard to
  // case, so "tamber.note" picks "Tamber.Note"; an unknown name is reported as a failure and also
  // cancels.
  if (r.Installed()) {
    auto e = r.Take(info);
    if (!e || !e->answer || *e->answer != IDOK) return IDCANCEL;
    const CString wanted(e->choice.c_str());
    for (const auto& c : offered)
      if (CString(c.progId.c_str()).CompareNoCase(wanted) == 0) return choose(c);
    r.Fail("the insert-object dialog offers no class \"" + e->choice + "\"; answered with IDCANCEL");
    return IDCANCEL;
  }
  if (!plat::ui::HaveWindowSystem() || offered.empty()) return IDCANCEL;
  QStringList names;
  for (const auto& c : offered) names << Q(c.userType);
  bool ok = false;
  const QString picked = QInputDialog::getItem(W(parent_), Q(info.text), Q("Object type:"), names, 0, false, &ok);
  if (!ok) return IDCANCEL;
  // The dialog returns the text, not the position, so the class is found by name; of two classes
  // with the same user type the first is taken.
  const int index = int(names.indexOf(picked));
  return index < 0 ? INT_PTR(IDCANCEL) : choose(offered[size_t(index)]);
}

// Works only after DoModal has ended with a choice.
BOOL COleInsertDialog::CreateItem(COleClientItem* item) {
  if (!item || !chosen_) return FALSE;
  return item->CreateNewItem(clsid_);
}
