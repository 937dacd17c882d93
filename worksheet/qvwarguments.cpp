/*
 * Turns the words of the command line into a QvwArguments in one pass from left to right, stopping
 * at the first word it cannot take or at a request for help. The check for a password in the logon
 * comes after the pass, when the last --connect has been read.
 */
#include "qvwarguments.h"

#include <cstdlib>

namespace {

int Usage(std::ostream& out, int status) {
  out << "usage: QVW [-Embedding | -Automation] [--window] [--connect USER@SERVICE] [--password-fd N] "
         "[-c TEXT | SCRIPT]\n";
  return status;
}

// A command line the program cannot take: what is wrong with it, then the usage.
int BadArgument(const std::string& arg, std::ostream& err) {
  // These options get here only as the last word, because the reader takes them only when another
  // word follows.
  if (arg == "--connect" || arg == "--password-fd" || arg == "-c")
    err << "QVW: " << arg << " needs a value\n";
  else if (arg.size() > 1 && arg[0] == '-')
    err << "QVW: unknown option " << arg << "\n";
  else
    err << "QVW: unexpected argument " << arg << "\n";
  return Usage(err, 2);
}

}  // namespace

int QvwReadArguments(const std::vector<std::string>& args, QvwArguments& r, std::ostream& out, std::ostream& err) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--connect" && i + 1 < args.size()) {
      r.connect = args[++i];
    } else if (a == "--password-fd" && i + 1 < args.size()) {
      r.passwordFd = std::atoi(args[++i].c_str());
    } else if (a == "--window") {
      r.window = true;
    } else if (a == "-c" && i + 1 < args.size()) {
      r.text = args[++i];
    } else if (a == "-Embedding" || a == "/Embedding" || a == "-Automation" || a == "/Automation") {
    } else if (a == "--help" || a == "-h") {
      return Usage(out, 0);
    } else if (!a.empty() && a[0] != '-' && r.script.empty()) {
      r.script = a;
    } else {
      return BadArgument(a, err);
    }
  }
  if (r.connect.find('/') != std::string::npos) {
    err << "QVW: give the password through --password-fd or the logon dialog, not in --connect\n";
    return 2;
  }
  return -1;
}
