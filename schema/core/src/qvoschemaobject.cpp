/*
 * Splits a possibly qualified name into schema and object parts and keeps both beside what the
 * session base class holds. Init runs the base setup first and sets neither part if that fails.
 */
#include "qvos/qvoschemaobject.h"

#include "plat/sql/cowubses.h"
#include "qvos/qvosident.h"

QvoSchemaObject::QvoSchemaObject(QvoType type) : QvoSessObject(type) {}

QvoSchemaObject::QvoSchemaObject(const QvoSchemaObject& other)
    : QvoSessObject(other), schemaName_(other.schemaName_), objectName_(other.objectName_) {}

QvoSchemaObject::~QvoSchemaObject() = default;

QvoResult QvoSchemaObject::Init(LPCTSTR name, CoWubSes* session, long flags) {
  QvoResult r = QvoSessObject::Init(name, session, flags);
  if (r.Failed()) return r;
  const QvxnString full(name ? name : "");
  // A "." between double quotes belongs to the name, as the server reads it.
  const int p = qvos::FindNameSeparator(full);
  // SCOTT.EMP gives p = 5, so Left(5) is SCOTT and Mid(6) is EMP; without a separator the schema
  // name is not touched.
  if (p >= 0) {
    SetSchemaName(full.Left(p));
    SetObjectName(full.Mid(p + 1));
  } else {
    SetObjectName(full);
  }
  return QvoResult::SUCCESS;
}

QvoResult QvoSchemaObject::SetSchemaName(LPCTSTR schema) {
  QvoSessObject::SetSchemaName(schema);
  schemaName_ = schema ? schema : "";
  return QvoResult::SUCCESS;
}

QvoResult QvoSchemaObject::SetObjectName(const QvxnString& name) {
  objectName_ = name;
  return QvoResult::SUCCESS;
}

int QvoSchemaObject::GetServerVersion() const {
  CoWubSes* s = GetSession();
  // 0 stands for no usable connection. The three parts are filled in, but only the return value of
  // GetVersion is passed on.
  if (!s || !s->IsConnected()) return 0;
  short major = 0, minor = 0, patch = 0;
  return s->GetVersion(&major, &minor, &patch);
}

QvosSchema::QvosSchema() : QvoSessObject(36) {}
QvosSchema::QvosSchema(const QvosSchema& other) : QvoSessObject(other) {}
QvosSchema::~QvosSchema() = default;
