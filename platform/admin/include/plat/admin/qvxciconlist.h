// The administration libraries' image list with images named by icon strings.
//
// An icon string lists images separated by ";": each a bitmap resource id of
// the registered resource libraries, cut into images of the list's width.
#pragma once

#include "plat/api.h"

#include "plat/ui/ctreectrl.h"

class PLAT_API QvxcIconList : public CImageList {
 public:
  // Appends the images the icon string names; the number added. A name that
  // is not a bitmap of the resources is left out with a trace.
  int AddExtImages(LPCTSTR iconString);
};
