// The worksheet session: its command language and its callbacks.
#include <gtest/gtest.h>

#include <ctime>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "plat/server/serversession.h"
#include "plat/server/simulator.h"
#include "plat/sql/cowubses.h"
#include "plat/testing/fixture.h"

namespace {

// Records every callback in order and answers logons from its fields.
struct Recorder {
  std::string output;
  std::vector<std::string> calls;
  std::vector<int> spoolStates;
  std::string user, password, service;
  int32_t roleSeen = -1, roleAnswer = 0;
  bool cancelLogon = false;
  std::string logonUserSeen, logonPasswordSeen, logonServiceSeen;
  int completions = 0;
  int busyAtCompletion = -1;
  int asyncEvents = 0;
  CoWubSes* session = nullptr;
};

Recorder* R(void* ctx) { return static_cast<Recorder*>(ctx); }

// Keeps the record for ProcessAsyncEvent, as a worksheet does before it
// posts its event.
int32_t OnAsync(void*, void* ctx, void* event) {
  R(ctx)->asyncEvents++;
  R(ctx)->session->StoreAsyncEvent(event);
  return 0;
}
int32_t OnOutput(void*, const char* text, uint32_t n, void* ctx, int32_t) {
  R(ctx)->output.append(text, n);
  return 0;
}
int32_t OnOutputEnd(void*, void* ctx) {
  R(ctx)->calls.push_back("end");
  return 0;
}
int32_t OnSpool(void*, int32_t state, void* ctx) {
  R(ctx)->spoolStates.push_back(state);
  return 0;
}
int32_t OnPrompt(void*, const char*, const char*, int32_t, char*, uint32_t*, void* ctx) {
  R(ctx)->calls.push_back("prompt");
  return 0;
}
int32_t OnLogon(void*, char** bufs, uint32_t* lens, int32_t* role, void* ctx) {
  Recorder& r = *R(ctx);
  r.calls.push_back("logon");
  r.logonUserSeen = bufs[0];
  r.logonPasswordSeen = bufs[1];
  r.logonServiceSeen = bufs[2];
  r.roleSeen = *role;
  if (r.cancelLogon) return 1;
  std::snprintf(bufs[0], kWubUserBufferSize, "%s", r.user.c_str());
  std::snprintf(bufs[1], kWubPasswordBufferSize, "%s", r.password.c_str());
  std::snprintf(bufs[2], kWubServiceBufferSize, "%s", r.service.c_str());
  lens[0] = static_cast<uint32_t>(r.user.size());
  lens[1] = static_cast<uint32_t>(r.password.size());
  lens[2] = static_cast<uint32_t>(r.service.size());
  *role = r.roleAnswer;
  return 0;
}
int32_t OnComplete(void*, void* ctx, void*) {
  Recorder& r = *R(ctx);
  r.completions++;
  r.busyAtCompletion = r.session->m_nBusy;
  r.calls.push_back("complete");
  return 0;
}

class WorksheetTest : public plat::testing::TempEnv {
 protected:
  void SetUp() override {
    TempEnv::SetUp();
    plat::srv::ClearStatementLog();
    rec_.session = &ses_;
    rec_.password = plat::srv::sim::DemoPassword();
    rec_.user = "SYSTEM";
    rec_.service = "DEMO";
    ses_.InitializeWorkSheet(OnAsync, &rec_, OnOutput, OnOutputEnd, OnSpool, OnPrompt, OnLogon);
  }
  void TearDown() override {
    ses_.CloseSession();
    TempEnv::TearDown();
  }
  std::string Run(const std::string& text) {
    rec_.output.clear();
    const int before = rec_.completions;
    ses_.ExecuteBuffer(text, OnComplete, &rec_);
    // The event loop: every slice after the first runs from the event.
    while (rec_.completions == before && ses_.IsRunning()) ses_.ProcessAsyncEvent();
    EXPECT_EQ(rec_.completions, before + 1);
    return rec_.output;
  }
  void Connect() {
    Run("connect SYSTEM@DEMO\n");
    ASSERT_TRUE(ses_.IsLoggedOn()) << rec_.output;
  }
  CoWubSes ses_;
  Recorder rec_;
};

TEST_F(WorksheetTest, ConnectAsksTheLogonCallbackAndNeverTakesAPasswordFromTheText) {
  std::string out = Run("connect bkuser/hush7@DEMO AS SYSDBA\n");
  EXPECT_EQ(rec_.logonUserSeen, "bkuser");
  EXPECT_EQ(rec_.logonPasswordSeen, "");
  EXPECT_EQ(rec_.logonServiceSeen, "DEMO");
  EXPECT_EQ(rec_.roleSeen, 2);
  EXPECT_EQ(out.find("hush7"), std::string::npos);
  EXPECT_NE(out.find("Connected.\n"), std::string::npos);
  EXPECT_TRUE(ses_.IsLoggedOn());
  std::string svc;
  ses_.GetServiceFromWuvcn(&svc);
  EXPECT_EQ(svc, "DEMO");
  for (auto& e : plat::srv::StatementLog()) EXPECT_EQ(e.text.find("hush7"), std::string::npos);
}

TEST_F(WorksheetTest, TheCallbacksComeInOrderAndTheRunCompletesOnce) {
  ses_.m_nBusy = 0;
  Run("connect SYSTEM@DEMO\n");
  EXPECT_EQ(rec_.calls, (std::vector<std::string>{"logon", "end", "complete"}));
  EXPECT_EQ(rec_.completions, 1);
  EXPECT_EQ(rec_.busyAtCompletion, 1);  // the worksheet clears it
}

TEST_F(WorksheetTest, ACancelledOrFailedLogonLeavesTheSessionAsItWas) {
  rec_.cancelLogon = true;
  EXPECT_EQ(Run("connect\n"), "Logon cancelled.\n");
  EXPECT_FALSE(ses_.IsLoggedOn());
  rec_.cancelLogon = false;
  rec_.password = "wrong";
  std::string out = Run("connect SYSTEM@DEMO\n");
  EXPECT_EQ(out, "Error at line 1:\nQMR-01017: invalid user name or password; logon denied\n\n");
  EXPECT_FALSE(ses_.IsLoggedOn());
  short code = 0, number = 0;
  ses_.GetError(&code, &number, nullptr);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(number, 1017);
  // An ordinary user may not connect as an administrator.
  rec_.user = "KYBOPER";
  rec_.password = plat::srv::sim::DemoPassword();
  rec_.roleAnswer = 2;
  EXPECT_NE(Run("connect KYBOPER@DEMO AS SYSDBA\n").find("QMR-01031"), std::string::npos);
  EXPECT_FALSE(ses_.IsLoggedOn());
}

// What follows a connect was written for the user it names: a connect that
// was cancelled or failed ends the run there, and counts as an error.
TEST_F(WorksheetTest, ACancelledOrFailedConnectEndsTheRun) {
  Connect();
  const std::string script = WriteFile("as_other.sql", "select 'inner' as i;\nconnect KYBOPER@DEMO\nselect 2 as b;\n");
  struct Case {
    bool cancel;
    const char* password;
    std::string text;
    std::string out;
  } cases[] = {
      {true, "", "connect KYBOPER@DEMO\nselect 1 as a;\n", "Logon cancelled.\n"},
      {false, "wrong", "select 0 as z;\nconnect KYBOPER@DEMO\nselect 1 as a;\n",
       "z\n-\n0\n\n1 row selected.\n\nError at line 2:\nQMR-01017: invalid user name or password; logon denied\n\n"},
      {true, "", "@" + script + "\nselect 1 as a;\n", "i\n-----\ninner\n\n1 row selected.\n\nLogon cancelled.\n"},
  };
  for (const Case& c : cases) {
    const uint32_t before = ses_.GetFailureCount();
    rec_.cancelLogon = c.cancel;
    rec_.user = "KYBOPER";
    rec_.password = c.password;
    EXPECT_EQ(Run(c.text), c.out) << c.text;
    EXPECT_EQ(ses_.GetFailureCount(), before + 1) << c.text;
    // still the user before
    rec_.cancelLogon = false;
    EXPECT_EQ(Run("select 'still' as s;\n"), "s\n-----\nstill\n\n1 row selected.\n\n");
  }
}

TEST_F(WorksheetTest, AStatementWithoutALogonSaysSo) {
  EXPECT_EQ(Run("select 1;\n"), "Error at line 1:\nQMR-01012: not logged on\n\n");
}

TEST_F(WorksheetTest, AScriptRunsABlockWholeAQueryAlignedAndShowsAnErrorWithItsLine) {
  Connect();
  const std::string script = WriteFile("s.sql",
                                       "create table wks_t (id integer, name text);\n"
                                       "BEGIN\n"
                                       "  insert into wks_t values (1, 'one; two');\n"
                                       "  insert into wks_t values (22, 'x');\n"
                                       "END;\n"
                                       "/\n"
                                       "select id, name\n"
                                       "  from wks_t order by id;\n"
                                       "\n"
                                       "select * from no_such_table;\n");
  const std::string spool = path("out.lst");
  plat::srv::ClearStatementLog();
  std::string out = Run("SPOOL " + spool + "\n@" + script + "\nSPOOL OFF\n");
  const std::string expected =
      "Created.\n\n"
      "Block completed.\n\n"
      "id name\n"
      "-- --------\n"
      " 1 one; two\n"
      "22 x\n"
      "\n"
      "2 rows selected.\n\n"
      "Error at line 10 of " +
      script + ":\nQMR-00942: table or view does not exist\n\n";
  EXPECT_EQ(out, expected);
  EXPECT_EQ(ReadFile(spool), expected);
  EXPECT_EQ(rec_.spoolStates, (std::vector<int>{1, 0}));
  // The block reached the server as one statement, inner semicolons and all.
  auto texts = plat::srv::LoggedTexts(true);
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[1],
            "BEGIN\n  insert into wks_t values (1, 'one; two');\n  insert into wks_t values (22, 'x');\nEND;");
}

