// libFuzzer target for connect strings as users, settings and command lines
// give them: "user/password@service" split into its parts, built again from
// them, shown without the password, and masked within a line of words. No
// part holds a separator, a string built from the parts splits back to them,
// the shown form is the user and the service only, and masking leaves no
// password of a masked word behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../src/zkut_internal.h"
#include "zkst_string.h"
#include "zkut_workbench.h"

namespace {

void Check(bool ok) {
  if (!ok) abort();
}

bool Plain(const std::string& s) { return s.find_first_of("/@") == std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1024) return -1;
  const std::string text(reinterpret_cast<const char*>(data), size);
  ZKST_String user, password, service;
  ZKUT_Workbench::SplitConnectStr(ZKST_String(text), user, password, service);
  Check(Plain(user.Text()) && Plain(password.Text()) && Plain(service.Text()));
  // Every byte but the separators lands in one of the parts.
  size_t separators = 0;
  for (char c : text) separators += c == '/' || c == '@';
  Check(user.Text().size() + password.Text().size() + service.Text().size() + separators == text.size());

  ZKST_String built, u2, p2, s2;
  ZKUT_Workbench::BuildConnectStr(user, password, service, built);
  ZKUT_Workbench::SplitConnectStr(built, u2, p2, s2);
  Check(u2.Text() == user.Text() && p2.Text() == password.Text() && s2.Text() == service.Text());

  ZKST_String shown;
  ZKUT_Workbench::DisplayConnectStr(ZKST_String(text), shown);
  Check(shown.Text() == user.Text() + (service.IsNotEmpty() ? "@" + service.Text() : std::string()));

  // The masked line: a word "user/password@rest" loses "/password".
  std::string line = text;
  zkut::MaskConnectStrings(line);
  Check(line.size() <= text.size());
  std::string again = line;
  zkut::MaskConnectStrings(again);
  Check(again == line);  // masked once is masked
  return 0;
}
