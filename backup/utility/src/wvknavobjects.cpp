/*
 * Gives each navigator object its property pages by index and registers the object classes by name
 * with the class factory. An entry's function makes or copies the object, and GetPageAt then
 * allocates a new page bound to it on each call. Registration runs while this unit's static
 * objects are initialised, so no explicit call is needed.
 */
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
// Indexes 0 to 2 go straight to QvoiDatabase, past whatever QvrDatabase does for them, and 3 is
// the archive page; -1 or 4 gives null.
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

template <typename T>
QvrClassEntry Plain() {
  QvrClassEntry e;
  e.create = []() -> QvoSessObject* { return new T; };
  return e;
}

template <typename T>
QvrClassEntry Copying() {
  QvrClassEntry e = Plain<T>();
  // A null source gives a default object instead of a failure.
  e.copy = [](QvoSessObject* source) -> QvoSessObject* { return source ? new T(*source) : new T; };
  return e;
}

[[maybe_unused]] const bool kRegistered = [] {
  QvrClassFactory::Register("WvkArchivedLog", Plain<WvkArchivedLog>());
  QvrClassFactory::Register("WvkControlfile", Plain<WvkControlfile>());
  QvrClassFactory::Register("WvkDatafile", Copying<WvkDatafile>());
  QvrClassFactory::Register("WvkTablespace", Copying<WvkTablespace>());
  QvrClassFactory::Register("WvkRedoLogGroup", Copying<WvkRedoLogGroup>());
  QvrClassFactory::Register("WvkRedoLogMember", Copying<WvkRedoLogMember>());
  QvrClassEntry db;
  // WvkDatabase has no default constructor, so its entry offers only this copy with a session; a
  // source that is no QvoiDatabase, or is null, gives null.
  db.copyFor = [](QvoSessObject* source, CoWubSes* session) -> QvoSessObject* {
    auto* d = dynamic_cast<QvoiDatabase*>(source);
    return d ? new WvkDatabase(*d, session) : nullptr;
  };
  QvrClassFactory::Register("WvkDatabase", std::move(db));
  return true;
}();

}  // namespace
