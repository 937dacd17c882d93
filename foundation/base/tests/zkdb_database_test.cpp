// The database layer on the embedded SQLite service: connections per thread,
// streams, transactions and the error mapping.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "plat/testing/pgserver.h"
#include "plat/server/serversession.h"
#include "plat/server/simulator.h"
#include "zkdb_connection.h"
#include "zkdb_logtable.h"
#include "zkdb_variable.h"
#include "zkdb_txn.h"
#include "zkdt_date.h"
#include "zkex_exception.h"
#include "zkmm_message.h"
#include "zkut_winthread.h"
#include "zkut_test_support.h"
#include "zkva_float.h"
#include "zkva_int.h"
#include "zkva_number.h"

namespace {

using zkut_test::WorkbenchEnv;

// The tests run on both call interfaces: this program on the one that
// "tcx_connect" chooses by default, a second build of it on the cursors.
#ifdef ZKDB_TEST_CURSOR_INTERFACE
constexpr long kInterface = 2;
#else
// Compared with CallInterface() below, and decides which status a failed logon is expected to
// give.
constexpr long kInterface = 1;
#endif

// A stream of zt_row's ids and names, in id order.
struct IdNameStream {
  ZKVA_Int id;
  ZKST_String name;
  // Holds the addresses of id and name, so each fetched row overwrites these two members. The
  // struct must stay in place while the stream is open.
  ZKLI_List out;
  // Opens the stream but does not close it; the test calls CloseStream on the same transaction.
  explicit IdNameStream(ZKDB_ReadOnlyRepositoryTxn& t) {
    out.Append(&id);
    out.Append(&name);
    t.OpenStream(ZKST_String("SELECT id, name FROM zt_row ORDER BY id"), nullptr, &out);
  }
};

// Runs each test against the backend named by its parameter, with one repository connection on the
// main thread and a new, empty zt_row. Tests that need a target connection or a different
// connection state start a thread of their own, because connections belong to threads.
class Database : public WorkbenchEnv, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    WorkbenchEnv::SetUp();
    // Must be set before the first connect below, which is where the interface matters.
    if (kInterface == 2) SetReg("", "TCX_CONNECT", "CURSORS");
    pg_ = std::string(GetParam()) == "postgresql";
    if (pg_) {
      auto* server = plat::testing::PgServer::Get();
      // A skip in SetUp leaves out the test body, but GoogleTest still calls TearDown, which
      // therefore has to cope with no connection.
      if (!server) GTEST_SKIP() << "PostgreSQL tests skipped: " << plat::testing::PgServer::why();
      WriteFile("services", "DEMO = sqlite:data/demo.db\nREPOSITORY = sqlite:data/repository.db\nPG = postgresql:" +
                                server->ConnInfo() + "\n");
      // The user name that GetUser is expected to report; the logon itself uses the server's own
      // user and password.
      user_ = "TAMBER";
      service_ = "PG";
      connect_ = ZKST_String(server->user() + "/" + server->password() + "@PG");
    } else {
      user_ = "SYSTEM";
      service_ = "DEMO";
      connect_ = ZKST_String("SYSTEM/" + plat::srv::sim::DemoPassword() + "@DEMO");
    }
    ZKUT_Workbench::Register(MakeClient("Db"));
    ZKDB_Connection::ConnectToRepository(connect_);
    ZKDB_ReadWriteRepositoryTxn t;
    // A test that lost its connection could not drop its tables.
    t.ExecuteSql(ZKST_String("DROP TABLE IF EXISTS zt_row"), nullptr);
    t.ExecuteSql(ZKST_String("DROP TABLE IF EXISTS ZK_LOG_TABLE"), nullptr);
    // The columns serve different tests: name has the 30-byte limit, made holds dates and note
    // takes a text of 5000 bytes.
    t.ExecuteSql(ZKST_String("CREATE TABLE zt_row (id INTEGER, name VARCHAR2(30), made DATE, note LONG)"), nullptr);
    t.Commit();
  }
  void TearDown() override {
    // Comes first, so that an injected error which a test left unused cannot hit the drops below.
    plat::srv::ClearInjections();
    // After a lost connection the open flag is 0 and no statement could run. The tables then stay
    // until the next SetUp drops them.
    if (ZKDB_Connection::RepositoryConnected() && ZKDB_Connection::Repository().OpenFlag()) {
      // A drop that fails must not keep the rest of the cleanup from running, so its exception
      // ends here.
      try {
        ZKDB_ReadWriteRepositoryTxn t;
        t.ExecuteSql(ZKST_String("DROP TABLE zt_row"), nullptr);
        if (t.TableExists(ZKST_String("ZK_LOG_TABLE"))) t.ExecuteSql(ZKST_String("DROP TABLE ZK_LOG_TABLE"), nullptr);
        t.Commit();
      } catch (const ZKEX_Exception&) {
      }
    }
    while (ZKDB_Connection::RepositoryConnected()) ZKDB_Connection::DisconnectRepository();
    // Pending messages outlive the test that caused them; left in place they would be counted by
    // the next one.
    ZKMM_Message::Purge();
    WorkbenchEnv::TearDown();
  }
  // A recursive row generator in either dialect.
  std::string Rows(int n) const {
    // Gives the prefix of a statement that reads from g: Rows(3) makes g hold 1, 2 and 3. The
    // recursion stops at the row whose x is no longer below n.
    return "WITH RECURSIVE g(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM g WHERE x < " + std::to_string(n) + ") ";
  }
  // Counts in a transaction of its own, so a test calls it after its own work is committed or
  // rolled back.
  long Count() {
    ZKDB_ReadOnlyRepositoryTxn t;
    ZKVA_Int n;
    ZKLI_List out;
    out.Append(&n);
    t.Select(ZKST_String("SELECT count(*) FROM zt_row"), nullptr, &out);
    t.Commit();
    return n;
  }
  // The two bodies are members so that their tests can call them inside a try block and still use
  // the fixture's state.
  void ValuesBody();
  void NumbersBody();
  bool pg_ = false;
  std::string user_, service_;
  ZKST_String connect_;
};

