#include "qvos/qvosom.h"

#include <memory>

#include "plat/admin/qmrtrace.h"
#include "qvos/qvosomge.h"
#include "qvos/qvosompg.h"
#include "qvos/qvosot.h"
#include "qvostypetext.h"

namespace {

constexpr const char* kSource = "qvosom";
constexpr QvoType kMethKind = 72;
constexpr UINT kCaption = 42375;
constexpr UINT kMsgBadName = 1000, kMsgProcReturns = 6090, kMsgNoReturn = 6091, kMsgNoReturnSchema = 6093,
               kMsgNoParamType = 6094, kMsgNoParamSchema = 6096, kMsgBadMethType = 6108;

QvoResult Failure(UINT message, int cause) {
  QvoResult r;
  r.SetFailure("QVS", message, cause, 0);
  return r;
}

int Position(const QvxnString& text) {
  int v = 0;
  return QvxnString::ConvertToInteger(text, v) ? v : 0;
}

// The return type as a heading or a method clause writes it.
QvxnString ReturnType(const QvxnString& schema, const QvxnString& name, const QvxnString& ref) {
  if (QvosObjectType::IsPredefinedType(name)) return name;
  QvxnString out;
  if (ref == "REF") out += "REF ";
  if (!schema.IsEmpty()) out += schema + ".";
  out += name + " ";
  return out;
}

}  // namespace

// ---- the parameter ----

QvosOTMethParameter::QvosOTMethParameter(const QvosOTMethParameter& o)
    : CObject(),
      m_name(o.m_name),
      m_position(o.m_position),
      m_typeSchema(o.m_typeSchema),
      m_typeName(o.m_typeName),
      m_ref(o.m_ref),
      m_mode(o.m_mode),
      m_loadedName(o.m_loadedName),
      m_loadedPosition(o.m_loadedPosition),
      m_loadedTypeSchema(o.m_loadedTypeSchema),
      m_loadedTypeName(o.m_loadedTypeName),
      m_loadedRef(o.m_loadedRef),
      m_loadedMode(o.m_loadedMode) {}

QvosOTMethParameter::~QvosOTMethParameter() = default;

BOOL QvosOTMethParameter::IsModified() const {
  return m_name != m_loadedName || m_position != m_loadedPosition || m_typeSchema != m_loadedTypeSchema ||
         m_typeName != m_loadedTypeName || m_ref != m_loadedRef || m_mode != m_loadedMode;
}

void QvosOTMethParameter::SaveState() {
  m_loadedName = m_name;
  m_loadedPosition = m_position;
  m_loadedTypeSchema = m_typeSchema;
  m_loadedTypeName = m_typeName;
  m_loadedRef = m_ref;
  m_loadedMode = m_mode;
}

// ---- the method ----

QvosObjectTypeMeth::QvosObjectTypeMeth(QvosObjectType* owner) : QvoSchemaObject(kMethKind), owner_(owner) {
  CString caption;
  caption.LoadString(kCaption);
  SetDialogCaption(caption);
}

QvosObjectTypeMeth::QvosObjectTypeMeth(const QvosObjectTypeMeth& o, QvosObjectType* owner)
    : QvoSchemaObject(o),
      owner_(owner),
      name_(o.name_),
      number_(o.number_),
      methType_(o.methType_),
      retSchema_(o.retSchema_),
      retName_(o.retName_),
      retRef_(o.retRef_),
      wnds_(o.wnds_),
      wnps_(o.wnps_),
      rnds_(o.rnds_),
      rnps_(o.rnps_) {
  for (POSITION p = o.params_.GetHeadPosition(); p;) {
    auto* param = static_cast<QvosOTMethParameter*>(o.params_.GetNext(p));
    if (param->m_name != "SELF") params_.AddTail(new QvosOTMethParameter(*param));
  }
  CString caption;
  caption.LoadString(kCaption);
  SetDialogCaption(caption);
}

QvosObjectTypeMeth::~QvosObjectTypeMeth() { ClearParams(); }

void QvosObjectTypeMeth::ClearParams() {
  while (!params_.IsEmpty()) delete static_cast<QvosOTMethParameter*>(params_.RemoveHead());
}

QvoResult QvosObjectTypeMeth::Init(LPCTSTR name, CoWubSes* session, long flags) {
  QvoResult r = QvoSchemaObject::Init(name, session, flags);
  if (r.Failed()) return r;
  return Load();
}

QvoResult QvosObjectTypeMeth::Reinit(long flags) {
  QvoResult r = QvoSessObject::Reinit(flags);
  if (r.Failed()) return r;
  return Load();
}

// The type sets the values; nothing is read here.
QvoResult QvosObjectTypeMeth::Load() {
  SaveState();
  UpdateSQLText();
  return QvoResult::SUCCESS;
}

