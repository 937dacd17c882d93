// libFuzzer target for the command lines of the console's tool programs (the
// recovery tool plov, the older backup utility wvk, the copy job backupts and
// the schema manager plsm): their arguments, the records that replace arguments or logons
// on standard input, and the logons they take apart. The first byte picks
// the program; the rest holds, split at 0xFF bytes, the arguments (split at
// NUL bytes), the standard input, and wvk's WPD_DB_LOGIN and WPD_CAT_LOGIN.
// A command line is read or refused with the program's own message, and what
// is read holds what the program needs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "plat/console/backupts.h"
#include "plat/console/plov.h"
#include "plat/console/wvk.h"
#include "plsm_arguments.h"

namespace {

void Check(bool ok) {
  if (!ok) abort();
}

std::vector<std::string> Split(const std::string& s, char at) {
  std::vector<std::string> out(1);
  for (char c : s) {
    if (c == at)
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) return -1;
  const std::vector<std::string> parts = Split(std::string(reinterpret_cast<const char*>(data + 1), size - 1), '\xff');
  auto part = [&](size_t i) { return i < parts.size() ? parts[i] : std::string(); };
  std::vector<std::string> argv = Split(part(0), '\0');
  static const char* const kNames[] = {"plov", "wvk", "backupts", "plsm"};
  const int program = data[0] % 4;
  argv.insert(argv.begin(), kNames[program]);
  const std::string input = part(1);
  switch (program) {
    case 0: {
      namespace plov = plat::console::plov;
      plov::Arguments a;
      const std::string wrong = plov::ReadArguments(argv, input, &a);
      if (!wrong.empty()) {
        Check(wrong.rfind("PLOV-00552: ", 0) == 0);
        break;
      }
      Check(!a.target.empty() && !a.cmdfile.empty() && !(a.nocatalog && !a.rcvcat.empty()));
      break;
    }
    case 1: {
      namespace wvk = plat::console::wvk;
      std::map<std::string, std::string> env;
      if (parts.size() > 2) env["WPD_DB_LOGIN"] = part(2);
      if (parts.size() > 3) env["WPD_CAT_LOGIN"] = part(3);
      wvk::Logon target, catalog;
      const std::string wrong = wvk::ReadArguments(argv, env, input, &target, &catalog);
      if (!wrong.empty()) {
        Check(wrong.rfind("WVK-001", 0) == 0);
        break;
      }
      Check(argv.size() == 2 && !argv[1].empty());
      for (const wvk::Logon* l : {&target, &catalog})
        Check(!l->user.empty() && !l->service.empty() && l->user.find('/') == std::string::npos &&
              l->service.find('@') == std::string::npos);
      break;
    }
    case 3: {
      PlsmArguments a;
      std::ostringstream out, err;
      const int status = ReadPlsmArguments(std::vector<std::string>(argv.begin() + 1, argv.end()), &a, out, err);
      Check(status == -1 || status == 0 || status == 2);
      Check(status != 2 || err.str().rfind("plsm: ", 0) == 0 || err.str().rfind("usage: ", 0) == 0);
      if (status == -1) Check(a.connect.find('/') == std::string::npos);  // no password on the command line
      break;
    }
    default: {
      namespace backupts = plat::console::backupts;
      try {
        const backupts::Arguments a = backupts::ReadArguments(argv, input);
        Check(!a.files.empty() && a.user.find('/') == std::string::npos && a.service.find('@') == std::string::npos);
      } catch (const std::runtime_error& e) {
        Check(*e.what() != '\0');  // a refusal says why
      }
      break;
    }
  }
  return 0;
}