// SetUp has connected once, so a second connect gives a use count of 2 and one disconnect leaves
// the connection open. A thread that never connected gets 7069, even while the main thread is
// connected.
TEST_P(Database, ConnectionsArePerThreadAndUseCounted) {
  ZKDB_Connection::ConnectToRepository(connect_);
  EXPECT_EQ(ZKDB_Connection::Repository().Count(), 2);
  ZKST_String user;
  EXPECT_EQ(ZKUT_Workbench::GetUser(user).Text(), user_);
  EXPECT_EQ(ZKDB_Connection::CallInterface(), kInterface);
  EXPECT_EQ(ZKDB_Connection::RepositoryVersion().Text(), "8.0.5.0.0");
  ZKDB_Connection::DisconnectRepository();
  EXPECT_EQ(ZKDB_Connection::RepositoryConnected(), 1);
  long status = 0;
  std::thread([&] {
    try {
      ZKDB_Connection::Repository();
    } catch (const ZKEX_DatabaseException& e) {
      status = e.Status();
    }
  }).join();
  EXPECT_EQ(status, 7069);
}

// In the first banner "Tamber8" holds a digit too, but is passed over for "8.0.5.0.0": the word
// has to begin with the digit.
TEST_P(Database, BannerToVersionTakesTheFirstWordWithADigit) {
  struct Case {
    const char* banner;
    const char* version;
  } cases[] = {{"Tamber8 Enterprise Edition Release 8.0.5.0.0 - Production", "8.0.5.0.0"},
               {"Release 7.3.4 x", "7.3.4"},
               {"no digits here", ""}};
  for (const Case& k : cases) {
    // Starts with a text, so the banner without digits shows that the output is emptied and not
    // left as it was.
    ZKST_String v("old");
    ZKDB_Connection::BannerToVersion(ZKST_String(k.banner), v);
    EXPECT_EQ(v.Text(), k.version) << k.banner;
  }
}

TEST_P(Database, BadLogonIsADatabaseError) {
  long status = 0;
  // The target logon is tried on a separate thread, which leaves the main thread's repository
  // connection out of it.
  std::thread([&] {
    try {
      ZKDB_Connection::ConnectToTarget(ZKST_String(user_ + "/wrong@" + service_));
    } catch (const ZKEX_DatabaseException& e) {
      status = e.Status();
      EXPECT_EQ(e.ReturnCode(), 1017u);  // the whole server code
    }
  }).join();
  EXPECT_EQ(status, kInterface == 1 ? 7012 : 7015);
  // No message carries the password that was tried.
  // The server's text reaches the message; the password that was tried does not.
  std::string inserts;
  // The logon failed on another thread, yet its messages are read here, so the pending list is not
  // kept per thread. All inserts are joined to search them in one go.
  for (long i = 0; i < ZKMM_Message::Count(); ++i)
    for (int k = 0; k < ZKMM_Message::Pending(i)->InsertCount(); ++k)
      inserts += ZKMM_Message::Pending(i)->Insert(k).Text() + "|";
  EXPECT_NE(inserts.find("QMR-01017"), std::string::npos) << inserts;
  EXPECT_EQ(inserts.find("wrong"), std::string::npos) << inserts;
}

TEST_P(Database, StreamHandsOutEveryRowThenNoMore) {
  {
    ZKDB_ReadWriteRepositoryTxn t;
    t.ExecuteSql(ZKST_String("INSERT INTO zt_row (id, name) " + Rows(1200) + "SELECT x, 'n' || x FROM g"), nullptr);
    t.Commit();
  }
  ZKDB_ReadOnlyRepositoryTxn t;
  IdNameStream s(t);
  long rows = 0, last = 0;
  // Select returns 7083 for a fetched row and 7022 at the end. The loop has already seen the end
  // once, so the later call checks that asking again gives 7022 again.
  while (t.Select() == 7083) {
    ++rows;
    last = s.id;
  }
  EXPECT_EQ(rows, 1200);
  // Read after the end was reached: the outputs must still hold the last row and not be cleared.
  EXPECT_EQ(last, 1200);
  EXPECT_EQ(s.name.Text(), "n1200");
  EXPECT_EQ(t.Select(), 7022);
  t.CloseStream();
  t.Commit();
}

// A VARCHAR2(30) column's texts arrive as stored, each over a longer or a
// shorter one before it: empty, short, a word's size and more, a full cell,
// a line end, UTF-8; on SQLite also a text longer than the column (cut at 30
// bytes) and one with a zero byte inside (it ends there).
TEST_P(Database, StreamedTextsArriveAsStored) {
  struct Case {
    std::string sql, want;
  };
  // Exactly 30 bytes, 26 letters and 4 digits, which fills the column without a cut.
  const std::string full = "abcdefghijklmnopqrstuvwxyz0123";
  const std::string lineEnd = pg_ ? "chr(10)" : "char(10)";
  std::vector<Case> cases = {{"'name 12345'", "name 12345"},
                             {"'C7'", "C7"},
                             {"'" + full + "'", full},
                             {"'abcdefgh'", "abcdefgh"},
                             {"'x'", "x"},
                             {"'two' || " + lineEnd + " || 'lines'", "two\nlines"},
                             {"'gr\xc3\xbc\xc3\x9f dich'", "gr\xc3\xbc\xc3\x9f dich"},
                             {"'0123456789abcdefg'", "0123456789abcdefg"}};
  // PostgreSQL refuses a text longer than its column and a zero byte in a text, while SQLite
  // stores both. The row 'after' checks that a cut text leaves no trace in the next one.
  if (!pg_) {
    cases.push_back({"'" + full + "tail-of-ten'", full});
    cases.push_back({"'ab' || char(0) || 'cd'", "ab"});
    cases.push_back({"'after'", "after"});
  }
  {
    ZKDB_ReadWriteRepositoryTxn t;
    for (size_t i = 0; i < cases.size(); ++i)
      t.ExecuteSql(ZKST_String("INSERT INTO zt_row (id, name) VALUES (" + std::to_string(i) + ", " + cases[i].sql + ")"),
                   nullptr);
    t.Commit();
  }
  ZKDB_ReadOnlyRepositoryTxn t;
  IdNameStream s(t);
  size_t row = 0;
  for (; t.Select() == 7083; ++row) {
    // The row number serves as expected id and as index into cases, so a surplus row must stop the
    // test before the index is used.
    ASSERT_LT(row, cases.size());
    SCOPED_TRACE(cases[row].sql);
    EXPECT_EQ(static_cast<long>(s.id), static_cast<long>(row));
    EXPECT_EQ(s.name.Text(), cases[row].want);
    // A string filled by Copy gives the expected line length. A length left over from a longer
    // text in the row before would differ from it.
    ZKST_String copied;
    copied.Copy(cases[row].want.c_str());
    EXPECT_EQ(s.name.LineLength(), copied.LineLength());
  }
  EXPECT_EQ(row, cases.size());
  t.CloseStream();
  t.Commit();
}

