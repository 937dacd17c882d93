// The framework's main frames and modeless dialogs: the main frame with its
// active view and embedded launch, the database frame that adds the common
// menus and places the application's window, and the dialog that is made
// for a view.
#pragma once

#include "plat/admin/qvxcmodabledialog.h"
#include "plat/ui/cframewnd.h"
#include "qvxa.h"

class QvxaDBApp;

class QvxaMainframe : public CFrameWnd {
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

class QvxaDBFrame : public QvxaMainframe {
 public:
  // Makes the window: creation, then the client area; FALSE when either fails.
  BOOL LoadFrame(UINT menuId, QvxaDBApp* app, QvxaDBDoc* doc);
  virtual int OnCreate();
  virtual BOOL OnCreateClient() { return TRUE; }
  // Appends the framework's common popups (View with the status bar, Help
  // with the about box) to the menu bar.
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

// A modeless dialog of the framework, made for a view.
class QvxaDialog : public QvxcModableDialog {
 public:
  explicit QvxaDialog(UINT templateId) : QvxcModableDialog(templateId) {}
  BOOL Create(CView* view, CWnd* parent);
  CView* GetView() const { return view_; }

 private:
  CView* view_ = nullptr;
};
