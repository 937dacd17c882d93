#include "qvos/qvosat.h"

#include "qvos/qvosatpg.h"
#include "qvoscollection.h"

namespace {

constexpr QvoType kArrayTypeKind = 73;
constexpr UINT kCaption = 42375;

const qvos::detail::CollectionKind kArray = {
    "GetArrayTypeInfo", 2, "ArrayTypeCreate", "ArrayTypeReplace", 6078, 6086, 6087, true};

}  // namespace

QvosArrayType::QvosArrayType() : QvosObjectBase(kArrayTypeKind), core_(new qvos::detail::CollectionCore(kArray)) {
  CString caption;
  caption.LoadString(kCaption);
  SetDialogCaption(caption);
}

QvosArrayType::QvosArrayType(const QvosArrayType& other)
    : QvosObjectBase(other), core_(new qvos::detail::CollectionCore(kArray)) {
  core_->size = other.core_->size;
  core_->elem = other.core_->elem;
  core_->kindText = other.core_->kindText;
  CString caption;
  caption.LoadString(kCaption);
  SetDialogCaption(caption);
}

QvosArrayType::~QvosArrayType() = default;

QvoResult QvosArrayType::Init(LPCTSTR name, CoWubSes* session, long flags) {
  QvoResult r = QvoSchemaObject::Init(name, session, flags);
  if (r.Failed()) return r;
  return LoadDetails();
}

QvoResult QvosArrayType::Reinit(long flags) {
  QvoResult r = QvoSessObject::Reinit(flags);
  if (r.Failed()) return r;
  return LoadDetails();
}

QvoResult QvosArrayType::LoadDetails() { return core_->Load(*this); }

QvoResult QvosArrayType::Commit() {
  return core_->Commit(*this, [this] { SetObjectName(QvxnString(QvxnString::GetTamberId(GetObjectName()))); });
}

QvoResult QvosArrayType::Drop() { return core_->Drop(*this); }

QvoPropertyPage* QvosArrayType::GetPageAt(int index) { return index == 0 ? new QvosATGeneralPage(this) : nullptr; }

void QvosArrayType::SetArrayTypeName(LPCTSTR name) {
  SetObjectName(QvxnString(name ? name : ""));
  core_->CheckModified(*this);
}

void QvosArrayType::SetArrayTypeSchema(LPCTSTR schema) {
  SetSchemaName(schema ? schema : "");
  core_->CheckModified(*this);
}

QvxnString QvosArrayType::GetSize() const { return core_->size; }
QvxnString QvosArrayType::GetTypeSchema() const { return core_->elem.schema; }
QvxnString QvosArrayType::GetTypeName() const { return core_->elem.name; }
QvxnString QvosArrayType::GetTypeLength() const { return core_->elem.length; }
QvxnString QvosArrayType::GetTypePrecision() const { return core_->elem.precision; }
QvxnString QvosArrayType::GetTypeRef() const { return core_->elem.ref; }
QvxnString QvosArrayType::GetTypeType() const { return core_->kindText; }

namespace {
// Each setter stores its text, then the type checks whether it is modified.
void Set(QvosObjectBase& t, qvos::detail::CollectionCore& core, QvxnString& field, LPCTSTR text) {
  field = text ? text : "";
  core.CheckModified(t);
}
}  // namespace

void QvosArrayType::SetSize(LPCTSTR text) { Set(*this, *core_, core_->size, text); }
void QvosArrayType::SetTypeSchema(LPCTSTR text) { Set(*this, *core_, core_->elem.schema, text); }
void QvosArrayType::SetTypeName(LPCTSTR text) { Set(*this, *core_, core_->elem.name, text); }
void QvosArrayType::SetTypeLength(LPCTSTR text) { Set(*this, *core_, core_->elem.length, text); }
void QvosArrayType::SetTypePrecision(LPCTSTR text) { Set(*this, *core_, core_->elem.precision, text); }
void QvosArrayType::SetTypeRef(LPCTSTR text) { Set(*this, *core_, core_->elem.ref, text); }
void QvosArrayType::SetTypeType(LPCTSTR text) { Set(*this, *core_, core_->kindText, text); }

QvxnString QvosArrayType::GetCompleteDatatype() const { return qvos::detail::ElementDatatype(core_->elem); }
