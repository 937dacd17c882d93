// The pages of queues and queue tables, driven through the console's
// schema-manager host on a fresh DEMO server.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plat/admin/qvopropertysheet.h"
#include "plat/console/schemamanager.h"
#include "plat/server/serversession.h"
#include "plat/server/simulator.h"
#include "plat/sql/cowubses.h"
#include "plat/testing/fixture.h"
#include "plat/ui/controls.h"
#include "plat/ui/modalresponder.h"
#include "qvos/qvosadvqueue.h"
#include "qvos/qvosadvqueuetable.h"
#include "qvos/qvosaqge.h"
#include "qvos/qvosaqsp.h"
#include "qvos/qvosaqss.h"
#include "qvos/qvosaqtg.h"
#include "qvos/qvosqtlob.h"
#include "uitestsupport.h"

namespace {

using plat::ui::ModalTarget;
using V = std::vector<std::string>;

// Expected texts come from the same "QVS" messages the pages are checked against, so a test names
// a message by number and does not depend on its wording.
std::string Msg(UINT n) {
  QvxnString m;
  m.LoadMessage(n, "QVS", 0);
  return m.str();
}

// Each test gets its own session, host and empty statement log. Most tests follow one path: New or
// Open an object, edit it through WithSheet, Commit it through the host, then compare Actions()
// and ParamsOf() with what the edit should have run.
class QueuePages : public plat::testing::TempEnv {
 protected:
  void SetUp() override {
    TempEnv::SetUp();
    // Release code 7: subscribers with addresses and schedules, and statistics.
    plat::srv::sim::SetReleaseCode("DEMO", 7);
    // The release code is set while no session is open; the release code 5 test keeps the same
    // order by closing, setting and reopening. A failure here skips the test body, but TearDown
    // still runs, with host_ null.
    ASSERT_EQ(ses_.OpenSession("SYSTEM", plat::srv::sim::DemoPassword().c_str(), "DEMO", 0), 0);
    plat::ui::testing::InstallFailingResponder();
    host_ = std::make_unique<plat::console::SchemaManager>(&ses_);
    host_->RegisterKind<QvosAdvQueue>();
    host_->RegisterKind<QvosAdvQueueTable>();
    // Whatever opening the session and registering the kinds has logged is dropped, so that it
    // can't show up in a test's Actions().
    plat::srv::ClearStatementLog();
  }
  void TearDown() override {
    // The host was built with a pointer to ses_, so it goes before the session is closed.
    host_.reset();
    // Catches the sheet or message that a test announced but that did not appear. An expectation
    // left over would otherwise pass unnoticed.
    EXPECT_EQ(responder().Pending(), 0u);
    plat::ui::ModalResponder::Instance().Uninstall();
    // Injections are set through a free function and not through the fixture, so one that a test
    // did not use up has to be cleared here, before the next test starts.
    plat::srv::ClearInjections();
    ses_.CloseSession();
    TempEnv::TearDown();
  }
  plat::ui::ModalResponder& responder() { return plat::ui::ModalResponder::Instance(); }

  // Runs the object's sheet (first page template) with body on the live sheet, then Cancel.
  void WithSheet(QvoSessObject* o, int firstTemplate,
                 const std::function<void(QvoPropertySheet&, ModalTarget&)>& body) {
    // Without this flag a sheet that did not open would skip every check in body and the test
    // would still pass.
    bool ran = false;
    // The script is queued before ShowSheet, because the sheet is modal and is answered while that
    // call is still running. Cancel closes the sheet but does not undo the edits: the pages have
    // already written them to the object, and tests commit them afterwards.
    responder()
        .ExpectSheet(firstTemplate)
        .Call([&](ModalTarget& m) {
          // A fatal ASSERT inside body returns from the lambda alone. ran still becomes true,
          // Cancel is still pressed, and the test goes on after WithSheet with whatever state was
          // reached.
          body(*o->GetPropertySheet(), m);
          ran = true;
        })
        .Press(IDCANCEL);
    host_->ShowSheet(o);
    EXPECT_TRUE(ran);
  }
  // Brings the page to the front before handing it out, so that the controls addressed through m
  // belong to it. The result is null when the page at index is of another class, which is how
  // tests check the kind of page. Index 0 is the general page.
  template <class P>
  static P* Page(QvoPropertySheet& sheet, ModalTarget& m, int index) {
    m.SelectPage(index);
    return dynamic_cast<P*>(sheet.GetPage(index));
  }
  // The id must belong to a control on this page, since the pointer is used directly.
  static bool Enabled(CWnd* page, int id) { return page->GetDlgItem(id)->IsWindowEnabled() != FALSE; }
  // Matches the whole text, not a prefix, and -1 starts the search at the top of the list. A
  // missing text gives CB_ERR (-1). Tests select by text so that they don't depend on the order of
  // the list.
  static int IndexOf(CWnd* page, int id, const char* text) {
    return static_cast<CComboBox*>(page->GetDlgItem(id))->FindStringExact(-1, text);
  }
  // The actions run (statements only), each as its name.
  static V Actions() {
    // Keeps the order in which the statements ran, so comparing with a V checks order as well as
    // content. Queries and entries without an action name are skipped.
    V out;
    for (const auto& e : plat::srv::StatementLog())
      if (!e.query && !e.action.empty()) out.push_back(e.action);
    return out;
  }
  // Gives the parameters of the first entry with that action. An empty result can mean that the
  // action did not run, so check the size before indexing into it.
  static V ParamsOf(const std::string& action) {
    for (const auto& e : plat::srv::StatementLog())
      if (e.action == action) return e.params;
    return {};
  }

