/*
 * Keeps three registries, of class entries, connection resets and tree proxies, behind one mutex
 * and makes objects by calling the functions registered in them. Lookups copy the function out
 * under the lock and call it after the lock is released. A registered function may therefore call
 * the factory again; under the lock that would deadlock, since std::mutex is not recursive.
 */
#include "qvrclassfactory.h"

#include <map>
#include <mutex>
#include <vector>

#include "plat/admin/qmrtrace.h"

namespace {
// A local static is built on first use, so a registration made during another file's static
// initialisation still finds the mutex and the maps ready.
std::mutex& Mu() {
  static std::mutex m;
  return m;
}
std::map<std::string, QvrClassEntry>& Classes() {
  static std::map<std::string, QvrClassEntry> c;
  return c;
}
// Copies the whole entry, so a later Unregister or replacement does not disturb a call already
// under way.
bool Find(const std::string& name, QvrClassEntry& out) {
  std::lock_guard<std::mutex> g(Mu());
  auto it = Classes().find(name);
  if (it == Classes().end()) return false;
  out = it->second;
  return true;
}
// Returns null so that the creating methods can trace and leave in one statement; those with an
// int answer ignore it and return -1.
QvoSessObject* Missing(const std::string& name, const char* what) {
  QmrTrace("QvrDoc: the class %s%s is not available", name.c_str(), what);
  return nullptr;
}
}  // namespace

void QvrClassFactory::Register(const std::string& className, QvrClassEntry entry) {
  std::lock_guard<std::mutex> g(Mu());
  // A second registration under the same name replaces the whole entry; constructors the new one
  // lacks are not kept from the old.
  Classes()[className] = std::move(entry);
}

void QvrClassFactory::Unregister(const std::string& className) {
  std::lock_guard<std::mutex> g(Mu());
  Classes().erase(className);
}

// True says only that the name has an entry, not that Create works: an entry from
// QvrSessionCopyEntry fills copyFor alone, so Create still gives null.
bool QvrClassFactory::IsRegistered(const std::string& className) {
  QvrClassEntry e;
  return Find(className, e);
}

QvoSessObject* QvrClassFactory::Create(const std::string& className) {
  QvrClassEntry e;
  if (!Find(className, e) || !e.create) return Missing(className, "");
  return e.create();
}

QvoSessObject* QvrClassFactory::Copy(const std::string& className, QvoSessObject* source) {
  QvrClassEntry e;
  if (!Find(className, e) || !e.copy) return Missing(className, " (copy)");
  return e.copy(source);
}

QvoSessObject* QvrClassFactory::CopyFor(const std::string& className, QvoSessObject* source, CoWubSes* session) {
  QvrClassEntry e;
  if (!Find(className, e) || !e.copyFor) return Missing(className, " (copy for a session)");
  return e.copyFor(source, session);
}

QvoSessObject* QvrClassFactory::CreateFor(const std::string& className, int type) {
  QvrClassEntry e;
  if (!Find(className, e) || !e.createFor) return Missing(className, " (for a type)");
  return e.createFor(type);
}

QvoSessObject* QvrClassFactory::Reopen(const std::string& className, const char* jobName) {
  QvrClassEntry e;
  if (!Find(className, e) || !e.reopen) return Missing(className, " (reopened)");
  // A null name reaches the constructor as an empty string.
  return e.reopen(jobName ? jobName : "");
}

int QvrClassFactory::Run(const std::string& className, QvoSessObject* object) {
  QvrClassEntry e;
  // A null object is refused here and traced like a missing class, so run functions need no null
  // test of their own.
  if (!object || !Find(className, e) || !e.run) {
    Missing(className, " (run)");
    return -1;
  }
  return e.run(object);
}

int QvrClassFactory::Logon(const std::string& className, CWnd* parent, CString& user, CString& password,
                           CString& service) {
  QvrClassEntry e;
  if (!Find(className, e) || !e.logon) {
    Missing(className, " (logon)");
    return -1;
  }
  return e.logon(parent, user, password, service);
}

int QvrClassFactory::Drop(const std::string& className, QvoSessObject* object, const char* name) {
  QvrClassEntry e;
  if (!object || !Find(className, e) || !e.drop) {
    Missing(className, " (drop)");
    return -1;
  }
  return e.drop(object, name ? name : "");
}

bool QvrClassFactory::PresetGroup(QvoSessObject* object, int group) {
  if (!object) return false;
  std::vector<std::function<bool(QvoSessObject*, int)>> presets;
  {
    std::lock_guard<std::mutex> g(Mu());
    // The map is sorted by class name, so the presets are tried in that order, not in order of
    // registration.
    for (auto& [name, entry] : Classes())
      if (entry.presetGroup) presets.push_back(entry.presetGroup);
  }
  for (auto& preset : presets)
    if (preset(object, group)) return true;
  return false;
}

namespace {
std::vector<std::function<void()>>& Resets() {
  static std::vector<std::function<void()>> r;
  return r;
}
}  // namespace

// Resets are appended without a check for duplicates: one registered twice runs twice.
void QvrClassFactory::RegisterConnectionReset(std::function<void()> reset) {
  std::lock_guard<std::mutex> g(Mu());
  Resets().push_back(std::move(reset));
}

void QvrClassFactory::ResetConnections() {
  std::vector<std::function<void()>> resets;
  {
    std::lock_guard<std::mutex> g(Mu());
    resets = Resets();
  }
  for (auto& reset : resets) reset();
}

namespace {
std::map<std::string, std::function<QvxcRtreeProxy*()>>& TreeProxies() {
  static std::map<std::string, std::function<QvxcRtreeProxy*()>> p;
  return p;
}
}  // namespace

void QvrClassFactory::RegisterTreeProxy(const std::string& className, std::function<QvxcRtreeProxy*()> create) {
  std::lock_guard<std::mutex> g(Mu());
  TreeProxies()[className] = std::move(create);
}

QvxcRtreeProxy* QvrClassFactory::CreateTreeProxy(const std::string& className) {
  std::function<QvxcRtreeProxy*()> create;
  {
    std::lock_guard<std::mutex> g(Mu());
    auto it = TreeProxies().find(className);
    if (it != TreeProxies().end()) create = it->second;
  }
  // An empty function covers both an unknown name and one registered without a creator.
  if (!create) {
    QmrTrace("QvrClassFactory: no tree proxy %s\n", className.c_str());
    return nullptr;
  }
  return create();
}
