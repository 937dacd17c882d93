/*
 * Drives functions, procedures, packages and package bodies against the DEMO session and judges
 * them mostly by the statement log. A unit is loaded with Init, or made new with SetCreating, Init
 * and SetPLSQLName in that order, and edited through SetSource. The log is usually cleared before
 * Commit, Recompile or Drop, so that the entries read afterwards belong to that call. Several
 * tests then load a second object to see what the server really stored. Injected errors and
 * answers to message boxes must be set up before the call that meets them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../core/tests/schematest.h"
#include "plat/admin/qvxnstring.h"
#include "plat/server/serversession.h"
#include "plat/ui/modalresponder.h"
#include "qvos/qvospq.h"

namespace {

using plat::srv::LogEntry;

// Injected errors are kept outside the fixture, so TearDown clears them; otherwise one left behind
// could strike the next test. Actions serves to check what Init reads, Statements what Commit,
// Recompile and Drop send.
class QvosPQTest : public SchemaTest {
 protected:
  void TearDown() override {
    plat::srv::ClearInjections();
    SchemaTest::TearDown();
  }
  static std::vector<LogEntry> Actions() { return ActionEntries(); }
  static std::vector<LogEntry> Statements() { return ActionEntries(false); }
};

TEST_F(QvosPQTest, InitRunsDetailsWrappedAndSourceQueriesInOrder) {
  QvosProcedure p;
  ASSERT_TRUE(p.Init("SALES.ADD_ORDER", &ses_, 0).Succeeded());
  auto a = Actions();
  // The size is asserted before any indexing, so a missing entry ends the test here instead of
  // reading past the end of the vector.
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[0].action, "GetProcedureDetails");
  // The third value is the date format the server is to use, which is why the created and modified
  // times below can be compared as plain text.
  EXPECT_EQ(a[0].params, (std::vector<std::string>{"SALES", "ADD_ORDER", "YYYY-MM-DD HH24:MI:SS"}));
  EXPECT_EQ(a[1].action, "GetIsSourceWrapped");
  EXPECT_EQ(a[1].params, (std::vector<std::string>{"SALES", "ADD_ORDER", "PROCEDURE", "%WRAPPED%", "0%"}));
  EXPECT_EQ(a[2].action, "GetSource");
  EXPECT_EQ(a[2].params, (std::vector<std::string>{"SALES", "ADD_ORDER", "PROCEDURE"}));
  // The stored text is split after the unit's name: the kind and name go to GetSrcLineOne, and the
  // rest, with CR LF line ends, to GetSource.
  EXPECT_EQ(p.GetSrcLineOne(), "PROCEDURE ADD_ORDER");
  EXPECT_EQ(p.GetSource(),
            "(p_customer NUMBER) IS\r\nBEGIN\r\n  INSERT INTO orders (order_id, customer_id) VALUES (0, p_customer);\r\n"
            "END ADD_ORDER;");
  EXPECT_EQ(p.GetStatus(), "Valid");
  EXPECT_EQ(p.GetCreated(), "2026-01-05 09:12:00");
  EXPECT_EQ(p.GetModified(), "2026-01-06 14:30:00");
  EXPECT_FALSE(p.IsModified());
  EXPECT_EQ(p.GetSQLText(), "");
  EXPECT_EQ(p.IsWrapped(), 0);
}

TEST_F(QvosPQTest, EditAndCommitRecordsTheReplaceWithoutCarriageReturns) {
  QvosProcedure p;
  ASSERT_TRUE(p.Init("SALES.ADD_ORDER", &ses_, 0).Succeeded());
  const std::string edited = "(p_customer NUMBER) IS\r\nBEGIN\r\n  NULL;\r\nEND ADD_ORDER;";
  p.SetSource(edited.c_str());
  EXPECT_TRUE(p.IsModified());
  // The panel shows the statement with the placeholder in place of the source.
  EXPECT_EQ(p.GetSQLText(), "CREATE OR REPLACE PROCEDURE \"SALES\".\"ADD_ORDER\" " + Msg(1901, "QVS"));
  // Init has already logged its queries; clearing here leaves just what Commit does.
  plat::srv::ClearStatementLog();
  ASSERT_TRUE(p.Commit().Succeeded());
  auto s = Statements();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].action, "CreatePLSQLObject");
  // The first value is " OR REPLACE", with its leading blank, because the unit exists; a new unit
  // sends an empty string in that place. The source goes out with LF alone, although the object
  // holds CR LF.
  EXPECT_EQ(s[0].params, (std::vector<std::string>{" OR REPLACE", "PROCEDURE", "SALES", "ADD_ORDER",
                                                   "(p_customer NUMBER) IS\nBEGIN\n  NULL;\nEND ADD_ORDER;"}));
  EXPECT_EQ(s[0].error, 0);
  EXPECT_FALSE(p.IsModified());
  EXPECT_EQ(p.GetSQLText(), "");
  // Read back from the server: the same text.
  QvosProcedure again;
  // A fresh object shows the round trip: the carriage returns removed for the server are put back
  // on loading, so the text equals the one that was set.
  ASSERT_TRUE(again.Init("SALES.ADD_ORDER", &ses_, 0).Succeeded());
  EXPECT_EQ(again.GetSource(), edited);
  EXPECT_EQ(again.GetStatus(), "Valid");
}

TEST_F(QvosPQTest, AnUneditedUnitCommitsWithoutAStatement) {
  QvosProcedure p;
  ASSERT_TRUE(p.Init("SALES.ADD_ORDER", &ses_, 0).Succeeded());
  plat::srv::ClearStatementLog();
  EXPECT_TRUE(p.Commit().Succeeded());
  EXPECT_TRUE(Statements().empty());
}

TEST_F(QvosPQTest, NewUnitsWithBadNamesFailBeforeAnyStatement) {
  // Covers an empty name, a leading digit, a quote inside, a quoted name with nothing in it, 31
  // characters and a semicolon. The source is valid, so the name is the one reason left for the
  // failure.
  for (const char* name : {"", "1ABC", "A\"B", "\"\"", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE", "X;DROP"}) {
    QvosFunction f;
    f.SetCreating(TRUE);
    ASSERT_TRUE(f.Init("SALES.", &ses_, 0).Succeeded());
    f.SetPLSQLName(name);
    f.SetSource("RETURN NUMBER IS BEGIN RETURN 1; END;");
    plat::srv::ClearStatementLog();
    QvoResult r = f.Commit();
    EXPECT_TRUE(r.Failed()) << name;
    EXPECT_EQ(r.GetMessageNumber(), 1000u) << name;
    EXPECT_EQ(r.GetCause(), 11) << name;
    EXPECT_TRUE(Statements().empty()) << name;
    // Compile refuses the same names with the same cause, so neither way sends anything for a unit
    // that was never created.
    EXPECT_EQ(f.Compile().GetCause(), 11) << name;
    EXPECT_TRUE(Statements().empty()) << name;
  }
}

TEST_F(QvosPQTest, CreatingAFunctionSendsAnEmptyFirstParameterAndCompilesByTheRule) {
  QvosFunction f;
  f.SetCreating(TRUE);
  ASSERT_TRUE(f.Init("SALES.", &ses_, 0).Succeeded());
  f.SetPLSQLName("NET_PRICE");
  // The text has no semicolon after RETURN p or after END. Commit succeeds all the same, because
  // the unit is stored; the fault shows up as status Invalid when it is loaded again.
  f.SetSource("(p NUMBER) RETURN NUMBER IS\r\nBEGIN\r\n  RETURN p\r\nEND");
  EXPECT_EQ(f.GetSQLText(), "CREATE FUNCTION \"SALES\".\"NET_PRICE\" " + Msg(1901, "QVS"));
  plat::srv::ClearStatementLog();
  ASSERT_TRUE(f.Commit().Succeeded());
  auto s = Statements();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].params, (std::vector<std::string>{"", "FUNCTION", "SALES", "NET_PRICE",
                                                   "(p NUMBER) RETURN NUMBER IS\nBEGIN\n  RETURN p\nEND"}));
  // The unit now exists, with the simulator's compile error.
  QvosFunction loaded;
  ASSERT_TRUE(loaded.Init("SALES.NET_PRICE", &ses_, 0).Succeeded());
  EXPECT_EQ(loaded.GetStatus(), "Invalid");
  EXPECT_EQ(loaded.GetSrcLineOne(), "FUNCTION NET_PRICE");
  // A unit named inside its own keyword is cut after the name, not inside the keyword.
  QvosFunction shortName;
  shortName.SetCreating(TRUE);
  ASSERT_TRUE(shortName.Init("SALES.", &ses_, 0).Succeeded());
  shortName.SetPLSQLName("F");
  shortName.SetSource("RETURN NUMBER IS BEGIN RETURN 1; END;");
  ASSERT_TRUE(shortName.Commit().Succeeded());
  QvosFunction f2;
  ASSERT_TRUE(f2.Init("SALES.F", &ses_, 0).Succeeded());
  EXPECT_EQ(f2.GetSrcLineOne(), "FUNCTION F");
  EXPECT_EQ(f2.GetSource(), "RETURN NUMBER IS BEGIN RETURN 1; END;");
  EXPECT_EQ(f2.GetStatus(), "Valid");
}

TEST_F(QvosPQTest, AServerErrorGivesCause8AndThePanelMessage1200) {
  QvosProcedure p;
  ASSERT_TRUE(p.Init("SALES.ADD_ORDER", &ses_, 0).Succeeded());
  p.SetSource("IS BEGIN NULL; END;");
  // The injected number 1031 is looked for as 01031, since the error text shows it padded to five
  // digits. Find returns -1 when the text is absent.
  plat::srv::InjectError({"", "CreatePLSQLObject", "", 0, 1031, "", false});
  QvoResult r = p.Commit();
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.GetCause(), 8);
  EXPECT_NE(r.GetErrorText().Find("01031"), -1);
  // After a failed Commit the panel shows message 1200 rather than the statement, while the edit
  // itself stays in place and can be committed again.
  EXPECT_EQ(p.GetSQLText(), Msg(1200, "QVX"));
  // The user's text survives the failure.
  EXPECT_EQ(p.GetSource(), "IS BEGIN NULL; END;");
  EXPECT_TRUE(p.IsModified());
  // A non-server fault gives 4001 with cause 3.
  plat::srv::ClearInjections();
  plat::srv::InjectError({"", "CreatePLSQLObject", "", 0, 0, "", true});
  r = p.Commit();
  EXPECT_EQ(r.GetMessageNumber(), 4001u);
  EXPECT_EQ(r.GetCause(), 3);
}

TEST_F(QvosPQTest, DeclinedDropGivesCause7AndRunsNothing) {
  QvosPackage p;
  ASSERT_TRUE(p.Init("SALES.PRICING", &ses_, 0).Succeeded());
  plat::srv::ClearStatementLog();
  // The answer is matched by the text of the question, and it is queued twice because each call of
  // Drop asks anew. A refusal returns cause 7 with no text and sends nothing.
  plat::ui::ModalResponder::Instance().ExpectMessageText("Drop the Package PRICING?").Answer(IDNO);
  QvoResult r = p.Drop();
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.GetCause(), 7);
  EXPECT_EQ(r.GetErrorText(), "");
  EXPECT_TRUE(Statements().empty());
  plat::ui::ModalResponder::Instance().ExpectMessageText("Drop the Package PRICING?").Answer(IDYES);
  EXPECT_TRUE(p.Drop().Succeeded());
  auto s = Statements();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].action, "DropPLSQLObject");
  EXPECT_EQ(s[0].params, (std::vector<std::string>{"PACKAGE", "SALES", "PRICING"}));
}

// The last parameter tells a package from its body: PACKAGE for the specification, BODY for the
// body, and empty for functions and procedures. The body is sent with the kind PACKAGE here,
// although its source is queried as PACKAGE BODY.
TEST_F(QvosPQTest, RecompileWordsOfEachKind) {
  struct Case {
    QvosPLSQLObject* unit;
    const char* name;
    std::vector<std::string> params;
  };
  // The table holds pointers to these four objects, so they are declared before it and live as
  // long as the loop that uses it.
  QvosFunction f;
  QvosProcedure pr;
  QvosPackage pk;
  QvosPackageBody pb;
  Case cases[] = {
      {&f, "SALES.ORDER_TOTAL", {"FUNCTION", "SALES", "ORDER_TOTAL", ""}},
      {&pr, "SALES.ADD_ORDER", {"PROCEDURE", "SALES", "ADD_ORDER", ""}},
      {&pk, "SALES.PRICING", {"PACKAGE", "SALES", "PRICING", "PACKAGE"}},
      {&pb, "SALES.PRICING", {"PACKAGE", "SALES", "PRICING", "BODY"}},
  };
  for (Case& c : cases) {
    ASSERT_TRUE(c.unit->Init(c.name, &ses_, 0).Succeeded()) << c.name;
    plat::srv::ClearStatementLog();
    EXPECT_TRUE(c.unit->Recompile().Succeeded()) << c.name;
    auto s = Statements();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].action, "RecompilePLSQLObject");
    EXPECT_EQ(s[0].params, c.params);
  }
}

TEST_F(QvosPQTest, AWrappedBodyHasItsHeaderOnly) {
  QvosPackageBody b;
  ASSERT_TRUE(b.Init("SALES.PRICING", &ses_, 0).Succeeded());
  EXPECT_EQ(b.IsWrapped(), 1);
  EXPECT_EQ(b.GetSource(), "");
  EXPECT_EQ(b.GetSrcLineOne(), "PACKAGE BODY PRICING");
  auto a = Actions();
  ASSERT_EQ(a.size(), 3u);
  // For a wrapped unit the third query is GetSourceToLine with "1" in place of GetSource. The
  // header can still be shown, while the source stays empty.
  EXPECT_EQ(a[2].action, "GetSourceToLine");
  EXPECT_EQ(a[2].params, (std::vector<std::string>{"SALES", "PRICING", "PACKAGE BODY", "1"}));
}

TEST_F(QvosPQTest, ACopyDropsTheNameAfterTheClosingEndOnly) {
  // The name goes when it follows the closing END, in any letter case, with or without quotes,
  // along with the blanks before the semicolon. It stays in ADD_ORDER_LOG, in a call, and in a
  // trailing comment, where no END stands before it. Line ends after the semicolon are kept.
  struct Case {
    const char* source;
    const char* copied;
  } cases[] = {
      {"IS BEGIN ADD_ORDER_LOG; END ADD_ORDER;", "IS BEGIN ADD_ORDER_LOG; END;"},
      {"IS BEGIN NULL; end add_order ;", "IS BEGIN NULL; end;"},
      {"IS BEGIN NULL; END \"ADD_ORDER\";\r\n", "IS BEGIN NULL; END;\r\n"},
      {"IS x NUMBER; BEGIN add_order(x); END;", "IS x NUMBER; BEGIN add_order(x); END;"},
      {"IS BEGIN NULL; -- ADD_ORDER ;", "IS BEGIN NULL; -- ADD_ORDER ;"},
  };
  for (const Case& c : cases) {
    QvosProcedure p;
    ASSERT_TRUE(p.Init("SALES.ADD_ORDER", &ses_, 0).Succeeded());
    p.SetSource(c.source);
    QvosProcedure copy(p);
    EXPECT_EQ(copy.GetSource(), c.copied) << c.source;
    // The copy starts out unmodified even when its text was shortened, so the removal of the name
    // does not count as an edit by the user.
    EXPECT_EQ(copy.IsSourceModified(), 0);
  }
}

TEST_F(QvosPQTest, HostileSourcesAndNamesKeepTheStatementsShape) {
  // A NUL byte in a unit's text is refused by the server; nothing is stored.
  QvosProcedure p;
  ASSERT_TRUE(p.Init("SALES.ADD_ORDER", &ses_, 0).Succeeded());
  std::string withNul = "IS BEGIN NULL; END;";
  // Position 3 is just before BEGIN. The text is handed to the session directly as a std::string,
  // because SetSource is given a C string here and that would end at the NUL.
  withNul.insert(3, 1, '\0');
  QveParamSet params;
  for (const char* v : {" OR REPLACE", "PROCEDURE", "SALES", "ADD_ORDER"}) params.AddItem(v);
  params.AddItem(withNul);
  EXPECT_THROW(ses_.DoVoidSQLAction("CreatePLSQLObject", &params, nullptr), COleDispatchException);
  QvosProcedure reread;
  ASSERT_TRUE(reread.Init("SALES.ADD_ORDER", &ses_, 0).Succeeded());
  EXPECT_EQ(reread.GetStatus(), "Valid");
  EXPECT_NE(reread.GetSource().Find("INSERT INTO orders"), -1);
  QvoResult r;

  // Ten megabytes of source go through whole, as one bound text.
  std::string big = "IS BEGIN\r\n";
  while (big.size() < 10u * 1024 * 1024) big += "  NULL; -- padding padding padding padding padding\r\n";
  big += "END;";
  p.SetSource(big.c_str());
  ASSERT_TRUE(p.Commit().Succeeded());
  QvosProcedure large;
  ASSERT_TRUE(large.Init("SALES.ADD_ORDER", &ses_, 0).Succeeded());
  // The lengths can match only if nothing was cut and every line got its carriage return back on
  // loading, since each line of the text ends in CR LF.
  EXPECT_EQ(large.GetSource().GetLength(), int(big.size()));

  // A name with quotes never reaches statement text: validation stops it for
  // a new unit, the server's identifier check for an existing one.
  QvosProcedure quoted;
  // The object is not in create mode, so the client's name check, cause 11, does not stop it.
  // Cause 8 shows that the refusal came from the server.
  ASSERT_TRUE(quoted.Init("SALES.X\"\" OR 1=1", &ses_, 0).Succeeded());
  quoted.SetSource("IS BEGIN NULL; END;");
  r = quoted.Commit();
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.GetCause(), 8);
  for (const auto& e : Statements()) EXPECT_EQ(e.text.find("OR 1=1"), std::string::npos) << e.text;
}

// A unit stored under a name that needs quotes (mixed case, a blank) is
// replaced, compiled and dropped under that name; one typed plainly in lower
// case goes on under its stored upper-case name once created.
TEST_F(QvosPQTest, AStoredNameThatNeedsQuotesReachesReplaceCompileAndDrop) {
  {
    QvosProcedure made;
    made.SetCreating(TRUE);
    ASSERT_TRUE(made.Init("SALES.", &ses_, 0).Succeeded());
    made.SetPLSQLName("\"Mixed Unit\"");
    made.SetSource("IS BEGIN NULL; END;");
    ASSERT_TRUE(made.Commit().Succeeded()) << made.GetSQLText().str();
    // Once created, the object holds the name without its quotes, which is also the form Init
    // takes below. The quotes are added again when a statement needs them.
    EXPECT_EQ(made.GetObjectName(), "Mixed Unit");
  }
  QvosProcedure p;
  ASSERT_TRUE(p.Init("SALES.Mixed Unit", &ses_, 0).Succeeded());
  p.SetSource("IS BEGIN NULL; NULL; END;");
  EXPECT_EQ(p.GetSQLText(), "CREATE OR REPLACE PROCEDURE \"SALES\".\"Mixed Unit\" " + Msg(1901, "QVS"));
  plat::srv::ClearStatementLog();
  QvoResult r = p.Commit();
  EXPECT_TRUE(r.Succeeded()) << r.GetErrorText().str();
  r = p.Recompile();
  EXPECT_TRUE(r.Succeeded()) << r.GetErrorText().str();
  plat::ui::ModalResponder::Instance().ExpectMessageText("Mixed Unit").Answer(IDYES);
  r = p.Drop();
  EXPECT_TRUE(r.Succeeded()) << r.GetErrorText().str();
  auto s = Statements();
  ASSERT_EQ(s.size(), 3u);
  // The name stands at index 3 for the replace, after the OR REPLACE word, kind and owner, but at
  // index 2 for the recompile, which has no such first word.
  EXPECT_EQ(s[0].params[3], "\"Mixed Unit\"");
  EXPECT_EQ(s[1].params[2], "\"Mixed Unit\"");
  EXPECT_EQ(s[2].params, (std::vector<std::string>{"PROCEDURE", "SALES", "\"Mixed Unit\""}));
  for (const auto& e : s) EXPECT_EQ(e.error, 0) << e.action;

  QvosProcedure lower;
  lower.SetCreating(TRUE);
  ASSERT_TRUE(lower.Init("SALES.", &ses_, 0).Succeeded());
  lower.SetPLSQLName("plain_unit");
  lower.SetSource("IS BEGIN NULL; END;");
  ASSERT_TRUE(lower.Commit().Succeeded());
  // The same object goes on as a stored unit. Its name is now PLAIN_UNIT, and the second Commit
  // sends it without quotes, because an upper-case plain name needs none.
  lower.SetCreating(FALSE);
  EXPECT_EQ(lower.GetObjectName(), "PLAIN_UNIT");
  lower.SetSource("IS BEGIN NULL; NULL; END;");
  plat::srv::ClearStatementLog();
  ASSERT_TRUE(lower.Commit().Succeeded());
  s = Statements();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].params[3], "PLAIN_UNIT");
}

}  // namespace
