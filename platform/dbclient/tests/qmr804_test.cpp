// The cursor interface against both backends: the embedded SQLite service and
// a private PostgreSQL server.
#include "plat/qmr804.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "plat/testing/pgserver.h"
#include "plat/server/serversession.h"
#include "plat/server/simulator.h"
#include "plat/testing/fixture.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Both areas start zeroed, so lda.session is null until a logon succeeds. TearDown relies on that
// to tell whether there is a session to clean up.
struct Conn {
  tw_lda lda{};
  unsigned char hda[256]{};
};

// The parameter names the backend, so each TEST_P body runs once per backend against an empty
// zt_item and one logged-on session, main_. Bodies stay common to both and branch on pg_ only
// where the SQL or the expected answer differs.
class ClientTest : public plat::testing::TempEnv, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    TempEnv::SetUp();
    pg_ = std::string(GetParam()) == "postgresql";
    if (pg_) {
      server_ = plat::testing::PgServer::Get();
      // The skip returns from SetUp at once and the test body is not run, but TearDown still is.
      // It then finds main_ without a session and leaves the server alone.
      if (!server_) GTEST_SKIP() << "PostgreSQL tests skipped: " << plat::testing::PgServer::why();
      WriteFile("services", "DEMO = sqlite:data/demo.db\nREPOSITORY = sqlite:data/repository.db\nPG = postgresql:" +
                                server_->ConnInfo() + "\n");
      service_ = "PG";
      user_ = server_->user();
      password_ = server_->password();
    } else {
      service_ = "DEMO";
      user_ = "SYSTEM";
      password_ = plat::srv::sim::DemoPassword();
    }
    ASSERT_EQ(Logon(main_), 0);
    // The commit that follows is needed because table creation is part of the transaction in both
    // engines. Without it the first rollback in a test would take the table away, and a second
    // session would not see it.
    Exec("CREATE TABLE zt_item (id INTEGER PRIMARY KEY, name VARCHAR(30), amount NUMERIC, made DATE, note TEXT)");
    ASSERT_EQ(twcon(&main_.lda), 0);
  }
  void TearDown() override {
    if (main_.lda.session) {
      // The rollback comes first so that a test's unfinished work is gone before the drop, and the
      // commit after the drop makes it last. A zt_item left behind on the PostgreSQL server would
      // collide with the CREATE TABLE of the next SetUp. If the cursor cannot be opened the drop
      // is passed over, but the logoff still happens.
      twrol(&main_.lda);
      tw_cda c;
      if (twopen(&c, &main_.lda, nullptr, -1, -1, nullptr, -1) == 0) {
        twparse(&c, "DROP TABLE zt_item", -1, 1, 2);
        twexec(&c);
        twclose(&c);
      }
      twcon(&main_.lda);
      twlogof(&main_.lda);
    }
    TempEnv::TearDown();
  }

  // The length arguments of -1 go with null-terminated strings, here and in the other calls below.
  // The password is a parameter of its own so that a caller can differ from the fixture's.
  int Logon(Conn& c, const std::string& password) {
    return twlog(&c.lda, c.hda, user_.c_str(), -1, password.c_str(), -1, service_.c_str(), -1, 0);
  }
  int Logon(Conn& c) { return Logon(c, password_); }

  // Runs a statement; answers the cursor's return code.
  int Exec(const std::string& sql, Conn* on = nullptr, uint32_t* rows = nullptr) {
    tw_cda c;
    tw_lda* lda = &(on ? *on : main_).lda;
    int rc = twopen(&c, lda, nullptr, -1, -1, nullptr, -1);
    // A failed open returns here, leaving rows untouched. From here on the cursor is closed
    // whatever parse and execute answer, and the first non-zero code is the one returned.
    if (rc) return rc;
    rc = twparse(&c, sql.c_str(), -1, 1, 2);
    if (!rc) rc = twexec(&c);
    // The count is read before the close, while the cursor still holds it, and is also handed out
    // when the statement failed.
    if (rows) *rows = c.rpc;
    twclose(&c);
    return rc;
  }

  // Every row of a query as texts; the return code of the failing call in rc.
  Rows Query(const std::string& sql, int* rc = nullptr, Conn* on = nullptr,
             const std::vector<std::string>& binds = {}) {
    // The calls form a chain on r: open, parse, bind, describe, define, execute and fetch. The
    // first non-zero code makes the later steps fall through to the close, so rc reports the call
    // that failed and the result is whatever rows were read before it.
    Rows out;
    tw_cda c;
    tw_lda* lda = &(on ? *on : main_).lda;
    int r = twopen(&c, lda, nullptr, -1, -1, nullptr, -1);
    if (!r) r = twparse(&c, sql.c_str(), -1, 1, 2);
    // binds[0] goes to :1, binds[1] to :2 and so on. The length passed is size() + 1 because it
    // counts the terminating null.
    for (size_t i = 0; !r && i < binds.size(); ++i)
      r = twbndrn(&c, static_cast<int>(i + 1), binds[i].c_str(), static_cast<int>(binds[i].size() + 1), TW_STRING, -1,
                  nullptr, nullptr, -1, -1);
    int ncol = 0;
    // The number of columns is found by describing positions from 1 until a call answers non-zero.
    // With two columns, positions 1 and 2 succeed and 3 ends the loop with ncol at 2. That last
    // answer is kept out of r, since running off the end is the expected way to stop.
    while (!r) {
      int dbsize = 0, dsize = 0;
      short type = 0;
      if (twdescr(&c, ncol + 1, &dbsize, &type, nullptr, nullptr, &dsize, nullptr, nullptr, nullptr) != 0) break;
      ++ncol;
    }
    // Both vectors get their final size before any define, because the fetches write through the
    // addresses handed over there; growing them later would leave those addresses dangling. A
    // buffer holds 4000 characters and the null.
    std::vector<std::vector<char>> bufs(ncol, std::vector<char>(4001));
    std::vector<uint16_t> codes(ncol);
    for (int i = 0; !r && i < ncol; ++i)
      r = twdefin(&c, i + 1, bufs[i].data(), 4001, TW_STRING, -1, nullptr, nullptr, -1, -1, nullptr, &codes[i]);
    if (!r) {
      // twexfet executes and brings the first row, twfen each further one into the same buffers,
      // so a row must be copied out before the next fetch. A null is recognised by its column
      // code, not by the buffer, and shows as "<null>".
      r = twexfet(&c, 1, 0, 0);
      while (r == 0) {
        std::vector<std::string> row;
        for (int i = 0; i < ncol; ++i) row.emplace_back(codes[i] == TW_NULL ? "<null>" : bufs[i].data());
        out.push_back(std::move(row));
        r = twfen(&c, 1);
      }
      // Running out of rows is the normal end, so a query without rows answers rc 0 and an empty
      // result. Other codes are passed on to the caller.
      if (r == TW_NO_DATA) r = 0;
    }
    if (rc) *rc = r;
    twclose(&c);
    return out;
  }
  // Anything but exactly one row with one column comes back as a text such as "<0 rows>", so that
  // the caller's comparison fails with a readable value instead of an index out of range.
  std::string One(const std::string& sql) {
    int rc = 0;
    Rows r = Query(sql, &rc);
    EXPECT_EQ(rc, 0) << sql << ": " << Error(rc);
    return r.size() == 1 && r[0].size() == 1 ? r[0][0] : "<" + std::to_string(r.size()) + " rows>";
  }
  // The text is looked up through main_'s logon area, also when the code came from another
  // session.
  std::string Error(int rc) {
    char buf[1000];
    twerhms(&main_.lda, rc, buf, sizeof buf);
    return buf;
  }

  bool pg_ = false;
  // Null in the sqlite runs. The pointer comes from PgServer::Get() and is not freed here.
  plat::testing::PgServer* server_ = nullptr;
  std::string service_, user_, password_;
  Conn main_;
};