TEST_F(WorksheetTest, AFailingBlockChangesNothing) {
  Connect();
  Run("create table wks_b (id integer primary key);\n");
  std::string out = Run("begin\ninsert into wks_b values (1);\ninsert into wks_b values (1);\nend;\n/\n");
  EXPECT_NE(out.find("Error at line 3:\nQMR-00001: unique constraint violated"), std::string::npos) << out;
  EXPECT_EQ(Run("select count(*) n from wks_b;\n"), "n\n-\n0\n\n1 row selected.\n\n");
}

TEST_F(WorksheetTest, StatementsEndAtASemicolonOrASlashLineNotInsideLiterals) {
  Connect();
  std::string out = Run("select ';' as a,\n  'x;\ny' as b from sim_instance\n/\nselect 1 as one;\n");
  EXPECT_EQ(out, "a b\n- ----\n; x;\ny\n\n1 row selected.\n\none\n---\n  1\n\n1 row selected.\n\n");
}

TEST_F(WorksheetTest, TransactionsAreImplicitUntilCommitOrRollback) {
  Connect();
  Run("create table wks_tx (id integer);\ncommit;\n");
  EXPECT_EQ(Run("insert into wks_tx values (1);\n"), "1 row created.\n\n");
  EXPECT_EQ(Run("rollback;\n"), "Rollback complete.\n\n");
  EXPECT_EQ(Run("select count(*) n from wks_tx;\n"), "n\n-\n0\n\n1 row selected.\n\n");
}

