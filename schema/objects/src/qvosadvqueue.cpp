/*
 * Loads, edits and commits one advanced queue with its subscribers and propagation schedules.
 * Loading fills the loaded values, and RestoreLoaded copies them into the current ones that the
 * pages edit. The setters compare current with loaded, keep a changed flag and end in
 * UpdateModified, which runs Apply in text mode to refresh the statement text. Commit validates,
 * runs the same Apply against the server and then makes the current values the loaded ones. The
 * lists own their elements, so they are copied element by element and currentSchedule_ must be
 * cleared when schedules_ is rebuilt.
 */
#include "qvos/qvosadvqueue.h"

#include <memory>

#include "plat/admin/qvxadbapp.h"
#include "plat/admin/qvxndate.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/resources.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/messagebox.h"
#include "qvos/qvosaqge.h"
#include "qvos/qvosaqsp.h"
#include "qvos/qvosaqss.h"
#include "qvos/qvosident.h"
#include "qvosobjectsupport.h"

using qvos::detail::Cell;
using qvos::detail::ToInt;

namespace {

constexpr UINT kMsgBadName = 1000;
constexpr UINT kMsgUnexpected = 4001;
constexpr UINT kMsgNoSchedules = 4026;
constexpr UINT kMsgScratchTable = 5003;
constexpr UINT kMsgBadQueueNumber = 5031;
constexpr UINT kMsgBadScheduleNumber = 5032;
constexpr UINT kMsgBadAddress = 5033;
constexpr UINT kHelpScratchTable = 1201;
constexpr const char* kDefaultScratchTable = "QRM_Kyb_Adv_Queue_Subscriber";
constexpr const char* kLocal = "AQ$_LOCAL";

uint32_t ServerError(const COleDispatchException& e) { return plat::ole::ServerErrorNumber(e.m_scError); }

std::string Message(const char* code, UINT number) {
  auto t = plat::res::LookupMessage(code, number);
  return t ? *t : std::string();
}

// Used for a schedule's duration, which may be left empty; its latency may not.
bool WholeOrEmpty(const QvxnString& s) { return s.IsEmpty() || qvos::IsWholeNumber(s); }

}  // namespace

QvosAdvQueue::QvosAdvQueue() : QvoSchemaObject(68) { RestoreLoaded(); }

// The source's loaded values are copied, not its current ones, so edits pending in the source do
// not reach the copy.
QvosAdvQueue::QvosAdvQueue(const QvosAdvQueue& o)
    : QvoSchemaObject(o),
      owner_(o.owner_),
      queueTable_(o.queueTable_),
      queueType_(o.queueType_),
      comment_(o.comment_),
      loadedMaxRetries_(o.loadedMaxRetries_),
      loadedRetryDelay_(o.loadedRetryDelay_),
      loadedRetention_(o.loadedRetention_),
      numPages_(o.numPages_),
      allowedPages_(o.allowedPages_),
      loadedEnqueue_(o.loadedEnqueue_),
      loadedDequeue_(o.loadedDequeue_) {
  // Brings the scalar values just copied into the current ones. It has to come before the lists
  // are filled below, because for an object that is not being created it overwrites both current
  // lists with the copy's own loaded lists, which are empty.
  RestoreLoaded();
  if (numPages_ == 2) {
    // A commit of the copy adds every subscriber and schedules every schedule.
    CopyLists(o.loadedSubscribers_, subscribers_);
    CopyLists(o.loadedSchedules_, schedules_, 0);
    // Apply adds subscribers only when this flag and subscribersChanged_ are both set.
    maybeAdded_ = 1;
    subscribersChanged_ = 1;
  }
}

QvosAdvQueue::~QvosAdvQueue() = default;

void QvosAdvQueue::DeleteAllLists() {
  subscribers_.DeleteAll();
  loadedSubscribers_.DeleteAll();
  removedSubscribers_.DeleteAll();
  schedules_.DeleteAll();
  loadedSchedules_.DeleteAll();
  // It points into schedules_, whose elements have just been deleted.
  currentSchedule_ = nullptr;
}

QvoResult QvosAdvQueue::Init(LPCTSTR name, CoWubSes* session, long flags) {
  QvoResult r = QvoSchemaObject::Init(name, session, flags);
  if (r.Failed()) return r;
  return LoadFromCatalog();
}

// Pending edits are thrown away before the load. The flags must be down by then, because
// LoadFromCatalog ends in UpdateModified, which would otherwise report the freshly loaded queue as
// changed.
QvoResult QvosAdvQueue::Reinit(long flags) {
  DeleteAllLists();
  maxRetriesChanged_ = retryDelayChanged_ = retentionChanged_ = 0;
  subscribersChanged_ = enqueueChanged_ = dequeueChanged_ = schedulesChanged_ = 0;
  QvoResult r = QvoSessObject::Reinit(flags);
  if (r.Failed()) return r;
  return LoadFromCatalog();
}

