#include "qvrprogram.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QObject>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <filesystem>
#include <thread>
#include <string>
#include <vector>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxxutility.h"
#include "plat/secretline.h"
#include "plat/server/services.h"
#include "plat/server/simulator.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/cwnd.h"
#include "plat/ui/messagebox.h"
#include "plat/ui/modalresponder.h"
#include "plat/ui/qtsupport.h"
#include "qvrjob.h"
#include "qvrmessages.h"
#include "qvrstartupdlg.h"

namespace {

void Wipe(std::string& s) {
  std::fill(s.begin(), s.end(), '\0');
  s.clear();
}

const char* StatusText(short status) {
  switch (status) {
    case 1:
      return "started";
    case 2:
      return "mounted";
    case 3:
      return "open";
    default:
      return "down";
  }
}

const char* MethodText(int method) {
  switch (method) {
    case QVR_METHOD_PLOV:
      return "recovery tool";
    case QVR_METHOD_UTILITY:
      return "older backup utility";
    default:
      return "operating-system copies";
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
    std::string extension = entry.path().extension().string();
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (extension != ".bmp" || !entry.is_regular_file(ec)) continue;
    if (!fs::exists(dir / name, ec)) fs::copy_file(entry.path(), dir / name, ec);
  }
}

}  // namespace

CString QvrEnsureDefaultChannel(QvrDoc& doc) {
  CoWubSes* repository = doc.GetRepositorySession();
  if (!repository) repository = doc.GetConsoleRepositoryConnection();
  if (!repository) return "";
  const std::string connect = doc.RetrieveConnectString().str();
  auto rows = [&](const char* action, std::vector<std::string> values) {
    QveParamSet p;
    for (const std::string& v : values) p.AddItem(v);
    QveDataSet* set = nullptr;
    repository->DoDataSQLAction(action, &set, &p, nullptr);
    const int n = set ? set->NumRows() : 0;
    delete set;
    return n;
  };
  try {
    if (rows("GetDefaultChannel", {connect}) > 0) return "";
    if (rows("ChannelsName-ChannelDevice", {"DISK", connect}) > 0 ||
        rows("ChannelsName-ChannelDevice", {"TAPE", connect}) > 0)
      return "";
    QveParamSet channel;
    for (const char* v : {kQvrDefaultChannel, "b_%s_%p", "$TAMBER_HOME\\", "DISK", "", "", "", "", "", "", "*"})
      channel.AddItem(v);
    repository->DoVoidSQLAction("InsertChannel", &channel, nullptr);
    QveParamSet entry;
    entry.AddItem(kQvrDefaultChannel);
    entry.AddItem(connect);
    repository->DoVoidSQLAction("InsertDefaultChannel", &entry, nullptr);
    QmrTrace("QVR: the disk channel %s was recorded as the default channel of %s", kQvrDefaultChannel, connect.c_str());
    return kQvrDefaultChannel;
  } catch (const std::exception& e) {
    QmrTrace("QVR: no default channel could be recorded: %s", e.what());
    return "";
  }
}

QvrConsoleHost::QvrConsoleHost() : queue_(std::make_shared<Queue>()) {}

std::function<void(std::function<void()>)> QvrConsoleHost::Poster() {
  std::shared_ptr<Queue> queue = queue_;
  return [queue](std::function<void()> task) {
    {
      std::lock_guard<std::mutex> lock(queue->mu);
      queue->tasks.push_back(std::move(task));
    }
    // With an event loop the window's thread runs it as soon as it can.
    if (QCoreApplication* app = QCoreApplication::instance()) {
      QMetaObject::invokeMethod(
          app,
          [queue] {
            for (;;) {
              std::function<void()> next;
              {
                std::lock_guard<std::mutex> lock(queue->mu);
                if (queue->tasks.empty()) return;
                next = std::move(queue->tasks.front());
                queue->tasks.pop_front();
              }
              next();
            }
          },
          Qt::QueuedConnection);
    }
  };
}

