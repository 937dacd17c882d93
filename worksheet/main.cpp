// QVW, the SQL worksheet.
//
//   QVW [-Embedding | -Automation] [--window] [--connect USER@SERVICE] [--password-fd N] [-c TEXT | SCRIPT]
//
// It makes the main window, logs on through the logon dialog and runs TEXT,
// the script file or a small default query, then prints what the display
// pane showed (also when the run ended with EXIT) and ends: exit status 1
// when the logon failed, a statement failed or a script could not be read. With --window (and a display) the window is shown
// and stays until the user closes it.
// Without a display it starts offscreen and answers the logon dialog itself:
// the password comes from the descriptor given with --password-fd (one line)
// or, for the demo server, from the installation's demo password file. A
// password is never taken from the command line.
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "plat/admin/qvxabasiclogondlg.h"
#include "plat/admin/qvxnstring.h"
#include "plat/server/simulator.h"
#include "plat/ui/cwnd.h"
#include "plat/ui/qtsupport.h"
#include "plat/ui/cframewnd.h"
#include "qvwapp.h"
#include "qvwarguments.h"
#include "qvwmfrm.h"

namespace {

const char* kDefaultText =
    "select db_name, state, archive_mode from sim_instance;\n"
    "select name, status, contents from sim_tablespace order by name;\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  QvwArguments read;
  if (const int status = QvwReadArguments(args, read, std::cout, std::cerr); status >= 0) return status;
  const std::string &connect = read.connect, &text = read.text, &script = read.script;
  const int passwordFd = read.passwordFd;
  const bool window = read.window;
  const bool display = plat::ui::HaveDisplay();
  if (!display) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication qapp(argc, argv);
  plat::ui::InstallQtBackends();

  CQvwMfrm frame;
  CQvwApp app(&frame);
  app.ParseCommandLine(args);
  if (!app.InitInstance()) {
    std::cerr << "QVW: the resource library \"qvwr\" was not found\n";
    return 1;
  }
  if (app.m_bRunEmbedded || app.m_bRunAutomated) {
    std::cout << "QVW: class factories registered; no window.\n";
    return app.ExitInstance();
  }

  if (!frame.Create(&app)) {
    std::cerr << "QVW: the main window could not be made\n";
    return 1;
  }
  CQvwDoc* doc = app.GetDocument();
  if (window && display) {
    frame.ShowFrame();
    frame.SetEntryText(QvxnString(("connect " + connect).c_str()));
    frame.SendCommand(CQvwMfrm::ID_EXECUTE);
    qapp.exec();
    if (doc->GetSession()) doc->GetSession()->CloseSession();
    app.ExitInstance();
    return 0;
  }

  // No one can answer the logon dialog without a display: it is answered here.
  if (!display && !plat::admin::AnswerLogonWithoutDisplay("QVW", connect, passwordFd, plat::srv::sim::DemoPassword()))
    return 1;

  // A run ends from the event loop when it is long.
  auto run = [&](const std::string& t) {
    doc->Execute(t.c_str());
    while (doc->GetSession()->IsRunning()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  };
  run("connect " + connect + "\n");
  const bool loggedOn = doc->GetSession()->IsLoggedOn();
  if (loggedOn) {
    if (!script.empty())
      run("@" + script + "\n");
    else
      run(text.empty() ? kDefaultText : text);
  }
  // What the window shows now: an EXIT of the run has only asked it to close.
  const std::string caption(frame.GetSafeHwnd() ? std::string(frame.GetTitle()) : frame.Caption());
  const std::string shown(QvxnString::StripCR(frame.DisplayText().c_str()));
  const bool failed = !loggedOn || doc->GetSession()->GetFailureCount() > 0;
  plat::ui::ProcessPostedMessages();
  std::cout << "QVW: " << caption << "\n" << shown;
  if (CoWubSes* s = doc->GetSession()) s->CloseSession();
  app.ExitInstance();
  return failed ? 1 : 0;
}
