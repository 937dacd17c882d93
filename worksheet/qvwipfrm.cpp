#include "qvwipfrm.h"

#include "plat/admin/qmrtrace.h"

int QvwIpfrm::OnCreate() {
  if (COleIPFrameWnd::OnCreate() == -1) return -1;
  if (!m_wndResizeBar.Create(this, WS_CHILD | WS_VISIBLE, AFX_IDW_RESIZE_BAR)) {
    QmrTrace("Failed to create resize bar\n");
    return -1;
  }
  m_dropTarget.Register(this);
  return 0;
}

BOOL QvwIpfrm::OnCreateControlBars(CFrameWnd* frame, CFrameWnd*) {
  static const UINT buttons[] = {57635, 57634, 57637, ID_SEPARATOR, 57664, 57669};
  if (!m_wndToolBar.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR) ||
      !m_wndToolBar.LoadBitmap(kToolbar) || !m_wndToolBar.SetButtons(buttons, 6)) {
    QmrTrace("Failed to create toolbar\n");
    return FALSE;
  }
  m_wndToolBar.SetOwner(this);
  m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
  EnableDocking(frame, CBRS_ALIGN_ANY);
  DockControlBar(frame, &m_wndToolBar);
  m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
  return TRUE;
}

BOOL QvwIpfrm::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case 57666:  // help index
    case 57671:  // default help
      OnHelpIndex();
      return TRUE;
    case 57668:  // help on help
      OnHelpUsing();
      return TRUE;
    case 57670:  // help
      OnHelp();
      return TRUE;
    case 57669:  // context help
      OnContextHelp();
      return TRUE;
    default:
      return COleIPFrameWnd::OnCommand(wParam, lParam);
  }
}
