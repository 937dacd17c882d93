/*
 * Runs the main window: it builds the panes, menus and toolbar and carries out the object and
 * database commands. LoadFrame attaches the application and document first, then creates the
 * window and its menu, and last the two panes side by side in a splitter. InitialUpdateFrame then
 * registers one listener with the document, which forwards updates to both panes. The commands act
 * on the document's focused object or session, and after a drop or a change of database they
 * broadcast hint 0 so that the panes rebuild. The toolbar is laid out again from one stored list
 * of button ids after each change.
 */
#include "plat/admin/qvxamainframe.h"

#include <algorithm>
#include <memory>
#include <string>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvosessobject.h"
#include "plat/admin/qvxadbapp.h"
#include "plat/admin/qvxadbviews.h"
#include "plat/admin/qvxadoc.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/ui/messagebox.h"
#include "plat/ui/waitcursor.h"

// Answers 1 only when a document with an open session is attached.
LRESULT QvxaMainframe::OnEmbeddedLaunch(WPARAM, LPARAM) { return doc_ && doc_->GetSession() ? 1 : 0; }

QvxaDBFrame::QvxaDBFrame() = default;

QvxaDBFrame::~QvxaDBFrame() {
  // The listener captures this frame, so it must not outlive it. It is removed only while the
  // attached document is still the one it was registered with.
  if (listenDoc_ && listenDoc_ == doc_) listenDoc_->RemoveUpdateListener(listener_);
  // The panes go before the splitter that holds them.
  treeView_ = nullptr;
  // The plain pointers are cleared first, so nothing reaches a pane through them while the owners
  // below are destroying it.
  detailView_ = nullptr;
  detailOwned_.reset();
  treeOwned_.reset();
  splitter_.reset();
}

// This version names no pane classes, and OnCreateClient then succeeds without creating panes. An
// override supplies both classes.
void QvxaDBFrame::InitializeRuntimeClasses(CRuntimeClass** treeView, CRuntimeClass** detailView) {
  if (treeView) *treeView = nullptr;
  if (detailView) *detailView = nullptr;
}

BOOL QvxaDBFrame::OnCreateClient() {
  CRuntimeClass* treeClass = nullptr;
  CRuntimeClass* detailClass = nullptr;
  InitializeRuntimeClasses(&treeClass, &detailClass);
  if (!treeClass || !detailClass || !GetSafeHwnd()) return TRUE;
  // The generic pointers own the new objects until both casts have succeeded, so a wrong class
  // frees both on return.
  std::unique_ptr<CObject> t(treeClass->CreateObject()), d(detailClass->CreateObject());
  auto* tree = dynamic_cast<QvxaDBTreeView*>(t.get());
  auto* detail = dynamic_cast<QvxaDBDetailView*>(d.get());
  if (!tree || !detail) {
    QmrTrace("QvxaDBFrame: the pane classes are not a tree view and a detail view\n");
    return FALSE;
  }
  splitter_ = std::make_unique<CSplitterWnd>();
  if (!splitter_->CreateStatic(this, 1, 2)) return FALSE;
  // Ownership moves from the generic pointers to the typed members, with no return in between.
  // treeView_ and detailView_ stay null until both panes are really created.
  t.release();
  d.release();
  treeOwned_.reset(tree);
  detailOwned_.reset(detail);
  // The views find the document through their frame, so they get it before CreateView can call
  // into them.
  tree->plat_SetFrame(this);
  detail->plat_SetFrame(this);
  if (!splitter_->CreateView(0, 0, tree, CSize(280, 400)) || !splitter_->CreateView(0, 1, detail, CSize(560, 400)))
    return FALSE;
  treeView_ = tree;
  detailView_ = detail;
  return TRUE;
}

void QvxaDBFrame::InitialUpdateFrame() {
  // A repeated call adds no second listener while the document still has the first one; otherwise
  // each change would update the panes twice.
  if (doc_ && (treeView_ || detailView_) && !(listener_ && doc_->HasUpdateListener(listener_))) {
    listenDoc_ = doc_;
      listener_ = doc_->AddUpdateListener([this](CView* sender, LPARAM hint, CObject* object) {
        // The panes are tested at each call because the destructor sets these pointers to null.
        if (treeView_) treeView_->OnUpdate(sender, hint, object);
        if (detailView_) detailView_->OnUpdate(sender, hint, object);
      });
  }
  if (treeView_) treeView_->OnInitialUpdate();
  if (detailView_) detailView_->OnInitialUpdate();
  if (!GetActiveView() && treeView_) SetActiveView(treeView_);
}

