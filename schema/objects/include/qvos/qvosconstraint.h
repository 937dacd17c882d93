// A table-level constraint (primary key, unique key, foreign key or check):
// its name and type, its columns paired with the referenced columns, the
// reference and the check condition, and the state flags the table's ALTER
// acts on; the table's ordered list of constraints.
#pragma once

#include "plat/admin/qvxclistwidget.h"
#include "plat/admin/qvxnstring.h"
#include "plat/ui/collections.h"
#include "qvos/qvos_api.h"

class QVOS_API QvosConstraint : public CObject {
 public:
  QvosConstraint();
  // Copies every field and both column lists; the copy is new.
  QvosConstraint(const QvosConstraint& other);
  QvosConstraint& operator=(const QvosConstraint&) = delete;
  ~QvosConstraint() override;

  const QvxnString& GetConstraintName() const { return name_; }
  const QvxnString& GetConstraintType() const { return type_; }
  const QvxnString& GetRefdSchema() const { return refdSchema_; }
  const QvxnString& GetRefdConstraintName() const { return refdConstraint_; }
  const QvxnString& GetRefdTable() const { return refdTable_; }
  const QvxnString& GetCheckConstraint() const { return check_; }
  int IsNew() const { return new_; }
  int IsDisabled() const { return disabled_; }
  int IsDropped() const { return dropped_; }
  int IsDropCascaded() const { return dropCascade_; }
  int CascadeOnDelete() const { return cascadeOnDelete_; }
  int IsInitialized() const { return initialized_; }
  int GetNumOfColumns() const { return numColumns_; }
  int IsDisableModified() const { return disabled_ != loadedDisabled_ ? 1 : 0; }
  int IsModified() const { return IsDisableModified() || dropped_ ? 1 : 0; }

  // The columns joined with ", ", as the pages show them.
  QvxnString GetConsColumns() const;
  QvxnString GetRefdColumns() const;
  QvxnString GetConsColumnAt(int index) const;
  QvxnString GetRefdColumnAt(int index) const;
  int GetConsColumnIdx(const QvxnString& column) const;

  void SetConstraintName(const QvxnString& v) { name_ = v; }
  void SetConstraintType(const QvxnString& v) { type_ = v; }
  void SetRefdSchema(const QvxnString& v) { refdSchema_ = v; }
  void SetRefdConstraintName(const QvxnString& v) { refdConstraint_ = v; }
  void SetRefdTable(const QvxnString& v) { refdTable_ = v; }
  void SetCheckConstraint(const QvxnString& v) { check_ = v; }
  void SetNew(int v) { new_ = v; }
  void SetInitialize(int v) { initialized_ = v; }
  void SetCascadeOnDelete(int v) { cascadeOnDelete_ = v; }
  // The disabled flag; with `alsoLoaded` not 0 the loaded flag too.
  void SetDisable(int flag, int alsoLoaded);
  void SetDrop(int flag);
  void SetDropCascade(int flag);
  void ClearConstraint();

  // Appends a pair; its position, or -1 (nothing changed) when the two
  // lists differ in length.
  int AddColumn(const QvxnString& column, const QvxnString& refdColumn);
  void RemoveColumn(int index);
  void SetConsColumnAt(int index, const QvxnString& v);
  void SetRefdColumnAt(int index, const QvxnString& v);

  // The statement texts of the constraint. Names stand only quoted and the
  // check condition only as one piece of the statement: when anything cannot
  // stand there the answer is FALSE and `out` is empty.
  // " CONSTRAINT "name" " (or " ") and by type CHECK (...), UNIQUE  (...),
  // PRIMARY KEY (...), FOREIGN KEY (...) REFERENCES "S"."T"(...) [ON DELETE
  // CASCADE]; then " DISABLE" when disabled.
  BOOL ConstraintClause(QvxnString& out) const;
  BOOL EnableClause(QvxnString& out) const;   // " ENABLE CONSTRAINT "name""
  BOOL DisableClause(QvxnString& out) const;  // " DISABLE CONSTRAINT "name""
  BOOL DropClause(QvxnString& out) const;     // " DROP CONSTRAINT "name"" [" CASCADE"]

 private:
  bool InBounds(int index, int line) const;
  void ClearContents();

  QvxnString name_, type_;
  int new_ = 0, dropped_ = 0, dropCascade_ = 0, disabled_ = 0;
  QvxnString refdSchema_, refdConstraint_, refdTable_;
  int cascadeOnDelete_ = 0;
  QvxnString check_;
  int initialized_ = 0;
  int numColumns_ = 0;
  CStringArray columns_, refdColumns_;
  int loadedDisabled_ = 0;
};

// The table's constraints; counts the new ones added. It does not delete its
// entries when it goes; RemoveConstraint deletes the entry it removes.
class QVOS_API QvosConstraintList : public CObList {
 public:
  QvosConstraintList();
  ~QvosConstraintList() override;

  int AddConstraint(QvosConstraint* constraint);
  void RemoveConstraint(QvosConstraint* constraint);
  int GetNewCount() const { return newCount_; }

 private:
  int newCount_ = 0;
};

// One column of a constraint as a row of a multi-column list: the column
// name, an empty text, "No". It does not own the constraint.
class QVOS_API QvosConstraintColRowItem : public QvxcRowItem {
 public:
  QvosConstraintColRowItem() : QvxcRowItem(-1, 0) {}
  ~QvosConstraintColRowItem() override;
  void SetConstraintColumn(QvosConstraint* constraint, const QvxnString& column);
  void GetConstraintColumn(QvosConstraint** constraint, QvxnString& column) const;
  CString GetTextData(int column) override;

 private:
  QvosConstraint* constraint_ = nullptr;
  QvxnString column_;
};
