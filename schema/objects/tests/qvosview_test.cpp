/*
 * Checks how a view is read from the simulated server, changed, written back and dropped.
 * SplitViewText is tested alone first: it parts a stored text into the query and its trailing
 * restriction clause. The other tests bring a QvosView up with Init, change it through setters and
 * call Commit or Drop. Before a loaded view is committed, its setter is followed by the matching
 * Check...Modified call. Results are read from the getters, from the parameters that CreateView or
 * DropView carried, and, where a commit is refused, from a run count of 0.
 */
#include <string>
#include <vector>

#include "plat/server/simulator.h"
#include "qvos/qvosview.h"
#include "qvosobjectstest.h"

namespace {

using V = std::vector<std::string>;
using QvosViewTest = ObjectsTest;

TEST(QvosViewText, TrailingRestrictionClauses) {
  struct Case {
    // The cut falls right before WITH, so white space ahead of the clause stays with the query: "t
    // WITH CHECK OPTION" leaves "t ". Keywords match in either case and with tabs or several
    // blanks between them. Words inside a literal, a quoted name or a comment don't count, nor
    // does a leading WITH that opens a subquery. CONSTRAINT without a name, or a literal left
    // open, leaves the whole text uncut.
    const char* stored;
    const char* query;
    int check, readOnly;
  } cases[] = {
      {"SELECT * FROM t WITH CHECK OPTION", "SELECT * FROM t ", 1, 0},
      {"select * from t with read only", "select * from t ", 0, 1},
      {"SELECT * FROM t WITH CHECK OPTION CONSTRAINT T_CK  \n", "SELECT * FROM t ", 1, 0},
      {"SELECT * FROM t\nWITH  CHECK\tOPTION CONSTRAINT \"t ck\"", "SELECT * FROM t\n", 1, 0},
      {"SELECT a FROM t WHERE b = ' WITH READ ONLY'", "SELECT a FROM t WHERE b = ' WITH READ ONLY'", 0, 0},
      {"SELECT a FROM t WHERE b = 'it''s WITH CHECK OPTION'", "SELECT a FROM t WHERE b = 'it''s WITH CHECK OPTION'",
       0, 0},
      {"SELECT a FROM t -- WITH READ ONLY", "SELECT a FROM t -- WITH READ ONLY", 0, 0},
      {"SELECT a FROM t /* WITH CHECK OPTION */", "SELECT a FROM t /* WITH CHECK OPTION */", 0, 0},
      {"WITH q AS (SELECT 1 x FROM dual) SELECT x FROM q", "WITH q AS (SELECT 1 x FROM dual) SELECT x FROM q", 0, 0},
      {"SELECT a FROM t WHERE n = 1 WITH CHECK OPTION", "SELECT a FROM t WHERE n = 1 ", 1, 0},
      {"SELECT a \"WITH READ ONLY\" FROM t", "SELECT a \"WITH READ ONLY\" FROM t", 0, 0},
      {"SELECT a FROM t WHERE b = ' WITH ' WITH READ ONLY", "SELECT a FROM t WHERE b = ' WITH ' ", 0, 1},
      {"SELECT a FROM t WHERE b = 'open WITH READ ONLY", "SELECT a FROM t WHERE b = 'open WITH READ ONLY", 0, 0},
      {"SELECT a FROM t WITH CHECK OPTION CONSTRAINT", "SELECT a FROM t WITH CHECK OPTION CONSTRAINT", 0, 0},
      {"", "", 0, 0},
  };
  for (const Case& c : cases) {
    const qvos::ViewTextParts p = qvos::SplitViewText(c.stored);
    // The comparison includes the trailing blank or newline, so a split that trimmed the query
    // would fail here.
    EXPECT_EQ(p.query, c.query) << c.stored;
    EXPECT_EQ(p.checkOption, c.check) << c.stored;
    EXPECT_EQ(p.readOnly, c.readOnly) << c.stored;
  }
}

TEST_F(QvosViewTest, LoadsTheStoredViewAndReCreatesItWithItsAliases) {
  QvosView v;
  ASSERT_TRUE(v.Init("SALES.RECENT_ORDERS", &ses_, 0).Succeeded());
  EXPECT_EQ(v.GetReplace(), 1);
  // The literal ' WITH ' sits in the query so that a plain search for the word would cut in the
  // wrong place.
  EXPECT_EQ(v.GetQueryText(), "SELECT order_id, order_date FROM orders WHERE notes <> ' WITH ' ");
  EXPECT_EQ(v.GetWithCheckOption(), 1);
  EXPECT_EQ(v.GetReadOnly(), 0);
  EXPECT_EQ(v.GetConstraint(), "RECENT_ORDERS_CK");
  EXPECT_EQ(v.GetStatus(), "VALID");
  EXPECT_EQ(v.GetAliases(), "ORDER_ID, ORDER_DATE");
  EXPECT_FALSE(v.IsModified());
  // With nothing modified there is no statement to show, hence the empty text.
  EXPECT_EQ(v.GetSQLText(), "");

  v.SetForce(1);
  v.CheckForceModified();
  EXPECT_TRUE(v.IsModified());
  // Two blanks stand before WITH CHECK OPTION: one ends the stored query, the other begins the
  // clause.
  EXPECT_EQ(v.GetSQLText(),
            "CREATE OR REPLACE FORCE VIEW \"SALES\".\"RECENT_ORDERS\" (ORDER_ID, ORDER_DATE) AS SELECT order_id, "
            "order_date FROM orders WHERE notes <> ' WITH '  WITH CHECK OPTION CONSTRAINT RECENT_ORDERS_CK");
  ASSERT_TRUE(v.Commit().Succeeded());
  // The nine parameters go by position: replace, force, owner, name, aliases, object type clause,
  // query, restriction, constraint. A part that doesn't apply is sent as an empty string, so the
  // later ones keep their places. A loaded view's name goes out in quotes, its owner without.
  EXPECT_EQ(LastParams("CreateView"),
            (V{"OR REPLACE ", "FORCE ", "SALES", "\"RECENT_ORDERS\"", " (ORDER_ID, ORDER_DATE)", "",
               "SELECT order_id, order_date FROM orders WHERE notes <> ' WITH ' ", " WITH CHECK OPTION",
               " CONSTRAINT RECENT_ORDERS_CK"}));
  // A successful commit clears the modified mark, and with it the SQL text.
  EXPECT_FALSE(v.IsModified());
  EXPECT_EQ(v.GetSQLText(), "");

  // Loaded again: the same values.
  ASSERT_TRUE(v.Reinit().Succeeded());
  EXPECT_EQ(v.GetQueryText(), "SELECT order_id, order_date FROM orders WHERE notes <> ' WITH ' ");
  EXPECT_EQ(v.GetWithCheckOption(), 1);
  EXPECT_EQ(v.GetConstraint(), "RECENT_ORDERS_CK");
}

TEST_F(QvosViewTest, NewViewGetsItsNineParameters) {
  QvosView v;
  // Creating is set ahead of Init, so that Init already finds the view marked as new.
  v.SetCreating(TRUE);
  ASSERT_TRUE(v.Init("SALES.BIG_ORDERS", &ses_, 0).Succeeded());
  v.SetQueryText("SELECT *\r\nFROM orders");
  v.SetWithCheckOption(1);
  v.CheckCheckOptionModified();
  EXPECT_FALSE(v.IsModified());  // a view being created is never marked modified
  EXPECT_EQ(v.WithClause(), " WITH CHECK OPTION");
  EXPECT_EQ(v.ConstraintClause(), "");
  ASSERT_TRUE(v.Commit().Succeeded());
  // Unlike the loaded view, a new one sends no OR REPLACE and its name goes out bare. The query's
  // "\r\n" has become "\n".
  EXPECT_EQ(LastParams("CreateView"),
            (V{"", "", "SALES", "BIG_ORDERS", "", "", "SELECT *\nFROM orders", " WITH CHECK OPTION", ""}));

  QvosView bad;
  bad.SetCreating(TRUE);
  ASSERT_TRUE(bad.Init("SALES.1BAD", &ses_, 0).Succeeded());
  bad.SetQueryText("SELECT 1 FROM dual");
  // The first view's commit has already run CreateView, so the log is emptied to let the count
  // below speak for the second view alone.
  plat::srv::ClearStatementLog();
  QvoResult r = bad.Commit();
  EXPECT_TRUE(r.Failed());
  // Cause 11 also answers an alias list that isn't made of names. Here the name starts with a
  // digit, and the refusal comes before a statement is sent.
  EXPECT_EQ(r.GetCause(), 11);
  EXPECT_EQ(Runs("CreateView"), 0);
}

TEST_F(QvosViewTest, ObjectViewKeepsItsTypeAndIdentifier) {
  plat::srv::sim::SetOption("DEMO", 1, true);
  QvosView v;
  ASSERT_TRUE(v.Init("SALES.CUSTOMER_DOCS", &ses_, 0).Succeeded());
  EXPECT_EQ(v.IsObjectView(), 1);
  EXPECT_EQ(v.GetObjectTypeSchema(), "SALES");
  EXPECT_EQ(v.GetObjectTypeName(), "DOC_T");
  EXPECT_EQ(v.GetObjectIDAttrList().GetCount(), 2);
  // The two attributes of the identifier list, TITLE and BODY, are spelled out in the clause; the
  // same two come back as the aliases in the fifth parameter below.
  EXPECT_EQ(v.AsObjectClause(), " OF SALES.DOC_T WITH OBJECT OID (TITLE, BODY)");
  v.SetQueryText("SELECT name, NULL FROM customers WHERE 1 = 1");
  v.CheckQueryTextModified();
  ASSERT_TRUE(v.Commit().Succeeded());
  EXPECT_EQ(LastParams("CreateView"),
            (V{"OR REPLACE ", "", "SALES", "\"CUSTOMER_DOCS\"", " (TITLE, BODY)",
               " OF SALES.DOC_T WITH OBJECT OID (TITLE, BODY)", "SELECT name, NULL FROM customers WHERE 1 = 1", "",
               ""}));

  // The list is removed before the default is set, so the clause changes from OID (TITLE, BODY) to
  // OID DEFAULT.
  v.RemoveObjectIDAttrList();
  v.SetObjectIDDefault(1);
  EXPECT_EQ(v.AsObjectClause(), " OF SALES.DOC_T WITH OBJECT OID DEFAULT");
}

TEST_F(QvosViewTest, HostileQueriesLeaveTheOtherParametersAlone) {
  // Both queries open a literal and never close it. The first puts 1,048,576 characters ahead of
  // WITH READ ONLY, so the scan has to carry its state across a long text; in the second a double
  // quote inside the open literal must not start a quoted name.
  for (const std::string& query :
       {std::string("SELECT '") + std::string(1 << 20, 'x') + " WITH READ ONLY", std::string("SELECT 'a FROM t\" WITH")}) {
    QvosView v;
    v.SetCreating(TRUE);
    ASSERT_TRUE(v.Init("SALES.ODD_VIEW", &ses_, 0).Succeeded());
    v.SetQueryText(query.c_str());
    v.SetReadOnly(1);
    v.CheckReadOnlyModified();
    // An open quote would take the clause after it into its literal: refused, nothing runs.
    plat::srv::ClearStatementLog();
    EXPECT_EQ(v.Commit().GetMessageNumber(), 3802u);
    EXPECT_EQ(Runs("CreateView"), 0);
    const qvos::ViewTextParts parts = qvos::SplitViewText(query.c_str());
    // The splitter hands the text back whole, since the words it might cut lie within the open
    // literal.
    EXPECT_EQ(parts.query, query.c_str());
    EXPECT_EQ(parts.readOnly, 0);
  }
}

// A query ending in a "--" comment keeps its restriction clause, on a line
// of its own; a query that ends the statement or leaves a comment open is
// refused before anything runs.
TEST_F(QvosViewTest, AQueryEndingInACommentKeepsItsRestriction) {
  // A refused value of 0 means the commit must succeed, and an empty sent means the query goes out
  // unchanged. A newline is added just when a restriction follows a "--" comment and none ends the
  // query yet: the first row gains one, the second already has it, and the third has no
  // restriction. A ';' within a literal is accepted, but one that ends the statement is refused
  // even with a comment after it.
  const struct {
    const char* query;
    int readOnly, check;
    UINT refused;
    const char* sent;  // the query parameter, when not the query itself
  } cases[] = {
      {"SELECT order_id FROM orders -- every order", 1, 0, 0, "SELECT order_id FROM orders -- every order\n"},
      {"SELECT order_id FROM orders -- every order\n", 0, 1, 0, "SELECT order_id FROM orders -- every order\n"},
      {"SELECT order_id FROM orders -- every order", 0, 0, 0, ""},
      {"SELECT order_id FROM orders /* every order */", 1, 0, 0, ""},
      {"SELECT order_id FROM orders WHERE notes <> ';' -- it's", 0, 1, 0,
       "SELECT order_id FROM orders WHERE notes <> ';' -- it's\n"},
      {"SELECT order_id FROM orders /* every order", 1, 0, 3802, ""},
      {"SELECT order_id FROM orders;", 0, 0, 3802, ""},
      {"SELECT order_id FROM orders; -- done", 0, 1, 3802, ""},
      {"SELECT order_id FROM orders ;\n", 1, 0, 3802, ""},
  };
  int i = 0;
  for (const auto& k : cases) {
    // Each row gets its own view, COMMENTED_0 onwards, so the read-back can't pick up a
    // restriction left by an earlier row.
    const std::string name = "COMMENTED_" + std::to_string(i++);
    QvosView v;
    v.SetCreating(TRUE);
    ASSERT_TRUE(v.Init(("SALES." + name).c_str(), &ses_, 0).Succeeded());
    v.SetQueryText(k.query);
    v.SetReadOnly(k.readOnly);
    v.SetWithCheckOption(k.check);
    v.CheckReadOnlyModified();
    v.CheckCheckOptionModified();
    plat::srv::ClearStatementLog();
    const QvoResult r = v.Commit();
    if (k.refused) {
      EXPECT_EQ(r.GetMessageNumber(), k.refused) << k.query;
      EXPECT_EQ(Runs("CreateView"), 0) << k.query;
      continue;
    }
    ASSERT_TRUE(r.Succeeded()) << k.query << ": " << r.GetErrorText().GetString();
    const V p = LastParams("CreateView");
    // This stops the test before p[6] is read from a list that is too short.
    ASSERT_EQ(p.size(), 9u);
    EXPECT_EQ(p[6], *k.sent ? k.sent : k.query) << k.query;
    // The statement the server reads ends with the clause, outside the comment.
    std::string text;
    // The log also holds queries, which are skipped; if several statements match, the last one's
    // text is kept.
    for (const auto& e : plat::srv::StatementLog())
      if (e.action == "CreateView" && !e.query) text = e.text;
    // The newline comes from the query parameter and the blank from the clause. A row with both
    // flags 0 also picks a text here, but its empty sent keeps it from being compared.
    const std::string clause = k.readOnly ? "\n WITH READ ONLY" : "\n WITH CHECK OPTION";
    if (*k.sent) {
      ASSERT_GE(text.size(), clause.size());
      EXPECT_EQ(text.substr(text.size() - clause.size()), clause) << text;
    }
    // Read back from the dictionary: the restriction is still there.
    QvosView again;
    // Creating isn't set on this object, so its flags come from what the commit stored.
    ASSERT_TRUE(again.Init(("SALES." + name).c_str(), &ses_, 0).Succeeded()) << k.query;
    EXPECT_EQ(again.GetReadOnly(), k.readOnly) << k.query;
    EXPECT_EQ(again.GetWithCheckOption(), k.check) << k.query;
  }
}

TEST_F(QvosViewTest, AliasesAndConstraintMustBeNames) {
  QvosView v;
  ASSERT_TRUE(v.Init("SALES.CUSTOMER_NAMES", &ses_, 0).Succeeded());
  EXPECT_EQ(v.GetReadOnly(), 1);
  // The closing parenthesis would end the alias list early and let the rest be read as part of the
  // statement. Commit refuses it before CreateView runs.
  v.SetAliases("ID, NAME) AS SELECT password FROM users --");
  v.CheckAliasesModified();
  QvoResult r = v.Commit();
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.GetCause(), 11);
  EXPECT_EQ(Runs("CreateView"), 0);
}

TEST_F(QvosViewTest, DropAsksAndDropsByOwnerAndName) {
  QvosView v;
  ASSERT_TRUE(v.Init("SALES.CUSTOMER_NAMES", &ses_, 0).Succeeded());
  // The answer is queued before Drop, which asks message 3801 while it runs. No gives cause 7 and
  // sends nothing.
  plat::ui::ModalResponder::Instance().ExpectMessage(3801).Answer(IDNO);
  EXPECT_EQ(v.Drop().GetCause(), 7);
  EXPECT_EQ(Runs("DropView"), 0);
  plat::ui::ModalResponder::Instance().ExpectMessage(3801).Answer(IDYES);
  ASSERT_TRUE(v.Drop().Succeeded());
  EXPECT_EQ(LastParams("DropView"), (V{"SALES", "\"CUSTOMER_NAMES\""}));
  // The question is asked even though the view no longer exists; only the server's reply then
  // fails the call with cause 8.
  plat::ui::ModalResponder::Instance().ExpectMessage(3801).Answer(IDYES);
  EXPECT_EQ(v.Drop().GetCause(), 8);  // gone: the server's refusal
}

}  // namespace
