// Frames, views, splitters, status bars and dialog bars on Qt widgets.
#include "plat/ui/cframewnd.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

#include "plat/resources.h"
#include "plat/ui/resourcechain.h"
#include "plat/ui/trace.h"
#include "wndimpl.h"

using plat::ui::Q;
using plat::ui::S;
using plat::ui::W;

namespace plat::ui {

namespace {
// A screen size set by SetScreenSizeForTesting. Both must be above zero to count; otherwise
// GetSystemMetrics asks Qt for the primary screen.
int g_screenW = 0, g_screenH = 0;
}  // namespace

COleDataObject DataFromMime(const QMimeData* m);

// The main window: activation and closing reach the frame.
class FrameWidget : public QMainWindow {
 public:
  explicit FrameWidget(CFrameWnd* owner) : owner_(owner) {}
  void closeEvent(QCloseEvent* e) override {
    // Refusing the event stops Qt from hiding the window itself. What happens next is up to the
    // frame's OnClose, whose base version calls DestroyWindow; an override that does nothing keeps
    // the window open.
    e->ignore();
    owner_->OnClose();
  }
  bool event(QEvent* e) override {
    if (e->type() == QEvent::WindowActivate) owner_->OnActivate(1, nullptr, FALSE);
    return QMainWindow::event(e);
  }
  CFrameWnd* owner() const { return owner_; }
  // The popups of the menu bar, by index; each is refilled as it opens.
  std::vector<QMenu*> popups;
  // Throws the popup's actions away and makes them again from the frame's menu model, so the
  // enabled and checked states are those of this moment. A QAction pointer kept from before a Fill
  // is dead after it. The index must lie within popups; if the model has become shorter, the popup
  // is left empty.
  void Fill(int index) {
    auto& model = owner_->GetMenuModel();
    QMenu* m = popups[size_t(index)];
    m->clear();
    if (size_t(index) >= model.size()) return;
    for (const auto& item : model[size_t(index)].items) {
      // Id 0 marks a separator in the model; LoadMenuBar writes separators that way.
      if (item.id == 0) {
        m->addSeparator();
        continue;
      }
      QAction* a = m->addAction(Q(item.text));
      // TriggerMenuItem and MenuItemsShown read the command id back from here.
      a->setData(item.id);
      a->setEnabled(owner_->IsCommandEnabled(item.id) != 0);
      if (item.checked) {
        a->setCheckable(true);
        a->setChecked(true);
      }
      const UINT id = item.id;
      QObject::connect(a, &QAction::triggered, m, [this, id] {
        // The command runs from the event loop, once the triggered signal has returned, because a
        // handler may rebuild the menu bar and with it the action that is still emitting. With the
        // frame widget as context, a command still waiting is dropped when the widget goes.
        QTimer::singleShot(0, this, [this, id] { owner_->SendMessage(WM_COMMAND, id, 0); });
      });
    }
  }

