// A database view (kind 54): its query, its trailing restriction clause, its
// column aliases and, for an object view, its object type and identifier.
// Every value is kept with its loaded copy; a commit re-creates the view.
#pragma once

#include "plat/admin/qvxnstring.h"
#include "plat/ui/collections.h"
#include "qvos/qvos_api.h"
#include "qvos/qvoschemaobject.h"

namespace qvos {

// The stored text of a view split at its trailing restriction clause. WITH
// inside literals, quoted names and comments belongs to the query.
struct QVOS_API ViewTextParts {
  QvxnString query;  // cut just after the blank before the clause's WITH, or the whole text
  int checkOption = 0;
  int readOnly = 0;
};
QVOS_API ViewTextParts SplitViewText(const CString& stored);

}  // namespace qvos

class QVOS_API QvosView : public QvoSchemaObject {
 public:
  QvosView();
  QvosView(const QvosView& other);
  ~QvosView() override;

  QvoResult Reinit(long flags = 0) override;
  QvoResult Commit() override;
  QvoResult Drop() override;
  int GetNumPages() override;
  QvoPropertyPage* GetPageAt(int index) override;
  using QvoSchemaObject::Init;
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;

  QvoResult SetViewName(LPCTSTR name);
  QvoResult SetViewSchema(LPCTSTR schema);
  int IsObjectView();
  int ObjectIDSpecified();
  void RemoveObjectIDAttrList() { objectIdAttrs_.RemoveAll(); }

  int GetReplace() const { return replace_; }
  void SetReplace(int v) { replace_ = v; }
  int GetForce() const { return force_; }
  void SetForce(int v) { force_ = v; }
  const QvxnString& GetQueryText() const { return queryText_; }
  void SetQueryText(const QvxnString& v) { queryText_ = v; }
  int GetWithCheckOption() const { return checkOption_; }
  void SetWithCheckOption(int v) { checkOption_ = v; }
  int GetReadOnly() const { return readOnly_; }
  void SetReadOnly(int v) { readOnly_ = v; }
  const QvxnString& GetConstraint() const { return constraint_; }
  void SetConstraint(const QvxnString& v) { constraint_ = v; }
  const QvxnString& GetStatus() const { return status_; }
  const QvxnString& GetAliases() const { return aliases_; }
  void SetAliases(const QvxnString& v) { aliases_ = v; }
  const QvxnString& GetObjectTypeSchema() const { return typeSchema_; }
  void SetObjectTypeSchema(const QvxnString& v) { typeSchema_ = v; }
  const QvxnString& GetObjectTypeName() const { return typeName_; }
  void SetObjectTypeName(const QvxnString& v) { typeName_ = v; }
  int GetObjectIDDefault() const { return objectIdDefault_; }
  void SetObjectIDDefault(int v) { objectIdDefault_ = v; }
  CStringList& GetObjectIDAttrList() { return objectIdAttrs_; }

  void CheckReplaceModified();
  void CheckForceModified();
  void CheckQueryTextModified();
  void CheckReadOnlyModified();
  void CheckCheckOptionModified();
  void CheckConstraintModified();
  void CheckAliasesModified();
  void CheckObjectTypeModified();

  QvxnString ReplaceClause();
  QvxnString ForceClause();
  QvxnString AliasesClause();
  QvxnString AsObjectClause();
  QvxnString WithClause();
  QvxnString ConstraintClause();

  static int SameObjectIDAttrList(const CStringList& a, const CStringList& b);

 private:
  QvoResult LoadFromCatalog();
  void RestoreLoaded();
  void AcceptChanges();
  void UpdateModified();
  QvoResult Validate();
  QvoResult Apply(int execute);
  int ObjectsOption();

  int replace_ = 0, force_ = 0;
  QvxnString queryText_;
  int checkOption_ = 0, readOnly_ = 0;
  QvxnString constraint_, status_, aliases_, typeSchema_, typeName_;
  int objectIdDefault_ = 0;
  CStringList objectIdAttrs_;  // block size 10 in the original list; ours grows as it needs

  int loadedReplace_ = 0, loadedForce_ = 0;
  QvxnString loadedQueryText_;
  int loadedCheckOption_ = 0, loadedReadOnly_ = 0;
  QvxnString loadedConstraint_, loadedStatus_, loadedAliases_, loadedTypeSchema_, loadedTypeName_;
  int loadedObjectIdDefault_ = 0;
  CStringList loadedObjectIdAttrs_;

  int replaceChanged_ = 0, forceChanged_ = 0, queryChanged_ = 0, checkOptionChanged_ = 0, readOnlyChanged_ = 0,
      constraintChanged_ = 0, aliasesChanged_ = 0, objectTypeChanged_ = 0;
};
