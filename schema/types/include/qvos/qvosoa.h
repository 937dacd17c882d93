// An attribute of an object type: its name and datatype, with the copies of
// both as last saved. A managed object of its own only for its property
// sheet; the object type writes it into its statements.
#pragma once

#include "plat/admin/qvxclistwidget.h"
#include "plat/admin/qvxnstring.h"
#include "qvos/qvos_api.h"
#include "qvos/qvoschemaobject.h"

class QvosObjectType;

class QVOS_API QvosObjectTypeAttr : public QvoSchemaObject {
 public:
  explicit QvosObjectTypeAttr(QvosObjectType* owner);
  // The source's texts for another (or the same) type; not in the database,
  // nothing saved until the following Init.
  QvosObjectTypeAttr(const QvosObjectTypeAttr& source, QvosObjectType* owner);
  ~QvosObjectTypeAttr() override;

  using QvoSchemaObject::Init;
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;
  QvoResult Reinit(long flags) override;
  QvoResult Commit() override;
  QvoResult Drop() override;
  int GetNumPages() override { return 1; }
  QvoPropertyPage* GetPageAt(int index) override;

  QvosObjectType* GetOT() const { return owner_; }
  int GetUsedFromOT() const { return usedFromOT_; }
  int GetExistsInDB() const { return existsInDB_; }
  void SetExistsInDB(int exists);

  QvxnString GetAttrName() const { return name_; }
  QvxnString GetTypeSchema() const { return typeSchema_; }
  QvxnString GetTypeName() const { return typeName_; }
  QvxnString GetTypeLength() const { return length_; }
  QvxnString GetTypePrecision() const { return precision_; }
  QvxnString GetTypeRef() const { return ref_; }
  QvxnString GetTypeType() const { return typeType_; }
  void SetAttrName(LPCTSTR text);
  void SetTypeSchema(LPCTSTR text);
  void SetTypeName(LPCTSTR text);
  void SetTypeLength(LPCTSTR text);
  void SetTypePrecision(LPCTSTR text);
  void SetTypeRef(LPCTSTR text);
  void SetTypeType(LPCTSTR text);

  // The name as last saved (what the dictionary holds for one that exists).
  QvxnString GetLoadedAttrName() const { return loadedName_; }

  // A value other than the saved one (the type type is not compared).
  BOOL IsStateModified() const;
  void SaveState();
  // "NUMBER(10, 2)", "VARCHAR2(30)", "REF S.ADDR": nothing quoted.
  QvxnString GetCompleteDatatype() const;
  // The checks before the attribute's sheet is accepted.
  QvoResult Validate() const;
  // After the type's commit: in the database from now on.
  QvoResult CommitFromOT();
  // Edits a scratch copy in the attribute's sheet; this attribute takes the
  // copy's values when the sheet ends with OK. Answers this, or null.
  QvosObjectTypeAttr* EditAttr();

 private:
  QvoResult Load();
  void UpdateSQLText();
  // The seven texts and the used-from-the-type flag.
  void CopyValues(const QvosObjectTypeAttr& from);

  QvosObjectType* owner_;
  int usedFromOT_ = 1;
  int existsInDB_ = 0;
  QvxnString name_, typeSchema_, typeName_, length_, precision_, ref_, typeType_;
  QvxnString loadedName_, loadedTypeSchema_, loadedTypeName_, loadedLength_, loadedPrecision_, loadedRef_,
      loadedTypeType_;
};

// A row of the type's attribute list: name and complete datatype.
class QVOS_API QvosOTAttrRowItem : public QvxcRowItem {
 public:
  QvosOTAttrRowItem() : QvxcRowItem(-1, 0) {}
  void SetAttr(QvosObjectTypeAttr* attr) { attr_ = attr; }
  QvosObjectTypeAttr* GetAttr() const { return attr_; }
  CString GetTextData(int column) override;

 private:
  QvosObjectTypeAttr* attr_ = nullptr;
};
