/*
 * Parses small action catalogues written out in the test and checks the text they render, the
 * parameters they refuse and the errors a damaged catalogue raises. Text goes in through Parse,
 * Find picks an action by name, ValidateParams checks the caller's values and RenderServerText
 * puts them into the server line. Two helpers carry the cases, one answering the rendered text and
 * one turning a refusal into a number. The long-clause test depends on the last accepted clause
 * being kept per thread, so the order of its checks matters. The last test reads the built-in
 * catalogue instead.
 */
#include "plat/sql/catalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "plat/server/servererror.h"

namespace {

using plat::sql::Action;
using plat::sql::Catalogue;
using plat::sql::CatalogueError;

// Parameters are given in the order of the param lines, not of their places in the text: Dest
// takes dest before group, yet its server line puts group first. A blank inside the braces, as in
// "{ group}", belongs to the value and goes away when the value is empty.
const char kSample[] =
    "# sample\n"
    "action Alter statement\n"
    "param ts ident\n"
    "param clause fragment \" ONLINE\" | \" OFFLINE\" | \"\"\n"
    "param file value\n"
    "server ALTER TABLESPACE {ts}{clause} -- {file}\n"
    "sim UPDATE t SET s = :clause WHERE n = {ts}\n"
    "ifnone 959 no {ts}\n"
    "end\n"
    "action Dest statement\n"
    "param dest fragment \"\" | \"TO '*'\"\n"
    "param group fragment \"\" | \"#\"\n"
    "param n number\n"
    "param who qname\n"
    "param pw password\n"
    "server ARCHIVE{ group}{ dest} {n} {who} IDENTIFIED BY {pw}\n"
    "sim SELECT :dest\n"
    "end\n"
    "action List query\n"
    "requires open\n"
    "param job number\n"
    "param files value rest\n"
    "sql SELECT x FROM y\n"
    "+ WHERE a = {job} AND b IN ({files})\n"
    "end\n";

std::string Render(const Catalogue& c, const char* action, const std::vector<std::string>& params) {
  const Action* a = c.Find(action);
  EXPECT_NE(a, nullptr);
  return plat::sql::RenderServerText(*a, plat::sql::ValidateParams(*a, params));
}

// Answers 0 when the parameters are accepted, the server's error number when a value is refused,
// and -1 for a ClientFault, which the cases below get from a wrong number of parameters.
int Refusal(const Catalogue& c, const char* action, const std::vector<std::string>& params) {
  try {
    Render(c, action, params);
    return 0;
  } catch (const plat::srv::ServerError& e) {
    return e.number();
  } catch (const plat::srv::ClientFault&) {
    return -1;
  }
}

TEST(CatalogueTest, ParsesActionsAndRendersTheirText) {
  Catalogue c;
  c.Parse(kSample, "sample.act");
  ASSERT_EQ(c.size(), 3u);
  const Action* a = c.Find("Alter");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->kind, Action::Kind::Statement);
  ASSERT_EQ(a->steps.size(), 1u);
  // The sim line holds both a bind, :clause, and the name {ts}, which has to stand in the text
  // itself; that makes the step a spliced one.
  EXPECT_TRUE(a->steps[0].spliced);
  EXPECT_EQ(a->steps[0].ifnoneNumber, 959);
  EXPECT_EQ(c.Find("List")->needs, plat::srv::InstanceState::Open);
  // Alter has no "requires" line, so Started is what an action gets by default.
  EXPECT_EQ(c.Find("Alter")->needs, plat::srv::InstanceState::Started);
  // The "+" line is joined to the one above with a single blank, and the braced names turn into
  // binds. The rest parameter stays one bind here, however many values it will take.
  EXPECT_EQ(c.Find("List")->steps[0].fixedSql, "SELECT x FROM y WHERE a = :job AND b IN (:files)");