  // Declared before host_ and therefore destroyed after it, which keeps the host's pointer valid
  // even when TearDown has not reset the host.
  CoWubSes ses_;
  std::unique_ptr<plat::console::SchemaManager> host_;
};

// ---- queue general page ----

TEST_F(QueuePages, RetentionUnitsAndClearedNumbersOfANewQueue) {
  // Kind 68 is the queue and 69 the queue table. The cast turns any other object into null, which
  // the next check stops at.
  auto* q = dynamic_cast<QvosAdvQueue*>(host_->New(68, "SALES"));
  ASSERT_NE(q, nullptr);
  WithSheet(q, IDD_AQ_GENERAL, [&](QvoPropertySheet& sheet, ModalTarget& m) {
    // The first queue table of SALES (DOCS_QT) has one subscriber: no subscriber page.
    EXPECT_EQ(q->GetQueueTable(), "DOCS_QT");
    EXPECT_EQ(sheet.GetPageCount(), 1);
    // A change of unit reinterprets the typed number and does not convert it: 2 as hours is 2 *
    // 3600 = 7200 seconds, and the same 2 as minutes is 2 * 60 = 120.
    m.SetText(IDC_AQ_RETENTION, "2");
    m.Select(IDC_AQ_RETENTION_UNIT, 2);  // hours
    EXPECT_EQ(q->GetRetention(), "7200");
    m.Select(IDC_AQ_RETENTION_UNIT, 1);  // minutes
    EXPECT_EQ(q->GetRetention(), "120");
    m.SetText(IDC_AQ_RETRIES, "4");
    m.SetText(IDC_AQ_RETRIES, "");
    EXPECT_EQ(q->GetMaxRetries(), "4");  // an emptied edit keeps the number
    // Unlike the retries, an emptied delay does not keep its last number: it falls from 30 to 0,
    // in line with QueueSeconds, which turns an empty text into "0".
    m.SetText(IDC_AQ_DELAY, "30");
    m.SetText(IDC_AQ_DELAY, "");
    EXPECT_EQ(q->GetRetryDelay(), "0");
    // The exception type disables the enqueue radios and keeps the flag.
    m.Press(IDC_AQ_EXCEPTION);
    CWnd* g = sheet.GetPage(0);
    EXPECT_FALSE(Enabled(g, IDC_AQ_ENQ_ON));
    EXPECT_TRUE(q->IsEnqueueEnabled());
    m.Press(IDC_AQ_NORMAL);
    EXPECT_TRUE(Enabled(g, IDC_AQ_ENQ_ON));
  });
}

TEST_F(QueuePages, AQueueTableWithSeveralSubscribersAddsAndRemovesTheSubscriberPage) {
  auto* q = dynamic_cast<QvosAdvQueue*>(host_->New(68, "SALES"));
  ASSERT_NE(q, nullptr);
  WithSheet(q, IDD_AQ_GENERAL, [&](QvoPropertySheet& sheet, ModalTarget& m) {
    CWnd* g = sheet.GetPage(0);
    // ORDERS_QT takes several subscribers. Choosing it must do two things at once: add the
    // subscriber page to the open sheet, and disable the retry delay with its unit.
    m.Select(IDC_AQ_QTABLE, IndexOf(g, IDC_AQ_QTABLE, "ORDERS_QT"));
    EXPECT_EQ(q->GetQueueTable(), "ORDERS_QT");
    ASSERT_EQ(sheet.GetPageCount(), 2);
    EXPECT_NE(dynamic_cast<QvosAQ804SubscriberPage*>(sheet.GetPage(1)), nullptr);
    EXPECT_FALSE(Enabled(g, IDC_AQ_DELAY));
    EXPECT_FALSE(Enabled(g, IDC_AQ_DELAY_UNIT));
    // Going back to DOCS_QT has to undo both effects. GetNumAllowedPages is checked too, so that
    // the object and the live sheet agree on the number of pages.
    m.Select(IDC_AQ_QTABLE, IndexOf(g, IDC_AQ_QTABLE, "DOCS_QT"));
    EXPECT_EQ(sheet.GetPageCount(), 1);
    EXPECT_TRUE(Enabled(g, IDC_AQ_DELAY));
    EXPECT_EQ(q->GetNumAllowedPages(), 1);
  });
}

TEST_F(QueuePages, AnExistingQueueChangesOnlyItsStateAndNumbers) {
  QvoSessObject* o = host_->Open(68, "SALES.ORDERS_Q");
  auto* q = dynamic_cast<QvosAdvQueue*>(o);
  ASSERT_NE(q, nullptr);
  WithSheet(q, IDD_AQ_GENERAL, [&](QvoPropertySheet& sheet, ModalTarget& m) {
    CWnd* g = sheet.GetPage(0);
    for (int id : {IDC_AQ_NAME, IDC_AQ_OWNER, IDC_AQ_QTABLE, IDC_AQ_COMMENT, IDC_AQ_NORMAL, IDC_AQ_EXCEPTION}) {
      // Names the control id in the failure output, which the bare check in a loop would not show.
      SCOPED_TRACE(id);
      EXPECT_FALSE(Enabled(g, id));
    }
    EXPECT_TRUE(Enabled(g, IDC_AQ_DEQ_OFF));
    EXPECT_EQ(m.GetText(IDC_AQ_RETRIES), "5");
    // General, subscribers, statistics.
    EXPECT_EQ(sheet.GetPageCount(), 3);
    m.SetText(IDC_AQ_RETENTION, "3");
    // 3 days are 3 * 86400 = 259200 seconds. The object holds seconds whatever unit the list
    // shows.
    m.Select(IDC_AQ_RETENTION_UNIT, 3);  // days
    EXPECT_EQ(q->GetRetention(), "259200");
  });
  // Clears what opening the queue and showing its sheet logged, so that Actions() covers the
  // commit alone.
  plat::srv::ClearStatementLog();
  ASSERT_TRUE(host_->Commit(q).Succeeded()) << host_->LastResult().GetErrorText().str();
  EXPECT_EQ(Actions(), V{"AlterQueue"});
  // The statement carries the untouched numbers along with the changed one: the 5 retries that the
  // page showed go out next to the new retention of 259200.
  EXPECT_EQ(ParamsOf("AlterQueue"), (V{"SALES.ORDERS_Q", "5", "60", "259200"}));
}

// Retention and delay texts that are negative, beyond 32 bits or no numbers
// are refused with 5031 before anything runs.
TEST_F(QueuePages, BadRetentionAndDelayTextsAreRefused) {
  // unitList is 0 where the edit has no unit list, as for the retries; the loop then leaves the
  // units alone.
  struct Case {
    int edit, unitList, unit;
    const char* text;
  };
  // Some texts are plain numbers that fail by size alone: 99999 days are 99999 * 86400 =
  // 8639913600 seconds, beyond 32 bits, and 99999999999 is too large already in seconds. "1e3"
  // shows that exponent notation is not taken as a number, and "5;" that trailing characters spoil
  // one.
  const Case cases[] = {
      {IDC_AQ_RETENTION, IDC_AQ_RETENTION_UNIT, 0, "-5"},
      {IDC_AQ_RETENTION, IDC_AQ_RETENTION_UNIT, 0, "abc"},
      {IDC_AQ_RETENTION, IDC_AQ_RETENTION_UNIT, 3, "99999"},
      {IDC_AQ_DELAY, IDC_AQ_DELAY_UNIT, 0, "1e3"},
      {IDC_AQ_DELAY, IDC_AQ_DELAY_UNIT, 1, "-1"},
      {IDC_AQ_DELAY, IDC_AQ_DELAY_UNIT, 0, "99999999999"},
      {IDC_AQ_RETRIES, 0, 0, "5;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto* q = dynamic_cast<QvosAdvQueue*>(host_->New(68, "SALES"));
    ASSERT_NE(q, nullptr);
    WithSheet(q, IDD_AQ_GENERAL, [&](QvoPropertySheet&, ModalTarget& m) {
      // The queue gets a name, so that a missing one can't be what stops the commit.
      m.SetText(IDC_AQ_NAME, "BAD_Q");
      m.SetText(c.edit, c.text);
      if (c.unitList) m.Select(c.unitList, c.unit);
    });
    plat::srv::ClearStatementLog();
    // Queued before Commit, because the message appears while Commit is running.
    responder().ExpectMessage(5031).Answer(IDOK);
    EXPECT_TRUE(host_->Commit(q).Failed());
    // Failing is not enough: the refusal has to come before the first statement, so that no
    // half-created queue is left behind.
    EXPECT_EQ(Actions(), V{});
    host_->Close(q);
  }
}

// The unit is recognised by its displayed text, not by a list index: message 5011 counts as
// minutes (3 * 60 = 180), 5012 as hours and 5013 as days. Blanks around the number are ignored,
// and an empty unit leaves the number as it is.
TEST_F(QueuePages, SecondsOfTypedNumbers) {
  EXPECT_EQ(qvos::QueueSeconds("2", Msg(5012).c_str()), "7200");
  EXPECT_EQ(qvos::QueueSeconds(" 3 ", Msg(5011).c_str()), "180");
  EXPECT_EQ(qvos::QueueSeconds("", Msg(5013).c_str()), "0");
  EXPECT_EQ(qvos::QueueSeconds("7", ""), "7");
  // A text that is no number comes back unchanged instead of becoming 0, so the check at commit
  // still sees what was typed and can refuse it.
  EXPECT_EQ(qvos::QueueSeconds("x7", Msg(5010).c_str()), "x7");
  // 30000 * 86400 = 2592000000, more than the 2147483647 that a signed 32-bit number holds. The
  // function does no range check of its own.
  EXPECT_EQ(qvos::QueueSeconds("30000", Msg(5013).c_str()), "2592000000");  // refused later: beyond 32 bits
}

// ---- subscriber pages ----

TEST_F(QueuePages, SubscribersAddedAndRemovedReachTheCommit) {
  auto* q = dynamic_cast<QvosAdvQueue*>(host_->Open(68, "SALES.ORDERS_Q"));
  ASSERT_NE(q, nullptr);
  WithSheet(q, IDD_AQ_GENERAL, [&](QvoPropertySheet& sheet, ModalTarget& m) {
    auto* p = Page<QvosAQ804SubscriberPage>(sheet, m, 1);
    ASSERT_NE(p, nullptr);
    CMmtx& g = p->GetSubscriberGrid();
    // Two loaded subscribers and the empty trailing row for a new one. Cells are addressed as
    // column, then row; the columns are name, address and link.
    ASSERT_EQ(g.GetRowCount(), 3);
    EXPECT_EQ(g.GetCellText(0, 0), "BILLING");
    EXPECT_EQ(g.GetCellText(0, 1), "SHIPPING");
    EXPECT_EQ(g.GetCellText(1, 1), "SALES.SHIP_Q");
    EXPECT_EQ(g.GetCellText(2, 1), "DEPOT");
    // A loaded subscriber's name is fixed; changing it takes a deletion and a new row.
    EXPECT_FALSE(g.IsCellEditable(0, 0));
    // Typing a name into the trailing row turns it into a subscriber and appends another trailing
    // row, so 3 rows become 4. The address cell opens for editing only with that: it is editable
    // in row 2 now, but not in row 3.
    ASSERT_TRUE(g.plat_TypeText(0, 2, "AUDIT"));
    ASSERT_EQ(g.GetRowCount(), 4);
    EXPECT_EQ(g.GetCellText(1, 2), Msg(5009));
    EXPECT_EQ(g.GetCellText(2, 2), Msg(5008));
    EXPECT_TRUE(g.IsCellEditable(1, 2));
    EXPECT_EQ(g.GetCellText(1, 3), Msg(5009));
    EXPECT_FALSE(g.IsCellEditable(1, 3));
    ASSERT_TRUE(g.plat_TypeText(1, 2, "SALES.AUDIT_Q"));
    // The trailing row offers no deletion; a subscriber's row does.
    g.plat_SelectRow(3);
    EXPECT_FALSE(p->IsDeletionAllowed());
    g.plat_SelectRow(0);
    EXPECT_TRUE(p->IsDeletionAllowed());
    EXPECT_EQ(p->GetPrompt(), Msg(3526));
    // Deleting BILLING moves the other rows up, so SHIPPING is now row 0 and the count is back at
    // 3.
    g.plat_DeleteKeyOnRow(0);
    EXPECT_EQ(g.GetRowCount(), 3);
    EXPECT_EQ(g.GetCellText(0, 0), "SHIPPING");
  });
  // A loaded subscriber that is deleted is kept in a list of its own, because the commit still
  // needs its name and address to remove it on the server.
  ASSERT_EQ(q->RemovedSubscribers().GetCount(), 1);
  EXPECT_EQ(q->RemovedSubscribers().AgentAt(q->RemovedSubscribers().GetHeadPosition())->GetName(), "BILLING");
  plat::srv::ClearStatementLog();
  ASSERT_TRUE(host_->Commit(q).Succeeded()) << host_->LastResult().GetErrorText().str();
  // Additions run before removals. Placeholder texts shown in the grid do not reach the server:
  // BILLING, which has no address, is sent with an empty one.
  EXPECT_EQ(Actions(), (V{"QueueAddSubscribers", "QueueRemoveSubscribers"}));
  EXPECT_EQ(ParamsOf("QueueAddSubscribers"), (V{"AUDIT", "SALES.AUDIT_Q", "0", "SALES.ORDERS_Q"}));
  EXPECT_EQ(ParamsOf("QueueRemoveSubscribers"), (V{"BILLING", "", "0", "SALES.ORDERS_Q"}));
}

TEST_F(QueuePages, ANewSubscriberDeletedAgainRunsNothing) {
  auto* q = dynamic_cast<QvosAdvQueue*>(host_->Open(68, "SALES.ORDERS_Q"));
  ASSERT_NE(q, nullptr);
  WithSheet(q, IDD_AQ_GENERAL, [&](QvoPropertySheet& sheet, ModalTarget& m) {
    CMmtx& g = Page<QvosAQ804SubscriberPage>(sheet, m, 1)->GetSubscriberGrid();
    ASSERT_TRUE(g.plat_TypeText(0, 2, "TEMP"));
    // Row 2 was the trailing row when TEMP was typed and is now TEMP's own row.
    g.plat_SelectRow(2);
    g.plat_DeleteKeyOnRow(2);
    EXPECT_EQ(g.GetRowCount(), 3);
  });
  // The server does not know TEMP, so its deletion leaves no removal behind. The commit succeeds
  // with nothing to run.
  EXPECT_EQ(q->RemovedSubscribers().GetCount(), 0);
  plat::srv::ClearStatementLog();
  ASSERT_TRUE(host_->Commit(q).Succeeded());
  EXPECT_EQ(Actions(), V{});
}

// Addresses with quotes or "@" where a queue or link name stands are refused
// before anything runs; a quoted name is taken.
TEST_F(QueuePages, HostileSubscriberAddressesAreRefused) {
  struct Case {
    const char* address;
    const char* link;
    bool refused;
  };
  const Case cases[] = {
      {"SALES.X@HQ", "", true},
      {"SALES.X'); DROP", "", true},
      {"SHIP\"Q", "", true},
      {"@", "", true},
      {"SALES.X", "HQ@OTHER", true},
      {"SALES.X", "\"HQ", true},
      {"\"Sales\".\"Q 1\"", "HQ", false},
      {"SALES.X", "", false},
  };
  // The number makes each name unique. Accepted cases stay on the server, so a repeated name could
  // meet the subscriber of an earlier round. It also ties the expected message to this round's
  // subscriber.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.address) + " / " + c.link);
    const std::string name = "ODD" + std::to_string(++n);
    auto* q = dynamic_cast<QvosAdvQueue*>(host_->Open(68, "SALES.ORDERS_Q"));
    ASSERT_NE(q, nullptr);
    WithSheet(q, IDD_AQ_GENERAL, [&](QvoPropertySheet& sheet, ModalTarget& m) {
      CMmtx& g = Page<QvosAQ804SubscriberPage>(sheet, m, 1)->GetSubscriberGrid();
      // Counted anew in each round, because an accepted case adds a row for the next one.
      const long row = g.GetRowCount() - 1;
      // The name goes first, since the address cell opens only once the row holds a subscriber.
      // The row index stays right afterwards, because the new trailing row is appended below it.
      ASSERT_TRUE(g.plat_TypeText(0, row, name.c_str()));
      ASSERT_TRUE(g.plat_TypeText(1, row, c.address));
      ASSERT_TRUE(g.plat_TypeText(2, row, c.link));
    });
    plat::srv::ClearStatementLog();
    if (c.refused) {
      responder().ExpectMessageText("subscriber " + name + " ").Answer(IDOK);
      EXPECT_TRUE(host_->Commit(q).Failed());
      EXPECT_EQ(Actions(), V{});
    } else {
      EXPECT_TRUE(host_->Commit(q).Succeeded()) << host_->LastResult().GetErrorText().str();
      EXPECT_EQ(Actions(), V{"QueueAddSubscribers"});
    }
    host_->Close(q);
  }
}

TEST_F(QueuePages, SchedulesOfTheSubscriberPage) {
  auto* q = dynamic_cast<QvosAdvQueue*>(host_->Open(68, "SALES.ORDERS_Q"));
  ASSERT_NE(q, nullptr);
  WithSheet(q, IDD_AQ_GENERAL, [&](QvoPropertySheet& sheet, ModalTarget& m) {
    auto* p = Page<QvosAQ804SubscriberPage>(sheet, m, 1);
    ASSERT_NE(p, nullptr);
    CMmtx& s = p->GetScheduleGrid();
    // One loaded schedule, DEPOT, and the trailing row.
    ASSERT_EQ(s.GetRowCount(), 2);
    EXPECT_EQ(s.GetCellText(0, 0), "DEPOT");
    // A destination that is already scheduled: 5030, nothing changes.
    responder().ExpectMessage(5030).Answer(IDOK);
    // plat_TypeText returns true although the destination is refused: it reports the typing, not
    // its acceptance. The refusal shows in the emptied cell and the unchanged count.
    ASSERT_TRUE(s.plat_TypeText(0, 1, "DEPOT"));
    EXPECT_EQ(s.GetCellText(0, 1), "");
    EXPECT_EQ(q->Schedules().GetCount(), 1);
    EXPECT_EQ(m.GetText(IDC_AQ_DESTLABEL), Msg(5017));
    // The local database's text makes a schedule for "AQ$_LOCAL".
    ASSERT_TRUE(s.plat_TypeText(0, 1, Msg(5008).c_str()));
    ASSERT_EQ(q->Schedules().GetCount(), 2);
    // The schedule is stored under "AQ$_LOCAL" while the grid and label show the text of message
    // 5008, so the lookup must use the stored name.
    QvosAQPropagation* local = q->Schedules().ScheduleAt(q->Schedules().FindByDestination("AQ$_LOCAL"));
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->GetStartTime(), "SYSDATE");
    EXPECT_EQ(local->GetLatency(), "60");
    // The new schedule becomes the current one at once, and the latency edits that follow are
    // written to it.
    EXPECT_EQ(q->GetCurrentSchedule(), local);
    EXPECT_EQ(m.GetText(IDC_AQ_DESTLABEL), Msg(5018) + " " + Msg(5008));
    EXPECT_EQ(s.GetRowCount(), 3);
    // Latency in minutes, then seconds.
    m.Select(IDC_AQ_LATENCY_UNIT, 1);
    m.SetText(IDC_AQ_LATENCY, "2");
    EXPECT_EQ(local->GetLatency(), "120");
    m.Select(IDC_AQ_LATENCY_UNIT, 0);
    EXPECT_EQ(local->GetLatency(), "2");
    // Selecting the loaded schedule shows it.
    s.plat_SelectRow(0);
    EXPECT_EQ(m.GetText(IDC_AQ_NEXT), "SYSDATE + 1");
  });
  plat::srv::ClearStatementLog();
  ASSERT_TRUE(host_->Commit(q).Succeeded()) << host_->LastResult().GetErrorText().str();
  // DEPOT was loaded and not changed, so the new local schedule is the only one to run.
  EXPECT_EQ(Actions(), V{"SchedulePropagation"});
  const V p = ParamsOf("SchedulePropagation");
  // Fatal, because p[1] and p[5] are read next and ParamsOf returns an empty vector if the action
  // did not run. For the local database the second parameter is NULL, not "AQ$_LOCAL"; the last
  // one is the latency of 2 seconds set above.
  ASSERT_EQ(p.size(), 6u);
  EXPECT_EQ(p[1], "NULL");
  EXPECT_EQ(p[5], "2");
}

