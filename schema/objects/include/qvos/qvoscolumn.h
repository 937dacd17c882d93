// A column of a table, a cluster or the table the wizard builds: texts and
// flags with a loaded copy each, so an ALTER carries only what changed; and
// the owners' ordered list of columns.
#pragma once

#include "plat/admin/qvxclistwidget.h"
#include "plat/admin/qvxnstring.h"
#include "plat/ui/collections.h"
#include "qvos/qvos_api.h"

class QVOS_API QvosColumn : public CObject {
 public:
  // First-assignment bits of the tracked fields (bit 9 belongs to none).
  enum : unsigned {
    kName = 1u << 0,
    kDatatype = 1u << 1,
    kLength = 1u << 2,
    kPrecision = 1u << 3,
    kDefaultValue = 1u << 4,
    kClusterColumnName = 1u << 5,
    kClusterColumnIdx = 1u << 6,
    kNotNull = 1u << 7,
    kUnique = 1u << 8,
    kRefdSchema = 1u << 10,
    kRefdTable = 1u << 11,
    kRefdColumn = 1u << 12,
    kCheckCond = 1u << 13,
    kDatatypeSchema = 1u << 14,
    kDatatypeRef = 1u << 15,
    kScopeSchema = 1u << 16,
    kScopeTable = 1u << 17,
    kAllTracked = 0x3FDFF
  };

  QvosColumn();
  QvosColumn(const QvosColumn& other);
  QvosColumn& operator=(const QvosColumn&) = delete;
  ~QvosColumn() override;

  const QvxnString& GetColumnName() const { return Text(kName); }
  const QvxnString& GetDatatype() const { return Text(kDatatype); }
  const QvxnString& GetLength() const { return Text(kLength); }
  const QvxnString& GetPrecision() const { return Text(kPrecision); }
  const QvxnString& GetDefaultValue() const { return Text(kDefaultValue); }
  const QvxnString& GetClusterColumnName() const { return Text(kClusterColumnName); }
  const QvxnString& GetRefdSchema() const { return Text(kRefdSchema); }
  const QvxnString& GetRefdTable() const { return Text(kRefdTable); }
  const QvxnString& GetRefdColumn() const { return Text(kRefdColumn); }
  const QvxnString& GetCheckCond() const { return Text(kCheckCond); }
  const QvxnString& GetDatatypeSchema() const { return Text(kDatatypeSchema); }
  const QvxnString& GetDatatypeRef() const { return Text(kDatatypeRef); }
  const QvxnString& GetScopeSchema() const { return Text(kScopeSchema); }
  const QvxnString& GetScopeTable() const { return Text(kScopeTable); }
  const QvxnString& GetOldColumnName() const { return oldName_; }
  const QvxnString& GetOldDatatype() const { return oldDatatype_; }
  const QvxnString& GetOldDatatypeSchema() const { return oldDatatypeSchema_; }

  int IsNew() const { return new_; }
  int IsNotNull() const { return notNull_; }
  int IsUnique() const { return unique_; }
  int GetClusterColumnIdx() const { return clusterIdx_; }
  int IsPartitionedColumn() const { return partitioned_; }

  // The datatype as a statement writes it: NUMBER(10,2), VARCHAR2(30), or a
  // user-defined type as REF "S"."T". Sizes stand only as whole numbers and
  // names only quoted; a type name that cannot be quoted gives an empty text.
  QvxnString GetDatatypeDesc() const;
  // The byte length of a value of the datatype when no size is given.
  unsigned GetColMaxLength();
  unsigned GetMaxLength() const { return maxLength_; }
  static int IsPredefinedType(const QvxnString& datatype);

  // Tracked assignment: the first assignment after construction also
  // defines the loaded value.
  void SetColumnName(const QvxnString& v) { SetText(kName, v); }
  void SetDatatype(const QvxnString& v) { SetText(kDatatype, v); }
  void SetLength(const QvxnString& v) { SetText(kLength, v); }
  void SetPrecision(const QvxnString& v) { SetText(kPrecision, v); }
  void SetDefaultValue(const QvxnString& v) { SetText(kDefaultValue, v); }
  void SetClusterColumnName(const QvxnString& v) { SetText(kClusterColumnName, v); }
  void SetRefdSchema(const QvxnString& v) { SetText(kRefdSchema, v); }
  void SetRefdTable(const QvxnString& v) { SetText(kRefdTable, v); }
  void SetRefdColumn(const QvxnString& v) { SetText(kRefdColumn, v); }
  void SetCheckCond(const QvxnString& v) { SetText(kCheckCond, v); }
  void SetDatatypeSchema(const QvxnString& v) { SetText(kDatatypeSchema, v); }
  void SetDatatypeRef(const QvxnString& v) { SetText(kDatatypeRef, v); }
  void SetScopeSchema(const QvxnString& v) { SetText(kScopeSchema, v); }
  void SetScopeTable(const QvxnString& v) { SetText(kScopeTable, v); }
  void SetClusterColumnIdx(int v) { SetInt(kClusterColumnIdx, clusterIdx_, loadedClusterIdx_, v); }
  void SetNotNull(int v) { SetInt(kNotNull, notNull_, loadedNotNull_, v); }
  void SetUnique(int v) { SetInt(kUnique, unique_, loadedUnique_, v); }

