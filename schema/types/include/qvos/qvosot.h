// An object type of a schema: its attributes, its methods with their
// parameters, its default purity pragmas, its specification as the server
// holds it and its body. Loads all of it from the dictionary, previews the
// statements a commit would run, and on commit creates, alters or replaces
// the specification and creates the body; a change that compiles with errors
// puts the previous declaration back. The predefined datatypes are its
// static members.
#pragma once

#include <vector>

#include "plat/ui/collections.h"
#include "qvos/qvos_api.h"
#include "qvos/qvosoa.h"
#include "qvos/qvosob.h"
#include "qvos/qvosom.h"

class QVOS_API QvosObjectType : public QvosObjectBase {
 public:
  QvosObjectType();
  // The schema object, body and default pragmas, and a copy of every member;
  // the loaded copies are set by the Init that follows.
  QvosObjectType(const QvosObjectType& other);
  ~QvosObjectType() override;

  using QvosObjectBase::Init;
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;
  QvoResult Reinit(long flags) override;
  QvoResult Commit() override;
  QvoResult Drop() override;
  int GetNumPages() override { return 1; }
  QvoPropertyPage* GetPageAt(int index) override;

  void SetObjectTypeName(LPCTSTR name);
  void SetObjectTypeSchema(LPCTSTR schema);
  QvxnString GetTypeBody() const { return body_; }
  void SetTypeBody(LPCTSTR text);
  // "TYPE BODY schema.name IS ", nothing quoted.
  QvxnString GetTypeBodyHeading() const;
  // The specification as last read from the dictionary.
  QvxnString GetTypeSpec() const { return spec_; }

  int GetDefPragmaWNDS() const { return wnds_; }
  int GetDefPragmaWNPS() const { return wnps_; }
  int GetDefPragmaRNDS() const { return rnds_; }
  int GetDefPragmaRNPS() const { return rnps_; }
  void SetDefPragmaWNDS(int on);
  void SetDefPragmaWNPS(int on);
  void SetDefPragmaRNDS(int on);
  void SetDefPragmaRNPS(int on);

  // Of QvosObjectTypeAttr and of QvosObjectTypeMeth, owned by the type.
  const CObList& GetAttrList() const { return attrs_; }
  const CObList& GetMethList() const { return meths_; }
  // A new member in its own sheet: appended when the sheet ends with OK.
  QvosObjectTypeAttr* AddNewAttr();
  QvosObjectTypeMeth* AddNewMeth();
  // Removes and deletes a member of the list; answers whether it was one.
  BOOL RemoveAttr(QvosObjectTypeAttr* attr);
  BOOL RemoveMeth(QvosObjectTypeMeth* meth);
  // 0 when an attribute has the name (compared in upper case), else 1.
  int AttrNameUnique(LPCTSTR name) const;
  void CompileTypeBody() {}

  BOOL IsSpecModified() const;
  BOOL IsBodyModified() const { return body_ != loadedBody_; }
  // Only methods added or pragmas changed: the type is altered, not replaced.
  BOOL CanAlter() const;
  // Renders the statements a commit would run into the SQL panel.
  void UpdateSQLText();

  // The parameters 3 to 7 of the specification statement (the attribute
  // clause, a separator, the method clause, a separator, the default pragma
  // clause). Throws qvos::RefusedValue for a member that cannot be written.
  std::vector<QvxnString> SpecClauses() const;

  // The predefined datatypes.
  static void GetPredefinedTypes(CStringArray& names);
  static int IsPredefinedType(LPCTSTR name);
  static int IsLengthType(LPCTSTR name);
  static int IsLengthMandatoryType(LPCTSTR name);
  static int IsPrecisionType(LPCTSTR name);

 private:
  QvoResult Load();
  void ReadCatalogue();
  void ReadSpecification();
  void StripBodyHeading();
  void SaveState();
  void ClearMembers();
  QvosObjectTypeMeth* FindMeth(const CString& number) const;
  QvoResult ValidateName() const;
  QvoResult ApplySpec(int execute);
  QvoResult ApplyBody(int execute, int append);
  QvoResult RestoreSpec();
  QvoResult AcceptCommit();
  // The type's name as its statements pass it, between double quotes.
  CString QuotedName() const;

  int attrRemoved_ = 0, methRemoved_ = 0;
  QvxnString spec_, body_, loadedBody_;
  int wnds_ = 0, wnps_ = 0, rnds_ = 0, rnps_ = 0;
  int loadedWnds_ = 0, loadedWnps_ = 0, loadedRnds_ = 0, loadedRnps_ = 0;
  CObList attrs_, meths_;
};