TEST_P(ClientTest, LogonChecksUserPasswordAndService) {
  struct Case {
    std::string user, password, service;
    int rc;
  } cases[] = {
      {user_, password_, service_, 0},
      {user_, password_ + "x", service_, TW_BAD_LOGON},
      {user_, "", service_, TW_BAD_LOGON},
      {"nosuchuser", password_, service_, TW_BAD_LOGON},
      {user_, password_, "NOSUCH", TW_UNKNOWN_SERVICE},
  };
  for (const Case& k : cases) {
    Conn c;
    int rc = twlog(&c.lda, c.hda, k.user.c_str(), -1, k.password.c_str(), -1, k.service.c_str(), -1, 0);
    EXPECT_EQ(rc, k.rc) << k.user << "@" << k.service;
    // The result has to be in the logon area as well as in the return value, for callers that look
    // only there.
    EXPECT_EQ(c.lda.rc, k.rc);
    if (rc == 0) {
      EXPECT_NE(c.lda.session, nullptr);
      twlogof(&c.lda);
    } else {
      char text[1000];
      twerhms(&c.lda, rc, text, sizeof text);
      EXPECT_EQ(std::string(text).find(k.password.empty() ? "\x01" : k.password), std::string::npos);
    }
  }
}

TEST_P(ClientTest, WholeConnectStringLogsOn) {
  Conn c;
  // Everything travels in the user argument as user/password@service, and the null password and
  // service tell the call to take them from there.
  std::string whole = user_ + "/" + password_ + "@" + service_;
  ASSERT_EQ(twlog(&c.lda, c.hda, whole.c_str(), -1, nullptr, -1, nullptr, -1, 0), 0);
  twlogof(&c.lda);
}

TEST_P(ClientTest, DialectFormsOfTheServer) {
  Exec("INSERT INTO zt_item (id, name, amount, made) VALUES (1, 'one', 1.5, TO_DATE('03/04/2021 05:06:07','MM/DD/YYYY HH24:MI:SS'))");
  Exec("INSERT INTO zt_item (id, name, amount) VALUES (2, NULL, 2)");
  EXPECT_EQ(One("SELECT USER FROM DUAL"), pg_ ? "TAMBER" : "SYSTEM");
  EXPECT_EQ(One("SELECT BANNER FROM V$VERSION WHERE BANNER LIKE '%Tamber%Release%'"),
            "Tamber8 Enterprise Edition Release 8.0.5.0.0 - Production");
  // Row 2 has a null name, so NVL must fall back to 'none'. A date selected without TO_CHAR has to
  // arrive as MM/DD/YYYY HH24:MI:SS. The last case guards the rewriting of statements: inside a
  // literal, :1 is no placeholder and USER no function, while the doubled quote becomes one.
  struct Case {
    const char* sql;
    const char* want;
  } cases[] = {
      {"SELECT NVL(name, 'none') FROM zt_item WHERE id = 2", "none"},
      {"SELECT id FROM zt_item WHERE ROWNUM = 1", "1"},
      {"SELECT id FROM zt_item WHERE id > 0 AND ROWNUM <= 1", "1"},
      {"SELECT TO_CHAR(made, 'YYYY-MM-DD HH24:MI:SS') FROM zt_item WHERE id = 1", "2021-03-04 05:06:07"},
      {"SELECT made FROM zt_item WHERE id = 1", "03/04/2021 05:06:07"},
      {"SELECT 'it''s :1 USER' FROM DUAL", "it's :1 USER"},
  };
  for (const Case& k : cases) EXPECT_EQ(One(k.sql), k.want) << k.sql;
  if (!pg_) {
    EXPECT_EQ(One("SELECT DECODE(2, 1, 'a', 2, 'b', 'z') FROM DUAL"), "b");
    EXPECT_EQ(One("SELECT DECODE(3, 1, 'a', 2, 'b', 'z') FROM DUAL"), "z");
  }
  // SYSDATE comes back in the server's date form.
  std::string now = One("SELECT made FROM (SELECT SYSDATE AS made FROM DUAL) x WHERE 1 = 1");
  if (!pg_) now = One("SELECT TO_CHAR(SYSDATE) FROM DUAL");
  // MM/DD/YYYY HH24:MI:SS is 10 + 1 + 8 = 19 characters, with slashes at index 2 and 5. The size
  // is asserted, not just expected, because the next lines index into the text.
  ASSERT_EQ(now.size(), 19u) << now;
  EXPECT_EQ(now[2], '/');
  EXPECT_EQ(now[5], '/');
}

TEST_P(ClientTest, SequencesCountUp) {
  ASSERT_EQ(Exec("CREATE SEQUENCE zt_seq START WITH 5 INCREMENT BY 2"), 0);
  // The first NEXTVAL gives the start value 5 itself, the second 5 + 2 = 7. CURRVAL repeats the
  // session's last value without advancing, so it is still 7.
  EXPECT_EQ(One("SELECT ZT_SEQ.NEXTVAL FROM DUAL"), "5");
  EXPECT_EQ(One("SELECT zt_seq.nextval FROM DUAL"), "7");
  EXPECT_EQ(One("SELECT ZT_SEQ.CURRVAL FROM DUAL"), "7");
  EXPECT_NE(Exec("CREATE SEQUENCE zt_seq"), 0);  // the name is taken
  ASSERT_EQ(Exec("DROP SEQUENCE zt_seq"), 0);
  ASSERT_EQ(Exec("COMMIT"), 0);
}