// Without a session the code is 0, which the tests against 7 treat as an older release.
int QvosAdvQueue::ReleaseCode() const {
  CoWubSes* s = GetSession();
  if (!s) return 0;
  short a = 0, b = 0, c = 0;
  return s->GetVersion(&a, &b, &c);
}

// The extra page is the statistics page, for a stored queue at release code 7 or later. With
// numPages_ 2 such a queue has 3 pages, at indexes 0 to 2; a new queue has 2.
int QvosAdvQueue::GetNumPages() {
  if (ReleaseCode() < 7 || IsCreating()) return numPages_;
  return numPages_ + 1;
}

// The general page; the subscriber page while the queue table has several
// subscribers (by release code); the statistics of an existing queue last.
QvoPropertyPage* QvosAdvQueue::GetPageAt(int index) {
  if (index == 0) return new QvosAQGeneralPage(this);
  if (index == 1 && numPages_ == 2) {
    if (ReleaseCode() >= 7) return new QvosAQ804SubscriberPage(this);
    return new QvosAQSubscriberPage(this);
  }
  // The second test keeps the statistics page away from older releases and new queues: there
  // GetNumPages equals numPages_, so index numPages_ is already past the end and gives null.
  if (index == numPages_ && index == GetNumPages() - 1) return new QvosAQStatisticsPage(this);
  return nullptr;
}

QvxnString QvosAdvQueue::Owner() const { return owner_.IsEmpty() ? QvxnString(GetSchemaName()) : owner_; }

namespace {

// owner.queue as a statement takes it: a new queue's as typed (the server
// reads it), a stored queue's names quoted where the server would read them
// otherwise, so that a name created quoted reaches its alter, start, stop,
// subscribers, schedules and drop unchanged.
QvxnString StatementQueue(const QvxnString& owner, const QvxnString& name, bool creating) {
  if (creating) return owner + "." + name;
  return QvxnString(qvos::detail::StatementName(owner) + "." + qvos::detail::StatementName(name));
}

}  // namespace

// Takes owner_ as it stands, whereas Drop goes through Owner, which falls back to the schema name.
QvxnString QvosAdvQueue::QualifiedQueue() const { return StatementQueue(owner_, GetObjectName(), IsCreating()); }

// ---- load ----

QvoResult QvosAdvQueue::LoadFromCatalog() {
  QvoResult r;
  CoWubSes* s = GetSession();
  if (!s) return qvos::detail::Failure(kMsgUnexpected, 3);
  // Each load resets the owner to the object's schema, replacing whatever SetOwner had put there.
  owner_ = GetSchemaName();
  try {
    if (!IsCreating()) {
      QveParamSet p;
      p.AddItem(GetObjectName().str());
      p.AddItem(owner_.str());
      QveDataSet* raw = nullptr;
      // Session rights choose between two actions that take the same parameters and whose rows are
      // read by the same column positions.
      s->DoDataSQLAction(s->GetDBA() ? "GetAdvQueueInfo" : "GetAdvQueueInfo2M", &raw, &p, nullptr);
      std::unique_ptr<QveDataSet> rows(raw);
      queueTable_ = Cell(rows, 0, 0);
      queueType_ = ToInt(Cell(rows, 0, 1));
      loadedMaxRetries_ = Cell(rows, 0, 2);
      loadedRetryDelay_ = Cell(rows, 0, 3);
      loadedEnqueue_ = ToInt(Cell(rows, 0, 4));
      loadedDequeue_ = ToInt(Cell(rows, 0, 5));
      loadedRetention_ = Cell(rows, 0, 6);
      comment_ = Cell(rows, 0, 7);
    } else if (queueTable_.IsEmpty()) {
      // A new queue has no catalogue row; it takes the parent's name as its queue table unless one
      // was set before.
      queueTable_ = GetParentName();
    }
    if (!queueTable_.IsEmpty()) {
      QveParamSet p;
      p.AddItem(queueTable_.str());
      QveDataSet* raw = nullptr;
      s->DoDataSQLAction("DoesQTableSupportMultipleSubscribers", &raw, &p, nullptr);
      std::unique_ptr<QveDataSet> rows(raw);
      // The answer plus one is the page count: 0 gives 1 page, 1 gives 2. From here on the value 2
      // also serves as the sign that the queue table takes several subscribers.
      numPages_ = ToInt(Cell(rows, 0, 0)) + 1;
    } else {
      numPages_ = 1;
    }
    allowedPages_ = numPages_;
    if (!IsCreating() && numPages_ == 2) {
      // Server errors that this call does not catch itself reach the handlers below, which return
      // before RestoreLoaded, so the current values are not touched by a failed load.
      r = FillQueueSubscriberList();
      if (r.Failed()) return r;
      if (ReleaseCode() >= 7) LoadSchedules();
    }
  } catch (const COleDispatchException& e) {
    r.SetFailure(e.m_strDescription.c_str(), 8, 0);
    return r;
  } catch (const std::exception&) {
    r.SetFailure("QVS", kMsgUnexpected, 3, 0);
    return r;
  }
  // The order matters: the current values must match the loaded ones before the modified state is
  // worked out. For a new queue UpdateModified also produces the first statement text.
  RestoreLoaded();
  UpdateModified();
  return QvoResult::SUCCESS;
}

