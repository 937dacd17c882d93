// The subscribers of a queue (agents, with an address that may name a
// database link) and its propagation schedules, each with an owning list.
#pragma once

#include "plat/admin/qvxnstring.h"
#include "plat/ui/collections.h"
#include "qvos/qvos_api.h"

namespace qvos {
// Message 5005 of "QVS" (link addressing shown by name) and 5008 (the local database).
QVOS_API CString LinkProtocolText();
QVOS_API CString LocalDatabaseText();
}  // namespace qvos

class QVOS_API QvosAQAgent : public CObject {
 public:
  // A new row of the subscriber page; `newRow` non-zero names the local database.
  QvosAQAgent(const QvxnString& name, int newRow);
  // From the server: a link address is split at its first "@".
  QvosAQAgent(const QvxnString& name, const QvxnString& address, const QvxnString& protocol);
  ~QvosAQAgent() override;

  QvxnString GetName() const { return name_; }
  QvxnString GetStrippedAddress() const { return stripped_; }
  QvxnString GetLinkAddress() const { return link_; }
  void SetName(const QvxnString& name) { name_ = name; }
  // The subscriber page's address and database link cells.
  void SetStrippedAddress(const QvxnString& v) { stripped_ = v; }
  void SetLinkAddress(const QvxnString& v) { link_ = v; }
  QvxnString GetAddress() const;
  QvxnString GetProtocol() const;
  BOOL IsLinkProtocol() const;
  // Same name, address and protocol.
  bool SameAs(const QvosAQAgent& o) const;

 private:
  QvxnString name_, stripped_, link_, protocol_;
};

class QVOS_API QvosAQAgentList : public CObList {
 public:
  QvosAQAgentList();
  virtual ~QvosAQAgentList();
  QvosAQAgent* AgentAt(POSITION pos) const { return static_cast<QvosAQAgent*>(GetAt(pos)); }
  POSITION FindByName(const QvxnString& name) const;
  POSITION FindAgent(const QvosAQAgent& agent) const;
  void RemoveAndDelete(POSITION pos);
  void SetNameAt(POSITION pos, const QvxnString& name);
  // Deletes every element and empties the list.
  void DeleteAll();
};

class QVOS_API QvosAQPropagation : public CObject {
 public:
  explicit QvosAQPropagation(const QvxnString& destination);
  ~QvosAQPropagation() override;

  const QvxnString& GetDestinationName() const { return destination_; }
  const QvxnString& GetStartTime() const { return start_; }
  const QvxnString& GetNextTime() const { return next_; }
  const QvxnString& GetLatency() const { return latency_; }
  const QvxnString& GetDuration() const { return duration_; }
  void SetDestinationName(const QvxnString& d) { destination_ = d; }
  void SetStartTime(const QvxnString& v, int mode);
  void SetNextTime(const QvxnString& v, int mode);
  void SetLatency(const QvxnString& v, int mode);
  void SetDuration(const QvxnString& v, int mode);
  void SetScheduled(int flag, int mode);
  void SetIniStartTime(const QvxnString& v) { iniStart_ = v; }
  void SetIniNextTime(const QvxnString& v) { iniNext_ = v; }
  void SetIniLatency(const QvxnString& v) { iniLatency_ = v; }
  void SetIniDuration(const QvxnString& v) { iniDuration_ = v; }
  int IsScheduled() const { return scheduled_; }
  int IsModified() const { return modified_; }
  // Mode 1: modified; else modified when a value differs from its initial
  // one; else with mode 0 modified exactly when not scheduled.
  void CheckModified(int mode);

 private:
  QvxnString destination_, start_ = "SYSDATE", next_, latency_ = "60", duration_;
  QvxnString iniStart_, iniNext_, iniLatency_, iniDuration_;
  int scheduled_ = 1;
  int modified_ = 0;
};

class QVOS_API QvosAQPropagationList : public CObList {
 public:
  QvosAQPropagationList();
  virtual ~QvosAQPropagationList();
  QvosAQPropagation* ScheduleAt(POSITION pos) const { return static_cast<QvosAQPropagation*>(GetAt(pos)); }
  POSITION FindByDestination(const QvxnString& name) const;
  void RemoveAndDelete(POSITION pos);
  void SetDestinationAt(POSITION pos, const QvxnString& name);
  void DeleteAll();
};