TEST_F(WorksheetTest, BadScriptsAndSpoolPathsGiveClearErrors) {
  Connect();
  const std::string dirPath = dir();
  const std::string bin = WriteFile("b.bin", std::string("select 1;\0\x01\x02", 12));
  struct Case {
    std::string command, expected;
  } cases[] = {
      {"@" + path("missing.sql"),
       "Error at line 1:\nCannot open script \"" + path("missing.sql") + "\": No such file or directory.\n\n"},
      {"@" + dirPath, "Error at line 1:\nCannot open script \"" + dirPath + "\": not a regular file.\n\n"},
      {"@" + bin, "Error at line 1:\nCannot run script \"" + bin + "\": it is not a text file.\n\n"},
      {"@", "Error at line 1:\n\"@\" needs the name of a script file.\n\n"},
      {"SPOOL " + dirPath, "Error at line 1:\nCannot spool to \"" + dirPath + "\": not a regular file.\n\n"},
      {"SPOOL " + path("no/such/dir/x.lst"),
       "Error at line 1:\nCannot spool to \"" + path("no/such/dir/x.lst") + "\": No such file or directory.\n\n"},
  };
  for (auto& c : cases) EXPECT_EQ(Run(c.command + "\n"), c.expected) << c.command;
  EXPECT_TRUE(rec_.spoolStates.empty());
  EXPECT_TRUE(ses_.IsLoggedOn());
}

TEST_F(WorksheetTest, AScriptThatCallsItselfStopsAtTheDepthLimit) {
  Connect();
  const std::string self = path("self.sql");
  WriteFile("self.sql", "@" + self + "\n");
  std::string out = Run("@" + self + "\n");
  EXPECT_NE(out.find("Scripts are nested too deeply (more than 20)."), std::string::npos) << out;
}

TEST_F(WorksheetTest, ExitAsksTheProgramToEnd) {
  Connect();
  const std::string s = WriteFile("e.sql", "exit\nselect 1;\n");
  std::string out = Run("@" + s + "\nselect 2;\n");
  EXPECT_EQ(out, "");
  short code = 0, number = 0;
  ses_.GetError(&code, &number, nullptr);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(number, 66);
  EXPECT_EQ(rec_.completions, 2);
}

TEST_F(WorksheetTest, ABigStatementAndManyRowsAreShownInPages) {
  Connect();
  // A statement of 10 MB: one long literal.
  std::string big = "select length('" + std::string(10 * 1024 * 1024, 'x') + "') as n;\n";
  EXPECT_EQ(Run(big), "       n\n--------\n10485760\n\n1 row selected.\n\n");
  // Many rows reach the output in pages, not as one block.
  struct Count {
    size_t chunks = 0, largest = 0, bytes = 0;
  } count;
  ses_.InitializeWorkSheet(
      nullptr, &count,
      [](void*, const char*, uint32_t n, void* ctx, int32_t) -> int32_t {
        auto* c = static_cast<Count*>(ctx);
        c->chunks++;
        c->bytes += n;
        c->largest = std::max<size_t>(c->largest, n);
        return 0;
      },
      nullptr, nullptr, nullptr, nullptr);
  ses_.ExecuteBuffer(
      "with recursive c(n) as (select 1 union all select n + 1 from c where n < 100000) select n from c;\n", nullptr,
      nullptr);
  EXPECT_GT(count.chunks, 400u);
  EXPECT_LT(count.largest, 8192u);
  EXPECT_GT(count.bytes, 500000u);
}

constexpr const char* kManyRows =
    "with recursive c(n) as (select 1 union all select n + 1 from c where n < 20000) select n, n * 2 as m from c;\n";