// A destination with a quote is no link name: the server refuses the
// schedule with its text and nothing is scheduled.
TEST_F(QueuePages, AHostileDestinationIsRefusedByTheServer) {
  auto* q = dynamic_cast<QvosAdvQueue*>(host_->Open(68, "SALES.ORDERS_Q"));
  ASSERT_NE(q, nullptr);
  WithSheet(q, IDD_AQ_GENERAL, [&](QvoPropertySheet& sheet, ModalTarget& m) {
    CMmtx& s = Page<QvosAQ804SubscriberPage>(sheet, m, 1)->GetScheduleGrid();
    ASSERT_TRUE(s.plat_TypeText(0, 1, "X'); DROP TABLE T; --"));
    m.Press(IDC_AQ_PROPAGATE);
  });
  plat::srv::ClearStatementLog();
  // The page accepts this text, unlike a bad subscriber address, which is refused before anything
  // runs. Here the failure comes up with the server's own text during the commit.
  responder().ExpectMessageText("invalid SQL statement").Answer(IDOK);
  EXPECT_TRUE(host_->Commit(q).Failed());
  EXPECT_EQ(Actions(), V{});
  // Opening the queue again shows one loaded schedule, so the refused one has left no trace.
  auto* again = dynamic_cast<QvosAdvQueue*>(host_->Open(68, "SALES.ORDERS_Q"));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->LoadedSchedules().GetCount(), 1);
}

