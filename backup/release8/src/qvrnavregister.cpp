// The navigator's release-8 classes, made by the document's factory by name.
#include "qvr_df.h"
#include "qvrchannel.h"
#include "qvr_redolog.h"
#include "qvr_ts.h"
#include "qvrclassfactory.h"
#include "qvrinfoobjects.h"

namespace {

[[maybe_unused]] const bool kRegistered = [] {
  QvrClassFactory::Register("QvrArchivedLog", QvrPlainEntry<QvrArchivedLog>());
  QvrClassFactory::Register("QvrChannel", QvrPlainEntry<QvrChannel>());
  QvrClassFactory::Register("QvrControlfile", QvrPlainEntry<QvrControlfile>());
  QvrClassFactory::Register("QvrDatafile", QvrCopyingEntry<QvrDatafile>());
  QvrClassFactory::Register("QvrTablespace", QvrCopyingEntry<QvrTablespace>());
  QvrClassFactory::Register("QvrRedoLogGroup", QvrCopyingEntry<QvrRedoLogGroup>());
  QvrClassEntry member = QvrCopyingEntry<QvrRedoLogMember>();
  // The main window's create-member command presets the group (the utility's
  // member is one of these too).
  member.presetGroup = [](QvoSessObject* object, int group) {
    auto* m = dynamic_cast<QvrRedoLogMember*>(object);
    if (!m) return false;
    m->SetGroupPreset(1);
    m->SetGroupNumber(group);
    return true;
  };
  QvrClassFactory::Register("QvrRedoLogMember", std::move(member));
  QvrClassFactory::Register("QvrDatabase", QvrSessionCopyEntry<QvrDatabase, QvoiDatabase>());
  return true;
}();

}  // namespace