// The subscribers are read by way of a scratch table: one action creates it, one fills it from the
// queue, one reads it and the last drops it. The early returns give SUCCESS with an empty loaded
// list, so the rest of the queue still loads.
QvoResult QvosAdvQueue::FillQueueSubscriberList() {
  CoWubSes* s = GetSession();
  loadedSubscribers_.DeleteAll();
  // A configured name that is no identifier is not used.
  CString configured, stored;
  if (QvxaDBApp* app = QvxaDBApp::Current()) configured = app->GetTmpTableNameForQueueSubscribers();
  const bool custom = !configured.IsEmpty() && qvos::NormaliseTypedName(configured, stored);
  const CString table = custom ? configured : CString(kDefaultScratchTable);

  QveParamSet p;
  p.AddItem(table.str());
  // Warns the user that the scratch table could not be had and sets a flag, but reports SUCCESS so
  // that the load goes on without subscribers.
  auto busy = [&](const std::string& serverText) {
    subscriberTableBusy_ = 1;
    CString m;
    m.Format(Message("QVS", kMsgScratchTable).c_str(), table.str().c_str());
    AfxMessageBox((serverText + " " + m.str()).c_str(), MB_OK | MB_HELP, kHelpScratchTable);
    return QvoResult::SUCCESS;
  };
  try {
    s->DoVoidSQLAction("CreateKybAdvancedQueueSubscriberTable", &p, nullptr);
  } catch (const COleDispatchException& e) {
    // Error 955 says that the name is already used by an existing object. With the default name
    // the table is reported as busy at once; with a configured name it is dropped and created once
    // more.
    if (ServerError(e) == 955) {
      if (!custom) return busy(e.m_strDescription);
      // The drop takes only a scratch table this user made through the
      // create action; any other table of that name is left alone.
      try {
        s->DoVoidSQLAction("DropKybAdvancedQueueSubscriberTable", &p, nullptr);
      } catch (const COleDispatchException&) {
        return busy(e.m_strDescription);
      }
      try {
        s->DoVoidSQLAction("CreateKybAdvancedQueueSubscriberTable", &p, nullptr);
      } catch (const COleDispatchException&) {
        return QvoResult::SUCCESS;
      }
    }
  }
  subscriberTableBusy_ = 0;
  // A DBA session works with the object's schema; any other takes the owner from the CheckUser
  // query.
  QvxnString owner = GetSchemaName();
  if (!s->GetDBA()) {
    try {
      QveDataSet* raw = nullptr;
      QveParamSet none;
      s->DoDataSQLAction("CheckUser", &raw, &none, nullptr);
      std::unique_ptr<QveDataSet> rows(raw);
      owner = Cell(rows, 0, 0);
    } catch (const COleDispatchException&) {
      return QvoResult::SUCCESS;
    }
  }
  // The parameter set already holds the scratch table's name, so the queue becomes the second
  // item. The same set then serves the fill, the read and the drop, which makes the order of the
  // two items binding. From release code 7 on the queue is given with its owner, as in
  // SALES.ORDERS, before that by name alone.
  p.AddItem(ReleaseCode() >= 7 ? (owner + "." + GetObjectName()).str() : GetObjectName().str());
  s->DoVoidSQLAction("CreateListQueueSubscribers", &p, nullptr);
  QveDataSet* raw = nullptr;
  s->DoDataSQLAction("GetListQueueSubscribers", &raw, &p, nullptr);
  std::unique_ptr<QveDataSet> rows(raw);
  for (int i = 0; rows && i < rows->NumRows(); ++i)
    loadedSubscribers_.AddTail(new QvosAQAgent(QvxnString(rows->GetItem(i, 0)), QvxnString(rows->GetItem(i, 1)),
                                               QvxnString(rows->GetItem(i, 2))));
  // The data set is released before the table it was read from is dropped.
  rows.reset();
  s->DoVoidSQLAction("DropKybAdvancedQueueSubscriberTable", &p, nullptr);
  return QvoResult::SUCCESS;
}

