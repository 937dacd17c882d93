// The framework's main frames: the main frame with its active view and the
// embedded launch, and the database frame that makes the window, adds the
// common menus, places the application's window and routes the commands on
// to the application's command map.
#pragma once

#include "plat/api.h"

#include <memory>
#include <vector>

#include "plat/admin/qvoobject.h"
#include "plat/ui/cframewnd.h"
#include "plat/ui/oleframe.h"

class QvxaDBApp;
class QvxaDBDoc;
class QvxaDBTreeView;
class QvxaDBDetailView;
class QvoSessObject;
class CSplitterWnd;

class PLAT_API QvxaMainframe : public CFrameWnd {
 public:
  // The view that last had the focus (the first view until then): the
  // frame's active view, which gets the commands the frame does not handle.
  CView* GetView() const { return GetActiveView(); }
  // The framework's part of an embedded launch: nonzero when the document
  // has what its views need (a session).
  virtual LRESULT OnEmbeddedLaunch(WPARAM wParam, LPARAM lParam);
  virtual QvxaDBDoc* GetDoc() const { return doc_; }
  QvxaDBApp* GetApp() const { return app_; }
  void plat_Attach(QvxaDBApp* app, QvxaDBDoc* doc) {
    app_ = app;
    doc_ = doc;
  }

 protected:
  QvxaDBApp* app_ = nullptr;
  QvxaDBDoc* doc_ = nullptr;
};

class PLAT_API QvxaDBFrame : public QvxaMainframe {
 public:
  QvxaDBFrame();
  ~QvxaDBFrame() override;

  // Makes the window: creation, then the client area; FALSE when either fails.
  BOOL LoadFrame(UINT menuId, QvxaDBApp* app, QvxaDBDoc* doc);
  // The frame window under the application's name, with the menu bar of
  // menuId when one was given; -1 when either cannot be made.
  virtual int OnCreate();
  // The client area: with a window system and the classes that
  // InitializeRuntimeClasses names, the tree view on the left and the
  // detail view on the right of a splitter; else none.
  virtual BOOL OnCreateClient();
  // The classes of the two panes (the base names none: no panes).
  virtual void InitializeRuntimeClasses(CRuntimeClass** treeView, CRuntimeClass** detailView);
  // The document is ready: the views hear the document's updates from now
  // on and make their first contents (the tree is built); the tree view is
  // the active view until a view takes the focus.
  void InitialUpdateFrame();
  QvxaDBTreeView* GetTreeView() const { return treeView_; }
  QvxaDBDetailView* GetDetailView() const { return detailView_; }
  // Appends the framework's common popups (View with the status bar, Help
  // with the about box) to the menu bar, each only when its command is not
  // there yet.
  void OnAddCommonMenus(int position, int flags);
  // Places the application's window.
  void SetDBAppWindow(int x, int y, int width, int height);
  CRect GetDBAppWindow() const { return appWindow_; }
  // The framework's commands: exit (57665) and the status bar (59393); the
  // others go on to the frame's own handling, then to the active view's
  // OnCommand and last to the application's command map (the about box, 57664).
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnClose() override;
  // Whether the frame ended by exit.
  bool ExitRequested() const { return exitRequested_; }

  // The toolbar: the framework's common buttons first, then the
  // application's. SetAppToolbarItems names the application's buttons and
  // the toolbar resource (FALSE when the bar or the resource is missing);
  // OnAddCommonToolbarItems puts the common buttons of the mask in front
  // (1 exit, 2 status bar, 4 about, 8 a separator after them). Insert puts
  // buttons at a position of the whole bar (at the end when past it),
  // Delete takes each of the ids out.
  BOOL SetAppToolbarItems(UINT resource, const UINT* ids, int count);
  void OnAddCommonToolbarItems(int mask);
  void InsertAppToolbarButtons(const UINT* ids, int count, int position);
  void DeleteAppToolbarButtons(const UINT* ids, int count);
  const std::vector<UINT>& GetToolbarButtons() const { return toolbarButtons_; }
  CToolBar& GetToolBar() { return toolbar_; }
  // Enables the toolbar's buttons by IsCommandEnabled.
  void UpdateToolbarState() { toolbar_.OnUpdateCmdUI(this, TRUE); }

  // The generic object commands. Create: a new object of the type from the
  // document's factory, marked as being created, initialised on the
  // document's session with the flags, handed to PreCreateObject and shown
  // in its sheet; FALSE when the factory has none or Init failed (its text
  // shown unless the cause is 2). Create-like: a copy of the focused object
  // shown in its sheet as a new one. Drop: the focused object's Drop (a
  // failure's text shown unless the cause is 2), then the views updated.
  virtual BOOL OnObjectCreate(QvoType type, long flags, LPCTSTR text1, LPCTSTR text2);
  virtual void PreCreateObject(QvoSessObject* object, long flags) { (void)object, (void)flags; }
  BOOL OnObjectCreatelike();
  BOOL OnObjectDrop();
  // Change of database: the logon dialog asks for a new target logon; when
  // it connected, the old target session is released. FALSE when it was
  // cancelled or failed (the old session stays). The reconnecting form asks
  // the same way with the current target's user and service preset.
  virtual BOOL OnChangeDatabase();
  virtual BOOL OnChangeDatabaseReConnect();

 protected:
  CRect appWindow_;
  UINT menuId_ = 0;
  bool exitRequested_ = false;

 private:
  BOOL ChangeDatabase(BOOL reconnect);
  void LayoutToolbar();
  CToolBar toolbar_;
  std::unique_ptr<CSplitterWnd> splitter_;
  std::unique_ptr<CView> treeOwned_, detailOwned_;
  QvxaDBTreeView* treeView_ = nullptr;
  QvxaDBDetailView* detailView_ = nullptr;
  QvxaDBDoc* listenDoc_ = nullptr;
  int listener_ = 0;
  UINT toolbarResource_ = 0;
  std::vector<UINT> toolbarButtons_;
};