TEST_P(Database, ValuesArriveWholeAndNullsAreMissing) {
  // An exception that escapes is turned into a failure that names its status number.
  try {
    ValuesBody();
  } catch (const ZKEX_Exception& e) {
    FAIL() << "status " << e.Status();
  }
}
void Database::ValuesBody() {
  // Far longer than the name column allows, so the text has to arrive complete through the LONG
  // column.
  std::string big(5000, 'x');
  {
    ZKDB_ReadWriteRepositoryTxn t;
    ZKVA_Int id(1);
    ZKST_String note(big);
    ZKDT_Date made(ZKST_String("12/31/1999 23:59:58"), ZKDT_Date::GetCDateScanMask());
    ZKLI_List binds;
    binds.Append(&id);
    binds.Append(&made);
    binds.Append(&note);
    t.ExecuteSql(ZKST_String("INSERT INTO zt_row (id, made, note) VALUES (:1, :2, :3)"), &binds);
    // Leaves all three columns null. Read second, into variables still filled from the first row,
    // it shows whether nulls replace old values.
    t.ExecuteSql(ZKST_String("INSERT INTO zt_row (id) VALUES (NULL)"), nullptr);
    t.Commit();
  }
  ZKDB_ReadOnlyRepositoryTxn t;
  ZKVA_Int id;
  ZKDT_Date made;
  ZKST_String note;
  ZKLI_List out;
  out.Append(&id);
  out.Append(&made);
  out.Append(&note);
  // NVL turns the null id into 0, so descending order puts id 1 first and the row of nulls second
  // on both backends.
  t.OpenStream(ZKST_String("SELECT id, made, note FROM zt_row ORDER BY NVL(id, 0) DESC"), nullptr, &out);
  ASSERT_EQ(t.Select(), 7083);
  EXPECT_EQ(static_cast<long>(id), 1);
  EXPECT_TRUE(note.Text() == big) << note.DataSize() << " bytes";
  ZKST_String text;
  made.String(text, ZKDT_Date::GetCDateMask());
  EXPECT_EQ(text.Text(), "12/31/1999 23:59:58");
  ASSERT_EQ(t.Select(), 7083);
  EXPECT_TRUE(id.IsMissing());
  EXPECT_TRUE(made.IsMissing());  // not the previous row's date
  t.CloseStream();
  t.Commit();
}

// Dates read through a stream equal the same texts parsed as dates, to the
// last bit: rows sharing a day, a day before the base date, a leap day.
TEST_P(Database, StreamedDatesEqualTheirParsedTexts) {
  // In an OLE date the day counts from 30 December 1899 and the fraction is the time, added in
  // magnitude: -2.5 is noon on 28 December. The two times on one day in 1850 test that negative
  // side, and 12/30/1899 tests day zero.
  const char* texts[] = {"03/04/2021 10:20:30", "03/04/2021 00:00:00", "03/04/2021 23:59:59",
                         "03/05/2021 00:00:01", "06/15/1850 12:00:00", "06/15/1850 18:30:15",
                         "12/30/1899 00:00:01", "02/29/2000 23:59:59", "03/04/2021 10:20:31"};
  const int n = static_cast<int>(std::size(texts));
  {
    ZKDB_ReadWriteRepositoryTxn t;
    for (int i = 0; i < n; ++i) {
      ZKVA_Int id(i);
      ZKDT_Date made(ZKST_String(texts[i]), ZKDT_Date::GetCDateScanMask());
      ZKLI_List binds;
      binds.Append(&id);
      binds.Append(&made);
      t.ExecuteSql(ZKST_String("INSERT INTO zt_row (id, made) VALUES (:1, :2)"), &binds);
    }
    t.Commit();
  }
  ZKDB_ReadOnlyRepositoryTxn t;
  ZKVA_Int id;
  ZKDT_Date made;
  ZKLI_List out;
  out.Append(&id);
  out.Append(&made);
  t.OpenStream(ZKST_String("SELECT id, made FROM zt_row ORDER BY id"), nullptr, &out);
  int row = 0;
  for (; t.Select() == 7083; ++row) {
    ASSERT_LT(row, n);
    const ZKDT_Date parsed(ZKST_String(texts[row]), ZKDT_Date::GetCDateScanMask());
    EXPECT_EQ(made.OleDate().GetStatus(), COleDateTime::valid) << texts[row];
    // Compares the doubles for equality with no tolerance, so a different rounding of the time
    // fraction fails here even if the printed text agrees.
    EXPECT_EQ(made.OleDate().m_dt, parsed.OleDate().m_dt) << texts[row];
    ZKST_String text;
    made.String(text, ZKDT_Date::GetCDateMask());
    EXPECT_EQ(text.Text(), texts[row]);
  }
  EXPECT_EQ(row, n);
  t.CloseStream();
  t.Commit();
}