// Errors are shown in a message box and not passed on, so a queue whose schedules cannot be read
// still loads with those gathered so far, or none.
void QvosAdvQueue::LoadSchedules() {
  if (IsCreating()) return;
  CoWubSes* s = GetSession();
  loadedSchedules_.DeleteAll();
  // One format goes both to the query and into the to_date text below, so the server can read back
  // the start time it wrote.
  const CString format = QvxnDate::GetDateTimeFormat();
  QveParamSet p;
  p.AddItem(GetSchemaName().str());
  p.AddItem(GetObjectName().str());
  p.AddItem(format.str());
  try {
    QveDataSet* raw = nullptr;
    s->DoDataSQLAction("GetQueueSchedule", &raw, &p, nullptr);
    std::unique_ptr<QveDataSet> rows(raw);
    for (int i = 0; rows && i < rows->NumRows(); ++i) {
      auto* sch = new QvosAQPropagation(rows->GetItem(i, 0));
      CString start;
      // The start time is kept as an SQL expression, not as a plain date, because Apply hands it
      // on to the schedule action unchanged.
      start.Format("to_date('%s', '%s')", rows->GetItem(i, 1).c_str(), format.str().c_str());
      sch->SetStartTime(start, 0);
      // Each value is stored twice, as current and as initial value, so that a later edit has
      // something to be compared with. Column 2 of the row is not read.
      sch->SetIniStartTime(start);
      sch->SetDuration(rows->GetItem(i, 3), 0);
      sch->SetIniDuration(rows->GetItem(i, 3));
      sch->SetNextTime(rows->GetItem(i, 4), 0);
      sch->SetIniNextTime(rows->GetItem(i, 4));
      sch->SetLatency(rows->GetItem(i, 5), 0);
      sch->SetIniLatency(rows->GetItem(i, 5));
      sch->SetScheduled(1, 0);
      loadedSchedules_.AddTail(sch);
    }
  } catch (const COleDispatchException& e) {
    // Error 942 says that the table or view does not exist; it gets a message of its own in place
    // of the server's text.
    if (ServerError(e) == 942)
      AfxMessageBox(Message("QVS", kMsgNoSchedules).c_str(), MB_OK);
    else
      AfxMessageBox(e.m_strDescription.c_str(), MB_OK);
  }
}

void QvosAdvQueue::RestoreLoaded() {
  maxRetries_ = loadedMaxRetries_;
  retryDelay_ = loadedRetryDelay_;
  retention_ = loadedRetention_;
  // A new queue's lists hold what the user has entered so far and have no loaded counterpart, so
  // they are left alone.
  if (!IsCreating()) {
    CopyLists(loadedSubscribers_, subscribers_);
    // Cleared first, because the copy on the next line deletes the element it may point to.
    currentSchedule_ = nullptr;
    CopyLists(loadedSchedules_, schedules_, 1);
  }
  removedSubscribers_.DeleteAll();
  enqueue_ = loadedEnqueue_;
  dequeue_ = loadedDequeue_;
  enqueueChanged_ = dequeueChanged_ = 0;
}

// ---- setters ----

QvoResult QvosAdvQueue::SetQueueName(const QvxnString& name) {
  QvoResult r = SetObjectName(name);
  UpdateModified();
  return r;
}
// Owner, queue table, type and comment have no changed flag. Setting one refreshes the text of a
// new queue, but on a stored queue it does not by itself count as a modification.
void QvosAdvQueue::SetOwner(const QvxnString& owner) {
  owner_ = owner;
  UpdateModified();
}
void QvosAdvQueue::SetQueueTable(const QvxnString& name) {
  queueTable_ = name;
  UpdateModified();
}
void QvosAdvQueue::SetQueueType(int type) {
  queueType_ = type;
  UpdateModified();
}
void QvosAdvQueue::SetUserComment(const QvxnString& text) {
  comment_ = text;
  UpdateModified();
}
// The comparison is made on the text: with "5" loaded, "05" is a change, and typing "5" again
// takes the flag back. The two setters that follow work the same way.
void QvosAdvQueue::SetMaxRetries(const QvxnString& text) {
  maxRetries_ = text;
  maxRetriesChanged_ = maxRetries_.Compare(loadedMaxRetries_) ? 1 : 0;
  UpdateModified();
}
void QvosAdvQueue::SetRetryDelayInSecs(const QvxnString& text) {
  retryDelay_ = text;
  retryDelayChanged_ = retryDelay_.Compare(loadedRetryDelay_) ? 1 : 0;
  UpdateModified();
}
void QvosAdvQueue::SetRetentionInSecs(const QvxnString& text) {
  retention_ = text;
  retentionChanged_ = retention_.Compare(loadedRetention_) ? 1 : 0;
  UpdateModified();
}
// The flag only drives the modified state. Apply does not look at it and compares the wish with
// the state the server reports.
void QvosAdvQueue::SetEnqueueEnabled(int on) {
  enqueue_ = on;
  enqueueChanged_ = on != loadedEnqueue_ ? 1 : 0;
  UpdateModified();
}
void QvosAdvQueue::SetDequeueEnabled(int on) {
  dequeue_ = on;
  dequeueChanged_ = on != loadedDequeue_ ? 1 : 0;
  UpdateModified();
}

// ---- lists ----

void QvosAdvQueue::UpdateSubscribers() {
  subscribersChanged_ = CompareLists() ? 0 : 1;
  UpdateModified();
}

