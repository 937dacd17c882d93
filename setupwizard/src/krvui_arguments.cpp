/*
 * Turns krvwiz's words into a filled KRVUI_Arguments, or into a usage text and an exit status.
 * Help is looked for first, then the operation, then its options, and reading stops at the first
 * word that does not fit.
 */
#include "krvui_arguments.h"

#include <cstdlib>

namespace {

int Usage(std::ostream& out, int status = 2) {
  out << "usage: krvwiz\n"
         "       krvwiz --batch validate|create|drop|upgrade [--product CODE] --connect USER@SERVICE "
         "[--password-fd N]\n"
         "       krvwiz --batch nodes FILE --connect USER@SERVICE [--password-fd N]\n";
  return status;
}

// A command line the program cannot take: what is wrong with it, then the usage.
int BadArgument(const std::string& arg, std::ostream& err) {
  if (arg == "--product" || arg == "--connect" || arg == "--password-fd" || arg == "--batch")
    err << "krvwiz: " << arg << " needs a value\n";
  else if (arg.size() > 1 && arg[0] == '-')
    err << "krvwiz: unknown option " << arg << "\n";
  else
    err << "krvwiz: unexpected argument " << arg << "\n";
  return Usage(err);
}

}  // namespace

int KRVUI_ReadArguments(const std::vector<std::string>& args, KRVUI_Arguments& b, std::ostream& out,
                        std::ostream& err) {
  // The whole line is searched before anything is judged, so "--batch bogus --help" still answers
  // 0 and leaves b as it came.
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") return Usage(out, 0);
  if (args.empty()) return -1;
  if (args[0] != "--batch") return BadArgument(args[0], err);
  b.batch = true;
  if (args.size() < 2) return BadArgument(args[0], err);
  b.operation = args[1];
  size_t i = 2;
  if (b.operation == "nodes") {
    // The file must come right after "nodes": in "--batch nodes --connect u@s" the third word
    // starts with a dash and is refused.
    if (args.size() < 3 || args[2].empty() || args[2][0] == '-') return Usage(err);
    b.file = args[2];
    i = 3;
  } else if (b.operation != "validate" && b.operation != "create" && b.operation != "drop" &&
             b.operation != "upgrade") {
    return Usage(err);
  }
  for (; i < args.size(); ++i) {
    // An option in last place fails the i + 1 test and falls through to BadArgument, which says it
    // needs a value. A repeated option keeps its last value.
    if (args[i] == "--product" && i + 1 < args.size())
      b.product = args[++i];
    else if (args[i] == "--connect" && i + 1 < args.size())
      b.connect = args[++i];
    else if (args[i] == "--password-fd" && i + 1 < args.size())
      b.passwordFd = std::atoi(args[++i].c_str());
    else
      return BadArgument(args[i], err);
  }
  return -1;
}
