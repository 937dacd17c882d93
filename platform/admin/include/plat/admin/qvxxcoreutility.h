// The client software's language setting and its language symbol.
#pragma once

#include "plat/api.h"

#include "plat/ui/cstring.h"

class PLAT_API QvxxCoreUtility {
 public:
  // The national-language setting: HKEY_LOCAL_MACHINE "SOFTWARE\TAMBER"
  // "NLS_LANG", else $NLS_LANG, else "AMERICAN_AMERICA.AL32UTF8".
  static CString GetNLSLang();
  // The symbol of the language part of GetNLSLang ("US" for AMERICAN and any
  // language without its own message files).
  static CString GetLanguageSymbol();
};
