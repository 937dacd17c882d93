// The console's schema-manager host: the outside program in which schema
// objects are opened. It builds an object of a registered kind, loads it by
// its qualified name (schema "." name) or marks it as being created, shows
// its property sheet with the button row and the SQL panel, commits it when
// the user applies and drops it when the user removes it. A failed result's
// text is shown in a message box (unless its cause says the user knows
// already) and kept as the last result; every call is journalled.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plat/admin/qvoresult.h"
#include "plat/admin/qvosessobject.h"
#include "plat/api.h"

class CoWubSes;
class QvxaDoc;

namespace plat::console {

class PLAT_API SchemaManager {
 public:
  using Factory = std::function<std::unique_ptr<QvoSessObject>()>;

  // The session every object is loaded and committed through (not owned).
  explicit SchemaManager(CoWubSes* session);
  ~SchemaManager();
  SchemaManager(const SchemaManager&) = delete;
  SchemaManager& operator=(const SchemaManager&) = delete;

  // The class that stands for a kind; a later registration replaces it.
  void RegisterKind(QvoType type, Factory make);
  // Registers a class under the kind its objects report.
  template <class T>
  QvoType RegisterKind() {
    const QvoType type = T().GetType();
    RegisterKind(type, [] { return std::unique_ptr<QvoSessObject>(new T()); });
    return type;
  }
  bool HasKind(QvoType type) const;
  CoWubSes* Session() const { return session_; }

  // A new object of the kind, owned by the host and not yet initialised;
  // nullptr for a kind that is not registered.
  QvoSessObject* Construct(QvoType type);
  // An existing object: constructs it and runs Init (qualified name, session,
  // flags). A failure is shown, the object deleted and nullptr returned.
  QvoSessObject* Open(QvoType type, const std::string& qualifiedName, long flags = 0);
  // An object to be created: constructs it, marks it as being created and
  // runs Init with the schema followed by "." (the session user's schema when
  // the text is empty). A failure is handled as in Open.
  QvoSessObject* New(QvoType type, const std::string& schema = "", long flags = 0);
  // The same for an object the factory makes (a kind's wizard).
  QvoSessObject* NewFrom(const Factory& make, const std::string& schema = "", long flags = 0);
  // Runs a wizard over one of the host's new objects; its answer, -1 when
  // the object is not the host's.
  int RunWizard(QvoSessObject* object, int (*run)(QvoSessObject* object));

  // Whether the objects built from now on show their advanced pages; until
  // it is set the host leaves each object's own mode as its class made it.
  bool AdvancedMode() const { return advanced_.value_or(false); }
  void SetAdvancedMode(bool on) { advanced_ = on; }

  // The object's sheet, modal, from its pages 0 .. GetNumPages()-1 and with
  // its dialog caption: IDOK after a successful commit, IDCANCEL, or -1 when
  // the object is not the host's or the sheet cannot be shown. A new object
  // that committed continues as an existing one.
  int ShowSheet(QvoSessObject* object);
  // The object's Commit, as the sheet's Apply runs it (without pages).
  QvoResult Commit(QvoSessObject* object);
  // The object's Drop; after a success the host deletes the object.
  QvoResult Drop(QvoSessObject* object);
  // Deletes one of the host's objects.
  void Close(QvoSessObject* object);

  // The statement text the SQL panel shows for the object.
  std::string SqlText(const QvoSessObject* object) const;
  const QvoResult& LastResult() const { return last_; }
  // One line a call: "<call> <kind> <name>: ok" or ": failed <cause> <text>".
  std::vector<std::string> Journal() const { return journal_; }
  void ClearJournal() { journal_.clear(); }
  int OpenObjects() const { return int(objects_.size()); }
  // The object built last and still open, or nullptr.
  QvoSessObject* Newest() const { return objects_.empty() ? nullptr : objects_.back().get(); }
  bool Owns(const QvoSessObject* object) const;

 private:
  QvoSessObject* Start(QvoSessObject* o, const std::string& name, bool creating, long flags);
  QvoSessObject* Adopt(std::unique_ptr<QvoSessObject> o);
  std::string OwnerOrUser(const std::string& schema) const;
  void Record(const char* call, const QvoSessObject* object, const std::string& name, const QvoResult& r);
  void Show(const QvoResult& r) const;

  CoWubSes* session_;
  // The program's document: it tells the objects their session's user and release.
  std::unique_ptr<QvxaDoc> doc_;
  std::vector<std::pair<QvoType, Factory>> kinds_;
  std::vector<std::unique_ptr<QvoSessObject>> objects_;
  std::vector<std::string> journal_;
  QvoResult last_;
  std::optional<bool> advanced_;
};

}  // namespace plat::console
