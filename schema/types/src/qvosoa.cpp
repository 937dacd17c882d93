#include "qvos/qvosoa.h"

#include <memory>

#include "plat/admin/qmrtrace.h"
#include "qvos/qvosoapg.h"
#include "qvos/qvosot.h"

namespace {

constexpr const char* kSource = "qvosoa";
constexpr QvoType kAttrKind = 71;
constexpr UINT kCaption = 42375;
constexpr UINT kMsgBadName = 1000, kMsgNeedsLength = 6082, kMsgBadPrecision = 6083, kMsgNoType = 6084;

QvoResult Failure(UINT message, int cause) {
  QvoResult r;
  r.SetFailure("QVS", message, cause, 0);
  return r;
}

BOOL IsInteger(const CString& text) {
  int v = 0;
  return QvxnString::ConvertToInteger(text, v);
}

}  // namespace

QvosObjectTypeAttr::QvosObjectTypeAttr(QvosObjectType* owner) : QvoSchemaObject(kAttrKind), owner_(owner) {
  CString caption;
  caption.LoadString(kCaption);
  SetDialogCaption(caption);
}

QvosObjectTypeAttr::QvosObjectTypeAttr(const QvosObjectTypeAttr& source, QvosObjectType* owner)
    : QvoSchemaObject(source), owner_(owner) {
  CopyValues(source);
  usedFromOT_ = 1;
  CString caption;
  caption.LoadString(kCaption);
  SetDialogCaption(caption);
}

QvosObjectTypeAttr::~QvosObjectTypeAttr() = default;

QvoResult QvosObjectTypeAttr::Init(LPCTSTR name, CoWubSes* session, long flags) {
  QvoResult r = QvoSchemaObject::Init(name, session, flags);
  if (r.Failed()) return r;
  return Load();
}

QvoResult QvosObjectTypeAttr::Reinit(long flags) {
  QvoResult r = QvoSessObject::Reinit(flags);
  if (r.Failed()) return r;
  return Load();
}

// The type sets the values; nothing is read here.
QvoResult QvosObjectTypeAttr::Load() {
  SaveState();
  UpdateSQLText();
  return QvoResult::SUCCESS;
}

QvoResult QvosObjectTypeAttr::Commit() {
  if (IsModified() || IsCreating()) {
    QvoResult r = Validate();
    if (r.Failed()) return r;
    SetSQLText("");
  }
  return QvoResult::SUCCESS;
}

QvoResult QvosObjectTypeAttr::Drop() { return QvoResult::SUCCESS; }

QvoResult QvosObjectTypeAttr::CommitFromOT() {
  SetSQLText("");
  existsInDB_ = 1;
  return QvoSessObject::Commit();
}

void QvosObjectTypeAttr::SetExistsInDB(int exists) {
  existsInDB_ = exists;
  UpdateSQLText();
}

void QvosObjectTypeAttr::SetAttrName(LPCTSTR text) {
  name_ = text ? text : "";
  UpdateSQLText();
}
void QvosObjectTypeAttr::SetTypeSchema(LPCTSTR text) {
  typeSchema_ = text ? text : "";
  UpdateSQLText();
}
void QvosObjectTypeAttr::SetTypeName(LPCTSTR text) {
  typeName_ = text ? text : "";
  UpdateSQLText();
}
void QvosObjectTypeAttr::SetTypeLength(LPCTSTR text) {
  length_ = text ? text : "";
  UpdateSQLText();
}
void QvosObjectTypeAttr::SetTypePrecision(LPCTSTR text) {
  precision_ = text ? text : "";
  UpdateSQLText();
}
void QvosObjectTypeAttr::SetTypeRef(LPCTSTR text) {
  ref_ = text ? text : "";
  UpdateSQLText();
}
void QvosObjectTypeAttr::SetTypeType(LPCTSTR text) {
  typeType_ = text ? text : "";
  UpdateSQLText();
}

BOOL QvosObjectTypeAttr::IsStateModified() const {
  return name_ != loadedName_ || typeSchema_ != loadedTypeSchema_ || typeName_ != loadedTypeName_ ||
         length_ != loadedLength_ || precision_ != loadedPrecision_ || ref_ != loadedRef_;
}

void QvosObjectTypeAttr::SaveState() {
  loadedName_ = name_;
  loadedTypeSchema_ = typeSchema_;
  loadedTypeName_ = typeName_;
  loadedLength_ = length_;
  loadedPrecision_ = precision_;
  loadedRef_ = ref_;
  loadedTypeType_ = typeType_;
}

// Every attribute is written by its type: it has no statement of its own.
void QvosObjectTypeAttr::UpdateSQLText() {
  SetSQLText("");
  SetModified(FALSE);
}

QvxnString QvosObjectTypeAttr::GetCompleteDatatype() const {
  QvxnString out;
  if (QvosObjectType::IsPredefinedType(typeName_)) {
    out = typeName_;
    if (!length_.IsEmpty()) {
      out += "(" + length_;
      if (!precision_.IsEmpty()) out += ", " + precision_;
      out += ")";
    }
    return out;
  }
  if (!ref_.IsEmpty()) out += ref_ + " ";
  if (!typeSchema_.IsEmpty()) out += typeSchema_ + ".";
  out += typeName_;
  return out;
}

QvoResult QvosObjectTypeAttr::Validate() const {
  if (name_.IsEmpty() || !QvxnString::IsValidTamberID(name_)) return Failure(kMsgBadName, 11);
  if (typeName_.IsEmpty()) return Failure(kMsgNoType, 1);
  if (QvosObjectType::IsLengthMandatoryType(typeName_) && length_.IsEmpty()) return Failure(kMsgNeedsLength, 1);
  if (!length_.IsEmpty() && !IsInteger(length_)) return Failure(kMsgNeedsLength, 1);
  if (!precision_.IsEmpty() && !IsInteger(precision_)) return Failure(kMsgBadPrecision, 1);
  if (!precision_.IsEmpty() && length_.IsEmpty()) return Failure(kMsgNeedsLength, 1);
  return QvoResult::SUCCESS;
}

void QvosObjectTypeAttr::CopyValues(const QvosObjectTypeAttr& from) {
  name_ = from.name_;
  typeSchema_ = from.typeSchema_;
  typeName_ = from.typeName_;
  length_ = from.length_;
  precision_ = from.precision_;
  ref_ = from.ref_;
  typeType_ = from.typeType_;
  usedFromOT_ = from.usedFromOT_;
}

QvosObjectTypeAttr* QvosObjectTypeAttr::EditAttr() {
  auto scratch = std::make_unique<QvosObjectTypeAttr>(owner_);
  scratch->SetCreating(TRUE);
  scratch->Init("", GetSession(), 1);
  scratch->CopyValues(*this);
  if (scratch->LaunchDialog().Failed()) return nullptr;
  CopyValues(*scratch);
  if (owner_) owner_->UpdateSQLText();
  return this;
}

QvoPropertyPage* QvosObjectTypeAttr::GetPageAt(int index) {
  return index == 0 ? new QvosOAGeneralPage(this) : nullptr;
}

CString QvosOTAttrRowItem::GetTextData(int column) {
  if (!attr_) return CString();
  if (column == 0) return attr_->GetAttrName();
  if (column == 1) return attr_->GetCompleteDatatype();
  QmrAssertFailedLine(kSource, __LINE__);
  return CString();
}