TEST_F(QueuePages, ThePlainSubscriberPageBeforeReleaseCodeSeven) {
  // The session object is reused instead of replaced, because the host keeps a pointer to it.
  ses_.CloseSession();
  plat::srv::sim::SetReleaseCode("DEMO", 5);
  ASSERT_EQ(ses_.OpenSession("SYSTEM", plat::srv::sim::DemoPassword().c_str(), "DEMO", 0), 0);
  auto* q = dynamic_cast<QvosAdvQueue*>(host_->Open(68, "SALES.ORDERS_Q"));
  ASSERT_NE(q, nullptr);
  WithSheet(q, IDD_AQ_GENERAL, [&](QvoPropertySheet& sheet, ModalTarget& m) {
    EXPECT_EQ(sheet.GetPageCount(), 2);  // no statistics page
    auto* p = Page<QvosAQSubscriberPage>(sheet, m, 1);
    ASSERT_NE(p, nullptr);
    // The cast to the plain page class would also accept a page derived from it, so the page with
    // addresses and schedules is ruled out separately.
    EXPECT_EQ(dynamic_cast<QvosAQ804SubscriberPage*>(p), nullptr);
    CMmtx& g = p->GetSubscriberGrid();
    EXPECT_EQ(g.GetColumnCount(), 1);
    EXPECT_EQ(g.GetColumnHeading(0), Msg(5002));
    // The last row is the trailing one. With LEGACY the two loaded subscribers become three, in
    // the object as well as in the grid.
    ASSERT_TRUE(g.plat_TypeText(0, g.GetRowCount() - 1, "LEGACY"));
    EXPECT_EQ(q->Subscribers().GetCount(), 3);
  });
}

