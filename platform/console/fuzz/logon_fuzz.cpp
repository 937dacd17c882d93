// libFuzzer target for the logons a job's submission and the console's
// settings give as text, "user/password@service": the parts read back into
// the same text, the user holds no "/" and the service no "@" (the password
// runs to the last "@"), and the masked form shows no password.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "plat/console/console.h"

using plat::console::Logon;

namespace {
void Check(bool ok) {
  if (!ok) abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1024) return -1;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const Logon l = Logon::Parse(text);
  const size_t slash = text.find('/');
  Check(l.user.find('/') == std::string::npos && l.service.find('@') == std::string::npos);
  std::string back = l.user;
  if (slash != std::string::npos) {
    back += "/" + l.password;
    if (text.find('@', slash) != std::string::npos) back += "@" + l.service;
  } else {
    Check(l.password.empty());
    if (text.find('@') != std::string::npos) back += "@" + l.service;
  }
  Check(back == text);
  Check(l.Masked() == l.user + (l.password.empty() ? "" : "/********") + (l.service.empty() ? "" : "@" + l.service));
  return 0;
}