// Compares position by position, so the same subscribers in another order count as different.
BOOL QvosAdvQueue::CompareLists() const {
  if (subscribers_.GetCount() != loadedSubscribers_.GetCount()) return FALSE;
  for (POSITION a = subscribers_.GetHeadPosition(), b = loadedSubscribers_.GetHeadPosition(); a && b;) {
    const auto* x = static_cast<const QvosAQAgent*>(subscribers_.GetNext(a));
    const auto* y = static_cast<const QvosAQAgent*>(loadedSubscribers_.GetNext(b));
    if (!x->SameAs(*y)) return FALSE;
  }
  return TRUE;
}

void QvosAdvQueue::RemoveSubscriberFromList(int index) {
  POSITION pos = subscribers_.FindIndex(index);
  if (!pos) return;
  const QvosAQAgent* a = subscribers_.AgentAt(pos);
  // Only a subscriber the server knows needs a remove statement; one added and removed again
  // before a commit leaves no entry. The entry is a fresh copy because the original is deleted
  // just below.
  if (loadedSubscribers_.FindAgent(*a))
    removedSubscribers_.AddTail(new QvosAQAgent(a->GetName(), a->GetAddress(), a->GetProtocol()));
  subscribers_.RemoveAndDelete(pos);
  subscribersChanged_ = 1;
  UpdateModified();
}

void QvosAdvQueue::UpdateSchedules() {
  schedulesChanged_ = CompareScheduleLists() ? 0 : 1;
  UpdateModified();
}

// Destinations count too: a renamed destination is a change (the old one is
// unscheduled on commit).
BOOL QvosAdvQueue::CompareScheduleLists() const {
  if (schedules_.GetCount() != loadedSchedules_.GetCount()) return FALSE;
  for (POSITION a = schedules_.GetHeadPosition(), b = loadedSchedules_.GetHeadPosition(); a && b;) {
    const auto* x = static_cast<const QvosAQPropagation*>(schedules_.GetNext(a));
    const auto* y = static_cast<const QvosAQPropagation*>(loadedSchedules_.GetNext(b));
    if (x->GetDestinationName().Compare(y->GetDestinationName()) || x->GetStartTime().Compare(y->GetStartTime()) ||
        x->GetNextTime().Compare(y->GetNextTime()) || x->GetLatency().Compare(y->GetLatency()) ||
        x->GetDuration().Compare(y->GetDuration()) || x->IsScheduled() != y->IsScheduled())
      return FALSE;
  }
  return TRUE;
}

void QvosAdvQueue::CopyLists(const QvosAQAgentList& from, QvosAQAgentList& to) {
  // Without this test, copying a list onto itself would empty it before the first element was
  // read.
  if (&from == &to) return;
  to.DeleteAll();
  for (POSITION p = from.GetHeadPosition(); p;) {
    const auto* a = static_cast<const QvosAQAgent*>(from.GetNext(p));
    to.AddTail(new QvosAQAgent(a->GetName(), a->GetAddress(), a->GetProtocol()));
  }
}

void QvosAdvQueue::CopyLists(const QvosAQPropagationList& from, QvosAQPropagationList& to, int copyInitial) {
  if (&from == &to) return;
  to.DeleteAll();
  for (POSITION p = from.GetHeadPosition(); p;) {
    const auto* s = static_cast<const QvosAQPropagation*>(from.GetNext(p));
    auto* c = new QvosAQPropagation(s->GetDestinationName());
    c->SetDuration(s->GetDuration(), 0);
    c->SetStartTime(s->GetStartTime(), 0);
    c->SetNextTime(s->GetNextTime(), 0);
    c->SetLatency(s->GetLatency(), 0);
    c->SetScheduled(s->IsScheduled(), 0);
    // With copyInitial the copy's values become its own baseline, as after a load. Without it the
    // initial values stay as the constructor left them.
    if (copyInitial) {
      c->SetIniStartTime(s->GetStartTime());
      c->SetIniNextTime(s->GetNextTime());
      c->SetIniLatency(s->GetLatency());
      c->SetIniDuration(s->GetDuration());
    }
    // Runs last, once the current values and any initial ones are in place.
    c->CheckModified(0);
    to.AddTail(c);
  }
}

// ---- modified state, validation, actions ----

void QvosAdvQueue::UpdateModified() {
  // A new queue gets its text rebuilt at every call yet is not marked modified, since changed
  // requires a stored queue. A stored queue without changes has its text cleared.
  const bool creating = IsCreating() != FALSE;
  const bool changed = !creating && (maxRetriesChanged_ || retryDelayChanged_ || retentionChanged_ ||
                                     subscribersChanged_ || enqueueChanged_ || dequeueChanged_ || schedulesChanged_);
  if (!changed && !creating) {
    SetSQLText("");
    SetModified(FALSE);
    return;
  }
  // Text mode still needs the server, because Apply reads the queue's start and stop state there.
  // Its result is not used: a text that cannot be built does not stop the queue from being marked
  // as modified.
  if (GetSession()) Apply(0);
  SetModified(changed ? TRUE : FALSE);
}

