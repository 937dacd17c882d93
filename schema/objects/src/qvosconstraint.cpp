#include "qvos/qvosconstraint.h"

#include "plat/admin/qmrtrace.h"
#include "qvos/qvosident.h"

namespace {

constexpr const char* kSource = "qvoscon";

QvxnString Joined(const CStringArray& items) {
  QvxnString out;
  for (int i = 0; i < items.GetSize(); ++i) {
    if (i) out += ", ";
    out += items[i];
  }
  return out;
}

// The names joined with ", ", each quoted; false when one cannot be.
bool QuotedList(const CStringArray& items, QvxnString& out) {
  out.Empty();
  for (int i = 0; i < items.GetSize(); ++i) {
    CString q;
    if (!qvos::QuoteStoredName(items[i], q)) {
      // An attribute of an object column or table, as the constraint page offers it
      // ("\"HOME\".\"CITY\""), is a checked path and stands as it is.
      if (!qvos::IsIdentifierPath(items[i])) return false;
      q = items[i];
    }
    if (i) out += ", ";
    out += q;
  }
  return true;
}

}  // namespace

// ---- QvosConstraint ----

QvosConstraint::QvosConstraint() = default;

QvosConstraint::QvosConstraint(const QvosConstraint& o)
    : CObject(),
      name_(o.name_),
      type_(o.type_),
      new_(1),
      dropped_(o.dropped_),
      dropCascade_(o.dropCascade_),
      disabled_(o.disabled_),
      refdSchema_(o.refdSchema_),
      refdConstraint_(o.refdConstraint_),
      refdTable_(o.refdTable_),
      cascadeOnDelete_(o.cascadeOnDelete_),
      check_(o.check_),
      initialized_(o.initialized_),
      numColumns_(o.numColumns_),
      loadedDisabled_(o.loadedDisabled_) {
  columns_.Copy(o.columns_);
  refdColumns_.Copy(o.refdColumns_);
}

QvosConstraint::~QvosConstraint() = default;

bool QvosConstraint::InBounds(int index, int line) const {
  if (index >= 0 && index < numColumns_ && index < columns_.GetSize() && index < refdColumns_.GetSize()) return true;
  QmrAssertFailedLine(kSource, line);
  return false;
}

QvxnString QvosConstraint::GetConsColumns() const { return Joined(columns_); }
QvxnString QvosConstraint::GetRefdColumns() const { return Joined(refdColumns_); }

QvxnString QvosConstraint::GetConsColumnAt(int index) const {
  return InBounds(index, 120) ? QvxnString(columns_[index]) : QvxnString();
}

QvxnString QvosConstraint::GetRefdColumnAt(int index) const {
  return InBounds(index, 126) ? QvxnString(refdColumns_[index]) : QvxnString();
}

int QvosConstraint::GetConsColumnIdx(const QvxnString& column) const {
  for (int i = 0; i < columns_.GetSize(); ++i)
    if (columns_[i] == column) return i;
  return -1;
}

void QvosConstraint::SetDisable(int flag, int alsoLoaded) {
  disabled_ = flag;
  if (alsoLoaded) loadedDisabled_ = flag;
}

void QvosConstraint::ClearContents() {
  refdSchema_.Empty();
  refdTable_.Empty();
  check_.Empty();
  cascadeOnDelete_ = 0;
  columns_.RemoveAll();
  refdColumns_.RemoveAll();
  numColumns_ = 0;
}

void QvosConstraint::SetDrop(int flag) {
  dropped_ = flag;
  if (flag) {
    ClearContents();
    dropCascade_ = 0;
  }
}

void QvosConstraint::SetDropCascade(int flag) {
  dropped_ = flag;
  dropCascade_ = flag;
  if (flag) ClearContents();
}

void QvosConstraint::ClearConstraint() { ClearContents(); }

int QvosConstraint::AddColumn(const QvxnString& column, const QvxnString& refdColumn) {
  const int before = columns_.GetSize();
  const bool paired = before == refdColumns_.GetSize();
  columns_.Add(column);
  refdColumns_.Add(refdColumn);
  if (!paired) {
    columns_.RemoveAt(columns_.GetSize() - 1);
    refdColumns_.RemoveAt(refdColumns_.GetSize() - 1);
    return -1;
  }
  ++numColumns_;
  return before;
}

