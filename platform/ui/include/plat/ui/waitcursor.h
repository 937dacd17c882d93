// The wait cursor. Without a window system it is only counted.
#pragma once

#include "plat/api.h"

#include "plat/ui/runonuithread.h"

class PLAT_API CWaitCursor {
 public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
  // Shows the wait cursor again after a box replaced it.
  void Restore();

 private:
  bool active_ = true;
};

namespace plat::ui {

// How many wait cursors are up.
PLAT_API int WaitCursorDepth();
}  // namespace plat::ui
