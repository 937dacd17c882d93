// The backup program's in-place frame: what the framework shows of the
// program while a container activates it in the container's own window (a
// resize bar, a toolbar in the container's frame, a drop target).
#pragma once

#include "plat/ui/oledragdrop.h"
#include "plat/ui/oleframe.h"

class QvrInPlaceFrame : public COleIPFrameWnd {
 public:
  static constexpr UINT kToolbar = 4;

  int OnCreate() override;
  // The toolbar in the container's frame window (the first argument).
  BOOL OnCreateControlBars(CFrameWnd* frame, CFrameWnd* doc) override;

  // Members in the order of the design, destroyed in reverse.
  CToolBar m_wndToolBar;
  COleResizeBar m_wndResizeBar;
  COleDropTarget m_dropTarget;
};