 private:
  CFrameWnd* owner_;
};

// A view's window: size changes and drops reach the view.
class ViewWidget : public QWidget {
 public:
  ViewWidget(CView* owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    setAcceptDrops(true);
    // The focus coming to the view or a window inside it makes it its frame's active view.
    QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
      // Focus leaving the application arrives as a null widget; the active view then stays as it
      // was.
      if (!now || (now != this && !isAncestorOf(now))) return;
      if (CFrameWnd* frame = owner_->GetParentFrame()) frame->SetActiveView(owner_);
    });
  }
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    owner_->OnSize(0, e->size().width(), e->size().height());
  }
  void focusInEvent(QFocusEvent* e) override {
    QWidget::focusInEvent(e);
    owner_->OnSetFocus(nullptr);
  }
  // Drags reach the drop target registered for the view (which hands them
  // to the view); files from the shell reach OnDropFiles once accepted.
  static CPoint At(const QDropEvent* e) { return CPoint(e->position().toPoint().x(), e->position().toPoint().y()); }
  void dragEnterEvent(QDragEnterEvent* e) override {
    // Files are taken ahead of a registered drop target. The same test stands in dragMoveEvent and
    // dropEvent, and the three have to agree, or a drag accepted on entering would be handled
    // differently when dropped.
    if (owner_->plat_acceptFiles && e->mimeData()->hasUrls()) return e->acceptProposedAction();
    COleDropTarget* t = FindDropTarget(owner_);
    if (!t) return e->ignore();
    COleDataObject d = DataFromMime(e->mimeData());
    if (t->OnDragEnter(owner_, &d, 0, At(e)) == DROPEFFECT_NONE) return e->ignore();
    // The target's answer is compared with DROPEFFECT_NONE and nothing else: whatever other effect
    // it returns, Qt is told of a copy.
    e->setDropAction(Qt::CopyAction);
    e->accept();
  }
  void dragMoveEvent(QDragMoveEvent* e) override {
    if (owner_->plat_acceptFiles && e->mimeData()->hasUrls()) return e->acceptProposedAction();
    COleDropTarget* t = FindDropTarget(owner_);
    if (!t) return e->ignore();
    COleDataObject d = DataFromMime(e->mimeData());
    if (t->OnDragOver(owner_, &d, 0, At(e)) == DROPEFFECT_NONE) return e->ignore();
    e->setDropAction(Qt::CopyAction);
    e->accept();
  }
  void dragLeaveEvent(QDragLeaveEvent*) override {
    if (COleDropTarget* t = FindDropTarget(owner_)) t->OnDragLeave(owner_);
  }
  void dropEvent(QDropEvent* e) override {
    if (owner_->plat_acceptFiles && e->mimeData()->hasUrls()) {
      // The list is made on the heap because it is handed over to OnDropFiles; this method does
      // not touch it afterwards.
      auto* names = new std::vector<std::string>;
      for (const QUrl& u : e->mimeData()->urls()) names->push_back(S(u.toLocalFile()));
      e->acceptProposedAction();
      owner_->OnDropFiles(names);
      return;
    }
    COleDropTarget* t = FindDropTarget(owner_);
    if (!t) return e->ignore();
    COleDataObject d = DataFromMime(e->mimeData());
    BOOL ok = t->OnDrop(owner_, &d, DROPEFFECT_COPY, At(e));
    if (ok) {
      e->setDropAction(Qt::CopyAction);
      e->accept();
    } else {
      e->ignore();
    }
  }

 private:
  CView* owner_;
};

// Follows a dialog bar's size.
class BarFilter : public QObject {
 public:
  explicit BarFilter(CDialogBar* bar) : QObject(nullptr), bar_(bar) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    // A filter runs before the widget's own handling, so the bar's OnSize is called ahead of the
    // widget's resizeEvent. Returning false lets the widget have the event as well.
    if (e->type() == QEvent::Resize && o == W(bar_)) {
      auto* r = static_cast<QResizeEvent*>(e);
      bar_->OnSize(0, r->size().width(), r->size().height());
    }
    return false;
  }

 private:
  CDialogBar* bar_;
};

// Replaces the screen size GetSystemMetrics reports; passing 0 for either side goes back to the
// real screen.
void SetScreenSizeForTesting(int width, int height) {
  g_screenW = width;
  g_screenH = height;
}

void SetToolTip(CWnd* window, const std::string& text) {
  if (QWidget* w = W(window)) w->setToolTip(Q(text));
}

std::string ToolTipOf(const CWnd* window) {
  QWidget* w = W(window);
  return w ? S(w->toolTip()) : std::string();
}

// Chooses a menu command as a user would: the popups are refilled first, so the enabled state is
// current, and the first action with the id decides. Returns false when the id is not found, when
// that action is disabled, or when the frame has no window.
bool TriggerMenuItem(CFrameWnd* frame, UINT id) {
  auto* fw = dynamic_cast<FrameWidget*>(W(frame));
  if (!fw) return false;
  for (size_t i = 0; i < fw->popups.size(); ++i) {
    fw->Fill(int(i));
    for (QAction* a : fw->popups[i]->actions()) {
      if (a->isSeparator() || a->data().toUInt() != id) continue;
      if (!a->isEnabled()) return false;
      a->trigger();
      // Fill posts the command instead of running it, so the queue is worked off here; a caller
      // sees the command's effects on return.
      ProcessPostedMessages();
      return true;
    }
  }
  return false;
}