int QvrConsoleHost::RunPending() {
  int n = 0;
  for (;;) {
    std::function<void()> next;
    {
      std::lock_guard<std::mutex> lock(queue_->mu);
      if (queue_->tasks.empty()) return n;
      next = std::move(queue_->tasks.front());
      queue_->tasks.pop_front();
    }
    next();
    ++n;
  }
}

bool QvrConsoleHost::WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    RunPending();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return done();
    if (QCoreApplication::instance())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

plat::console::ConsoleOptions QvrConsoleOptions(QvrConsoleHost& host) {
  plat::console::ConsoleOptions consoleOptions;
  // Due jobs run on the console's thread; the program starts it once its
  // document listens (RunJobsOnItsThread).
  consoleOptions.runJobs = false;
  consoleOptions.tick = std::chrono::milliseconds(200);
  consoleOptions.post = host.Poster();
  // The console's own logon to its repository: the repository owner of the
  // installation, whose password the first start made.
  plat::console::Logon repository;
  repository.user = "SYSTEM";
  repository.password = plat::srv::sim::DemoPassword();
  repository.service = plat::srv::kRepositoryService;
  consoleOptions.repositoryService = repository.service;
  consoleOptions.repositoryLogon = std::move(repository);
  return consoleOptions;
}

QvrProgram::QvrProgram(const std::string& logon, std::string& password, QvrProgramOptions options)
    : options_(options), logon_(logon), password_(password) {
  Wipe(password);
  plat::ui::SetAppName("QVR");
  app_.ParseCommandLine(options_.switches);
  if (options_.singleInstance) {
    started_ = app_.InitInstance();
    if (!started_) {
      Wipe(password_);
      return;
    }
  } else {
    started_ = TRUE;
    app_.InitInstance("qvrr", "nuv");
  }
  InstallPictures();

  plat::console::ConsoleOptions consoleOptions = QvrConsoleOptions(host_);
  console_ = std::make_unique<plat::console::Console>(std::move(consoleOptions));
  console_->Start();
  QvrJob::RegisterServerClass();
}

QvrProgram::~QvrProgram() {
  // The console stops first, while the document still hears it: a job it
  // stops is recorded as failed, and the document hears that and deletes the
  // job's files.
  if (console_) {
    console_->Stop();
    host_.RunPending();
    console_->FlushNotifications("qvr.Document");
  }
  CloseDocument();
  Wipe(password_);
}

BOOL QvrProgram::OpenDocument() {
  CloseDocument();
  if (!started_) return FALSE;
  app_.SetCommandLine(logon_.c_str());
  app_.SetStartPassword(password_.c_str());
  doc_ = std::make_unique<QvrDoc>();
  if (options_.window) {
    // The main window comes with the document and is there for its logon.
    frame_ = std::make_unique<QvrMainFrame>();
    if (frame_->Create(&app_, doc_.get())) {
      app_.m_pMainWnd = frame_.get();
    } else {
      std::fprintf(stderr, "QVR: the main window could not be made\n");
      frame_.reset();
    }
  }
  BOOL ok = doc_->OnNewDocument();
  // The start password is needed once.
  app_.SetStartPassword("");
  if (ok && doc_->GetSession() && doc_->GetBackupMethod() == QVR_METHOD_PLOV) QvrEnsureDefaultChannel(*doc_);
  // The document listens now: the console runs due jobs on its thread, a job
  // that was due while no program ran among them.
  if (ok && console_) console_->RunJobsOnItsThread();
  // The panes show the document once it is connected.
  if (ok && frame_) frame_->InitialUpdateFrame();
  return ok && doc_->GetSession() != nullptr;
}

void QvrProgram::CloseDocument() {
  if (doc_) doc_->OnCloseDocument();
  if (frame_) {
    if (app_.m_pMainWnd == frame_.get()) app_.m_pMainWnd = nullptr;
    frame_->OnDestroy();
    frame_->DestroyWindow();
    frame_.reset();
  }
  doc_.reset();
}