// ---- statistics ----

TEST_F(QueuePages, StatisticsShowFiveFigures) {
  auto* q = dynamic_cast<QvosAdvQueue*>(host_->Open(68, "SALES.ORDERS_Q"));
  ASSERT_NE(q, nullptr);
  WithSheet(q, IDD_AQ_GENERAL, [&](QvoPropertySheet& sheet, ModalTarget& m) {
    ASSERT_NE(Page<QvosAQStatisticsPage>(sheet, m, 2), nullptr);
    // Streaming c adds the index of the figure to a failure.
    for (int c = 0; c < 5; ++c) EXPECT_EQ(m.GetText(int(QvosAQStatisticsPage::FigureId(c))), "0") << c;
  });
}

TEST_F(QueuePages, StatisticsRefusedByTheServer) {
  auto* q = dynamic_cast<QvosAdvQueue*>(host_->Open(68, "SALES.ORDERS_Q"));
  ASSERT_NE(q, nullptr);
  plat::srv::Injection inj;
  inj.action = "GetQueueStatistics";
  inj.number = 942;
  // Injected before the sheet opens, so that the first reading of the statistics already fails.
  plat::srv::InjectError(inj);
  responder().ExpectMessage(4027).Answer(IDOK);
  WithSheet(q, IDD_AQ_GENERAL, [&](QvoPropertySheet& sheet, ModalTarget& m) {
    ASSERT_NE(Page<QvosAQStatisticsPage>(sheet, m, 2), nullptr);
    // The figures stay blank and don't show "0", so a failed reading can't be mistaken for a queue
    // without traffic. The page itself remains.
    for (int c = 0; c < 5; ++c) EXPECT_EQ(m.GetText(int(QvosAQStatisticsPage::FigureId(c))), "") << c;
  });
}

}  // namespace

