/*
 * Turns a command line into a filled structure and an exit status, without starting anything. Two
 * parsers share the descriptor check and the logon check: QvrReadArguments prints its complaint
 * where it finds the fault, while ParseBackup hands back a reason that QvrReadBackupArguments
 * prints with the usage. Both stop at the first argument they refuse, so the structure may be half
 * filled and counts only after -1. A logon with a slash is refused by both, because it could carry
 * a password.
 */
#include "qvrarguments.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kUsage =
    "usage: QVR [--window] [--connect USER@SERVICE | USER@SERVICE] [--password-fd N]\n"
    "           (the password on descriptor N, default 0: standard input; never on the command line)\n"
    "       QVR --backup database|tablespace|datafile|archivelogs [--object NAME]... [--archivelogs]\n"
    "           [--channel NAME]... --connect USER@SERVICE [--password-fd N]\n"
    "           (a backup without windows; exit status 0 completed, 4 ended failed, 3 cancelled,\n"
    "           1 not submitted or not followed, 2 arguments it cannot use)\n"
    "       QVR -Embedding | -Automation  (the class factories only)\n";

constexpr const char* kBackupUsage =
    "usage: QVR --backup database|tablespace|datafile|archivelogs [--object NAME]... [--archivelogs]\n"
    "           [--channel NAME]... --connect USER@SERVICE [--password-fd N]\n";

// A descriptor number from 0 to 1024, nothing after it.
bool ParseFd(const std::string& text, int* fd) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  // "3x" fails because end stops at the x. A number too large for long comes back as LONG_MAX or
  // LONG_MIN, which the range check refuses.
  if (text.empty() || !end || *end || v < 0 || v > 1024) return false;
  *fd = int(v);
  return true;
}

// FALSE with the reason when the backup command's arguments cannot be used.
bool ParseBackup(int argc, char** argv, QvrBackupArguments* r, std::string* why) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next argument and moves i past it, so that the loop does not read the value as an
    // option.
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) {
        *why = "\"" + a + "\" needs a value";
        return false;
      }
      *out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--backup") {
      if (!value(&v)) return false;
      // The index becomes the kind: "tablespace" gives 1 and "datafile" 2. The object check below
      // relies on this order.
      static const char* const kinds[] = {"database", "tablespace", "datafile", "archivelogs"};
      for (int k = 0; k < 4; ++k)
        if (v == kinds[k]) r->kind = k;
      if (r->kind < 0) {
        *why = "unknown backup \"" + v + "\"";
        return false;
      }
    } else if (a == "--object") {
      if (!value(&v)) return false;
      r->objects.push_back(v);
    } else if (a == "--channel") {
      if (!value(&v)) return false;
      r->channels.push_back(v);
    } else if (a == "--archivelogs") {
      r->archivedLogs = true;
    } else if (a == "--connect" || a.rfind("--connect=", 0) == 0) {
      // The joined form cuts off the 10 characters of "--connect="; the comma expression then
      // yields false, so that the assignment does not count as a failure.
      if (a == "--connect" ? !value(&r->logon) : (r->logon = a.substr(10), false)) return false;
    } else if (a == "--password-fd" || a.rfind("--password-fd=", 0) == 0) {
      if (a == "--password-fd" ? !value(&v) : (v = a.substr(14), false)) return false;
      if (!ParseFd(v, &r->passwordFd)) {
        *why = "bad --password-fd value \"" + v + "\"";
        return false;
      }
    } else {
      *why = "unknown argument \"" + a + "\"";
      return false;
    }
  }
  // Without --connect the logon is still empty, which QvrIsPlainLogon refuses, so this check also
  // makes the option mandatory.
  if (r->logon.find('/') != std::string::npos || !QvrIsPlainLogon(r->logon)) {
    *why = "--connect USER@SERVICE is needed (the password comes on its descriptor, never on the command line)";
    return false;
  }
  // Equality is the error here: kind 1 without objects gives true == true, kind 0 with an object
  // gives false == false.
  if ((r->kind == 1 || r->kind == 2) == r->objects.empty()) {
    *why = r->objects.empty() ? "a tablespace or datafile backup needs --object"
                              : "only tablespace and datafile backups take --object";
    return false;
  }
  return true;
}

}  // namespace

bool QvrIsPlainLogon(const std::string& a) {
  const size_t at = a.find('@');
  if (at == 0 || at == std::string::npos || at + 1 == a.size() || a.find('@', at + 1) != std::string::npos)
    return false;
  // Read as unsigned char, bytes above 0x7f stay positive and are not refused as control
  // characters.
  for (unsigned char c : a)
    if (c <= ' ' || c == 0x7f) return false;
  return true;
}

int QvrReadArguments(int argc, char** argv, QvrArguments& r, std::FILE* out, std::FILE* err) {
  // Answers true when the value is bad, the opposite of takeLogon, which answers true when the
  // logon was taken.
  auto badFd = [err](const std::string& text, int* fd) {
    if (!ParseFd(text, fd)) {
      std::fprintf(err, "QVR: bad --password-fd value \"%s\"\n%s", text.c_str(), kUsage);
      return true;
    }
    return false;
  };
  auto takeLogon = [&](const std::string& a) {
    // Tested first and answered without repeating the argument, since the text may hold a
    // password.
    if (a.find('/') != std::string::npos) {
      std::fprintf(err,
                   "QVR: a password on the command line is not accepted; give user@service and the password on "
                   "standard input\n");
      return false;
    }
    if (!r.logon.empty()) {
      std::fprintf(err, "QVR: one logon only: \"%s\" and \"%s\"\n%s", r.logon.c_str(), a.c_str(), kUsage);
      return false;
    }
    if (!QvrIsPlainLogon(a)) {
      std::fprintf(err, "QVR: the logon \"%s\" is not of the form user@service\n%s", a.c_str(), kUsage);
      return false;
    }
    r.logon = a;
    return true;
  };
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a.rfind("--password-fd=", 0) == 0) {
      if (badFd(a.substr(14), &r.passwordFd)) return 2;
    } else if (a == "--password-fd" || a == "--connect") {
      if (i + 1 >= argc) {
        std::fprintf(err, "QVR: %s needs its value\n%s", a.c_str(), kUsage);
        return 2;
      }
      const std::string v = argv[++i];
      if (a == "--password-fd" ? badFd(v, &r.passwordFd) : !takeLogon(v)) return 2;
    } else if (a.rfind("--connect=", 0) == 0) {
      if (!takeLogon(a.substr(10))) return 2;
    } else if (a == "--window") {
      r.window = true;
    } else if (a == "-Embedding" || a == "/Embedding" || a == "-Automation" || a == "/Automation") {
      r.switches.push_back(a);
    } else if (a == "--help" || a == "-h") {
      std::fprintf(out, "%s", kUsage);
      return 0;
    } else if (a.size() > 1 && a[0] == '-') {
      std::fprintf(err, "QVR: unknown option %s\n%s", a.c_str(), kUsage);
      return 2;
    } else if (!takeLogon(a)) {
      return 2;
    }
  }
  return -1;
}

int QvrReadBackupArguments(int argc, char** argv, QvrBackupArguments& r, std::FILE* out, std::FILE* err) {
  // The whole line is searched for help before parsing, so --help wins even after an argument that
  // ParseBackup would refuse.
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fprintf(out, "%s", kBackupUsage);
      return 0;
    }
  std::string why;
  if (!ParseBackup(argc, argv, &r, &why)) {
    std::fprintf(err, "QVR: %s\n", why.c_str());
    std::fprintf(err, "%s", kBackupUsage);
    return 2;
  }
  return -1;
}
