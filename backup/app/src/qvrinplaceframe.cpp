/*
 * Builds the in-place frame's windows; creation stops with -1 at the first failure, so the drop
 * target is registered only once the resize bar exists.
 */
#include "qvrinplaceframe.h"

int QvrInPlaceFrame::OnCreate() {
  if (COleIPFrameWnd::OnCreate() == -1) return -1;
  if (!CreateResizeBar(m_wndResizeBar, 0x50000000)) return -1;
  m_dropTarget.Register(this);
  return 0;
}

BOOL QvrInPlaceFrame::OnCreateControlBars(CFrameWnd* frame, CFrameWnd*) {
  static const UINT buttons[] = {57635, 57634, 57637, ID_SEPARATOR, 57664};
  return CreateInPlaceToolBar(frame, m_wndToolBar, 0x50002800, kToolbar, buttons, 5);
}
