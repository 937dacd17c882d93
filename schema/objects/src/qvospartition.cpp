#include "qvos/qvospartition.h"

#include <exception>

#include "plat/ole/coledispatchexception.h"
#include "qvos/qvosquery.h"

namespace {

constexpr UINT kMsgUnexpected = 4001;

// The first item of a one-row answer in upper case.
CString UpperFirst(const std::unique_ptr<QveDataSet>& rows) {
  CString v = rows ? CString(rows->GetItem(0, 0)) : CString();
  v.MakeUpper();
  return v;
}

}  // namespace

QvosPartitionBound::~QvosPartitionBound() = default;

QvosPartition::QvosPartition(QvoType type) : QvosExtentObj(type) {}
QvosPartition::QvosPartition(const QvosPartition& other) : QvosExtentObj(other) {}
QvosPartition::~QvosPartition() = default;

QvoResult QvosPartition::SetOldName(const QvxnString& name) {
  oldPartName_ = name;
  return QvoResult::SUCCESS;
}

QvoResult QvosPartition::SetTsName(const QvxnString& name) {
  tsName_ = name;
  return QvoResult::SUCCESS;
}

QvoResult QvosPartition::SetHV(const QvxnString& highValue) {
  highValue_ = highValue;
  return QvoResult::SUCCESS;
}

const QvxnString& QvosPartition::GetPartName() const { return partName_; }
const QvxnString& QvosPartition::GetOldPartName() const { return oldPartName_; }
const QvxnString& QvosPartition::GetTsName() const { return tsName_; }
const QvxnString& QvosPartition::GetPreparedHV() const { return highValue_; }

QvoResult QvosPartition::SetName(LPCTSTR name) {
  partName_ = name ? name : "";
  return QvoResult::SUCCESS;
}

void QvosPartition::SetParallel(int v) {
  parallel_ = v;
  UpdateModified();
}
void QvosPartition::SetDegValue(int v) {
  degGiven_ = v;
  UpdateModified();
}
void QvosPartition::SetDegree(const QvxnString& v) {
  degree_ = v;
  UpdateModified();
}
void QvosPartition::SetInstValue(int v) {
  instGiven_ = v;
  UpdateModified();
}
void QvosPartition::SetInstances(const QvxnString& v) {
  instances_ = v;
  UpdateModified();
}

QvoResult QvosPartition::LoadParallelOptions() {
  QvoResult r;
  try {
    pqOption_ = UpperFirst(qvos::Query(GetSession(), "GetParallelQueryYN", {})) == "FALSE" ? 0 : 1;
    psOption_ = UpperFirst(qvos::Query(GetSession(), "GetParallelServerYN", {})) == "FALSE" ? 0 : 1;
  } catch (const COleDispatchException& e) {
    r.SetFailure(e.m_strDescription.c_str(), 8, 0);
  } catch (const std::exception&) {
    r.SetFailure("QVS", kMsgUnexpected, 3, 0);
  }
  return r;
}

void QvosPartition::SaveParallelState() {
  savedParallel_ = parallel_;
  savedDegGiven_ = degGiven_;
  savedDegree_ = degree_;
  savedInstGiven_ = instGiven_;
  savedInstances_ = instances_;
}

void QvosPartition::UpdateParallelChanged() {
  parallelChanged_ = parallel_ != savedParallel_ || degGiven_ != savedDegGiven_ || degree_ != savedDegree_ ||
                     instGiven_ != savedInstGiven_ || instances_ != savedInstances_;
}
