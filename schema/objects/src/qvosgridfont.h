// The font of the pages' grids (private to the library; used by the grids
// of the table, index, queue, view, wizard and partition pages and the
// nested-table dialog).
#pragma once

#include "plat/admin/qvxadbapp.h"
#include "plat/admin/qvxcspreadsheet.h"
#include "plat/admin/qvxxcoreutility.h"

namespace qvos::detail {

// Outside the US the grids use the program's fixed-pitch font.
inline void ClientFont(CMmtx& grid) {
  if (QvxxCoreUtility::GetLanguageSymbol() == "US") return;
  QvxaDBApp* app = QvxaDBApp::Current();
  const CString face = app ? app->GetFixedPitchFontName() : CString();
  if (!face.IsEmpty()) grid.SetFontName(face);
}

}  // namespace qvos::detail
