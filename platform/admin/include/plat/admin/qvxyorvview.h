// The administration applications' view base: a view of a document.
#pragma once

#include "plat/api.h"

#include "plat/ui/cframewnd.h"

class PLAT_API QvxYorvView : public CView {
 public:
  explicit QvxYorvView(int flags = 0) : flags_(flags) {}
  int GetFlags() const { return flags_; }

 private:
  int flags_;
};
