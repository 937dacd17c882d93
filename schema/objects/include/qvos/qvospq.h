// Stored code: functions, procedures, packages and package bodies. One unit
// as the schema manager sees it: the text that follows the unit's name (the
// source), its header as stored (the first line), dates and status, loaded
// through named queries and created or replaced by one named statement.
#pragma once

#include "qvos/qvoschemaobject.h"

class QvosPQGeneralPage;

class QVOS_API QvosPLSQLObject : public QvoSchemaObject {
 public:
  ~QvosPLSQLObject() override;

  using QvoSchemaObject::Init;
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;
  QvoResult Reinit(long flags = 0) override;
  QvoResult Commit() override;
  QvoResult Drop() override;
  int GetNumPages() override { return 1; }

  // What differs between the kinds.
  virtual UINT GetPLSQLTypeStringID() const = 0;
  virtual const QvxnString& GetPLSQLDetailsQuery() const = 0;
  virtual const QvxnString& GetRecompileType() const;
  virtual const QvxnString& GetRecompileWhat() const;
  // 0: the keyword of statements ("PACKAGE BODY"); any other value: the display name ("Package Body").
  virtual const QvxnString& GetPLSQLObjectType(int which) const = 0;
  virtual QvoResult Recompile();
  virtual QvoResult Compile();

  // The text with the name removed after its closing END, as both source and loaded source.
  void CopySource(const QvxnString& text, const QvxnString& name);
  QvoResult SetPLSQLName(LPCTSTR name);
  QvoResult SetSchema(LPCTSTR schema);
  void SetSource(LPCTSTR text);

  const QvxnString& GetSource() const { return source_; }
  const QvxnString& GetSrcLineOne() const { return firstLine_; }
  void SetSrcLineOne(LPCTSTR text) { firstLine_ = text ? text : ""; }
  const QvxnString& GetCreated() const { return created_; }
  const QvxnString& GetModified() const { return modifiedDate_; }
  const QvxnString& GetStatus() const { return status_; }
  int IsWrapped() const { return wrapped_; }
  int IsCompressed() const { return compressed_; }
  int IsSourceModified() const { return sourceModified_; }

 protected:
  explicit QvosPLSQLObject(QvoType type);
  QvosPLSQLObject(const QvosPLSQLObject& other);

 private:
  QvoResult Load();
  QvoResult LoadSource();
  // Keeps the header up to and including the unit's name; answers where the cut fell.
  int CutAfterName(QvxnString& header) const;
  QvoResult RunCreate(bool execute);
  void UpdateModified();
  QvoResult Validate() const;
  UINT KindNameMessage() const;
  QvxnString KindName() const;
  QvosPQGeneralPage* FirstPage() const;

  QvxnString source_;
  QvxnString loadedSource_;
  QvxnString firstLine_;
  QvxnString created_;
  QvxnString modifiedDate_;
  QvxnString status_;
  int compressed_ = 0;
  int wrapped_ = 0;
  int sourceModified_ = 0;
  int sourceLoaded_ = 0;
};

class QVOS_API QvosFunction : public QvosPLSQLObject {
 public:
  QvosFunction();
  QvosFunction(const QvosFunction& other);
  ~QvosFunction() override;
  QvoPropertyPage* GetPageAt(int index) override;
  UINT GetPLSQLTypeStringID() const override;
  const QvxnString& GetPLSQLDetailsQuery() const override;
  const QvxnString& GetPLSQLObjectType(int which) const override;
};

class QVOS_API QvosProcedure : public QvosPLSQLObject {
 public:
  QvosProcedure();
  QvosProcedure(const QvosProcedure& other);
  ~QvosProcedure() override;
  QvoPropertyPage* GetPageAt(int index) override;
  UINT GetPLSQLTypeStringID() const override;
  const QvxnString& GetPLSQLDetailsQuery() const override;
  const QvxnString& GetPLSQLObjectType(int which) const override;
};

class QVOS_API QvosPackage : public QvosPLSQLObject {
 public:
  QvosPackage();
  QvosPackage(const QvosPackage& other);
  ~QvosPackage() override;
  QvoPropertyPage* GetPageAt(int index) override;
  UINT GetPLSQLTypeStringID() const override;
  const QvxnString& GetPLSQLDetailsQuery() const override;
  const QvxnString& GetRecompileWhat() const override;
  const QvxnString& GetPLSQLObjectType(int which) const override;
};

class QVOS_API QvosPackageBody : public QvosPLSQLObject {
 public:
  QvosPackageBody();
  QvosPackageBody(const QvosPackageBody& other);
  ~QvosPackageBody() override;
  QvoPropertyPage* GetPageAt(int index) override;
  UINT GetPLSQLTypeStringID() const override;
  const QvxnString& GetPLSQLDetailsQuery() const override;
  const QvxnString& GetRecompileType() const override;
  const QvxnString& GetRecompileWhat() const override;
  const QvxnString& GetPLSQLObjectType(int which) const override;
};
