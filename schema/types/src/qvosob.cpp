#include "qvos/qvosob.h"

#include "plat/admin/qmrtrace.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/sql/cowubses.h"
#include "qvos/qvosquery.h"

namespace {
constexpr const char* kSource = "qvosob";
}  // namespace

QvosObjectBase::QvosObjectBase(QvoType type) : QvoSchemaObject(type) {}

QvosObjectBase::QvosObjectBase(const QvosObjectBase& other) : QvoSchemaObject(other) {}

QvosObjectBase::~QvosObjectBase() = default;

void QvosObjectBase::ReadUnit(const QvxnString& name, const char* unit, CStringArray& lines, CStringArray& cols,
                              CStringArray& texts) {
  try {
    auto rows = qvos::Query(GetSession(), "GetTypeErrors", {GetSchemaName(), name, unit, "1", "999999"});
    for (int r = 0; rows && r < rows->NumRows(); ++r) {
      lines.Add(CString(rows->GetItem(r, 0)));
      cols.Add(CString(rows->GetItem(r, 1)));
      texts.Add(CString(rows->GetItem(r, 2)));
    }
  } catch (const COleDispatchException& e) {
    QmrTrace("GetTypeErrors (%s): %s\n", unit, e.m_strDescription.c_str());
    QmrAssertFailedLine(kSource, __LINE__);
  } catch (const std::exception& e) {
    QmrTrace("GetTypeErrors (%s): %s\n", unit, e.what());
    QmrAssertFailedLine(kSource, __LINE__);
  }
}

void QvosObjectBase::GetErrorsFromDB() {
  const QvxnString name = IsCreating() ? QvxnString(QvxnString::GetTamberId(GetObjectName())) : GetObjectName();
  showSpec_ = 1;
  showBody_ = 1;
  specLines_.RemoveAll();
  specCols_.RemoveAll();
  specTexts_.RemoveAll();
  bodyLines_.RemoveAll();
  bodyCols_.RemoveAll();
  bodyTexts_.RemoveAll();
  ReadUnit(name, "TYPE", specLines_, specCols_, specTexts_);
  ReadUnit(name, "TYPE BODY", bodyLines_, bodyCols_, bodyTexts_);
}
