// The framework's main frames: the main frame with its active view and the
// embedded launch, and the database frame that makes the window, adds the
// common menus, places the application's window and routes the commands on
// to the application's command map.
#pragma once

#include "plat/api.h"

#include "plat/ui/cframewnd.h"

class QvxaDBApp;
class QvxaDBDoc;

class PLAT_API QvxaMainframe : public CFrameWnd {
 public:
  // The view that last had the focus (the first view until then).
  CView* GetView() const { return activeView_; }
  void SetActiveView(CView* view) { activeView_ = view; }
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
  CView* activeView_ = nullptr;
  QvxaDBApp* app_ = nullptr;
  QvxaDBDoc* doc_ = nullptr;
};

class PLAT_API QvxaDBFrame : public QvxaMainframe {
 public:
  // Makes the window: creation, then the client area; FALSE when either fails.
  BOOL LoadFrame(UINT menuId, QvxaDBApp* app, QvxaDBDoc* doc);
  // The frame window under the application's name, with the menu bar of
  // menuId when one was given; -1 when either cannot be made.
  virtual int OnCreate();
  virtual BOOL OnCreateClient() { return TRUE; }
  // Appends the framework's common popups (View with the status bar, Help
  // with the about box) to the menu bar, each only when its command is not
  // there yet.
  void OnAddCommonMenus(int position, int flags);
  // Places the application's window.
  void SetDBAppWindow(int x, int y, int width, int height);
  CRect GetDBAppWindow() const { return appWindow_; }
  // The framework's commands: exit (57665) and the status bar (59393); the
  // others go on to the frame's own handling and then to the application's
  // command map (the about box, 57664).
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnClose() override;
  // Whether the frame ended by exit.
  bool ExitRequested() const { return exitRequested_; }

 protected:
  CRect appWindow_;
  UINT menuId_ = 0;
  bool exitRequested_ = false;
};