// A NUMBER keeps every digit on its way into text, whether it was bound or
// written into the statement: no cut at the column's display size, no trip
// through a double.
TEST_P(Database, NumbersArriveAsTextWithEveryDigit) {
  try {
    NumbersBody();
  } catch (const ZKEX_Exception& e) {
    FAIL() << "status " << e.Status();
  }
}
void Database::NumbersBody() {
  // The values cover a large exponent, a fraction that a double can hold, and 29 to 37 digits,
  // which it cannot.
  const char* values[] = {"9.999999999999999999999999999999999999999E+125", "98765432109876.125",
                          "-0.1234567890123456789012345678901234567", "12345678901234567890123456789", "1.5"};
  {
    ZKDB_ReadWriteRepositoryTxn t;
    // A run that stopped at an assertion never reaches the drop at the end, so an old table may
    // still be there.
    t.ExecuteSql(ZKST_String("DROP TABLE IF EXISTS zt_num"), nullptr);
    t.ExecuteSql(ZKST_String("CREATE TABLE zt_num (id INTEGER, n NUMBER)"), nullptr);
    int id = 0;
    for (const char* v : values) {
      // Each value is stored twice: as a literal under ids 1 to 5 and as a bind under 101 to 105.
      // The increment here comes before the key is formed, so the first value gets 1 and 101.
      t.ExecuteSql(ZKST_String("INSERT INTO zt_num (id, n) VALUES (" + std::to_string(++id) + ", " + v + ")"),
                   nullptr);
      ZKVA_Int key(100 + id);
      ZKVA_Number bound{ZKST_String(v)};
      ZKLI_List binds;
      binds.Append(&key);
      binds.Append(&bound);
      t.ExecuteSql(ZKST_String("INSERT INTO zt_num (id, n) VALUES (:1, :2)"), &binds);
    }
    t.Commit();
  }
  ZKDB_ReadOnlyRepositoryTxn t;
  ZKVA_Int id;
  ZKST_String text;
  ZKVA_Number number;
  ZKLI_List out;
  out.Append(&id);
  out.Append(&text);
  out.Append(&number);
  // The same column is read once into a string and once into a number, which checks both ways of
  // conversion on one row.
  t.OpenStream(ZKST_String("SELECT id, n, n FROM zt_num ORDER BY id"), nullptr, &out);
  // Ordering by id returns the five literals first and the five bound values after them, so the
  // list is walked twice.
  for (int pass = 0; pass < 2; ++pass) {
    for (const char* v : values) {
      ASSERT_EQ(t.Select(), 7083) << v;
      ZKVA_Number want{ZKST_String(v)};
      // The text is compared as a number because the notation may differ from the literal, for
      // example in the exponent.
      EXPECT_EQ(ZKVA_Number(text).Compare(want), 0) << v << " read as " << text.Text() << " (row " << long(id) << ")";
      EXPECT_EQ(number.Compare(want), 0) << v << " (row " << long(id) << ")";
    }
  }
  t.CloseStream();
  t.Commit();
  ZKDB_ReadWriteRepositoryTxn drop;
  drop.ExecuteSql(ZKST_String("DROP TABLE zt_num"), nullptr);
  drop.Commit();
}

// A name that is more than an identifier must give 0 without reaching the server as SQL. Double
// quotes make a valid identifier, single quotes do not, and an empty name counts as absent.
TEST_P(Database, TableExistsProbesOnlyValidNames) {
  ZKDB_ReadOnlyRepositoryTxn t;
  const long before = ZKMM_Message::Count();
  struct Case {
    const char* name;
    long exists;
  } cases[] = {{"zt_row", 1}, {"ZT_ROW", 1}, {"zt_nosuch", 0}, {"zt_row; DROP TABLE zt_row", 0},
               {"zt_row WHERE 1=1 --", 0}, {"'zt_row'", 0}, {"\"zt_row\"", 1}, {"", 0}};
  for (const Case& k : cases) EXPECT_EQ(t.TableExists(ZKST_String(k.name)), k.exists) << k.name;
  // Looking for a table that does not exist is an ordinary answer, so it may leave no pending
  // message.
  EXPECT_EQ(ZKMM_Message::Count(), before);
  t.Commit();
  // The count works only if zt_row survived the name that carries a DROP statement.
  EXPECT_EQ(Count(), 0);
}

// An owner before the table name has to work in the existence check, in an insert and in a select.
// Letter case does not matter in unquoted names.
TEST_P(Database, OwnerQualifiedNamesFindTheirTables) {
  // The embedded server knows its users as owners; PostgreSQL its schemas.
  const std::string owner = pg_ ? "public" : user_;
  ZKDB_ReadWriteRepositoryTxn t;
  struct Case {
    std::string name;
    long exists;
  } cases[] = {
      {owner + ".zt_row", 1},
      {pg_ ? "PUBLIC.ZT_ROW" : "system.ZT_ROW", 1},
      {pg_ ? "\"public\".zt_row" : "SYS.zt_row", 1},
      {pg_ ? "other_schema.zt_row" : "KYBOPER.zt_row", 0},  // another user's schema is another set of tables
      {owner + ".zt_nosuch", 0},
      {"nosuch.zt_row", 0},
  };
  for (const Case& k : cases) EXPECT_EQ(t.TableExists(ZKST_String(k.name)), k.exists) << k.name;
  ZKVA_Int id(5);
  ZKLI_List binds;
  binds.Append(&id);
  t.ExecuteSql(ZKST_String("INSERT INTO " + owner + ".zt_row (id) VALUES (:1)"), &binds);
  ZKVA_Int got;
  ZKLI_List out;
  out.Append(&got);
  // Here the owner stands before the column reference as well, giving three parts: owner, table
  // and column.
  EXPECT_EQ(t.Select(ZKST_String("SELECT " + owner + ".zt_row.id FROM " + owner + ".zt_row"), nullptr, &out), 7083);
  EXPECT_EQ(static_cast<long>(got), 5);
  t.Commit();
  ZKMM_Message::Purge();
}

// PostgreSQL on its own refuses further statements in a transaction once one has failed. The layer
// has to hide this: the row before the failure and the row after it are both committed, which
// makes 2.
TEST_P(Database, FailedStatementLeavesTheTransactionUsable) {
  ZKDB_ReadWriteRepositoryTxn t;
  t.ExecuteSql(ZKST_String("INSERT INTO zt_row (id) VALUES (1)"), nullptr);
  EXPECT_THROW(t.ExecuteSql(ZKST_String("INSERT INTO zt_nosuch VALUES (1)"), nullptr), ZKEX_DatabaseException);
  t.ExecuteSql(ZKST_String("INSERT INTO zt_row (id) VALUES (2)"), nullptr);
  t.Commit();
  EXPECT_EQ(Count(), 2);
  ZKMM_Message::Purge();
}

