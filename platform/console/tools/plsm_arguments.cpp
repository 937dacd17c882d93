// plsm's command line (plsm_arguments.h).
#include "plsm_arguments.h"

#include <cstdlib>
#include <ostream>

namespace {

int Usage(std::ostream& out, int status = 2) {
  out << "usage: plsm [--connect USER@SERVICE] [--password-fd N] [--library PATH] [--window]\n";
  return status;
}

}  // namespace

int ReadPlsmArguments(const std::vector<std::string>& args, PlsmArguments* p, std::ostream& out, std::ostream& err) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // The next word is taken as the value whatever it looks like, so "--connect --window" connects
    // to "--window". An option that ends the line fails the size test and reaches the last branch,
    // which reports the missing value.
    if (a == "--connect" && i + 1 < args.size()) {
      p->connect = args[++i];
    } else if (a == "--password-fd" && i + 1 < args.size()) {
      p->passwordFd = std::atoi(args[++i].c_str());
    } else if (a == "--library" && i + 1 < args.size()) {
      p->library = args[++i];
    } else if (a == "--window") {
      p->window = true;
    } else if (a == "--help" || a == "-h") {
      return Usage(out, 0);
    } else {
      if (a == "--connect" || a == "--password-fd" || a == "--library")
        err << "plsm: " << a << " needs a value\n";
      else if (a.size() > 1 && a[0] == '-')
        err << "plsm: unknown option " << a << "\n";
      else
        err << "plsm: unexpected argument " << a << "\n";
      return Usage(err);
    }
  }
  // Checked after the loop, so the last --connect counts. A slash anywhere in the text is refused,
  // and the message leaves the text out so that a password is not printed.
  if (p->connect.find('/') != std::string::npos) {
    err << "plsm: give the password through --password-fd or the logon dialog, not in --connect\n";
    return 2;
  }
  return -1;
}