TEST_F(WorksheetTest, ALongQueryRunsInSlicesFromTheEventsAndCompletesOnce) {
  Connect();
  rec_.output.clear();
  rec_.asyncEvents = 0;
  const int before = rec_.completions;
  EXPECT_EQ(ses_.ExecuteBuffer(kManyRows, OnComplete, &rec_), 0);
  // The first slice has run; the rest waits for the event loop.
  EXPECT_EQ(rec_.completions, before);
  EXPECT_TRUE(ses_.IsRunning());
  EXPECT_EQ(ses_.m_nBusy, 1);
  EXPECT_EQ(rec_.asyncEvents, 1);
  EXPECT_EQ(rec_.output.substr(0, 24), "  n   m\n--- ---\n  1   2\n");
  EXPECT_EQ(rec_.output.find("rows selected"), std::string::npos);
  // A second run is refused while this one goes on.
  EXPECT_EQ(ses_.ExecuteBuffer("select 1 as one;\n", OnComplete, &rec_), 1);
  int pumps = 0;
  while (ses_.IsRunning()) {
    ses_.ProcessAsyncEvent();
    ++pumps;
  }
  EXPECT_EQ(rec_.completions, before + 1);
  EXPECT_EQ(rec_.asyncEvents, pumps);
  EXPECT_GT(pumps, 10);
  EXPECT_EQ(rec_.busyAtCompletion, 1);
  // Every row, in order, and the count. The columns keep the widths of the
  // first page until a number does not fit: the number is never split, its
  // column widens and the rows from there stand under the headings again
  // (m at row 500 and 5,000, n at row 1,000 and 10,000).
  const std::string tail = "20000 40000\n\n20000 rows selected.\n\n";
  ASSERT_GE(rec_.output.size(), tail.size());
  EXPECT_EQ(rec_.output.substr(rec_.output.size() - tail.size()), tail);
  EXPECT_NE(rec_.output.find("\n499 998\n\n  n    m\n--- ----\n500 1000\n"), std::string::npos);
  EXPECT_NE(rec_.output.find("\n999 1998\n\n   n    m\n---- ----\n1000 2000\n"), std::string::npos);
  EXPECT_NE(rec_.output.find("\n4999 9998\n\n   n     m\n---- -----\n5000 10000\n"), std::string::npos);
  EXPECT_NE(rec_.output.find("\n9999 19998\n\n    n     m\n----- -----\n10000 20000\n"), std::string::npos);
  size_t lines = 0, from = 0;
  for (size_t at; (at = rec_.output.find('\n', from)) != std::string::npos; from = at + 1) ++lines;
  EXPECT_EQ(lines, 2u + 20000u + 4u * 3u + 3u);
  EXPECT_EQ(rec_.output.find("select 1"), std::string::npos);  // the refused run ran nothing
  // A ProcessAsyncEvent with no run waiting does nothing.
  ses_.ProcessAsyncEvent();
  EXPECT_EQ(rec_.completions, before + 1);
}

TEST_F(WorksheetTest, ACancelStopsTheRunAtItsNextSliceAndTheSessionGoesOn) {
  Connect();
  const std::string spool = path("all.lst");
  Run("SPOOL " + spool + "\n");
  rec_.output.clear();
  const int before = rec_.completions;
  ses_.ExecuteBuffer(std::string(kManyRows) + "select 'after' as w;\n", OnComplete, &rec_);
  ses_.ProcessAsyncEvent();
  ASSERT_TRUE(ses_.IsRunning());
  ses_.CancelRun();
  ses_.ProcessAsyncEvent();
  EXPECT_FALSE(ses_.IsRunning());
  EXPECT_EQ(rec_.completions, before + 1);
  const std::string tail = "\nError at line 1:\nQMR-01013: user requested cancel of current operation\n\n";
  ASSERT_GE(rec_.output.size(), tail.size());
  EXPECT_EQ(rec_.output.substr(rec_.output.size() - tail.size()), tail);
  EXPECT_EQ(rec_.output.find("rows selected"), std::string::npos);
  EXPECT_EQ(rec_.output.find("after"), std::string::npos);  // the rest of the text did not run
  short code = 0, number = 0;
  ses_.GetError(&code, &number, nullptr);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(number, 1013);
  // The session goes on: the spool file holds what was shown, and the next
  // run works and is spooled too.
  EXPECT_EQ(Run("select 'again' as w;\n"), "w\n-----\nagain\n\n1 row selected.\n\n");
  Run("SPOOL OFF\n");
  const std::string text = ReadFile(spool);
  EXPECT_NE(text.find(tail + "w\n-----\nagain\n\n1 row selected.\n\n"), std::string::npos);
  // A cancel with no run does nothing to the next one.
  ses_.CancelRun();
  EXPECT_EQ(Run("select 'last' as w;\n"), "w\n----\nlast\n\n1 row selected.\n\n");
}

TEST_F(WorksheetTest, AnEventCallbackThatPumpsAtOnceRunsTheWholeRunWithoutNesting) {
  Connect();
  struct Pump {
    CoWubSes* s;
    int events = 0;
    std::string out{};
    int done = 0;
  } pump{&ses_};
  ses_.InitializeWorkSheet(
      [](void*, void* ctx, void* event) -> int32_t {
        auto* p = static_cast<Pump*>(ctx);
        p->events++;
        p->s->StoreAsyncEvent(event);
        p->s->ProcessAsyncEvent();
        return 0;
      },
      &pump,
      [](void*, const char* text, uint32_t n, void* ctx, int32_t) -> int32_t {
        static_cast<Pump*>(ctx)->out.append(text, n);
        return 0;
      },
      nullptr, nullptr, nullptr, nullptr);
  ses_.ExecuteBuffer(kManyRows, [](void*, void* ctx, void*) -> int32_t { return ++static_cast<Pump*>(ctx)->done; },
                     &pump);
  EXPECT_EQ(pump.done, 1);
  EXPECT_FALSE(ses_.IsRunning());
  EXPECT_GT(pump.events, 10);
  EXPECT_NE(pump.out.find("\n20000 rows selected.\n\n"), std::string::npos);
}

TEST_F(WorksheetTest, TheBannerNamesTheCommands) {
  EXPECT_NE(ses_.GetBanner().find("connect user@service"), std::string::npos);
}

}  // namespace

