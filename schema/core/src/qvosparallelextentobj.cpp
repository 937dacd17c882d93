/*
 * Holds the parallel settings of an extent object (on or off, degree, instances), each beside the
 * value it was loaded with, and writes them as a PARALLEL clause. LoadParallelOptions asks the
 * server which of the two parts are in use, TakeParallelRow reads the stored settings, and
 * SaveParallelState makes the current values the baseline that ParallelDiffers compares with. The
 * public setters end in UpdateModified; loading and restoring do not, so their caller has to do
 * that.
 */
#include "qvos/qvosparallelextentobj.h"

#include "plat/sql/cowubses.h"
#include "qvos/qvosident.h"
#include "qvos/qvosquery.h"
#include "qvosobjectsupport.h"

namespace {

constexpr UINT kMsgDegree = 1602;
constexpr UINT kMsgInstances = 1603;

// A missing result or an empty one gives false, so an option the server says nothing about counts
// as switched on in LoadParallelOptions.
bool Off(const std::unique_ptr<QveDataSet>& rows) {
  if (!rows || rows->NumRows() < 1) return false;
  CString v(rows->GetItem(0, 0));
  v.MakeUpper();
  return v == "FALSE";
}

// The clause gets the digits UnsignedNumber hands back, not the typed text. A value it rejects
// ends the statement with the given message.
CString Digits(const QvxnString& value, UINT message) {
  CString digits;
  if (!qvos::UnsignedNumber(value, digits)) throw qvos::RefusedValue(message);
  return digits;
}

}  // namespace

QvosParallelExtentObj::QvosParallelExtentObj(QvoType type) : QvosExtentObj(type) {}

// The loaded values are not taken over, so a copy has no baseline of its source until
// SaveParallelState runs on it.
QvosParallelExtentObj::QvosParallelExtentObj(const QvosParallelExtentObj& other)
    : QvosExtentObj(other),
      parallel_(other.parallel_),
      degGiven_(other.degGiven_),
      instGiven_(other.instGiven_),
      degree_(other.degree_),
      instances_(other.instances_),
      pqOption_(other.pqOption_),
      psOption_(other.psOption_) {}

QvosParallelExtentObj::QvosParallelExtentObj(const QvosExtentObj& extent) : QvosExtentObj(extent) {}

QvosParallelExtentObj::~QvosParallelExtentObj() = default;

void QvosParallelExtentObj::SetParallel(int v) {
  parallel_ = v;
  UpdateModified();
}
// Says whether a degree is given; the number itself is set apart by SetDegree, so a change of both
// needs both calls. The instances work the same way.
void QvosParallelExtentObj::SetDegValue(int v) {
  degGiven_ = v;
  UpdateModified();
}
void QvosParallelExtentObj::SetDegree(const QvxnString& v) {
  degree_ = v;
  UpdateModified();
}
void QvosParallelExtentObj::SetInstValue(int v) {
  instGiven_ = v;
  UpdateModified();
}
void QvosParallelExtentObj::SetInstances(const QvxnString& v) {
  instances_ = v;
  UpdateModified();
}

QvoResult QvosParallelExtentObj::LoadParallelOptions() {
  return qvos::detail::GuardedStatement([&] {
    pqOption_ = Off(qvos::Query(GetSession(), "GetParallelQueryYN", {})) ? 0 : 1;
    psOption_ = Off(qvos::Query(GetSession(), "GetParallelServerYN", {})) ? 0 : 1;
  });
}

void QvosParallelExtentObj::SaveParallelState() {
  loadedParallel_ = parallel_;
  loadedDegGiven_ = degGiven_;
  loadedDegree_ = degree_;
  loadedInstGiven_ = instGiven_;
  loadedInstances_ = instances_;
}

void QvosParallelExtentObj::RestoreParallelState() {
  parallel_ = loadedParallel_;
  degGiven_ = loadedDegGiven_;
  degree_ = loadedDegree_;
  instGiven_ = loadedInstGiven_;
  instances_ = loadedInstances_;
}

bool QvosParallelExtentObj::ParallelDiffers() const {
  return parallel_ != loadedParallel_ || degGiven_ != loadedDegGiven_ || degree_ != loadedDegree_ ||
         instGiven_ != loadedInstGiven_ || instances_ != loadedInstances_;
}

// DEFAULT and 1 both count as not given. A row of 4 and 1 gives degree "4", no instances and
// parallel on; DEFAULT and DEFAULT turn it off. A text that is not given leaves the earlier
// degree_ or instances_ in place, and without a row nothing changes.
void QvosParallelExtentObj::TakeParallelRow(const QveDataSet* rows) {
  if (!rows || rows->NumRows() < 1) return;
  const QvxnString degree = qvos::detail::Trimmed(QvxnString(rows->GetItem(0, 0)));
  const QvxnString instances = qvos::detail::Trimmed(QvxnString(rows->GetItem(0, 1)));
  degGiven_ = degree != "DEFAULT" && degree != "1";
  if (degGiven_) degree_ = degree;
  instGiven_ = instances != "DEFAULT" && instances != "1";
  if (instGiven_) instances_ = instances;
  parallel_ = degGiven_ || instGiven_;
}

// With allSettings the server options are ignored and both parts are written. Otherwise a part
// appears only when its option is on, and with neither the clause is a bare PARALLEL. A degree of
// 4 with default instances gives " PARALLEL ( DEGREE 4 INSTANCES DEFAULT  )".
QvxnString QvosParallelExtentObj::ParallelSettingsClause(bool allSettings) const {
  if (!parallel_) return " NOPARALLEL";
  const bool degree = allSettings || pqOption_, instances = allSettings || psOption_;
  QvxnString out = " PARALLEL";
  if (degree || instances) out += " (";
  if (degree) out += degGiven_ ? QvxnString(" DEGREE " + Digits(degree_, kMsgDegree)) : QvxnString(" DEGREE DEFAULT ");
  if (instances)
    out +=
        instGiven_ ? QvxnString(" INSTANCES " + Digits(instances_, kMsgInstances)) : QvxnString(" INSTANCES DEFAULT ");
  if (degree || instances) out += " )";
  return out;
}
