// The operating-system-copy classes that the main window's commands make by
// name: the backup and recovery wizards, run as their wizard sheets (the
// backup wizard also reopened from the job library), and the copy object that
// recovers the focused datafile or tablespace in place.
#include "qvbbkwiz.h"
#include "qvbobject.h"
#include "qvbrcwiz.h"
#include "qvrclassfactory.h"

namespace {

// The copy object made for the recover command knows the kind it recovers.
class QvbRecoverInPlace : public QvbObject {
 public:
  explicit QvbRecoverInPlace(int type) : type_(type) {}
  int Run() {
    if (type_ == 19)
      RecoverDatafile(GetName());
    else if (type_ == 18)
      RecoverTablespace(GetName());
    else
      return -1;
    return 0;
  }

 private:
  int type_;
};

[[maybe_unused]] const bool kRegistered = [] {
  QvrClassEntry wizard;
  wizard.create = []() -> QvoSessObject* { return new QvbBackupWizard; };
  // The job library reopens a saved copy job under its unique name.
  wizard.reopen = [](const char* jobName) -> QvoSessObject* { return new QvbBackupWizard(TRUE, jobName); };
  wizard.run = [](QvoSessObject* object) {
    auto* w = dynamic_cast<QvbBackupWizard*>(object);
    return w ? w->ShowWizard() : -1;
  };
  QvrClassFactory::Register("QvbBackupWizard", wizard);
  QvrClassEntry recovery;
  recovery.create = []() -> QvoSessObject* { return new QvbRecoveryWizard; };
  recovery.run = [](QvoSessObject* object) {
    auto* w = dynamic_cast<QvbRecoveryWizard*>(object);
    return w ? w->ShowWizard() : -1;
  };
  QvrClassFactory::Register("QvbRecoveryWizard", recovery);
  QvrClassEntry recover;
  recover.createFor = [](int type) -> QvoSessObject* { return new QvbRecoverInPlace(type); };
  recover.run = [](QvoSessObject* object) {
    auto* o = dynamic_cast<QvbRecoverInPlace*>(object);
    return o ? o->Run() : -1;
  };
  QvrClassFactory::Register("QvbObject", recover);
  return true;
}();

}  // namespace
