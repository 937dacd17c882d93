#include "qvrinplaceframe.h"

#include "plat/admin/qmrtrace.h"

int QvrInPlaceFrame::OnCreate() {
  if (COleIPFrameWnd::OnCreate() == -1) return -1;
  if (!m_wndResizeBar.Create(this, 0x50000000, AFX_IDW_RESIZE_BAR)) {
    QmrTrace("Failed to create resize bar\n");
    return -1;
  }
  m_dropTarget.Register(this);
  return 0;
}

BOOL QvrInPlaceFrame::OnCreateControlBars(CFrameWnd* frame, CFrameWnd*) {
  static const UINT buttons[] = {57635, 57634, 57637, ID_SEPARATOR, 57664};
  if (!m_wndToolBar.Create(frame, 0x50002800, AFX_IDW_TOOLBAR) || !m_wndToolBar.LoadBitmap(kToolbar) ||
      !m_wndToolBar.SetButtons(buttons, 5)) {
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
