// The release-8 classes that the main window's commands make by name: the
// actions for the object type of the selection, each shown in its modal
// sheet, and the wizards, each run as its wizard sheet.
#include "qvrbackupaction.h"
#include "qvrbkwiz.h"
#include "qvrclassfactory.h"
#include "qvrjobsfolder.h"
#include "qvrmainframe.h"
#include "qvrrecoveraction.h"
#include "qvrrestoreaction.h"
#include "qvrrpwiz.h"
#include "qvrrswiz.h"
#include "qvrstoredscript.h"
#include "qvrstoredscriptpage.h"
#include "qvrswitchaction.h"

namespace {

template <typename T>
QvrClassEntry ActionEntry() {
  QvrClassEntry e;
  e.createFor = [](int type) -> QvoSessObject* { return new T(QvoType(type)); };
  e.run = [](QvoSessObject* object) {
    auto* a = dynamic_cast<T*>(object);
    return a ? int(a->Show()) : -1;
  };
  return e;
}

template <typename T>
QvrClassEntry WizardEntry() {
  QvrClassEntry e;
  e.create = []() -> QvoSessObject* { return new T; };
  e.run = [](QvoSessObject* object) {
    auto* w = dynamic_cast<T*>(object);
    return w ? w->ShowWizard() : -1;
  };
  return e;
}

[[maybe_unused]] const bool kRegistered = [] {
  QvrClassFactory::Register("QvrBackupAction", ActionEntry<QvrBackupAction>());
  QvrClassFactory::Register("QvrRestoreAction", ActionEntry<QvrRestoreAction>());
  QvrClassFactory::Register("QvrRecoverAction", ActionEntry<QvrRecoverAction>());
  QvrClassFactory::Register("QvrSwitchAction", ActionEntry<QvrSwitchAction>());
  QvrClassFactory::Register("QvrImageCopyAction", ActionEntry<QvrImageCopyAction>());
  QvrClassFactory::Register("QvrBackupWizard", WizardEntry<QvrBackupWizard>());
  QvrClassFactory::Register("QvrRestoreWizard", WizardEntry<QvrRestoreWizard>());
  QvrClassFactory::Register("QvrReportWizard", WizardEntry<QvrReportWizard>());
  QvrClassFactory::Register("QvrJobsFolder", QvrPlainEntry<QvrJobsFolder>());
  // A stored-script object runs as the list of the catalog's scripts.
  QvrClassEntry scripts = QvrPlainEntry<QvrStoredScript>();
  scripts.run = [](QvoSessObject* object) {
    auto* s = dynamic_cast<QvrStoredScript*>(object);
    if (!s) return -1;
    QvrStoredScriptListDlg list(s, GetQvrMainFrame());
    return int(list.DoModal());
  };
  QvrClassFactory::Register("QvrStoredScript", std::move(scripts));
  return true;
}();

}  // namespace
