// QVR: the backup program. For now it runs without a window: it starts the
// console beside it, logs on to the target from the command line, reads the
// database's status and archive mode, chooses the backup method, prints
// them and ends.
//
//   QVR [--password-fd=N] user@service
//
// The password comes on file descriptor N (standard input by default), one
// line, never on the argument list. Without a logon argument the program
// logs on to the demo service as SYSTEM with the installation's demo password.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "plat/admin/qvxadbapp.h"
#include "plat/console/console.h"
#include "plat/secretline.h"
#include "plat/server/simulator.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/messagebox.h"
#include "qvrdoc.h"
#include "qvrjob.h"

namespace {

const char* StatusText(short status) {
  switch (status) {
    case 1: return "started";
    case 2: return "mounted";
    case 3: return "open";
    default: return "down";
  }
}

const char* MethodText(int method) {
  switch (method) {
    case QVR_METHOD_PLOV: return "recovery tool";
    case QVR_METHOD_UTILITY: return "older backup utility";
    default: return "operating-system copies";
  }
}

constexpr const char* kUsage =
    "usage: QVR [--password-fd=N] user@service  (the password on descriptor N, default 0)\n";

int Run(int argc, char** argv) {
  std::string logon;
  int passwordFd = 0;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a.rfind("--password-fd=", 0) == 0) {
      char* end = nullptr;
      long fd = std::strtol(a.c_str() + 14, &end, 10);
      if (!end || *end || fd < 0 || fd > 1024) {
        std::fprintf(stderr, "QVR: bad --password-fd value \"%s\"\n", a.c_str() + 14);
        return 2;
      }
      passwordFd = int(fd);
    } else if (a == "--help" || a == "-h") {
      std::printf("%s", kUsage);
      return 0;
    } else if (a.size() > 1 && a[0] == '-') {
      if (a == "--password-fd")
        std::fprintf(stderr, "QVR: --password-fd needs its descriptor: --password-fd=N\n%s", kUsage);
      else
        std::fprintf(stderr, "QVR: unknown option %s\n%s", a.c_str(), kUsage);
      return 2;
    } else if (a.find('/') != std::string::npos) {
      std::fprintf(stderr, "QVR: a password on the command line is not accepted; give user@service and the password on standard input\n");
      return 2;
    } else {
      logon = a;
    }
  }
  std::string password;
  if (logon.empty()) {
    logon = "SYSTEM@DEMO";
    password = plat::srv::sim::DemoPassword();
    std::printf("No logon given: logging on to the demo service as SYSTEM.\n");
  } else if (!plat::ReadSecretLine(passwordFd, password)) {
    std::fprintf(stderr, "QVR: the password cannot be read from descriptor %d\n", passwordFd);
    return 2;
  }

  plat::ui::SetAppName("QVR");
  QvxaDBApp app;
  if (!app.InitInstance("qvrr", "nuv")) std::fprintf(stderr, "QVR: the resource module \"qvrr\" is missing\n");
  app.SetCommandLine(logon.c_str());
  app.SetStartPassword(password.c_str());
  password.assign(password.size(), '\0');

  plat::console::ConsoleOptions options;
  options.runJobs = false;
  plat::console::Console console(options);
  console.Start();
  QvrJob::RegisterServerClass();

  int rc = 0;
  {
    QvrDoc doc;
    if (!doc.OnNewDocument()) {
      std::fprintf(stderr, "QVR: the logon to \"%s\" failed\n", logon.c_str());
      rc = 1;
    } else {
      CoWubSes* s = doc.GetSession();
      std::printf("Logged on: %s\n", doc.RetrieveConnectString().GetString());
      std::printf("Server release code: %d\n", s ? int(s->GetVersion(nullptr, nullptr, nullptr)) : 0);
      std::printf("Database status: %s (%d)\n", StatusText(doc.GetDatabaseStatus()), doc.GetDatabaseStatus());
      std::printf("Archive log mode: %s\n", doc.IsArchiveLogMode() ? "ARCHIVELOG" : "NOARCHIVELOG");
      std::printf("Backup method: %d (%s)\n", doc.GetBackupMethod(), MethodText(doc.GetBackupMethod()));
    }
    doc.OnCloseDocument();
  }
  console.Stop();
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "QVR: %s\n", e.what());
    return 1;
  }
}
