// A database trigger (kind 53): the table or view it is on, its timing,
// events, UPDATE OF columns, row level with correlation names and WHEN
// condition, and its body. Every value is kept with its loaded copy and a
// change flag; a commit re-creates the trigger (OR REPLACE for an existing
// one) and enables or disables it where needed. The body is bound, never
// spliced into statement text.
#pragma once

#include "plat/admin/qvopropertypage.h"
#include "plat/admin/qvxnstring.h"
#include "plat/ui/collections.h"
#include "qvos/qvos_api.h"
#include "qvos/qvoschemaobject.h"

// Keeps a trigger's definition in three parallel sets: working values that the setters overwrite,
// loaded copies to compare with, and one change flag for each value. The setters touch neither the
// copies nor the flags, so the Check methods must run after an edit before the flags can be relied
// on. The clause methods turn the working values into the parts of the statement, and enabling is
// kept as a clause of its own because it can change without the rest of the definition.
class QVOS_API QvosTrigger : public QvoSchemaObject {
 public:
  // INSTEAD OF triggers belong to views, while BEFORE and AFTER row triggers belong to tables, so
  // the timing has to suit the object named by table_.
  enum TriggerTimingT { kBefore = 0, kAfter = 1, kInsteadOf = 2 };

  QvosTrigger();
  QvosTrigger(const QvosTrigger& other);
  ~QvosTrigger() override;

  QvoResult Reinit(long flags = 0) override;
  QvoResult Commit() override;
  QvoResult Drop() override;
  int GetNumPages() override { return 2; }
  QvoPropertyPage* GetPageAt(int index) override;
  using QvoSchemaObject::Init;
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;

  QvoResult SetTriggerName(LPCTSTR name);
  QvoResult SetTriggerSchema(LPCTSTR schema);

  const QvxnString& GetTabSchema() const { return tabSchema_; }
  void SetTabSchema(const QvxnString& v) { tabSchema_ = v; }
  const QvxnString& GetTable() const { return table_; }
  void SetTable(const QvxnString& v) { table_ = v; }
  int GetReplace() const { return replace_; }
  void SetReplace(int v) { replace_ = v; }
  int GetEnabled() const { return enabled_; }
  void SetEnabled(int v) { enabled_ = v; }
  const QvxnString& GetTriggerBody() const { return body_; }
  void SetTriggerBody(const QvxnString& v) { body_ = v; }
  int GetInsert() const { return insert_; }
  void SetInsert(int v) { insert_ = v; }
  int GetDelete() const { return delete_; }
  void SetDelete(int v) { delete_ = v; }
  int GetUpdate() const { return update_; }
  void SetUpdate(int v) { update_ = v; }
  // Points at the member list, so it stays valid only as long as the trigger, must not be deleted
  // by the caller, and lets edits through without setting columnsChanged_.
  CStringList* GetUpdColumns() { return &columns_; }
  int GetForEachRow() const { return forEachRow_; }
  void SetForEachRow(int v) { forEachRow_ = v; }
  const QvxnString& GetRefOld() const { return refOld_; }
  void SetRefOld(const QvxnString& v) { refOld_ = v; }
  const QvxnString& GetRefNew() const { return refNew_; }
  void SetRefNew(const QvxnString& v) { refNew_ = v; }
  const QvxnString& GetCondition() const { return condition_; }
  void SetCondition(const QvxnString& v) { condition_ = v; }
  TriggerTimingT GetBeforeAfterInstead() const { return timing_; }
  void SetBeforeAfterInstead(TriggerTimingT v) { timing_ = v; }

  static void CopyLists(const CStringList* from, CStringList* to);
  int CompareLists();
  // Tells a mere switch of the enabled state from a change to the definition; it is meaningful
  // only once the flags are up to date, and a newly added flag has to be considered here too.
  int onlyEnabledModified();

  QvxnString ReplaceClause();
  QvxnString BeforeAfterInsteadClause();
  QvxnString InsDelUpdClause();
  // The column list belongs to the UPDATE event: with insert_ and update_ set and column A listed,
  // the SQL reads INSERT OR UPDATE OF A. Without update_ the list has nothing to attach to.
  QvxnString UpdColsClause();
  QvxnString ReferencingClause();
  QvxnString ForEachRowClause();
  // SQL accepts a WHEN condition only on a row-level trigger, so condition_ has a use only while
  // forEachRow_ is set.
  QvxnString WhenClause();
  QvxnString TriggerBodyClauseWCR();
  QvxnString TriggerBodyClauseWOCR();
  QvxnString EnableClause();

  void CheckTabSchemaModified();
  void CheckTableModified();
  void CheckReplaceModified();
  void CheckEnabledModified();
  void CheckBodyModified();
  void CheckTimingModified();
  void CheckInsertModified();
  void CheckDeleteModified();
  void CheckUpdateModified();
  void CheckUpdColumnsModified();
  void CheckForEachRowModified();
  void CheckRefOldModified();
  void CheckRefNewModified();
  void CheckConditionModified();

 private:
  QvoResult LoadFromCatalog();
  QvoResult LoadDetails();
  QvoResult LoadUpdColumns();
  void RestoreLoaded();
  void AcceptChanges();
  void UpdateModified();
  QvoResult Validate();
  QvoResult Apply(int execute);
  void ClearFlags();

  QvxnString tabSchema_, table_;
  int replace_ = 0, enabled_ = 0;
  QvxnString body_;
  int insert_ = 0, delete_ = 0, update_ = 0;
  CStringList columns_;
  int forEachRow_ = 0;
  QvxnString refOld_, refNew_, condition_;

  // Each copy here pairs with a working field above. A new editable value needs the working field,
  // its loaded copy, a change flag and a Check method together, or an edit to it could go
  // unnoticed.
  QvxnString loadedTabSchema_, loadedTable_;
  int loadedReplace_ = 0, loadedEnabled_ = 0;
  QvxnString loadedBody_;
  int loadedInsert_ = 0, loadedDelete_ = 0, loadedUpdate_ = 0;
  CStringList loadedColumns_;
  int loadedForEachRow_ = 0;
  QvxnString loadedRefOld_, loadedRefNew_, loadedCondition_;

  TriggerTimingT timing_ = kBefore, loadedTiming_ = kBefore;

  int timingChanged_ = 0, tabSchemaChanged_ = 0, tableChanged_ = 0, replaceChanged_ = 0, enabledChanged_ = 0,
      bodyChanged_ = 0, insertChanged_ = 0, deleteChanged_ = 0, updateChanged_ = 0, columnsChanged_ = 0,
      forEachRowChanged_ = 0, refOldChanged_ = 0, refNewChanged_ = 0, conditionChanged_ = 0;
};
