// An index cluster or a hash cluster (managed-object kind 37): its size,
// kind, hash keys and hash function, key columns, parallel settings and
// segment storage loaded from the dictionary, with a loaded copy of what an
// ALTER can change; the checks before a commit, the CREATE, ALTER and DROP.
// Names reach the statements only quoted (qvos/qvosident.h), values only as
// digits and the hash expression only as one piece of its statement.
#pragma once

#include "qvos/qvos_api.h"
#include "qvos/qvoscolumn.h"
#include "qvos/qvosparallelextentobj.h"

class QVOS_API QvosCluster : public QvosParallelExtentObj {
 public:
  QvosCluster();
  // A new cluster like the source: its values and copies of its columns
  // (marked new); the loaded copies start empty.
  QvosCluster(const QvosCluster& source);
  QvosCluster& operator=(const QvosCluster&) = delete;
  ~QvosCluster() override;

  using QvosParallelExtentObj::Init;
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;
  QvoResult Reinit(long flags = 0) override;
  QvoResult Commit() override;
  // Drops the cluster after the question 1001 is answered Yes.
  QvoResult Drop() override;
  int GetNumPages() override;
  QvoPropertyPage* GetPageAt(int index) override;

  void SaveExtentState() override;
  void UpdateModified() override;
  void AddStorageInfoParams(QveParamSet& params) override;

  // Kind, size and hash settings.
  int GetHash() const { return hash_; }
  int GetHashDefFun() const { return hashDefFun_; }
  const QvxnString& GetHashColumn() const { return hashExpression_; }
  QvxnString GetHashKeys() const { return hashKeys_; }
  QvxnString GetSize() const { return size_; }
  QvosUnit GetSizeUnit() const { return sizeUnit_; }
  void SetHash(int v);
  void SetHashKeys(const QvxnString& v);
  void SetHashDefFun(int v);
  void SetHashColumn(const QvxnString& v);
  // "-1": no SIZE clause at all.
  QvoResult SetSize(const QvxnString& size, QvosUnit unit);
  QvoResult SetClusterName(const QvxnString& name);
  QvoResult SetClusterSchema(const QvxnString& schema);

  // Key columns, in key order (the cluster owns them).
  QvosColumnList& GetColumnList() { return columns_; }
  BOOL IsColumnListEmpty() const { return columns_.IsEmpty(); }
  POSITION GetFirstColumnPos() const { return columns_.GetHeadPosition(); }
  QvosColumn* GetNextColumn(POSITION& pos) const { return static_cast<QvosColumn*>(columns_.GetNext(pos)); }
  QvosColumn* GetColumn(const QvxnString& name) const;
  void AddColumn(QvosColumn* column);
  void RemoveColumn(QvosColumn* column);
  void ColumnChanged() { UpdateModified(); }

  // Clause fragments. A value that fails its check throws qvos::RefusedValue.
  QvxnString ColumnsClause();
  QvxnString SizeClause();
  QvxnString IndexHashClause();
  QvxnString ParallelClause();

  // The checks before a commit, in their fixed order, then the storage's.
  QvoResult ValidateEntries();
  // The CREATE or ALTER, run (execute) or only shown as the statement text.
  QvoResult RunStatement(int execute);

  // The datatype text of a column read from the dictionary.
  static QvxnString FormatDatatype(const QvxnString& type, const QvxnString& length, const QvxnString& precision,
                                   const QvxnString& scale);

 private:
  QvoResult Load();
  void LoadClusterDetails();
  void LoadParallelInfo();
  void LoadColumns();
  void LoadFreeLists();
  CString QuotedSchema() const;
  CString QuotedName() const;
  void ClearColumns();

  QvxnString size_;
  QvosUnit sizeUnit_ = QVOS_BYTES;
  int hash_ = 0;
  QvxnString hashKeys_;
  int hashDefFun_ = 1;
  QvxnString hashExpression_;
  QvosColumnList columns_;
  QvxnString loadedSize_;
  QvosUnit loadedSizeUnit_ = QVOS_BYTES;
};