TEST_P(ClientTest, PlaceholdersBindByNameInAnyOrder) {
  // Two binds serve three places: :1 is "a" and :2 is "b", which appears twice although it is
  // bound once. Counting placeholders by position instead of by their number would give a
  // different text or an unbound place.
  Rows r = Query("SELECT :2 || '-' || :1 || '-' || :2 FROM DUAL", nullptr, nullptr, {"a", "b"});
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0][0], "b-a-b");
  // A value that looks like SQL stays a value.
  Rows q = Query("SELECT count(*) FROM zt_item WHERE name = :1", nullptr, nullptr, {"x' OR '1'='1"});
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0][0], "0");
}

TEST_P(ClientTest, TypedBindsAndRowIds) {
  tw_cda c;
  ASSERT_EQ(twopen(&c, &main_.lda, nullptr, -1, -1, nullptr, -1), 0);
  ASSERT_EQ(twparse(&c, "INSERT INTO zt_item (id, name, amount, made) VALUES (:1, :2, :3, :4)", -1, 1, 2), 0);
  int32_t id = 7;
  double amount = 12.25;
  const char name[] = "seven";
  const char made[] = "12/31/1999 23:59:58";
  // For the integer and the double, address, size and type code describe the raw variable: 4 bytes
  // for the int32_t, 8 for the double. The two texts pass sizeof, which includes the null. The
  // fourth bind goes by name instead of number, and both ways can be mixed on one cursor.
  ASSERT_EQ(twbndrn(&c, 1, &id, 4, TW_INTEGER, -1, nullptr, nullptr, -1, -1), 0);
  ASSERT_EQ(twbndrn(&c, 2, name, sizeof name, TW_STRING, -1, nullptr, nullptr, -1, -1), 0);
  ASSERT_EQ(twbndrn(&c, 3, &amount, 8, TW_FLOAT, -1, nullptr, nullptr, -1, -1), 0);
  ASSERT_EQ(twbndrv(&c, ":4", -1, made, sizeof made, TW_DATE, -1, nullptr, nullptr, -1, -1), 0);
  ASSERT_EQ(twexec(&c), 0);
  EXPECT_EQ(c.rpc, 1u);
  const char bad[] = "31/12/1999";
  // The date is read as MM/DD/YYYY, so "31/12/1999" has month 31. The bind call itself refuses it,
  // before any execute. The next line names a placeholder the statement does not have. Both come
  // after the execute, so the stored row is not affected.
  EXPECT_EQ(twbndrv(&c, ":4", -1, bad, sizeof bad, TW_DATE, -1, nullptr, nullptr, -1, -1), 1841);
  EXPECT_EQ(twbndrv(&c, ":9", -1, name, sizeof name, TW_STRING, -1, nullptr, nullptr, -1, -1), 1036);
  twclose(&c);
  Rows r = Query("SELECT id, name, amount, made FROM zt_item WHERE id = 7");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0], (std::vector<std::string>{"7", "seven", "12.25", "12/31/1999 23:59:58"}));

  // A row id fetched as 16 bytes finds its row again.
  unsigned char rowid[16] = {};
  ASSERT_EQ(twopen(&c, &main_.lda, nullptr, -1, -1, nullptr, -1), 0);
  ASSERT_EQ(twparse(&c, "SELECT ROWID FROM zt_item WHERE id = 7", -1, 1, 2), 0);
  ASSERT_EQ(twdefin(&c, 1, rowid, 16, TW_ROWID, -1, nullptr, nullptr, -1, -1, nullptr, nullptr), 0);
  ASSERT_EQ(twexfet(&c, 1, 0, 0), 0);
  twclose(&c);
  // Shows that the fetch really wrote into the buffer, which was zeroed beforehand. Otherwise the
  // update below would fail for a reason that is hard to see.
  EXPECT_NE(std::string(reinterpret_cast<char*>(rowid), 16), std::string(16, '\0'));
  ASSERT_EQ(twopen(&c, &main_.lda, nullptr, -1, -1, nullptr, -1), 0);
  ASSERT_EQ(twparse(&c, "UPDATE zt_item SET name = 'found' WHERE ROWID = :1", -1, 1, 2), 0);
  // The same 16 bytes go back in unchanged under the same type code. A count of 1 from the update
  // shows that they identify a single row.
  ASSERT_EQ(twbndrn(&c, 1, rowid, 16, TW_ROWID, -1, nullptr, nullptr, -1, -1), 0);
  ASSERT_EQ(twexec(&c), 0);
  EXPECT_EQ(c.rpc, 1u);
  twclose(&c);
  EXPECT_EQ(One("SELECT name FROM zt_item WHERE id = 7"), "found");
}

TEST_P(ClientTest, DecimalBindsKeepEveryDigit) {
  // 15 to 38 digits, also beyond what a double holds.
  const char* decimals[] = {"123456789012345",
                            "98765432109876.125",
                            "1234567.891011121",
                            "-9223372036854775808",
                            "9223372036854775808",
                            "12345678901234567890",
                            "0.1234567890123456789",
                            "12345678901234567890123456789012345678",
                            "-1234567890123456789.0123456789012345678"};
  tw_cda c;
  ASSERT_EQ(twopen(&c, &main_.lda, nullptr, -1, -1, nullptr, -1), 0);
  ASSERT_EQ(twparse(&c, "INSERT INTO zt_item (id, amount) VALUES (:1, :2)", -1, 1, 2), 0);
  int32_t id = 0;
  // One parsed statement is executed once per value, with both placeholders bound anew each time.
  // The ids count from 1 in list order, which is what lets the ordered query below be compared
  // with decimals[i] index by index.
  for (const char* d : decimals) {
    ++id;
    ASSERT_EQ(twbndrn(&c, 1, &id, 4, TW_INTEGER, -1, nullptr, nullptr, -1, -1), 0);
    ASSERT_EQ(twbndrn(&c, 2, d, static_cast<int>(std::strlen(d) + 1), TW_DECIMAL, -1, nullptr, nullptr, -1, -1), 0);
    ASSERT_EQ(twexec(&c), 0) << d;
  }
  twclose(&c);
  Rows got = Query("SELECT amount FROM zt_item ORDER BY id");
  ASSERT_EQ(got.size(), std::size(decimals));
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i][0], decimals[i]);
  // A value bound the same way finds its row, and only that one.
  for (const char* d : decimals) {
    ASSERT_EQ(twopen(&c, &main_.lda, nullptr, -1, -1, nullptr, -1), 0);
    ASSERT_EQ(twparse(&c, "SELECT count(*) FROM zt_item WHERE amount = :1", -1, 1, 2), 0);
    ASSERT_EQ(twbndrn(&c, 1, d, static_cast<int>(std::strlen(d) + 1), TW_DECIMAL, -1, nullptr, nullptr, -1, -1), 0);
    char n[8] = "";
    ASSERT_EQ(twdefin(&c, 1, n, sizeof n, TW_STRING, -1, nullptr, nullptr, -1, -1, nullptr, nullptr), 0);
    EXPECT_EQ(twexfet(&c, 1, 0, 0), 0) << d;
    EXPECT_STREQ(n, "1") << d;
    twclose(&c);
  }
}