namespace {

// A popup's title without its mnemonic marks.
std::string Plain(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '&') out += c;
  return out;
}

// What the main window shows after its first idle pass: the menu bar's
// popups with their commands, and the toolbar's buttons (0 a separator).
void PrintFrame(QvrMainFrame& frame) {
  std::printf("Main window: %s\n", frame.GetTitle().GetString());
  for (const CMenuPopup& popup : frame.GetMenuModel()) {
    std::printf("Menu %s:", Plain(popup.text).c_str());
    for (const auto& item : popup.items) std::printf(" %u", item.id);
    std::printf("\n");
  }
  std::printf("Toolbar:");
  for (UINT id : frame.GetToolbarButtons()) std::printf(" %u", id);
  std::printf("\n");
}

// The message loop of the shown main window until it is closed; the
// application's idle work runs whenever the loop is about to wait.
void RunWindow(QvrProgram& program) {
  QvrMainFrame& frame = *program.frame();
  bool inIdle = false;
  auto idle = [&] {
    if (inIdle) return;
    inIdle = true;
    program.app().OnIdle(0);
    inIdle = false;
  };
  QObject context;
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &context, idle);
  frame.SetWindowPos(40, 40, 900, 560);
  frame.ShowFrame();
  idle();
  while (!frame.ExitRequested() && frame.GetSafeHwnd()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace

int QvrMain(int argc, char** argv) {
  QvrArguments read;
  if (const int status = QvrReadArguments(argc, argv, read, stdout, stderr); status >= 0) return status;
  std::string logon = read.logon;
  const int passwordFd = read.passwordFd;
  const bool window = read.window;
  const std::vector<std::string> switches = read.switches;
  const bool display = plat::ui::HaveDisplay();
  // The main window: asked for, or a display to show it on.
  const bool frameMode = window || display;
  auto& responder = plat::ui::ModalResponder::Instance();
  if (frameMode && !display && !responder.Installed()) {
    // Offscreen no one answers a dialog: each is said on standard error and closed.
    responder.InstallForProgram("QVR");
    // The start-up dialog takes its preset choice, as it does without windows,
    // and a refused start says why as a message box does without windows.
    responder.ExpectDialog(QVR_IDD_STARTUP).Press(IDOK);
    responder.ExpectMessage(14055).Answer(IDOK);
  }
  const bool offscreenFrame = frameMode && !display;
  const bool windows = plat::ui::HaveWindowSystem() || responder.Installed();
  std::string password;
  if (!switches.empty()) {
    // Embedded or for automation: no logon here.
  } else if (logon.empty()) {
    if (!windows || (frameMode && !display)) {
      logon = "SYSTEM@DEMO";
      password = plat::srv::sim::DemoPassword();
      std::printf("No logon given: logging on to the demo service as SYSTEM.\n");
    }
    // With windows the logon dialog asks.
  } else if (!plat::ReadSecretLine(passwordFd, password)) {
    std::fprintf(stderr, "QVR: the password cannot be read from descriptor %d\n", passwordFd);
    return 2;
  }

  QvrProgramOptions options;
  options.singleInstance = true;
  options.window = frameMode;
  options.switches = switches;
  QvrProgram program(logon, password, options);
  if (!program.Started()) {
    if (offscreenFrame && program.app().IsAlreadyRunning())
      std::fprintf(stderr, "QVR: %s\n", GetAppMessage(14055).GetString());
    return 1;
  }
  if (!program.HasResources()) std::fprintf(stderr, "QVR: the resource module \"qvrr\" is missing\n");
  if (program.app().m_bRunEmbedded || program.app().m_bRunAutomated) {
    // The container or the automation client opens the document.
    std::printf("QVR: class factories registered; no document opened.\n");
    return 0;
  }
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
    if (program.frame()) {
      std::fflush(stdout);
      if (display) {
        RunWindow(program);
      } else {
        program.app().OnIdle(0);
        PrintFrame(*program.frame());
      }
    }
  }
  std::fflush(stdout);
  return rc;
}
