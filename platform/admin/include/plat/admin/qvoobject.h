// The base of every managed object: its kind, name, and the marks the
// sheets and commits read.
#pragma once

#include "plat/api.h"

#include "plat/admin/qvoresult.h"
#include "plat/ui/cobject.h"
#include "plat/ui/cstring.h"

typedef int QvoType;

class QvoPropertySheet;

class PLAT_API QvoObject : public CObject {
 public:
  QvoObject() = default;
  explicit QvoObject(QvoType type) : type_(type) {}
  QvoObject(const QvoObject&) = default;
  QvoObject& operator=(const QvoObject&) = default;
  ~QvoObject() override = default;

  QvoType GetType() const { return type_; }
  CString GetName() const { return name_; }
  BOOL IsModified() const { return modified_; }
  void SetModified(BOOL modified = TRUE) { modified_ = modified; }
  // Not yet in the database.
  BOOL IsCreating() const { return creating_; }
  void SetCreating(BOOL creating = TRUE) { creating_ = creating; }
  BOOL IsInitialized() const { return initialized_; }
  // The sheet shows the full (advanced) page set.
  BOOL IsAdvMode() const { return advMode_; }
  void SetAdvMode(BOOL adv = TRUE) { advMode_ = adv; }
  CString GetDialogCaption() const { return caption_; }
  void SetDialogCaption(LPCTSTR caption) { caption_ = caption; }
  QvoPropertySheet* GetPropertySheet() const { return sheet_; }

  // The display name of a kind: flag 1 the plural (container labels), else
  // the singular. Unknown kinds read "Object"/"Objects".
  static CString QvoTypeToString(QvoType type, int flag);

 protected:
  void SetObjectName(LPCTSTR name) { name_ = name; }
  void SetInitialized(BOOL done = TRUE) { initialized_ = done; }
  void SetSheet(QvoPropertySheet* sheet) { sheet_ = sheet; }

 private:
  QvoType type_ = 0;
  CString name_;
  CString caption_;
  BOOL modified_ = FALSE;
  BOOL creating_ = FALSE;
  BOOL initialized_ = FALSE;
  BOOL advMode_ = FALSE;
  QvoPropertySheet* sheet_ = nullptr;
};
