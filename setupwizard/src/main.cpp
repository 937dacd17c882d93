// krvwiz, the repository setup wizard.
//
//   krvwiz
//   krvwiz --batch validate|create|drop|upgrade [--product CODE] --connect USER@SERVICE [--password-fd N]
//   krvwiz --batch nodes FILE --connect USER@SERVICE [--password-fd N]
//
// Without arguments it shows the wizard (a display is needed). With --batch
// it runs one repository operation without windows, its messages going to
// the standard output, and ends with the operation's status (0 success, 8 a
// drop done, 9 a create done; 4 logon, 5 cancelled, 6 error). The password
// is read from descriptor N as one line, never from the command line.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "krv_discoverednodelist.h"
#include "krv_repositorymgr.h"
#include "krvui_arguments.h"
#include "krvui_defaults.h"
#include "krvui_wizard.h"
#include "plat/secretline.h"
#include "plat/ui/messagebox.h"
#include "plat/ui/modalresponder.h"
#include "plat/ui/qtsupport.h"
#include "zkex_exception.h"
#include "zkfl_gui_channel.h"
#include "zkut_workbench.h"

namespace {

// The batch run's output: work-in-progress lines to the standard output, the
// channel's errors to the standard error. Not a terminal, so the rule
// engine does not echo the scripts it reads.
class BatchOutput : public ZKFL_Gui_Channel {
 public:
  BatchOutput()
      : ZKFL_Gui_Channel(
            nullptr, [](const ZKST_String& t) { std::fwrite(t.Text().data(), 1, t.Text().size(), stdout); },
            [](const ZKST_String& t) { std::fwrite(t.Text().data(), 1, t.Text().size(), stderr); }) {}
  long Is_tty() const override { return 0; }
};

// No window may wait for an answer in a batch run: every message box is
// written to the standard error and answered with Cancel, which ends the
// run with its error status.
void AnswerBoxesWithCancel() {
  auto& responder = plat::ui::ModalResponder::Instance();
  responder.InstallForProgram("krvwiz");
  for (int i = 0; i < 256; ++i)
    responder.ExpectDialog(23300)
        .Call([](plat::ui::ModalTarget& t) {
          std::fprintf(stderr, "krvwiz: %s\n%s\n", t.GetText(1003).c_str(), t.GetText(1005).c_str());
        })
        .Press(IDCANCEL);
}

int RunBatch(const KRVUI_Arguments& b) {
  // Each line goes out whole as it is written, also into a file: a run that
  // is killed leaves every line it wrote.
  std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
  const size_t at = b.connect.rfind('@');
  if (b.connect.empty() || at == std::string::npos || b.connect.find('/') != std::string::npos) {
    std::cerr << "krvwiz: give --connect USER@SERVICE; the password comes through --password-fd\n";
    return 2;
  }
  std::string password;
  if (b.passwordFd >= 0 && !plat::ReadSecretLine(b.passwordFd, password)) {
    std::cerr << "krvwiz: the password could not be read from descriptor " << b.passwordFd << "\n";
    return 2;
  }
  // User, password and service stay apart up to the logon: a password may
  // hold "/", "@", quotes or blanks.
  const std::string user = b.connect.substr(0, at), service = b.connect.substr(at + 1);
  krvmgr_status_t status = KRVMGR_K_ERROR;
  BatchOutput output;
  AnswerBoxesWithCancel();
  try {
    if (b.operation == "nodes") {
      KRV_RepositoryMgr manager;  // the node list reports through the manager
      manager.Batch(1);
      KRV_DiscoveredNodeList list(ZKST_String(b.file), status, ZKST_String(user), ZKST_String(password),
                                  ZKST_String(service));
    } else {
      KRV_RepositoryMgr manager;
      manager.Batch(1);
      manager.Option(b.operation == "create"    ? KRVMGR_OPT_CREATE
                     : b.operation == "drop"    ? KRVMGR_OPT_DROP
                     : b.operation == "upgrade" ? KRVMGR_OPT_UPGRADE
                                                : KRVMGR_OPT_VALIDATE);
      manager.Product(CString(b.product.c_str()));
      manager.Connect(CString(user), CString(password), CString(service));
      status = manager.Execute();
    }
  } catch (krvmgr_status_t thrown) {
    status = thrown;
  } catch (const ZKEX_Exception& e) {
    std::cerr << "krvwiz: the run failed with status " << e.Status() << "\n";
    status = KRVMGR_K_ERROR;
  }
  std::fill(password.begin(), password.end(), '\0');
  std::cout << "krvwiz: " << b.operation << " ended with status " << int(status) << "\n";
  return int(status);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  KRVUI_Arguments b;
  if (const int status = KRVUI_ReadArguments(args, b, std::cout, std::cerr); status >= 0) return status;
  if (b.batch) {
    // No window is made; the library's work-in-progress output goes to the batch channel.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qapp(argc, argv);
    plat::ui::InstallQtBackends();
    // A first start takes the embedded repository's settings, as the wizard does.
    if (std::string error; !KRVUI_Defaults::Fill(error)) {
      std::cerr << "krvwiz: the run cannot start: " << error
                << ". Set \"home\" to the folder holding the repository scripts (HOME under "
                   "HKEY_LOCAL_MACHINE\\SOFTWARE\\TAMBER in the registry file, or the environment variable home).\n";
      return 6;
    }
    return RunBatch(b);
  }
  if (!plat::ui::HaveDisplay()) {
    std::cerr << "krvwiz: the wizard needs a display; without one use --batch (krvwiz --help)\n";
    return 2;
  }
  QApplication qapp(argc, argv);
  plat::ui::InstallQtBackends();
  // A first start on a fresh installation: the embedded repository's settings.
  if (std::string error; !KRVUI_Defaults::Fill(error)) {
    const std::string text = "The wizard cannot start: " + error +
                             ". Set \"home\" to the folder holding the repository scripts (HOME under "
                             "HKEY_LOCAL_MACHINE\\SOFTWARE\\TAMBER in the registry file, or the environment "
                             "variable home).";
    std::cerr << "krvwiz: " << text << "\n";
    AfxMessageBox(text.c_str(), MB_ICONHAND);
    return 6;
  }
  KRVUI_App app;
  app.InitInstance();
  return app.ExitInstance();
}
