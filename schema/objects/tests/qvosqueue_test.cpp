/*
 * Runs queues, queue tables, their agents and their propagation schedules against the simulated
 * DEMO server and checks which actions they send. A typical test loads an object with Init,
 * changes it, clears the statement log, commits, and compares the log with the expected actions
 * and parameters. Clearing must come after Init, since loading records queries of its own.
 * Subscribers and schedules are edited in working lists, which have to be taken over with an
 * Update call before Commit sees them. Server errors are injected by action name, and message
 * boxes are collected instead of shown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plat/admin/qvxadbapp.h"
#include "plat/server/serversession.h"
#include "plat/server/simulator.h"
#include "plat/sql/cowubses.h"
#include "plat/testing/fixture.h"
#include "plat/ui/messagebox.h"
#include "qvos/qvosadvqueue.h"
#include "qvos/qvosadvqueuetable.h"

namespace {

using Calls = std::vector<std::vector<std::string>>;

// The recorded actions (name first, then the parameters), optionally only
// the statements.
Calls Recorded(bool withQueries = true) {
  // Each entry becomes one flat list with the action at index 0 and its parameters from index 1.
  // In a CreateQueue entry, index 3 is therefore the third parameter, the queue type.
  Calls out;
  for (const auto& e : plat::srv::StatementLog()) {
    // Entries without an action name are left out. With withQueries false the reading actions go
    // as well, so a test can compare the changes exactly, whatever was looked up in between.
    if (e.action.empty() || (!withQueries && e.query)) continue;
    std::vector<std::string> c{e.action};
    c.insert(c.end(), e.params.begin(), e.params.end());
    out.push_back(c);
  }
  return out;
}

// Fixture with an open session and a message box hook. The hook answers OK and stores each request
// in boxes_, so a test can tell both that a box came up and that none did.
class QueueTest : public plat::testing::TempEnv {
 protected:
  void SetUp() override {
    TempEnv::SetUp();
    ASSERT_EQ(ses_.OpenSession("SYSTEM", plat::srv::sim::DemoPassword().c_str(), "DEMO", 0), 0);
    // The hook holds a pointer to this fixture. TearDown has to remove it, or a later box would
    // write into a destroyed object.
    plat::ui::SetMessageBoxBackend([this](const plat::ui::MessageBoxRequest& r) {
      boxes_.push_back(r);
      return IDOK;
    });
    // The logon is cleared from the log, so that a test which reads it without clearing first sees
    // its own actions.
    plat::srv::ClearStatementLog();
  }
  void TearDown() override {
    plat::srv::ClearInjections();
    plat::ui::SetMessageBoxBackend(nullptr);
    ses_.CloseSession();
    TempEnv::TearDown();
  }
  // Logs on again to a server of that release code.
  void UseRelease(int code) {
    // The release code is changed between two sessions, so that the new logon meets it. A test
    // calls this before Init, because what a queue loads depends on the release.
    ses_.CloseSession();
    plat::srv::sim::SetReleaseCode("DEMO", code);
    ASSERT_EQ(ses_.OpenSession("SYSTEM", plat::srv::sim::DemoPassword().c_str(), "DEMO", 0), 0);
  }
  CoWubSes ses_;
  std::vector<plat::ui::MessageBoxRequest> boxes_;
};

// ---- agents and schedules ----

TEST(QvosAQAgent, AddressesSplitAndJoin) {
  // The text for the local database comes from the code under test, so the expected values hold
  // whatever its wording is.
  const std::string local = qvos::LocalDatabaseText().str();
  // The address and protocol go in; the stripped address, the link, the joined address and the
  // reported protocol come out. The split is at the first @, so "A@B@C" gives "A" and "B@C". Text
  // without an @ is taken as a link, and "B@" gets the local database as its link and joins back
  // to "B". With protocol 7 nothing is split. The link protocol text is reported as 0.
  struct Case {
    const char* address;
    std::string protocol, stripped, link, joined, reported;
  } cases[] = {
      {"B@L", "0", "B", "L", "B@L", "0"},
      {"L", "0", "", "L", "L", "0"},
      {"B@", "0", "B", local, "B", "0"},
      {"B@L", qvos::LinkProtocolText().str(), "B", "L", "B@L", "0"},
      {"@L", "0", "", "L", "L", "0"},
      {"A@B@C", "0", "A", "B@C", "A@B@C", "0"},
      {"x@y", "7", "x@y", "", "x@y", "7"},
      {"O'Brien, \"q\"@L'1", "0", "O'Brien, \"q\"", "L'1", "O'Brien, \"q\"@L'1", "0"},
      {"", "0", "", "", "", "0"},
  };
  for (const Case& c : cases) {
    QvosAQAgent a("A", c.address, c.protocol.c_str());
    EXPECT_EQ(a.GetStrippedAddress(), c.stripped) << c.address;
    EXPECT_EQ(a.GetLinkAddress(), c.link) << c.address;
    EXPECT_EQ(a.GetAddress(), c.joined) << c.address;
    EXPECT_EQ(a.GetProtocol(), c.reported) << c.address;
  }
  // An agent made without an address is local: its link is the local database text, which is not
  // written back into the joined address.
  QvosAQAgent row("N", 1);
  EXPECT_EQ(row.GetLinkAddress(), local);
  EXPECT_EQ(row.GetAddress(), "");
  EXPECT_NE(local, "0");
  // If this text were "0", the fourth case above would merely repeat the first one.
  EXPECT_NE(qvos::LinkProtocolText().str(), "0");
}

TEST(QvosAQPropagation, ModifiedRules) {
  QvosAQPropagation s("AQ$_LOCAL");
  EXPECT_EQ(s.GetStartTime(), "SYSDATE");
  EXPECT_EQ(s.GetLatency(), "60");
  EXPECT_EQ(s.IsScheduled(), 1);
  EXPECT_EQ(s.IsModified(), 0);
  // Setting the default value again still counts as a change here, because this schedule was never
  // given initial values to compare with.
  s.SetLatency("60", 1);
  EXPECT_EQ(s.IsModified(), 1);

  QvosAQPropagation l("L");
  l.SetIniStartTime("SYSDATE");
  l.SetIniLatency("60");
  // The initial values equal the defaults SYSDATE and 60, so the comparison finds no difference.
  // They have to be set before this call.
  l.CheckModified(0);
  EXPECT_EQ(l.IsModified(), 0);
  l.SetScheduled(0, 0);
  EXPECT_EQ(l.IsModified(), 1);
  // Going back to scheduled clears the flag again: it is worked out afresh from the initial state
  // and does not stay set after the first change.
  l.SetScheduled(1, 0);
  EXPECT_EQ(l.IsModified(), 0);
}

// ---- queues ----

TEST_F(QueueTest, NewQueueCreatesThenStarts) {
  QvosAdvQueue q;
  // Creating is set before Init, so that Init prepares a new queue under this name instead of
  // loading an existing one.
  q.SetCreating(TRUE);
  ASSERT_TRUE(q.Init("SALES.NEW_Q", &ses_, 0).Succeeded());
  q.SetQueueTable("DOCS_QT");  // no multiple-subscriber support
  q.SetUserComment("It's new");
  plat::srv::ClearStatementLog();
  ASSERT_TRUE(q.Commit().Succeeded());
  // After creating the queue, the commit asks for its enqueue and dequeue state and then starts it
  // for both. The comment's apostrophe is passed on as it is, since it travels as a parameter.
  EXPECT_EQ(Recorded(), (Calls{{"CreateQueue", "SALES.NEW_Q", "DOCS_QT", "DBMS_AQADM.NORMAL_QUEUE", "0", "0", "0",
                                "It's new"},
                               {"IsQueueEnqueueDequeueEnabled", "NEW_Q", "SALES"},
                               {"StartAdvQueue", "SALES.NEW_Q", "TRUE", "TRUE"}}));

  QvosAdvQueue e;
  e.SetCreating(TRUE);
  ASSERT_TRUE(e.Init("SALES.NEW_EQ", &ses_, 0).Succeeded());
  e.SetQueueTable("DOCS_QT");
  // Type 1 makes an exception queue. Such a queue cannot be opened for enqueue, so the start below
  // passes FALSE for enqueue and TRUE for dequeue.
  e.SetQueueType(1);
  plat::srv::ClearStatementLog();
  ASSERT_TRUE(e.Commit().Succeeded());
  const Calls statements = Recorded(false);
  ASSERT_EQ(statements.size(), 2u);
  EXPECT_EQ(statements[0][3], "DBMS_AQADM.EXCEPTION_QUEUE");
  EXPECT_EQ(statements[1], (std::vector<std::string>{"StartAdvQueue", "SALES.NEW_EQ", "FALSE", "TRUE"}));
}

TEST_F(QueueTest, DisablingDequeueAloneStopsIt) {
  QvosAdvQueue q;
  ASSERT_TRUE(q.Init("SALES.DOCS_Q", &ses_, 0).Succeeded());
  EXPECT_EQ(q.GetQueueTable(), "DOCS_QT");
  EXPECT_EQ(q.GetRetention(), "3600");
  EXPECT_FALSE(q.IsModified());
  q.SetDequeueEnabled(0);
  EXPECT_TRUE(q.IsModified());
  plat::srv::ClearStatementLog();
  ASSERT_TRUE(q.Commit().Succeeded());
  // The flags after the name are enqueue, dequeue and wait: enqueue is left alone, dequeue is
  // stopped, and the call does not wait for open transactions.
  EXPECT_EQ(Recorded(false), (Calls{{"StopAdvQueue", "SALES.DOCS_Q", "FALSE", "TRUE", "FALSE"}}));
  EXPECT_FALSE(q.IsModified());
}

TEST_F(QueueTest, RetentionAloneAltersWithAllThreeValues) {
  QvosAdvQueue q;
  ASSERT_TRUE(q.Init("SALES.ORDERS_Q", &ses_, 0).Succeeded());
  q.SetRetentionInSecs("120");
  plat::srv::ClearStatementLog();
  ASSERT_TRUE(q.Commit().Succeeded());
  // The values are the maximum retries, the retry delay and the retention. Retention was the one
  // changed, yet the loaded 5 and 60 are sent along with the new 120.
  EXPECT_EQ(Recorded(false), (Calls{{"AlterQueue", "SALES.ORDERS_Q", "5", "60", "120"}}));
}

TEST_F(QueueTest, LoadsSubscribersAndSchedules) {
  {
    // Below release code 7: no schedules, and no statistics page.
    QvosAdvQueue old;
    // SetUp has not changed the release code, so this first part sees the older server. The block
    // ends the queue's life before UseRelease closes the session it uses.
    ASSERT_TRUE(old.Init("SALES.ORDERS_Q", &ses_, 0).Succeeded());
    EXPECT_EQ(old.LoadedSchedules().GetCount(), 0);
    EXPECT_EQ(old.GetNumPages(), 2);
  }
  UseRelease(7);
  QvosAdvQueue q;
  ASSERT_TRUE(q.Init("SALES.ORDERS_Q", &ses_, 0).Succeeded());
  EXPECT_EQ(q.GetBaseNumPages(), 2);
  ASSERT_EQ(q.LoadedSubscribers().GetCount(), 2);
  // The list stores plain pointers, so the cast has to match what the loader put in. The last
  // subscriber has an address on another database, which shows the split into queue and link.
  const auto* ship = static_cast<const QvosAQAgent*>(q.LoadedSubscribers().GetTail());
  EXPECT_EQ(ship->GetStrippedAddress(), "SALES.SHIP_Q");
  EXPECT_EQ(ship->GetLinkAddress(), "DEPOT");
  ASSERT_EQ(q.LoadedSchedules().GetCount(), 1);
  const auto* s = static_cast<const QvosAQPropagation*>(q.LoadedSchedules().GetHead());
  // The start time is loaded as an expression and not as a bare date, because it goes back into
  // the schedule call as it stands when the schedule is sent again.
  EXPECT_EQ(s->GetStartTime(), "to_date('2024-01-02 03:04:05', 'YYYY-MM-DD HH24:MI:SS')");
  EXPECT_EQ(s->IsModified(), 0);
  EXPECT_FALSE(q.IsModified());
  EXPECT_EQ(q.IsSubscriberTableBusy(), 0);
  // The extra page comes from the release and not from the base count, which remains 2.
  EXPECT_EQ(q.GetNumPages(), 3);
}

TEST_F(QueueTest, DefaultScratchTableInUseIsReportedAndLeavesTheListEmpty) {
  // Error 955 means that the name is already used by an existing object. The injection makes the
  // create fail although no such table has to exist.
  plat::srv::InjectError({"", "CreateKybAdvancedQueueSubscriberTable", "", 1, 955, "", false});
  QvosAdvQueue q;
  // Init still succeeds. The conflict costs the list of subscribers, not the whole queue, and is
  // reported through the busy flag and one message box.
  ASSERT_TRUE(q.Init("SALES.ORDERS_Q", &ses_, 0).Succeeded());
  EXPECT_EQ(q.IsSubscriberTableBusy(), 1);
  EXPECT_EQ(q.LoadedSubscribers().GetCount(), 0);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].helpId, 1201u);
  EXPECT_NE(boxes_[0].text.find(" The scratch table QRM_Kyb_Adv_Queue_Subscriber could not be created."),
            std::string::npos);
  // A table this load did not create may belong to someone else, so no drop may be sent after the
  // failed create.
  for (const auto& c : Recorded()) EXPECT_NE(c[0], "DropKybAdvancedQueueSubscriberTable");
}

TEST_F(QueueTest, ConfiguredScratchTableIsRecreatedOnlyWhenItIsOurs) {
  // The queue is not handed this object; it finds the configured table name through it. The object
  // must therefore exist before Init and outlive both loads.
  QvxaDBApp app;
  app.SetTmpTableNameForQueueSubscribers("MY_SUBS");
  // Left over from an earlier load of this user: dropped and made again.
  {
    QveParamSet p;
    p.AddItem("MY_SUBS");
    // Making the table through the same action and session leaves it just as an interrupted load
    // would. The load below must recognise it and replace it without a message.
    ses_.DoVoidSQLAction("CreateKybAdvancedQueueSubscriberTable", &p, nullptr);
  }
  QvosAdvQueue q;
  ASSERT_TRUE(q.Init("SALES.ORDERS_Q", &ses_, 0).Succeeded());
  EXPECT_EQ(q.LoadedSubscribers().GetCount(), 2);
  EXPECT_TRUE(boxes_.empty());

  // A table of that name that the create action did not make is never
  // dropped: the load reports it instead.
  app.SetTmpTableNameForQueueSubscribers("OTHER_SUBS");
  plat::srv::InjectError({"", "CreateKybAdvancedQueueSubscriberTable", "", 1, 955, "", false});
  QvosAdvQueue other;
  plat::srv::ClearStatementLog();
  ASSERT_TRUE(other.Init("SALES.ORDERS_Q", &ses_, 0).Succeeded());
  EXPECT_EQ(other.IsSubscriberTableBusy(), 1);
  EXPECT_EQ(other.LoadedSubscribers().GetCount(), 0);
  // The first load showed no box, so this single one comes from the second load.
  EXPECT_EQ(boxes_.size(), 1u);
}

TEST_F(QueueTest, SchedulesCopeWith942And24041) {
  UseRelease(7);
  // Error 942 means that the table or view does not exist, which is also how a server hides one
  // the user may not read. It is injected for one call, so the second queue below loads its
  // schedule normally.
  plat::srv::InjectError({"", "GetQueueSchedule", "", 1, 942, "", false});
  QvosAdvQueue q;
  ASSERT_TRUE(q.Init("SALES.ORDERS_Q", &ses_, 0).Succeeded());
  EXPECT_EQ(q.LoadedSchedules().GetCount(), 0);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "You are not allowed to see the propagation schedules.");

  QvosAdvQueue r;
  ASSERT_TRUE(r.Init("SALES.ORDERS_Q", &ses_, 0).Succeeded());
  // The change is made in the working list. UpdateSchedules takes it over for the commit; without
  // that call the new latency would not be sent.
  auto* s = r.Schedules().ScheduleAt(r.Schedules().GetHeadPosition());
  s->SetLatency("30", 0);
  r.UpdateSchedules();
  plat::srv::ClearStatementLog();
  ASSERT_TRUE(r.Commit().Succeeded());
  const Calls statements = Recorded(false);
  // After the queue come the destination, start time, duration, next time and latency. The
  // destination is passed as a quoted literal and the times as expressions. Everything but the
  // latency is as loaded.
  const std::vector<std::string> schedule{
      "SchedulePropagation", "SALES.ORDERS_Q", "'DEPOT'",
      "to_date('2024-01-02 03:04:05', 'YYYY-MM-DD HH24:MI:SS')", "", "SYSDATE + 1", "30"};
  // The server answers 24041 because a schedule for this destination already exists. The commit
  // then removes the old one and sends the same call again, hence three statements for one change.
  ASSERT_EQ(statements.size(), 3u);
  EXPECT_EQ(statements[0], schedule);  // refused with 24041 by the server
  EXPECT_EQ(statements[1], (std::vector<std::string>{"UnSchedulePropagation", "SALES.ORDERS_Q", "'DEPOT'"}));
  EXPECT_EQ(statements[2], schedule);
  bool refused = false;
  // The log also keeps the error of each call. This proves that the second attempt followed a real
  // refusal and was not simply sent every time.
  for (const auto& e : plat::srv::StatementLog())
    if (e.action == "SchedulePropagation" && e.error == 24041) refused = true;
  EXPECT_TRUE(refused);
  EXPECT_FALSE(r.IsModified());
}

TEST_F(QueueTest, RefusedScheduleFailsAndStaysPending) {
  UseRelease(7);
  QvosAdvQueue q;
  ASSERT_TRUE(q.Init("SALES.ORDERS_Q", &ses_, 0).Succeeded());
  auto* local = new QvosAQPropagation("AQ$_LOCAL");
  local->SetLatency("10", 0);
  // The test does not delete the schedule after this: from here on it is left to the list.
  q.Schedules().AddTail(local);
  q.UpdateSchedules();
  // The injection covers one call, so the first commit fails and the second one, without any new
  // change, goes through.
  plat::srv::InjectError({"", "SchedulePropagation", "", 1, 1031, "", false});
  QvoResult r = q.Commit();
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.GetCause(), 8);
  EXPECT_EQ(std::string(q.GetSQLText().str()), "The statements could not be produced, or the server refused one; those after it were not run.");
  // Not accepted: the next commit sends it again, the local destination as NULL.
  EXPECT_TRUE(q.IsModified());
  plat::srv::ClearStatementLog();
  ASSERT_TRUE(q.Commit().Succeeded());
  ASSERT_EQ(Recorded(false).size(), 1u);
  // The local destination is written as the bare word NULL. Other destinations are quoted, as
  // 'DEPOT' is in the test above.
  EXPECT_EQ(Recorded(false)[0][2], "NULL");
}

TEST_F(QueueTest, SubscribersAddedAndRemoved) {
  QvosAdvQueue q;
  ASSERT_TRUE(q.Init("SALES.ORDERS_Q", &ses_, 0).Succeeded());
  // The two loaded subscribers have indexes 0 and 1, so AUDIT gets 2 and TEMP, added after the
  // update, gets 3.
  q.Subscribers().AddTail(new QvosAQAgent("AUDIT", "x@y", "0"));
  // This flag tells UpdateSubscribers that the list may have grown, so it is set before that call.
  q.SetMaybeAddedSubscribers(1);
  q.UpdateSubscribers();
  q.Subscribers().AddTail(new QvosAQAgent("TEMP", 1));
  q.RemoveSubscriberFromList(3);  // added on the page only: nothing to send
  q.RemoveSubscriberFromList(0);  // BILLING
  // Only a subscriber known to the server is remembered for removal. BILLING was loaded and
  // counts; TEMP was never sent and simply disappears.
  EXPECT_EQ(q.RemovedSubscribers().GetCount(), 1);
  plat::srv::ClearStatementLog();
  ASSERT_TRUE(q.Commit().Succeeded());
  EXPECT_EQ(Recorded(false), (Calls{{"QueueAddSubscribers", "AUDIT", "x@y", "0", "SALES.ORDERS_Q"},
                                    {"QueueRemoveSubscribers", "BILLING", "", "0", "SALES.ORDERS_Q"}}));
  QvosAdvQueue again;
  ASSERT_TRUE(again.Init("SALES.ORDERS_Q", &ses_, 0).Succeeded());
  // Two were loaded, one was added and one removed, so a fresh load finds two again.
  EXPECT_EQ(again.LoadedSubscribers().GetCount(), 2);
}

TEST_F(QueueTest, BadNamesAndNumbersAreRefused) {
  // Cause 11 stands for a bad name and cause 1 for a bad number. A lone minus sign has no digits
  // and is refused like text that follows a number.
  struct Case {
    const char* name;
    const char* retries;
    int cause;
  } cases[] = {{"SALES.BAD NAME", "0", 11}, {"SALES.X\"; DROP", "0", 11}, {"SALES.OK_Q", "1; DROP", 1},
               {"SALES.OK_Q", "-", 1}};
  for (const Case& c : cases) {
    QvosAdvQueue q;
    q.SetCreating(TRUE);
    // Init accepts the bad names. The refusal comes from Commit, before any statement runs, as the
    // empty record below shows.
    ASSERT_TRUE(q.Init(c.name, &ses_, 0).Succeeded()) << c.name;
    q.SetQueueTable("DOCS_QT");
    q.SetMaxRetries(c.retries);
    plat::srv::ClearStatementLog();
    QvoResult r = q.Commit();
    EXPECT_TRUE(r.Failed()) << c.name;
    EXPECT_EQ(r.GetCause(), c.cause) << c.name;
    EXPECT_TRUE(Recorded(false).empty()) << c.name;
  }
  // A subscriber whose protocol is no number is refused by the server, never spliced.
  QvosAdvQueue q;
  ASSERT_TRUE(q.Init("SALES.ORDERS_Q", &ses_, 0).Succeeded());
  q.Subscribers().AddTail(new QvosAQAgent("X", "a", "1) ; DROP"));
  q.SetMaybeAddedSubscribers(1);
  q.UpdateSubscribers();
  EXPECT_TRUE(q.Commit().Failed());
  // A link name with a quote is refused as a destination.
  QvosAdvQueue s;
  ASSERT_TRUE(s.Init("SALES.ORDERS_Q", &ses_, 0).Succeeded());
  auto* bad = new QvosAQPropagation("L'); DROP");
  bad->SetLatency("60", 1);
  s.Schedules().AddTail(bad);
  s.UpdateSchedules();
  EXPECT_TRUE(s.Commit().Failed());
}

// ---- queue tables ----

TEST_F(QueueTest, NewQueueTableRecordsTheSevenParameters) {
  QvosAdvQueueTable t;
  t.SetCreating(TRUE);
  ASSERT_TRUE(t.Init("SALES.NEW_QT", &ses_, 0).Succeeded());
  t.SetOwner("SALES");
  // The unit becomes a suffix in the storage clause, so 20 with kilobytes is written as "INITIAL
  // 20K".
  t.SetIniExtent("20", QVOS_KILOBYTES);
  t.SetTablespace("USERS");
  EXPECT_EQ(t.GetNumPages(), 3);
  plat::srv::ClearStatementLog();
  ASSERT_TRUE(t.Commit().Succeeded());
  // Without further settings the payload is RAW, there is a single consumer, and messages are not
  // grouped. The storage clause comes last and quotes the tablespace name.
  EXPECT_EQ(Recorded(false), (Calls{{"CreateQueueTable", "SALES.NEW_QT", "RAW", "", "", "FALSE", "DBMS_AQADM.NONE",
                                     " STORAGE ( INITIAL 20K)  TABLESPACE \"USERS\" "}}));

  QvosAdvQueueTable o;
  o.SetCreating(TRUE);
  ASSERT_TRUE(o.Init("SALES.OBJ_QT", &ses_, 0).Succeeded());
  o.SetOwner("SALES");
  o.SetPayloadType("OBJECT");
  o.SetObjectSchema("SALES");
  o.SetObjectType("DOC_T");
  // The order of adding is the sort order. The names are joined with a comma into
  // "PRIORITY,ENQ_TIME".
  o.GetSortColumns().AddTail(CString("PRIORITY"));
  o.GetSortColumns().AddTail(CString("ENQ_TIME"));
  o.SetMultipleRecipients(1);
  o.SetTransactionalMessageGrouping(1);
  plat::srv::ClearStatementLog();
  ASSERT_TRUE(o.Commit().Succeeded());
  const Calls c = Recorded(false);
  ASSERT_EQ(c.size(), 1u);
  // Seven elements are the action name and the first six parameters. The storage clause behind
  // them is left out of the comparison.
  EXPECT_EQ(std::vector<std::string>(c[0].begin(), c[0].begin() + 7),
            (std::vector<std::string>{"CreateQueueTable", "SALES.OBJ_QT", "SALES.DOC_T", "PRIORITY,ENQ_TIME", "",
                                      "TRUE", "DBMS_AQADM.TRANSACTIONAL"}));
}

TEST_F(QueueTest, NextOnlyChangeAltersWithTheStorageClause) {
  QvosAdvQueueTable t;
  ASSERT_TRUE(t.Init("SALES.ORDERS_QT", &ses_, 0).Succeeded());
  EXPECT_EQ(t.GetOwner(), "SALES");
  EXPECT_TRUE(t.IsMultipleRecipients());
  EXPECT_EQ(t.GetSortOrder(), "PRIORITY,ENQ_TIME");
  EXPECT_FALSE(t.IsModified());
  t.SetNextExtent("40", QVOS_KILOBYTES);
  EXPECT_TRUE(t.IsModified());
  plat::srv::ClearStatementLog();
  ASSERT_TRUE(t.Commit().Succeeded());
  // The clause contains just the changed value. Storage values that were loaded and left alone are
  // not repeated.
  EXPECT_EQ(Recorded(false), (Calls{{"QueueTableAlter", "SALES", "ORDERS_QT", " STORAGE ( NEXT 40K)"}}));
  EXPECT_FALSE(t.IsModified());

  // A signed value is refused with its message and nothing runs; blanks
  // around a value are not written.
  t.SetNextExtent("+5", QVOS_MEGABYTES);
  plat::srv::ClearStatementLog();
  QvoResult refused = t.Commit();
  EXPECT_EQ(refused.GetMessageNumber(), 3461u);
  EXPECT_EQ(refused.GetCause(), 1);
  EXPECT_TRUE(Recorded(false).empty());
  // The refused value stays in the object and keeps it modified, so a corrected value can be
  // committed without loading again.
  EXPECT_TRUE(t.IsModified());
  t.SetNextExtent("50 ", QVOS_KILOBYTES);
  ASSERT_TRUE(t.Commit().Succeeded());
  EXPECT_EQ(Recorded(false), (Calls{{"QueueTableAlter", "SALES", "ORDERS_QT", " STORAGE ( NEXT 50K)"}}));

  QvosAdvQueueTable d;
  ASSERT_TRUE(d.Init("SALES.DOCS_QT", &ses_, 0).Succeeded());
  // The payload type is read back as two parts, the schema and the type name, the reverse of the
  // join made on creation.
  EXPECT_EQ(d.GetObjectSchema(), "SALES");
  EXPECT_EQ(d.GetObjectType(), "DOC_T");
  EXPECT_TRUE(d.IsTransactionalMessageGrouping());
}

// The one LOB definition for all attributes is checked like the per-column
// ones: its failing value stops the create instead of being left out.
TEST_F(QueueTest, AFailingValueOfTheAttributeLobStorageStopsTheCreate) {
  QvosAdvQueueTable t;
  t.SetCreating(TRUE);
  ASSERT_TRUE(t.Init("SALES.LOB_QT", &ses_, 0).Succeeded());
  t.SetOwner("SALES");
  t.SetPayloadType("OBJECT");
  t.SetObjectSchema("SALES");
  t.SetObjectType("DOC_T");
  t.SetLobAttributesTogether(1);
  // The definition is not tied to a named column, as it covers the LOB attributes together. The
  // table keeps it and the test does not delete the pointer.
  QvosLobStorage* lob = t.GetOrAddLobStorage("", 1);
  ASSERT_NE(lob, nullptr);
  lob->SetChunk("-8");
  // The new chunk value has to be compared with the initial one by this call, both here and after
  // the correction below.
  lob->CheckModified();
  plat::srv::ClearStatementLog();
  QvoResult r = t.Commit();
  EXPECT_EQ(r.GetMessageNumber(), 3473u);
  // Cause 1 is the same as for the bad numbers of a queue: the value was refused before anything
  // was sent.
  EXPECT_EQ(r.GetCause(), 1);
  EXPECT_TRUE(Recorded(false).empty());
  lob->SetChunk("8192");
  lob->CheckModified();
  ASSERT_TRUE(t.Commit().Succeeded());
  const Calls c = Recorded(false);
  ASSERT_EQ(c.size(), 1u);
  EXPECT_NE(c[0].back().find(" CHUNK 8192"), std::string::npos) << c[0].back();
}

TEST_F(QueueTest, LobClosureFollowsAttributesButNotRef) {
  struct Case {
    const char* type;
    BOOL lob;
  } cases[] = {{"DOC_T", TRUE}, {"ENVELOPE_T", TRUE}, {"POINTER_T", FALSE}};
  for (const Case& c : cases) {
    QvosAdvQueueTable t;
    t.SetCreating(TRUE);
    ASSERT_TRUE(t.Init("SALES.X_QT", &ses_, 0).Succeeded());
    // The queue table is new and has no stored columns, so the payload settings must be complete
    // before it can be asked for LOB columns.
    t.SetPayloadType("OBJECT");
    t.SetObjectSchema("SALES");
    t.SetObjectType(c.type);
    EXPECT_EQ(t.AreLobColumns2M(), c.lob) << c.type;
    EXPECT_EQ(t.AreLobColumns(), c.lob) << c.type;  // the administrator's query
  }
}

TEST_F(QueueTest, DropsQueueAndQueueTable) {
  QvosAdvQueue q;
  ASSERT_TRUE(q.Init("SALES.DOCS_Q", &ses_, 0).Succeeded());
  QvosAdvQueueTable t;
  ASSERT_TRUE(t.Init("SALES.DOCS_QT", &ses_, 0).Succeeded());
  // The table is loaded before the queue is dropped, and this first attempt is refused by the
  // server. The object remains usable for the second attempt below.
  EXPECT_TRUE(t.Drop().Failed());  // still holds a queue
  ASSERT_TRUE(q.Drop().Succeeded());
  // A second drop of the same queue reaches the server and comes back with cause 8, because the
  // queue is already gone.
  EXPECT_EQ(q.Drop().GetCause(), 8);
  ASSERT_TRUE(t.Drop().Succeeded());
  // The last parameter is the force flag. With FALSE the server does not remove remaining queues
  // along with the table, which is why the queue had to go first.
  EXPECT_EQ(Recorded(false).back(), (std::vector<std::string>{"DropQueueTable", "SALES.DOCS_QT", "FALSE"}));
}

}  // namespace
