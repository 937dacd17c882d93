// A queue table (kind 69): its payload, sort keys, recipients, grouping and
// comment, which are chosen only at creation, and its segment and LOB storage,
// which can also be changed later.
#pragma once

#include "plat/ui/collections.h"
#include "qvos/qvos_api.h"
#include "qvos/qvosextentobj.h"
#include "qvos/qvoslobstorage.h"

// Sort keys and column LOB storages are handed out as mutable references, so an edit made through
// them does not pass a setter; the change flags then have to be re-evaluated separately.
class QVOS_API QvosAdvQueueTable : public QvosExtentObj {
 public:
  QvosAdvQueueTable();
  QvosAdvQueueTable(const QvosAdvQueueTable& other);
  ~QvosAdvQueueTable() override;

  using QvosExtentObj::Init;
  QvoResult Reinit(long flags = 0) override;
  QvoResult Commit() override;
  QvoResult Drop() override;
  int GetNumPages() override;
  QvoPropertyPage* GetPageAt(int index) override;
  // Declaring this overload would hide the base class's other Init overloads; the using
  // declaration above keeps them callable on this type.
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;

  void LobStorageChanged(int changed) override;
  void GetLobColumns(CStringList& out) override;
  int IsLobStorageEditable(QvxnString name) override;
  void SaveExtentState() override;
  void UpdateModified() override;
  void AddStorageInfoParams(QveParamSet& params) override;
  virtual void GetQueueLobColumns(CStringList& out);

  QvoResult SetQueueTableName(const QvxnString& name);
  QvoResult SetViewSchema(const QvxnString& schema);
  void SetOwner(const QvxnString& v);
  void SetPayloadType(const QvxnString& v);
  void SetMultipleRecipients(int v);
  void SetTransactionalMessageGrouping(int v);
  void SetUserComment(const QvxnString& v);
  void SetObjectType(const QvxnString& v);
  void SetObjectSchema(const QvxnString& v);
  // To be called after editing the list from GetSortColumns, since nothing else here notices such
  // an edit.
  void OnModifiedSortList() { UpdateModified(); }

  QvxnString GetOwner() const { return owner_; }
  const QvxnString& GetUserComment() const { return comment_; }
  const QvxnString& GetObjectType() const { return objectType_; }
  const QvxnString& GetObjectSchema() const { return objectSchema_; }
  const QvxnString& GetSortOrder() const { return sortOrder_; }
  CStringList& GetSortColumns() { return sortKeys_; }
  // Matches the exact upper-case text only: "raw" or an empty payload makes both this test and the
  // OBJECT one false.
  BOOL IsPayloadTypeRaw() const { return payload_.Compare("RAW") == 0; }
  BOOL IsPayloadTypeObject() const { return payload_.Compare("OBJECT") == 0; }
  // True only for exactly 1, so any other non-zero value passed as the flag reads as off.
  BOOL IsMultipleRecipients() const { return multiple_ == 1; }
  BOOL IsTransactionalMessageGrouping() const { return grouping_ == 1; }
  static void CopyLists(const CStringList& from, CStringList& to);

  QvosLobStorage* FindLobStorage(const QvxnString& column, int attributeMode);
  QvosLobStorage* GetOrAddLobStorage(const QvxnString& column, int attributeMode);
  void PruneLobStorage(const CStringList& columns);
  void RemoveAllLobStorage(int attributeMode);
  // Stores the flag only; unlike OnModifiedSortList it does not run UpdateModified.
  void SetLobAttributesTogether(int on) { lobTogether_ = on; }
  int GetLobAttributesTogether() const { return lobTogether_; }
  QvosLobStorageList& ColumnLobStorage() { return columnLobs_; }

  BOOL AreLobColumns();
  BOOL AreLobColumns2M();
  QvoResult Validate() const;
  QvoResult Apply(int mode);
  // The sort keys joined by ",".
  QvxnString SortKeysText() const;

 private:
  QvoResult LoadFromCatalog();

  // The payload starts as "RAW", so IsPayloadTypeRaw holds on a default-constructed table until
  // another payload is stored.
  QvxnString owner_, payload_ = "RAW", sortOrder_;
  int multiple_ = 0, grouping_ = 0;
  QvxnString comment_, objectType_;
  // Order matters: PRIORITY followed by ENQ_TIME is joined as "PRIORITY,ENQ_TIME", the reverse
  // order as "ENQ_TIME,PRIORITY".
  CStringList sortKeys_;
  QvxnString objectSchema_;
  int lobTogether_ = 0;
  // Two separate lists; ColumnLobStorage exposes only the first.
  QvosLobStorageList columnLobs_, attributeLobs_;
};
