// The database-application framework's document: it performs the logons,
// keeps the credentials with their sessions, and asks the program for its
// objects through the virtual factory. QvxaDBDoc is the kind for database
// targets. A document registers the session information that the managed
// objects read (user, version, connect string of a session).
#pragma once

#include "plat/api.h"

#include <functional>
#include <memory>
#include <vector>

#include "plat/admin/qvoobject.h"
#include "plat/admin/qvxacredential.h"
#include "plat/admin/qvxnstring.h"
#include "plat/ui/types.h"

class CoWubSes;
class QvoSessObject;
class CView;

class PLAT_API QvxaDoc : public CObject {
 public:
  // The registered message a main frame gets when the program is launched embedded.
  static const UINT QVXA_EMBEDDED_LAUNCH;
  QvxaDoc();
  ~QvxaDoc() override;
  QvxaDoc(const QvxaDoc&) = delete;
  QvxaDoc& operator=(const QvxaDoc&) = delete;

  // Performs the first logon (LaunchLoginDialog with empty values); FALSE
  // when no session could be opened.
  virtual BOOL OnNewDocument();
  virtual void OnCloseDocument();
  virtual BOOL IsEmbedded() const { return FALSE; }

  // Asks the program for a logon. The base connects nothing.
  virtual BOOL LaunchLoginDialog(QvxnString* user, QvxnString* password, QvxnString* service,
                                 QvxaCredentialRole* role, CoWubSes** session, QvxaCredential** credential,
                                 BOOL fixService, BOOL forcePrompt, int connectFlags);

  // The document takes the credential; then OnNewSession follows.
  QvxaCredential* AddCredential(std::unique_ptr<QvxaCredential> credential);
  // Every session the framework opens arrives here.
  virtual void OnNewSession(QvxaCredential* credential);

  // The target session: the newest logon that is not a repository logon.
  virtual CoWubSes* GetSession();
  // A session of this user on that service: an open one, else a new logon.
  virtual CoWubSes* GetSession(LPCTSTR user, LPCTSTR password, LPCTSTR service, int a, int b, int c,
                               QvxaCredentialRole role);
  virtual CoWubSes* GetRepositorySession();
  // The console's repository connection: a session to the repository with the
  // logon the running console offers ("TamberKybRepositoryCtrl"), opened on
  // the first call and kept until the document closes. Null when no console
  // runs, it offers no logon or the logon fails (traced). *opened tells
  // whether this call opened it.
  CoWubSes* GetConsoleRepositoryConnection(BOOL* opened = nullptr);
  QvxaCredential* GetCredential(CoWubSes* session) const;
  QvxaCredential* FindMatchingCredentialSession(LPCTSTR user, LPCTSTR service) const;
  // Closes the session, drops its credential and clears the pointer.
  void ReleaseSession(CoWubSes*& session);
  // Names the target session's database: user@service, without password.
  CString RetrieveConnectString();

  virtual QvoSessObject* CreateNewSessObject(QvoType type);
  virtual QvoSessObject* CreateNewSessObject(QvoSessObject* source);

  virtual void Refresh();
  // The views' update: every listener gets the sender, the hint and the object.
  using UpdateListener = std::function<void(CView* sender, LPARAM hint, CObject* hintObject)>;
  int AddUpdateListener(UpdateListener listener);
  void RemoveUpdateListener(int id);
  void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hintObject = nullptr);

  BOOL IsModified() const { return modified_; }
  void SetModifiedFlag(BOOL modified = TRUE) { modified_ = modified; }

 protected:
  std::vector<std::unique_ptr<QvxaCredential>> credentials_;

 private:
  std::unique_ptr<CoWubSes> consoleRepository_;
  BOOL consoleRepositoryTraced_ = FALSE;  // a missing connection is traced once
  std::vector<std::pair<int, UpdateListener>> listeners_;
  int nextListener_ = 1;
  BOOL modified_ = FALSE;
};

class PLAT_API QvxaDBDoc : public QvxaDoc {
 public:
  QvxaDBDoc() = default;
};
