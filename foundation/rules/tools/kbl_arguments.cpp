// The kbl program's check of its command line (kbl_arguments.h).
#include "kbl_arguments.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

constexpr const char* kUsage =
    "usage: kbl [SCRIPT[.kvl]] [-P VALUE ...]   runs a script\n"
    "       kbl -C \"statements\" [-P VALUE ...] runs the text\n"
    "       kbl                                reads statements from standard input\n"
    "options: -I FILE (initial file), -N (no initial file), -K FILE (compiled script), -L FILE (script),\n"
    "         -D FLAGS (debug flags), -G\n";

}  // namespace

int Kbl_check_arguments(int argc, char** argv, std::FILE* out, std::FILE* err) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h" || arg == "-?") {
      std::fputs(kUsage, out);
      return 0;
    }
    // Script names, a lone "-" and option values without a leading "-" pass here unchecked.
    if (arg.size() < 2 || arg[0] != '-') continue;
    // Lower-case letters count as well. The cast keeps toupper defined for bytes above 127.
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(arg[1])));
    const bool suffixed = arg.size() > 2;
    if (!std::strchr("CDGIKLNP", letter) || (suffixed && letter != 'I' && letter != 'K')) {
      std::fprintf(err, "kbl: unknown option %s\n%s", arg.c_str(), kUsage);
      return 2;
    }
    // The bound is tested before argv[i + 1] is read. "-I -N" fails because the next argument
    // starts with "-"; P is not in this list, so its value is not checked.
    if (std::strchr("CDIKL", letter) && (i + 1 >= argc || argv[i + 1][0] == '-' || argv[i + 1][0] == '\0')) {
      std::fprintf(err, "kbl: %s needs %s\n%s", arg.c_str(), letter == 'C' ? "the statements to run" : "a value",
                   kUsage);
      return 2;
    }
  }
  // Cannot be mistaken for the exit statuses 0 and 2 above.
  return -1;
}

