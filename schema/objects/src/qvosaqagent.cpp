/*
 * Models the subscribers of a queue and its propagation schedules, together with the lists that
 * own them. An agent splits its address into a local part and a database link for editing and
 * joins them again in GetAddress. A schedule compares its current values with the initial ones to
 * decide whether it is modified. The lists store plain pointers and delete what they hold on
 * removal and destruction.
 */
#include "qvos/qvosaqagent.h"

#include "plat/admin/qmrtrace.h"
#include "plat/resources.h"

namespace {
constexpr const char* kSource = "qvosaqag";

// Falls back to the built-in English text when the message is not found, so callers get a text
// either way.
CString QvsText(uint32_t number, const char* fallback) {
  auto t = plat::res::LookupMessage("QVS", number);
  return CString(t ? *t : std::string(fallback));
}
}  // namespace

namespace qvos {
CString LinkProtocolText() { return QvsText(5005, "Database link"); }
CString LocalDatabaseText() { return QvsText(5008, "(local database)"); }
}  // namespace qvos

// ---- agents ----

QvosAQAgent::QvosAQAgent(const QvxnString& name, int newRow) : name_(name), protocol_("0") {
  // A new row starts at the local database, for which GetAddress returns just the empty local
  // part.
  if (newRow) link_ = qvos::LocalDatabaseText();
}

QvosAQAgent::QvosAQAgent(const QvxnString& name, const QvxnString& address, const QvxnString& protocol)
    : name_(name), protocol_(protocol) {
  // Splits at the first @: AQ.ORDERS@SALES gives local part AQ.ORDERS and link SALES, while SALES
  // alone is taken as a link. Other protocols keep the address whole.
  if (IsLinkProtocol()) {
    const int at = address.Find('@');
    if (at >= 0) {
      stripped_ = address.Left(at);
      link_ = address.Mid(at + 1);
      // Nothing after the @ means the local database, so AQ.ORDERS@ reads back as AQ.ORDERS.
      if (link_.IsEmpty()) link_ = qvos::LocalDatabaseText();
    } else {
      link_ = address;
    }
  } else {
    stripped_ = address;
  }
}

QvosAQAgent::~QvosAQAgent() = default;

BOOL QvosAQAgent::IsLinkProtocol() const {
  // The protocol may be held as the stored code 0 or as the display text, and both must be
  // recognised.
  return protocol_.Compare("0") == 0 || protocol_.Compare(qvos::LinkProtocolText()) == 0;
}

QvxnString QvosAQAgent::GetAddress() const {
  if (!IsLinkProtocol()) return stripped_;
  // The local database text is for display only and must not end up in the address.
  if (link_.Compare(qvos::LocalDatabaseText()) == 0) return stripped_;
  if (!stripped_.IsEmpty()) return stripped_ + "@" + link_;
  return link_;
}

QvxnString QvosAQAgent::GetProtocol() const {
  return protocol_.Compare(qvos::LinkProtocolText()) == 0 ? QvxnString("0") : protocol_;
}

// Compares the rebuilt address and the normalised protocol, so an agent holding 0 equals one
// holding the display text.
bool QvosAQAgent::SameAs(const QvosAQAgent& o) const {
  return name_.Compare(o.name_) == 0 && GetAddress().Compare(o.GetAddress()) == 0 &&
         GetProtocol().Compare(o.GetProtocol()) == 0;
}

QvosAQAgentList::QvosAQAgentList() = default;
QvosAQAgentList::~QvosAQAgentList() { DeleteAll(); }

POSITION QvosAQAgentList::FindByName(const QvxnString& name) const {
  for (POSITION p = GetHeadPosition(); p;) {
    // GetNext moves the position on, so the current one is kept for the return value.
    POSITION at = p;
    if (static_cast<QvosAQAgent*>(GetNext(p))->GetName().Compare(name) == 0) return at;
  }
  return nullptr;
}

POSITION QvosAQAgentList::FindAgent(const QvosAQAgent& agent) const {
  for (POSITION p = GetHeadPosition(); p;) {
    POSITION at = p;
    if (static_cast<QvosAQAgent*>(GetNext(p))->SameAs(agent)) return at;
  }
  return nullptr;
}

void QvosAQAgentList::RemoveAndDelete(POSITION pos) {
  if (!pos) {
    QmrAssertFailedLine(kSource, 120);
    return;
  }
  // The agent is deleted first, because the position no longer leads to it once the entry is
  // removed.
  delete AgentAt(pos);
  RemoveAt(pos);
}

void QvosAQAgentList::SetNameAt(POSITION pos, const QvxnString& name) {
  if (pos) AgentAt(pos)->SetName(name);
}

void QvosAQAgentList::DeleteAll() {
  while (!IsEmpty()) delete static_cast<QvosAQAgent*>(RemoveHead());
}

// ---- propagation schedules ----

QvosAQPropagation::QvosAQPropagation(const QvxnString& destination) : destination_(destination) {}
QvosAQPropagation::~QvosAQPropagation() = default;

void QvosAQPropagation::SetStartTime(const QvxnString& v, int mode) {
  start_ = v;
  CheckModified(mode);
}
void QvosAQPropagation::SetNextTime(const QvxnString& v, int mode) {
  next_ = v;
  CheckModified(mode);
}
void QvosAQPropagation::SetLatency(const QvxnString& v, int mode) {
  latency_ = v;
  CheckModified(mode);
}
void QvosAQPropagation::SetDuration(const QvxnString& v, int mode) {
  duration_ = v;
  CheckModified(mode);
}
void QvosAQPropagation::SetScheduled(int flag, int mode) {
  scheduled_ = flag;
  CheckModified(mode);
}

// Mode 1 forces the modified flag. Otherwise a difference from the initial values sets it. With no
// difference, mode 0 resets the flag to 0 for a scheduled entry but to 1 for an unscheduled one,
// and other modes leave it as it was.
void QvosAQPropagation::CheckModified(int mode) {
  if (mode == 1) {
    modified_ = 1;
  } else if (start_.Compare(iniStart_) || next_.Compare(iniNext_) || latency_.Compare(iniLatency_) ||
             duration_.Compare(iniDuration_)) {
    modified_ = 1;
  } else if (mode == 0) {
    modified_ = scheduled_ ? 0 : 1;
  }
}

QvosAQPropagationList::QvosAQPropagationList() = default;
QvosAQPropagationList::~QvosAQPropagationList() { DeleteAll(); }

POSITION QvosAQPropagationList::FindByDestination(const QvxnString& name) const {
  for (POSITION p = GetHeadPosition(); p;) {
    POSITION at = p;
    if (static_cast<QvosAQPropagation*>(GetNext(p))->GetDestinationName().Compare(name) == 0) return at;
  }
  return nullptr;
}

void QvosAQPropagationList::RemoveAndDelete(POSITION pos) {
  if (!pos) {
    QmrAssertFailedLine(kSource, 180);
    return;
  }
  delete ScheduleAt(pos);
  RemoveAt(pos);
}

void QvosAQPropagationList::SetDestinationAt(POSITION pos, const QvxnString& name) {
  if (pos) ScheduleAt(pos)->SetDestinationName(name);
}

// The list owns its schedules, so a pointer obtained from it is invalid after this call.
void QvosAQPropagationList::DeleteAll() {
  while (!IsEmpty()) delete static_cast<QvosAQPropagation*>(RemoveHead());
}
