// What a schema object library tells the program that loads it: one entry
// per object kind it builds, with the dictionary's name of the kind's
// objects ("TABLE", "PACKAGE BODY") and the function that makes an object.
// The library exports the list as the C function named by kSchemaKindsEntry.
#pragma once

class QvoSessObject;

namespace plat::admin {

struct SchemaKind {
  int type;                  // the managed-object kind
  const char* objectType;    // the object type the dictionary lists
  QvoSessObject* (*make)();  // a new object of the kind, owned by the caller
};

// int plat_schema_kinds(const SchemaKind** kinds): the kinds and their count.
using SchemaKindsEntry = int (*)(const SchemaKind** kinds);
inline constexpr const char* kSchemaKindsEntry = "plat_schema_kinds";

}  // namespace plat::admin
