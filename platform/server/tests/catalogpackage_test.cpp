/*
 * Feeds procedural blocks to RunCatalogBlock and looks at what they leave in the catalog's tables.
 * The fixture makes a catalog in a temporary environment with one target database registered.
 * Block wraps a body in the declarations and the setDatabase call for that target, Run turns the
 * outcome into an error number, and Lines reads a stored script back by plain SQL, past the
 * package. One test takes a script through replacing, reading and deleting, so its steps depend on
 * their order. The other sends blocks that must be refused, then counts rows to see that the
 * catalog is as it was.
 */
#include "plat/server/catalogpackage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "plat/server/database.h"
#include "plat/server/servererror.h"
#include "plat/server/services.h"
#include "plat/server/simulator.h"
#include "plat/testing/fixture.h"

namespace {

using namespace plat::srv;

// A catalog with the demo target registered in it.
class CatalogPackage : public plat::testing::TempEnv {
 protected:
  void SetUp() override {
    TempEnv::SetUp();
    // The stream is a temporary, so the line is flushed and the file closed before the next
    // statement looks for CATALOG by name. Appending keeps the services already listed.
    std::ofstream(servicesFile(), std::ios::app) << "CATALOG = sqlite:catalog.db\n";
    sim::CreateRecoveryCatalog("CATALOG");
    db_ = Database::Open(ResolveService("CATALOG"));
    // Name, id, reset change and reset time are the values Block sends to setDatabase. Change them
    // in both places, or the blocks meant to succeed no longer describe the registered target.
    db_->Execute(
        "INSERT INTO rc_database (db_id, db_name, reset_change, reset_time) VALUES (1234, 'DEMO', 1, "
        "'1998-03-15 10:20:30')");
  }
  // Joins the pieces without escaping or adding separators: a body has to end its last statement
  // with a newline, since "end;" follows directly. Passing another name or id gives a block for a
  // target that is not registered.
  static std::string Block(const std::string& body, const std::string& name = "DEMO", int id = 1234) {
    return "declare\ndb_name     varchar2(8);\nreset_scn   number;\nreset_time  date;\ndb_id       number;\n"
           "line\t\t\tvarchar2(1024);\nbegin\ndb_name := '" +
           name + "';\ndb_id := " + std::to_string(id) +
           ";\nreset_scn := 1;\nreset_time := to_date('03-15-1998 10:20:30','MM-DD-YYYY HH24:MI:SS');\n"
           "stw_ledger.setDatabase(db_name, reset_scn, reset_time ,db_id);\n" +
           body + "end;\n";
  }
  // Gives 0 for a block that ran, else the server's error number. Another kind of exception passes
  // through and fails the test.
  int Run(const std::string& text) {
    try {
      RunCatalogBlock(*db_, text);
      return 0;
    } catch (const ServerError& e) {
      return e.number();
    }
  }
  // The inner query sorts by line_no so that the text is joined in script order. The "|" stands
  // between lines, while each line still shows its own "\r\n". A name with no lines still yields
  // one row, because an aggregate without GROUP BY returns one.
  std::string Lines(const std::string& script) {
    Rows r;
    db_->Execute(
        "SELECT group_concat(text, '|') FROM (SELECT l.text FROM rc_script s JOIN rc_script_line l"
        " ON l.script_key = s.script_key WHERE s.name = :n ORDER BY l.line_no)",
        {Bind::Text(":n", script)}, &r);
    return r.at(0, 0);
  }
  std::shared_ptr<Database> db_;
};

TEST_F(CatalogPackage, ReplaceReadAndDeleteAStoredScript) {
  const std::string replace = Block(
      "stw_ledger.replaceScript('nightly');\n"
      "line := '{\r\n';stw_ledger.putLine(line);\n"
      "line := 'backup ( tablespace ''A;B'' );\r\n';stw_ledger.putLine(line);\n"
      "line := '}\r\n';stw_ledger.putLine(line);\n"
      "stw_ledger.commitChanges;\t\n");
  EXPECT_TRUE(IsCatalogBlock(replace));
  EXPECT_FALSE(IsCatalogBlock("SELECT 1 FROM rc_script"));
  ASSERT_EQ(Run(replace), 0);
  // The doubled quotes of ''A;B'' are stored as single ones, and the semicolon inside the literal
  // does not end the statement.
  EXPECT_EQ(Lines("nightly"), "{\r\n|backup ( tablespace 'A;B' );\r\n|}\r\n");
  // Replaced again with fewer lines: only these remain.
  ASSERT_EQ(Run(Block("stw_ledger.replaceScript('nightly');\nline := 'x\r\n';stw_ledger.putLine(line);\n"
                      "stw_ledger.commitChanges;\t\n")),
            0);
  EXPECT_EQ(Lines("nightly"), "x\r\n");

  // The loop in the next block inserts into this table, so it has to exist first.
  db_->Execute("CREATE TABLE QRM_Kyb_Tmp_StoredScriptTable (name VARCHAR(1024))");
  ASSERT_EQ(Run(Block("stw_ledger.getScript('nightly');\nloop\t\nline := stw_ledger.getLine();\t\n"
                      "if line is null then \nexit;\nelse insert into QRM_Kyb_Tmp_StoredScriptTable (name) values "
                      "(line);\n\tend if;\nend loop;\ncommit;\n")),
            0);
  Rows r;
  db_->Execute("SELECT name FROM QRM_Kyb_Tmp_StoredScriptTable", {}, &r);
  // One row shows that the loop stopped at the null line after the script's single line and did
  // not insert the null.
  ASSERT_EQ(r.count(), 1u);
  EXPECT_EQ(r.at(0, 0), "x\r\n");
  // The server's own tables take no lines.
  EXPECT_EQ(Run(Block("stw_ledger.getScript('nightly');\nloop\t\nline := stw_ledger.getLine();\t\n"
                      "if line is null then \nexit;\nelse insert into sim_role (name) values "
                      "(line);\n\tend if;\nend loop;\ncommit;\n")),
            1031);

  ASSERT_EQ(Run(Block("stw_ledger.deleteScript('nightly');\nstw_ledger.commitChanges;\t\n")), 0);
  Rows left;
  db_->Execute("SELECT count(*) FROM rc_script", {}, &left);
  EXPECT_EQ(left.at(0, 0), "0");
}

TEST_F(CatalogPackage, OtherBlocksAreRefusedAndChangeNothing) {
  // The numbers tell the refusals apart: 20001 when no registered target was set, by a wrong name,
  // a wrong id or no setDatabase call; 20400 for deleting a script that is not there; 6550 for a
  // text the package cannot read. The block cut to 200 characters ends inside the date literal of
  // reset_time, since the text before that literal takes 193.
  struct Case {
    std::string text;
    int error;
  } cases[] = {
      {Block("stw_ledger.replaceScript('s');\n", "OTHER"), 20001},
      {Block("stw_ledger.replaceScript('s');\n", "DEMO", 99), 20001},
      {Block("stw_ledger.deleteScript('none');\nstw_ledger.commitChanges;\t\n"), 20400},
      // A quote that ends the literal early makes a statement the package does not know.
      {Block("stw_ledger.replaceScript('s');\nline := 'a'; delete from rc_database; --';stw_ledger.putLine(line);\n"
             "stw_ledger.commitChanges;\t\n"),
       6550},
      {Block("stw_ledger.getScript('s');\nloop\t\nline := stw_ledger.getLine();\t\nif line is null then \nexit;\n"
             "else insert into rc_database; drop table x (name) values (line);\n\tend if;\nend loop;\ncommit;\n"),
       6550},
      {Block("stw_ledger.replaceScript('s');\nline := 'a';stw_ledger.putLine(line);\nstw_ledger.commitChanges;\t\n")
           .substr(0, 200),
       6550},
      {"declare\nbegin\nstw_ledger.replaceScript('s');\nend;\n", 20001},
      // A number no catalog number holds.
      {[&] {
         std::string t = Block("stw_ledger.replaceScript('s');\n");
         // 13 is the length of "db_id := 1234", so just the assignment is exchanged. The
         // declaration of db_id comes earlier but has no ":=", so find passes over it.
         t.replace(t.find("db_id := 1234"), 13, "db_id := 99999999999999999999");
         return t;
       }(),
       6550},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.text), c.error) << c.text;
  // The cases share one catalog, so a single look at the end covers them together: 0 scripts
  // stored, and the 1 database row from SetUp still there in spite of the "delete from
  // rc_database" case.
  Rows r;
  db_->Execute("SELECT (SELECT count(*) FROM rc_script) || '/' || (SELECT count(*) FROM rc_database)", {}, &r);
  EXPECT_EQ(r.at(0, 0), "0/1");
}

}  // namespace
