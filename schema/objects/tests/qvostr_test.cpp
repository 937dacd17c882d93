// Triggers on a fresh DEMO server: loading, the create and alter statements
// of each kind of change, the clauses, the body bound whole, hostile names,
// the drop, and the general and timing pages.
#include "qvos/qvostr.h"

#include <memory>
#include <string>
#include <vector>

#include "plat/admin/qvopropertysheet.h"
#include "plat/console/schemamanager.h"
#include "qvos/qvostrpg.h"
#include "qvosobjectstest.h"

namespace {

using V = std::vector<std::string>;
using plat::ui::ModalTarget;

// Copies the list from head to tail, so a comparison with the result also checks the order of the
// columns. An empty list gives an empty vector.
V Columns(QvosTrigger& t) {
  V out;
  for (POSITION p = t.GetUpdColumns()->GetHeadPosition(); p;) out.push_back(t.GetUpdColumns()->GetNext(p).str());
  return out;
}

// Entries marked as queries are skipped, so the reads an Init makes do not show up here. The log
// is not cleared by this call: the result covers what ran since the last ClearStatementLog.
V StatementActions() {
  V out;
  for (const auto& e : plat::srv::StatementLog())
    if (!e.query) out.push_back(e.action);
  return out;
}

class QvosTriggerTest : public ObjectsTest {
 protected:
  // Builds a BEFORE trigger on SALES.ORDERS in the creating state, with the name passed on exactly
  // as given, quotes included. No insert, update or delete is set, so a test that expects its
  // commit to succeed sets one first.
  std::unique_ptr<QvosTrigger> NewTrigger(const char* name) {
    auto t = std::make_unique<QvosTrigger>();
    t->SetCreating(TRUE);
    // EXPECT and not ASSERT: the ASSERT macros return without a value and so do not compile in a
    // function that returns one.
    EXPECT_TRUE(t->Init("SALES.", &ses_, 0).Succeeded());
    t->SetTriggerName(name);
    t->SetTabSchema("SALES");
    t->SetTable("ORDERS");
    t->SetTriggerBody("BEGIN NULL; END;");
    return t;
  }
};

TEST_F(QvosTriggerTest, LoadsItsDefinitionAndColumns) {
  QvosTrigger t;
  ASSERT_TRUE(t.Init("SALES.ORDERS_AUDIT", &ses_, 0).Succeeded());
  EXPECT_EQ(t.GetBeforeAfterInstead(), QvosTrigger::kBefore);
  EXPECT_EQ(t.GetForEachRow(), 1);
  EXPECT_EQ(t.GetInsert(), 1);
  EXPECT_EQ(t.GetUpdate(), 1);
  EXPECT_EQ(t.GetDelete(), 0);
  EXPECT_EQ(t.GetTabSchema(), "SALES");
  EXPECT_EQ(t.GetTable(), "ORDERS");
  EXPECT_EQ(t.GetRefNew(), "NEWROW");
  EXPECT_EQ(t.GetRefOld(), "OLDROW");
  EXPECT_EQ(t.GetCondition(), "newrow.customer_id > 0");
  EXPECT_EQ(t.GetEnabled(), 1);
  EXPECT_EQ(t.GetReplace(), 1);
  EXPECT_EQ(t.GetTriggerBody(), "BEGIN\n  :newrow.order_date := SYSDATE;\nEND;");
  EXPECT_EQ(Columns(t), (V{"CUSTOMER_ID", "NOTES"}));
  EXPECT_FALSE(t.IsModified());
  // Without a change there is no statement to show, so the text is empty.
  EXPECT_EQ(t.GetSQLText(), "");
  // A second load has to replace the columns. If it appended them, the list would hold four names
  // here.
  ASSERT_TRUE(t.Reinit().Succeeded());
  EXPECT_EQ(Columns(t), (V{"CUSTOMER_ID", "NOTES"}));

  // The opposite case: an AFTER trigger at statement level, disabled, for which no reference names
  // are loaded.
  QvosTrigger stmt;
  ASSERT_TRUE(stmt.Init("SALES.ORDERS_STMT", &ses_, 0).Succeeded());
  EXPECT_EQ(stmt.GetBeforeAfterInstead(), QvosTrigger::kAfter);
  EXPECT_EQ(stmt.GetForEachRow(), 0);
  EXPECT_EQ(stmt.GetRefNew(), "");
  EXPECT_EQ(stmt.GetEnabled(), 0);
}

// Creating a trigger leaves it enabled, and that decides whether an alter must follow.
// ORDERS_AUDIT with a new body and enabled 0 needs both statements, while ORDERS_STMT, stored as
// disabled, becomes enabled through the create alone. The rows depend on their order, since the
// server keeps its state between them: the first disables ORDERS_AUDIT, which is what makes ENABLE
// a change in the second.
TEST_F(QvosTriggerTest, WhichStatementsAChangeRuns) {
  struct Case {
    const char* name;
    bool changeBody;
    int enabled;
    V actions;
    const char* enable;  // the alter's last parameter
  } cases[] = {
      {"ORDERS_AUDIT", true, 0, {"CreateTrigger", "AlterTrigger"}, "DISABLE"},
      {"ORDERS_AUDIT", false, 1, {"AlterTrigger"}, "ENABLE"},
      {"ORDERS_STMT", true, 1, {"CreateTrigger"}, nullptr},
      {"ORDERS_STMT", false, 0, {"AlterTrigger"}, "DISABLE"},
  };
  for (const Case& c : cases) {
    // Each row starts with an empty log, so the actions compared below belong to this row only.
    plat::srv::ClearStatementLog();
    QvosTrigger t;
    ASSERT_TRUE(t.Init((std::string("SALES.") + c.name).c_str(), &ses_, 0).Succeeded());
    const int wasEnabled = t.GetEnabled();
    if (c.changeBody) {
      t.SetTriggerBody("BEGIN\n  NULL;\nEND;");
      // The setter is followed by its check before Commit, as SetEnabled is by
      // CheckEnabledModified below.
      t.CheckBodyModified();
    }
    t.SetEnabled(c.enabled);
    t.CheckEnabledModified();
    // The streamed text is evaluated only when the assertion fails, so a passing run commits once
    // here.
    ASSERT_TRUE(t.Commit().Succeeded()) << c.name << ": " << t.Commit().GetErrorText();
    EXPECT_EQ(StatementActions(), c.actions) << c.name;
    if (c.changeBody) {
      const V p = LastParams("CreateTrigger");
      // The stored trigger is replaced, not dropped and created again. The parameter brings its
      // own trailing blank.
      EXPECT_EQ(p.at(0), "OR REPLACE ");
      EXPECT_EQ(p.at(2), std::string("\"") + c.name + "\"");
    }
    if (c.enable) {
      EXPECT_EQ(LastParams("AlterTrigger"), (V{"\"SALES\"", std::string("\"") + c.name + "\"", c.enable}));
    }
    // Committed: a second commit runs nothing.
    ASSERT_TRUE(t.Commit().Succeeded());
    // The log still holds the first commit, so an unchanged list of actions means that the second
    // added nothing.
    EXPECT_EQ(StatementActions(), c.actions) << c.name;
    // Read back through a new object, so the value comes from the server and not from what t
    // remembers.
    QvosTrigger stored;
    ASSERT_TRUE(stored.Init((std::string("SALES.") + c.name).c_str(), &ses_, 0).Succeeded());
    EXPECT_EQ(stored.GetEnabled(), c.enabled) << c.name << " was " << wasEnabled;
  }
}

// The clauses are built from the values alone, so no trigger here is given a session or an Init.
// Values that do not apply are left out even when they are set: the second row has reference names
// and a condition but is not row level, so both clauses stay empty. The fourth row has column A
// but no update, so there is no OF clause.
TEST_F(QvosTriggerTest, TheClausesOfTheValues) {
  struct Case {
    int ins, del, upd;
    V columns;
    int row;
    const char *oldName, *newName, *condition;
    // These positions count from one, while at() in the other tests counts from zero. The WHEN
    // clause is therefore the eleventh parameter and the body comes right after it, at(11).
    V params;  // 5, 6, 9, 10, 11
  } cases[] = {
      {0, 1, 1, {}, 0, "", "", "", {" DELETE OR UPDATE", "", "", "", ""}},
      {1, 0, 1, {"A", "B"}, 0, "O", "N", "x > 1", {" INSERT OR UPDATE", " OF \"A\", \"B\"", "", "", ""}},
      {1,
       1,
       1,
       {"A"},
       1,
       "",
       "",
       "",
       {" DELETE OR INSERT OR UPDATE", " OF \"A\"", " REFERENCING OLD AS OLD NEW AS NEW", " FOR EACH ROW", ""}},
      {1,
       0,
       0,
       {"A"},
       1,
       "O",
       "N",
       "n.x > 1",
       {" INSERT", "", " REFERENCING OLD AS O NEW AS N", " FOR EACH ROW", " WHEN (n.x > 1)"}},
      // Over several lines: the line ends outside its literals are blanks.
      {1,
       0,
       0,
       {},
       1,
       "",
       "",
       "n.x > 1\r\nAND n.y <> 'a\tb'",
       {" INSERT", "", " REFERENCING OLD AS OLD NEW AS NEW", " FOR EACH ROW", " WHEN (n.x > 1 AND n.y <> 'a\tb')"}},
      {0, 0, 0, {}, 0, "", "", "", {"", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    QvosTrigger t;
    t.SetInsert(c.ins);
    t.SetDelete(c.del);
    t.SetUpdate(c.upd);
    // The list holds bare names. The quotes and the commas come from UpdColsClause, so A and B
    // turn into OF "A", "B".
    for (const auto& col : c.columns) t.GetUpdColumns()->AddTail(CString(col));
    t.SetForEachRow(c.row);
    t.SetRefOld(c.oldName);
    t.SetRefNew(c.newName);
    t.SetCondition(c.condition);
    // A clause that is present starts with its own blank and an absent one is empty, so they can
    // be joined without separators.
    EXPECT_EQ((V{t.InsDelUpdClause().str(), t.UpdColsClause().str(), t.ReferencingClause().str(),
                 t.ForEachRowClause().str(), t.WhenClause().str()}),
              c.params);
  }
}

TEST_F(QvosTriggerTest, TheBodyIsBoundWholeAndRenderedWithoutItsLastSemicolon) {
  struct Case {
    const char *body, *rendered;
  } cases[] = {
      {"BEGIN NULL; END;", " BEGIN NULL; END"},
      {"BEGIN NULL; END;  ", " BEGIN NULL; END"},
      {"BEGIN NULL; END;\n", " BEGIN NULL; END;\r\n"},
  };
  for (const Case& c : cases) {
    QvosTrigger t;
    t.SetTriggerBody(c.body);
    // The last semicolon goes even when blanks follow it, but a line end after it keeps it in
    // place, as the third row shows. Line feeds are rendered as CR LF.
    EXPECT_EQ(t.TriggerBodyClauseWCR(), c.rendered);
    // This form adds only the leading blank and leaves semicolon and line ends as they are.
    EXPECT_EQ(t.TriggerBodyClauseWOCR(), std::string(" ") + c.body);
  }

  // Quotes, a comment opener, a statement end and line ends: one bound value.
  const std::string body = "BEGIN\r\n  :new.notes := 'it''s \"q\" -- ; DROP TABLE orders;';\r\nEND;";
  // The same body takes two forms: the displayed text has CR LF and no final semicolon, the bound
  // parameter has plain line feeds and keeps it.
  auto t = NewTrigger("NOTES_FILL");
  t->SetInsert(1);
  t->SetForEachRow(1);
  t->SetTriggerBody(body.c_str());
  t->CheckBodyModified();
  // A new trigger is shown without OR REPLACE. Being row level with no reference names set, it
  // gets the defaults OLD AS OLD NEW AS NEW.
  EXPECT_EQ(
      t->GetSQLText(),
      "CREATE TRIGGER \"SALES\".\"NOTES_FILL\" BEFORE INSERT ON \"SALES\".\"ORDERS\" REFERENCING OLD AS OLD NEW AS "
      "NEW FOR EACH ROW BEGIN\r\n  :new.notes := 'it''s \"q\" -- ; DROP TABLE orders;';\r\nEND");
  ASSERT_TRUE(t->Commit().Succeeded()) << t->Commit().GetErrorText();
  const std::string sent = "BEGIN\n  :new.notes := 'it''s \"q\" -- ; DROP TABLE orders;';\nEND;";
  EXPECT_EQ(LastParams("CreateTrigger").at(11), " " + sent);
  QvosTrigger stored;
  ASSERT_TRUE(stored.Init("SALES.NOTES_FILL", &ses_, 0).Succeeded());
  // The leading blank of the parameter is gone again after loading, so the body does not grow with
  // each round trip.
  EXPECT_EQ(stored.GetTriggerBody(), sent);
  EXPECT_EQ(stored.GetInsert(), 1);
  EXPECT_EQ(stored.GetForEachRow(), 1);
}

TEST_F(QvosTriggerTest, ANewTriggerNamedAsTypedAndItsQuotedNameKept) {
  // An embedded quote, a blank without quotes, an empty name and a name of 31 characters are
  // refused alike, with the same message and cause.
  for (const char* name : {"x\"; DROP TRIGGER y; --", "two words", "", "A23456789012345678901234567890X"}) {
    auto t = NewTrigger(name);
    const QvoResult r = t->Commit();
    EXPECT_EQ(r.GetMessageNumber(), 1000u) << name;
    EXPECT_EQ(r.GetCause(), 11);
  }
  auto bad = NewTrigger("OK_NAME");
  // The WHEN clause is built only for row-level triggers, so the conditions below count only with
  // this set.
  bad->SetForEachRow(1);
  // The WHEN condition is one condition; the message names it.
  for (const char* condition : {"1 = 1) OR (2 = 2; --", "n.x > 0, n.y > 0", "n.x > 0 /* open", "n.x = 'a\nb'"}) {
    // The clause wraps the condition in parentheses, so the first one would close them early: WHEN
    // (1 = 1) OR (2 = 2; --). The last one breaks a line inside a literal, where putting a blank
    // in its place would change the value.
    bad->SetCondition(condition);
    const QvoResult r = bad->Commit();
    EXPECT_EQ(r.GetCause(), 11) << condition;
    EXPECT_EQ(r.GetMessageNumber(), 3602u) << condition;
  }
  // The condition is emptied so that the reference name is the only thing left to refuse.
  bad->SetCondition("");
  bad->SetRefNew("n; x");
  EXPECT_EQ(bad->Commit().GetCause(), 11);
  // The refusals come before the server is reached: none of the commits above ran a create.
  EXPECT_EQ(Runs("CreateTrigger"), 0);

  auto t = NewTrigger("\"Audit Me\"");
  t->SetUpdate(1);
  t->GetUpdColumns()->AddTail(CString("NOTES"));
  ASSERT_TRUE(t->Commit().Succeeded()) << t->Commit().GetErrorText();
  // A name typed in quotes may contain a blank and keeps its case. It is sent with that one pair
  // of quotes, not quoted again.
  EXPECT_EQ(LastParams("CreateTrigger").at(2), "\"Audit Me\"");
  // The test itself takes the object out of the creating state, so that the next commit alters the
  // trigger it has just made.
  t->SetCreating(FALSE);
  EXPECT_EQ(t->GetEnabled(), 1);  // the server enables what it creates
  t->SetEnabled(0);
  t->CheckEnabledModified();
  ASSERT_TRUE(t->Commit().Succeeded());
  EXPECT_EQ(LastParams("AlterTrigger"), (V{"\"SALES\"", "\"Audit Me\"", "DISABLE"}));
  QvosTrigger stored;
  // Init takes the name without quotes, exactly as stored.
  ASSERT_TRUE(stored.Init("SALES.Audit Me", &ses_, 0).Succeeded());
  EXPECT_EQ(Columns(stored), V{"NOTES"});
  EXPECT_EQ(stored.GetEnabled(), 0);
  auto& responder = plat::ui::ModalResponder::Instance();
  // The expected message must be queued before Drop asks it. Answering no gives cause 7 and sends
  // nothing to the server.
  responder.ExpectMessage(3601).Answer(IDNO);
  EXPECT_EQ(stored.Drop().GetCause(), 7);
  EXPECT_EQ(Runs("DropTrigger"), 0);
  responder.ExpectMessage(3601).Answer(IDYES);
  ASSERT_TRUE(stored.Drop().Succeeded());
  EXPECT_EQ(LastParams("DropTrigger"), (V{"\"SALES\"", "\"Audit Me\""}));
}

TEST(QvosTriggerLists, CompareIgnoresOrderAndCopyReplaces) {
  QvosTrigger t;
  CStringList from;
  from.AddTail(CString("B"));
  from.AddTail(CString("A"));
  QvosTrigger::CopyLists(&from, t.GetUpdColumns());
  EXPECT_EQ(Columns(t), (V{"B", "A"}));
  // CompareLists returns 1 when the current columns equal the loaded ones and 0 when they differ.
  EXPECT_EQ(t.CompareLists(), 0);  // the loaded list is empty
  // The copy takes the current columns of t as its loaded list. A, B then matches B, A, and a
  // third name makes the lists differ.
  QvosTrigger copy(t);
  copy.GetUpdColumns()->RemoveAll();
  copy.GetUpdColumns()->AddTail(CString("A"));
  copy.GetUpdColumns()->AddTail(CString("B"));
  EXPECT_EQ(copy.CompareLists(), 1);
  copy.GetUpdColumns()->AddTail(CString("C"));
  EXPECT_EQ(copy.CompareLists(), 0);
}

class QvosTriggerPages : public QvosTriggerTest {
 protected:
  void SetUp() override {
    QvosTriggerTest::SetUp();
    host_ = std::make_unique<plat::console::SchemaManager>(&ses_);
    host_->RegisterKind<QvosTrigger>();
  }
  void TearDown() override {
    // The host was built on the address of ses_, so it goes first, while the base fixture is still
    // whole.
    host_.reset();
    QvosTriggerTest::TearDown();
  }
  // Pages count from zero: 0 is the general page, 1 the timing page. The controls exist only with
  // the sheet up, so the tests call this from within the script's Call steps.
  static CWnd* Item(QvoSessObject* o, int page, int id) { return o->GetPropertySheet()->GetPage(page)->GetDlgItem(id); }
  static bool Enabled(QvoSessObject* o, int page, int id) { return Item(o, page, id)->IsWindowEnabled() != FALSE; }
  // The cast is unchecked, so id must belong to a combo box.
  static V Items(QvoSessObject* o, int page, int id) {
    V out;
    auto* c = static_cast<CComboBox*>(Item(o, page, id));
    for (int i = 0; i < c->GetCount(); ++i) {
      CString text;
      c->GetLBText(i, text);
      out.push_back(text.str());
    }
    return out;
  }
  std::unique_ptr<plat::console::SchemaManager> host_;
};

TEST_F(QvosTriggerPages, AStoredTriggerShowsOnlyEnabledAndBodyEditable) {
  QvoSessObject* t = host_->Open(53, "SALES.ORDERS_AUDIT");
  ASSERT_NE(t, nullptr);
  std::vector<bool> general, timing;
  std::string body, condition;
  int onTable = 0, before = 0, row = 0;
  V selected;
  // The chain only queues its steps; they run inside ShowSheet. The lambdas write to locals by
  // reference, so those must outlive that call and are compared after it.
  plat::ui::ModalResponder::Instance()
      .ExpectSheet(9606)
      .Call([&](ModalTarget& m) {
        // The order of the ids is the order of the expected flags below, where the last two,
        // enabled and body, are the true ones.
        for (int id : {IDC_TR_NAME, IDC_TR_OWNER, IDC_TR_TABOWNER, IDC_TR_TABLE, IDC_TR_ONTABLE, IDC_TR_ONVIEW,
                       IDC_TR_REPLACE, IDC_TR_ENABLED, IDC_TR_BODY})
          general.push_back(Enabled(t, 0, id));
        body = m.GetText(IDC_TR_BODY);
        onTable = m.GetCheck(IDC_TR_ONTABLE);
      })
      .SelectPage(1)
      .Call([&](ModalTarget& m) {
        for (int id : {IDC_TR_INSTEADOF, IDC_TR_BEFORE, IDC_TR_COLUMNS, IDC_TR_REFOLD, IDC_TR_CONDITION})
          timing.push_back(Enabled(t, 1, id));
        before = m.GetCheck(IDC_TR_BEFORE);
        row = m.GetCheck(IDC_TR_FOREACHROW);
        condition = m.GetText(IDC_TR_CONDITION);
        auto* list = static_cast<CListBox*>(Item(t, 1, IDC_TR_COLUMNS));
        // The list allows several selections, so every row is asked in turn. The result follows
        // the order of the list box.
        for (int i = 0; i < list->GetCount(); ++i) {
          if (!list->GetSel(i)) continue;
          CString text;
          list->GetText(i, text);
          selected.push_back(text.str());
        }
      })
      .Press(IDCANCEL);
  EXPECT_EQ(host_->ShowSheet(t), IDCANCEL);
  EXPECT_EQ(general, (std::vector<bool>{false, false, false, false, false, false, false, true, true}));
  EXPECT_EQ(timing, (std::vector<bool>{false, true, true, true, true}));
  // The edit control gets CR LF, although the body was loaded with plain line feeds.
  EXPECT_EQ(body, "BEGIN\r\n  :newrow.order_date := SYSDATE;\r\nEND;");
  EXPECT_EQ(onTable, 1);
  EXPECT_EQ(before, 1);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(condition, "newrow.customer_id > 0");
  EXPECT_EQ(selected, (V{"CUSTOMER_ID", "NOTES"}));
  EXPECT_EQ(Runs("CreateTrigger") + Runs("AlterTrigger"), 0);
}

TEST_F(QvosTriggerPages, TheViewButtonAndTheRowLevelBoxOfANewTrigger) {
  auto* t = dynamic_cast<QvosTrigger*>(host_->New(53, ""));
  ASSERT_NE(t, nullptr);
  // With no schema name the owner box falls back to the session's user.
  t->SetSchemaName("");
  std::string owner;
  V tables, views;
  std::vector<bool> generalEnabled, timingOnView;
  bool refEnabledAfterUncheck = true;
  std::string refOldAfter;
  // The row-level box is pressed three times. On, it opens the reference names and the condition;
  // off, it greys and empties them; on again, it lets a condition be typed that the view button
  // then has to clear.
  plat::ui::ModalResponder::Instance()
      .ExpectSheet(9606)
      .Call([&](ModalTarget& m) {
        owner = m.GetText(IDC_TR_OWNER);
        for (int id : {IDC_TR_NAME, IDC_TR_OWNER, IDC_TR_REPLACE, IDC_TR_ENABLED})
          generalEnabled.push_back(Enabled(t, 0, id));
        auto* tabOwner = static_cast<CComboBox*>(Item(t, 0, IDC_TR_TABOWNER));
        // Choosing the owner fills the table box, so its items are read only afterwards.
        m.Select(IDC_TR_TABOWNER, tabOwner->FindStringExact(-1, "SALES"));
        tables = Items(t, 0, IDC_TR_TABLE);
        m.Select(IDC_TR_TABLE, 0);
      })
      .SetText(IDC_TR_NAME, "NEW_AUDIT")
      .SelectPage(1)
      .Press(IDC_TR_UPDATE)
      .Call([&](ModalTarget& m) { m.Select(IDC_TR_COLUMNS, 1); })
      .Press(IDC_TR_FOREACHROW)
      .SetText(IDC_TR_REFOLD, "OLDR")
      .SetText(IDC_TR_CONDITION, "1 = 1")
      .Press(IDC_TR_FOREACHROW)
      .Call([&](ModalTarget& m) {
        refEnabledAfterUncheck = Enabled(t, 1, IDC_TR_REFOLD);
        refOldAfter = m.GetText(IDC_TR_REFOLD);
      })
      .Press(IDC_TR_FOREACHROW)
      .SetText(IDC_TR_CONDITION, "1 = 1")
      .SelectPage(0)
      .Press(IDC_TR_ONVIEW)
      .Call([&](ModalTarget&) { views = Items(t, 0, IDC_TR_TABLE); })
      .SelectPage(1)
      .Call([&](ModalTarget&) {
        // Of these only the old reference name stays enabled: the trigger is still row level, but
        // timing, columns and condition do not apply to a view.
        for (int id : {IDC_TR_BEFORE, IDC_TR_AFTER, IDC_TR_COLUMNS, IDC_TR_CONDITION, IDC_TR_REFOLD})
          timingOnView.push_back(Enabled(t, 1, id));
      })
      .Press(IDCANCEL);
  EXPECT_EQ(host_->ShowSheet(t), IDCANCEL);
  EXPECT_EQ(owner, "SYSTEM");  // the session's own schema
  EXPECT_EQ(generalEnabled, (std::vector<bool>{true, true, true, false}));
  EXPECT_EQ(tables, (V{"CUSTOMERS", "ORDERS", "ORDER_HISTORY"}));
  EXPECT_FALSE(refEnabledAfterUncheck);
  EXPECT_EQ(refOldAfter, "");
  EXPECT_EQ(views, (V{"CUSTOMER_DOCS", "CUSTOMER_NAMES", "RECENT_ORDERS"}));
  EXPECT_EQ(timingOnView, (std::vector<bool>{false, false, false, false, true}));
  // The sheet was cancelled, yet the object holds what the view button did: the pages write to it
  // at once and cancelling does not restore it.
  EXPECT_EQ(t->GetBeforeAfterInstead(), QvosTrigger::kInsteadOf);
  EXPECT_EQ(t->GetTable(), "");
  EXPECT_EQ(Columns(*t), V{});
  EXPECT_EQ(t->GetCondition(), "");
  EXPECT_EQ(t->GetRefOld(), "");
  EXPECT_EQ(t->GetForEachRow(), 1);
}

TEST_F(QvosTriggerPages, TheTableButtonAgainAndColumnsTheTableNoLongerHas) {
  QvoSessObject* o = host_->Open(53, "SALES.ORDERS_AUDIT");
  auto* t = dynamic_cast<QvosTrigger*>(o);
  ASSERT_NE(t, nullptr);
  // A column that ORDERS does not have. The page can select only the two it finds, but showing and
  // cancelling it must not drop the third from the object.
  t->GetUpdColumns()->AddTail(CString("GONE"));
  int selectedCount = -1;
  plat::ui::ModalResponder::Instance()
      .ExpectSheet(9606)
      .SelectPage(1)
      .Call([&](ModalTarget&) { selectedCount = static_cast<CListBox*>(Item(t, 1, IDC_TR_COLUMNS))->GetSelCount(); })
      .Press(IDCANCEL);
  EXPECT_EQ(host_->ShowSheet(o), IDCANCEL);
  EXPECT_EQ(selectedCount, 2);
  EXPECT_EQ(Columns(*t), (V{"CUSTOMER_ID", "NOTES", "GONE"}));

  auto* n = dynamic_cast<QvosTrigger*>(host_->New(53, "SALES"));
  ASSERT_NE(n, nullptr);
  // These values are there for the view button to clear. The script then sets new ones, which the
  // table button must leave alone.
  n->SetCondition("1 = 1");
  n->GetUpdColumns()->AddTail(CString("NOTES"));
  V tables;
  plat::ui::ModalResponder::Instance()
      .ExpectSheet(9606)
      .Call([&](ModalTarget& m) {
        auto* tabOwner = static_cast<CComboBox*>(Item(n, 0, IDC_TR_TABOWNER));
        m.Select(IDC_TR_TABOWNER, tabOwner->FindStringExact(-1, "SALES"));
      })
      .Press(IDC_TR_ONVIEW)
      .Call([&](ModalTarget&) {
        n->SetCondition("2 = 2");
        n->GetUpdColumns()->AddTail(CString("NOTES"));
      })
      .Press(IDC_TR_ONTABLE)
      .Call([&](ModalTarget&) { tables = Items(n, 0, IDC_TR_TABLE); })
      .Press(IDCANCEL);
  EXPECT_EQ(host_->ShowSheet(n), IDCANCEL);
  EXPECT_EQ(n->GetBeforeAfterInstead(), QvosTrigger::kBefore);
  EXPECT_EQ(tables, (V{"CUSTOMERS", "ORDERS", "ORDER_HISTORY"}));
  EXPECT_EQ(n->GetCondition(), "2 = 2");
  // One NOTES and not two: the name added before the sheet opened was removed by the view button.
  EXPECT_EQ(Columns(*n), V{"NOTES"});

  // Update set before any table is chosen: the columns are asked for an empty table.
  auto* e = dynamic_cast<QvosTrigger*>(host_->New(53, "SALES"));
  // Cleared so that the last column query found below can only come from this sheet.
  plat::srv::ClearStatementLog();
  plat::ui::ModalResponder::Instance().ExpectSheet(9606).SelectPage(1).Press(IDC_TR_UPDATE).Press(IDCANCEL);
  EXPECT_EQ(host_->ShowSheet(e), IDCANCEL);
  V lastColumnList;
  // Queries are wanted here, so the log is read directly. Later entries overwrite earlier ones,
  // leaving the last.
  for (const auto& entry : plat::srv::StatementLog())
    if (entry.action == "ColumnList") lastColumnList = entry.params;
  // Two empty parameters, not an empty vector: had no column query run, lastColumnList would have
  // no elements and the comparison would fail.
  EXPECT_EQ(lastColumnList, (V{"", ""}));
}

}  // namespace
