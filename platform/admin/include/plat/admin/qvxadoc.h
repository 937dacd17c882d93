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
  // A new object of the type from the factory, initialised with the name on
  // the session (the target's when null) and the flags; null when the
  // factory has none or its Init failed (the failure's text shown unless its
  // cause is 2). The caller gives it back with DestroyObject.
  virtual QvoSessObject* GetSessObject(QvoType type, LPCTSTR name, CoWubSes* session, int role, long flags,
                                       LPCTSTR text);
  virtual void DestroyObject(QvoSessObject* object, int role);

  virtual void Refresh();
  // The views' update: every listener gets the sender, the hint and the object.
  using UpdateListener = std::function<void(CView* sender, LPARAM hint, CObject* hintObject)>;
  int AddUpdateListener(UpdateListener listener);
  void RemoveUpdateListener(int id);
  BOOL HasUpdateListener(int id) const;
  void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hintObject = nullptr);

  BOOL IsModified() const { return modified_; }
  void SetModifiedFlag(BOOL modified = TRUE) { modified_ = modified; }

 protected:
  std::vector<std::unique_ptr<QvxaCredential>> credentials_;

 private:
  std::unique_ptr<CoWubSes> consoleRepository_;
  BOOL consoleRepositoryTraced_ = FALSE;  // a missing connection is traced once
  std::vector<std::pair<int, UpdateListener>> listeners_;
  BOOL modified_ = FALSE;
};

// One selected node of the navigator tree: its object type, its tree node
// type, its label and its context text.
struct PLAT_API QvxaSelectedNode {
  QvoType type = 0;
  int nodeType = 0;
  CString name;
  CString context;
  QvoType GetQvoType() const { return type; }
  int GetNodeType() const { return nodeType; }
  CString GetContext() const { return context; }
};

// Where the navigator's focus is and what is selected there; the navigator
// keeps it current and the frame's commands read it.
struct PLAT_API QvxaSelection {
  enum Focus { kNone, kTree, kList };
  Focus focus = kNone;
  std::vector<QvxaSelectedNode> treeNodes;  // the selected tree nodes, in order
  int listSelected = 0;                     // selected rows of the right-hand list
  QvoType focusedType = 0;
  BOOL containerFocused = FALSE;
  CString focusedName, selectedName, focusedSessionName;
  QvoSessObject* focusedObject = nullptr;  // not owned
};

class PLAT_API QvxaDBDoc : public QvxaDoc {
 public:
  QvxaDBDoc() = default;

  // The navigator's selection.
  void SetSelection(QvxaSelection selection) { selection_ = std::move(selection); }
  const QvxaSelection& GetSelection() const { return selection_; }
  BOOL IsTreeFocused() const { return selection_.focus == QvxaSelection::kTree; }
  BOOL IsRHSFocused() const { return selection_.focus == QvxaSelection::kList; }
  int NumSelected() const { return int(selection_.treeNodes.size()); }
  int NumMCWSelected() const { return selection_.listSelected; }
  void SetFocusedObjType(QvoType type) { selection_.focusedType = type; }
  QvoType GetFocusedObjType() const { return selection_.focusedType; }
  // The object type of the first selected tree node (0 when none).
  QvoType GetSelectedQvoType() const { return selection_.treeNodes.empty() ? 0 : selection_.treeNodes.front().type; }
  BOOL IsContainerFocused() const { return selection_.containerFocused; }
  CString GetFocusedObjName() const { return selection_.focusedName; }
  CString GetSelectedName() const { return selection_.selectedName; }
  CString GetFocusedObjSessionName() const { return selection_.focusedSessionName; }
  QvoSessObject* GetFocusedObj() const { return selection_.focusedObject; }
  // The selected tree nodes: the first position (0 when none), then each
  // node in turn, moving the position on (0 after the last).
  int GetFirstSelectionPos() const { return selection_.treeNodes.empty() ? 0 : 1; }
  const QvxaSelectedNode* GetNextSelection(int& pos) const;

 private:
  QvxaSelection selection_;
};