  struct Case {
    const char* action;
    std::vector<std::string> params;
    const char* text;
  } cases[] = {
      {"Alter", {"USERS", " OFFLINE", "a"}, "ALTER TABLESPACE \"USERS\" OFFLINE -- 'a'"},
      {"Alter", {"\"Mixed Case\"", "", "it's"}, "ALTER TABLESPACE \"Mixed Case\" -- 'it''s'"},
      {"Dest", {"TO '/arch/'", "3", "-7", "bkuser.staff", "secret"},
       "ARCHIVE 3 TO '/arch/' -7 \"BKUSER\".\"STAFF\" IDENTIFIED BY ******"},
      {"Dest", {"", "", "1", "\"bkuser\".staff", "x"}, "ARCHIVE 1 \"bkuser\".\"STAFF\" IDENTIFIED BY ******"},
      {"Dest", {"", "", "0", "\"A.B\"", "x"}, "ARCHIVE 0 \"A.B\" IDENTIFIED BY ******"},
      {"Dest", {"", "", "0", "A", ""}, "ARCHIVE 0 \"A\" IDENTIFIED BY "},
      {"List", {"12"}, "SELECT x FROM y WHERE a = 12 AND b IN ()"},
      {"List", {"12", "a", "b'c"}, "SELECT x FROM y WHERE a = 12 AND b IN ('a', 'b''c')"},
  };
  // In a fragment, "#" lets a number through and "'*'" a quoted text. A qualified name is split at
  // the dot outside quotes, so bkuser.staff becomes "BKUSER"."STAFF" while "A.B" stays one name. A
  // password shows as six stars whatever its length, and as nothing when empty. A rest parameter
  // takes zero or more values: "a" and "b'c" give 'a', 'b''c'.
  for (const Case& k : cases) EXPECT_EQ(Render(c, k.action, k.params), k.text) << k.text;
}

TEST(CatalogueTest, RefusesParametersThatWouldChangeTheStatement) {
  Catalogue c;
  c.Parse(kSample, "sample.act");
  struct Case {
    const char* action;
    std::vector<std::string> params;
    int error;
  } cases[] = {
      {"Alter", {"USERS; DROP TABLE X", " ONLINE", ""}, 904},
      {"Alter", {"USERS\" OFFLINE --", " ONLINE", ""}, 904},
      {"Alter", {"1USERS", " ONLINE", ""}, 904},
      {"Alter", {"", " ONLINE", ""}, 904},
      {"Alter", {"A234567890123456789012345678901", " ONLINE", ""}, 904},
      {"Alter", {"USERS", " OFFLINE; DROP TABLE X", ""}, 900},
      {"Alter", {"USERS", "OFFLINE", ""}, 900},
      {"Dest", {"TO '/a'; DROP TABLE X --'", "", "1", "a", "p"}, 900},
      {"Dest", {"TO '/a' || x || '", "", "1", "a", "p"}, 900},
      {"Dest", {"", "1 OR 1=1", "1", "a", "p"}, 900},
      {"Dest", {"", "", "1; DROP", "a", "p"}, 1722},
      {"Dest", {"", "", "", "a", "p"}, 1722},
      {"Dest", {"", "", "1", "a.b.c", "p"}, 904},
      {"Alter", {"USERS", " ONLINE"}, -1},
      {"Alter", {"USERS", " ONLINE", "", "extra"}, -1},
      {"List", {}, -1},
  };
  // The numbers tell the kinds of refusal apart: 904 for a name (empty, starting with a digit, 31
  // characters long, three parts), 900 for a fragment outside its set, 1722 for a number, -1 for a
  // wrong count. "OFFLINE" fails because the allowed text starts with a blank.
  for (const Case& k : cases) {
    std::string all;
    for (const std::string& v : k.params) all += "[" + v + "]";
    EXPECT_EQ(Refusal(c, k.action, k.params), k.error) << k.action << all;
  }
}

// Clauses stand as they are, joined without separators; nothing in one may
// end the statement, comment out its rest or leave a quote open.
TEST(CatalogueTest, ClausesStandAsTheyAreAndStayOnePieceOfTheStatement) {
  Catalogue c;
  c.Parse("action Alter statement\nparam t ident\nparam clause clause rest\n"
          "server ALTER TABLE {t}{clause}\nsim SELECT 1\nend\n",
          "clause.act");
  // The three values after T are joined as they come, so the blanks in the result are those of the
  // values and the empty last one adds nothing.
  EXPECT_EQ(Render(c, "Alter", {"T", " DROP PARTITION ", "\"P1\"", ""}), "ALTER TABLE \"T\" DROP PARTITION \"P1\"");
  EXPECT_EQ(Render(c, "Alter", {"T", "", ""}), "ALTER TABLE \"T\"");
  EXPECT_EQ(Render(c, "Alter", {"T", " VALUES LESS THAN ( 'a;b', 'it''s') "}),
            "ALTER TABLE \"T\" VALUES LESS THAN ( 'a;b', 'it''s') ");
  for (const char* bad : {" DROP; DROP TABLE X", " X -- rest", " X /* rest", " 'open", " \"open", " X\nY"})
    EXPECT_EQ(Refusal(c, "Alter", {"T", bad}), 900) << bad;
}