QvoResult QvosAdvQueue::Validate() const {
  QvoResult r;
  // The name is checked for a new queue only; a stored one already has the name the dictionary
  // holds.
  if (IsCreating() && !QvxnString::IsValidTamberID(GetObjectName())) {
    r.SetFailure("QVS", kMsgBadName, 11, 0);
    return r;
  }
  // Numbers reach the server only as counts of 32 bits: no sign, no other text.
  CString digits;
  // Here digits is just a place for the converted text. What is sent later is the text as entered.
  if (!qvos::UnsignedNumber(maxRetries_, digits) || !qvos::UnsignedNumber(retryDelay_, digits) ||
      !qvos::UnsignedNumber(retention_, digits)) {
    r.SetFailure("QVS", kMsgBadQueueNumber, 1, 0);
    return r;
  }
  // A subscriber's address is a queue name and its database link a link
  // name: an "@" or a quote inside either would name something else once
  // the two are joined.
  for (POSITION p = subscribers_.GetHeadPosition(); p;) {
    const auto* a = static_cast<const QvosAQAgent*>(subscribers_.GetNext(p));
    // Apply skips the same two cases, an empty name and a subscriber already loaded, so the check
    // covers exactly what an add would send.
    if (a->GetName().IsEmpty() || loadedSubscribers_.FindAgent(*a)) continue;
    const QvxnString address = a->GetStrippedAddress(), link = a->GetLinkAddress();
    // The link matters only for a link protocol, and there it may be empty or the text for the
    // local database; anything else must be an identifier path.
    const bool linkOk = !a->IsLinkProtocol() || link.IsEmpty() || link.Compare(qvos::LocalDatabaseText()) == 0 ||
                        qvos::IsIdentifierPath(link);
    if ((!address.IsEmpty() && !qvos::IsIdentifierPath(address)) || !linkOk) {
      CString text;
      text.Format(Message("QVS", kMsgBadAddress).c_str(), a->GetName().str().c_str());
      r.SetFailure(text, 1, 0);
      return r;
    }
  }
  for (POSITION p = schedules_.GetHeadPosition(); p;) {
    const auto* s = static_cast<const QvosAQPropagation*>(schedules_.GetNext(p));
    // Unmodified schedules and those to be unscheduled send no numbers, so they are not checked.
    if (s->IsModified() && s->IsScheduled() && (!WholeOrEmpty(s->GetDuration()) || !qvos::IsWholeNumber(s->GetLatency()))) {
      r.SetFailure("QVS", kMsgBadScheduleNumber, 1, 0);
      return r;
    }
  }
  return QvoResult::SUCCESS;
}

// Mode 1 runs the action on the server. Any other mode only asks for its text and appends it to
// text_, so the panel shows the statements in the order in which a commit would run them.
void QvosAdvQueue::RunAction(const char* name, QveParamSet& params, int mode) {
  CoWubSes* s = GetSession();
  if (mode == 1) {
    s->DoVoidSQLAction(name, &params, nullptr);
    return;
  }
  std::string t;
  s->DoSQLActionText(name, &t, &params, nullptr);
  text_ += t.c_str();
  SetSQLText(text_);
}

