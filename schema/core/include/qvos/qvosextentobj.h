// The base of every schema object that owns a segment: its storage values
// with a loaded copy (an ALTER carries only what changed), the inputs and
// results of the automatic storage calculation, the STORAGE and TABLESPACE
// clause fragments, their validation and their loading from the dictionary.
#pragma once

#include "plat/ui/collections.h"
#include "qvos/qvos_api.h"
#include "qvos/qvoschemaobject.h"
#include "qvos/qvosunit.h"

class QveParamSet;

// The storage values of a segment, all as text (empty: not specified).
struct QVOS_API QvosStorageValues {
  QvxnString tablespace, pctFree, pctUsed, iniTrans, maxTrans;
  QvxnString iniExtent;
  QvosUnit iniUnit = QVOS_KILOBYTES;
  QvxnString nextExtent;
  QvosUnit nextUnit = QVOS_KILOBYTES;
  QvxnString minExtents, maxExtents, pctIncrease, freelists, freelistGroups;
  int maxExtValueYN = 1;  // 0: MAXEXTENTS UNLIMITED

  // Any field differs, compared in the fixed order (texts exactly).
  bool DiffersFrom(const QvosStorageValues& o) const;
};

class QVOS_API QvosExtentObj : public QvoSchemaObject {
 public:
  // Clause items of the storage item mask.
  enum : unsigned {
    kTablespace = 0x1,
    kIniTrans = 0x2,
    kMaxTrans = 0x4,
    kPctFree = 0x8,
    kPctUsed = 0x10,
    kInitial = 0x20,
    kNext = 0x40,
    kPctIncrease = 0x80,
    kMinExtents = 0x100,
    kMaxExtents = 0x200,
    kFreelists = 0x400,
    kFreelistGroups = 0x800,
    kAllItems = 0xFFF
  };

  ~QvosExtentObj() override;

  // Parallel settings: the kinds that have them override these.
  virtual int GetParallel();
  virtual int GetDegValue();
  virtual const QvxnString& GetDegree();
  virtual int GetInstValue();
  virtual const QvxnString& GetInstances();
  virtual int GetParallelQueryYN() const;
  virtual int GetParallelServerYN() const;
  virtual void SetParallel(int);
  virtual void SetDegValue(int);
  virtual void SetDegree(const QvxnString&);
  virtual void SetInstValue(int);
  virtual void SetInstances(const QvxnString&);
  virtual void CheckParallelModified();
  // Estimates of the automatic calculation, in bytes.
  virtual void GetAutoCalcInitialValue(QvxnString& out);
  virtual void GetAutoCalcNextValue(QvxnString& inOut);
  virtual void GetAutoCalcValue(QvxnString& out, const QvxnString& rows);
  // LOB storage of the object.
  virtual void LobStorageChanged(int changed);
  virtual void GetLobColumns(CStringList& out);
  virtual int IsLobStorageEditable(QvxnString name);
  virtual void SaveExtentState();
  virtual void RestoreExtentState();
  virtual void CheckStorageModified();
  virtual void UpdateModified() = 0;
  virtual void AddStorageInfoParams(QveParamSet& params);
  virtual unsigned GetStorageItemMask();

  // Current storage values.
  const QvxnString& GetTablespace() const { return cur_.tablespace; }
  const QvxnString& GetPctFree() const { return cur_.pctFree; }
  const QvxnString& GetPctUsed() const { return cur_.pctUsed; }
  const QvxnString& GetIniTrans() const { return cur_.iniTrans; }
  const QvxnString& GetMaxTrans() const { return cur_.maxTrans; }
  const QvxnString& GetIniExtent() const { return cur_.iniExtent; }
  const QvxnString& GetNextExtent() const { return cur_.nextExtent; }
  const QvxnString& GetMinExtents() const { return cur_.minExtents; }
  const QvxnString& GetMaxExtents() const { return cur_.maxExtents; }
  const QvxnString& GetPctIncrease() const { return cur_.pctIncrease; }
  const QvxnString& GetFreelists() const { return cur_.freelists; }
  const QvxnString& GetFreelistGroups() const { return cur_.freelistGroups; }
  int GetMaxExtValueYN() const { return cur_.maxExtValueYN; }

