// The images of an image list, shared by the tree and the list controls.
#pragma once

#include <QPixmap>
#include <vector>

#include "plat/ui/ctreectrl.h"

struct CImageList::Impl {
  int cx = 16, cy = 16;
  std::vector<QPixmap> images;
};
