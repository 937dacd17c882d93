// A managed object bound to a named SQL session. It keeps the state and the
// call protocol; the objects override its virtual operations and call the
// base first, handing a failed result on unchanged.
#pragma once

#include "plat/api.h"

#include <functional>
#include <string>

#include "plat/admin/qvoobject.h"
#include "plat/ui/types.h"

class CoWubSes;
class CWnd;
class CCmdUI;
class COleDataObject;
class QvoPropertyPage;
typedef DWORD DROPEFFECT;
#ifndef DROPEFFECT_NONE
#define DROPEFFECT_NONE 0u
#endif

class PLAT_API QvoSessObject : public QvoObject {
 public:
  QvoSessObject() = default;
  explicit QvoSessObject(QvoType type) : QvoObject(type) {}
  QvoSessObject(const QvoSessObject& other) = default;
  ~QvoSessObject() override;

  // The virtual operations, in their fixed order.
  virtual QvoResult FullInit(LPCTSTR name, long flags);
  virtual QvoResult Init(LPCTSTR name, long flags);
  virtual QvoResult Reinit(long flags = 0);
  virtual QvoResult CheckInit();
  virtual QvoResult Commit();
  virtual QvoResult Drop();
  // Shows the object's sheet modally; the base fails when no window layer is linked.
  virtual QvoResult LaunchDialog(CWnd* parent);
  virtual QvoResult LaunchDialog();
  virtual int GetNumPages();
  // A new page that the caller (the sheet) owns; nullptr past the last.
  virtual QvoPropertyPage* GetPageAt(int index);
  virtual QvoResult SetName(LPCTSTR name);
  virtual QvoResult GetDefinition(CString& definition);
  virtual void SetPropertySheet(QvoPropertySheet* sheet);
  virtual BOOL OnDrop(COleDataObject* data, DROPEFFECT effect);
  virtual void HandleCommandUI(CCmdUI* cmdUI);
  virtual BOOL HandleCommand(UINT id);
  virtual CString GetObjTypeText();
  virtual QvoResult FullInit(LPCTSTR name, CoWubSes* session, long flags);
  virtual QvoResult Init(LPCTSTR name, CoWubSes* session, long flags);
  virtual QvoResult ResetSession(CoWubSes* session);
  virtual QvoResult References();
  virtual QvoResult SysPrivileges();
  virtual QvoResult RolePrivileges();
  virtual QvoResult ObjPrivileges();
  virtual QvoResult SetSchemaName(LPCTSTR schema);

  CoWubSes* GetSession() const { return session_; }
  // Every re-rendering of the statements tells the object's listener (its
  // sheet, which follows the object with its Apply button and SQL panel).
  void SetSQLText(LPCTSTR text) {
    sqlText_ = text;
    if (listener_.fn) listener_.fn();
  }
  void SetSQLText(CString&& text) {
    sqlText_ = std::move(text);
    if (listener_.fn) listener_.fn();
  }
  // One listener at a time; an empty function ends it. Copies of the object have none.
  void SetChangeListener(std::function<void()> fn) { listener_.fn = std::move(fn); }
  const CString& GetSQLText() const { return sqlText_; }
  CString GetSchemaName() const { return schema_; }
  // The session user's schema.
  CString GetDefaultSchemaName() const;
  // The part of a qualified name before its last "." (the owner); empty for a simple name.
  CString GetParentName() const;
  // The server's version code (0 without a session).
  int GetDBVersion() const;
  // Names the session's database: user@service, never a password.
  CString RetrieveConnectString() const;
  static DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState);
  long GetInitFlags() const { return flags_; }

 private:
  CoWubSes* session_ = nullptr;
  CString sqlText_;
  CString schema_;
  long flags_ = 0;
  struct Listener {
    Listener() = default;
    Listener(const Listener&) {}
    Listener& operator=(const Listener&) { return *this; }
    std::function<void()> fn;
  } listener_;
};

namespace plat::admin {

// What the object base asks of a session; the SQL layer (or a test) fills it in.
struct PLAT_API SessionInfo {
  std::function<std::string(CoWubSes*)> user;           // the logged-on user
  std::function<int(CoWubSes*)> version;                 // the server's version code
  std::function<std::string(CoWubSes*)> connectString;   // may hold "user/password@service"
};
PLAT_API void SetSessionInfo(SessionInfo info);
// The same, marked as set by owner; ClearSessionInfo(owner) empties it only
// while it is still the one that owner set.
PLAT_API void SetSessionInfo(SessionInfo info, const void* owner);
PLAT_API void ClearSessionInfo(const void* owner);

// Shows an object's sheet (set by the window layer of the library): success
// when the sheet was accepted, cause 7 when it was cancelled. Answers the
// launcher it replaces.
using DialogLauncher = std::function<QvoResult(QvoSessObject*, CWnd*)>;
PLAT_API DialogLauncher SetDialogLauncher(DialogLauncher launcher);

}  // namespace plat::admin
