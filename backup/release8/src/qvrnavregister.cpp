// The navigator's release-8 classes, made by the document's factory by name.
#include "qvr_df.h"
#include "qvr_redolog.h"
#include "qvr_ts.h"
#include "qvrclassfactory.h"
#include "qvrinfoobjects.h"

namespace {

[[maybe_unused]] const bool kRegistered = [] {
  QvrClassFactory::Register("QvrArchivedLog", QvrPlainEntry<QvrArchivedLog>());
  QvrClassFactory::Register("QvrControlfile", QvrPlainEntry<QvrControlfile>());
  QvrClassFactory::Register("QvrDatafile", QvrCopyingEntry<QvrDatafile>());
  QvrClassFactory::Register("QvrTablespace", QvrCopyingEntry<QvrTablespace>());
  QvrClassFactory::Register("QvrRedoLogGroup", QvrCopyingEntry<QvrRedoLogGroup>());
  QvrClassFactory::Register("QvrRedoLogMember", QvrCopyingEntry<QvrRedoLogMember>());
  QvrClassFactory::Register("QvrDatabase", QvrSessionCopyEntry<QvrDatabase, QvoiDatabase>());
  return true;
}();

}  // namespace
