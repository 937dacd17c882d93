// A picture loaded from a file (BMP, PNG ...), drawn into a control.
#pragma once

#include "plat/api.h"

#include <memory>

#include "plat/ui/controls.h"

class PLAT_API QvxcDib : public CObject {
 public:
  QvxcDib();
  ~QvxcDib() override;
  // FALSE when the file is missing or not a picture.
  BOOL CreateDib(LPCTSTR path);
  BOOL IsValid() const;
  CSize GetSize() const;
  // Shows the picture, scaled to rect, in the window the context belongs to.
  BOOL DrawBitmap(CDC* dc, const CRect* rect, const CRect* source = nullptr);
  BOOL RealizePalette(CWnd*) { return IsValid(); }

 private:
  CBitmap bitmap_;
};
