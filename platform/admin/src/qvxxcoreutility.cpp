/*
 * Finds the client's language setting and maps its language part to the short symbol used to pick
 * message files.
 */
#include "plat/admin/qvxxcoreutility.h"

#include <cstdlib>
#include <map>

#include "plat/registry.h"

CString QvxxCoreUtility::GetNLSLang() {
  try {
    if (auto v = plat::reg::QueryString(plat::reg::Root::LocalMachine, "SOFTWARE\\TAMBER", "NLS_LANG"); v && !v->empty())
      return CString(*v);
  } catch (const std::exception&) {
  }
  // Reached also when the registry read throws; an empty setting counts as unset.
  if (const char* e = std::getenv("NLS_LANG"); e && *e) return CString(e);
  return CString("AMERICAN_AMERICA.AL32UTF8");
}

CString QvxxCoreUtility::GetLanguageSymbol() {
  static const std::map<std::string, const char*> symbols = {
      {"AMERICAN", "US"}, {"ENGLISH", "GB"}, {"GERMAN", "D"}, {"FRENCH", "F"},
      {"JAPANESE", "JA"}, {"SPANISH", "E"},  {"ITALIAN", "I"}, {"DUTCH", "NL"}};
  CString lang = GetNLSLang();
  // "GERMAN_GERMANY.UTF8" yields "GERMAN" and so "D"; an unknown language falls back to "US".
  int us = lang.Find('_');
  CString part = us < 0 ? lang : lang.Left(us);
  part.MakeUpper();
  auto it = symbols.find(part.str());
  return CString(it == symbols.end() ? "US" : it->second);
}
