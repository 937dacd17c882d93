// What QVR sets up around its one document, the same for the program and
// for the tests that start it as a user does: the application with its
// resource module and start logon, the console in the process (logged on to
// its repository as the installation's repository owner, so the document has
// the console's repository connection), and the notification class.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "plat/console/console.h"
#include "qvrapp.h"
#include "qvrarguments.h"
#include "qvrdoc.h"
#include "qvrmainframe.h"

struct QvrProgramOptions {
  // The start takes the single-instance mutex (the program itself; a second
  // instance is refused). Without it nothing is locked (the backup command).
  bool singleInstance = false;
  // The document gets the main window (made before its logon, not shown).
  bool window = false;
  // "-Embedding" or "-Automation": the class factories are registered and
  // no document is opened by the program.
  std::vector<std::string> switches;
};

// The program's side of the console's notifications: the console's thread
// hands its tasks here (ConsoleOptions::post), and they run on the program's
// thread, the window's, from its event loop when there is one and from
// RunPending otherwise.
class QvrConsoleHost {
 public:
  QvrConsoleHost();
  // What the console is given as its ConsoleOptions::post.
  std::function<void(std::function<void()>)> Poster();
  // Runs the tasks that wait (on the program's thread); answers how many ran.
  int RunPending();
  // Runs the waiting tasks and the window's events until done() answers true
  // or the time is up; answers done().
  bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

 private:
  struct Queue {
    std::mutex mu;
    std::deque<std::function<void()>> tasks;
  };
  std::shared_ptr<Queue> queue_;
};

// The console's options as the program starts it: due jobs run on its own
// thread (started with Console::RunJobsOnItsThread once the document
// listens), its notifications reach the document on the host's thread, and
// it is logged on to its repository as the installation's repository owner.
plat::console::ConsoleOptions QvrConsoleOptions(QvrConsoleHost& host);

// The disk channel a first start records for a target that has no channel at
// all, as the target's default (its pieces go into the client home).
inline constexpr const char* kQvrDefaultChannel = "disk1";
// Records that channel and its default entry when the target has neither a
// default channel nor any disk or tape channel; answers the channel's name
// when it did, else "".
CString QvrEnsureDefaultChannel(QvrDoc& doc);

class QvrProgram {
 public:
  // logon: "user@service", or empty for no command-line logon (the logon
  // dialog asks). The password is taken over and wiped. When the start is
  // refused (another instance) no console is started and Started is FALSE.
  QvrProgram(const std::string& logon, std::string& password, QvrProgramOptions options = {});
  ~QvrProgram();
  QvrProgram(const QvrProgram&) = delete;
  QvrProgram& operator=(const QvrProgram&) = delete;

  // Opens the document: its logon, the backup method, the notification
  // object. FALSE when no session was opened.
  BOOL OpenDocument();
  // Closes and deletes the document (a later OpenDocument makes a new one).
  void CloseDocument();

  QvrDoc* doc() const { return doc_.get(); }
  // The main window (with the window option, once the document is open).
  QvrMainFrame* frame() const { return frame_.get(); }
  plat::console::Console& console() { return *console_; }
  QvrConsoleHost& host() { return host_; }
  // Runs the console's notifications and the window's events until done()
  // answers true or the time is up; answers done().
  bool WaitUntil(const std::function<bool()>& done,
                 std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    return host_.WaitUntil(done, limit);
  }
  QvrApp& app() { return app_; }
  BOOL HasResources() const { return app_.HasResources(); }
  BOOL Started() const { return started_; }

 private:
  QvrApp app_;
  QvrProgramOptions options_;
  BOOL started_ = FALSE;
  std::string logon_, password_;
  QvrConsoleHost host_;
  std::unique_ptr<plat::console::Console> console_;
  std::unique_ptr<QvrDoc> doc_;
  std::unique_ptr<QvrMainFrame> frame_;
};

// The program: QVR [--window] [--connect USER@SERVICE | USER@SERVICE]
// [--password-fd N]. Answers its exit code.
int QvrMain(int argc, char** argv);