QvoResult QvosObjectTypeMeth::Commit() {
  if (IsModified() || IsCreating()) {
    QvoResult r = Validate();
    if (r.Failed()) return r;
    SetSQLText("");
  }
  return QvoResult::SUCCESS;
}

QvoResult QvosObjectTypeMeth::Drop() { return QvoResult::SUCCESS; }

QvoResult QvosObjectTypeMeth::CommitFromOT() {
  SetSQLText("");
  existsInDB_ = 1;
  for (POSITION p = params_.GetHeadPosition(); p;)
    static_cast<QvosOTMethParameter*>(params_.GetNext(p))->m_existsInDB = 1;
  return QvoSessObject::Commit();
}

QvoPropertyPage* QvosObjectTypeMeth::GetPageAt(int index) {
  switch (index) {
    case 0:
      return new QvosOMGeneralPage(this);
    case 1:
      return new QvosOMBodyPage(this);
    case 2:
      return new QvosOMAdvancedPage(this);
    default:
      return nullptr;
  }
}

void QvosObjectTypeMeth::SetExistsInDB(int exists) {
  existsInDB_ = exists;
  UpdateSQLText();
}

void QvosObjectTypeMeth::SetMethName(LPCTSTR text) {
  name_ = text ? text : "";
  UpdateSQLText();
}
void QvosObjectTypeMeth::SetMethNumber(LPCTSTR text) {
  number_ = text ? text : "";
  UpdateSQLText();
}
void QvosObjectTypeMeth::SetMethType(LPCTSTR text) {
  methType_ = text ? text : "";
  UpdateSQLText();
}
void QvosObjectTypeMeth::SetRetTypeSchema(LPCTSTR text) {
  retSchema_ = text ? text : "";
  UpdateSQLText();
}
void QvosObjectTypeMeth::SetRetTypeName(LPCTSTR text) {
  retName_ = text ? text : "";
  UpdateSQLText();
}
void QvosObjectTypeMeth::SetRetTypeRef(LPCTSTR text) {
  retRef_ = text ? text : "";
  UpdateSQLText();
}
void QvosObjectTypeMeth::SetPragmaWNDS(int on) {
  wnds_ = on;
  UpdateSQLText();
}
void QvosObjectTypeMeth::SetPragmaWNPS(int on) {
  wnps_ = on;
  UpdateSQLText();
}
void QvosObjectTypeMeth::SetPragmaRNDS(int on) {
  rnds_ = on;
  UpdateSQLText();
}
void QvosObjectTypeMeth::SetPragmaRNPS(int on) {
  rnps_ = on;
  UpdateSQLText();
}

void QvosObjectTypeMeth::AddParam(QvosOTMethParameter* param) {
  if (param) params_.AddTail(param);
  UpdateSQLText();
}

void QvosObjectTypeMeth::RemoveParam(QvosOTMethParameter* param) {
  if (POSITION p = params_.Find(param)) {
    params_.RemoveAt(p);
    if (param->m_existsInDB) paramRemoved_ = 1;
    delete param;
  }
  UpdateSQLText();
}

int QvosObjectTypeMeth::GetNewParamNumber() const {
  int last = 0;
  bool first = true;
  for (POSITION p = params_.GetHeadPosition(); p;) {
    const int pos = Position(static_cast<QvosOTMethParameter*>(params_.GetNext(p))->m_position);
    if (!first && pos <= last) QmrAssertFailedLine(kSource, __LINE__);
    last = pos;
    first = false;
  }
  return first ? 1 : last + 1;
}

BOOL QvosObjectTypeMeth::IsNonPragmaStateModified() const {
  if (name_ != loadedName_ || methType_ != loadedMethType_ || retSchema_ != loadedRetSchema_ ||
      retName_ != loadedRetName_ || retRef_ != loadedRetRef_ || paramRemoved_)
    return TRUE;
  for (POSITION p = params_.GetHeadPosition(); p;)
    if (static_cast<QvosOTMethParameter*>(params_.GetNext(p))->IsModified()) return TRUE;
  return FALSE;
}

BOOL QvosObjectTypeMeth::IsStateModified() const {
  return IsNonPragmaStateModified() || wnds_ != loadedWnds_ || wnps_ != loadedWnps_ || rnds_ != loadedRnds_ ||
         rnps_ != loadedRnps_;
}

void QvosObjectTypeMeth::SaveState() {
  loadedName_ = name_;
  loadedNumber_ = number_;
  loadedMethType_ = methType_;
  loadedWnds_ = wnds_;
  loadedWnps_ = wnps_;
  loadedRnds_ = rnds_;
  loadedRnps_ = rnps_;
  loadedRetSchema_ = retSchema_;
  loadedRetName_ = retName_;
  loadedRetRef_ = retRef_;
  for (POSITION p = params_.GetHeadPosition(); p;) static_cast<QvosOTMethParameter*>(params_.GetNext(p))->SaveState();
  paramRemoved_ = 0;
}

