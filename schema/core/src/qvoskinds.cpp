// The kinds of the library that the console's schema-manager host opens,
// with the dictionary's names of their objects and what the host may do
// with them: the table's creation-mode dialog and wizard, and the grant
// dialog of every kind on which object privileges are granted.
#include "plat/admin/qvokinds.h"
#include "plat/ui/collections.h"
#include "qvos/qvopobjpriv.h"
#include "qvos/qvos_api.h"
#include "qvos/qvosadvqueue.h"
#include "qvos/qvosadvqueuetable.h"
#include "qvos/qvosat.h"
#include "qvos/qvoscluster.h"
#include "qvos/qvosdl.h"
#include "qvos/qvosgrantprivdlg.h"
#include "qvos/qvosindex.h"
#include "qvos/qvosindexpartition.h"
#include "qvos/qvosot.h"
#include "qvos/qvospq.h"
#include "qvos/qvosrg.h"
#include "qvos/qvosse.h"
#include "qvos/qvossnapshot.h"
#include "qvos/qvossnapshotlog.h"
#include "qvos/qvossy.h"
#include "qvos/qvostable.h"
#include "qvos/qvostr.h"
#include "qvos/qvostt.h"
#include "qvos/qvostwiz.h"
#include "qvos/qvosview.h"

namespace {

template <class T>
QvoSessObject* Make() {
  return new T();
}

int ChooseTableCreation() {
  QvosTabCreDialog dialog;
  if (dialog.DoModal() != IDOK) return -1;
  return dialog.UsingWizard() ? 1 : 0;
}

int RunTableWizard(QvoSessObject* object) {
  auto* wizard = dynamic_cast<QvosTableWizard*>(object);
  return wizard ? wizard->Wizard() : -1;
}

int GrantPrivileges(QvoSessObject* object, CWnd* parent) {
  auto* schemaObject = dynamic_cast<QvoSchemaObject*>(object);
  if (!schemaObject) return -1;
  QvosGrantPrivDlg dialog(schemaObject, parent);
  return int(dialog.DoModal());
}

// Whether object privileges are granted on the kind's objects (a synonym's
// are its target's, known only once it is open).
template <class T>
bool Grantable() {
  T probe;
  if (probe.GetType() == 52) return true;
  CStringList privileges;
  QvopObjPrivilege::GetPrivList(privileges, &probe, 1);
  return privileges.GetCount() > 0;
}

template <class T>
plat::admin::SchemaKind Kind(const char* objectType, bool canCreate = true) {
  T probe;
  plat::admin::SchemaKind k{int(probe.GetType()), objectType, &Make<T>};
  k.canCreate = canCreate;
  if (Grantable<T>()) k.grantPrivileges = &GrantPrivileges;
  return k;
}

plat::admin::SchemaKind TableKind() {
  plat::admin::SchemaKind k = Kind<QvosTable>("TABLE");
  k.chooseCreation = &ChooseTableCreation;
  k.makeWizard = &Make<QvosTableWizard>;
  k.runWizard = &RunTableWizard;
  return k;
}

}  // namespace

extern "C" QVOS_API int plat_schema_kinds(const plat::admin::SchemaKind** kinds) {
  static const plat::admin::SchemaKind list[] = {
      TableKind(),
      Kind<QvosPackage>("PACKAGE"),
      Kind<QvosPackageBody>("PACKAGE BODY"),
      Kind<QvosProcedure>("PROCEDURE"),
      Kind<QvosFunction>("FUNCTION"),
      Kind<QvosSequence>("SEQUENCE"),
      Kind<QvosSynonym>("SYNONYM"),
      Kind<QvosTrigger>("TRIGGER"),
      Kind<QvosDBLink>("DATABASE LINK"),
      Kind<QvosCluster>("CLUSTER"),
      Kind<QvosIndex>("INDEX"),
      // Made in its index's sheet; shown below its index.
      Kind<QvosIndexPartition>("INDEX PARTITION", false),
      Kind<QvosObjectType>("TYPE"),
      Kind<QvosArrayType>("ARRAY TYPE"),
      Kind<QvosTableType>("TABLE TYPE"),
      Kind<QvosAdvQueue>("QUEUE"),
      Kind<QvosAdvQueueTable>("QUEUE TABLE"),
      Kind<QvosView>("VIEW"),
      Kind<QvosSnapshot>("SNAPSHOT"),
      Kind<QvosSnapshotLog>("SNAPSHOT LOG"),
      Kind<QvosRefreshGroup>("REFRESH GROUP")};
  if (kinds) *kinds = list;
  return int(sizeof list / sizeof list[0]);
}
