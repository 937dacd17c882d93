/*
 * Exercises server sessions against a simulated database: who may log on, how failures are
 * injected, what the statement log keeps, and how sessions answer questions about options, release
 * and privileges. A test logs on with the demo password, changes the dictionary through SQL or the
 * simulator's functions, then checks what an already open session reports. The statement log and
 * the injections are reached through free functions rather than a session, so the fixture clears
 * them around the tests. Server failures are compared by their error number.
 */
#include "plat/server/serversession.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "plat/server/servererror.h"
#include "plat/server/simulator.h"
#include "plat/testing/fixture.h"

namespace {

using namespace plat::srv;

class ServerSessionTest : public plat::testing::TempEnv {
 protected:
  void SetUp() override {
    TempEnv::SetUp();
    // Entries left by an earlier test would shift the indexes and exact log sizes asserted below.
    ClearStatementLog();
    ClearInjections();
    // Must follow TempEnv::SetUp, because the password file is expected under that environment's
    // dir().
    password_ = sim::DemoPassword();
  }
  void TearDown() override {
    // An injection still armed when an assertion ends a test early must not fire in the next one.
    ClearInjections();
    TempEnv::TearDown();
  }
  // Turns a logon into a number the tables can compare: 0 for success, otherwise the number of the
  // ServerError. The session itself is discarded at once.
  int LogonError(const std::string& user, const std::string& pw, const std::string& svc = "DEMO") {
    try {
      ServerSession::Logon(user, pw, svc);
      return 0;
    } catch (const ServerError& e) {
      return e.number();
    }
  }
  std::string password_;
};

TEST_F(ServerSessionTest, DemoPasswordIsRandomAndPrivate) {
  EXPECT_EQ(password_.size(), 16u);
  auto st = std::filesystem::status(dir() + "/data/demo-password");
  // Masking with perms::all drops the set-id and sticky bits, so the comparison is with mode 0600
  // exactly.
  EXPECT_EQ(st.permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // The dictionary holds a hash, never the password.
  auto s = ServerSession::Logon("system", password_, "demo");
  Rows r;
  s->db().Execute("SELECT password_hash FROM sim_user WHERE name = 'SYSTEM'", {}, &r);
  ASSERT_EQ(r.count(), 1u);
  EXPECT_EQ(r.at(0, 0).find(password_), std::string::npos);
  // Searching backwards from position 0 can match at the start alone, which makes this a prefix
  // test.
  EXPECT_EQ(r.at(0, 0).rfind("$argon2", 0), 0u);
}

TEST_F(ServerSessionTest, LogonChecksUserPasswordAndInstanceState) {
  // An unknown user and a wrong password share 1017, so the error does not tell which was wrong.
  // An instance that is down gives 1034, one that is started or mounted 1033.
  struct Case {
    const char* user;
    bool rightPassword;
    InstanceState state;
    int error;
  } cases[] = {
      {"SYSTEM", true, InstanceState::Open, 0},
      {"system", true, InstanceState::Open, 0},
      {"KYBOPER", true, InstanceState::Open, 0},
      {"SYSTEM", false, InstanceState::Open, 1017},
      {"NOBODY", true, InstanceState::Open, 1017},
      {"KYBOPER", true, InstanceState::Down, 1034},
      {"KYBOPER", true, InstanceState::Started, 1033},
      {"KYBOPER", true, InstanceState::Mounted, 1033},
      {"SYSTEM", true, InstanceState::Down, 0},  // administrators reach an idle instance
      {"SYS", true, InstanceState::Mounted, 0},
      {"KYBOPER", false, InstanceState::Down, 1017},  // the password is checked first
  };
  for (const Case& c : cases) {
    // The state outlives each round, so every row sets its own. The last row leaves DEMO down for
    // the two checks after the loop.
    sim::SetInstanceState("DEMO", c.state);
    EXPECT_EQ(LogonError(c.user, c.rightPassword ? password_ : password_ + "x"), c.error)
        << c.user << " in " << StateName(c.state);
  }
  EXPECT_EQ(LogonError("SYSTEM", ""), 1017);
  EXPECT_EQ(LogonError("SYSTEM", password_, "ELSEWHERE"), 12154);
}

TEST_F(ServerSessionTest, InjectedErrorsFireOnTheirCallOnly) {
  auto s = ServerSession::Logon("SYSTEM", password_, "DEMO");
  // Armed for the second matching call: "Other" does not count, "Act" with x is the first, and
  // "Act" with y fails with 942. The lower-case service name still matches a session opened on
  // "DEMO".
  InjectError({"demo", "Act", "", 2, 942, "QMR-00942: injected", false});
  EXPECT_NO_THROW(s->Announce("Other", "x", nullptr, false));
  EXPECT_NO_THROW(s->Announce("Act", "x", nullptr, false));  // first matching call
  try {
    s->Announce("Act", "y", nullptr, false);
    FAIL() << "second call should fail";
  } catch (const ServerError& e) {
    EXPECT_EQ(e.number(), 942);
    EXPECT_STREQ(e.what(), "QMR-00942: injected");
  }
  EXPECT_NO_THROW(s->Announce("Act", "z", nullptr, false));  // fired once, then gone

  // With a count of 0 it does not expire after firing: both DROP statements fail, under different
  // call names. The final true makes the failure a ClientFault instead of a ServerError.
  InjectError({"", "", "DROP", 0, 0, "", true});
  EXPECT_THROW(s->Announce("A", "DROP TABLE T", nullptr, false), ClientFault);
  EXPECT_THROW(s->Announce("B", "DROP VIEW V", nullptr, false), ClientFault);
  ClearInjections();

  // A logon can be made to fail as well. The password is right, so 1034 comes from the injection,
  // and the next attempt succeeds.
  InjectError({"DEMO", "logon", "", 1, 1034, "", false});
  EXPECT_EQ(LogonError("SYSTEM", password_), 1034);
  EXPECT_EQ(LogonError("SYSTEM", password_), 0);

  auto log = StatementLog();
  // Four announcements before the DROP injection and two after it. Those that threw are logged
  // too, while logons add no entry.
  ASSERT_EQ(log.size(), 6u);
  EXPECT_EQ(log[2].text, "y");
  EXPECT_EQ(log[2].error, 942);
  EXPECT_EQ(log[1].error, -1);  // announced, never completed
  EXPECT_EQ(log[0].user, "SYSTEM");
  EXPECT_EQ(log[0].service, "DEMO");
}

TEST_F(ServerSessionTest, TheLogKeepsItsLast20000EntriesInOrderAndStartsAgainWhenCleared) {
  auto s = ServerSession::Logon("SYSTEM", password_, "DEMO");
  size_t firstSeq = 0, lastSeq = 0;
  for (int i = 0; i < 20007; ++i) {
    // This vector dies at the end of each round, so the log needs its own copy of the parameters
    // for the later checks to hold.
    const std::vector<std::string> params{"p" + std::to_string(i % 3)};
    lastSeq = s->Announce("A", "t" + std::to_string(i), i % 2 ? &params : nullptr, i % 5 == 0);
    if (i == 0) firstSeq = lastSeq;
  }
  EXPECT_EQ(lastSeq, firstSeq + 20006);
  // 20007 entries went in and 20000 stay, so t0 to t6 are gone. Completing t3 must leave the
  // survivors untouched.
  s->Completed(firstSeq + 3, 1);       // dropped: nothing to mark
  // This is t20005, found at index 20005 - 7 = 19998 in the log.
  s->Completed(firstSeq + 20005, 942);  // kept
  auto log = StatementLog();
  ASSERT_EQ(log.size(), 20000u);
  // 997 shares no factor with 2, 3 or 5, so the samples cover entries with and without parameters,
  // queries and non-queries. Index 0 is t7, with parameter p1 and no query flag.
  for (size_t i = 0; i < log.size(); i += 997) {
    const int n = int(i) + 7;
    EXPECT_EQ(log[i].text, "t" + std::to_string(n));
    EXPECT_EQ(log[i].params, n % 2 ? std::vector<std::string>{"p" + std::to_string(n % 3)} : std::vector<std::string>{});
    EXPECT_EQ(log[i].query, n % 5 == 0);
  }
  EXPECT_EQ(log.back().text, "t20006");
  EXPECT_EQ(log[19998].error, 942);
  EXPECT_EQ(log[0].error, -1);
  EXPECT_EQ(LoggedTexts(true).front(), "t7");
  ClearStatementLog();
  EXPECT_TRUE(StatementLog().empty());
  // Clearing does not restart the numbering, so an old sequence number cannot point at a newer
  // entry.
  EXPECT_EQ(s->Announce("B", "after", nullptr, false), lastSeq + 1);
  s->Completed(lastSeq, 5);  // cleared: nothing to mark
  log = StatementLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].text, "after");
  EXPECT_TRUE(log[0].params.empty());
  EXPECT_EQ(log[0].error, -1);
}