namespace {

// ---- queue table pages ----

using QueueTablePages = QueuePages;

// Column 1 holds the key's place in the sort order, counted from 1, and is empty for a column that
// is no key. Column 0 holds the column's name.
CString SortCell(CMmtx& g, long row) { return g.GetCellText(1, row); }

// Lists the keys in sort order. GetNext also advances p, which becomes null after the last key;
// that is why the loop has no step of its own.
V Keys(QvosAdvQueueTable* t) {
  V out;
  for (POSITION p = t->GetSortColumns().GetHeadPosition(); p;) out.push_back(t->GetSortColumns().GetNext(p).str());
  return out;
}

TEST_F(QueueTablePages, PayloadChangesRemoveAndRestoreTheLobPage) {
  auto* t = dynamic_cast<QvosAdvQueueTable*>(host_->New(69, "SALES"));
  ASSERT_NE(t, nullptr);
  WithSheet(t, IDD_AQT_GENERAL, [&](QvoPropertySheet& sheet, ModalTarget& m) {
    ASSERT_EQ(sheet.GetPageCount(), 3);
    CWnd* g = sheet.GetPage(0);
    EXPECT_FALSE(Enabled(g, IDC_AQT_TYPE));  // RAW: no object type
    // The raw payload's one column, its entry edited.
    auto* lob = Page<QvosQTLobStoragePage>(sheet, m, 2);
    ASSERT_NE(lob, nullptr);
    EXPECT_EQ(m.GetText(IDC_LOB_PATHS), "USER_DATA");
    // The second argument tells the entry of one column (0) from the shared entry for all
    // attributes, which is found with an empty path and 1.
    QvosLobStorage* first = t->FindLobStorage("USER_DATA", 0);
    ASSERT_NE(first, nullptr);
    // Copied as text, because the entry behind first is dropped when the payload changes and is
    // not to be used after that.
    const std::string defaultChunk = first->GetChunk().str();
    m.SetText(IDC_LOB_CHUNK, "16384");
    EXPECT_EQ(first->GetChunk(), "16384");
    m.SelectPage(0);
    // An object type without LOB attributes: no LOB page.
    m.Press(IDC_AQT_OBJECT);
    EXPECT_TRUE(Enabled(g, IDC_AQT_TYPE));
    // The owner is chosen first and the type is looked up only afterwards, so that IndexOf
    // searches the type list as it stands for SALES.
    m.Select(IDC_AQT_TYPE_OWNER, IndexOf(g, IDC_AQT_TYPE_OWNER, "SALES"));
    m.Select(IDC_AQT_TYPE, IndexOf(g, IDC_AQT_TYPE, "POINTER_T"));
    EXPECT_EQ(t->GetObjectSchema(), "SALES");
    EXPECT_EQ(t->GetObjectType(), "POINTER_T");
    EXPECT_EQ(sheet.GetPageCount(), 2);
    EXPECT_EQ(t->FindLobStorage("USER_DATA", 0), nullptr);
    // A type with a CLOB inside brings it back.
    m.Select(IDC_AQT_TYPE, IndexOf(g, IDC_AQT_TYPE, "DOC_T"));
    EXPECT_EQ(sheet.GetPageCount(), 3);
    m.Select(IDC_AQT_TYPE, IndexOf(g, IDC_AQT_TYPE, "POINTER_T"));
    EXPECT_EQ(sheet.GetPageCount(), 2);
    // Back to RAW: the page again, with a fresh "USER_DATA" entry.
    m.Press(IDC_AQT_RAW);
    ASSERT_EQ(sheet.GetPageCount(), 3);
    ASSERT_NE(Page<QvosQTLobStoragePage>(sheet, m, 2), nullptr);
    // Looked up again, since the old entry went away with the page. The 16384 typed earlier must
    // not return: the chunk is back at its default.
    QvosLobStorage* fresh = t->FindLobStorage("USER_DATA", 0);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetChunk(), defaultChunk);
    EXPECT_TRUE(fresh->IsNewLob());
    EXPECT_EQ(m.GetText(IDC_LOB_CHUNK), defaultChunk);
  });
}

