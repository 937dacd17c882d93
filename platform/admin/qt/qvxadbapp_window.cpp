#include "plat/admin/qvxadbapp.h"

#include "plat/ui/crichedit.h"

CFont* QvxaDBApp::GetFixedPitchFont() {
  if (!fixedFont_) {
    auto font = std::make_shared<CFont>();
    if (!font->CreateFixedPitchFont(90)) return nullptr;
    fixedFont_ = std::move(font);
  }
  return fixedFont_.get();
}