  void SetOldColumnName(const QvxnString& v) { oldName_ = v, Changed(); }
  void SetOldDatatype(const QvxnString& v) { oldDatatype_ = v, Changed(); }
  void SetOldDatatypeSchema(const QvxnString& v) { oldDatatypeSchema_ = v, Changed(); }
  void SetPartitionedColumn(int v) { partitioned_ = v, Changed(); }
  void SetNew(int v);
  void MarkUnmodified() { SaveState(); }

  // The first-assignment flags still set.
  unsigned GetFirstAssignmentMask() const { return first_; }

  int WasModified() const;
  int NameWasModified() const { return Differs(kName); }
  int DatatypeWasModified() const { return Differs(kDatatype); }
  int LengthWasModified() const { return Differs(kLength); }
  int PrecisionWasModified() const { return Differs(kPrecision); }
  int DefaultValueWasModified() const { return Differs(kDefaultValue); }
  int NotNullWasModified() const { return notNull_ != loadedNotNull_; }
  int UniqueWasModified() const { return unique_ != loadedUnique_; }
  int RefdSchemaWasModified() const { return Differs(kRefdSchema); }
  int RefdTableWasModified() const { return Differs(kRefdTable); }
  int RefdColumnWasModified() const { return Differs(kRefdColumn); }
  int CheckCondWasModified() const { return Differs(kCheckCond); }
  int DatatypeSchemaWasModified() const { return Differs(kDatatypeSchema); }
  int DatatypeRefWasModified() const { return Differs(kDatatypeRef); }
  int ScopeSchemaWasModified() const { return Differs(kScopeSchema); }
  int ScopeTableWasModified() const { return Differs(kScopeTable); }
  int ClusterColumnWasModified() const {
    return Differs(kClusterColumnName) || clusterIdx_ != loadedClusterIdx_;
  }
  int Nameand1WasModified() const { return GetColumnName() != oldName_; }

  // Changes with every change of the column (a field, its loaded copy, its
  // new mark), never to a value another column had: what an owner wrote
  // from the column holds while the revision stays.
  unsigned long long GetRevision() const { return revision_; }
  // The clause its owner last wrote for the column: the revision and the
  // form (new or stored) it was written for, and its text.
  struct WrittenClause {
    unsigned long long revision = 0;
    int form = -1;
    QvxnString text;
  };
  WrittenClause& GetWrittenClause() const { return written_; }

 private:
  void Changed();
  static constexpr int kBits = 18;
  static int Bit(unsigned flag);
  const QvxnString& Text(unsigned flag) const { return cur_[Bit(flag)]; }
  void SetText(unsigned flag, const QvxnString& v);
  void SetInt(unsigned flag, int& cur, int& loaded, int v);
  int Differs(unsigned flag) const { return cur_[Bit(flag)] != loaded_[Bit(flag)] ? 1 : 0; }
  void SaveState();

  QvxnString cur_[kBits], loaded_[kBits];
  int clusterIdx_ = -1, loadedClusterIdx_ = -1;
  int notNull_ = 0, loadedNotNull_ = 0;
  int unique_ = 0, loadedUnique_ = 0;
  unsigned first_ = kAllTracked;
  int new_ = 0;
  int partitioned_ = 0;
  QvxnString oldName_, oldDatatype_, oldDatatypeSchema_;
  unsigned maxLength_ = 0;
  unsigned long long revision_ = 0;
  mutable WrittenClause written_;
};

// The columns of an owner, in column order. The list does not delete its
// entries when it goes; the two removals delete the entry they remove.
class QVOS_API QvosColumnList : public CObList {
 public:
  QvosColumnList();
  ~QvosColumnList() override;

  void AddColumn(QvosColumn* column);
  void RemoveColumn(QvosColumn* column);
  void RemoveColumnAt(POSITION pos);
  void MoveColumnUp(QvosColumn* column);
  void MoveColumnDown(QvosColumn* column);
  void InsertColumnBefore(int index, QvosColumn* column);
  void InsertColumnAfter(int index, QvosColumn* column);
};

// One column as a row of a multi-column list: name, datatype as stored,
// default, "Yes" or "No" for nulls allowed, cluster column. The row reads
// the column each time it is asked; it does not own it.
class QVOS_API QvosColumnRowItem : public QvxcRowItem {
 public:
  QvosColumnRowItem() : QvxcRowItem(-1, 0) {}
  ~QvosColumnRowItem() override;
  void SetColumn(QvosColumn* column) { column_ = column; }
  QvosColumn* GetColumn() const { return column_; }
  CString GetTextData(int column) override;

 private:
  QvosColumn* column_ = nullptr;
};

namespace qvos {

// A column's datatype as the server reads it (case-blind, a size written in
// the text apart): the upper-case built-in name ("VARCHAR2", "LONG",
// "NCHAR"), or empty for a type a user defined. `size`, when given, gets the
// first figure written in the datatype text, or stays empty.
QVOS_API QvxnString BuiltInDatatype(const QvosColumn& column, CString* size = nullptr);

}  // namespace qvos