BOOL QvxaDBFrame::LoadFrame(UINT menuId, QvxaDBApp* app, QvxaDBDoc* doc) {
  // Comes first, because creating the window and panes already uses the attached document.
  plat_Attach(app, doc);
  menuId_ = menuId;
  if (OnCreate() == -1) return FALSE;
  return OnCreateClient();
}

int QvxaDBFrame::OnCreate() {
  if (!CreateFrame(plat::ui::AppName().c_str())) return -1;
  if (menuId_ && !LoadMenuBar(menuId_)) return -1;
  return 0;
}

void QvxaDBFrame::OnAddCommonMenus(int, int) {
  auto& m = GetMenuModel();
  // Looks through all popups for a command id, so calling this method again doesn't add the same
  // menu twice.
  auto has = [&](UINT id) {
    for (auto& p : m)
      for (auto& i : p.items)
        if (i.id == id) return true;
    return false;
  };
  if (!has(59393)) m.push_back({"&View", {{59393, "&Status Bar"}}});
  if (!has(57664)) m.push_back({"&Help", {{57664, "&About..."}}});
  RebuildMenuBar();
}

void QvxaDBFrame::SetDBAppWindow(int x, int y, int width, int height) {
  appWindow_ = CRect(x, y, x + width, y + height);
  SetWindowPos(x, y, width, height);
}

BOOL QvxaDBFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case 57665:
      OnClose();
      return TRUE;
    case 59393:
      if (CWnd* bar = GetDlgItem(59393)) bar->ShowWindow(bar->IsWindowVisible() ? SW_HIDE : SW_SHOW);
      return TRUE;
    default:
      // The framework's routing: the frame, the active view, the application's command map.
      if (CFrameWnd::OnCommand(wParam, lParam)) return TRUE;
      if (CView* view = GetActiveView(); view && view->OnCommand(wParam, lParam)) return TRUE;
      // Last in the chain: the application sees a command only if the frame and the active view
      // have both declined it.
      return app_ && app_->OnCommand(LOWORD(wParam));
  }
}

void QvxaDBFrame::OnClose() {
  exitRequested_ = true;
  DestroyWindow();
}

// ---- the toolbar ----

BOOL QvxaDBFrame::SetAppToolbarItems(UINT resource, const UINT* ids, int count) {
  if (!ids || count < 0) return FALSE;
  // The toolbar window is created on first use and reused by later calls.
  if (!toolbar_.GetSafeHwnd() && !toolbar_.Create(this)) return FALSE;
  toolbar_.SetOwner(this);
  if (!toolbar_.LoadBitmap(resource)) return FALSE;
  toolbarResource_ = resource;
  // Application buttons are appended while the common ones go to the front, so the common ones
  // lead whichever method is called first.
  toolbarButtons_.insert(toolbarButtons_.end(), ids, ids + count);
  LayoutToolbar();
  return TRUE;
}

void QvxaDBFrame::OnAddCommonToolbarItems(int mask) {
  std::vector<UINT> common;
  // Each bit adds one entry: a mask of 5 (1 + 4) adds 57665 and 57664, in that order.
  if (mask & 1) common.push_back(57665);
  if (mask & 2) common.push_back(59393);
  if (mask & 4) common.push_back(57664);
  if (mask & 8) common.push_back(ID_SEPARATOR);
  toolbarButtons_.insert(toolbarButtons_.begin(), common.begin(), common.end());
  LayoutToolbar();
}

void QvxaDBFrame::InsertAppToolbarButtons(const UINT* ids, int count, int position) {
  if (!ids || count <= 0) return;
  // The position is forced into the list: a negative one means the front, and 9 in a list of three
  // means the end.
  size_t at = position < 0 ? 0 : std::min(size_t(position), toolbarButtons_.size());
  toolbarButtons_.insert(toolbarButtons_.begin() + long(at), ids, ids + count);
  LayoutToolbar();
}

// Removes every occurrence of each id, so passing ID_SEPARATOR takes out all separators at once.
void QvxaDBFrame::DeleteAppToolbarButtons(const UINT* ids, int count) {
  if (!ids || count <= 0) return;
  for (int i = 0; i < count; ++i)
    toolbarButtons_.erase(std::remove(toolbarButtons_.begin(), toolbarButtons_.end(), ids[i]), toolbarButtons_.end());
  LayoutToolbar();
}