TEST_F(QueueTablePages, SortKeysAreNumberedInTheOrderChosen) {
  auto* t = dynamic_cast<QvosAdvQueueTable*>(host_->New(69, "SALES"));
  ASSERT_NE(t, nullptr);
  WithSheet(t, IDD_AQT_GENERAL, [&](QvoPropertySheet& sheet, ModalTarget&) {
    CMmtx& g = dynamic_cast<QvosAQTGeneralPage*>(sheet.GetPage(0))->GetSortGrid();
    ASSERT_EQ(g.GetRowCount(), 2);
    EXPECT_EQ(g.GetCellText(0, 0), "Enqueue Time");
    EXPECT_EQ(g.GetCellText(0, 1), "Priority");
    EXPECT_FALSE(g.IsCellEditable(1, 0));
    // Priority is clicked first although it is the lower row, which tells the order of choice
    // apart from the order in the grid.
    g.plat_Click(0, 1);
    g.plat_Click(1, 0);
    EXPECT_EQ(SortCell(g, 1), "1");
    EXPECT_EQ(SortCell(g, 0), "2");
    EXPECT_EQ(Keys(t), (V{"PRIORITY", "ENQ_TIME"}));
    // A second click takes the key out and closes the gap: ENQ_TIME moves from 2 to 1.
    g.plat_Click(0, 1);
    EXPECT_EQ(SortCell(g, 1), "");
    EXPECT_EQ(SortCell(g, 0), "1");
    EXPECT_EQ(Keys(t), V{"ENQ_TIME"});
  });
}

TEST_F(QueueTablePages, TransactionalGroupingTakesTheEnqueueTimeKeyAway) {
  auto* t = dynamic_cast<QvosAdvQueueTable*>(host_->New(69, "SALES"));
  ASSERT_NE(t, nullptr);
  WithSheet(t, IDD_AQT_GENERAL, [&](QvoPropertySheet& sheet, ModalTarget& m) {
    CMmtx& g = dynamic_cast<QvosAQTGeneralPage*>(sheet.GetPage(0))->GetSortGrid();
    g.plat_Click(0, 0);
    g.plat_Click(0, 1);
    // The clicks made ENQ_TIME key 1 and PRIORITY key 2. Grouping drops the first, and PRIORITY
    // moves up to 1.
    m.Press(IDC_AQT_GROUPING);
    EXPECT_TRUE(t->IsTransactionalMessageGrouping());
    EXPECT_EQ(m.GetCheck(IDC_AQT_GROUPING), 1);
    EXPECT_EQ(SortCell(g, 0), "");
    EXPECT_EQ(SortCell(g, 1), "1");
    EXPECT_EQ(Keys(t), V{"PRIORITY"});
    g.plat_Click(0, 0);  // ignored while grouping
    EXPECT_EQ(Keys(t), V{"PRIORITY"});
    // Turning grouping off makes the key available again but does not restore it. The next click
    // adds it at the end, as number 2.
    m.Press(IDC_AQT_GROUPING);
    EXPECT_FALSE(t->IsTransactionalMessageGrouping());
    g.plat_Click(0, 0);
    EXPECT_EQ(SortCell(g, 0), "2");
    EXPECT_EQ(Keys(t), (V{"PRIORITY", "ENQ_TIME"}));
    m.Press(IDC_AQT_MULTIPLE);
    EXPECT_TRUE(t->IsMultipleRecipients());
  });
}

TEST_F(QueueTablePages, AnExistingQueueTableShowsItsSortOrderDisabled) {
  auto* t = dynamic_cast<QvosAdvQueueTable*>(host_->Open(69, "SALES.ORDERS_QT"));
  ASSERT_NE(t, nullptr);
  WithSheet(t, IDD_AQT_GENERAL, [&](QvoPropertySheet& sheet, ModalTarget& m) {
    CWnd* p = sheet.GetPage(0);
    CMmtx& g = dynamic_cast<QvosAQTGeneralPage*>(p)->GetSortGrid();
    // "PRIORITY,ENQ_TIME".
    EXPECT_EQ(SortCell(g, 1), "1");
    EXPECT_EQ(SortCell(g, 0), "2");
    for (int id : {IDC_AQT_NAME, IDC_AQT_SCHEMA, IDC_AQT_RAW, IDC_AQT_OBJECT, IDC_AQT_TYPE, IDC_AQT_TYPE_OWNER,
                   IDC_AQT_MULTIPLE, IDC_AQT_GROUPING, IDC_AQT_COMMENT, IDC_AQT_SORTGRID, IDC_AQT_TABLESPACE}) {
      SCOPED_TRACE(id);
      EXPECT_FALSE(Enabled(p, id));
    }
    EXPECT_EQ(m.GetText(IDC_AQT_NAME), "ORDERS_QT");
    EXPECT_EQ(m.GetText(IDC_AQT_COMMENT), "Order events");
    EXPECT_EQ(m.GetCheck(IDC_AQT_MULTIPLE), 1);
    // The click goes straight to the grid, so this also shows that the grid ignores it for an
    // existing table and does not rely on the disabled window alone.
    const V before = Keys(t);
    g.plat_Click(0, 0);
    EXPECT_EQ(Keys(t), before);
    EXPECT_EQ(SortCell(g, 0), "2");
    ASSERT_EQ(sheet.GetPageCount(), 3);
    // An existing table gets a LOB page with a template of its own; a new one uses
    // IDD_LOB_STORAGE.
    EXPECT_EQ(sheet.GetPage(2)->GetTemplateId(), UINT(IDD_LOB_STORAGE_EXISTING));
  });
}

