// Object privileges: the privileges that can be granted on a managed object
// of each kind (a synonym's by its target's kind), and a privilege object
// whose name is a privilege text ("SELECT ON SALES.ORDERS") that grants
// those privileges to a user or role. The grant and revoke actions are built
// by a helper made for one grant.
#pragma once

#include "plat/admin/qvosessobject.h"
#include "plat/admin/qvxnstring.h"
#include "plat/sql/qveparamset.h"
#include "plat/ui/cobject.h"
#include "plat/ui/collections.h"
#include "qvos/qvos_api.h"

// Bits of a privilege mask, in the order a list is built.
enum : unsigned {
  kObjPrivAlter = 1,
  kObjPrivDelete = 2,
  kObjPrivExecute = 4,
  kObjPrivIndex = 8,
  kObjPrivInsert = 16,
  kObjPrivReferences = 32,
  kObjPrivSelect = 64,
  kObjPrivUpdate = 128,
};

class QVOS_API QvopObjPrivilege : public QvoSessObject {
 public:
  QvopObjPrivilege();
  // A new privilege object: nothing of the source is copied, Init names it.
  QvopObjPrivilege(const QvopObjPrivilege& other);
  ~QvopObjPrivilege() override;

  using QvoSessObject::Init;
  // name: the privilege text, "privileges ON schema.object".
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;
  QvoResult Reinit(long flags) override;
  QvoResult Commit() override;
  int GetNumPages() override { return 0; }
  QvoPropertyPage* GetPageAt(int) override { return nullptr; }

  // Grants the privileges of the name to the grantee ("ObjPrivGrant"); a
  // refusal by the server gives its text with cause 12.
  QvoResult GrantTo(LPCTSTR grantee, int withGrantOption);

  // The privileges that can be granted on the object, in bit order; a table
  // offers INDEX and REFERENCES only when withIndexAndReferences is set.
  static void GetPrivList(CStringList& list, QvoSessObject* object, int withIndexAndReferences);
  // Empties the list, then appends the name of every bit set in the mask.
  static void CreateObjPrivListFromFilter(CStringList& list, unsigned mask);
  // The kind of the object the synonym stands for: 50 when the dictionary
  // does not know it, 0 for an unknown kind or a refusal (shown first).
  static QvoType GetSynonymPrivType(QvoSessObject* synonym);
};

// The builder of one grant's and revoke's named action.
class QVOS_API QvopHelper : public CObject {
 public:
  ~QvopHelper() override;
  virtual void GetGrantAction(LPCTSTR grantee, CString& action, QveParamSet& params) = 0;
  virtual void GetRevokeAction(LPCTSTR grantee, CString& action, QveParamSet& params) = 0;
  virtual const QvxnString& GetPrivilegeText() = 0;
  virtual int GetGrantOption() = 0;
};

class QVOS_API QvopHelperObjPriv : public QvopHelper {
 public:
  QvopHelperObjPriv();
  ~QvopHelperObjPriv() override;

  // The privileges are the text before the first " ON "; after it the schema
  // is the text before the first "." outside double quotes, the object the rest.
  void SetPrivilegeText(LPCTSTR text);
  void SetGrantOption(int on) { grantOption_ = on; }

  // "ObjPrivGrant": privileges, schema, object, grantee, and " WITH GRANT OPTION" with the option.
  void GetGrantAction(LPCTSTR grantee, CString& action, QveParamSet& params) override;
  // "ObjPrivRevoke": privileges, schema, object, revokee.
  void GetRevokeAction(LPCTSTR grantee, CString& action, QveParamSet& params) override;
  const QvxnString& GetPrivilegeText() override { return text_; }
  int GetGrantOption() override { return grantOption_; }

  QvxnString GetPrivileges() const { return privileges_; }
  QvxnString GetSchema() const { return schema_; }
  QvxnString GetObject() const { return object_; }

 private:
  QvxnString text_, privileges_, schema_, object_;
  int grantOption_ = 0;
};

// Of the role and system privilege helpers only their new flag.
class QVOS_API QvopHelperRole {
 public:
  void SetNew(int isNew) { new_ = isNew; }
  int IsNew() const { return new_; }

 private:
  int new_ = 0;
};

class QVOS_API QvopHelperSysPriv {
 public:
  void SetNew(int isNew) { new_ = isNew; }
  int IsNew() const { return new_; }

 private:
  int new_ = 0;
};