// Refills the popup and gives the id and enabled state of its entries in order, without
// separators. A bad index or a frame without a window gives an empty list.
std::vector<std::pair<UINT, bool>> MenuItemsShown(CFrameWnd* frame, int popup) {
  std::vector<std::pair<UINT, bool>> out;
  auto* fw = dynamic_cast<FrameWidget*>(W(frame));
  if (!fw || popup < 0 || size_t(popup) >= fw->popups.size()) return out;
  fw->Fill(popup);
  for (QAction* a : fw->popups[size_t(popup)]->actions())
    if (!a->isSeparator()) out.emplace_back(a->data().toUInt(), a->isEnabled());
  return out;
}

void ProcessPostedMessages() {
  if (!HaveWindowSystem()) return;
  // Several passes let work posted by a handler run too, while the fixed count keeps a message
  // that posts itself again from holding the caller for good.
  for (int i = 0; i < 4; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace plat::ui

int GetSystemMetrics(int index) {
  using namespace plat::ui;
  // Answered before the screen size is looked at, so a size set for testing does not change the
  // scroll bar width.
  if (index == SM_CXVSCROLL) {
    if (HaveWindowSystem() && QApplication::style())
      return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return 16;
  }
  // With 800 by 600 set, SM_CXSCREEN gives 800, SM_CYSCREEN gives 600 and other indexes give 0.
  if (g_screenW > 0 && g_screenH > 0) return index == SM_CXSCREEN ? g_screenW : index == SM_CYSCREEN ? g_screenH : 0;
  QScreen* s = HaveWindowSystem() ? QGuiApplication::primaryScreen() : nullptr;
  // Without a screen, a size of 1024 by 768 is reported so that layout code still has something to
  // work with.
  if (!s) return index == SM_CXSCREEN ? 1024 : index == SM_CYSCREEN ? 768 : 0;
  return index == SM_CXSCREEN ? s->geometry().width() : index == SM_CYSCREEN ? s->geometry().height() : 0;
}

// ---- CFrameWnd ----

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() {
  // The view's destructor calls back into the frame through activeIn_; clearing it here keeps a
  // view that outlives its frame from reaching a dead object.
  if (activeView_) activeView_->activeIn_ = nullptr;
}

// Keeps two pointers in step: the frame's activeView_ and the view's activeIn_. Both are settled
// before OnActivateView is called, so a handler that asks the frame sees the new state. Setting
// the view that is already active does nothing and reports nothing.
void CFrameWnd::SetActiveView(CView* view, BOOL notify) {
  CView* old = activeView_;
  if (old == view) return;
  if (old) old->activeIn_ = nullptr;
  activeView_ = view;
  if (view) {
    // A view is the active view of one frame at a time.
    if (view->activeIn_ && view->activeIn_ != this) view->activeIn_->activeView_ = nullptr;
    view->activeIn_ = this;
  }
  // Views pass FALSE while they are being destroyed, when they should not be called back.
  if (!notify) return;
  // The old view hears that it lost its place before the new one hears that it gained it; both get
  // the same pair of views.
  if (old) old->OnActivateView(FALSE, view, old);
  if (view) view->OnActivateView(TRUE, view, old);
}

BOOL CFrameWnd::CreateFrame(LPCTSTR title) {
  plat::ui::InstallQtBackends();
  // Tested after the backends are installed; without a window system no widget can be made, and
  // the frame stays without a window.
  if (!plat::ui::HaveWindowSystem()) return FALSE;
  auto* w = new plat::ui::FrameWidget(this);
  w->setWindowTitle(Q(title));
  impl_->SetWidget(w, true);
  return TRUE;
}

BOOL CFrameWnd::LoadMenuBar(UINT menuId) {
  auto* fw = dynamic_cast<plat::ui::FrameWidget*>(W(this));
  const plat::res::MenuTemplate* t = plat::ui::FindMenuTemplate(int(menuId));
  // Checked before menu_ is cleared, so a failed load leaves the current menu in place.
  if (!fw || !t) return FALSE;
  menu_.clear();
  for (const auto& top : t->items) {
    // Entries of the bar itself that are not popups are passed over, because the model holds
    // popups at its top level.
    if (top.kind != plat::res::MenuItem::Kind::Popup) continue;
    CMenuPopup p;
    p.text = top.text;
    for (const auto& c : top.children) {
      if (c.kind == plat::res::MenuItem::Kind::Separator) p.items.push_back({0, ""});
      else if (c.kind == plat::res::MenuItem::Kind::Item) p.items.push_back({UINT(c.id), c.text});
    }
    menu_.push_back(std::move(p));
  }
  RebuildMenuBar();
  return TRUE;
}

// Makes the menu bar again from GetMenuModel. Position i in popups has to match position i in the
// model, since Fill uses one index for both. Call it after popups were added to or removed from
// the model; changes within a popup are picked up as it opens.
void CFrameWnd::RebuildMenuBar() {
  auto* fw = dynamic_cast<plat::ui::FrameWidget*>(W(this));
  if (!fw) return;
  fw->menuBar()->clear();
  fw->popups.clear();
  auto& model = GetMenuModel();
  for (size_t i = 0; i < model.size(); ++i) {
    QMenu* m = fw->menuBar()->addMenu(Q(model[i].text));
    fw->popups.push_back(m);
    QObject::connect(m, &QMenu::aboutToShow, m, [fw, i] { fw->Fill(int(i)); });
    // Filled at once too, so the popup has its entries before it is first opened.
    fw->Fill(int(i));
  }
}

// Runs the handler before returning: WM_COMMAND goes to OnCommand, other messages go to
// WindowProc, whose base version answers 0.
LRESULT CFrameWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) return OnCommand(wParam, lParam);
  return WindowProc(message, wParam, lParam);
}

