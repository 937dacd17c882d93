// The base of every schema object: the owning schema and the object's own
// name, split from a qualified name "SCHEMA.NAME"; and the schema itself as a
// managed object.
#pragma once

#include "plat/admin/qvosessobject.h"
#include "plat/admin/qvxnstring.h"
#include "qvos/qvos_api.h"

class QVOS_API QvoSchemaObject : public QvoSessObject {
 public:
  ~QvoSchemaObject() override;

  using QvoSessObject::Init;
  // Binds the session, then splits the name at its first "." that is not
  // inside double quotes: the text before it is the schema, the text after it
  // the object name. A name without a separator is the object name alone and
  // the schema stays as it was. Both are kept exactly as passed.
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;
  // Stores the schema name; re-reads nothing and marks nothing modified.
  QvoResult SetSchemaName(LPCTSTR schema) override;

  QvxnString GetSchemaName() const { return schemaName_; }
  QvxnString GetObjectName() const { return objectName_; }

  // What the server offers, by its ordered version code (0 without a session).
  int GetServerVersion() const;
  BOOL HasParallelClauses() const { return GetServerVersion() >= 2; }   // PARALLEL, parallel query and server
  BOOL HasIndexRecoverable() const { return GetServerVersion() >= 3; }  // the index's RECOVERABLE and PARALLEL
  BOOL HasUnlimitedExtents() const { return GetServerVersion() >= 5; }  // MAXEXTENTS UNLIMITED
  BOOL IsRelease8() const { return GetServerVersion() >= 6; }           // object tables, LOB page, estimates

 protected:
  explicit QvoSchemaObject(QvoType type);
  QvoSchemaObject(const QvoSchemaObject& other);

  QvoResult SetObjectName(const QvxnString& name);

 private:
  QvxnString schemaName_;
  QvxnString objectName_;
};

// A schema (a user's objects) as a managed object of kind 36.
class QVOS_API QvosSchema : public QvoSessObject {
 public:
  QvosSchema();
  QvosSchema(const QvosSchema& other);
  ~QvosSchema() override;
};
