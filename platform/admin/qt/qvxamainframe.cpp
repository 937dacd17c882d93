#include "plat/admin/qvxamainframe.h"

#include "plat/admin/qvxadbapp.h"
#include "plat/admin/qvxadoc.h"
#include "plat/ui/messagebox.h"

LRESULT QvxaMainframe::OnEmbeddedLaunch(WPARAM, LPARAM) { return doc_ && doc_->GetSession() ? 1 : 0; }

BOOL QvxaDBFrame::LoadFrame(UINT menuId, QvxaDBApp* app, QvxaDBDoc* doc) {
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
      // The framework's routing ends at the application's command map.
      if (CFrameWnd::OnCommand(wParam, lParam)) return TRUE;
      return app_ && app_->OnCommand(LOWORD(wParam));
  }
}

void QvxaDBFrame::OnClose() {
  exitRequested_ = true;
  DestroyWindow();
}