void QvosConstraint::RemoveColumn(int index) {
  if (!InBounds(index, 190)) return;
  columns_.RemoveAt(index);
  refdColumns_.RemoveAt(index);
  --numColumns_;
}

void QvosConstraint::SetConsColumnAt(int index, const QvxnString& v) {
  if (InBounds(index, 198)) columns_[index] = v;
}

void QvosConstraint::SetRefdColumnAt(int index, const QvxnString& v) {
  if (InBounds(index, 203)) refdColumns_[index] = v;
}

BOOL QvosConstraint::ConstraintClause(QvxnString& out) const {
  out.Empty();
  QvxnString text;
  if (name_.IsEmpty()) {
    text = " ";
  } else {
    // A new constraint's name is read as typed, as the server reads it
    // ("pk_parts" is PK_PARTS); a loaded one is the dictionary's own.
    CString stored = name_, q;
    if (new_ && !qvos::NormaliseTypedName(name_, stored)) return FALSE;
    if (!qvos::QuoteStoredName(stored, q)) return FALSE;
    text = " CONSTRAINT " + q + " ";
  }
  QvxnString cols;
  if (type_ == "CHECK") {
    if (!qvos::IsSingleExpression(check_)) return FALSE;
    text += "CHECK (" + qvos::BlankLineEnds(check_) + ")";
  } else if (type_ == "UNIQUE") {
    if (!QuotedList(columns_, cols)) return FALSE;
    text += "UNIQUE  (" + cols + ")";
  } else if (type_ == "PRIMARY" || type_ == "FOREIGN") {
    if (!QuotedList(columns_, cols)) return FALSE;
    text += type_ + " KEY (" + cols + ")";
    if (type_ == "FOREIGN") {
      CString schema, table;
      QvxnString refd;
      if (!qvos::QuoteStoredName(refdSchema_, schema) || !qvos::QuoteStoredName(refdTable_, table) ||
          !QuotedList(refdColumns_, refd))
        return FALSE;
      text += " REFERENCES " + schema + "." + table + "(" + refd + ")";
      if (cascadeOnDelete_) text += " ON DELETE CASCADE";
    }
  }
  if (disabled_) text += " DISABLE";
  out = text;
  return TRUE;
}

BOOL QvosConstraint::EnableClause(QvxnString& out) const {
  out.Empty();
  CString q;
  if (!qvos::QuoteStoredName(name_, q)) return FALSE;
  out = " ENABLE CONSTRAINT " + q;
  return TRUE;
}

BOOL QvosConstraint::DisableClause(QvxnString& out) const {
  out.Empty();
  CString q;
  if (!qvos::QuoteStoredName(name_, q)) return FALSE;
  out = " DISABLE CONSTRAINT " + q;
  return TRUE;
}

BOOL QvosConstraint::DropClause(QvxnString& out) const {
  out.Empty();
  CString q;
  if (!qvos::QuoteStoredName(name_, q)) return FALSE;
  out = " DROP CONSTRAINT " + q;
  if (dropCascade_) out += " CASCADE";
  return TRUE;
}

// ---- QvosConstraintList ----

QvosConstraintList::QvosConstraintList() = default;
QvosConstraintList::~QvosConstraintList() = default;

int QvosConstraintList::AddConstraint(QvosConstraint* constraint) {
  AddTail(constraint);
  if (constraint->IsNew()) ++newCount_;
  return constraint->IsNew();
}

void QvosConstraintList::RemoveConstraint(QvosConstraint* constraint) {
  POSITION pos = Find(constraint);
  if (!pos) return;
  RemoveAt(pos);
  delete constraint;
}

// ---- QvosConstraintColRowItem ----

QvosConstraintColRowItem::~QvosConstraintColRowItem() = default;

void QvosConstraintColRowItem::SetConstraintColumn(QvosConstraint* constraint, const QvxnString& column) {
  constraint_ = constraint;
  column_ = column;
}

void QvosConstraintColRowItem::GetConstraintColumn(QvosConstraint** constraint, QvxnString& column) const {
  if (constraint) *constraint = constraint_;
  column = column_;
}

CString QvosConstraintColRowItem::GetTextData(int column) {
  switch (column) {
    case 0:
      return column_;
    case 1:
      return CString();
    case 2:
      return "No";
    default:
      QmrAssertFailedLine(kSource, 205);
      return "No";
  }
}
