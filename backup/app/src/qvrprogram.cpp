#include "qvrprogram.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "plat/admin/qvxxutility.h"
#include "plat/secretline.h"
#include "plat/server/services.h"
#include "plat/server/simulator.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/cwnd.h"
#include "plat/ui/messagebox.h"
#include "plat/ui/modalresponder.h"
#include "qvrjob.h"

namespace {

void Wipe(std::string& s) {
  std::fill(s.begin(), s.end(), '\0');
  s.clear();
}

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

// The installation's pictures (start-up and page headings), each one the
// client home does not have yet.
void InstallPictures() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path dir = fs::path(QvxxUtility::GetTamberHome().str()) / "fenrod" / "admin";
  fs::create_directories(dir, ec);
  for (const auto& entry : fs::directory_iterator(TAMBER_QVR_DATA_DIR, ec)) {
    const fs::path name = entry.path().filename();
    if (entry.path().extension() != ".bmp" || !entry.is_regular_file(ec)) continue;
    if (!fs::exists(dir / name, ec)) fs::copy_file(entry.path(), dir / name, ec);
  }
}

}  // namespace

QvrProgram::QvrProgram(const std::string& logon, std::string& password) : logon_(logon), password_(password) {
  Wipe(password);
  plat::ui::SetAppName("QVR");
  resources_ = app_.InitInstance("qvrr", "nuv");
  InstallPictures();

  plat::console::ConsoleOptions options;
  options.runJobs = false;
  // The console's own logon to its repository: the repository owner of the
  // installation, whose password the first start made.
  plat::console::Logon repository;
  repository.user = "SYSTEM";
  repository.password = plat::srv::sim::DemoPassword();
  repository.service = plat::srv::kRepositoryService;
  options.repositoryService = repository.service;
  options.repositoryLogon = std::move(repository);
  console_ = std::make_unique<plat::console::Console>(std::move(options));
  console_->Start();
  QvrJob::RegisterServerClass();
}

QvrProgram::~QvrProgram() {
  CloseDocument();
  Wipe(password_);
  if (console_) console_->Stop();
}

BOOL QvrProgram::OpenDocument() {
  CloseDocument();
  app_.SetCommandLine(logon_.c_str());
  app_.SetStartPassword(password_.c_str());
  doc_ = std::make_unique<QvrDoc>();
  BOOL ok = doc_->OnNewDocument();
  // The start password is needed once.
  app_.SetStartPassword("");
  return ok && doc_->GetSession() != nullptr;
}

void QvrProgram::CloseDocument() {
  if (!doc_) return;
  doc_->OnCloseDocument();
  doc_.reset();
}

namespace {
constexpr const char* kUsage =
    "usage: QVR [--password-fd=N] user@service  (the password on descriptor N, default 0)\n";
}  // namespace

int QvrMain(int argc, char** argv) {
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
      std::fprintf(stderr,
                   "QVR: a password on the command line is not accepted; give user@service and the password on "
                   "standard input\n");
      return 2;
    } else {
      logon = a;
    }
  }
  const bool windows = plat::ui::HaveWindowSystem() || plat::ui::ModalResponder::Instance().Installed();
  std::string password;
  if (logon.empty()) {
    if (!windows) {
      logon = "SYSTEM@DEMO";
      password = plat::srv::sim::DemoPassword();
      std::printf("No logon given: logging on to the demo service as SYSTEM.\n");
    }
    // With windows the logon dialog asks.
  } else if (!plat::ReadSecretLine(passwordFd, password)) {
    std::fprintf(stderr, "QVR: the password cannot be read from descriptor %d\n", passwordFd);
    return 2;
  }

  QvrProgram program(logon, password);
  if (!program.HasResources()) std::fprintf(stderr, "QVR: the resource module \"qvrr\" is missing\n");
  int rc = 0;
  if (!program.OpenDocument()) {
    if (logon.empty())
      std::fprintf(stderr, "QVR: no logon was made\n");
    else
      std::fprintf(stderr, "QVR: the logon to \"%s\" failed\n", logon.c_str());
    rc = 1;
  } else {
    QvrDoc& doc = *program.doc();
    CoWubSes* s = doc.GetSession();
    std::printf("Logged on: %s\n", doc.RetrieveConnectString().GetString());
    std::printf("Server release code: %d\n", s ? int(s->GetVersion(nullptr, nullptr, nullptr)) : 0);
    std::printf("Database status: %s (%d)\n", StatusText(doc.GetDatabaseStatus()), doc.GetDatabaseStatus());
    std::printf("Archive log mode: %s\n", doc.IsArchiveLogMode() ? "ARCHIVELOG" : "NOARCHIVELOG");
    std::printf("Backup method: %d (%s)\n", doc.GetBackupMethod(), MethodText(doc.GetBackupMethod()));
  }
  std::fflush(stdout);
  return rc;
}
