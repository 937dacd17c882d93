// libFuzzer target for the utility catalog's connect strings: any text split
// by WvkCatalog::SplitConnectString. The password and the service are each
// one word without blank, "/" or "@"; the user is one too unless no bare word
// came before the first separator (then the whole trimmed text); a triple of
// plain words joined again splits back into itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "wvkcatalog.h"

namespace {

bool Plain(const std::string& s) { return s.find_first_of(" @/") == std::string::npos; }

std::string Trimmed(const std::string& s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1024) return -1;
  // A connect string is a C string (a setting, a dialog's field): it ends at a NUL.
  std::string text(reinterpret_cast<const char*>(data), size);
  text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
  CString user = "x", password = "x", service = "x";
  if (WvkCatalog::SplitConnectString(CString(text), user, password, service) != 1) abort();
  const std::string u = user.str(), p = password.str(), s = service.str();
  if (!Plain(p) || !Plain(s)) abort();
  if (!Plain(u) && u != Trimmed(text)) abort();
  if (text.find('/') == std::string::npos && !p.empty()) abort();
  if (text.find('@') == std::string::npos && !s.empty()) abort();
  if (!u.empty() && Plain(u)) {
    const std::string joined = u + (p.empty() ? "" : "/" + p) + (s.empty() ? "" : "@" + s);
    CString u2, p2, s2;
    WvkCatalog::SplitConnectString(CString(joined), u2, p2, s2);
    if (u2.str() != u || p2.str() != p || s2.str() != s) abort();
  }
  return 0;
}
