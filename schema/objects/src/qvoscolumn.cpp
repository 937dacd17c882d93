#include "qvos/qvoscolumn.h"

#include "plat/admin/qmrtrace.h"
#include "qvos/qvosident.h"

namespace {

constexpr const char* kSource = "qvoscol";

// A size as it may stand between the parentheses of a datatype.
bool SizeText(const QvxnString& v, CString& out) {
  if (!qvos::IsWholeNumber(v)) return false;
  out = v;
  out.Trim();
  return true;
}

}  // namespace

// ---- QvosColumn ----

QvosColumn::QvosColumn() { SaveState(); }

QvosColumn::QvosColumn(const QvosColumn& other)
    : CObject(),
      clusterIdx_(other.clusterIdx_),
      notNull_(other.notNull_),
      unique_(other.unique_),
      first_(other.first_),
      new_(other.new_),
      maxLength_(other.maxLength_) {
  for (int i = 0; i < kBits; ++i) cur_[i] = other.cur_[i];
  SaveState();
}

QvosColumn::~QvosColumn() = default;

int QvosColumn::Bit(unsigned flag) { return __builtin_ctz(flag); }

void QvosColumn::SetText(unsigned flag, const QvxnString& v) {
  const int b = Bit(flag);
  cur_[b] = v;
  if (first_ & flag) {
    loaded_[b] = v;
    first_ &= ~flag;
  }
}

void QvosColumn::SetInt(unsigned flag, int& cur, int& loaded, int v) {
  cur = v;
  if (first_ & flag) {
    loaded = v;
    first_ &= ~flag;
  }
}

void QvosColumn::SaveState() {
  for (int i = 0; i < kBits; ++i) loaded_[i] = cur_[i];
  loadedClusterIdx_ = clusterIdx_;
  loadedNotNull_ = notNull_;
  loadedUnique_ = unique_;
}

void QvosColumn::SetNew(int v) {
  new_ = v;
  if (v == 0) SaveState();
}

int QvosColumn::WasModified() const {
  return NameWasModified() || DatatypeWasModified() || LengthWasModified() || PrecisionWasModified() ||
         DefaultValueWasModified() || ClusterColumnWasModified() || NotNullWasModified() || UniqueWasModified() ||
         RefdSchemaWasModified() || RefdTableWasModified() || RefdColumnWasModified() || CheckCondWasModified() ||
         DatatypeSchemaWasModified() || DatatypeRefWasModified() || ScopeSchemaWasModified() ||
         ScopeTableWasModified();
}

int QvosColumn::IsPredefinedType(const QvxnString& datatype) {
  static const char* const kTypes[] = {"VARCHAR2", "NUMBER",   "DATE",         "RAW",  "CHAR",
                                       "CHARACTER", "CHARACTER VARYING", "CHAR VARYING", "NUMERIC", "DECIMAL",
                                       "DEC",      "INTEGER",  "INT",          "SMALLINT", "FLOAT",
                                       "DOUBLE PRECISION", "REAL", "BLOB",      "CLOB",  "BFILE"};
  for (const char* t : kTypes)
    if (datatype == t) return 1;
  return 0;
}

QvxnString QvosColumn::GetDatatypeDesc() const {
  const QvxnString& type = GetDatatype();
  QvxnString out;
  CString size, scale;
  if (IsPredefinedType(type)) {
    out = type;
    if (type == "NUMBER") {
      if (SizeText(GetLength(), size)) {
        out += "(" + size;
        if (SizeText(GetPrecision(), scale)) out += "," + scale;
        out += ")";
      }
    } else if (type == "CHAR" || type == "VARCHAR2" || type == "RAW") {
      if (SizeText(GetLength(), size)) out += "(" + size + ")";
    }
    return out;
  }
  // The built-ins the list leaves out stand as they are.
  if (type == "LONG" || type == "LONG RAW" || type == "ROWID" || type == "MLSLABEL") return type;
  // A user-defined type: its schema and name only as quoted names.
  CString quotedType, quotedSchema;
  if (!qvos::QuoteStoredName(type, quotedType)) {
    QmrTrace("QvosColumn: the datatype of column %s cannot stand in a statement\n", GetColumnName().GetString());
    return out;
  }
  if (!GetDatatypeSchema().IsEmpty() && !qvos::QuoteStoredName(GetDatatypeSchema(), quotedSchema)) {
    QmrTrace("QvosColumn: the datatype schema of column %s cannot stand in a statement\n",
             GetColumnName().GetString());
    return out;
  }
  if (GetDatatypeRef() == "REF") out += "REF ";
  if (!quotedSchema.IsEmpty()) out += quotedSchema + ".";
  out += quotedType;
  return out;
}

unsigned QvosColumn::GetColMaxLength() {
  static const struct {
    const char* type;
    unsigned length;
  } kLengths[] = {{"NUMBER", 21}, {"DATE", 7}, {"ROWID", 6}, {"MLSLABEL", 5}, {"CHAR", 1}, {"VARCHAR2", 0}, {"RAW", 0}};
  for (const auto& l : kLengths) {
    if (GetDatatype() == l.type) {
      maxLength_ = l.length;
      return maxLength_;
    }
  }
  // Any other type has no length of its own: it adds nothing to an estimate.
  QmrAssertFailedLine(kSource, 190);
  maxLength_ = 0;
  return maxLength_;
}

// ---- QvosColumnList ----

QvosColumnList::QvosColumnList() = default;
QvosColumnList::~QvosColumnList() = default;

void QvosColumnList::AddColumn(QvosColumn* column) { AddTail(column); }

void QvosColumnList::RemoveColumn(QvosColumn* column) {
  POSITION pos = Find(column);
  if (!pos) return;
  RemoveAt(pos);
  delete column;
}

void QvosColumnList::RemoveColumnAt(POSITION pos) {
  if (!pos) {
    QmrAssertFailedLine(kSource, 230);
    return;
  }
  CObject* column = GetAt(pos);
  RemoveAt(pos);
  delete column;
}

void QvosColumnList::MoveColumnUp(QvosColumn* column) {
  POSITION pos = Find(column);
  POSITION prev = pos;
  if (pos) GetPrev(prev);
  if (!pos || !prev) {
    QmrAssertFailedLine(kSource, 245);
    return;
  }
  SetAt(pos, GetAt(prev));
  SetAt(prev, column);
}

void QvosColumnList::MoveColumnDown(QvosColumn* column) {
  POSITION pos = Find(column);
  POSITION next = pos;
  if (pos) GetNext(next);
  if (!pos || !next) {
    QmrAssertFailedLine(kSource, 258);
    return;
  }
  SetAt(pos, GetAt(next));
  SetAt(next, column);
}

void QvosColumnList::InsertColumnBefore(int index, QvosColumn* column) {
  // Past the last entry there is no position: the framework inserts at the head.
  InsertBefore(FindIndex(index), column);
}

void QvosColumnList::InsertColumnAfter(int index, QvosColumn* column) {
  // Past the last entry: at the tail.
  InsertAfter(FindIndex(index), column);
}
