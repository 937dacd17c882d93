#include "qvos/qvostt.h"

#include "qvos/qvosttpg.h"
#include "qvoscollection.h"

namespace {

constexpr QvoType kTableTypeKind = 74;
constexpr UINT kCaption = 42375;

const qvos::detail::CollectionKind kTable = {
    "GetTableTypeInfo", 1, "TableTypeCreate", "TableTypeReplace", 6079, 6088, 6089, false};

}  // namespace

QvosTableType::QvosTableType() : QvosObjectBase(kTableTypeKind), core_(new qvos::detail::CollectionCore(kTable)) {
  CString caption;
  caption.LoadString(kCaption);
  SetDialogCaption(caption);
}

QvosTableType::QvosTableType(const QvosTableType& other)
    : QvosObjectBase(other), core_(new qvos::detail::CollectionCore(kTable)) {
  core_->elem = other.core_->elem;
  core_->kindText = other.core_->kindText;
  CString caption;
  caption.LoadString(kCaption);
  SetDialogCaption(caption);
}

QvosTableType::~QvosTableType() = default;

QvoResult QvosTableType::Init(LPCTSTR name, CoWubSes* session, long flags) {
  QvoResult r = QvoSchemaObject::Init(name, session, flags);
  if (r.Failed()) return r;
  return LoadDetails();
}

QvoResult QvosTableType::Reinit(long flags) {
  QvoResult r = QvoSessObject::Reinit(flags);
  if (r.Failed()) return r;
  return LoadDetails();
}

QvoResult QvosTableType::LoadDetails() { return core_->Load(*this); }

QvoResult QvosTableType::Commit() {
  return core_->Commit(*this, [this] { SetObjectName(QvxnString(QvxnString::GetTamberId(GetObjectName()))); });
}

QvoResult QvosTableType::Drop() { return core_->Drop(*this); }

QvoPropertyPage* QvosTableType::GetPageAt(int index) { return index == 0 ? new QvosTTGeneralPage(this) : nullptr; }

void QvosTableType::SetTableTypeName(LPCTSTR name) {
  SetObjectName(QvxnString(name ? name : ""));
  core_->CheckModified(*this);
}

void QvosTableType::SetTableTypeSchema(LPCTSTR schema) {
  SetSchemaName(schema ? schema : "");
  core_->CheckModified(*this);
}

QvxnString QvosTableType::GetTypeSchema() const { return core_->elem.schema; }
QvxnString QvosTableType::GetTypeName() const { return core_->elem.name; }
QvxnString QvosTableType::GetTypeLength() const { return core_->elem.length; }
QvxnString QvosTableType::GetTypePrecision() const { return core_->elem.precision; }
QvxnString QvosTableType::GetTypeRef() const { return core_->elem.ref; }
QvxnString QvosTableType::GetTypeType() const { return core_->kindText; }

namespace {
// Each setter stores its text, then the type checks whether it is modified.
void Set(QvosObjectBase& t, qvos::detail::CollectionCore& core, QvxnString& field, LPCTSTR text) {
  field = text ? text : "";
  core.CheckModified(t);
}
}  // namespace

void QvosTableType::SetTypeSchema(LPCTSTR text) { Set(*this, *core_, core_->elem.schema, text); }
void QvosTableType::SetTypeName(LPCTSTR text) { Set(*this, *core_, core_->elem.name, text); }
void QvosTableType::SetTypeLength(LPCTSTR text) { Set(*this, *core_, core_->elem.length, text); }
void QvosTableType::SetTypePrecision(LPCTSTR text) { Set(*this, *core_, core_->elem.precision, text); }
void QvosTableType::SetTypeRef(LPCTSTR text) { Set(*this, *core_, core_->elem.ref, text); }
void QvosTableType::SetTypeType(LPCTSTR text) { Set(*this, *core_, core_->kindText, text); }

QvxnString QvosTableType::GetCompleteDatatype() const { return qvos::detail::ElementDatatype(core_->elem); }
