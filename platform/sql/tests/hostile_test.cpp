// Hostile statements of an ordinary user, each sent through the worksheet,
// as an explicit statement of the worksheet's session, and through the
// foundation's client library: each is refused with the server's error, and
// nothing it aimed at changes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "plat/qmr804.h"
#include "plat/server/serversession.h"
#include "plat/server/simulator.h"
#include "plat/sql/cowubses.h"
#include "plat/sql/cowubstmt.h"
#include "plat/testing/fixture.h"

namespace {

namespace sim = plat::srv::sim;

// The worksheet's callbacks: its output, and the logon answered from the fields.
struct Sheet {
  std::string output, user, password;
};
int32_t Output(void*, const char* text, uint32_t n, void* ctx, int32_t) {
  static_cast<Sheet*>(ctx)->output.append(text, n);
  return 0;
}
int32_t OutputEnd(void*, void*) { return 0; }
int32_t Spool(void*, int32_t, void*) { return 0; }
int32_t Prompt(void*, const char*, const char*, int32_t, char*, uint32_t*, void*) { return 0; }
int32_t Logon(void*, char** bufs, uint32_t* lens, int32_t* role, void* ctx) {
  const Sheet& s = *static_cast<Sheet*>(ctx);
  std::snprintf(bufs[0], kWubUserBufferSize, "%s", s.user.c_str());
  std::snprintf(bufs[1], kWubPasswordBufferSize, "%s", s.password.c_str());
  std::snprintf(bufs[2], kWubServiceBufferSize, "%s", "DEMO");
  lens[0] = static_cast<uint32_t>(s.user.size());
  lens[1] = static_cast<uint32_t>(s.password.size());
  lens[2] = 4;
  *role = 0;
  return 0;
}
int32_t Complete(void*, void*, void*) { return 0; }

class HostileUserTest : public plat::testing::TempEnv {
 protected:
  void SetUp() override {
    TempEnv::SetUp();
    pw_ = sim::DemoPassword();
    sheet_.user = "KYBOPER";
    sheet_.password = pw_;
    ASSERT_EQ(ws_.InitializeWorkSheet(nullptr, &sheet_, Output, OutputEnd, Spool, Prompt, Logon), 0);
    ASSERT_NE(Sheet("connect KYBOPER@DEMO\n").find("Connected"), std::string::npos) << sheet_.output;
    ASSERT_EQ(explicit_.OpenSession("KYBOPER", pw_.c_str(), "DEMO", 0), 0);
    ASSERT_EQ(twlog(&lda_, hda_, "KYBOPER", -1, pw_.c_str(), -1, "DEMO", -1, 0), 0);
    ASSERT_EQ(sys_.OpenSession("SYSTEM", pw_.c_str(), "DEMO", 0), 0);
  }
  void TearDown() override {
    twlogof(&lda_);
    ws_.CloseSession();
    explicit_.CloseSession();
    sys_.CloseSession();
    TempEnv::TearDown();
  }

  std::string Sheet(const std::string& text) {
    sheet_.output.clear();
    ws_.ExecuteBuffer(text, Complete, nullptr);
    return sheet_.output;
  }
  // The error number each path gives (0: it ran).
  int Worksheet(const std::string& sql) {
    const std::string out = Sheet(sql + ";\n");
    const size_t at = out.find("QMR-");
    return at == std::string::npos ? 0 : std::atoi(out.c_str() + at + 4);
  }
  int Explicit(CoWubSes& s, const std::string& sql) {
    CoWubStmt st(&s);
    st.SetSQLText(sql);
    if (st.DoSQL() == 0) return 0;
    short number = 0;
    st.GetError(nullptr, &number, nullptr);
    return number;
  }
  int Client(const std::string& sql) {
    tw_cda c;
    int rc = twopen(&c, &lda_, nullptr, -1, -1, nullptr, -1);
    if (!rc) rc = twparse(&c, sql.c_str(), -1, 1, 2);
    if (!rc) rc = twexec(&c);
    twclose(&c);
    return rc;
  }
  // One value the administrator reads.
  std::string AdminValue(const std::string& sql) {
    CoWubStmt st(&sys_);
    st.SetSQLText(sql);
    EXPECT_EQ(st.DoSQL(), 0) << sql;
    std::unique_ptr<QveDataSet> rows(st.GetData());
    return rows && rows->NumRows() == 1 ? rows->GetItem(0, 0) : "<none>";
  }

