// A snapshot refresh group (kind 48): the snapshots the server refreshes
// together, its next date, interval and options. A new group is made with
// its whole member list; an existing one is changed with the members taken
// out, the members added and only the properties that changed.
#pragma once

#include <string>
#include <vector>

#include "plat/admin/qvopropertypage.h"
#include "plat/admin/qvxnstring.h"
#include "plat/ui/collections.h"
#include "qvos/qvos_api.h"
#include "qvos/qvoschemaobject.h"

class QvosRefreshGroup;
class CBitmapButton;

#define IDD_RG_GENERAL 9470
#define IDC_RG_NAME 9471
#define IDC_RG_OWNER 9472
#define IDC_RG_IMPLICITDESTROY 9473
#define IDC_RG_NEXTDATE 9474
#define IDC_RG_INTERVAL 9475
#define IDC_RG_REFRESHAFTERERRORS 9476
#define IDC_RG_PUSHDEFERREDRPC 9477
#define IDC_RG_BROKENLABEL 9478
#define IDC_RG_BROKEN 9479
#define IDC_RG_USEDEFAULTRBS 9480
#define IDC_RG_RBSLABEL 9482
#define IDC_RG_RBS 9484
#define IDC_RG_REFRESHNOW 9495
#define IDD_RG_SNAPSHOTS 9490
#define IDC_RG_AVAILABLE 9491
#define IDC_RG_MEMBERS 9492
#define IDC_RG_ADD 9493
#define IDC_RG_REMOVE 9494

class QVOS_API QvosRefreshGroup : public QvoSchemaObject {
 public:
  enum TriState { kNo = 0, kYes = 1, kNotSet = 2 };

  QvosRefreshGroup();
  QvosRefreshGroup(const QvosRefreshGroup& other);
  ~QvosRefreshGroup() override;

  QvoResult Reinit(long flags = 0) override;
  QvoResult Commit() override;
  QvoResult Drop() override;
  int GetNumPages() override { return 2; }
  QvoPropertyPage* GetPageAt(int index) override;
  using QvoSchemaObject::Init;
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;
  // Re-evaluates the modified mark and the statement shown.
  virtual void UpdateModified();

  QvoResult RefreshNow();
  QvoResult SetRefreshGroupName(LPCTSTR name);
  QvoResult SetSchema(LPCTSTR owner);

  const QvxnString& GetNextDate() const { return nextDate_; }
  void SetNextDate(const QvxnString& v) { nextDate_ = v; }
  const QvxnString& GetInterval() const { return interval_; }
  void SetInterval(const QvxnString& v) { interval_ = v; }
  int GetImplicitDestroy() const { return implicitDestroy_; }
  void SetImplicitDestroy(int v) { implicitDestroy_ = v; }
  TriState GetUseDefaultRollbackSegment() const { return useDefaultRbs_; }
  void SetUseDefaultRollbackSegment(TriState v) { useDefaultRbs_ = v; }
  const QvxnString& GetRollbackSegment() const { return rollbackSegment_; }
  void SetRollbackSegment(const QvxnString& v) { rollbackSegment_ = v; }
  int GetMoveSnapshots() const { return moveSnapshots_; }
  void SetMoveSnapshots(int v) { moveSnapshots_ = v; }
  TriState GetPushDeferredRPC() const { return pushDeferredRpc_; }
  void SetPushDeferredRPC(TriState v) { pushDeferredRpc_ = v; }
  TriState GetRefreshAfterErrors() const { return refreshAfterErrors_; }
  void SetRefreshAfterErrors(TriState v) { refreshAfterErrors_ = v; }
  int GetBroken() const { return broken_; }

  CString GetFirstSnapshot();
  CString GetNextSnapshot();
  int AtEndOfSnapshots() const { return atEnd_; }
  int GetSnapshotCount() const { return members_.GetCount(); }
  void AddSnapshot(const CString& member);
  int RemoveSnapshot(const CString& member);
  void RemoveAllSnapshots() { members_.RemoveAll(); }

  void CheckMembersModified();
  void CheckNextDateModified();
  void CheckIntervalModified();
  void CheckImplicitDestroyModified();
  void CheckUseDefaultRollbackSegmentModified();
  void CheckPushDeferredRPCModified();
  void CheckRefreshAfterErrorsModified();
  void CheckRollbackSegment();

  // The parameters of the create (nine) or the alter (eleven), in order.
  std::vector<std::string> CreateParams();
  std::vector<std::string> AlterParams();

 private:
  void SetBroken(int v) { broken_ = v; }
  QvoResult LoadFromCatalog();
  QvoResult LoadMembers();
  void AcceptChanges();
  QvoResult Validate();
  QvoResult Apply(int execute);
  CString LiteralName();
  CString MembersClause();
  CString RemovedMembersClause();
  CString AddedMembersClause();
  CString NextDateClause();
  void SetCaption();

  POSITION position_ = nullptr;
  int atEnd_ = 1;
  CStringList members_;
  QvxnString nextDate_, interval_;
  int implicitDestroy_ = 0;
  TriState useDefaultRbs_ = kNotSet;
  int moveSnapshots_ = 0;
  TriState pushDeferredRpc_ = kNotSet, refreshAfterErrors_ = kNotSet;
  CStringList loadedMembers_;
  QvxnString loadedNextDate_, loadedInterval_;
  int loadedImplicitDestroy_ = 0;
  TriState loadedUseDefaultRbs_ = kNotSet;
  int loadedMoveSnapshots_ = 0;
  TriState loadedPushDeferredRpc_ = kNotSet, loadedRefreshAfterErrors_ = kNotSet;
  int broken_ = 0;
  QvxnString rollbackSegment_;
  int membersChanged_ = 0, nextDateChanged_ = 0, intervalChanged_ = 0, implicitDestroyChanged_ = 0,
      useDefaultRbsChanged_ = 0, pushDeferredRpcChanged_ = 0, refreshAfterErrorsChanged_ = 0;
};

class QVOS_API QvosRGGeneralPage : public QvoPropertyPage {
 public:
  explicit QvosRGGeneralPage(QvosRefreshGroup* group = nullptr);
  ~QvosRGGeneralPage() override;

  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void FillLists();
  QvosRefreshGroup::TriState ReadTriState(UINT id);
  void OnRefreshNow();

  QvosRefreshGroup* group_;
  int initialized_ = 0;
};

class QVOS_API QvosRGSnapshotsPage : public QvoPropertyPage {
 public:
  explicit QvosRGSnapshotsPage(QvosRefreshGroup* group = nullptr);
  ~QvosRGSnapshotsPage() override;

  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void OnAdd();
  void OnRemove();

  CBitmapButton* add_;
  CBitmapButton* remove_;
  QvosRefreshGroup* group_;
};
