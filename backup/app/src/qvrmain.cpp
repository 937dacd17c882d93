// QVR: the backup program. It starts the console beside it, logs on to the
// target, reads the database's status and archive mode, chooses the backup
// method and prints them. With a display (or --window) it makes its main
// window: shown on a display until it is closed; offscreen it runs the first
// idle pass, prints the menu bar and the toolbar, and ends. Without either it
// ends after printing. A second instance is refused (message 14055).
//
//   QVR [--window] [--connect USER@SERVICE | USER@SERVICE] [--password-fd N]
//
// The password comes on file descriptor N (standard input by default), one
// line, never on the argument list. With a display the program shows its
// dialogs (without a logon argument the logon dialog asks); without one and
// without a logon argument it logs on to the demo service as SYSTEM with the
// installation's demo password.
//
//   QVR --backup ... --connect USER@SERVICE [--password-fd N]
//
// runs a backup without windows (backup/README.md).
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <exception>
#include <memory>

#include "plat/ui/cwnd.h"
#include "plat/ui/qtsupport.h"
#include "qvrbackupcommand.h"
#include "qvrprogram.h"

int main(int argc, char** argv) {
  try {
    std::unique_ptr<QApplication> qapp;
    bool window = false;
    for (int i = 1; i < argc; ++i) window = window || std::string(argv[i]) == "--window";
    if (window && !plat::ui::HaveDisplay()) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (plat::ui::HaveDisplay() || window) {
      qapp = std::make_unique<QApplication>(argc, argv);
      plat::ui::InstallQtBackends();
    }
    if (QvrIsBackupCommand(argc, argv)) return QvrBackupMain(argc, argv);
    return QvrMain(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "QVR: %s\n", e.what());
    return 1;
  }
}
