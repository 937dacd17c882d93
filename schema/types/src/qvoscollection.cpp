#include "qvoscollection.h"

#include <functional>
#include <memory>
#include <stdexcept>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/waitcursor.h"
#include "qvos/qvosident.h"
#include "qvos/qvosot.h"
#include "qvos/qvosquery.h"
#include "qvosobjectsupport.h"
#include "qvostypetext.h"

namespace qvos::detail {
namespace {

constexpr const char* kSource = "qvoscollection";
constexpr UINT kMsgBadName = 1000, kMsgBadSize = 6080, kMsgSizeTooSmall = 6081, kMsgNeedsLength = 6082,
               kMsgBadPrecision = 6083, kMsgNoType = 6084;

bool IsInteger(const QvxnString& text) {
  int value = 0;
  return QvxnString::ConvertToInteger(text, value) != FALSE;
}

}  // namespace

QvxnString ElementDatatype(const CollectionElement& e) {
  QvxnString out;
  if (QvosObjectType::IsPredefinedType(e.name)) {
    out = e.name;
    if (!e.length.IsEmpty()) {
      out += "(" + e.length;
      if (!e.precision.IsEmpty()) out += ", " + e.precision;
      out += ")";
    }
    return out;
  }
  if (!e.ref.IsEmpty()) out += e.ref + " ";
  if (!e.schema.IsEmpty()) out += e.schema + ".";
  return out + e.name;
}

void CollectionCore::ReadSpecification(QvosObjectBase& type) {
  auto rows = qvos::Query(type.GetSession(), "GetOTSpecification", {type.GetSchemaName(), type.GetObjectName()});
  QvxnString text;
  for (int r = 0; rows && r < rows->NumRows(); ++r) text += rows->GetItem(r, 1).c_str();
  spec = text;
}

void CollectionCore::ReadDetails(QvosObjectBase& type) {
  auto rows = qvos::Query(type.GetSession(), kind_.infoQuery, {type.GetSchemaName(), type.GetObjectName()});
  const int c = kind_.firstElementColumn;
  if (kind_.sized) size = Cell(rows, 0, 1);
  elem.schema = Cell(rows, 0, c);
  elem.name = Cell(rows, 0, c + 1);
  elem.ref = Cell(rows, 0, c + 2);
  // A precision type gives its precision and scale; any other its length and precision.
  const int first = c + (QvosObjectType::IsPrecisionType(elem.name) ? 4 : 3);
  elem.length = Cell(rows, 0, first);
  elem.precision = Cell(rows, 0, first + 1);
  rows.reset();
  ReadSpecification(type);
  type.GetErrorsFromDB();
}

QvoResult CollectionCore::Load(QvosObjectBase& type) {
  QvoResult r;
  if (type.IsCreating()) {
    r = TakeOwnSchema(type);
  } else {
    r = GuardedTypeStatement([&] { ReadDetails(type); });
  }
  SaveLoadedValues();
  CheckModified(type);
  return r;
}

void CollectionCore::CheckModified(QvosObjectBase& type) {
  const BOOL modified = !type.IsCreating() && (size != loadedSize || !(elem == loaded));
  if (!modified && !type.IsCreating())
    type.SetSQLText("");
  else
    ApplyChanges(type, 0);
  type.SetModified(modified);
}

QvoResult CollectionCore::Validate(const QvosObjectBase& type) const {
  if (type.IsCreating() && !QvxnString::IsValidTamberID(type.GetObjectName())) return Failure(kMsgBadName, 11);
  if (kind_.sized) {
    int value = 0;
    if (size.IsEmpty() || !QvxnString::ConvertToInteger(size, value)) return Failure(kMsgBadSize, 1);
    if (value < 1) return Failure(kMsgSizeTooSmall, 1);
  }
  if (elem.name.IsEmpty()) return Failure(kMsgNoType, 1);
  if (QvosObjectType::IsLengthMandatoryType(elem.name) && elem.length.IsEmpty()) return Failure(kMsgNeedsLength, 1);
  if (!elem.length.IsEmpty() && !IsInteger(elem.length)) return Failure(kMsgNeedsLength, 1);
  if (!elem.precision.IsEmpty()) {
    if (!IsInteger(elem.precision)) return Failure(kMsgBadPrecision, 1);
    if (elem.length.IsEmpty()) return Failure(kMsgNeedsLength, 1);
  }
  return QvoResult::SUCCESS;
}

QvoResult CollectionCore::ApplyChanges(QvosObjectBase& type, int execute) {
  QvoResult r = GuardedTypeStatement([&] {
    CoWubSes* session = type.GetSession();
    if (!session) throw std::runtime_error("no session");
    // A new type is named as typed, an existing one as the dictionary holds it.
    const CString id =
        type.IsCreating() ? QvxnString::GetTamberId(type.GetObjectName()) : CString(type.GetObjectName());
    CString quoted;
    if (!qvos::QuoteStoredName(id, quoted)) throw qvos::RefusedValue(kMsgBadName);
    QveParamSet p;
    p.AddItem(StoredName(type.GetSchemaName()).str());
    p.AddItem(quoted.str());
    if (kind_.sized) {
      CString digits;
      if (!qvos::UnsignedNumber(size, digits)) throw qvos::RefusedValue(kMsgBadSize);
      p.AddItem(digits.str());
    }
    // The statement's datatype: sizes only as digits, names as the server reads them.
    p.AddItem(WrittenDatatype(elem.schema, elem.name, elem.ref, elem.length, elem.precision).str());
    const char* action = type.IsCreating() ? kind_.createAction : kind_.replaceAction;
    qvos::detail::RunOrShow(type, action, p, execute);
  });
  if (r.Failed()) qvos::detail::ShowStatementFailed(type);
  return r;
}

QvoResult CollectionCore::ReplaceUsingSpec(QvosObjectBase& type) {
  CString text = spec;
  text.Trim();
  if (type.IsCreating() || !type.GetHasTypeSpecErrors() || text.IsEmpty()) {
    QmrAssertFailedLine(kSource, __LINE__);
    return Failure(kMsgUnexpected, 3);
  }
  return GuardedTypeStatement([&] {
    CoWubSes* session = type.GetSession();
    if (!session) throw std::runtime_error("no session");
    QveParamSet p;
    p.AddItem(spec.str());
    session->DoVoidSQLAction("ObjectTypeReplaceUsingSpec", &p, nullptr);
  });
}

QvoResult CollectionCore::Commit(QvosObjectBase& type, const std::function<void()>& keepStoredName) {
  if (!type.IsModified() && !type.IsCreating()) return type.QvoSessObject::Commit();
  QvoResult r = Validate(type);
  if (r.Failed()) return r;
  CWaitCursor wait;
  r = ApplyChanges(type, 1);
  if (r.Failed()) return r;
  type.GetErrorsFromDB();
  if (type.GetHasTypeSpecErrors()) {
    if (type.IsCreating()) return Failure(kind_.createErrors, 8);
    // The errors of the refused change stay for the error list.
    if (ReplaceUsingSpec(type).Failed()) QmrAssertFailedLine(kSource, __LINE__);
    return Failure(kind_.replaceErrors, 8);
  }
  if (type.GetHasTypeBodyErrors()) QmrAssertFailedLine(kSource, __LINE__);
  // From now on the name is written as the dictionary holds it.
  if (type.IsCreating()) keepStoredName();
  SaveLoadedValues();
  // The statement has run: a failure to read its result is reported, not thrown.
  r = GuardedTypeStatement([&] { ReadSpecification(type); });
  CheckModified(type);
  if (r.Failed()) return r;
  return type.QvoSessObject::Commit();
}

QvoResult CollectionCore::Drop(QvosObjectBase& type) {
  QvxnString text;
  text.LoadMessage(kind_.dropMessage, "QVS", 0);
  const CString format = text;
  text.Format(format.GetString(), type.GetObjectName().GetString());
  QvxnMsgDlg box(text);
  const int answer = box.DoModal(0x24);
  CWaitCursor wait;
  if (answer != IDYES) {
    QvoResult declined;
    declined.SetFailure("", 7, 0);
    return declined;
  }
  return GuardedTypeStatement(
      [&] {
        CoWubSes* session = type.GetSession();
        if (!session) throw std::runtime_error("no session");
        QveParamSet p;
        p.AddItem(StoredName(type.GetSchemaName()).str());
        p.AddItem(StoredName(type.GetObjectName()).str());
        session->DoVoidSQLAction("ObjectTypeDrop", &p, nullptr);
      },
      6);
}

}  // namespace qvos::detail