TEST_P(ClientTest, RealsComeBackInTheirShortestExactForm) {
  // Near 98765432109876 neighbouring doubles are 1/64 = 0.015625 apart. The text ending in .12 is
  // only 0.005 away from .125, less than half that step, so it reads back as the same double and
  // is shorter. The decimal test above expects .125 to survive, since a decimal does not pass
  // through a double. The last two cases fix the exponent form: a sign and at least two digits.
  struct Case {
    const char* literal;
    const char* text;  // the shortest text that reads back as the same double
  } cases[] = {{"98765432109876.125", "98765432109876.12"},
               {"1234567.891011121", "1234567.891011121"},
               {"0.1", "0.1"},
               {"-2.5", "-2.5"},
               {"0.0000001", "1e-07"},
               {"1e300", "1e+300"}};
  for (const Case& k : cases)
    EXPECT_EQ(One(std::string("SELECT CAST(") + k.literal + " AS DOUBLE PRECISION) FROM DUAL"), k.text) << k.literal;
}

TEST_P(ClientTest, ArrayFetchHandsOutRowsInBatches) {
  ASSERT_EQ(Exec(pg_ ? "INSERT INTO zt_item (id, name) SELECT g, 'n' || g FROM generate_series(1, 1200) g"
                     : "INSERT INTO zt_item (id, name) WITH RECURSIVE g(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM g "
                       "WHERE x < 1200) SELECT x, 'n' || x FROM g"),
            0);
  tw_cda c;
  ASSERT_EQ(twopen(&c, &main_.lda, nullptr, -1, -1, nullptr, -1), 0);
  ASSERT_EQ(twparse(&c, "SELECT id, name FROM zt_item ORDER BY id", -1, 1, 2), 0);
  // Each column has one array for 500 rows, and the size given to twdefin is also the step from
  // row to row: 8 bytes for a number, 31 for a name of up to 30 characters and its null. Row 500
  // of names therefore starts at 499 * 31.
  std::vector<double> ids(500);
  std::vector<char> names(500 * 31);
  std::vector<uint16_t> codes(500);
  ASSERT_EQ(twdefin(&c, 1, ids.data(), 8, TW_FLOAT, -1, nullptr, nullptr, -1, -1, nullptr, nullptr), 0);
  ASSERT_EQ(twdefin(&c, 2, names.data(), 31, TW_STRING, -1, nullptr, nullptr, -1, -1, nullptr, codes.data()), 0);
  ASSERT_EQ(twexfet(&c, 500, 0, 0), 0);
  EXPECT_EQ(c.rpc, 500u);
  EXPECT_EQ(ids[499], 500);
  EXPECT_STREQ(&names[499 * 31], "n500");
  ASSERT_EQ(twfen(&c, 500), 0);
  // rpc counts the rows since the execute, not those of the last call: 500, then 1000.
  EXPECT_EQ(c.rpc, 1000u);
  // The last batch is short, so the call answers TW_NO_DATA although it delivered rows. A caller
  // must not drop them: 1200 - 1000 = 200 are new, in elements 0 to 199. The fetch after that
  // brings nothing and leaves the count at 1200.
  EXPECT_EQ(twfen(&c, 500), TW_NO_DATA);
  EXPECT_EQ(c.rpc, 1200u);
  EXPECT_EQ(ids[199], 1200);
  EXPECT_EQ(twfen(&c, 500), TW_NO_DATA);
  EXPECT_EQ(c.rpc, 1200u);
  twclose(&c);
}