// Sends the message later from the event loop. It needs a window: without one it returns FALSE and
// nothing is queued.
BOOL CFrameWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  QWidget* w = W(this);
  if (!w) return FALSE;
  // The lambda holds a raw pointer to the frame, so it may use it only while the window still
  // lives; a message outlasting its window is dropped.
  QPointer<QWidget> guard(w);
  QTimer::singleShot(0, w, [this, guard, message, wParam, lParam] {
    if (guard) SendMessage(message, wParam, lParam);
  });
  return TRUE;
}

LRESULT CFrameWnd::WindowProc(UINT, WPARAM, LPARAM) { return 0; }
void CFrameWnd::OnActivate(UINT, CWnd*, BOOL) {}
void CFrameWnd::OnClose() { DestroyWindow(); }

void CFrameWnd::SetWindowPos(int x, int y, int w, int h) {
  // Qt takes this as the area inside the window's title bar and borders.
  if (QWidget* q = W(this)) q->setGeometry(x, y, w, h);
}
void CFrameWnd::SetTitle(LPCTSTR title) {
  if (QWidget* q = W(this)) q->setWindowTitle(Q(title));
}
// The title is kept in the widget alone, so a frame without a window has an empty one.
CString CFrameWnd::GetTitle() const {
  QWidget* q = W(this);
  return q ? CString(S(q->windowTitle()).c_str()) : CString();
}
void CFrameWnd::ShowFrame() {
  if (QWidget* q = W(this)) q->show();
}

// ---- CView ----

CView::CView() { plat::ui::SetDropSite(this, this); }
CView::~CView() {
  // No notification here: the derived part of the view is already gone, and its OnActivateView
  // could no longer run.
  if (activeIn_) activeIn_->SetActiveView(nullptr, FALSE);
  plat::ui::SetDropSite(this, nullptr);
}

// Looks at the top-level window around the view, so it finds the frame through splitters and other
// widgets in between. Gives null for a view without a window or under another kind of top-level
// window.
CFrameWnd* CView::GetParentFrame() const {
  QWidget* w = W(this);
  auto* fw = w ? dynamic_cast<plat::ui::FrameWidget*>(w->window()) : nullptr;
  return fw ? fw->owner() : nullptr;
}

// ---- printing ----

void CView::OnFilePrint(UINT command) {
  CPrintInfo info;
  // A command other than ID_FILE_PRINT_DIRECT leaves the flag off, and DoPreparePrinting then
  // shows the dialog.
  info.m_bDirect = command == ID_FILE_PRINT_DIRECT;
  RunPrint(info);
}

void CView::OnFilePrintPreview() {
  CPrintInfo info;
  info.m_bPreview = TRUE;
  RunPrint(info);
}