TEST_F(ServerSessionTest, SecretsAreMasked) {
  // A quoted password is masked whole, spaces and quotes included, and the text around it keeps
  // its case. A slash counts as a password separator after CONNECT, but not in a division or a
  // string literal.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"CREATE USER X IDENTIFIED BY hush7", "CREATE USER X IDENTIFIED BY ******"},
      {"alter user x identified by \"a b\" default tablespace users",
       "alter user x identified by ****** default tablespace users"},
      {"CONNECT bkuser/hush7@prod", "CONNECT bkuser/******@prod"},
      {"CREATE DATABASE LINK L CONNECT TO u IDENTIFIED BY p USING 'svc'",
       "CREATE DATABASE LINK L CONNECT TO u IDENTIFIED BY ****** USING 'svc'"},
      {"SELECT a/b FROM t", "SELECT a/b FROM t"},
      {"SELECT '/u01/app/x@y' FROM DUAL", "SELECT '/u01/app/x@y' FROM DUAL"},
  };
  for (const Case& c : cases) EXPECT_EQ(MaskSecrets(c.in), c.out);
}

// An option's answer is kept, and read again after any change of the
// dictionary: through the session's own connection, the simulator's or a
// rollback.
TEST_F(ServerSessionTest, AKeptOptionAnswerFollowsEveryChange) {
  auto s = ServerSession::Logon("SYSTEM", password_, "DEMO");
  ASSERT_TRUE(s->OptionSupported(8));
  // The repeated read leaves a kept answer in place, so the UPDATE that follows has something
  // stale to displace.
  ASSERT_TRUE(s->OptionSupported(8));
  s->db().Execute("UPDATE sim_option SET supported = 0 WHERE id = 8");
  EXPECT_FALSE(s->OptionSupported(8));
  EXPECT_FALSE(s->OptionSupported(8));
  sim::SetOption("DEMO", 8, true);
  EXPECT_TRUE(s->OptionSupported(8));
  // A negative answer is subject to the same rule: it must give way once option 99 is set.
  EXPECT_FALSE(s->OptionSupported(99));
  sim::SetOption("DEMO", 99, true);
  EXPECT_TRUE(s->OptionSupported(99));
  s->db().Execute("DELETE FROM sim_option WHERE id = 99");
  EXPECT_FALSE(s->OptionSupported(99));
  EXPECT_TRUE(s->OptionSupported(8));
  // An answer read inside a transaction goes with its rollback.
  s->db().Execute("BEGIN");
  s->db().Execute("UPDATE sim_option SET supported = 0 WHERE id = 8");
  EXPECT_FALSE(s->OptionSupported(8));
  s->db().Execute("ROLLBACK");
  EXPECT_TRUE(s->OptionSupported(8));
}

