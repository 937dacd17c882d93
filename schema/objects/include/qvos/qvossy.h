// A synonym (kind 52), private or public, for a local object (owner, name and
// the object's type) or for a remote one through a database link. An
// existing synonym is shown read-only: it is created and dropped, never
// altered.
#pragma once

#include <string>
#include <vector>

#include "plat/admin/qvopropertypage.h"
#include "plat/admin/qvxnstring.h"
#include "plat/sql/qveparamset.h"
#include "qvos/qvos_api.h"
#include "qvos/qvoschemaobject.h"

class QvosSynonym;

#define IDD_SY_GENERAL 9500
#define IDC_SY_NAME 9501
#define IDC_SY_OWNER 9502
#define IDC_SY_TYPE 9503
#define IDC_SY_LOCAL 9504
#define IDC_SY_REMOTE 9505
#define IDC_SY_LINKLABEL 9506
#define IDC_SY_LINK 9507
#define IDC_SY_OBJOWNER 9509
#define IDC_SY_OBJNAME 9511
#define IDC_SY_REMOTEOWNER 9512
#define IDC_SY_REMOTENAME 9513
#define IDC_SY_TYPELABEL 9514

namespace qvos {

// The catalogue's number of an object type and the action that lists a
// schema's objects of that type (empty texts for a type it does not know).
struct SynonymTargetType {
  CString number;
  CString listAction;
};
QVOS_API SynonymTargetType SynonymTypeInfo(const CString& typeName, int objectsOption);

}  // namespace qvos

class QVOS_API QvosSynonym : public QvoSchemaObject {
 public:
  QvosSynonym();
  QvosSynonym(const QvosSynonym& other);
  ~QvosSynonym() override;

  QvoResult Reinit(long flags = 0) override;
  QvoResult Commit() override;
  QvoResult Drop() override;
  int GetNumPages() override { return 1; }
  QvoPropertyPage* GetPageAt(int index) override;
  QvoResult SetName(LPCTSTR name) override;
  using QvoSchemaObject::Init;
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;

  QvoResult SetSchema(LPCTSTR owner);
  QvoResult SetSynObjectType(const QvxnString& v);
  QvoResult SetSynDBLink(const QvxnString& v);
  QvoResult SetSynObjectSchema(const QvxnString& v);
  QvoResult SetSynObjectName(const QvxnString& v);
  QvoResult SetLocal(int v) {
    local_ = v;
    return QvoResult::SUCCESS;
  }
  const QvxnString& GetSynObjectType() const { return type_; }
  int IsLocal() const { return local_; }
  const QvxnString& GetSynDBLink() const { return link_; }
  const QvxnString& GetSynObjectSchema() const { return objOwner_; }
  const QvxnString& GetSynObjectName() const { return objName_; }

  // The six parameters of the create statement, in order.
  std::vector<std::string> CreateParams();

 private:
  QvoResult LoadFromCatalog();
  void UpdateModified();
  QvoResult Validate();
  QvoResult Apply(int execute);
  bool IsPublic();

  QvxnString type_ = "FUNCTION";
  int local_ = 1;
  QvxnString link_, objOwner_, objName_;
};

class QVOS_API QvosSYGeneralPage : public QvoPropertyPage {
 public:
  explicit QvosSYGeneralPage(QvosSynonym* synonym = nullptr);
  ~QvosSYGeneralPage() override;

  BOOL OnInitDialog() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  QvosSynonym* GetSynonym() const { return synonym_; }

  void OnObjectTypeChange();
  void OnObjectSchemaChange();
  void FillDBLinks();
  void OnDBLinkChange();

 private:
  void SetLocalRemote(int local);
  void OnLocalRemote(int local);
  void ShowLocalOrRemote();
  void FillList(UINT id, const char* action, QveParamSet& params, const CString& select);

  QvosSynonym* synonym_;
  int initialized_ = 0;
  QvxnString keptOwner_, keptName_;
};