// Preview and direct printing go ahead without asking. Otherwise the print dialog is shown with
// the frame's title, and anything but IDOK stops the print.
BOOL CView::DoPreparePrinting(CPrintInfo* info) {
  if (!info) return FALSE;
  if (info->m_bPreview || info->m_bDirect) return TRUE;
  CFrameWnd* frame = GetParentFrame();
  return plat::ui::ShowPrintDialog(frame ? static_cast<CWnd*>(frame) : this,
                                   frame ? std::string(frame->GetTitle().str()) : std::string()) == IDOK;
}

void CView::OnPrepareDC(CDC*, CPrintInfo* info) {
  // A maximum of 0xFFFF means that no page count was set: page 1 goes ahead and page 2 ends the
  // loop in RunPrint, which makes one page. With a maximum of 3, this stays true and the loop ends
  // at the last page asked for.
  if (info) info->m_bContinuePrinting = info->GetMaxPage() != 0xFFFF || info->m_nCurPage == 1;
}

// Runs the whole print: prepare, begin, then prepare and draw page by page, then end, and hands
// the pages over as one job. When OnPreparePrinting refuses, neither OnBeginPrinting nor
// OnEndPrinting is called and no job is recorded.
void CView::RunPrint(CPrintInfo& info) {
  if (!OnPreparePrinting(&info)) return;
  plat::ui::PrintJob job;
  job.view = GetRuntimeClass()->m_lpszClassName;
  job.source = this;
  job.preview = info.m_bPreview != 0;
  job.direct = info.m_bDirect != 0;
  CDC dc;
  dc.m_bPrinting = TRUE;
  OnBeginPrinting(&dc, &info);
  for (info.m_nCurPage = info.GetFromPage(); info.m_nCurPage <= info.GetToPage(); ++info.m_nCurPage) {
    // Set afresh for each page, because a handler may have reduced it for a header or footer.
    info.m_rectDraw = CRect(0, 0, plat::ui::kPrintPageWidth, plat::ui::kPrintPageHeight);
    // Without this a page would also contain what the pages before it drew.
    dc.plat_ClearDrawn();
    OnPrepareDC(&dc, &info);
    // Tested before OnPrint, so the page that ends the run is not recorded; OnEndPrinting still
    // follows.
    if (!info.m_bContinuePrinting) break;
    OnPrint(&dc, &info);
    job.pages.push_back(dc.plat_Drawn());
    // 0xFFFF is the last page number there can be, so the loop stops here whatever GetToPage says.
    if (info.m_nCurPage == 0xFFFF) break;
  }
  OnEndPrinting(&dc, &info);
  plat::ui::RecordPrintJob(job);
}

// Makes the view's window under the parent's, or as a top-level window when the parent has none.
BOOL CView::CreateView(CWnd* parent, UINT id, int width, int height) {
  if (!plat::ui::HaveWindowSystem()) return FALSE;
  QWidget* p = W(parent);
  auto* w = new plat::ui::ViewWidget(this, p);
  w->resize(width, height);
  impl_->SetWidget(w, true);
  impl_->id = int(id);
  impl_->parentWnd = parent;
  return TRUE;
}

// The order matters: the frame lets go of the view first, OnDestroy runs while the window still
// exists, and the window goes last. Without a window it returns FALSE and OnDestroy is not called.
BOOL CView::DestroyWindow() {
  if (!W(this)) return FALSE;
  if (activeIn_) activeIn_->SetActiveView(nullptr, FALSE);
  OnDestroy();
  return CWnd::DestroyWindow();
}

void CView::DragAcceptFiles(BOOL accept) {
  // ViewWidget reads this flag at each drag event, so a change applies at once.
  plat_acceptFiles = accept != 0;

}

// ---- CSplitterWnd ----

CSplitterWnd::CSplitterWnd() = default;
CSplitterWnd::~CSplitterWnd() = default;