TEST_P(ClientTest, LongColumnsArriveInPieces) {
  std::string big;
  // The text is the running numbers "0,1,2,...", so a piece that is lost, repeated or out of order
  // changes the result, which a single repeated letter would hide. It ends up exactly 20000
  // characters long.
  for (int i = 0; big.size() < 20000; ++i) big += std::to_string(i) + ",";
  tw_cda c;
  ASSERT_EQ(twopen(&c, &main_.lda, nullptr, -1, -1, nullptr, -1), 0);
  ASSERT_EQ(twparse(&c, "INSERT INTO zt_item (id, note) VALUES (1, :1)", -1, 1, 2), 0);
  ASSERT_EQ(twbndrn(&c, 1, big.c_str(), static_cast<int>(big.size() + 1), TW_STRING, -1, nullptr, nullptr, -1, -1), 0);
  ASSERT_EQ(twexec(&c), 0);
  twclose(&c);

  ASSERT_EQ(twopen(&c, &main_.lda, nullptr, -1, -1, nullptr, -1), 0);
  ASSERT_EQ(twparse(&c, "SELECT note, made FROM zt_item WHERE id = 1", -1, 1, 2), 0);
  int dbsize = -1, dsize = -1;
  short type = 0;
  char name[40];
  // namel goes in as the size of the buffer and comes back as the length of the name. The
  // comparison below uses that length and does not count on a terminating null.
  int namel = sizeof name;
  ASSERT_EQ(twdescr(&c, 1, &dbsize, &type, name, &namel, &dsize, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(dsize, 0);  // a long column
  EXPECT_EQ(std::string(name, namel), pg_ ? "NOTE" : "note");
  ASSERT_EQ(twdescr(&c, 2, &dbsize, &type, nullptr, nullptr, &dsize, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(type, TW_T_DATE);
  EXPECT_EQ(twdescr(&c, 3, &dbsize, &type, nullptr, nullptr, &dsize, nullptr, nullptr, nullptr), TW_END_OF_SELECT);
  char buf[1025];
  char date[20];
  uint16_t code = 0, dcode = 0;
  short ind = 0;
  ASSERT_EQ(twdefin(&c, 1, buf, sizeof buf, TW_LONG, -1, nullptr, nullptr, -1, -1, nullptr, &code), 0);
  ASSERT_EQ(twdefin(&c, 2, date, sizeof date, TW_STRING, -1, &ind, nullptr, -1, -1, nullptr, &dcode), 0);
  // The fetch succeeds as a whole although the first column did not fit its 1025 bytes. The
  // shortfall is told by that column's own code, and the null date by its code and by an indicator
  // of -1.
  ASSERT_EQ(twexfet(&c, 1, 0, 0), 0);
  EXPECT_EQ(code, TW_TRUNCATED);
  EXPECT_EQ(dcode, TW_NULL);
  EXPECT_EQ(ind, -1);
  std::string whole;
  char piece[8192];
  unsigned got = 0;
  // The offset moves on by what was really delivered, and an empty piece marks the end. With full
  // buffers the 20000 characters come as 8192, 8192 and 3616, then 0.
  for (int offset = 0;; offset += static_cast<int>(got)) {
    ASSERT_EQ(twflng(&c, 1, piece, sizeof piece, TW_LONG, &got, offset), 0);
    if (got == 0) break;
    whole.append(piece, got);
  }
  EXPECT_EQ(whole, big);
  twclose(&c);
}

TEST_P(ClientTest, TransactionsAreImplicitAndSurviveFailedStatements) {
  Conn other;
  ASSERT_EQ(Logon(other), 0);
  ASSERT_EQ(Exec("INSERT INTO zt_item (id, name) VALUES (1, 'a')"), 0);
  // A failed statement rolls back only itself.
  EXPECT_NE(Exec("INSERT INTO zt_item (id, name) VALUES (1, 'dup')"), 0);
  EXPECT_NE(Exec("SELECT nosuchcolumn FROM zt_item"), 0);
  ASSERT_EQ(Exec("INSERT INTO zt_item (id, name) VALUES (2, 'b')"), 0);
  EXPECT_EQ(One("SELECT count(*) FROM zt_item"), "2");
  // Nothing reaches another session before the commit, which "COMMIT" as a statement gives.
  int rc = 0;
  EXPECT_EQ(Query("SELECT id FROM zt_item", &rc, &other).size(), 0u);
  ASSERT_EQ(Exec("COMMIT"), 0);
  EXPECT_EQ(Query("SELECT id FROM zt_item", &rc, &other).size(), 2u);
  // The delete is undone twice, once by ROLLBACK sent as a statement and once by twrol, and both
  // must lead back to the two committed rows.
  ASSERT_EQ(Exec("DELETE FROM zt_item WHERE id = 2"), 0);
  ASSERT_EQ(Exec("ROLLBACK"), 0);
  EXPECT_EQ(One("SELECT count(*) FROM zt_item"), "2");
  ASSERT_EQ(Exec("DELETE FROM zt_item"), 0);
  ASSERT_EQ(twrol(&main_.lda), 0);
  EXPECT_EQ(One("SELECT count(*) FROM zt_item"), "2");
  // The second session has to go before TearDown drops the table: on PostgreSQL a drop waits for
  // any session whose open transaction has read from it.
  twlogof(&other.lda);
}

TEST_P(ClientTest, OpenQueryAndUpdatesShareTheSession) {
  ASSERT_EQ(Exec("INSERT INTO zt_item (id, name) VALUES (1, 'a')"), 0);
  ASSERT_EQ(Exec("INSERT INTO zt_item (id, name) VALUES (2, 'b')"), 0);
  tw_cda q;
  ASSERT_EQ(twopen(&q, &main_.lda, nullptr, -1, -1, nullptr, -1), 0);
  ASSERT_EQ(twparse(&q, "SELECT id FROM zt_item ORDER BY id", -1, 1, 2), 0);
  double id = 0;
  ASSERT_EQ(twdefin(&q, 1, &id, 8, TW_FLOAT, -1, nullptr, nullptr, -1, -1, nullptr, nullptr), 0);
  ASSERT_EQ(twexfet(&q, 1, 0, 0), 0);
  EXPECT_EQ(id, 1);
  // This runs on a second cursor of the same session while q is between its first and second row.
  // It must neither end the open query nor move it, so the next fetch still delivers id 2.
  ASSERT_EQ(Exec("UPDATE zt_item SET name = 'x' WHERE id = 1"), 0);
  ASSERT_EQ(twfen(&q, 1), 0);
  EXPECT_EQ(id, 2);
  twclose(&q);
  EXPECT_EQ(One("SELECT name FROM zt_item WHERE id = 1"), "x");
}

TEST_P(ClientTest, BreakFromAnotherThreadCancelsTheRunningCall) {
  const char* slow = pg_ ? "SELECT count(*) FROM generate_series(1, 2000000000)"
                         : "WITH RECURSIVE g(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM g WHERE x < 2000000000) "
                           "SELECT count(*) FROM g";
  // The two flags are atomic because both threads use them while running. The plain ints are
  // written by the owner thread and read only after the join, which makes their values visible.
  std::atomic<bool> fetching{false}, done{false};
  int opened = -1, parsed = -1, rc = -1;
  std::thread owner([&] {
    tw_cda c;
    opened = twopen(&c, &main_.lda, nullptr, -1, -1, nullptr, -1);
    parsed = twparse(&c, slow, -1, 1, 2);
    double n = 0;
    twdefin(&c, 1, &n, 8, TW_FLOAT, -1, nullptr, nullptr, -1, -1, nullptr, nullptr);
    // Set just before the blocking call, so a moment remains in which the call is not yet running
    // and a break finds nothing to cancel. The loop below covers that by repeating the break every
    // 2 ms.
    fetching = true;
    rc = twexfet(&c, 1, 0, 0);
    twclose(&c);
    done = true;
  });
  // A break reaches only a running call (one sent before the fetch would
  // cancel the parse), so it is repeated from the fetch on until the call ends.
  while (!done) {
    if (fetching) twbreak(&main_.lda);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // The loop ends only when the owner thread is through, so the join is short. The results are
  // checked after it rather than in the thread.
  owner.join();
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(parsed, 0);
  EXPECT_EQ(rc, TW_CANCELLED);
  // The session goes on.
  EXPECT_EQ(One("SELECT 1 FROM DUAL"), "1");
}

TEST_P(ClientTest, DescribeGivesTypesAndEndOfSelectList) {
  tw_cda c;
  ASSERT_EQ(twopen(&c, &main_.lda, nullptr, -1, -1, nullptr, -1), 0);
  ASSERT_EQ(twparse(&c, "SELECT id, name, amount, made, note FROM zt_item", -1, 1, 2), 0);
  struct Want {
    short type;
    // The display width is 30 for VARCHAR(30), 19 for the date form, 40 for numbers with or
    // without a declared precision, and 0 for the long text column. The statement is only parsed
    // here, so describing must not need an execute.
    int display;
  } want[] = {{TW_T_NUMBER, 40}, {TW_T_VARCHAR, 30}, {TW_T_NUMBER, 40}, {TW_T_DATE, 19}, {pg_ ? TW_T_VARCHAR : TW_T_VARCHAR, 0}};
  for (int i = 0; i < 5; ++i) {
    int dbsize = 0, dsize = -1;
    short type = 0;
    ASSERT_EQ(twdescr(&c, i + 1, &dbsize, &type, nullptr, nullptr, &dsize, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(type, want[i].type) << i;
    EXPECT_EQ(dsize, want[i].display) << i;
  }
  EXPECT_EQ(twdescr(&c, 6, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), TW_END_OF_SELECT);
  twclose(&c);
}

// The parameter itself becomes the test name's suffix, so a run can be filtered by backend. Such a
// name may hold only letters, digits and underscores, which a further backend would have to
// respect.
INSTANTIATE_TEST_SUITE_P(Backends, ClientTest, ::testing::Values("sqlite", "postgresql"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

// ---- what only one backend can show ----

class SqliteClientTest : public plat::testing::TempEnv {};

TEST_F(SqliteClientTest, OwnerQualifiedNamesOfKnownUsers) {
  // Gives the REPOSITORY service a real user of that name, so that BKUSER.zo below is also tried
  // with an owner who exists there. It has to answer the same 942 as an unknown owner.
  plat::srv::sim::SetUser("REPOSITORY", "bkuser", "hush7-7x", false);
  for (const char* service : {"DEMO", "REPOSITORY"}) {
    Conn c;
    ASSERT_EQ(twlog(&c.lda, c.hda, "SYSTEM", -1, plat::srv::sim::DemoPassword().c_str(), -1, service, -1, 0), 0)
        << service;
    auto exec = [&](const std::string& sql) {
      tw_cda k;
      int rc = twopen(&k, &c.lda, nullptr, -1, -1, nullptr, -1);
      if (!rc) rc = twparse(&k, sql.c_str(), -1, 1, 2);
      if (!rc) rc = twexec(&k);
      twclose(&k);
      return rc;
    };
    ASSERT_EQ(exec("CREATE TABLE SYSTEM.zo (a INTEGER)"), 0) << service;
    struct Case {
      const char* sql;
      int rc;
    } cases[] = {
        {"INSERT INTO system.zo (a) VALUES (1)", 0},
        {"SELECT 1 FROM SYSTEM.zo", 0},
        {"SELECT SYSTEM.zo.a FROM \"SYSTEM\".zo WHERE ROWNUM = 1", 0},
        {"SELECT 1 FROM SYS.zo", 0},
        // Every other user has a schema of its own.
        {"SELECT 1 FROM KYBOPER.zo", 942},
        {"SELECT 1 FROM BKUSER.zo", 942},
        {"SELECT 1 FROM NOSUCH.zo", 942},
        {"SELECT 1 FROM SYSTEM.nosuch", 942},
    };
    for (const Case& k : cases) EXPECT_EQ(exec(k.sql), k.rc) << service << ": " << k.sql;
    EXPECT_EQ(exec("DROP TABLE SYSTEM.zo"), 0) << service;
    twcon(&c.lda);
    twlogof(&c.lda);
  }
}

// The client library's statements are checked as the worksheet's are: an
// ordinary user reaches its own tables and no dictionary, console or engine table.
TEST_F(SqliteClientTest, AUsersStatementsStayWithinItsPrivileges) {
  Conn c;
  const std::string pw = plat::srv::sim::DemoPassword();
  ASSERT_EQ(twlog(&c.lda, c.hda, "KYBOPER", -1, pw.c_str(), -1, "DEMO", -1, 0), 0);
  auto exec = [&](const std::string& sql) {
    tw_cda k;
    int rc = twopen(&k, &c.lda, nullptr, -1, -1, nullptr, -1);
    if (!rc) rc = twparse(&k, sql.c_str(), -1, 1, 2);
    if (!rc) rc = twexec(&k);
    twclose(&k);
    return rc;
  };
  // The cases run in order on one session: the insert needs zk_mine from the line before, and
  // NEXTVAL needs zk_seq. The refusals before them must leave the session usable. 942 is also what
  // the owner test gets for a table that does not exist, so the hidden tables look absent, while
  // the drop of KYB_JOB_STATES answers 1031.
  struct Case {
    const char* sql;
    int rc;
  } cases[] = {
      {"UPDATE sim_user SET password_hash = 'x'", 942},
      {"SELECT password_hash FROM sim_user", 942},
      {"DROP TABLE KYB_JOB_STATES", 1031},
      {"ATTACH DATABASE 'x.db' AS x", 900},
      {"PRAGMA foreign_keys = OFF", 900},
      {"SELECT name FROM sqlite_master", 942},
      {"CREATE TABLE zk_mine (a INTEGER)", 0},
      {"INSERT INTO zk_mine (a) VALUES (1)", 0},
      {"SELECT TABLE_NAME FROM SYS.USER_TABLES", 0},
      {"SELECT COLUMN_NAME FROM SYS.USER_TAB_COLUMNS", 0},
      {"CREATE SEQUENCE zk_seq", 0},
      {"SELECT zk_seq.NEXTVAL FROM DUAL", 0},
      {"SELECT BANNER FROM V$VERSION", 0},
  };
  for (const Case& k : cases) EXPECT_EQ(exec(k.sql), k.rc) << k.sql;
  EXPECT_EQ(twcon(&c.lda), 0);
  // The user's own tables, and only those, are in its dictionary view.
  tw_cda q;
  ASSERT_EQ(twopen(&q, &c.lda, nullptr, -1, -1, nullptr, -1), 0);
  ASSERT_EQ(twparse(&q, "SELECT TABLE_NAME FROM SYS.USER_TABLES", -1, 1, 2), 0);
  char name[64] = {};
  ASSERT_EQ(twdefin(&q, 1, name, sizeof name, TW_STRING, -1, nullptr, nullptr, -1, -1, nullptr, nullptr), 0);
  ASSERT_EQ(twexec(&q), 0);
  std::vector<std::string> names;
  while (twfen(&q, 1) == 0) names.emplace_back(name);
  twclose(&q);
  EXPECT_EQ(names, std::vector<std::string>{"ZK_MINE"});
  // The tables the user may see show with their owners: its own, and
  // another's once it holds a privilege on it.
  auto owners = [&] {
    // The lambda reuses q and name from above, which is why q was closed first. The query is
    // limited to three names to keep other visible tables out of the comparison, and KYB_JOBS is
    // among them to show that it stays hidden.
    EXPECT_EQ(twopen(&q, &c.lda, nullptr, -1, -1, nullptr, -1), 0);
    EXPECT_EQ(twparse(&q, "SELECT OWNER || '.' || TABLE_NAME FROM SYS.ALL_TABLES"
                          " WHERE TABLE_NAME IN ('ZK_MINE', 'KYB_JOBS', 'ZK_THEIRS') ORDER BY 1", -1, 1, 2),
              0);
    EXPECT_EQ(twdefin(&q, 1, name, sizeof name, TW_STRING, -1, nullptr, nullptr, -1, -1, nullptr, nullptr), 0);
    EXPECT_EQ(twexec(&q), 0);
    std::vector<std::string> out;
    while (twfen(&q, 1) == 0) out.emplace_back(name);
    twclose(&q);
    return out;
  };
  Conn sys;
  ASSERT_EQ(twlog(&sys.lda, sys.hda, "SYSTEM", -1, pw.c_str(), -1, "DEMO", -1, 0), 0);
  auto sysExec = [&](const std::string& sql) {
    tw_cda k;
    int rc = twopen(&k, &sys.lda, nullptr, -1, -1, nullptr, -1);
    if (!rc) rc = twparse(&k, sql.c_str(), -1, 1, 2);
    if (!rc) rc = twexec(&k);
    twclose(&k);
    return rc;
  };
  ASSERT_EQ(sysExec("CREATE TABLE zk_theirs (a INTEGER)"), 0);
  // Without the commit the first owners() call would prove nothing, since another session's
  // uncommitted table is invisible anyway. With it, only the missing privilege keeps ZK_THEIRS
  // out. After the grant the same session sees it without logging on again.
  ASSERT_EQ(twcon(&sys.lda), 0);
  EXPECT_EQ(owners(), (std::vector<std::string>{"KYBOPER.ZK_MINE"}));
  plat::srv::sim::GrantOnTable("DEMO", "KYBOPER", "SELECT", "SYSTEM", "ZK_THEIRS");
  EXPECT_EQ(owners(), (std::vector<std::string>{"KYBOPER.ZK_MINE", "SYSTEM.ZK_THEIRS"}));
  twlogof(&c.lda);
  EXPECT_EQ(sysExec("DROP TABLE zk_theirs"), 0);
  twlogof(&sys.lda);
}

TEST_F(SqliteClientTest, LostConnectionStaysLost) {
  Conn c;
  const std::string pw = plat::srv::sim::DemoPassword();
  ASSERT_EQ(twlog(&c.lda, c.hda, "SYSTEM", -1, pw.c_str(), -1, "DEMO", -1, 0), 0);
  // The error is tied to the text zt_lost, which the query below carries as its column alias.
  // Parsing still succeeds and the loss appears at the execute.
  plat::srv::InjectError({"DEMO", "", "zt_lost", 1, TW_LOST, "", false});
  tw_cda q;
  ASSERT_EQ(twopen(&q, &c.lda, nullptr, -1, -1, nullptr, -1), 0);
  ASSERT_EQ(twparse(&q, "SELECT 1 AS zt_lost FROM DUAL", -1, 1, 2), 0);
  EXPECT_EQ(twexec(&q), TW_LOST);
  twclose(&q);
  // The injection is removed before the next calls, so the TW_LOST they answer comes from what the
  // session remembers and not from a second injected error.
  plat::srv::ClearInjections();
  EXPECT_EQ(twopen(&q, &c.lda, nullptr, -1, -1, nullptr, -1), TW_LOST);
  EXPECT_EQ(twcon(&c.lda), TW_LOST);
  twlogof(&c.lda);
}

TEST_F(SqliteClientTest, StatementsReachTheServerLogWithoutSecrets) {
  Conn c;
  const std::string pw = plat::srv::sim::DemoPassword();
  ASSERT_EQ(twlog(&c.lda, c.hda, "SYSTEM", -1, pw.c_str(), -1, "DEMO", -1, 0), 0);
  // Cleared after the logon, so that the one text expected below is the query's own. Its literal
  // has the shape of a connect string, whose password part must not reach the log even inside a
  // quoted text.
  plat::srv::ClearStatementLog();
  tw_cda q;
  ASSERT_EQ(twopen(&q, &c.lda, nullptr, -1, -1, nullptr, -1), 0);
  ASSERT_EQ(twparse(&q, "SELECT 1 FROM DUAL WHERE 'a/secret@DEMO' <> 'x'", -1, 1, 2), 0);
  ASSERT_EQ(twexec(&q), 0);
  twclose(&q);
  auto texts = plat::srv::LoggedTexts(true);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].find("secret"), std::string::npos) << texts[0];
  for (const auto& e : plat::srv::StatementLog()) EXPECT_EQ(e.text.find(pw), std::string::npos);
  twlogof(&c.lda);
}

TEST_F(SqliteClientTest, HandleInterfaceLogsOnAndReportsErrors) {
  TCXHandle *env = nullptr, *err = nullptr, *srv = nullptr, *ses = nullptr, *svc = nullptr;
  ASSERT_EQ(TCXInitialize(1, nullptr, nullptr, nullptr, nullptr), TCX_SUCCESS);
  ASSERT_EQ(TCXEnvInit(&env, 0, 0, nullptr), TCX_SUCCESS);
  ASSERT_EQ(TCXHandleAlloc(env, &err, TCX_HTYPE_ERROR, 0, nullptr), TCX_SUCCESS);
  ASSERT_EQ(TCXHandleAlloc(env, &srv, TCX_HTYPE_SERVER, 0, nullptr), TCX_SUCCESS);
  ASSERT_EQ(TCXHandleAlloc(env, &ses, TCX_HTYPE_SESSION, 0, nullptr), TCX_SUCCESS);
  ASSERT_EQ(TCXHandleAlloc(env, &svc, TCX_HTYPE_SVCCTX, 0, nullptr), TCX_SUCCESS);
  int code = 0;
  char text[1000];
  // A failed attach leaves its code in the error handle, from where TCXErrorGet reads it. The
  // server handle stays usable, as the next attach on it shows.
  EXPECT_EQ(TCXServerAttach(srv, err, "NOSUCH", 6, 0), TCX_ERROR);
  ASSERT_EQ(TCXErrorGet(err, 1, nullptr, &code, text, sizeof text, TCX_HTYPE_ERROR), TCX_SUCCESS);
  EXPECT_EQ(code, TW_UNKNOWN_SERVICE);
  ASSERT_EQ(TCXServerAttach(srv, err, "DEMO", 4, 0), TCX_SUCCESS);
  ASSERT_EQ(TCXAttrSet(svc, TCX_HTYPE_SVCCTX, srv, 0, TCX_ATTR_SERVER, err), TCX_SUCCESS);
  const std::string pw = plat::srv::sim::DemoPassword();
  const std::string wrong = pw + "x";
  ASSERT_EQ(TCXAttrSet(ses, TCX_HTYPE_SESSION, "SYSTEM", 6, TCX_ATTR_USERNAME, err), TCX_SUCCESS);
  // Attribute texts go in with their length and without counting a null. After the refused logon
  // only the password is set again, so the session handle must have kept the user name.
  ASSERT_EQ(TCXAttrSet(ses, TCX_HTYPE_SESSION, wrong.data(), static_cast<unsigned>(wrong.size()), TCX_ATTR_PASSWORD, err),
            TCX_SUCCESS);
  EXPECT_EQ(TCXSessionBegin(svc, err, ses, TCX_CRED_RDBMS, 0), TCX_ERROR);
  TCXErrorGet(err, 1, nullptr, &code, text, sizeof text, TCX_HTYPE_ERROR);
  EXPECT_EQ(code, TW_BAD_LOGON);
  ASSERT_EQ(TCXAttrSet(ses, TCX_HTYPE_SESSION, pw.data(), static_cast<unsigned>(pw.size()), TCX_ATTR_PASSWORD, err),
            TCX_SUCCESS);
  ASSERT_EQ(TCXSessionBegin(svc, err, ses, TCX_CRED_RDBMS, 0), TCX_SUCCESS);
  // The service context needs both the attached server and the begun session before it can be
  // turned into a logon area. From then on the cursor calls work on lda, while commit and session
  // end still go through the handles.
  ASSERT_EQ(TCXAttrSet(svc, TCX_HTYPE_SVCCTX, ses, 0, TCX_ATTR_SESSION, err), TCX_SUCCESS);
  tw_lda lda;
  ASSERT_EQ(TCXSvcCtxToLda(svc, err, &lda), TCX_SUCCESS);
  tw_cda c;
  ASSERT_EQ(twopen(&c, &lda, nullptr, -1, -1, nullptr, -1), 0);
  ASSERT_EQ(twparse(&c, "SELECT USER FROM DUAL", -1, 1, 2), 0);
  char user[31];
  ASSERT_EQ(twdefin(&c, 1, user, sizeof user, TW_STRING, -1, nullptr, nullptr, -1, -1, nullptr, nullptr), 0);
  ASSERT_EQ(twexfet(&c, 1, 0, 0), 0);
  EXPECT_STREQ(user, "SYSTEM");
  twclose(&c);
  EXPECT_EQ(TCXTransCommit(svc, err, 0), TCX_SUCCESS);
  EXPECT_EQ(TCXSessionEnd(svc, err, ses, 0), TCX_SUCCESS);
  EXPECT_EQ(TCXServerDetach(srv, err, 0), TCX_SUCCESS);
  // The environment goes last because the other four were allocated from it. Freeing it a second
  // time must be answered with an error code.
  for (auto [h, t] : {std::pair{srv, TCX_HTYPE_SERVER}, {svc, TCX_HTYPE_SVCCTX}, {ses, TCX_HTYPE_SESSION},
                      {err, TCX_HTYPE_ERROR}, {env, TCX_HTYPE_ENV}})
    EXPECT_EQ(TCXHandleFree(h, t), TCX_SUCCESS);
  EXPECT_EQ(TCXHandleFree(env, TCX_HTYPE_ENV), TCX_INVALID_HANDLE);
}

// ---- PostgreSQL: a server that stops under a session ----

class PostgresLostTest : public plat::testing::TempEnv {};

TEST_F(PostgresLostTest, ServerStoppedMidRunLosesTheConnection) {
  auto* server = plat::testing::PgServer::Get();
  if (!server) GTEST_SKIP() << "PostgreSQL tests skipped: " << plat::testing::PgServer::why();
  WriteFile("services", "PG = postgresql:" + server->ConnInfo() + "\n");
  Conn c;
  ASSERT_EQ(twlog(&c.lda, c.hda, server->user().c_str(), -1, server->password().c_str(), -1, "PG", -1, 0), 0);
  ASSERT_TRUE(server->Stop());
  tw_cda q;
  // The loss may be noticed at the open, the parse or the execute. The test accepts any of them,
  // as long as the first non-zero code is TW_LOST.
  int rc = twopen(&q, &c.lda, nullptr, -1, -1, nullptr, -1);
  if (rc == 0) {
    rc = twparse(&q, "SELECT 1 FROM DUAL", -1, 1, 2);
    if (rc == 0) rc = twexec(&q);
    twclose(&q);
  }
  char text[1000];
  twerhms(&c.lda, rc, text, sizeof text);
  EXPECT_EQ(rc, TW_LOST) << text;
  EXPECT_EQ(twcon(&c.lda), TW_LOST);
  twlogof(&c.lda);
  // Other tests get their server from the same PgServer::Get(), so it has to run again. Between
  // the stop and this line there are only EXPECTs, which do not leave the function, so a failed
  // check cannot skip the restart.
  ASSERT_TRUE(server->Start());
}

// The fixture's password file: mode 0600 from the start, and never written
// through a name that already exists (a link to somewhere else).
TEST_F(PostgresLostTest, ThePasswordFileIsPrivateAndNeverReplacesAName) {
  const std::string file = path("pwfile");
  ASSERT_TRUE(plat::testing::WritePrivateFile(file, "secret\n"));
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(ReadFile(file), "secret\n");

  const std::string target = path("elsewhere");
  WriteFile("elsewhere", "keep");
  // The link is an existing name that leads to another file. The write has to refuse it, just as
  // it refuses the plain file written above, and "keep" in the target shows that the link was not
  // followed.
  ASSERT_EQ(::symlink(target.c_str(), path("link").c_str()), 0);
  EXPECT_FALSE(plat::testing::WritePrivateFile(path("link"), "secret\n"));
  EXPECT_FALSE(plat::testing::WritePrivateFile(file, "other\n"));
  EXPECT_EQ(ReadFile(target), "keep");
}

}  // namespace
