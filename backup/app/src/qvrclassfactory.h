// The classes the document's factory makes, by class name. The object kinds
// of the release-8 and older-utility paths register their classes here (a
// class has a default constructor, and may have a copying one and one that
// copies a source bound to a session); a class that no one registered gives
// no object.
#pragma once

#include <functional>
#include <string>

#include "plat/ui/cstring.h"

class QvoSessObject;
class CoWubSes;
class CWnd;
class QvxcRtreeProxy;

struct QvrClassEntry {
  std::function<QvoSessObject*()> create;
  std::function<QvoSessObject*(QvoSessObject* source)> copy;
  std::function<QvoSessObject*(QvoSessObject* source, CoWubSes* session)> copyFor;
  // The constructor that takes the type of the object acted on (actions).
  std::function<QvoSessObject*(int type)> createFor;
  // The constructor that reopens the saved job of that unique name (wizards).
  std::function<QvoSessObject*(const char* jobName)> reopen;
  // Shows an object of the class made here: an action's sheet, a wizard, a
  // stored script's editor.
  std::function<int(QvoSessObject* object)> run;
  // Deletes what an object of the class keeps under that name (a stored
  // script from the recovery catalog); its answer is the operation's.
  std::function<int(QvoSessObject* object, const char* name)> drop;
  // Presets the group of a new redo log member; FALSE for an object that is
  // not one.
  std::function<bool(QvoSessObject* object, int group)> presetGroup;
  // A logon dialog of the class, preset with the values; its result, and on
  // IDOK the values typed.
  std::function<int(CWnd* parent, CString& user, CString& password, CString& service)> logon;
};

class QvrClassFactory {
 public:
  static void Register(const std::string& className, QvrClassEntry entry);
  static void Unregister(const std::string& className);
  static bool IsRegistered(const std::string& className);
  // New objects owned by the caller; null (traced) when the class or its
  // constructor of that kind is not there.
  static QvoSessObject* Create(const std::string& className);
  static QvoSessObject* Copy(const std::string& className, QvoSessObject* source);
  static QvoSessObject* CopyFor(const std::string& className, QvoSessObject* source, CoWubSes* session);
  static QvoSessObject* CreateFor(const std::string& className, int type);
  static QvoSessObject* Reopen(const std::string& className, const char* jobName);
  // The class's run on the object; -1 (traced) when the class has none.
  static int Run(const std::string& className, QvoSessObject* object);
  // The class's logon dialog; -1 (traced) when the class has none.
  static int Logon(const std::string& className, CWnd* parent, CString& user, CString& password, CString& service);
  // The class's drop of name on the object; -1 (traced) when the class has none.
  static int Drop(const std::string& className, QvoSessObject* object, const char* name);
  // The group preset of the first class that takes the object; FALSE when none does.
  static bool PresetGroup(QvoSessObject* object, int group);
  // What a path keeps of its own connections (the older utility's catalog
  // connection) is forgotten when the main window changes its database: the
  // path registers how, the window runs every reset.
  static void RegisterConnectionReset(std::function<void()> reset);
  static void ResetConnections();
  // The navigator's tree proxies of the paths above the application (the
  // older utility's), by class name: a new proxy, or null when the path
  // did not register that class.
  static void RegisterTreeProxy(const std::string& className, std::function<QvxcRtreeProxy*()> create);
  static QvxcRtreeProxy* CreateTreeProxy(const std::string& className);
};

// The entries of a class made new (its default constructor), of one also
// made as a copy of an object, and of one made as a copy of an object of
// type From bound to a session (none for an object of another type).
template <typename T>
QvrClassEntry QvrPlainEntry() {
  QvrClassEntry e;
  e.create = []() -> QvoSessObject* { return new T; };
  return e;
}

template <typename T>
QvrClassEntry QvrCopyingEntry() {
  QvrClassEntry e = QvrPlainEntry<T>();
  e.copy = [](QvoSessObject* source) -> QvoSessObject* { return source ? new T(*source) : new T; };
  return e;
}

template <typename T, typename From>
QvrClassEntry QvrSessionCopyEntry() {
  QvrClassEntry e;
  e.copyFor = [](QvoSessObject* source, CoWubSes* session) -> QvoSessObject* {
    auto* from = dynamic_cast<From*>(source);
    return from ? new T(*from, session) : nullptr;
  };
  return e;
}
