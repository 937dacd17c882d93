// A method of an object type (member function or procedure, MAP or ORDER
// function) with its parameters, return type and purity pragmas, each with
// its copy as last saved. Like the attribute, a managed object only for its
// property sheet; the object type writes it into its statements.
#pragma once

#include "plat/admin/qvxclistwidget.h"
#include "plat/admin/qvxnstring.h"
#include "plat/ui/collections.h"
#include "qvos/qvos_api.h"
#include "qvos/qvoschemaobject.h"

class QvosObjectType;

// One parameter of a method: six texts and their saved copies.
class QVOS_API QvosOTMethParameter : public CObject {
 public:
  QvosOTMethParameter() = default;
  // All twelve texts; not in the database.
  QvosOTMethParameter(const QvosOTMethParameter& other);
  QvosOTMethParameter& operator=(const QvosOTMethParameter&) = delete;
  ~QvosOTMethParameter() override;

  int m_existsInDB = 0;
  QvxnString m_name, m_position, m_typeSchema, m_typeName, m_ref, m_mode;
  QvxnString m_loadedName, m_loadedPosition, m_loadedTypeSchema, m_loadedTypeName, m_loadedRef, m_loadedMode;

  BOOL IsModified() const;
  void SaveState();
};

class QVOS_API QvosObjectTypeMeth : public QvoSchemaObject {
 public:
  explicit QvosObjectTypeMeth(QvosObjectType* owner);
  // Name, number, method type, pragmas and return type, and every parameter
  // but one named SELF; not in the database, nothing saved until Init.
  QvosObjectTypeMeth(const QvosObjectTypeMeth& source, QvosObjectType* owner);
  ~QvosObjectTypeMeth() override;

  using QvoSchemaObject::Init;
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;
  QvoResult Reinit(long flags) override;
  QvoResult Commit() override;
  QvoResult Drop() override;
  int GetNumPages() override { return 3; }
  QvoPropertyPage* GetPageAt(int index) override;

  QvosObjectType* GetOT() const { return owner_; }
  int GetUsedFromOT() const { return usedFromOT_; }
  int GetExistsInDB() const { return existsInDB_; }
  void SetExistsInDB(int exists);
  int GetParamRemoved() const { return paramRemoved_; }

  QvxnString GetMethName() const { return name_; }
  QvxnString GetMethNumber() const { return number_; }
  QvxnString GetMethType() const { return methType_; }
  QvxnString GetRetTypeSchema() const { return retSchema_; }
  QvxnString GetRetTypeName() const { return retName_; }
  QvxnString GetRetTypeRef() const { return retRef_; }
  int GetPragmaWNDS() const { return wnds_; }
  int GetPragmaWNPS() const { return wnps_; }
  int GetPragmaRNDS() const { return rnds_; }
  int GetPragmaRNPS() const { return rnps_; }
  void SetMethName(LPCTSTR text);
  void SetMethNumber(LPCTSTR text);
  void SetMethType(LPCTSTR text);
  void SetRetTypeSchema(LPCTSTR text);
  void SetRetTypeName(LPCTSTR text);
  void SetRetTypeRef(LPCTSTR text);
  void SetPragmaWNDS(int on);
  void SetPragmaWNPS(int on);
  void SetPragmaRNDS(int on);
  void SetPragmaRNPS(int on);

  // The name as last saved (what the dictionary holds for one that exists).
  QvxnString GetLoadedMethName() const { return loadedName_; }

  // The parameters, owned by the method, in position order.
  const CObList& GetParamList() const { return params_; }
  void AddParam(QvosOTMethParameter* param);
  void RemoveParam(QvosOTMethParameter* param);
  // The method page changed a parameter's texts in place.
  void ParamChanged() { UpdateSQLText(); }
  // The position for a new parameter: the last one's plus 1, or 1.
  int GetNewParamNumber() const;

  // A change other than of the number or the pragmas.
  BOOL IsNonPragmaStateModified() const;
  BOOL IsStateModified() const;
  void SaveState();
  // "P1 IN NUMBER, P2 OUT REF S.T": nothing quoted.
  QvxnString GetParamListText() const;
  QvxnString GetMethHeading() const;
  // The checks before the method's sheet is accepted.
  QvoResult Validate() const;
  // After the type's commit: the method and its parameters are in the database.
  QvoResult CommitFromOT();
  // Edits a scratch copy in the method's sheet; this method takes the copy's
  // values when the sheet ends with OK. Answers this, or null.
  QvosObjectTypeMeth* EditMeth();

 private:
  QvoResult Load();
  void UpdateSQLText();
  void CopyValues(const QvosObjectTypeMeth& from);
  void ClearParams();

  QvosObjectType* owner_;
  int usedFromOT_ = 1;
  int existsInDB_ = 0;
  int paramRemoved_ = 0;
  QvxnString name_, number_, methType_, retSchema_, retName_, retRef_;
  int wnds_ = 0, wnps_ = 0, rnds_ = 0, rnps_ = 0;
  CObList params_;
  QvxnString loadedName_, loadedNumber_, loadedMethType_, loadedRetSchema_, loadedRetName_, loadedRetRef_;
  int loadedWnds_ = 0, loadedWnps_ = 0, loadedRnds_ = 0, loadedRnps_ = 0;
};

// A row of the type's method list: name and method type.
class QVOS_API QvosOTMethRowItem : public QvxcRowItem {
 public:
  QvosOTMethRowItem() : QvxcRowItem(-1, 0) {}
  void SetMeth(QvosObjectTypeMeth* meth) { meth_ = meth; }
  QvosObjectTypeMeth* GetMeth() const { return meth_; }
  CString GetTextData(int column) override;

 private:
  QvosObjectTypeMeth* meth_ = nullptr;
};
