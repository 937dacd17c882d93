// The worksheet's in-place frame: what the framework shows of the worksheet
// while a container activates it in its own window (a resize bar, a toolbar
// in the container's frame, a drop target), and its help commands.
#pragma once

#include "plat/ui/oledragdrop.h"
#include "plat/ui/oleframe.h"

class QvwIpfrm : public COleIPFrameWnd {
 public:
  static constexpr UINT kToolbar = 10403;

  int OnCreate() override;
  // The toolbar in the container's frame window.
  BOOL OnCreateControlBars(CFrameWnd* frame, CFrameWnd* doc) override;
  // The help commands.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // Members in the order of the design.
  CToolBar m_wndToolBar;
  COleResizeBar m_wndResizeBar;
  COleDropTarget m_dropTarget;
};
