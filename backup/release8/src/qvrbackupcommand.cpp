#include "qvrbackupcommand.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "plat/console/jobstore.h"
#include "plat/secretline.h"
#include "qvrbkwiz.h"
#include "qvrprogram.h"

namespace {

const char* StatusText(int status) {
  namespace st = plat::console::status;
  switch (status) {
    case st::kSubmitted:
      return "submitted";
    case st::kStarted:
      return "started";
    case st::kCompleted:
      return "completed";
    case st::kCancelled:
      return "cancelled";
    case st::kEndedFailed:
      return "ended failed";
    case st::kRunFailed:
      return "run failed";
    case st::kRunSucceeded:
      return "run succeeded";
    case st::kRunEndedMore:
      return "run ended, more to come";
    default:
      return "unknown";
  }
}

// How long the command follows its job: the console's run limit and a minute more.
constexpr std::chrono::milliseconds kFollowLimit = std::chrono::minutes(31);

// The exit code of the job's final state: 0 completed, 4 ended failed, 3 cancelled.
int ExitCodeOf(int status) {
  namespace st = plat::console::status;
  switch (status) {
    case st::kCompleted:
      return 0;
    case st::kCancelled:
      return 3;
    default:
      return 4;
  }
}

bool IsFinal(int status) {
  namespace st = plat::console::status;
  return status == st::kCompleted || status == st::kEndedFailed || status == st::kCancelled;
}

}  // namespace

bool QvrIsBackupCommand(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--backup") == 0) return true;
  return false;
}

int QvrBackupMain(int argc, char** argv) {
  QvrBackupArguments req;
  if (const int status = QvrReadBackupArguments(argc, argv, req, stdout, stderr); status >= 0) return status;
  std::string password;
  if (!plat::ReadSecretLine(req.passwordFd, password)) {
    std::fprintf(stderr, "QVR: the password cannot be read from descriptor %d\n", req.passwordFd);
    return 2;
  }
  QvrProgram program(req.logon, password);
  if (!program.OpenDocument()) {
    std::fprintf(stderr, "QVR: the logon to \"%s\" failed\n", req.logon.c_str());
    return 1;
  }
  QvrDoc& doc = *program.doc();
  QvrBackupWizard wizard;
  QvoResult r = wizard.Init("", doc.GetSession(), 0);
  if (r.Failed()) {
    std::fprintf(stderr, "QVR: the backup cannot be prepared: %s\n",
                 r.GetErrorText().IsEmpty() ? "stopped" : r.GetErrorText().str().c_str());
    return 1;
  }
  // Init numbered the job under the wizard's name; the command keeps the number under its own.
  const CString number = wizard.GetUniqueJobName().Mid(GetAppMessage(12083).GetLength());
  wizard.SetJobBaseName("Backup");
  wizard.SetUniqueJobName(CString("Backup") + number);
  wizard.SetBackupKind(req.kind);
  wizard.SetArchiveLogMode(req.kind == 3 || req.archivedLogs ? 0 : 2);
  for (const std::string& o : req.objects) {
    if (req.kind == 1) wizard.AddTablespace(o.c_str());
    if (req.kind == 2) wizard.AddDatafile(o.c_str());
  }
  if (req.channels.empty()) {
    CString channel;
    if (!wizard.GetDefaultChannel(channel).Succeeded() || channel.IsEmpty()) {
      // The first start records a default disk channel for a target with none;
      // a target that has channels but no default one needs one named.
      std::fprintf(stderr,
                   "QVR: %s has no default channel: name one with --channel NAME, or make one the default on its "
                   "page in the window (QVR --window, Channels)\n",
                   doc.RetrieveConnectString().str().c_str());
      return 1;
    }
    wizard.AddChannel(channel);
  }
  CStringList known;
  wizard.GetDiskChannelNames(known);
  wizard.GetTapeChannelNames(known);
  for (const std::string& c : req.channels) {
    if (!known.Find(c.c_str())) {
      std::fprintf(stderr, "QVR: no channel \"%s\" is recorded for this database\n", c.c_str());
      return 1;
    }
    wizard.AddChannel(c.c_str());
  }
  wizard.SetConfirmation([](const CString& summary) {
    std::string text = summary.str();
    for (size_t at; (at = text.find('\r')) != std::string::npos;) text.erase(at, 1);
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
    return TRUE;
  });
  r = wizard.Commit();
  const DWORD job = wizard.GetJob().GetJobId();
  if (r.Failed() || job == 0) {
    std::fprintf(stderr, "QVR: the job was not submitted%s%s\n", r.Failed() ? ": " : "",
                 r.Failed() ? r.GetErrorText().str().c_str() : "");
    return 1;
  }
  std::printf("Job %u submitted: %s\n", unsigned(job), wizard.GetUniqueJobName().str().c_str());
  std::fflush(stdout);
  // The console runs the job on its own thread; its notifications reach the
  // document here, and the job's states are printed as they come.
  size_t shown = 0;
  int last = -1;
  auto follow = [&] {
    const auto states = program.console().jobs().States(job);
    for (; shown < states.size(); ++shown) {
      last = states[shown].status;
      std::printf("Job %u: %s (%d)\n", unsigned(job), StatusText(last), last);
      if (!states[shown].output.empty()) std::printf("%s\n", states[shown].output.c_str());
      std::fflush(stdout);
    }
    // Ended, and the final notification has reached the document.
    return IsFinal(last) && program.console().PendingNotifications() == 0;
  };
  if (!program.WaitUntil(follow, kFollowLimit)) {
    std::fprintf(stderr, "QVR: the job has not ended in time; it goes on in the console's job list\n");
    return 1;
  }
  program.host().RunPending();
  return ExitCodeOf(last);
}