  // Setters that store and re-evaluate the modified state.
  QvoResult SetTablespace(const QvxnString& v);
  QvoResult SetPctFree(const QvxnString& v);
  QvoResult SetPctUsed(const QvxnString& v);
  QvoResult SetIniTrans(const QvxnString& v);
  QvoResult SetMaxTrans(const QvxnString& v);
  QvoResult SetIniExtent(const QvxnString& v, QvosUnit unit);
  QvoResult SetNextExtent(const QvxnString& v, QvosUnit unit);
  QvoResult SetMinExtents(const QvxnString& v);
  QvoResult SetMaxExtents(const QvxnString& v);
  QvoResult SetPctIncrease(const QvxnString& v);
  QvoResult SetFreelists(const QvxnString& v);
  QvoResult SetFreelistGroups(const QvxnString& v);
  QvoResult SetMaxExtValueYN(int yn);
  // Setters that only store (loading, filling pages).
  QvoResult SetTablespaceNoUpd(const QvxnString& v);
  QvoResult SetPctFreeNoUpd(const QvxnString& v);
  QvoResult SetPctUsedNoUpd(const QvxnString& v);
  QvoResult SetIniTransNoUpd(const QvxnString& v);
  QvoResult SetMaxTransNoUpd(const QvxnString& v);
  QvoResult SetIniExtentNoUpd(const QvxnString& v, QvosUnit unit);
  QvoResult SetNextExtentNoUpd(const QvxnString& v, QvosUnit unit);
  QvoResult SetMinExtentsNoUpd(const QvxnString& v);
  QvoResult SetMaxExtentsNoUpd(const QvxnString& v);
  QvoResult SetPctIncreaseNoUpd(const QvxnString& v);
  QvoResult SetFreelistsNoUpd(const QvxnString& v);
  QvoResult SetFreelistGroupsNoUpd(const QvxnString& v);
  QvoResult SetMaxExtValueYNNoUpd(int yn);

  // The units, read directly by the storage pages.
  QvosUnit& IniUnit() { return cur_.iniUnit; }
  QvosUnit& NextUnit() { return cur_.nextUnit; }
  const QvosStorageValues& LoadedStorage() const { return loaded_; }

  // Compares with the loaded copy and keeps the answer in the modified flag.
  int IsModifyStorage();
  // The same comparison without touching the flag.
  int StorageInfoDefined() const;
  int IsStorageModified() const { return storageModified_; }

  // Automatic calculation inputs.
  void SetAutoCalc(int on) { autoCalc_ = on; }
  int GetAutoCalc() const { return autoCalc_; }
  void SetIniNoRows(const QvxnString& v) { iniNoRows_ = v; }
  const QvxnString& GetIniNoRows() const { return iniNoRows_; }
  void SetNextNoRows(const QvxnString& v) { nextNoRows_ = v; }
  const QvxnString& GetNextNoRows() const { return nextNoRows_; }
  void SetTimeUnit(QvxnString v) { timeUnit_ = v; }
  void SetTimeUnitPrev(QvxnString v) { timeUnitPrev_ = v; }
  const QvxnString& GetTimeUnit() const { return timeUnit_; }
  const QvxnString& GetTimeUnitPrev() const { return timeUnitPrev_; }
  void SetEstimatedPctFree(const QvxnString& v) { estimatedPctFree_ = v; }
  const QvxnString& GetEstimatedPctFree() const { return estimatedPctFree_; }
  void SetEstimatedPctUsed(const QvxnString& v) { estimatedPctUsed_ = v; }
  const QvxnString& GetEstimatedPctUsed() const { return estimatedPctUsed_; }
  const QvxnString& GetCalculatedInitialValue() const { return calcInitial_; }
  const QvxnString& GetCalculatedNextValue() const { return calcNext_; }

  // The storage clause of the automatic calculation.
  QvxnString GetAutoCalcStorageSQL();

  // The paths of the attributes of an object type (breadth-first). Modes:
  // 0 BLOB, CLOB and NCLOB attributes; 1 nested-table collections; 2 every scalar attribute.
  static QvoResult ExpandObjectAttributes(const QvxnString& typeName, QvxnString prefix, int mode, CStringList& out,
                                          CoWubSes* session, int quote, int firstOnly);

  // Change flags the storage pages set.
  int m_calcInputsChanged = 0;
  int m_initialRowsChanged = 0;
  int m_growthChanged = 0;
  int m_timeUnitChanged = 0;
  int m_lobStorageChanged = 0;
  int m_lobColumnsStale = 1;

  // Clause fragments and checks (used by the concrete kinds).
  QvxnString StorageClause();
  QvxnString StorageItemsClause(unsigned mask, int creating);
  QvxnString TablespaceClause();
  int TablespaceChanged() const;
  QvoResult ValidateStorage() const;
  void SetAutoCalcChanged(int changed);

 protected:
  explicit QvosExtentObj(QvoType type);
  QvosExtentObj(const QvosExtentObj& other);

  // Loads the storage values of an existing object ("StorageInfo"). A
  // missing dictionary row fails (message 3475), it never leaves empty values.
  QvoResult LoadStorageInfo();
  QvoResult LoadClusterStorageInfo(const QvxnString& schema, const QvxnString& cluster);

  QvosStorageValues& CurrentStorage() { return cur_; }
  QvosStorageValues& LoadedCopy() { return loaded_; }
  void SetStorageModifiedFlag(int m) { storageModified_ = m; }

 private:
  QvoResult RunStorageInfo(QveParamSet& params, bool setMaxExtValue);
  QvoResult Stored();  // after a setter: re-evaluate

  QvosStorageValues cur_, loaded_;
  int storageModified_ = 0;
  int autoCalc_ = 0;
  QvxnString iniNoRows_, nextNoRows_, timeUnit_, timeUnitPrev_;
  QvxnString estimatedPctFree_ = "20", estimatedPctUsed_ = "60";
  QvxnString calcInitial_, calcNext_;
  QvxnString empty_;
};
