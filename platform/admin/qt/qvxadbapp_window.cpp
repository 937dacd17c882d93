/*
 * Creates the application's fixed-pitch font on first request, keeps it for later calls and reads
 * a face name from it.
 */
#include <QFontDatabase>

#include "plat/admin/qvxadbapp.h"
#include "plat/ui/crichedit.h"

CFont* QvxaDBApp::GetFixedPitchFont() {
  if (!fixedFont_) {
    auto font = std::make_shared<CFont>();
    if (!font->CreateFixedPitchFont(90)) return nullptr;
    // Stored only once creation has succeeded, so a failed attempt is repeated on the next call.
    fixedFont_ = std::move(font);
  }
  return fixedFont_.get();
}

CString QvxaDBApp::GetFixedPitchFontName() {
  CFont* font = GetFixedPitchFont();
  if (!font) return CString();
  // The system's fixed-pitch face, when the font names none of its own.
  if (font->FaceName().empty())
    return CString(QFontDatabase::systemFont(QFontDatabase::FixedFont).family().toStdString().c_str());
  return CString(font->FaceName().c_str());
}
