/*
 * Builds the resize bar, drop target and container toolbar for in-place activation, and answers
 * the help ids itself, leaving other commands to the base frame.
 */
#include "qvwipfrm.h"


int QvwIpfrm::OnCreate() {
  // A result of -1 reports failure, so the drop target is registered only after both windows
  // exist.
  if (COleIPFrameWnd::OnCreate() == -1) return -1;
  if (!CreateResizeBar(m_wndResizeBar, WS_CHILD | WS_VISIBLE)) return -1;
  m_dropTarget.Register(this);
  return 0;
}

BOOL QvwIpfrm::OnCreateControlBars(CFrameWnd* frame, CFrameWnd*) {
  static const UINT buttons[] = {57635, 57634, 57637, ID_SEPARATOR, 57664, 57669};
  return CreateInPlaceToolBar(frame, m_wndToolBar, WS_CHILD | WS_VISIBLE | CBRS_TOP, kToolbar, buttons, 6);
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