TEST_F(QueueTablePages, StorageOfAnExistingQueueTable) {
  auto* t = dynamic_cast<QvosAdvQueueTable*>(host_->Open(69, "SALES.ORDERS_QT"));
  ASSERT_NE(t, nullptr);
  WithSheet(t, IDD_AQT_GENERAL, [&](QvoPropertySheet& sheet, ModalTarget& m) {
    auto* p = Page<QvosAQTStoragePage>(sheet, m, 1);
    ASSERT_NE(p, nullptr);
    // Two groups: the values fixed when the table was created, then those that can still be
    // altered.
    for (int id : {IDC_ST_INITIAL, IDC_ST_MINEXTENTS, IDC_ST_INITRANS, IDC_ST_FREELISTS, IDC_ST_FLGROUPS}) {
      SCOPED_TRACE(id);
      EXPECT_FALSE(Enabled(p, id));
    }
    for (int id : {IDC_ST_NEXT, IDC_ST_PCTINCREASE, IDC_ST_PCTFREE, IDC_ST_PCTUSED, IDC_ST_MAXTRANS}) {
      SCOPED_TRACE(id);
      EXPECT_TRUE(Enabled(p, id));
    }
    m.SetText(IDC_ST_PCTFREE, "25");
  });
  // Read after the sheet was cancelled: the page has written the value to the object while it was
  // being typed.
  EXPECT_EQ(t->GetPctFree(), "25");
  plat::srv::ClearStatementLog();
  ASSERT_TRUE(host_->Commit(t).Succeeded()) << host_->LastResult().GetErrorText().str();
  EXPECT_EQ(Actions(), V{"QueueTableAlter"});
}

TEST_F(QueueTablePages, StorageOfANewQueueTableIsOpen) {
  auto* t = dynamic_cast<QvosAdvQueueTable*>(host_->New(69, "SALES"));
  ASSERT_NE(t, nullptr);
  WithSheet(t, IDD_AQT_GENERAL, [&](QvoPropertySheet& sheet, ModalTarget& m) {
    auto* p = Page<QvosAQTStoragePage>(sheet, m, 1);
    ASSERT_NE(p, nullptr);
    // The first four of these are disabled for an existing table, so the same page has to tell the
    // two states apart.
    for (int id : {IDC_ST_INITIAL, IDC_ST_MINEXTENTS, IDC_ST_INITRANS, IDC_ST_FREELISTS, IDC_ST_NEXT}) {
      SCOPED_TRACE(id);
      EXPECT_TRUE(Enabled(p, id));
    }
  });
}

TEST_F(QueueTablePages, CacheAndLoggingOfTheLobPage) {
  auto* t = dynamic_cast<QvosAdvQueueTable*>(host_->New(69, "SALES"));
  ASSERT_NE(t, nullptr);
  WithSheet(t, IDD_AQT_GENERAL, [&](QvoPropertySheet& sheet, ModalTarget& m) {
    auto* p = Page<QvosQTLobStoragePage>(sheet, m, 2);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetTemplateId(), UINT(IDD_LOB_STORAGE));
    QvosLobStorage* lob = p->GetCurrentLobStorage();
    ASSERT_NE(lob, nullptr);
    EXPECT_TRUE(Enabled(p, IDC_LOB_ATTRIBUTES));
    EXPECT_TRUE(Enabled(p, IDC_LOB_INROW));  // a new entry
    // Caching rules out a choice about logging, so the logging box is disabled until NOCACHE is
    // pressed.
    m.Press(IDC_LOB_CACHE);
    EXPECT_EQ(lob->GetCache(), 1);
    EXPECT_FALSE(Enabled(p, IDC_LOB_LOGGING));
    m.Press(IDC_LOB_NOCACHE);
    EXPECT_EQ(lob->GetCache(), 0);
    EXPECT_TRUE(Enabled(p, IDC_LOB_LOGGING));
    m.Press(IDC_LOB_LOGGING);
    // Compared with the box and not with a fixed value, because a press toggles whatever state the
    // box started in.
    EXPECT_EQ(lob->GetLogging(), m.GetCheck(IDC_LOB_LOGGING));
    // One definition for all attributes: the column list goes off.
    m.Press(IDC_LOB_ATTRIBUTES);
    EXPECT_EQ(t->GetLobAttributesTogether(), 1);
    EXPECT_FALSE(Enabled(p, IDC_LOB_PATHS));
    EXPECT_NE(t->FindLobStorage("", 1), nullptr);
    // Going back to separate columns clears the flag and makes the column list usable again.
    m.Press(IDC_LOB_COLUMNS);
    EXPECT_EQ(t->GetLobAttributesTogether(), 0);
    EXPECT_TRUE(Enabled(p, IDC_LOB_PATHS));
  });
}

}  // namespace