// Mode 1 executes and mode 0 collects text; both follow the same path, which keeps the preview in
// line with the commit. The steps build on each other: the queue must exist before it is started,
// given subscribers or scheduled. A failure ends the run, and statements already executed are not
// undone here.
QvoResult QvosAdvQueue::Apply(int mode) {
  QvoResult r;
  CoWubSes* s = GetSession();
  text_ = "";
  SetSQLText("");
  if (!s) return qvos::detail::Failure(kMsgUnexpected, 3);
  const std::string queue = QualifiedQueue().str();
  // A text that the catalogue refuses (a name that is no identifier, a
  // number that is not one) leaves the statement panel empty in text mode.
  try {
    // 1. Create or alter.
    try {
      if (IsCreating()) {
        QveParamSet p;
        p.AddItem(queue);
        p.AddItem(queueTable_.str());
        p.AddItem(queueType_ == 1 ? "DBMS_AQADM.EXCEPTION_QUEUE" : "DBMS_AQADM.NORMAL_QUEUE");
        p.AddItem(maxRetries_.str());
        p.AddItem(retryDelay_.str());
        p.AddItem(retention_.str());
        p.AddItem(comment_.str());
        RunAction("CreateQueue", p, mode);
      } else if (maxRetriesChanged_ || retryDelayChanged_ || retentionChanged_) {
        QveParamSet p;
        p.AddItem(queue);
        // All three numbers are sent even if only one has changed.
        p.AddItem(maxRetries_.str());
        p.AddItem(retryDelay_.str());
        p.AddItem(retention_.str());
        RunAction("AlterQueue", p, mode);
      }
    } catch (const COleDispatchException& e) {
      SetSQLText("");
      r.SetFailure(e.m_strDescription.c_str(), 8, 0);
      return r;
    }

    // 2. The server's state of the queue.
    std::string enqState, deqState;
    {
      // Read after the create, so that on a commit of a new queue the state is that of the queue
      // just made.
      QveParamSet p;
      p.AddItem(GetObjectName().str());
      p.AddItem(owner_.str());
      QveDataSet* raw = nullptr;
      s->DoDataSQLAction(s->GetDBA() ? "IsQueueEnqueueDequeueEnabled" : "IsQueueEnqueueDequeueEnabled2M", &raw, &p,
                         nullptr);
      std::unique_ptr<QveDataSet> rows(raw);
      enqState = Cell(rows, 0, 0).str();
      deqState = Cell(rows, 0, 1).str();
    }

    // 3-4. Start and stop.
    const char* startEnq = "FALSE";
    const char* stopEnq = "FALSE";
    const char* startDeq = "FALSE";
    const char* stopDeq = "FALSE";
    bool start = false, stop = false;
    // A statement is needed only where wish and server differ. Wanted 1 with state "0" starts,
    // wanted 1 with "1" does nothing, wanted 0 with "1" stops. An empty state equals neither, so
    // it leads to a statement for both wishes.
    auto decide = [&](int wanted, const std::string& state, const char*& startX, const char*& stopX) {
      if (wanted == 1 && state != "1") {
        startX = "TRUE";
        start = true;
      } else if (wanted == 0 && state != "0") {
        stopX = "TRUE";
        stop = true;
      }
    };
    // An exception queue cannot be enabled for enqueue, so its two enqueue values stay FALSE.
    if (queueType_ != 1) decide(enqueue_, enqState, startEnq, stopEnq);
    decide(dequeue_, deqState, startDeq, stopDeq);
    // Enqueue and dequeue share one call. If enqueue is to go on while dequeue already runs, the
    // call gets TRUE and FALSE. Start and stop can both be sent, when one is to go on and the
    // other off.
    if (start) {
      QveParamSet p;
      p.AddItem(queue);
      p.AddItem(startEnq);
      p.AddItem(startDeq);
      RunAction("StartAdvQueue", p, mode);
    }
    if (stop) {
      QveParamSet p;
      p.AddItem(queue);
      p.AddItem(stopEnq);
      p.AddItem(stopDeq);
      p.AddItem("FALSE");
      RunAction("StopAdvQueue", p, mode);
    }

    // 5. Subscribers.
    if (allowedPages_ == 2) {
      // Adding and removing take the same four parameters in this order.
      auto agentParams = [&](const QvosAQAgent& a, QveParamSet& p) {
        p.AddItem(a.GetName().str());
        p.AddItem(a.GetAddress().str());
        p.AddItem(a.GetProtocol().str());
        p.AddItem(queue);
      };
      // Loaded subscribers are passed over in the loop, so a commit sends just the new ones, even
      // when maybeAdded_ is still set from before.
      if (subscribersChanged_ && maybeAdded_) {
        for (POSITION pos = subscribers_.GetHeadPosition(); pos;) {
          const auto* a = static_cast<const QvosAQAgent*>(subscribers_.GetNext(pos));
          if (a->GetName().IsEmpty() || loadedSubscribers_.FindAgent(*a)) continue;
          QveParamSet p;
          agentParams(*a, p);
          RunAction("QueueAddSubscribers", p, mode);
        }
      }
      if (!removedSubscribers_.IsEmpty()) {
        for (POSITION pos = removedSubscribers_.GetHeadPosition(); pos;) {
          QveParamSet p;
          agentParams(*static_cast<const QvosAQAgent*>(removedSubscribers_.GetNext(pos)), p);
          RunAction("QueueRemoveSubscribers", p, mode);
        }
        // Text mode has to keep the list, since the commit that follows still needs it.
        if (mode == 1) removedSubscribers_.DeleteAll();
      }
    }

    // 6. Schedules. A destination of a loaded schedule that is no longer in
    // the current list (renamed on the page) is unscheduled first.
    auto destParam = [](const QvxnString& d) {
      // The quotes are part of the parameter: the local destination becomes a bare NULL, while
      // SALES_LINK becomes 'SALES_LINK'.
      return d.Compare(kLocal) == 0 ? std::string("NULL") : "'" + d.str() + "'";
    };
    for (POSITION pos = loadedSchedules_.GetHeadPosition(); pos;) {
      const auto* l = static_cast<const QvosAQPropagation*>(loadedSchedules_.GetNext(pos));
      // If a destination is renamed from A to B, A is found only in the loaded list and is
      // unscheduled here; B is scheduled in the loop below.
      if (schedules_.FindByDestination(l->GetDestinationName())) continue;
      QveParamSet p;
      p.AddItem(queue);
      p.AddItem(destParam(l->GetDestinationName()));
      RunAction("UnSchedulePropagation", p, mode);
    }
    for (POSITION pos = schedules_.GetHeadPosition(); pos;) {
      // GetNext moves pos on to the next element, so this keeps the current one's place. The
      // element can then be removed below while pos stays valid.
      POSITION at = pos;
      auto* sch = static_cast<QvosAQPropagation*>(schedules_.GetNext(pos));
      if (!sch->IsModified()) continue;
      const std::string dest = destParam(sch->GetDestinationName());
      if (sch->IsScheduled()) {
        QveParamSet p;
        p.AddItem(queue);
        p.AddItem(dest);
        p.AddItem(sch->GetStartTime().str());
        p.AddItem(sch->GetDuration().str());
        p.AddItem(sch->GetNextTime().str());
        p.AddItem(sch->GetLatency().str());
        try {
          RunAction("SchedulePropagation", p, mode);
        } catch (const COleDispatchException& e) {
          // Error 24041 says that a schedule for this queue and destination already exists. An
          // edited schedule is therefore replaced: the old one is taken off and the same
          // parameters are sent again. A second refusal is returned as the failure.
          if (mode == 1 && ServerError(e) == 24041) {
            try {
              QveParamSet u;
              u.AddItem(queue);
              u.AddItem(dest);
              RunAction("UnSchedulePropagation", u, mode);
              RunAction("SchedulePropagation", p, mode);
              continue;
            } catch (const COleDispatchException& again) {
              r.SetFailure(again.m_strDescription.c_str(), 8, 0);
              return r;
            }
          }
          // The panel gets a message in place of the statements collected so far.
          SetSQLText(Message("QVX", 1200).c_str());
          r.SetFailure(e.m_strDescription.c_str(), 8, 0);
          return r;
        }
      } else if (loadedSchedules_.FindByDestination(sch->GetDestinationName())) {
        QveParamSet p;
        p.AddItem(queue);
        p.AddItem(dest);
        RunAction("UnSchedulePropagation", p, mode);
        // Only after a real unschedule does the element leave the current list; in text mode it
        // stays for the commit.
        if (mode == 1) {
          if (currentSchedule_ == sch) currentSchedule_ = nullptr;
          schedules_.RemoveAndDelete(at);
          currentSchedule_ = nullptr;
        }
      }
    }
  } catch (const COleDispatchException& e) {
    r.SetFailure(e.m_strDescription.c_str(), 8, 0);
    return r;
  } catch (const std::exception&) {
    r.SetFailure("QVS", kMsgUnexpected, 3, 0);
    return r;
  }
  return QvoResult::SUCCESS;
}

