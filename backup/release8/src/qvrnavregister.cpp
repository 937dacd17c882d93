// The navigator's release-8 classes, made by the document's factory by name.
#include "qvr_df.h"
#include "qvrchannel.h"
#include "qvr_redolog.h"
#include "qvr_ts.h"
#include "qvrclassfactory.h"
#include "qvrinfoobjects.h"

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
  e.copy = [](QvoSessObject* source) -> QvoSessObject* { return source ? new T(*source) : new T; };
  return e;
}

[[maybe_unused]] const bool kRegistered = [] {
  QvrClassFactory::Register("QvrArchivedLog", Plain<QvrArchivedLog>());
  QvrClassFactory::Register("QvrChannel", Plain<QvrChannel>());
  QvrClassFactory::Register("QvrControlfile", Plain<QvrControlfile>());
  QvrClassFactory::Register("QvrDatafile", Copying<QvrDatafile>());
  QvrClassFactory::Register("QvrTablespace", Copying<QvrTablespace>());
  QvrClassFactory::Register("QvrRedoLogGroup", Copying<QvrRedoLogGroup>());
  QvrClassFactory::Register("QvrRedoLogMember", Copying<QvrRedoLogMember>());
  QvrClassEntry db;
  db.copyFor = [](QvoSessObject* source, CoWubSes* session) -> QvoSessObject* {
    auto* d = dynamic_cast<QvoiDatabase*>(source);
    return d ? new QvrDatabase(*d, session) : nullptr;
  };
  QvrClassFactory::Register("QvrDatabase", std::move(db));
  return true;
}();

}  // namespace