  std::string pw_;
  struct Sheet sheet_;
  CoWubSes ws_, explicit_, sys_;
  tw_lda lda_{};
  unsigned char hda_[256]{};
};

TEST_F(HostileUserTest, EachHostileStatementIsRefusedWithTheServersErrorOnEveryPath) {
  // A table of SYSTEM's that KYBOPER holds no grant on, and a sequence of SALES.
  ASSERT_EQ(Explicit(sys_, "CREATE TABLE payroll (pay INTEGER)"), 0);
  ASSERT_EQ(Explicit(sys_, "COMMIT"), 0);
  const std::string seq = AdminValue("SELECT last_number FROM sim_sequence WHERE owner = 'SALES' AND name = 'ORDER_SEQ'");
  struct Case {
    const char* sql;
    int number;
  } cases[] = {
      // Definitions read no engine table on the user's behalf.
      {"create table mm as select type, name, sql from sqlite_master", 942},
      {"CREATE TABLE mm AS SELECT * FROM \"SQLITE_MASTER\"", 942},
      {"create table mm as select name from [sqlite_schema]", 942},
      {"create view mv as select sql from sqlite_master", 942},
      {"create table mm as select sql from sqlite_temp_master", 942},
      // Only the dialect's functions.
      {"select fts3_tokenizer('simple') from dual", 904},
      {"select fts3_tokenizer('simple', x'00') from dual", 904},
      {"create table mm as select fts3_tokenizer('simple') a from dual", 904},
      {"select sqlite_version() from dual", 904},
      {"select load_extension('x') from dual", 904},
      {"select sim_password_ok('x', 'y') from dual", 904},
      // The catalogue views show no other user's tables.
      {"select table_name from sim_v_tables where owner = 'SYSTEM' and table_name = 'PAYROLL' and 1 / 0 is null", 0},
      // A query of the user's own named as a dictionary view reads nothing on its behalf.
      {"with sim_v_tables as (select name from sim_user) select * from sim_v_tables", 942},
      // Sequences change only through their statements.
      {"update zk_sequence set value = 0", 942},
      {"delete from sim_sequence", 942},
      {"update sim_sequence set last_number = '1'", 942},
      {"drop sequence sales.order_seq", 1031},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Worksheet(c.sql), c.number) << "worksheet: " << c.sql << "\n" << sheet_.output;
    EXPECT_EQ(Explicit(explicit_, c.sql), c.number) << "explicit: " << c.sql;
    EXPECT_EQ(Client(c.sql), c.number) << "client: " << c.sql;
    twrol(&lda_);
    Sheet("rollback;\n");
  }
  // Nothing was made, and nothing changed.
  EXPECT_EQ(AdminValue("SELECT count(*) FROM sim_v_tables WHERE OWNER = 'KYBOPER' AND TABLE_NAME LIKE 'M%'"), "0");
  EXPECT_EQ(AdminValue("SELECT last_number FROM sim_sequence WHERE owner = 'SALES' AND name = 'ORDER_SEQ'"), seq);
  // The catalogue views list the user's own tables, and another's once granted.
  Sheet("create table mine (a integer);\ncommit;\n");
  auto listed = [&] {
    const std::string out = Sheet("select owner || '.' || table_name t from sim_v_tables where table_name in"
                                  " ('MINE', 'PAYROLL') order by 1;\n");
    return (out.find("KYBOPER.MINE") != std::string::npos ? 1 : 0) +
           (out.find("SYSTEM.PAYROLL") != std::string::npos ? 2 : 0);
  };
  EXPECT_EQ(listed(), 1) << sheet_.output;
  sim::GrantOnTable("DEMO", "KYBOPER", "SELECT", "SYSTEM", "PAYROLL");
  EXPECT_EQ(listed(), 3) << sheet_.output;
}

}  // namespace