// Called only after Apply has succeeded. The initial values are left out of the loaded schedules;
// Commit sets them when it copies those back into the current list.
void QvosAdvQueue::AcceptChanges() {
  loadedMaxRetries_ = maxRetries_;
  loadedRetryDelay_ = retryDelay_;
  loadedRetention_ = retention_;
  maxRetriesChanged_ = retryDelayChanged_ = retentionChanged_ = 0;
  CopyLists(subscribers_, loadedSubscribers_);
  CopyLists(schedules_, loadedSchedules_, 0);
  subscribersChanged_ = enqueueChanged_ = dequeueChanged_ = schedulesChanged_ = 0;
  loadedEnqueue_ = enqueue_;
  loadedDequeue_ = dequeue_;
}

QvoResult QvosAdvQueue::Commit() {
  // Only what reached the server becomes the loaded state: after a refusal
  // the change stays pending and is sent again by the next commit.
  return qvos::detail::CommitChecked(
      *this, [&] { return Validate(); }, [&] { return Apply(1); },
      [&] {
        AcceptChanges();
        if (IsCreating()) {
          // From now on the queue is the stored one: its name as the dictionary holds it.
          SetObjectName(QvxnString::GetTamberId(GetObjectName()));
          // Follows the renaming, and from here on the queue is altered instead of created, with
          // its names written as stored ones.
          SetCreating(FALSE);
          CopyLists(loadedSubscribers_, subscribers_);
          CopyLists(loadedSchedules_, schedules_, 1);
        } else {
          // The current schedules are now the loaded ones, with their values as initial values.
          currentSchedule_ = nullptr;
          CopyLists(loadedSchedules_, schedules_, 1);
        }
        // With the flags down and the queue no longer being created, this clears the statement
        // text and the modified mark.
        UpdateModified();
      });
}

// Goes straight to the server, without validation or a statement text. The object's own values and
// lists are left as they are.
QvoResult QvosAdvQueue::Drop() {
  QvoResult r;
  CoWubSes* s = GetSession();
  if (!s) return qvos::detail::Failure(kMsgUnexpected, 3);
  QveParamSet p;
  p.AddItem(StatementQueue(Owner(), GetObjectName(), IsCreating()).str());
  try {
    s->DoVoidSQLAction("DropQueue", &p, nullptr);
  } catch (const COleDispatchException& e) {
    SetSQLText("");
    r.SetFailure(e.m_strDescription.c_str(), 8, 0);
    return r;
  } catch (const std::exception&) {
    r.SetFailure("QVS", kMsgUnexpected, 6, 0);
    return r;
  }
  return QvoResult::SUCCESS;
}
