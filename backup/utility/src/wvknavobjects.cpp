#include "wvknavobjects.h"

#include "qvrclassfactory.h"
#include "wvknavpages.h"

WvkArchivedLog::~WvkArchivedLog() = default;
QvoPropertyPage* WvkArchivedLog::GetPageAt(int index) {
  if (index == 0) return new WvkArchivedLogGeneralPg(this);
  if (index == 1) return new WvkArchivedLogDetailPg(this);
  return nullptr;
}

WvkControlfile::~WvkControlfile() = default;
QvoPropertyPage* WvkControlfile::GetPageAt(int index) {
  return index == 0 ? new WvkControlfileGeneralPg(this) : nullptr;
}

WvkDatabase::~WvkDatabase() = default;
QvoPropertyPage* WvkDatabase::GetPageAt(int index) {
  if (index == 3) return new WvkDatabaseArchivePg(this);
  return index >= 0 && index < 3 ? QvoiDatabase::GetPageAt(index) : nullptr;
}

WvkDatafile::~WvkDatafile() = default;
QvoPropertyPage* WvkDatafile::GetPageAt(int index) { return index == 0 ? new WvkDatafileGeneralPg(this) : nullptr; }

WvkTablespace::~WvkTablespace() = default;
QvoPropertyPage* WvkTablespace::GetPageAt(int index) { return index == 0 ? new WvkTablespaceGeneralPg(this) : nullptr; }

WvkRedoLogGroup::~WvkRedoLogGroup() = default;
QvoPropertyPage* WvkRedoLogGroup::GetPageAt(int index) {
  return index == 0 ? new WvkRedoLogGroupGeneralPg(this) : nullptr;
}

WvkRedoLogMember::~WvkRedoLogMember() = default;
QvoPropertyPage* WvkRedoLogMember::GetPageAt(int index) {
  return index == 0 ? new WvkRedoLogMemberGeneralPg(this) : nullptr;
}

// The classes of a backup-method-2 document's factory.
namespace {

[[maybe_unused]] const bool kRegistered = [] {
  QvrClassFactory::Register("WvkArchivedLog", QvrPlainEntry<WvkArchivedLog>());
  QvrClassFactory::Register("WvkControlfile", QvrPlainEntry<WvkControlfile>());
  QvrClassFactory::Register("WvkDatafile", QvrCopyingEntry<WvkDatafile>());
  QvrClassFactory::Register("WvkTablespace", QvrCopyingEntry<WvkTablespace>());
  QvrClassFactory::Register("WvkRedoLogGroup", QvrCopyingEntry<WvkRedoLogGroup>());
  QvrClassFactory::Register("WvkRedoLogMember", QvrCopyingEntry<WvkRedoLogMember>());
  QvrClassFactory::Register("WvkDatabase", QvrSessionCopyEntry<WvkDatabase, QvoiDatabase>());
  return true;
}();

}  // namespace
