// The older utility's wizards that the main window's commands make by name,
// each run as its wizard sheet, and its catalog connection, forgotten when the
// main window changes its database.
#include "qvrclassfactory.h"
#include "wvkbkwiz.h"
#include "wvkcatalog.h"
#include "wvkoptwiz.h"
#include "wvkrswiz.h"

namespace {

template <typename T>
QvrClassEntry WizardEntry() {
  QvrClassEntry e;
  e.create = []() -> QvoSessObject* { return new T(0, ""); };
  e.run = [](QvoSessObject* object) {
    auto* w = dynamic_cast<T*>(object);
    return w ? w->DoWizard() : -1;
  };
  return e;
}

[[maybe_unused]] const bool kRegistered = [] {
  QvrClassFactory::Register("WvkParamFileWizard", WizardEntry<WvkParamFileWizard>());
  QvrClassFactory::Register("WvkBackupWizard", WizardEntry<WvkBackupWizard>());
  QvrClassEntry restore;
  restore.create = []() -> QvoSessObject* { return new WvkRestoreWizard; };
  restore.run = [](QvoSessObject* object) {
    auto* w = dynamic_cast<WvkRestoreWizard*>(object);
    return w ? w->DoWizard() : -1;
  };
  QvrClassFactory::Register("WvkRestoreWizard", std::move(restore));
  QvrClassFactory::RegisterConnectionReset([] { GetWvkCatalog().Clear(); });
  QvrClassEntry logon;
  logon.logon = [](CWnd* parent, CString& user, CString& password, CString& service) {
    WvkCatalogLogonDlg dlg(parent);
    dlg.SetUsername(user);
    dlg.SetPassword(password);
    dlg.SetService(service);
    const int result = int(dlg.DoModal());
    if (result == IDOK) {
      user = dlg.GetUsername();
      password = dlg.GetPassword();
      service = dlg.GetService();
    }
    dlg.SetPassword("");
    return result;
  };
  QvrClassFactory::Register("WvkCatalogLogonDlg", std::move(logon));
  return true;
}();

}  // namespace