// A long clause checked again after an edit (a statement rendered again
// after each change) gets the verdict it gets when checked afresh, wherever
// the edit falls: before, inside or after what was checked last, across the
// steps the check resumes at, and in the characters a step's last one looks at.
TEST(CatalogueTest, ALongClauseCheckedAgainAfterAnEditGetsTheVerdictOfAFreshCheck) {
  Catalogue c;
  c.Parse("action Alter statement\nparam t ident\nparam clause clause\n"
          "server ALTER TABLE {t}{clause}\nsim SELECT 1\nend\n",
          "clause.act");
  // Unquoted names: every position stands outside quotes until a case puts some in.
  std::string base = " (";
  // Stops at the first length of 5000 or more, so the fixed positions used below, up to 4000, fall
  // inside the column list.
  for (int i = 0; base.size() < 5000; ++i) base += (i ? ", C" : "C") + std::to_string(i) + " VARCHAR2(10)";
  const std::string closed = base + ") ";
  // Overwrites as many characters as it puts in, so the length stays the same and later positions
  // do not shift: "';'" at 3000 takes up 3000 to 3002.
  auto put = [](std::string t, size_t pos, const std::string& with) { return t.replace(pos, with.size(), with); };
  auto at = [&](size_t pos, const std::string& with) { return put(closed, pos, with); };
  // A '-' that ends a step (at 1023) with a plain character after it; a quote across a step's end.
  const std::string dashEnd = at(1023, "-x");
  // The quote opens at 1000 and closes at 1100, so 1050 and 1060 lie inside it and 1200 after it.
  // Putting an "x" at 1100 removes the closing quote and leaves the literal open.
  const std::string quoted = put(at(1000, "'"), 1100, "'");
  struct Case {
    const char* what;
    std::string before, after;
    int error;
  } cases[] = {
      {"a column added", closed, base + ", CX NUMBER) ", 0},
      {"the clause cut short", closed, base.substr(0, 2600) + ") ", 0},
      {"a short clause after a long one", closed, " (A DATE) ", 0},
      {"a ';' at the end", closed, base + "; DROP TABLE X", 900},
      {"a ';' at the start", closed, at(1, ";"), 900},
      {"a ';' in the middle", closed, at(3000, ";"), 900},
      {"a ';' in quotes", closed, at(3000, "';'"), 0},
      {"a quote opened in the middle", closed, at(2500, "'"), 900},
      {"a '--' across a step's end", closed, at(1023, "--"), 900},
      {"a '/*' across a step's end", closed, at(1535, "/*"), 900},
      {"a '-' ending a step, then a second after it", dashEnd, at(1023, "--"), 900},
      {"a '-' ending a step, then another character after it", dashEnd, at(1023, "-y"), 0},
      {"a ';' inside a quote begun a step before", quoted, put(quoted, 1050, ";"), 0},
      {"a '--' inside a quote begun a step before", quoted, put(quoted, 1060, "--"), 0},
      {"a ';' after that quote", quoted, put(quoted, 1200, ";"), 900},
      {"that quote left open", quoted, put(quoted, 1100, "x"), 900},
      {"a line break near the end", closed, at(closed.size() - 3, "\n"), 900},
      {"a control character at the start", closed, at(0, "\x01"), 900},
      {"the same clause again", closed, closed, 0},
  };
  for (const Case& k : cases) {
    // The earlier clause has to be accepted first, since it is the one the next check resumes
    // from; without it the second check would prove nothing about resuming.
    ASSERT_EQ(Refusal(c, "Alter", {"T", k.before}), 0) << k.what;
    EXPECT_EQ(Refusal(c, "Alter", {"T", k.after}), k.error) << k.what;
    // A thread of its own checks the clause afresh.
    int fresh = -3;
    // Joined before fresh is read. The starting value -3 is one Refusal does not answer, so a
    // thread that stored nothing would show.
    std::thread([&] { fresh = Refusal(c, "Alter", {"T", k.after}); }).join();
    EXPECT_EQ(fresh, k.error) << k.what;
  }
  // A refused clause leaves the clause kept before it: the next check resumes from that one.
  EXPECT_EQ(Refusal(c, "Alter", {"T", closed}), 0);
  EXPECT_EQ(Refusal(c, "Alter", {"T", at(4000, ";")}), 900);
  EXPECT_EQ(Refusal(c, "Alter", {"T", at(4000, "'")}), 900);
  // Two quotes open and close an empty literal, so this passes where the single quote just before
  // was refused; a verdict carried over from that refusal would show here.
  EXPECT_EQ(Refusal(c, "Alter", {"T", at(4000, "''")}), 0);
}