// The release code is kept as an option's answer is, and follows every
// change the same way.
TEST_F(ServerSessionTest, AKeptReleaseCodeFollowsEveryChange) {
  auto s = ServerSession::Logon("SYSTEM", password_, "DEMO");
  ASSERT_EQ(s->ReleaseCode(), 6);
  ASSERT_EQ(s->ReleaseCode(), 6);
  s->db().Execute("UPDATE sim_instance SET release_code = 4 WHERE id = 1");
  EXPECT_EQ(s->ReleaseCode(), 4);
  // Both ways of asking must agree after the change.
  EXPECT_EQ(s->Instance().releaseCode, 4);
  sim::SetReleaseCode("DEMO", 3);
  EXPECT_EQ(s->ReleaseCode(), 3);
  s->db().Execute("BEGIN");
  s->db().Execute("UPDATE sim_instance SET release_code = 7 WHERE id = 1");
  EXPECT_EQ(s->ReleaseCode(), 7);
  s->db().Execute("ROLLBACK");
  // The rollback returns to 3, the value the simulator set before BEGIN, not to the 7 read inside
  // the transaction.
  EXPECT_EQ(s->ReleaseCode(), 3);
  sim::SetReleaseCode("DEMO", 6);
  EXPECT_EQ(s->ReleaseCode(), 6);
}

