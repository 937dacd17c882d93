// What QVR sets up around its one document, the same for the program and
// for the tests that start it as a user does: the application with its
// resource module and start logon, the console in the process (logged on to
// its repository as the installation's repository owner, so the document has
// the console's repository connection), and the notification class.
#pragma once

#include <memory>
#include <string>

#include "plat/admin/qvxadbapp.h"
#include "plat/console/console.h"
#include "qvrdoc.h"

class QvrProgram {
 public:
  // logon: "user@service", or empty for no command-line logon (the logon
  // dialog asks). The password is taken over and wiped.
  QvrProgram(const std::string& logon, std::string& password);
  ~QvrProgram();
  QvrProgram(const QvrProgram&) = delete;
  QvrProgram& operator=(const QvrProgram&) = delete;

  // Opens the document: its logon, the backup method, the notification
  // object. FALSE when no session was opened.
  BOOL OpenDocument();
  // Closes and deletes the document (a later OpenDocument makes a new one).
  void CloseDocument();

  QvrDoc* doc() const { return doc_.get(); }
  plat::console::Console& console() { return *console_; }
  QvxaDBApp& app() { return app_; }
  BOOL HasResources() const { return resources_; }

 private:
  QvxaDBApp app_;
  BOOL resources_ = FALSE;
  std::string logon_, password_;
  std::unique_ptr<plat::console::Console> console_;
  std::unique_ptr<QvrDoc> doc_;
};

// The program: QVR [--password-fd=N] [user@service]. Answers its exit code.
int QvrMain(int argc, char** argv);