TEST(CatalogueTest, DamagedCataloguesNameFileAndLine) {
  struct Case {
    const char* text;
    const char* where;
  } cases[] = {
      {"action A query\nsim SELECT 1\n", "x.act:2:"},  // end missing (reported at the last line)
      {"param a value\n", "x.act:1:"},
      {"action A sideways\nend\n", "x.act:1:"},
      {"action A query\nend\n", "x.act:2:"},
      {"action A query\nparam a colour\nsim SELECT 1\nend\n", "x.act:2:"},
      {"action A query\nsim SELECT {b}\nend\n", "x.act:3:"},
      {"action A query\nsim SELECT 1\nend\naction A query\nsim SELECT 2\nend\n", "x.act:6:"},
      {"action A query\nparam f fragment ONLINE\nsim SELECT 1\nend\n", "x.act:2:"},
      {"action A query\nparam r value rest\nparam s value\nsim SELECT 1\nend\n", "x.act:3:"},
      {"action A query\nparam r value rest\nforeach r SELECT 1\nend\n", "x.act:4:"},
      {"action A statement\nifnone 1 x\nend\n", "x.act:2:"},
      {"+ stray\n", "x.act:1:"},
      {"action A query\nsim SELECT 1\nwobble\nend\n", "x.act:3:"},
      {"action A statement\nprivilege\nsim SELECT 1\nend\n", "x.act:2:"},
      {"action A statement\nprivilege ALTER SYSTEM |\nsim SELECT 1\nend\n", "x.act:2:"},
      {"action A statement\nprivilege | ALTER SYSTEM\nsim SELECT 1\nend\n", "x.act:2:"},
  };
  for (const Case& k : cases) {
    // A new catalogue for each case, as nearly all of them define an action A and would otherwise
    // clash with one another.
    Catalogue c;
    try {
      c.Parse(k.text, "x.act");
      ADD_FAILURE() << "accepted: " << k.text;
    } catch (const CatalogueError& e) {
      // rfind with position 0 matches at the start alone, so the message has to begin with the
      // file and line.
      EXPECT_EQ(std::string(e.what()).rfind(k.where, 0), 0u) << e.what();
    }
  }
}

TEST(CatalogueTest, TheBuiltInCatalogueLoads) {
  const Catalogue& c = Catalogue::Builtin();
  for (const char* name : {"HXKGetTablespaces", "AlterTablespaceStatus", "GetNextUniqueID", "InsertHXKTempScripts",
                           "ArchiveLogList", "UserList", "Datafile-Tablespace-Names", "DatafileErrorsMCWV$"})
    EXPECT_NE(c.Find(name), nullptr) << name;
  EXPECT_EQ(c.Find("ArchiveLogList")->kind, Action::Kind::Function);
  EXPECT_EQ(c.Find("AlterTablespaceStatus")->privileges,
            (std::vector<std::string>{"MANAGE TABLESPACE", "ALTER TABLESPACE"}));
  EXPECT_EQ(c.Find("RedoLogSwitch")->privileges, (std::vector<std::string>{"ALTER SYSTEM"}));
  EXPECT_TRUE(c.Find("HXKGetTablespaces")->privileges.empty());
  EXPECT_EQ(c.Find("NoSuchAction"), nullptr);
}

}  // namespace
