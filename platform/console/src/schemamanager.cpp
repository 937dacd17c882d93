#include "plat/console/schemamanager.h"

#include <algorithm>

#include "plat/admin/qvopropertypage.h"
#include "plat/admin/qvopropertysheet.h"
#include "plat/admin/qvxadoc.h"
#include "plat/ui/messagebox.h"

namespace plat::console {

namespace {

// The host's sheet: after a successful commit of a new object the object
// continues as an existing one, and the created pages show it so.
class HostSheet : public QvoSessPropertySheet {
 public:
  explicit HostSheet(const CString& caption) : QvoSessPropertySheet(caption, nullptr, 0) {}
  QvoResult Commit() override {
    QvoSessObject* object = GetObjectA();
    const bool creating = object && object->IsCreating();
    QvoResult r = QvoSessPropertySheet::Commit();
    if (r.Succeeded() && creating) {
      object->SetCreating(FALSE);
      for (int i = 0; i < GetPageCount(); ++i)
        if (auto* p = dynamic_cast<QvoPropertyPage*>(GetPage(i)); p && p->IsCreated()) p->InitializeDialog();
      // Nothing is left to run once it exists unchanged: no Apply, an empty panel.
      if (!object->IsModified()) object->SetSQLText("");
    }
    last = r;
    committed = committed || r.Succeeded();
    return r;
  }
  QvoResult last;
  bool committed = false;
};

std::string Describe(const QvoResult& r) {
  if (r.Succeeded()) return "ok";
  return "failed " + std::to_string(r.GetCause()) + (r.GetErrorText().IsEmpty() ? "" : " " + r.GetErrorText().str());
}

}  // namespace

SchemaManager::SchemaManager(CoWubSes* session) : session_(session), doc_(std::make_unique<QvxaDoc>()) {}

SchemaManager::~SchemaManager() {
  objects_.clear();
  doc_.reset();
}

void SchemaManager::RegisterKind(QvoType type, Factory make) {
  for (auto& k : kinds_)
    if (k.first == type) {
      k.second = std::move(make);
      return;
    }
  kinds_.emplace_back(type, std::move(make));
}

bool SchemaManager::HasKind(QvoType type) const {
  return std::any_of(kinds_.begin(), kinds_.end(), [&](const auto& k) { return k.first == type; });
}

bool SchemaManager::Owns(const QvoSessObject* object) const {
  return object && std::any_of(objects_.begin(), objects_.end(), [&](const auto& o) { return o.get() == object; });
}

QvoSessObject* SchemaManager::Construct(QvoType type) {
  for (auto& k : kinds_) {
    if (k.first != type || !k.second) continue;
    std::unique_ptr<QvoSessObject> o = k.second();
    if (!o) break;
    return Adopt(std::move(o));
  }
  QvoResult r;
  r.SetFailure(("No class is registered for object kind " + std::to_string(type) + ".").c_str(), 3, 0);
  last_ = r;
  journal_.push_back("Construct " + std::to_string(type) + ": " + Describe(r));
  return nullptr;
}

QvoSessObject* SchemaManager::Adopt(std::unique_ptr<QvoSessObject> o) {
  // The page set depends on the mode, so it is set before Init.
  if (advanced_) o->SetAdvMode(*advanced_ ? TRUE : FALSE);
  objects_.push_back(std::move(o));
  return objects_.back().get();
}

QvoSessObject* SchemaManager::Start(QvoSessObject* o, const std::string& name, bool creating, long flags) {
  if (!o) {
    Show(last_);
    return nullptr;
  }
  if (creating) o->SetCreating(TRUE);
  QvoResult r = o->Init(name.c_str(), session_, flags);
  Record(creating ? "New" : "Init", o, name, r);
  if (r.Failed()) {
    Show(r);
    Close(o);
    return nullptr;
  }
  return o;
}

QvoSessObject* SchemaManager::Open(QvoType type, const std::string& qualifiedName, long flags) {
  return Start(Construct(type), qualifiedName, false, flags);
}

std::string SchemaManager::OwnerOrUser(const std::string& schema) const {
  if (!schema.empty()) return schema;
  // The session user's schema, as the object base names it.
  QvoSessObject probe;
  probe.ResetSession(session_);
  return probe.GetDefaultSchemaName().str();
}

QvoSessObject* SchemaManager::New(QvoType type, const std::string& schema, long flags) {
  return Start(Construct(type), OwnerOrUser(schema) + ".", true, flags);
}

QvoSessObject* SchemaManager::NewFrom(const Factory& make, const std::string& schema, long flags) {
  std::unique_ptr<QvoSessObject> o = make ? make() : nullptr;
  if (!o) {
    QvoResult r;
    r.SetFailure("The object could not be made.", 3, 0);
    last_ = r;
    journal_.push_back("Construct: " + Describe(r));
    Show(r);
    return nullptr;
  }
  return Start(Adopt(std::move(o)), OwnerOrUser(schema) + ".", true, flags);
}

int SchemaManager::RunWizard(QvoSessObject* object, int (*run)(QvoSessObject* object)) {
  if (!Owns(object) || !run) return -1;
  const int answer = run(object);
  object->SetPropertySheet(nullptr);
  const std::string shown = answer == IDOK ? "IDOK" : answer == IDCANCEL ? "IDCANCEL" : std::to_string(answer);
  journal_.push_back("Wizard " + std::to_string(object->GetType()) + " " + object->GetName().str() + ": " + shown);
  return answer;
}

int SchemaManager::ShowSheet(QvoSessObject* object) {
  if (!Owns(object)) return -1;
  CString caption = object->GetDialogCaption();
  if (caption.IsEmpty()) caption = object->GetObjTypeText();
  int answer = -1;
  bool committed = false;
  QvoResult outcome;
  {
    HostSheet sheet(caption);
    answer = sheet.DoModal(object, nullptr);
    committed = sheet.committed;
    outcome = sheet.last;
  }
  object->SetPropertySheet(nullptr);
  if (committed || outcome.Failed()) last_ = outcome;
  const std::string shown = answer == IDOK ? "IDOK" : answer == IDCANCEL ? "IDCANCEL" : std::to_string(answer);
  journal_.push_back("Sheet " + std::to_string(object->GetType()) + " " + object->GetName().str() + ": " + shown +
                     (committed ? ", committed" : "") + (outcome.Failed() ? ", " + Describe(outcome) : ""));
  return answer;
}

QvoResult SchemaManager::Commit(QvoSessObject* object) {
  QvoResult r;
  if (!Owns(object)) {
    r.SetFailure("The object is not open in the schema manager.", 3, 0);
    last_ = r;
    return r;
  }
  const bool creating = object->IsCreating();
  r = object->Commit();
  if (r.Succeeded() && creating) object->SetCreating(FALSE);
  Record("Commit", object, object->GetName().str(), r);
  if (r.Failed()) Show(r);
  return r;
}

QvoResult SchemaManager::Drop(QvoSessObject* object) {
  QvoResult r;
  if (!Owns(object)) {
    r.SetFailure("The object is not open in the schema manager.", 3, 0);
    last_ = r;
    return r;
  }
  r = object->Drop();
  Record("Drop", object, object->GetName().str(), r);
  if (r.Failed()) {
    Show(r);
    return r;
  }
  Close(object);
  return r;
}

void SchemaManager::Close(QvoSessObject* object) {
  auto it = std::find_if(objects_.begin(), objects_.end(), [&](const auto& o) { return o.get() == object; });
  if (it != objects_.end()) objects_.erase(it);
}

std::string SchemaManager::SqlText(const QvoSessObject* object) const {
  return object ? object->GetSQLText().str() : std::string();
}

void SchemaManager::Record(const char* call, const QvoSessObject* object, const std::string& name, const QvoResult& r) {
  last_ = r;
  journal_.push_back(std::string(call) + " " + std::to_string(object->GetType()) + " " + name + ": " + Describe(r));
}

void SchemaManager::Show(const QvoResult& r) const {
  if (!r.ShouldShow()) return;
  plat::ui::MessageBoxRequest m;
  m.text = r.GetErrorText().str();
  m.style = MB_OK | MB_ICONEXCLAMATION;
  m.messageNumber = r.GetMessageNumber();
  plat::ui::ShowMessageBox(m);
}

}  // namespace plat::console