// Lays out more than one row from top to bottom, and a single row from left to right: 2 by 1
// stacks two panes, 1 by 2 puts them side by side. The panes are empty until CreateView fills
// them.
BOOL CSplitterWnd::CreateStatic(CWnd* parent, int rows, int cols, DWORD style, UINT id) {
  if (!plat::ui::HaveWindowSystem() || rows < 1 || cols < 1) return FALSE;
  auto* s = new QSplitter(rows > 1 ? Qt::Vertical : Qt::Horizontal);
  s->setChildrenCollapsible(false);
  if (auto* fw = dynamic_cast<QMainWindow*>(W(parent)))
    fw->setCentralWidget(s);
  else if (QWidget* p = W(parent))
    s->setParent(p);
  if (!(style & WS_VISIBLE)) s->hide();
  // False when a QMainWindow has taken the splitter as its central widget and so owns it.
  impl_->SetWidget(s, !dynamic_cast<QMainWindow*>(W(parent)));
  impl_->id = int(id);
  impl_->parentWnd = parent;
  rows_ = rows;
  cols_ = cols;
  // Panes are stored row after row; heights are kept per row.
  panes_.assign(size_t(rows * cols), nullptr);
  ideal_.assign(size_t(rows), 0);
  min_.assign(size_t(rows), 0);
  return TRUE;
}

BOOL CSplitterWnd::CreateView(int row, int col, CView* view, CSize size) {
  auto* s = qobject_cast<QSplitter*>(W(this));
  if (!s || !view || row < 0 || row >= rows_ || col < 0 || col >= cols_) return FALSE;
  // The id comes from the position: row 1, column 0 gets AFX_IDW_PANE_FIRST + 16. If the view
  // cannot be created, the splitter's records stay unchanged.
  if (!view->CreateView(this, UINT(AFX_IDW_PANE_FIRST + row * 16 + col), int(size.cx), int(size.cy))) return FALSE;
  // One row lays its columns out side by side.
  s->insertWidget(rows_ > 1 ? row : col, W(view));
  panes_[size_t(row * cols_ + col)] = view;
  // The height becomes the row's ideal height; with several views in a row, the one created last
  // decides.
  ideal_[size_t(row)] = int(size.cy);
  return TRUE;
}

// Records the heights. The minimum is put on the pane in column 0 here, so create that pane first;
// the ideal height moves nothing until RecalcLayout.
void CSplitterWnd::SetRowInfo(int row, int ideal, int min) {
  if (row < 0 || row >= rows_) return;
  ideal_[size_t(row)] = ideal;
  min_[size_t(row)] = min;
  if (CWnd* p = GetPane(row, 0)) {
    if (QWidget* w = W(p)) w->setMinimumHeight(min);
  }
}

void CSplitterWnd::GetRowInfo(int row, int& current, int& min) const {
  current = min = 0;
  if (row < 0 || row >= rows_) return;
  min = min_[size_t(row)];
  auto* s = qobject_cast<QSplitter*>(W(this));
  current = s && row < s->count() ? s->sizes()[row] : ideal_[size_t(row)];
  if (s && s->sizes()[row] == 0) current = ideal_[size_t(row)];
}

// Gives QSplitter the ideal heights, which it treats as shares when they do not add up to its real
// height: ideals of 100 and 300 in a 200 high splitter come out near 50 and 150.
void CSplitterWnd::RecalcLayout() {
  auto* s = qobject_cast<QSplitter*>(W(this));
  if (!s) return;
  QList<int> sizes;
  for (int r = 0; r < rows_; ++r) sizes << ideal_[size_t(r)];
  s->setSizes(sizes);
}

// Null means either a position outside the grid or a pane that has no view yet.
CWnd* CSplitterWnd::GetPane(int row, int col) const {
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_) return nullptr;
  return panes_[size_t(row * cols_ + col)];
}

// ---- CStatusBar ----

