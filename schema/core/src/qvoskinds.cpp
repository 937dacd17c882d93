// The kinds of the library that the console's schema-manager host opens,
// with the dictionary's names of their objects.
#include "plat/admin/qvokinds.h"
#include "qvos/qvos_api.h"
#include "qvos/qvosdl.h"
#include "qvos/qvospq.h"
#include "qvos/qvosse.h"
#include "qvos/qvossy.h"
#include "qvos/qvostable.h"
#include "qvos/qvostr.h"

namespace {

template <class T>
QvoSessObject* Make() {
  return new T();
}

template <class T>
plat::admin::SchemaKind Kind(const char* objectType) {
  T probe;
  return {int(probe.GetType()), objectType, &Make<T>};
}

}  // namespace

extern "C" QVOS_API int plat_schema_kinds(const plat::admin::SchemaKind** kinds) {
  static const plat::admin::SchemaKind list[] = {
      Kind<QvosTable>("TABLE"),         Kind<QvosPackage>("PACKAGE"),   Kind<QvosPackageBody>("PACKAGE BODY"),
      Kind<QvosProcedure>("PROCEDURE"), Kind<QvosFunction>("FUNCTION"), Kind<QvosSequence>("SEQUENCE"),
      Kind<QvosSynonym>("SYNONYM"),     Kind<QvosTrigger>("TRIGGER"),   Kind<QvosDBLink>("DATABASE LINK")};
  if (kinds) *kinds = list;
  return int(sizeof list / sizeof list[0]);
}