TEST_F(WorksheetTest, ColumnsTakeTheirDeclaredSizesAndALaterWiderValueWrapsWithinItsColumn) {
  Connect();
  Run("create table wks_w (code varchar2(6), note text, amount number(5,2), born date);\n"
      "insert into wks_w values ('ab', 'short', 1.5, '2020-01-02 03:04:05');\ncommit;\n");
  EXPECT_EQ(Run("select code, amount, born from wks_w;\n"),
            "code    amount born\n"
            "------ ------- -------------------\n"
            "ab         1.5 2020-01-02 03:04:05\n\n1 row selected.\n\n");
  // A text column without a size is as wide as its first page; from the
  // second page on, a wider value (here of two-byte characters) goes on over
  // the next lines, never past its column.
  Run("insert into wks_w (code, note) select 'r', 'x' from (with recursive c(n) as (select 1 union all "
      "select n + 1 from c where n < 250) select n from c);\n"
      "insert into wks_w (code, note) values ('last', 'äöüäöüäöüäöü');\ncommit;\n");
  const std::string out = Run("select note, code from wks_w order by rowid;\n");
  EXPECT_EQ(out.substr(0, 33), "note  code\n----- ------\nshort ab\n");
  EXPECT_NE(out.find("\nx     r\näöüäö last\nüäöüä\nöü\n\n252 rows selected.\n\n"), std::string::npos) << out;
}

TEST_F(WorksheetTest, ANumberWiderThanItsColumnIsNeverSplit) {
  Connect();
  // From the second page on a wider number widens its column and the
  // headings stand again above it; a wider text still goes on over the next
  // lines within its column.
  const std::string out =
      Run("with recursive c(n) as (select 1 union all select n + 1 from c where n < 1001) "
          "select n, 'x' || (case when n = 1001 then 'yz' else '' end) t, -n neg from c;\n");
  EXPECT_EQ(out.substr(0, 22), "  n t  neg\n--- - ----\n") << out;
  EXPECT_NE(out.find("\n999 x -999\n\n   n t   neg\n---- - -----\n1000 x -1000\n1001 x -1001\n     y\n     z\n\n"
                     "1001 rows selected.\n\n"),
            std::string::npos)
      << out.substr(out.size() - 200);
  // Integers of a later page read as the server writes them, the widest of
  // 64 bits included; an empty value at a line's end leaves no blanks.
  const std::string wide =
      Run("with recursive c(n) as (select 1 union all select n + 1 from c where n < 201) select n, case when n = 201 "
          "then -9223372036854775807 - 1 else 9223372036854775807 end v, case when n = 201 then null else 1 end e "
          "from c;\n");
  EXPECT_NE(wide.find("\n200 9223372036854775807 1\n\n  n" + std::string(20, ' ') + "v e\n--- " + std::string(20, '-') +
                      " -\n201 -9223372036854775808\n\n201 rows selected.\n\n"),
            std::string::npos)
      << wide.substr(wide.size() - 200);
  // A declared precision gives the width at once.
  Run("create table wks_p (a number(7));\ninsert into wks_p values (5);\ncommit;\n");
  EXPECT_EQ(Run("select a from wks_p;\n"), "       a\n--------\n       5\n\n1 row selected.\n\n");
}

// ROWNUM numbers the rows in the select list and ORDER BY too, SYSDATE minus
// a number is a date that many days before, and the headings are the
// expressions as written, not as the client rewrote them for the server.
TEST_F(WorksheetTest, RownumAndDateArithmeticWorkAndHeadingsStayAsWritten) {
  Connect();
  Run("create table wks_r (n number(3));\ninsert into wks_r values (7);\ninsert into wks_r values (8);\n"
      "insert into wks_r values (9);\ncommit;\n");
  EXPECT_EQ(Run("select rownum, n from wks_r order by rownum desc;\n"),
            "rownum    n\n------ ----\n     3    9\n     2    8\n     1    7\n\n3 rows selected.\n\n");
  EXPECT_EQ(Run("select ROWNUM r, n from wks_r where rownum <= 2;\n"), "r    n\n- ----\n1    7\n2    8\n\n2 rows selected.\n\n");
  EXPECT_EQ(Run("select nvl(null, 'x') from dual;\n"), "nvl(null, 'x')\n--------------\nx\n\n1 row selected.\n\n");
  const std::string out = Run("select sysdate - 1, sysdate + 1/2 half, sysdate now from dual;\n");
  ASSERT_EQ(out.substr(0, 64), "sysdate - 1         half                now\n------------------- ") << out;
  const size_t row = out.find('\n', out.find('\n') + 1) + 1;
  auto at = [&](size_t k) {
    std::tm tm{};
    EXPECT_NE(strptime(out.substr(row + k * 20, 19).c_str(), "%Y-%m-%d %H:%M:%S", &tm), nullptr) << out;
    return timegm(&tm);
  };
  // read within one second: the three values are of one statement
  EXPECT_EQ(at(2) - at(0), 86400) << out;
  EXPECT_EQ(at(1) - at(2), 43200) << out;
}

TEST_F(WorksheetTest, SeveralStatementsOnALineRunOneAfterAnother) {
  Connect();
  EXPECT_EQ(Run("select 1 as a; select 'x;y' as b; -- the end\n"),
            "a\n-\n1\n\n1 row selected.\n\nb\n---\nx;y\n\n1 row selected.\n\n");
  // The second fails on its own; the third still runs, and the error names its line.
  EXPECT_EQ(Run("select 1 as a;\nselect * from wks_none; select 2 as c;\n"),
            "a\n-\n1\n\n1 row selected.\n\n"
            "Error at line 2:\nQMR-00942: table or view does not exist\n\n"
            "c\n-\n2\n\n1 row selected.\n\n");
}

