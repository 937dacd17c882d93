#include "qvos/qvospartition.h"

QvosPartitionBound::~QvosPartitionBound() = default;

QvosPartition::QvosPartition(QvoType type) : QvosParallelExtentObj(type) {}
QvosPartition::QvosPartition(const QvosPartition& other)
    : QvosParallelExtentObj(static_cast<const QvosExtentObj&>(other)) {}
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