// The inner commit does not end the transaction, since an outer one is still open. The outer
// rollback therefore also removes the inner row and the count is 0.
TEST_P(Database, NestedTransactionsEndWithTheOutermost) {
  {
    ZKDB_ReadWriteRepositoryTxn outer;
    {
      ZKDB_ReadWriteRepositoryTxn inner;
      inner.ExecuteSql(ZKST_String("INSERT INTO zt_row (id) VALUES (1)"), nullptr);
      inner.Commit();
    }
    outer.Rollback();
  }
  EXPECT_EQ(Count(), 0);
  ZKDB_ReadWriteRepositoryTxn t;
  // No row has id 5. Delete treats this as an error and throws, while DeleteIfExists reports it as
  // the return value 7013.
  EXPECT_THROW(t.Delete(ZKST_String("DELETE FROM zt_row WHERE id = 5"), nullptr), ZKEX_DatabaseException);
  EXPECT_EQ(t.DeleteIfExists(ZKST_String("DELETE FROM zt_row WHERE id = 5"), nullptr), 7013);
  t.Commit();
  ZKMM_Message::Purge();
}

TEST_P(Database, TransactionUsedOnAnotherThreadFails) {
  // Belongs to the main thread. The other thread has no connection, so using the object there
  // gives 7069, the same status as asking for the repository directly.
  ZKDB_ReadOnlyRepositoryTxn t;
  long status = 0;
  std::thread([&] {
    ZKLI_List out;
    try {
      t.Select(ZKST_String("SELECT 1 FROM DUAL"), nullptr, &out);
    } catch (const ZKEX_Exception& e) {
      status = e.Status();
    }
  }).join();
  EXPECT_EQ(status, 7069);
  t.Commit();
  ZKMM_Message::Purge();
}

// The statement has two columns. Three outputs give 7018 and one output gives 7019. Each call has
// its own try block, so the second runs although the first throws.
TEST_P(Database, OutputListMismatchIsReported) {
  ZKDB_ReadOnlyRepositoryTxn t;
  ZKVA_Int a, b, c;
  ZKLI_List more, fewer;
  more.Append(&a);
  more.Append(&b);
  more.Append(&c);
  fewer.Append(&a);
  long s1 = 0, s2 = 0;
  try {
    t.Select(ZKST_String("SELECT 1, 2 FROM DUAL"), nullptr, &more);
  } catch (const ZKEX_DatabaseException& e) {
    s1 = e.Status();
  }
  try {
    t.Select(ZKST_String("SELECT 1, 2 FROM DUAL"), nullptr, &fewer);
  } catch (const ZKEX_DatabaseException& e) {
    s2 = e.Status();
  }
  EXPECT_EQ(s1, 7018);
  EXPECT_EQ(s2, 7019);
  t.Commit();
  ZKMM_Message::Purge();
}

TEST_P(Database, LostConnectionClearsTheOpenFlag) {
  // With PostgreSQL the server really stops, and the next statement finds the connection gone.
  // With the embedded service the same loss is simulated by an injected error.
  if (pg_) {
    auto* server = plat::testing::PgServer::Get();
    ASSERT_TRUE(server->Stop());
    ZKDB_ReadOnlyRepositoryTxn t;
    ZKVA_Int one;
    ZKLI_List out;
    out.Append(&one);
    EXPECT_THROW(t.Select(ZKST_String("SELECT 1 FROM DUAL"), nullptr, &out), ZKEX_LostDatabaseConnection);
    EXPECT_EQ(ZKDB_Connection::Repository().OpenFlag(), 0);
    t.Commit();
    // Later tests use the server too, so it has to run again before this one ends.
    ASSERT_TRUE(server->Start());
    return;
  }
  // The error is tied to the text zt_lost. The select below carries it as a column alias, so that
  // statement is the one that fails.
  plat::srv::InjectError({"DEMO", "", "zt_lost", 1, 3113, "", false});
  ZKDB_ReadOnlyRepositoryTxn t;
  ZKVA_Int one;
  ZKLI_List out;
  out.Append(&one);
  EXPECT_THROW(t.Select(ZKST_String("SELECT 1 AS zt_lost FROM DUAL"), nullptr, &out), ZKEX_LostDatabaseConnection);
  EXPECT_EQ(ZKDB_Connection::Repository().OpenFlag(), 0);
  plat::srv::ClearInjections();
  t.Commit();  // does nothing on a lost connection
  ZKMM_Message::Purge();
}