TEST_F(ServerSessionTest, InstanceAndOptionsComeFromTheDictionary) {
  auto s = ServerSession::Logon("SYSTEM", password_, "DEMO");
  InstanceInfo i = s->Instance();
  // These are the values a fresh demo dictionary starts with. Changing them also affects the
  // release code test, which expects 6 at the start.
  EXPECT_EQ(i.dbName, "DEMO");
  EXPECT_EQ(i.state, InstanceState::Open);
  EXPECT_TRUE(i.archiveLog);
  EXPECT_EQ(i.releaseCode, 6);
  EXPECT_EQ(i.currentLogSequence, 43);
  EXPECT_EQ(i.nextLogSequence, 43);
  EXPECT_EQ(i.oldestLogSequence, 41);
  EXPECT_TRUE(s->OptionSupported(8));
  sim::SetOption("DEMO", 8, false);
  EXPECT_FALSE(s->OptionSupported(8));
  EXPECT_FALSE(s->OptionSupported(99));
  sim::SetReleaseCode("DEMO", 3);
  sim::SetArchiveMode("DEMO", false);
  // The earlier result is a copy and does not follow the dictionary, so it has to be fetched
  // again.
  i = s->Instance();
  EXPECT_EQ(i.releaseCode, 3);
  EXPECT_FALSE(i.archiveLog);
  EXPECT_THROW(sim::SetReleaseCode("DEMO", 9), ServerError);
}

}  // namespace

namespace {

TEST_F(ServerSessionTest, RolesAndPrivilegesHoldAtOnceAfterAGrantOrRevoke) {
  auto sys = ServerSession::Logon("SYSTEM", password_, "DEMO");
  auto oper = ServerSession::Logon("KYBOPER", password_, "DEMO");
  EXPECT_TRUE(sys->dba());
  EXPECT_FALSE(oper->dba());
  for (const char* p : {"ALTER SYSTEM", "ALTER DATABASE", "MANAGE TABLESPACE", "CREATE TABLE"})
    EXPECT_TRUE(sys->HasPrivilege(p)) << p;
  for (const char* p : {"ALTER SYSTEM", "ALTER DATABASE", "MANAGE TABLESPACE", "alter system"})
    EXPECT_FALSE(oper->HasPrivilege(p)) << p;
  EXPECT_TRUE(oper->HasPrivilege("CREATE SESSION"));
  // Roles granted to roles count; a grant and a revoke hold at once in the open session.
  auto db = Database::Open(ResolveService("DEMO"));
  db->Execute("INSERT INTO sim_role (name) VALUES ('BACKUP_OPERATOR')");
  sim::Grant("DEMO", "BACKUP_OPERATOR", "ALTER SYSTEM");
  EXPECT_FALSE(oper->HasPrivilege("ALTER SYSTEM"));
  // This completes the chain from KYBOPER through CONNECT and BACKUP_OPERATOR to ALTER SYSTEM. The
  // grant to the role alone gave the user nothing.
  sim::Grant("DEMO", "CONNECT", "BACKUP_OPERATOR");
  EXPECT_TRUE(oper->HasPrivilege("ALTER SYSTEM"));
  EXPECT_TRUE(ServerSession::Logon("KYBOPER", password_, "DEMO")->HasPrivilege("ALTER SYSTEM"));
  // Cutting the middle link is enough, though BACKUP_OPERATOR itself still holds the privilege.
  sim::Revoke("DEMO", "CONNECT", "BACKUP_OPERATOR");
  EXPECT_FALSE(oper->HasPrivilege("ALTER SYSTEM"));
  sim::Grant("DEMO", "KYBOPER", "DBA");
  // The answer was false earlier in this same session, so it is not fixed at logon.
  EXPECT_TRUE(oper->dba());
}

}  // namespace