TEST_F(WorksheetTest, TheServerDialectHasDualSysdateAndRownum) {
  Connect();
  EXPECT_EQ(Run("select 1+1 from dual;\n"), "1+1\n---\n  2\n\n1 row selected.\n\n");
  EXPECT_EQ(Run("select dummy from dual;\n"), "DUMMY\n-----\nX\n\n1 row selected.\n\n");
  const std::string now = Run("select sysdate d from dual;\n");
  ASSERT_EQ(now.size(), std::string("d\n-------------------\n2020-01-02 03:04:05\n\n1 row selected.\n\n").size()) << now;
  EXPECT_EQ(now.substr(0, 22), "d\n" + std::string(19, '-') + "\n");
  EXPECT_EQ(std::string() + now[26] + now[29] + now[32] + now[35], "-- :") << now;
  EXPECT_EQ(Run("select name from sim_tablespace where rownum <= 2 order by name;\n"),
            "name\n------\nSYSTEM\nTEMP\n\n2 rows selected.\n\n");
}

// A number typed with more digits than a double holds keeps them all; others
// compute as before.
TEST_F(WorksheetTest, TypedNumbersKeepEveryDigit) {
  Connect();
  Run("create table wks_n (n number);\ninsert into wks_n values (98765432109876.125);\n"
      "insert into wks_n values (-0.12345678901234567890);\ncommit;\n");
  const std::string out = Run("select n from wks_n order by rowid;\n");
  EXPECT_NE(out.find("98765432109876.125\n"), std::string::npos) << out;
  EXPECT_NE(out.find("-0.12345678901234567890\n"), std::string::npos) << out;
  EXPECT_NE(Run("select 0.1 + 0.2 s from dual;\n").find("0.3\n"), std::string::npos);
}

TEST_F(WorksheetTest, TheSessionCountsTheErrorsItsRunsShowed) {
  Connect();
  const uint32_t before = ses_.GetFailureCount();
  Run("select 1 as a;\n");
  EXPECT_EQ(ses_.GetFailureCount(), before);
  Run("select * from wks_none;\n@" + path("missing.sql") + "\nselect 2 as b;\n");
  EXPECT_EQ(ses_.GetFailureCount(), before + 2);
}