// Every method is written by its type: it has no statement of its own.
void QvosObjectTypeMeth::UpdateSQLText() {
  SetSQLText("");
  SetModified(FALSE);
}

QvxnString QvosObjectTypeMeth::GetParamListText() const {
  QvxnString out;
  int last = 0;
  bool first = true;
  for (POSITION p = params_.GetHeadPosition(); p;) {
    const auto* param = static_cast<const QvosOTMethParameter*>(params_.GetNext(p));
    const int pos = Position(param->m_position);
    if (!first && pos <= last) QmrAssertFailedLine(kSource, __LINE__);
    if (!first) out += ", ";
    out += param->m_name + " " + param->m_mode + " ";
    if (QvosObjectType::IsPredefinedType(param->m_typeName)) {
      out += param->m_typeName;
    } else {
      if (param->m_ref == "REF") out += "REF ";
      if (!param->m_typeSchema.IsEmpty()) out += param->m_typeSchema + ".";
      out += param->m_typeName;
    }
    last = pos;
    first = false;
  }
  return out;
}

QvxnString QvosObjectTypeMeth::GetMethHeading() const {
  QvxnString out = qvos::detail::MethodKind(methType_);
  out += name_ + " ";
  if (!params_.IsEmpty()) out += "(" + GetParamListText() + ") ";
  if (methType_ != "PROCEDURE") out += "RETURN " + ReturnType(retSchema_, retName_, retRef_);
  out += " IS ";
  return out;
}

QvoResult QvosObjectTypeMeth::Validate() const {
  if (name_.IsEmpty() || !QvxnString::IsValidTamberID(name_)) return Failure(kMsgBadName, 11);
  if (methType_ != "FUNCTION" && methType_ != "PROCEDURE" && methType_ != "MAP" && methType_ != "ORDER")
    return Failure(kMsgBadMethType, 1);
  if (methType_ == "PROCEDURE") {
    if (!retSchema_.IsEmpty() || !retName_.IsEmpty() || !retRef_.IsEmpty()) return Failure(kMsgProcReturns, 1);
  } else {
    if (retName_.IsEmpty()) return Failure(kMsgNoReturn, 1);
    if (!QvosObjectType::IsPredefinedType(retName_) && retSchema_.IsEmpty()) return Failure(kMsgNoReturnSchema, 1);
  }
  for (POSITION p = params_.GetHeadPosition(); p;) {
    const auto* param = static_cast<const QvosOTMethParameter*>(params_.GetNext(p));
    if (param->m_name.IsEmpty() || !QvxnString::IsValidTamberID(param->m_name)) return Failure(kMsgBadName, 11);
    if (param->m_typeName.IsEmpty()) return Failure(kMsgNoParamType, 1);
    if (!QvosObjectType::IsPredefinedType(param->m_typeName) && param->m_typeSchema.IsEmpty())
      return Failure(kMsgNoParamSchema, 1);
  }
  return QvoResult::SUCCESS;
}

void QvosObjectTypeMeth::CopyValues(const QvosObjectTypeMeth& from) {
  usedFromOT_ = from.usedFromOT_;
  name_ = from.name_;
  number_ = from.number_;
  methType_ = from.methType_;
  wnds_ = from.wnds_;
  wnps_ = from.wnps_;
  rnds_ = from.rnds_;
  rnps_ = from.rnps_;
  retSchema_ = from.retSchema_;
  retName_ = from.retName_;
  retRef_ = from.retRef_;
  paramRemoved_ = from.paramRemoved_;
  ClearParams();
  for (POSITION p = from.params_.GetHeadPosition(); p;) {
    const auto* param = static_cast<const QvosOTMethParameter*>(from.params_.GetNext(p));
    auto* copy = new QvosOTMethParameter(*param);
    copy->m_existsInDB = param->m_existsInDB;
    params_.AddTail(copy);
  }
}

QvosObjectTypeMeth* QvosObjectTypeMeth::EditMeth() {
  auto scratch = std::make_unique<QvosObjectTypeMeth>(owner_);
  scratch->SetCreating(TRUE);
  scratch->Init("", GetSession(), 1);
  scratch->CopyValues(*this);
  if (scratch->LaunchDialog().Failed()) return nullptr;
  CopyValues(*scratch);
  if (owner_) owner_->UpdateSQLText();
  return this;
}

CString QvosOTMethRowItem::GetTextData(int column) {
  if (!meth_) return CString();
  if (column == 0) return meth_->GetMethName();
  if (column == 1) return meth_->GetMethType();
  QmrAssertFailedLine(kSource, __LINE__);
  return CString();
}
