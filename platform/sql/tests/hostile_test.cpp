// Hostile statements of an ordinary user, each sent through the worksheet,
// as an explicit statement of the worksheet's session, and through the
// foundation's client library: each is refused with the server's error, and
// nothing it aimed at changes.
#include "pathsfixture.h"

namespace {

using paths::PathsTest;
namespace sim = plat::srv::sim;

class HostileUserTest : public PathsTest {};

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
      {"delete from sqlite_sequence", 942},
      // Only the dialect's functions.
      {"select fts3_tokenizer('simple') from dual", 904},
      {"select fts3_tokenizer('simple', x'00') from dual", 904},
      {"create table mm as select fts3_tokenizer('simple') a from dual", 904},
      {"select sqlite_version() from dual", 904},
      {"select load_extension('x') from dual", 904},
      {"select sim_password_ok('x', 'y') from dual", 904},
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
  // The catalogue views list the user's own tables, and another's once granted, on every path.
  ASSERT_EQ(Worksheet("create table mine (a integer)"), 0);
  ASSERT_EQ(Worksheet("commit"), 0);
  const std::string query = "SELECT count(*) FROM sim_v_tables WHERE TABLE_NAME IN ('MINE', 'PAYROLL')";
  const std::string client = "SELECT count(*) FROM SYS.ALL_TABLES WHERE TABLE_NAME IN ('MINE', 'PAYROLL')";
  auto seen = [&] {
    const std::string sheet =
        Sheet("SELECT 'seen ' || count(*) AS seen FROM sim_v_tables WHERE TABLE_NAME IN ('MINE', 'PAYROLL');\n");
    const size_t at = sheet.find("seen ", sheet.find('\n'));
    const std::vector<std::string> rows = Rows(query);
    return std::vector<std::string>{at == std::string::npos ? sheet : sheet.substr(at + 5, 1),
                                    rows.empty() ? "" : rows[0], ClientValue(client)};
  };
  EXPECT_EQ(seen(), (std::vector<std::string>{"1", "1", "1"}));
  sim::GrantOnTable("DEMO", "KYBOPER", "SELECT", "SYSTEM", "PAYROLL");
  EXPECT_EQ(seen(), (std::vector<std::string>{"2", "2", "2"}));
}

}  // namespace