namespace {

// As an ordinary user, run in a worksheet: nothing of the dictionary, the
// console or the engine is reached, and the server says so in its words.
TEST_F(WorksheetTest, AUsersStatementsStayWithinItsPrivilegesAndTheOwnersOfTables) {
  rec_.user = "KYBOPER";
  Run("connect KYBOPER@DEMO\n");
  ASSERT_TRUE(ses_.IsLoggedOn());
  const std::string noTable = "QMR-00942: table or view does not exist";
  const std::string invalid = "QMR-00900: invalid SQL statement";
  const std::string noPrivilege = "QMR-01031: insufficient privileges";
  struct Case {
    const char* sql;
    std::string error;  // empty: it runs
  } cases[] = {
      {"DELETE FROM sim_role_grant WHERE role = 'DBA';", noTable},
      {"UPDATE sim_user SET password_hash = 'x' WHERE name = 'SYSTEM';", noTable},
      {"UPDATE sim_tablespace SET status = 'OFFLINE';", noTable},
      {"select name, password_hash from sim_user;", noTable},
      {"DROP TABLE KYB_JOB_STATES;", noPrivilege},
      {"DELETE FROM KYB_JOBS;", noTable},
      {"ATTACH DATABASE 'x.db' AS x;", invalid},
      {"PRAGMA writable_schema = 1;", invalid},
      {"select name from sqlite_master;", noTable},
      {"select * from pragma_table_info('sim_user');", noTable},
      {"CREATE TABLE sim_mine (a);", noPrivilege},
      {"CREATE TABLE kyb_jobs (a);", "QMR-00955: name is already used by an existing object"},
      {"CREATE TABLE notes (a);", ""},
      {"INSERT INTO notes VALUES (1);", ""},
      {"CREATE INDEX notes_a ON notes (a);", ""},
      {"CREATE VIEW notes_v AS SELECT a FROM notes;", ""},
      {"CREATE TEMP TABLE scratch (a);", ""},
      {"INSERT INTO scratch SELECT a FROM notes;", ""},
  };
  for (const Case& c : cases) {
    const std::string out = Run(std::string(c.sql) + "\n");
    if (c.error.empty())
      EXPECT_EQ(out.find("Error"), std::string::npos) << c.sql << "\n" << out;
    else
      EXPECT_EQ(out, "Error at line 1:\n" + c.error + "\n\n") << c.sql;
  }
  EXPECT_NE(Run("select count(*) from scratch;\n").find("1 row selected."), std::string::npos);
  EXPECT_NE(Run("select a from notes_v;\n").find("1 row selected."), std::string::npos);
  Run("COMMIT;\n");
  // Nothing changed: SYSTEM still logs on as an administrator and the tablespaces are online.
  auto sys = plat::srv::ServerSession::Logon("SYSTEM", rec_.password, "DEMO");
  EXPECT_TRUE(sys->dba());
  plat::srv::Rows r;
  sys->db().Execute("SELECT count(*) FROM sim_tablespace WHERE status <> 'ONLINE'", {}, &r);
  EXPECT_EQ(r.at(0, 0), "0");
  // SYSTEM reads the dictionary but no password hash, and another user's
  // table through its ANY privilege; KYBOPER's table is its own.
  rec_.user = "SYSTEM";
  Run("connect SYSTEM@DEMO\n");
  std::string out = Run("select name, password_hash from sim_user where name = 'SYSTEM';\n");
  EXPECT_NE(out.find("SYSTEM\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("$argon2"), std::string::npos) << out;
  EXPECT_EQ(Run("select a from notes;\n"), "Error at line 1:\n" + noTable + "\n\n");  // not SYSTEM's
  out = Run("select kyboper.notes.a from kyboper.notes;\n");
  EXPECT_NE(out.find("1 row selected."), std::string::npos) << out;
  EXPECT_EQ(Run("UPDATE sim_instance SET state = 'DOWN';\n"), "Error at line 1:\n" + noPrivilege + "\n\n");
  EXPECT_EQ(Run("DROP TABLE KYB_JOB_STATES;\n"), "Error at line 1:\n" + noPrivilege + "\n\n");
  EXPECT_EQ(Run("CREATE TABLE memo (a);\n"), "Created.\n\n");
  // A table of SYSTEM is another user's: KYBOPER needs a grant, and the
  // grant holds at once in the open session.
  rec_.user = "KYBOPER";
  Run("connect KYBOPER@DEMO\n");
  EXPECT_EQ(Run("select a from system.memo;\n"), "Error at line 1:\n" + noTable + "\n\n");
  plat::srv::sim::GrantOnTable("DEMO", "KYBOPER", "SELECT", "SYSTEM", "MEMO");
  EXPECT_EQ(Run("select m.a from system.memo m;\n"), "no rows selected\n\n");
  // Its own name is the user's own schema, where no MEMO is.
  EXPECT_EQ(Run("select a from memo;\n"), "Error at line 1:\n" + noTable + "\n\n");
  EXPECT_EQ(Run("INSERT INTO system.memo VALUES (2);\n"), "Error at line 1:\n" + noPrivilege + "\n\n");
  EXPECT_EQ(Run("DROP TABLE system.memo;\n"), "Error at line 1:\n" + noPrivilege + "\n\n");
  // SYSTEM.T and KYBOPER.T are two tables.
  EXPECT_EQ(Run("CREATE TABLE t (v VARCHAR(10));\n"), "Created.\n\n");
  Run("INSERT INTO t VALUES ('kyboper');\nCOMMIT;\n");
  rec_.user = "SYSTEM";
  Run("connect SYSTEM@DEMO\n");
  EXPECT_EQ(Run("CREATE TABLE t (v VARCHAR(10));\n"), "Created.\n\n");
  Run("INSERT INTO t VALUES ('system');\nCOMMIT;\n");
  EXPECT_NE(Run("select v from t;\n").find("system\n\n1 row selected."), std::string::npos);
  EXPECT_NE(Run("select x.v from KYBOPER.t x;\n").find("kyboper\n\n1 row selected."), std::string::npos);
}

// INSERTs of one form with other values, each as its own statement: the
// rows hold the values as the same statements through the server give them,
// and privileges, temporary tables and errors count as at any statement.
TEST_F(WorksheetTest, InsertsOfOneFormKeepTheirValuesAndTheChecksOfTheirTime) {
  Connect();
  const std::vector<std::string> values = {"1, 'a', 1.5",          "-2, 'it''s', 2.5e1",
                                           "3, '', NULL",          "12345678901234, 'x', - 0.5",
                                           "+4, 'caf\xc3\xa9', 7", "5, '6', '7.0'"};
  Run("CREATE TABLE vals (n, s, r);\nCREATE TABLE peer (n, s, r);\n");
  std::string script, expected;
  for (const std::string& v : values) {
    script += "INSERT INTO vals VALUES (" + v + ");\n";
    expected += "1 row created.\n\n";
  }
  EXPECT_EQ(Run(script), expected);
  EXPECT_EQ(Run("BEGIN\n" + script + "END;\n/\nCOMMIT;\n"), "Block completed.\n\nCommit complete.\n\n");
  auto sys = plat::srv::ServerSession::Logon("SYSTEM", rec_.password, "DEMO");
  for (int twice = 0; twice < 2; ++twice)
    for (const std::string& v : values) sys->db().Execute("INSERT INTO peer VALUES (" + v + ")");
  plat::srv::Rows ours, peer;
  const std::string cols = "quote(n), typeof(n), quote(s), typeof(s), quote(r), typeof(r) FROM ";
  sys->db().Execute("SELECT " + cols + "vals ORDER BY rowid", {}, &ours);
  sys->db().Execute("SELECT " + cols + "peer ORDER BY rowid", {}, &peer);
  ASSERT_EQ(ours.count(), 2 * values.size());
  EXPECT_EQ(ours.cells, peer.cells);

  // A grant and its revoke hold from the next statement of the same form.
  rec_.user = "KYBOPER";
  Run("connect KYBOPER@DEMO\n");
  const std::string into = "INSERT INTO system.vals VALUES (";
  const std::string refused = Run(into + "7, 'k', 1);\n");
  EXPECT_EQ(refused, "Error at line 1:\nQMR-00942: table or view does not exist\n\n");
  plat::srv::sim::Grant("DEMO", "KYBOPER", "INSERT ANY TABLE");
  EXPECT_EQ(Run(into + "8, 'k', 1);\n" + into + "9, 'k', 1);\n"), "1 row created.\n\n1 row created.\n\n");
  plat::srv::sim::Revoke("DEMO", "KYBOPER", "INSERT ANY TABLE");
  EXPECT_EQ(Run(into + "10, 'k', 1);\n"), refused);

  // A temporary table made between two of them takes the second.
  Run("CREATE TABLE notes (a);\nINSERT INTO notes VALUES (1);\n"
      "CREATE TEMP TABLE notes (a);\nINSERT INTO notes VALUES (2);\n");
  EXPECT_NE(Run("select a from temp.notes;\n").find("\n2\n\n1 row selected."), std::string::npos);
  EXPECT_NE(Run("select a from kyboper.notes;\n").find("\n1\n\n1 row selected."), std::string::npos);

  // A failed one shows the error any statement gets, and the next one runs.
  Run("CREATE TABLE keyed (n INTEGER PRIMARY KEY);\nINSERT INTO keyed VALUES (1);\n");
  const std::string general = Run("INSERT INTO keyed VALUES (0 + 1);\n");
  EXPECT_NE(general.find("Error at line 1:\nQMR-"), std::string::npos) << general;
  EXPECT_EQ(Run("INSERT INTO keyed VALUES (1);\nINSERT INTO keyed VALUES (2);\n"), general + "1 row created.\n\n");
}

// A grant on a table of a user's own schema reaches the table, as one on
// SYSTEM's does: the grantee reads it, and only it.
TEST_F(WorksheetTest, AGrantOnAUsersTableLetsTheGranteeReadIt) {
  plat::srv::sim::SetUser("DEMO", "WKS_READER", rec_.password, false);
  rec_.user = "KYBOPER";
  Run("connect KYBOPER@DEMO\n");
  Run("CREATE TABLE shelf (a);\nINSERT INTO shelf VALUES (7);\nCOMMIT;\n");
  rec_.user = "WKS_READER";
  Run("connect WKS_READER@DEMO\n");
  ASSERT_TRUE(ses_.IsLoggedOn());
  EXPECT_EQ(Run("select a from kyboper.shelf;\n"), "Error at line 1:\nQMR-00942: table or view does not exist\n\n");
  plat::srv::sim::GrantOnTable("DEMO", "WKS_READER", "SELECT", "KYBOPER", "SHELF");
  EXPECT_NE(Run("select s.a from kyboper.shelf s;\n").find("1 row selected."), std::string::npos);
  EXPECT_EQ(Run("DELETE FROM kyboper.shelf;\n"), "Error at line 1:\nQMR-01031: insufficient privileges\n\n");
}

}  // namespace

namespace {

// The administration statements run on the server as their named actions
// do, and are refused to a user without the privilege.
TEST_F(WorksheetTest, AdministrationStatementsRunAsTheirActions) {
  Connect();
  auto sys = plat::srv::ServerSession::Logon("SYSTEM", rec_.password, "DEMO");
  auto value = [&](const char* sql) {
    plat::srv::Rows r;
    sys->db().Execute(sql, {}, &r);
    return r.at(0, 0);
  };
  const std::string before = value("SELECT max(sequence) FROM sim_log_group");
  struct Case {
    const char* sql;
    const char* shown;
    const char* action;
    const char* check;
    const char* expected;
  } cases[] = {
      {"ALTER SYSTEM SWITCH LOGFILE;", "System altered.\n\n", "RedoLogSwitch",
       "SELECT max(sequence) FROM sim_log_group", nullptr},
      {"alter database  noarchivelog;", "Database altered.\n\n", "DatabaseLogMode",
       "SELECT archive_mode FROM sim_instance", "NOARCHIVELOG"},
      {"ALTER DATABASE ARCHIVELOG;", "Database altered.\n\n", "DatabaseLogMode", "SELECT archive_mode FROM sim_instance",
       "ARCHIVELOG"},
      {"ALTER TABLESPACE users OFFLINE;", "Tablespace altered.\n\n", "AlterTablespaceStatus",
       "SELECT status FROM sim_tablespace WHERE name = 'USERS'", "OFFLINE"},
      {"ALTER TABLESPACE USERS ONLINE;", "Tablespace altered.\n\n", "AlterTablespaceStatus",
       "SELECT status FROM sim_tablespace WHERE name = 'USERS'", "ONLINE"},
      {"ALTER TABLESPACE USERS READ ONLY;", "Tablespace altered.\n\n", "AlterTablespaceStatus",
       "SELECT status FROM sim_tablespace WHERE name = 'USERS'", "READ ONLY"},
  };
  for (const Case& c : cases) {
    plat::srv::ClearStatementLog();
    EXPECT_EQ(Run(std::string(c.sql) + "\n"), c.shown) << c.sql;
    auto log = plat::srv::StatementLog();
    ASSERT_EQ(log.size(), 1u) << c.sql;
    EXPECT_EQ(log[0].action, c.action) << c.sql;
    EXPECT_EQ(log[0].error, 0) << c.sql;
    if (c.expected) {
      EXPECT_EQ(value(c.check), c.expected) << c.sql;
    }
  }
  EXPECT_EQ(std::stoi(value("SELECT max(sequence) FROM sim_log_group")), std::stoi(before) + 1);
  EXPECT_EQ(Run("ALTER TABLESPACE NOSUCH OFFLINE;\n"), "Error at line 1:\nQMR-00959: tablespace \"NOSUCH\" does not exist\n\n");
  EXPECT_EQ(Run("ALTER SYSTEM FLY AWAY;\n"), "Error at line 1:\nQMR-00900: invalid SQL statement\n\n");
  // An ordinary user is refused every one of them and changes nothing.
  rec_.user = "KYBOPER";
  Run("connect KYBOPER@DEMO\n");
  for (const char* sql : {"ALTER SYSTEM SWITCH LOGFILE;", "ALTER DATABASE NOARCHIVELOG;", "ALTER TABLESPACE USERS ONLINE;"})
    EXPECT_EQ(Run(std::string(sql) + "\n"), "Error at line 1:\nQMR-01031: insufficient privileges\n\n") << sql;
  EXPECT_EQ(value("SELECT archive_mode FROM sim_instance"), "ARCHIVELOG");
  EXPECT_EQ(value("SELECT status FROM sim_tablespace WHERE name = 'USERS'"), "READ ONLY");
}

}  // namespace
