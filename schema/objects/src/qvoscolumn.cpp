#include "qvos/qvoscolumn.h"

#include <atomic>
#include <cctype>
#include <string>

#include "plat/admin/qmrtrace.h"
#include "qvos/qvosident.h"

namespace {

constexpr const char* kSource = "qvoscol";

// A size as it may stand between the parentheses of a datatype.
bool SizeText(const QvxnString& v, CString& out) { return qvos::UnsignedNumber(v, out); }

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

void QvosColumn::Changed() {
  static std::atomic<unsigned long long> last{0};
  revision_ = last.fetch_add(1, std::memory_order_relaxed) + 1;
}

void QvosColumn::SetText(unsigned flag, const QvxnString& v) {
  Changed();
  const int b = Bit(flag);
  cur_[b] = v;
  if (first_ & flag) {
    loaded_[b] = v;
    first_ &= ~flag;
  }
}

void QvosColumn::SetInt(unsigned flag, int& cur, int& loaded, int v) {
  Changed();
  cur = v;
  if (first_ & flag) {
    loaded = v;
    first_ &= ~flag;
  }
}

void QvosColumn::SaveState() {
  Changed();
  for (int i = 0; i < kBits; ++i) loaded_[i] = cur_[i];
  loadedClusterIdx_ = clusterIdx_;
  loadedNotNull_ = notNull_;
  loadedUnique_ = unique_;
}

void QvosColumn::SetNew(int v) {
  Changed();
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

namespace {

// The server's own type names, beside the twenty of IsPredefinedType: they
// are written as they stand, never quoted as if a user had defined them.
bool IsBuiltInName(const std::string& name) {
  static const char* const kNames[] = {
      "VARCHAR2", "NUMBER", "DATE", "RAW", "CHAR", "CHARACTER", "CHARACTER VARYING", "CHAR VARYING", "NUMERIC",
      "DECIMAL", "DEC", "INTEGER", "INT", "SMALLINT", "FLOAT", "DOUBLE PRECISION", "REAL", "BLOB", "CLOB", "BFILE",
      "LONG", "LONG RAW", "ROWID", "UROWID", "MLSLABEL", "VARCHAR", "NCHAR", "NVARCHAR2", "NCHAR VARYING",
      "NATIONAL CHAR", "NATIONAL CHARACTER", "NATIONAL CHAR VARYING", "NATIONAL CHARACTER VARYING", "NCLOB",
      "TIMESTAMP", "TIMESTAMP WITH TIME ZONE", "TIMESTAMP WITH LOCAL TIME ZONE", "INTERVAL YEAR TO MONTH",
      "INTERVAL DAY TO SECOND", "BINARY_FLOAT", "BINARY_DOUBLE"};
  for (const char* n : kNames)
    if (name == n) return true;
  return false;
}

// A datatype as an editor may hold it ("number", "VARCHAR2(30)",
// "timestamp(6) with time zone"): words and size groups of whole numbers.
// On success `bare` is the upper-case name without sizes, `written` the
// type as a statement writes it (upper case, single blanks, "(10,2)").
bool ParseBuiltIn(const std::string& text, std::string& bare, std::string& written, bool& sized,
                  std::string* firstSize = nullptr) {
  bare.clear();
  written.clear();
  sized = false;
  size_t i = 0;
  const size_t n = text.size();
  auto blank = [&](size_t k) { return k < n && (text[k] == ' ' || text[k] == '\t'); };
  while (blank(i)) ++i;
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (std::isalpha(c) || c == '_') {
      std::string word;
      while (i < n && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'))
        word.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(text[i++]))));
      if (!bare.empty()) bare += ' ';
      bare += word;
      if (!written.empty()) written += ' ';
      written += word;
    } else if (c == '(') {
      // Sizes: one or two whole numbers; an empty group stands for no size.
      std::string figures[2];
      int count = 0;
      ++i;
      for (;;) {
        while (blank(i)) ++i;
        std::string digits;
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) digits.push_back(text[i++]);
        while (blank(i)) ++i;
        if (digits.empty()) {
          if (count == 0 && i < n && text[i] == ')') break;
          return false;
        }
        if (count == 2 || digits.size() > 9) return false;
        figures[count++] = digits;
        if (i < n && text[i] == ',') {
          ++i;
          continue;
        }
        break;
      }
      if (i >= n || text[i] != ')') return false;
      ++i;
      if (written.empty() || written.back() == ')') return false;
      if (count) {
        written += "(" + figures[0] + (count == 2 ? "," + figures[1] : "") + ")";
        if (firstSize && !sized) *firstSize = figures[0];
        sized = true;
      }
    } else {
      return false;
    }
    while (blank(i)) ++i;
  }
  return IsBuiltInName(bare);
}

}  // namespace

QvxnString QvosColumn::GetDatatypeDesc() const {
  const QvxnString& type = GetDatatype();
  QvxnString out;
  CString size, scale;
  std::string bare, written;
  bool sized = false;
  // A type with a schema or a REF is always one a user defined.
  if (GetDatatypeSchema().IsEmpty() && GetDatatypeRef().IsEmpty() && ParseBuiltIn(type.str(), bare, written, sized)) {
    // A size held in the datatype itself (as the column dialog stores it)
    // is the one written; otherwise the length and precision fields give it.
    if (sized) return QvxnString(written);
    out = QvxnString(written);
    if (bare == "NUMBER") {
      if (SizeText(GetLength(), size)) {
        out += "(" + size;
        if (SizeText(GetPrecision(), scale)) out += "," + scale;
        out += ")";
      }
    } else if (bare == "CHAR" || bare == "VARCHAR2" || bare == "RAW") {
      if (SizeText(GetLength(), size)) out += "(" + size + ")";
    }
    return out;
  }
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

namespace qvos {

QvxnString BuiltInDatatype(const QvosColumn& column, CString* size) {
  if (size) size->Empty();
  if (!column.GetDatatypeSchema().IsEmpty() || !column.GetDatatypeRef().IsEmpty()) return QvxnString();
  std::string bare, written, first;
  bool sized = false;
  if (!ParseBuiltIn(column.GetDatatype().str(), bare, written, sized, &first)) return QvxnString();
  if (size) *size = CString(first);
  return QvxnString(bare);
}

}  // namespace qvos

unsigned QvosColumn::GetColMaxLength() {
  static const struct {
    const char* type;
    unsigned length;
  } kLengths[] = {{"NUMBER", 21}, {"DATE", 7}, {"ROWID", 6}, {"MLSLABEL", 5}, {"CHAR", 1}, {"VARCHAR2", 0}, {"RAW", 0}};
  // The type as the server reads it: "char" and "VARCHAR2(30)" are CHAR and VARCHAR2.
  const QvxnString type = qvos::BuiltInDatatype(*this);
  for (const auto& l : kLengths) {
    if (type == l.type) {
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

// ---- QvosColumnRowItem ----

QvosColumnRowItem::~QvosColumnRowItem() = default;

CString QvosColumnRowItem::GetTextData(int column) {
  if (column < 0 || column > 4) QmrAssertFailedLine(kSource, 1009);
  if (!column_) return CString();
  switch (column) {
    case 0:
      return column_->GetColumnName();
    case 1:
      return column_->GetDatatype();
    case 2:
      return column_->GetDefaultValue();
    case 3:
      return column_->IsNotNull() ? "No" : "Yes";
    default:
      return column_->GetClusterColumnName();
  }
}
