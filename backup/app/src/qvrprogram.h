// What QVR sets up around its one document, the same for the program and
// for the tests that start it as a user does: the application with its
// resource module and start logon, the console in the process (logged on to
// its repository as the installation's repository owner, so the document has
// the console's repository connection), and the notification class.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "plat/console/console.h"
#include "qvrapp.h"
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
  QvrApp& app() { return app_; }
  BOOL HasResources() const { return app_.HasResources(); }
  BOOL Started() const { return started_; }

 private:
  QvrApp app_;
  QvrProgramOptions options_;
  BOOL started_ = FALSE;
  std::string logon_, password_;
  std::unique_ptr<plat::console::Console> console_;
  std::unique_ptr<QvrDoc> doc_;
  std::unique_ptr<QvrMainFrame> frame_;
};

// The program: QVR [--window] [--password-fd=N] [user@service]. Answers its exit code.
int QvrMain(int argc, char** argv);
