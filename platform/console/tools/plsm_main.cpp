// plsm, the console's schema manager.
//
//   plsm [--connect USER@SERVICE] [--password-fd N] [--library PATH] [--window]
//
// Logs on through the framework's logon dialog, loads the schema library
// (its list of kinds) and opens the schema manager's window: the schema
// objects of the server by kind and schema, New, Open and Drop. With
// --window and a display the window stays until it is closed; otherwise it
// runs offscreen, answers the logon dialog itself (the password from the
// descriptor given with --password-fd, one line, or for the demo server the
// installation's demo password), prints the tree and ends. A password is
// never taken from the command line.
#include <QApplication>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "plat/admin/qvxabasiclogondlg.h"
#include "plat/admin/qvxxutility.h"
#include "plat/console/schemamanager.h"
#include "plat/console/schemamanagerwindow.h"
#include "plat/server/simulator.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/cwnd.h"
#include "plat/ui/modalresponder.h"
#include "plat/ui/qtsupport.h"
#include "plsm_arguments.h"

int main(int argc, char** argv) {
  PlsmArguments a;
  a.library = TAMBER_SCHEMA_LIBRARY;
  if (const int rc = ReadPlsmArguments(std::vector<std::string>(argv + 1, argv + argc), &a, std::cout, std::cerr);
      rc >= 0)
    return rc;
  const std::string &connect = a.connect, &library = a.library;
  const int passwordFd = a.passwordFd;
  const bool window = a.window;
  const bool display = plat::ui::HaveDisplay();
  if (!display) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication qapp(argc, argv);
  plat::ui::InstallQtBackends();
  // The framework's dialogs (the logon) and the window's own.
  QvxxUtility::RegisterResource("qvxar");
  QvxxUtility::RegisterResource("plsmr");

  std::string error;
  std::vector<plat::admin::SchemaKind> kinds = plat::console::LoadSchemaKinds(library, error);
  if (kinds.empty()) {
    std::cerr << "plsm: the schema library could not be loaded: " << error << "\n";
    return 1;
  }
  // The library ends before the program's services do, on every way out.
  struct Unload {
    ~Unload() { plat::console::UnloadSchemaLibrary(); }
  } unload;

  std::string user = connect, service;
  const size_t at = connect.rfind('@');
  if (at != std::string::npos) user = connect.substr(0, at), service = connect.substr(at + 1);
  const bool interactive = window && display;
  // No one answers the dialogs: the logon is answered here, anything else fails.
  if (!interactive &&
      !plat::admin::AnswerLogonWithoutDisplay("plsm", connect, passwordFd, plat::srv::sim::DemoPassword()))
    return 1;
  QvxaBasicLogonDlg logon;
  logon.SetUsername(user.c_str());
  logon.SetService(service.c_str());
  if (logon.DoModal() != IDOK) {
    std::cerr << "plsm: no logon\n";
    return 1;
  }
  CoWubSes session;
  const std::string logonUser = logon.GetUsername().str(), logonService = logon.GetService().str();
  const int opened = session.OpenSession(logonUser.c_str(), logon.GetPassword(), logonService.c_str(), 0);
  logon.ReplacePassword("");
  if (opened != 0) {
    short code = 0, serverError = 0;
    std::string text;
    session.GetError(&code, &serverError, &text);
    std::cerr << "plsm: the logon to " << logonService << " failed: " << text << "\n";
    return 1;
  }

  int status = 0;
  {
    plat::console::SchemaManager host(&session);
    plat::console::SchemaManagerWindow w(host, kinds);
    if (interactive) {
      w.DoModal();
    } else {
      plat::ui::ModalResponder::Instance().ExpectDialog(plat::console::SchemaManagerWindow::IDD)
          .Call([&](plat::ui::ModalTarget&) {
            for (const std::string& line : w.TreeLines()) std::cout << line << "\n";
          })
          .Press(2);
      if (w.DoModal() != IDCANCEL) status = 1;
    }
  }
  session.CloseSession();
  return status;
}
