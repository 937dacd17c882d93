// Statements are split by the grammar: a ";" inside a literal, a quoted name,
// a comment or a PL/SQL block does not end a statement.
#include <gtest/gtest.h>

#include "zksm_test_support.h"

namespace {

using zksm_test::Parsed;
using zksm_test::Split;

// Checks where the parser ends one SQL statement and starts the next, and which node types it
// gives the trees. Most tests pass text to Split, which collects the root type and saved source of
// each statement, and compare the list exactly, blanks included. Where child types or a parser
// without a goal are wanted, the test builds its own ZKPR_Parser_mwro. Failures are checked
// through the exception and the first pending message.
class SqlSplit : public zksm_test::SqlEnv {};

struct SplitCase {
  const char* name;
  const char* text;
  // The statements in source order; a wrong split shows up as a different number of entries even
  // when the texts joined together would be the same.
  std::vector<Parsed> expected;
};

// The saved text keeps the closing ";" and inner comments but not the blanks between statements:
// "DROP TABLE b;  COMMIT;" gives "COMMIT;" without its two leading blanks. A "/" after a block
// adds no entry, whereas a lone ";" is a statement of its own.
TEST_F(SqlSplit, SemicolonsInsideLiteralsCommentsAndBlocks) {
  const SplitCase cases[] = {
      {"literal", "INSERT INTO t VALUES ('a;b');\nCOMMIT;",
       {{302, "INSERT INTO t VALUES ('a;b');"}, {401, "COMMIT;"}}},
      {"quoted name", "CREATE TABLE \"x;y\" (a INT);", {{405, "CREATE TABLE \"x;y\" (a INT);"}}},
      {"block comment", "SELECT 1 /* a; b */ FROM dual;", {{316, "SELECT 1 /* a; b */ FROM dual;"}}},
      {"line comment", "SELECT 1 -- a; b\n FROM dual;", {{316, "SELECT 1 -- a; b\n FROM dual;"}}},
      {"two on a line", "CREATE TABLE t (a INT); INSERT INTO t VALUES (1);",
       {{405, "CREATE TABLE t (a INT);"}, {302, "INSERT INTO t VALUES (1);"}}},
      {"three on a line", "DROP TABLE a;DROP TABLE b;  COMMIT;",
       {{402, "DROP TABLE a;"}, {402, "DROP TABLE b;"}, {401, "COMMIT;"}}},
      {"lone semicolon", ";\nCOMMIT;", {{401, ";"}, {401, "COMMIT;"}}},
      {"block", "BEGIN\n  x := 1;\n  IF x = 1 THEN y := 2; END IF;\nEND;\n/",
       {{403, "BEGIN\n  x := 1;\n  IF x = 1 THEN y := 2; END IF;\nEND;"}}},
      {"nested block and case", "BEGIN BEGIN a; END; b := CASE WHEN c THEN 1 END; END;",
       {{403, "BEGIN BEGIN a; END; b := CASE WHEN c THEN 1 END; END;"}}},
      {"procedure", "CREATE OR REPLACE PROCEDURE p IS v INT; BEGIN v := 1; END;",
       {{405, "CREATE OR REPLACE PROCEDURE p IS v INT; BEGIN v := 1; END;"}}},
      {"package", "CREATE PACKAGE BODY k AS PROCEDURE p IS BEGIN NULL; END; END k;\n/",
       {{405, "CREATE PACKAGE BODY k AS PROCEDURE p IS BEGIN NULL; END; END k;"}}},
      {"trigger", "CREATE TRIGGER tr AFTER INSERT ON t BEGIN INSERT INTO u VALUES (1); END;",
       {{405, "CREATE TRIGGER tr AFTER INSERT ON t BEGIN INSERT INTO u VALUES (1); END;"}}},
      {"execute", "EXECUTE pkg.proc(1);\nEXECUTE IMMEDIATE 'x;y';",
       {{300, "EXECUTE pkg.proc(1);"}, {299, "EXECUTE IMMEDIATE 'x;y';"}}},
      {"loop", "FOR i IN 1..3 LOOP a(i); END LOOP;", {{403, "FOR i IN 1..3 LOOP a(i); END LOOP;"}}},
      {"join keywords outside queries",
       "GRANT SELECT ON t TO u; CREATE VIEW v AS SELECT a FROM t LEFT JOIN w ON t.a = w.a WITH READ ONLY;\n"
       "BEGIN IF a THEN b := CASE c WHEN 1 THEN 2 ELSE 3 END; ELSE NULL; END IF; END;",
       {{401, "GRANT SELECT ON t TO u;"},
        {405, "CREATE VIEW v AS SELECT a FROM t LEFT JOIN w ON t.a = w.a WITH READ ONLY;"},
        {403, "BEGIN IF a THEN b := CASE c WHEN 1 THEN 2 ELSE 3 END; ELSE NULL; END IF; END;"}}},
      {"a join in a query", "SELECT a FROM t FULL OUTER JOIN w USING (a) WHERE b = CASE WHEN c THEN 1 END;",
       {{316, "SELECT a FROM t FULL OUTER JOIN w USING (a) WHERE b = CASE WHEN c THEN 1 END;"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Caught inside the loop so that a syntax error in one case is reported with its messages and
    // the remaining cases still run.
    try {
      EXPECT_EQ(Split(c.text), c.expected);
    } catch (const ZKEX_Exception& e) {
      std::string all;
      for (const auto& m : Messages()) all += m.second + "\n";
      ADD_FAILURE() << "status " << e.Status() << ": " << all;
    }
  }
}

TEST_F(SqlSplit, ChildNodeTypesOfUnits) {
  struct Child {
    const char* text;
    int root, child;
  };
  const Child cases[] = {
      {"DROP TRIGGER tr;", 402, 414},
      {"CREATE FUNCTION f RETURN INT IS BEGIN RETURN 1; END;", 405, 774},
      {"CREATE PROCEDURE p AS BEGIN NULL; END;", 405, 775},
      {"CREATE OR REPLACE PACKAGE k AS PROCEDURE p; END k;", 405, 822},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<int> seen;
    // Split keeps just the root type and text, so this test sets up a parser with a callback that
    // looks at the tree itself.
    ZKPR_Parser_mwro p(ZKPR_SRC_BUFFER);
    zksm_test::Script_settings(p);
    struct Cb : ZKPR_AstCallback {
      std::vector<int>* seen;
      ZKPR_AstCallback* Clone() const override { return new Cb(*this); }
      void ProcessAst(zkpr_tree* t) override {
        seen->push_back(t->type);
        // A root without children is recorded as -1 instead of reading a child that is not there.
        seen->push_back(t->count ? t->u.child[0]->type : -1);
      }
    } cb;
    // Set before the callback is handed over, because a clone copies the pointer as it stands at
    // that moment.
    cb.seen = &seen;
    p.Ast_cb(cb);
    p.Input_buffer(c.text);
    p.Parse();
    // Exactly two numbers also means exactly one statement: an inner ";" taken as an end would add
    // another pair.
    EXPECT_EQ(seen, (std::vector<int>{c.root, c.child}));
  }
}

TEST_F(SqlSplit, LoneSlashBuildsNoTree) { EXPECT_TRUE(Split("/").empty()); }

// Script_settings is left out on purpose, so no goal is set and even "COMMIT;", which parses in
// the tests above, is refused.
TEST_F(SqlSplit, NoGoalFailsAtTheFirstToken) {
  ZKPR_Parser_mwro p(ZKPR_SRC_BUFFER);
  p.Input_buffer("COMMIT;");
  EXPECT_THROW(p.Parse(), ZKEX_Exception);
  auto m = Messages();
  ASSERT_FALSE(m.empty());
  EXPECT_EQ(m[0].first, 7064);
}

// The quote opened on the second line is never closed, so the literal runs to the end of the
// input. The COMMIT before it is well formed and does not keep the parse from failing.
TEST_F(SqlSplit, UnterminatedLiteralIsASyntaxErrorWithItsLine) {
  EXPECT_THROW(Split("COMMIT;\nINSERT INTO t VALUES ('abc);\n"), ZKEX_Exception);
  auto m = Messages();
  ASSERT_FALSE(m.empty());
  EXPECT_EQ(m[0].first, 7064);
}

}  // namespace