void QvxaDBFrame::LayoutToolbar() {
  // Nothing is laid out until the window, the bitmap and at least one button exist, so the methods
  // above may be called in any order.
  if (!toolbar_.GetSafeHwnd() || !toolbarResource_ || toolbarButtons_.empty()) return;
  toolbar_.SetButtons(toolbarButtons_.data(), int(toolbarButtons_.size()));
  // A button shows the text of its menu item (without the mnemonic and the
  // accelerator), its command number when the menu has none.
  for (int i = 0; i < toolbar_.GetCount(); ++i) {
    const UINT id = toolbar_.GetItemID(i);
    if (id == ID_SEPARATOR) continue;
    for (const auto& popup : GetMenuModel())
      for (const auto& item : popup.items) {
        if (item.id != id) continue;
        std::string text;
        // The text is cut at the tab, then loses each "&" and its trailing dots:
        // "&Open...\tCtrl+O" becomes "Open".
        for (char c : item.text.substr(0, item.text.find('\t')))
          if (c != '&') text += c;
        while (!text.empty() && text.back() == '.') text.pop_back();
        toolbar_.SetButtonText(i, text.c_str());
      }
  }
  UpdateToolbarState();
}

// ---- the generic object commands ----

namespace {
void ShowFailure(const QvoResult& r) {
  // A result whose cause is 2 is passed over without a message.
  if (r.GetCause() != 2) QvxnMsgDlg(LPCTSTR(r.GetErrorText())).DoModal(MB_OK);
}
}  // namespace

BOOL QvxaDBFrame::OnObjectCreate(QvoType type, long flags, LPCTSTR, LPCTSTR) {
  if (!doc_) return FALSE;
  // The new object lives only as long as this call; the dialog is finished with it before the
  // pointer frees it.
  std::unique_ptr<QvoSessObject> object(doc_->CreateNewSessObject(type));
  if (!object) {
    QmrTrace("QvxaDBFrame: no object of type %d can be created", int(type));
    return FALSE;
  }
  object->SetCreating(TRUE);
  QvoResult r;
  {
    // The inner block ends the wait cursor before a message or the dialog appears.
    CWaitCursor wait;
    r = object->Init("", doc_->GetSession(), flags);
  }
  if (r.Failed()) {
    ShowFailure(r);
    return FALSE;
  }
  // The place for an override to prepare the object: Init has succeeded and the dialog hasn't
  // opened yet.
  PreCreateObject(object.get(), flags);
  object->LaunchDialog(this);
  return TRUE;
}

BOOL QvxaDBFrame::OnObjectCreatelike() {
  if (!doc_ || !doc_->GetFocusedObj()) return FALSE;
  // The new object is made from the focused one, so there is no Init call here as there is in
  // OnObjectCreate.
  std::unique_ptr<QvoSessObject> object(doc_->CreateNewSessObject(doc_->GetFocusedObj()));
  if (!object) return FALSE;
  object->SetCreating(TRUE);
  object->LaunchDialog(this);
  return TRUE;
}

BOOL QvxaDBFrame::OnObjectDrop() {
  QvoSessObject* object = doc_ ? doc_->GetFocusedObj() : nullptr;
  if (!object) return FALSE;
  QvoResult r;
  {
    CWaitCursor wait;
    r = object->Drop();
  }
  if (r.Failed()) {
    ShowFailure(r);
    return FALSE;
  }
  // Hint 0 makes the detail view clean up, which gives the dropped object back to the document.
  // The local pointer must not be used after this line.
  doc_->UpdateAllViews(nullptr, 0, nullptr);
  return TRUE;
}

// ---- change of database ----

BOOL QvxaDBFrame::OnChangeDatabase() { return ChangeDatabase(FALSE); }
BOOL QvxaDBFrame::OnChangeDatabaseReConnect() { return ChangeDatabase(TRUE); }

BOOL QvxaDBFrame::ChangeDatabase(BOOL reconnect) {
  if (!doc_) return FALSE;
  CoWubSes* old = doc_->GetSession();
  QvxnString user, password, service;
  // A reconnect starts the logon with the current user and service filled in; the password is left
  // for the user to enter.
  if (reconnect && old) {
    if (QvxaCredential* c = doc_->GetCredential(old)) {
      user = c->GetUsername();
      service = c->GetService();
    }
  }
  QvxaCredentialRole role = QVXA_ROLE_DEFAULT;
  CoWubSes* session = nullptr;
  QvxaCredential* credential = nullptr;
  BOOL ok = doc_->LaunchLoginDialog(&user, &password, &service, &role, &session, &credential, FALSE, TRUE, 0);
  // Overwrites the local copy of the password before the result is tested, so a cancelled logon is
  // covered too.
  std::fill(password.str().begin(), password.str().end(), '\0');
  if (!ok || !session) return FALSE;
  // The old session is released only once a new one exists, so cancelling keeps the current
  // connection. The comparison keeps a session that was handed back unchanged from being released.
  if (old && old != session) doc_->ReleaseSession(old);
  doc_->UpdateAllViews(nullptr, 0, nullptr);
  return TRUE;
}