CStatusBar::CStatusBar() = default;
CStatusBar::~CStatusBar() {
  // Takes the bar out of the parent's table, which would otherwise keep a pointer to a dead
  // object. A bar that was not created has no parent here.
  if (impl_->parentWnd && impl_->parentWnd->plat_impl()) impl_->parentWnd->plat_impl()->attached.erase(impl_->id);
}

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id) {
  auto* fw = dynamic_cast<QMainWindow*>(W(parent));
  if (!fw) return FALSE;
  // QMainWindow makes its status bar on the first request and owns it, hence the false passed to
  // SetWidget.
  QStatusBar* sb = fw->statusBar();
  sb->setVisible((style & WS_VISIBLE) != 0);
  impl_->SetWidget(sb, false);
  impl_->id = int(id);
  impl_->parentWnd = parent;
  parent->plat_impl()->attached[int(id)] = this;
  return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
  auto* sb = qobject_cast<QStatusBar*>(W(this));
  if (!sb || !ids || count < 1) return FALSE;
  ids_.assign(ids, ids + count);
  for (int i = 0; i < count; ++i) {
    auto* l = new QLabel(sb);
    // The pane's index, by which PaneLabel finds the label again.
    l->setProperty("plat_pane", i);
    if (ids[i] == ID_SEPARATOR) {
      l->setText(QString());
      // The stretch of 1 lets a separator pane take the free space; the indicators sit at the
      // right end as permanent widgets.
      sb->addWidget(l, 1);
      continue;
    }
    // A string from the resources comes first, then the built-in names of the lock keys; another
    // id without a string gets an empty pane.
    const std::string* s = plat::ui::FindResourceString(int(ids[i]));
    QString text = s ? Q(*s)
                     : ids[i] == ID_INDICATOR_CAPS ? "CAP"
                     : ids[i] == ID_INDICATOR_NUM  ? "NUM"
                     : ids[i] == ID_INDICATOR_SCRL ? "SCRL"
                                                   : QString();
    l->setText(text);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setEnabled(false);  // the lock states are not watched
    sb->addPermanentWidget(l);
  }
  return TRUE;
}

static QLabel* PaneLabel(const CWnd* bar, int index) {
  QWidget* w = W(bar);
  if (!w) return nullptr;
  // The property has to be tested for being there: on a label without it toInt would give 0, and
  // the label would pass for pane 0.
  for (QLabel* l : w->findChildren<QLabel*>())
    if (l->property("plat_pane").isValid() && l->property("plat_pane").toInt() == index) return l;
  return nullptr;
}

BOOL CStatusBar::SetPaneText(int index, LPCTSTR text) {
  QLabel* l = PaneLabel(this, index);
  if (!l) return FALSE;
  l->setText(Q(text));
  return TRUE;
}

CString CStatusBar::GetPaneText(int index) const {
  QLabel* l = PaneLabel(this, index);
  return l ? CString(S(l->text()).c_str()) : CString();
}

// ---- CDialogBar ----

CDialogBar::CDialogBar() = default;
CDialogBar::~CDialogBar() {
  if (QWidget* w = W(this)) {
    // The filter calls the bar through a raw pointer. The widget may live longer than the bar, so
    // the filter is taken off before the bar is gone.
    for (QObject* f : w->findChildren<QObject*>(QString(), Qt::FindDirectChildrenOnly))
      if (f->objectName() == "plat_barfilter") w->removeEventFilter(f);
  }
}

BOOL CDialogBar::Create(CWnd* parent, UINT templateId, UINT style, UINT id) {
  if (!parent || !W(parent)) return FALSE;
  m_nIDTemplate = templateId;
  m_pParentWnd = parent;
  m_dwBarStyle = style;
  m_nBarId = id;
  // The fields above are set first, so they are in place while the template is built; they keep
  // their values if building fails.
  if (!plat_BuildFromTemplate(parent)) return FALSE;
  QWidget* w = W(this);
  impl_->id = int(id);
  impl_->parentWnd = parent;
  auto* f = new plat::ui::BarFilter(this);
  f->setObjectName("plat_barfilter");
  // The widget owns the filter and deletes it along with itself.
  f->setParent(w);
  // Installed after the controls were built and before the bar is shown, so OnSize hears of a
  // resize caused by showing it, with the controls in place.
  w->installEventFilter(f);
  w->show();
  return TRUE;
}

// Adds bits to a style kept as a property on the control; bits already set stay. An unknown id is
// ignored, and GetStyleOf gives 0 for it.
void CDialogBar::AddStyle(UINT id, DWORD bits) {
  if (QWidget* c = impl_->Control(int(id))) c->setProperty("plat_style", uint(GetStyleOf(id) | bits));
}

DWORD CDialogBar::GetStyleOf(UINT id) const {
  QWidget* c = impl_->Control(int(id));
  return c ? DWORD(c->property("plat_style").toUInt()) : 0;
}
