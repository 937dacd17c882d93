// What a schema object library tells the program that loads it: one entry
// per object kind it builds, with the dictionary's name of the kind's
// objects ("TABLE", "PACKAGE BODY"), the function that makes an object and
// what the program may do with the kind's objects. The library exports the
// list as the C function named by kSchemaKindsEntry.
#pragma once

class CWnd;
class QvoSessObject;

namespace plat::admin {

struct SchemaKind {
  int type;                  // the managed-object kind
  const char* objectType;    // the object type the dictionary lists
  QvoSessObject* (*make)();  // a new object of the kind, owned by the caller
  // Whether a new object of the kind is made on its own (an index partition
  // is made in its index's sheet) and whether one can be dropped.
  bool canCreate = true;
  bool canDrop = true;
  // Before a new object: asks how to make it (1 with the wizard, 0 with the
  // kind's sheet, -1 when the user cancels); null for no choice.
  int (*chooseCreation)() = nullptr;
  // The wizard's object, not yet initialised, and its run (its answer).
  QvoSessObject* (*makeWizard)() = nullptr;
  int (*runWizard)(QvoSessObject* object) = nullptr;
  // The grant-privileges dialog for an open object of the kind (its answer);
  // null for a kind on which no object privilege is granted.
  int (*grantPrivileges)(QvoSessObject* object, CWnd* parent) = nullptr;
};

// int plat_schema_kinds(const SchemaKind** kinds): the kinds and their count.
using SchemaKindsEntry = int (*)(const SchemaKind** kinds);
inline constexpr const char* kSchemaKindsEntry = "plat_schema_kinds";

}  // namespace plat::admin
