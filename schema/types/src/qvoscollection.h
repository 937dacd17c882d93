// What the array type and the table type share: the element datatype with
// its loaded copy, the specification text kept to undo a replace, and the
// load, checks, statements, commit and drop that differ only in the actions,
// the messages and the array's size.
#pragma once

#include <functional>

#include "plat/admin/qvoresult.h"
#include "plat/admin/qvxnstring.h"
#include "qvos/qvosob.h"

namespace qvos::detail {

// The names and numbers by which the two collection kinds differ.
struct CollectionKind {
  const char* infoQuery;   // "GetArrayTypeInfo" or "GetTableTypeInfo"
  int firstElementColumn;  // the column of the element type's owner in its row 0
  const char* createAction;
  const char* replaceAction;
  UINT dropMessage, createErrors, replaceErrors;
  bool sized;  // an array: the size comes first and is checked
};

struct CollectionElement {
  QvxnString schema, name, length, precision, ref;
  // The compared values (the type kind is the outside program's and never compared).
  bool operator==(const CollectionElement& o) const {
    return schema == o.schema && name == o.name && length == o.length && precision == o.precision && ref == o.ref;
  }
};

// The element datatype as the user reads it: a predefined type with its
// length and precision ("NUMBER(10, 2)"), or [REF ][schema.]name.
QvxnString ElementDatatype(const CollectionElement& e);

class CollectionCore {
 public:
  explicit CollectionCore(const CollectionKind& kind) : kind_(kind) {}

  // Reads the type (nothing while it is created), then keeps the values as loaded.
  QvoResult Load(QvosObjectBase& type);
  void SaveLoadedValues() {
    loadedSize = size;
    loaded = elem;
  }
  // Marks the type modified and renders the statement a commit would run.
  void CheckModified(QvosObjectBase& type);
  QvoResult Validate(const QvosObjectBase& type) const;
  QvoResult ApplyChanges(QvosObjectBase& type, int execute);
  // keepStoredName renames a created type to the name the dictionary holds.
  QvoResult Commit(QvosObjectBase& type, const std::function<void()>& keepStoredName);
  QvoResult Drop(QvosObjectBase& type);
  QvoResult ReplaceUsingSpec(QvosObjectBase& type);

  QvxnString size, loadedSize, kindText, spec;
  CollectionElement elem, loaded;

 private:
  void ReadDetails(QvosObjectBase& type);
  void ReadSpecification(QvosObjectBase& type);

  const CollectionKind& kind_;
};

}  // namespace qvos::detail