// First shows that a thread without a connection cannot start the statement, then cancels the same
// statement on a thread that has one. A warning stores its status as it is and other exceptions
// store it negated, so the final 7011 proves both the number and the exception type.
TEST_P(Database, CancelFromAnotherThreadRaisesOnTheOwner) {
  std::atomic<bool> done{false};
  long status = 0;
  // Written by the worker and read by the main thread while both run, hence atomic. Zero means
  // that no worker has announced itself yet.
  std::atomic<unsigned long> owner{0};
  std::thread worker([&] {
    owner = ZKUT_WinThread::CurrentThreadId();
    try {
      ZKDB_ReadOnlyRepositoryTxn t;
      ZKVA_Float n;
      ZKLI_List out;
      out.Append(&n);
      t.Select(ZKST_String(pg_ ? "SELECT count(*) FROM generate_series(1, 2000000000)"
                                : "WITH RECURSIVE g(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM g WHERE x < 2000000000) "
                                  "SELECT count(*) FROM g"),
               nullptr, &out);
    } catch (const ZKEX_Warning& e) {
      status = e.Status();
    } catch (const ZKEX_Exception& e) {
      status = -e.Status();
    }
    done = true;
  });
  worker.join();
  EXPECT_EQ(status, -7069);  // a thread without a connection cannot run a statement
  done = false;
  status = 0;
  std::thread worker2([&] {
    owner = ZKUT_WinThread::CurrentThreadId();
    try {
      // Connections belong to threads, so the worker makes its own and must also release it;
      // TearDown on the main thread could not.
      ZKDB_Connection::ConnectToRepository(connect_);
      ZKDB_ReadOnlyRepositoryTxn t;
      ZKVA_Float n;
      ZKLI_List out;
      out.Append(&n);
      // Counting two billion rows takes long enough for the cancel to arrive while the statement
      // is running.
      t.Select(ZKST_String(pg_ ? "SELECT count(*) FROM generate_series(1, 2000000000)"
                                : "WITH RECURSIVE g(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM g WHERE x < 2000000000) "
                                  "SELECT count(*) FROM g"),
               nullptr, &out);
    } catch (const ZKEX_Warning& e) {
      status = e.Status();
    } catch (const ZKEX_Exception& e) {
      status = -e.Status();
    }
    ZKDB_Connection::DisconnectRepository();
    done = true;
  });
  // A break sent before the statement has started may have no effect, so it is repeated every 2
  // milliseconds until the worker reports its end.
  while (!done) {
    if (owner) ZKDB_Connection::BreakRepository(owner);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // The join comes before status is read, since status is a plain variable that the worker writes.
  worker2.join();
  EXPECT_EQ(status, 7011);
}

TEST_P(Database, DescribeListsTheColumns) {
  ZKLI_List binds, columns;
  // Describing needs no value for :d. The columns come back as variables in select order, so index
  // 0 is id, 1 is name and 2 is made.
  ZKDB_Connection::RepositoryDescribe(ZKST_String("SELECT id, name, made FROM zt_row WHERE id = :d"), binds, columns);
  ASSERT_EQ(columns.Count(), 3);
  auto* name = static_cast<ZKDB_Variable*>(columns[1]);
  auto* made = static_cast<ZKDB_Variable*>(columns[2]);
  EXPECT_EQ(name->DisplaySize(), 30);
  EXPECT_EQ(name->Datatype(), ZKVA_STRING);
  EXPECT_EQ(made->Datatype(), ZKVA_DATE);
  // The INTEGER column is reported as a float, not as an integer type.
  EXPECT_EQ(static_cast<ZKDB_Variable*>(columns[0])->Datatype(), ZKVA_FLOAT);
}

// A bind used twice, such as :d in the second query, is listed once, at its first place. Names are
// returned in upper case with the colon, so :d becomes ":D".
TEST_P(Database, DescribeListsEachBindOnce) {
  struct Case {
    const char* query;
    long columns;
    std::vector<std::string> binds;
  } cases[] = {
      {"SELECT id, name FROM zt_row WHERE id = :d", 2, {":D"}},
      {"SELECT id FROM zt_row WHERE id = :d OR name = :e AND id > :d", 1, {":D", ":E"}},
      {"SELECT id, name, made FROM zt_row", 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    ZKLI_List binds, columns;
    ZKDB_Connection::RepositoryDescribe(ZKST_String(c.query), binds, columns);
    EXPECT_EQ(columns.Count(), c.columns);
    std::vector<std::string> names;
    for (long i = 0; i < binds.Count(); ++i) {
      auto* v = static_cast<ZKDB_Variable*>(binds[i]);
      names.push_back(v->Name().Text());
      // The query does not tell a bind's type, so each is described as a string of 255.
      EXPECT_EQ(v->Datatype(), ZKVA_STRING);
      EXPECT_EQ(v->Size(), 255);
      EXPECT_EQ(v->DisplaySize(), 255);
    }
    EXPECT_EQ(names, c.binds);
  }
}

TEST_P(Database, CheckpointAndLogLinesReachTheLogTable) {
  {
    ZKDB_ReadWriteRepositoryTxn t;
    t.ExecuteSql(ZKST_String("CREATE TABLE ZK_LOG_TABLE (ZK_SESSION NUMBER, ZK_TIMESTAMP DATE, ZK_CHECKPOINT DATE, "
                             "ZK_TEXT VARCHAR2(2000))"),
                 nullptr);
    t.Commit();
  }
  ZKDB_LogTable::WipCheckpoint();  // no flag 8 yet: nothing
  // From here on log output goes to the table. The checkpoint called before this must leave no
  // row, which the end of the stream after two rows confirms.
  ZKUT_Workbench::SetWipLogTable(1);
  ZKUT_Workbench::SessionId(42);
  ZKDB_LogTable::WipCheckpoint();
  ZKUT_Workbench::PrintToLog(ZKST_String("a log line"));
  ZKDB_ReadOnlyRepositoryTxn t;
  ZKVA_Int session;
  ZKDT_Date stamp, checkpoint;
  ZKST_String text;
  ZKLI_List out;
  out.Append(&session);
  out.Append(&stamp);
  out.Append(&checkpoint);
  out.Append(&text);
  // Sorting by text keeps the order independent of the time stamps, which can be equal for two
  // rows written so quickly.
  t.OpenStream(ZKST_String("SELECT ZK_SESSION, ZK_TIMESTAMP, ZK_CHECKPOINT, ZK_TEXT FROM ZK_LOG_TABLE ORDER BY ZK_TEXT"),
               nullptr, &out);
  ASSERT_EQ(t.Select(), 7083);
  EXPECT_EQ(static_cast<long>(session), 42);
  ZKST_String checkpoint_text;
  // The expected text comes from message 7824 itself, so the test does not depend on its wording.
  checkpoint_text.Format(7824UL);
  EXPECT_EQ(text.Text(), checkpoint_text.Text());
  EXPECT_FALSE(checkpoint.IsMissing());
  // A checkpoint row carries the same time in both date columns. The plain log line below has a
  // time stamp but a null checkpoint, which tells the two kinds of row apart.
  EXPECT_EQ(checkpoint, stamp);
  ASSERT_EQ(t.Select(), 7083);
  EXPECT_EQ(text.Text(), "a log line");
  EXPECT_TRUE(checkpoint.IsMissing());
  EXPECT_FALSE(stamp.IsMissing());
  EXPECT_EQ(t.Select(), 7022);
  t.CloseStream();
  t.Commit();
}

TEST_P(Database, LocalConnectionNameMeansTheLocalService) {
  if (pg_) GTEST_SKIP() << "the local service is the embedded one";
  // Adds LOCAL, which SetUp does not define, and points it at the same file as DEMO so that the
  // usual logon works there.
  WriteFile("services", "DEMO = sqlite:data/demo.db\nREPOSITORY = sqlite:data/repository.db\n"
                        "LOCAL = sqlite:data/demo.db\n");
  const std::string pw = plat::srv::sim::DemoPassword();
  std::thread([&] {
    // "local_connection" is "LOCAL": the service in other letter case is dropped.
    ZKDB_Connection::ConnectToTarget(ZKST_String("SYSTEM/" + pw + "@local"));
    // The service part is gone from the stored string, while the password is still in it. The
    // display form then leaves out the password too.
    EXPECT_EQ(ZKDB_Connection::TargetConnectString().Text(), "SYSTEM/" + pw);
    ZKST_String shown;
    EXPECT_EQ(ZKUT_Workbench::DisplayConnectStr(ZKDB_Connection::TargetConnectString(), shown).Text(), "SYSTEM");
    // The thread already has a target connection, so the string is not used and this invalid logon
    // raises no error. Each call just adds a use: 1 + 2 = 3.
    ZKDB_Connection::ConnectToTarget(ZKST_String("ignored/x@DEMO"));
    ZKDB_Connection::ConnectToTarget(ZKST_String("ignored/x@DEMO"));
    EXPECT_EQ(ZKDB_Connection::Target().Count(), 3);
    // Gives up all three uses in one call, where DisconnectTarget would be needed once per use.
    ZKDB_Connection::DisconnectTargetAll();
    EXPECT_EQ(ZKDB_Connection::TargetConnected(), 0);
  }).join();
}

TEST_P(Database, AConnectionNeverMadeReportsItsConnectErrorAlone) {
  if (pg_) GTEST_SKIP() << "logon failures are injected into the simulated servers";
  // The server is not there (1034): the logon fails before there is a connection to lose.
  plat::srv::InjectError({service_, "logon", "", 0, 1034, "QMR-01034: the server gone.db is not available", false});
  std::thread([&] {
    // Clears what was pending, so the single message expected below can come only from this logon.
    ZKMM_Message::Purge();
    long status = 0;
    bool lost = false;
    try {
      // A loss is recorded by the flag and other failures by their status, so reporting the wrong
      // exception type makes the test fail.
      ZKDB_Connection::ConnectToTarget(connect_);
    } catch (const ZKEX_LostDatabaseConnection&) {
      lost = true;
    } catch (const ZKEX_Exception& e) {
      status = e.Status();
    }
    EXPECT_FALSE(lost);
    EXPECT_NE(status, 0);  // the logon's own message (each interface has its own)
    EXPECT_NE(status, 7135);
    // One pending message: the connect error with the server's reason.
    ASSERT_EQ(ZKMM_Message::Count(), 1);
    const ZKMM_Message* m = ZKMM_Message::Pending(0);
    // The exception and the pending message have to carry the same number.
    EXPECT_EQ(m->Id(), status);
    std::string inserts;
    for (long i = 0; i < m->InsertCount(); ++i) inserts += m->Insert(int(i)).Text() + " ";
    EXPECT_NE(inserts.find("gone.db"), std::string::npos) << inserts;
    ZKMM_Message::Purge();
    EXPECT_EQ(ZKDB_Connection::TargetConnected(), 0);
  }).join();
}

// The new thread has a target connection and nothing else, so the commit must cope with the absent
// repository connection. The main thread then finds the row, which proves that the later rollback
// had nothing left to undo.
TEST_P(Database, CommitAllCommitsOnlyTheConnectionsOfTheThread) {
  std::thread([&] {
    ZKDB_Connection::ConnectToTarget(connect_);
    {
      ZKDB_ReadWriteTargetTxn t;
      t.ExecuteSql(ZKST_String("INSERT INTO zt_row (id) VALUES (9)"), nullptr);
      zkdb_commit();  // the thread has no repository connection: the target only
      t.Rollback();   // too late: the work is committed
    }
    // Releases the connection on the thread that made it; the fixture cleans up repository
    // connections of the main thread only.
    ZKDB_Connection::DisconnectTarget();
  }).join();
  EXPECT_EQ(Count(), 1);
}

TEST_P(Database, NumbersKeepTheirDigitsAndRangeChecks) {
  {
    ZKDB_ReadWriteRepositoryTxn t;
    t.ExecuteSql(ZKST_String("CREATE TABLE zt_num (id INTEGER, amount NUMBER)"), nullptr);
    // One parse, executed once per row with new binds.
    ZKVA_Int id;
    ZKVA_Number amount;
    ZKLI_List binds;
    binds.Append(&id);
    binds.Append(&amount);
    // Opened with binds and no outputs, the stream only prepares the insert. The ExecuteSql calls
    // without a statement text then run it with the current values.
    t.OpenStream(ZKST_String("INSERT INTO zt_num (id, amount) VALUES (:1, :2)"), &binds, nullptr);
    struct Row {
      long id;
      const char* amount;
    } rows[] = {{1, "12.345"}, {2, "3000000000"}, {3, "-3000000000"}};
    for (const Row& r : rows) {
      // The list refers to id and amount themselves, so new values are assigned to them and the
      // list is not rebuilt.
      id = ZKVA_Int(r.id);
      amount = ZKVA_Number(ZKST_String(r.amount));
      long n = 0;
      t.ExecuteSql(&binds, &n);
      EXPECT_EQ(n, 1);
    }
    t.CloseStream();
    // The fourth row has no amount and supplies the null case for all three output types.
    t.ExecuteSql(ZKST_String("INSERT INTO zt_num (id) VALUES (4)"), nullptr);
    t.Commit();
  }
  ZKDB_ReadOnlyRepositoryTxn t;
  ZKVA_Int id, as_int;
  ZKVA_Float as_float;
  ZKVA_Number as_number;
  ZKLI_List out;
  out.Append(&id);
  out.Append(&as_int);
  out.Append(&as_float);
  out.Append(&as_number);
  // One column is read into an integer, a float and a number, so each row shows the three
  // conversions side by side.
  t.OpenStream(ZKST_String("SELECT id, amount, amount, amount FROM zt_num ORDER BY id"), nullptr, &out);
  ASSERT_EQ(t.Select(), 7083);
  // The integer drops the fraction: 12.345 becomes 12, while the other two outputs keep it.
  EXPECT_EQ(static_cast<long>(as_int), 12);
  EXPECT_DOUBLE_EQ(static_cast<double>(as_float), 12.345);
  ZKST_String text;
  as_number.String(text);
  EXPECT_EQ(text.Text(), "12.345");
  ASSERT_EQ(t.Select(), 7083);
  // 3000000000 fits in 64 bits but not in 32. A value out of range becomes missing; it is neither
  // wrapped nor clipped to the limit.
  EXPECT_TRUE(as_int.IsMissing());  // above the integer range
  ASSERT_EQ(t.Select(), 7083);
  EXPECT_TRUE(as_int.IsMissing());  // below it
  ASSERT_EQ(t.Select(), 7083);
  EXPECT_TRUE(as_int.IsMissing());  // null
  EXPECT_TRUE(as_float.IsMissing());
  EXPECT_TRUE(as_number.IsMissing());
  EXPECT_EQ(t.Select(), 7022);
  t.CloseStream();
  t.Commit();
  ZKDB_ReadWriteRepositoryTxn drop;
  drop.ExecuteSql(ZKST_String("DROP TABLE zt_num"), nullptr);
  drop.Commit();
}

// The digits must come back as the same text, not merely as an equal number. 9223372036854775807
// shows why a double will not do: it would round to 9223372036854775808.
TEST_P(Database, DecimalNumbersReadBackTheDigitsTheyBound) {
  // 15 to 38 digits: those a double holds and those it does not.
  const char* values[] = {"123456789012345",
                          "98765432109876.125",
                          "1234567.891011121",
                          "0.000001",
                          "-9223372036854775808",
                          "9223372036854775807",
                          "12345678901234567890",
                          "-0.12345678901234567890123456789",
                          "12345678901234567890123456789012345678",
                          "1234567890123456789.0123456789012345678",
                          "-99999999999999999999999999999999999999"};
  {
    ZKDB_ReadWriteRepositoryTxn t;
    t.ExecuteSql(ZKST_String("CREATE TABLE zt_num (id INTEGER, amount NUMBER)"), nullptr);
    ZKVA_Int id;
    ZKVA_Number amount;
    ZKLI_List binds;
    binds.Append(&id);
    binds.Append(&amount);
    t.OpenStream(ZKST_String("INSERT INTO zt_num (id, amount) VALUES (:1, :2)"), &binds, nullptr);
    long k = 0;
    for (const char* v : values) {
      id = ZKVA_Int(++k);
      amount = ZKVA_Number(ZKST_String(v));
      // Checks the parsed number before it is stored, so that a digit lost in parsing is not taken
      // for one lost in the database.
      ASSERT_EQ(amount.Text().Text(), v);
      t.ExecuteSql(&binds, nullptr);
    }
    t.CloseStream();
    t.Commit();
  }
  {
    ZKDB_ReadOnlyRepositoryTxn t;
    ZKVA_Number amount;
    ZKLI_List out;
    out.Append(&amount);
    t.OpenStream(ZKST_String("SELECT amount FROM zt_num ORDER BY id"), nullptr, &out);
    for (const char* v : values) {
      ASSERT_EQ(t.Select(), 7083) << v;
      EXPECT_EQ(amount.Text().Text(), v);
    }
    EXPECT_EQ(t.Select(), 7022);
    t.CloseStream();
    // The number bound again finds its row.
    for (const char* v : values) {
      // Searching by the bound number must match exactly one row. This fails if the bind is
      // converted differently from the stored value, or if near values become equal.
      ZKVA_Number key{ZKST_String(v)};
      ZKVA_Int n;
      ZKLI_List in, count;
      in.Append(&key);
      count.Append(&n);
      t.Select(ZKST_String("SELECT count(*) FROM zt_num WHERE amount = :1"), &in, &count);
      EXPECT_EQ(static_cast<long>(n), 1) << v;
    }
    t.Commit();
  }
  ZKDB_ReadWriteRepositoryTxn drop;
  drop.ExecuteSql(ZKST_String("DROP TABLE zt_num"), nullptr);
  drop.Commit();
}

// The holder must give back exactly the uses it took, whether its connect succeeded or threw.
// SetUp's own use keeps the count at 1 throughout.
TEST_P(Database, HolderUndoesTheUseOfAFailedConnect) {
  if (pg_) GTEST_SKIP() << "the failure is injected into the embedded server";
  EXPECT_EQ(ZKDB_Connection::Repository().Count(), 1);
  // The failure hits the user query and not the logon, at a point where the connection has already
  // counted the new use.
  plat::srv::InjectError({"DEMO", "", "SELECT USER FROM DUAL", 1, 942, "", false});
  {
    ZKDB_RepositoryConnection holder;
    EXPECT_THROW(holder.Connect(connect_), ZKEX_DatabaseException);
    // Connect threw, yet the holder records the use. Its destructor at the end of the block takes
    // the count from 2 back to 1.
    EXPECT_EQ(holder.Connected(), 1);
    EXPECT_EQ(ZKDB_Connection::Repository().Count(), 2);
  }
  EXPECT_EQ(ZKDB_Connection::Repository().Count(), 1);
  {
    ZKDB_RepositoryConnection holder(connect_);
    EXPECT_EQ(ZKDB_Connection::Repository().Count(), 2);
    holder.Disconnect();
    // A second release would bring the count to 0 and close the connection that SetUp made.
    holder.Disconnect();  // once only
    EXPECT_EQ(ZKDB_Connection::Repository().Count(), 1);
  }
  EXPECT_EQ(ZKDB_Connection::RepositoryConnected(), 1);
}

// Runs every test of the fixture once per backend and uses the parameter as the last part of the
// test's name. SetUp compares the same string to choose the server.
INSTANTIATE_TEST_SUITE_P(Backends, Database, ::testing::Values("sqlite", "postgresql"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

}  // namespace
