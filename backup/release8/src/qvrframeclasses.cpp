// The release-8 classes that the main window's commands make by name: the
// backup action for the object type of the selection, shown in its modal
// sheet, and the backup wizard, run as its wizard sheet.
#include "qvrbackupaction.h"
#include "qvrbkwiz.h"
#include "qvrclassfactory.h"

namespace {

[[maybe_unused]] const bool kRegistered = [] {
  QvrClassEntry action;
  action.createFor = [](int type) -> QvoSessObject* { return new QvrBackupAction(QvoType(type)); };
  action.run = [](QvoSessObject* object) {
    auto* a = dynamic_cast<QvrBackupAction*>(object);
    return a ? int(a->Show()) : -1;
  };
  QvrClassFactory::Register("QvrBackupAction", std::move(action));

  QvrClassEntry wizard;
  wizard.create = []() -> QvoSessObject* { return new QvrBackupWizard; };
  wizard.run = [](QvoSessObject* object) {
    auto* w = dynamic_cast<QvrBackupWizard*>(object);
    return w ? w->ShowWizard() : -1;
  };
  QvrClassFactory::Register("QvrBackupWizard", std::move(wizard));
  return true;
}();

}  // namespace
