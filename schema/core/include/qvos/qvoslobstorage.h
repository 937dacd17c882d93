// LOB storage definitions: the segment storage of a LOB's data segment and of
// its LOB index, one definition per LOB column (or group of LOB attributes)
// with CHUNK, PCTVERSION, CACHE, LOGGING and storage in row, and the owner's
// list of them, which build the STORE AS and MODIFY LOB clauses.
#pragma once

#include "plat/ui/collections.h"
#include "qvos/qvos_api.h"
#include "qvos/qvosextentobj.h"

// The segment storage of one LOB data segment or LOB index.
class QVOS_API QvosLobDSIX : public QvosExtentObj {
 public:
  QvosLobDSIX();
  ~QvosLobDSIX() override;

  void CheckStorageModified() override;
  void UpdateModified() override;
  // The loaded copy back into every value but the tablespace.
  virtual void RestoreStorageExceptTablespace();

  int m_isIndex = 0;

  // "GetDSStorageInfo" and "GetIxStorageInfo" into the current values, then
  // they become the loaded copy.
  void LoadDataSegmentStorage(const QvxnString& segment);
  void LoadIndexStorage(const QvxnString& index);

 private:
  // One of them: the index's row carries its INITRANS and MAXTRANS too.
  void LoadSegmentStorage(const char* action, const QvxnString& name, bool index);
};

class QVOS_API QvosLobStorage : public CObject {
 public:
  QvosLobStorage();
  explicit QvosLobStorage(QvosExtentObj* owner);
  explicit QvosLobStorage(QvxnString column);
  QvosLobStorage(QvosExtentObj* owner, const QvxnString& column);
  ~QvosLobStorage() override;

  // Names the two storage objects after `baseName`, asks the owner whether the
  // LOB is new, and loads an existing one (or any, with `forceLoad`).
  void Init(QvxnString baseName, CoWubSes* session, QvxnString qualifiedName, int forceLoad);

  void SetLogging(int on);
  void SetCache(int on);
  void SetStorageInRow(int on);
  void SetChunk(const QvxnString& v);
  void SetPctVersion(const QvxnString& v);
  void SetColumnName(const QvxnString& v) { column_ = v; }
  QvxnString GetChunk() const { return chunk_; }
  QvxnString GetPctVersion() const { return pctVersion_; }
  QvxnString GetColumnName() const { return column_; }
  int GetLogging() const { return logging_; }
  int GetCache() const { return cache_; }
  int GetStorageInRow() const { return inRow_; }
  int IsModified() const { return modified_; }
  int IsNewLob() const { return newLob_; }
  const QvxnString& GetSegmentName() const { return segmentName_; }
  const QvxnString& GetLobIndexName() const { return lobIndexName_; }
  QvosLobDSIX& DataSegment() { return ds_; }
  QvosLobDSIX& LobIndex() { return ix_; }

  void CheckModified(int unused = 0);
  // The checks before a commit: the name, CHUNK (3473), PCTVERSION (3474) and
  // the storage of both segments (3460-3470).
  QvoResult Validate() const;

  void StoreAsClause(QvxnString& out, int attribute);
  void ModifyLobClause(QvxnString& out);
  void GetAttributePaths(QvxnString& out);

 private:
  void Load(const QvxnString& objectName);
  // The LOB's name as it stands in the clause; false when it may not stand there.
  bool ClauseName(int attribute, QvxnString& name);
  void CachingItems(QvxnString& out) const;

  QvosExtentObj* owner_ = nullptr;
  QvosLobDSIX ds_, ix_;
  QvxnString column_;
  int logging_ = 1, cache_ = 0, inRow_ = 1;
  QvxnString chunk_, pctVersion_;
  int loadedLogging_ = 1, loadedCache_ = 0, loadedInRow_ = 1;
  QvxnString loadedChunk_, loadedPctVersion_;
  QvxnString segmentName_, lobIndexName_;
  int modified_ = 0;
  int newLob_ = 0;
};

// The owner's LOB storage definitions; the list owns them.
class QVOS_API QvosLobStorageList : public CObList {
 public:
  QvosLobStorageList();
  virtual ~QvosLobStorageList();

  void AddLobStorage(QvosLobStorage* lob);
  void RemoveLobStorage(POSITION pos);
  QvosLobStorage* RemoveHead();
  void RemoveAll();

  QvxnString StoreAsClause();
  QvxnString AlterClause();
  QvxnString AttributeStoreAsClause();
  // The first failing check of the definitions.
  QvoResult Validate() const;
};
