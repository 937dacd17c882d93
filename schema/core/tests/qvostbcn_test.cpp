// The table constraint page, driven through the console's schema-manager
// host on a fresh DEMO server.
#include "qvos/qvostbcn.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "qvos/qvosconstraint.h"
#include "qvos/qvosnestedtableitem.h"
#include "qvostablesheet.h"

namespace {

using plat::ui::ModalTarget;
using C = QvosTBConstraintPage;

class TableConstraintPage : public TableSheetTest {
 protected:
  // The constraint page is at index 1 for relational and object tables alike, since SheetTable
  // passes that index on to QvosTable.
  static C* Cons(QvosTable* t, ModalTarget& m) { return Page<C>(t, 1, m); }
  // A constraint-grid row as name | type | disabled | schema | table | cascade | check.
  static std::string Row(C& p, long r) {
    CMmtx& g = p.GetConstraintGrid();
    // "x" is a ticked box, "o" an empty one and "-" a cell with neither bitmap.
    auto check = [&](long c) {
      const int b = g.GetCellBitmap(c, r);
      return std::string(b == CMmtx::kCheckMark ? "x" : b == CMmtx::kEmptyBox ? "o" : "-");
    };
    // Empty fields keep their bars, so a row without references has three bars in a row after the
    // disabled mark: "ORDERS_PK|PRIMARY|o|||-|".
    return g.GetCellText(C::kName, r).str() + "|" + g.GetCellText(C::kType, r).str() + "|" + check(C::kDisabled) + "|" +
           g.GetCellText(C::kRefdSchema, r).str() + "|" + g.GetCellText(C::kRefdTable, r).str() + "|" +
           check(C::kCascade) + "|" + g.GetCellText(C::kCheck, r).str();
  }
  // The column grid as "column>referenced" per row.
  static V Columns(C& p) {
    // The empty last row is included and reads as ">", so an expected list also shows whether that
    // row is there.
    CMmtx& k = p.GetColumnGrid();
    V out;
    for (long r = 0; r < k.GetRowCount(); ++r)
      out.push_back(k.GetCellText(C::kConsColumn, r).str() + ">" + k.GetCellText(C::kRefdColumn, r).str());
    return out;
  }
  // Gives the first constraint, or null when the list is empty. It does not check that there is
  // just one, so it suits tables with a single constraint.
  static QvosConstraint* Only(QvosTable* t) {
    POSITION pos = t->GetFirstConstraintPos();
    return pos ? t->GetNextConstraint(pos) : nullptr;
  }
};

TEST_F(TableConstraintPage, TheTrailingRowMakesAnEnabledUniqueConstraintAndRetypingClearsItsColumns) {
  QvosTable* t = New();
  ASSERT_NE(t, nullptr);
  std::string panel;
  const int answer = WithSheet(
      t,
      [&](ModalTarget& m) {
        m.SetText(IDC_TB_NAME, "PARTS");
        // The columns have to exist before the constraint page is shown, because its column list
        // is taken from them.
        TypeColumns(t, m, {"A", "B"});
        C* p = Cons(t, m);
        ASSERT_NE(p, nullptr);
        CMmtx& g = p->GetConstraintGrid();
        CMmtx& k = p->GetColumnGrid();
        V headings;
        for (long c = 0; c < 7; ++c) headings.push_back(g.GetColumnHeading(c).str());
        EXPECT_EQ(headings, (V{Msg(3508), Msg(3527), Msg(3528), Msg(3529), Msg(3530), Msg(3531), Msg(3532)}));
        EXPECT_TRUE(g.IsCheckColumn(C::kDisabled));
        EXPECT_TRUE(g.IsCheckColumn(C::kCascade));
        EXPECT_EQ(g.GetColumnList(C::kType), (std::vector<CString>{"UNIQUE", "PRIMARY", "FOREIGN", "CHECK"}));
        EXPECT_EQ(k.GetColumnList(C::kConsColumn), (std::vector<CString>{"A", "B"}));  // the general page's columns
        // A table without constraints still has one row, the trailing one from which new
        // constraints are made.
        ASSERT_EQ(g.GetRowCount(), 1);
        EXPECT_EQ(m.GetText(IDC_TBCN_CAPTION), "Columns of constraint ");
        // A click on the trailing row: an enabled, nameless UNIQUE constraint and a new trailing row.
        g.plat_Click(C::kCheck, 0);
        ASSERT_EQ(t->GetConstraintCount(), 1);
        QvosConstraint* c = Only(t);
        EXPECT_EQ(c->GetConstraintType(), "UNIQUE");
        EXPECT_EQ(c->GetConstraintName(), "");
        EXPECT_TRUE(c->IsNew());
        EXPECT_FALSE(c->IsDisabled());
        // The row carries the address of its constraint, which ties the grid to the table's list.
        EXPECT_EQ(g.GetRowItem(0), reinterpret_cast<intptr_t>(c));
        EXPECT_EQ(g.GetRowIndicator(0), CMmtx::kRowMarked);
        ASSERT_EQ(g.GetRowCount(), 2);
        // The name cell shows message 3547 while the stored name stays empty, so the shown text
        // must not be taken for the name.
        EXPECT_EQ(Row(*p, 0), Msg(3547) + "|UNIQUE|o|||o|");
        // These two cells belong to other types: the cascade box to FOREIGN and the condition to
        // CHECK.
        EXPECT_FALSE(g.IsCellEnabled(C::kCascade, 0));
        EXPECT_FALSE(g.IsCellEnabled(C::kCheck, 0));
        EXPECT_EQ(Row(*p, 1), "||o|||o|");  // the new trailing row, not editable
        EXPECT_FALSE(g.IsCellEditable(C::kType, 1));
        // The new constraint becomes the current one at once, and the column grid then edits that
        // constraint.
        EXPECT_EQ(p->GetCurrentConstraint(), c);
        EXPECT_EQ(Columns(*p), V{">"});
        EXPECT_FALSE(k.IsCellEnabled(C::kRefdColumn, 0));
        // Columns typed into the empty last row append pairs.
        ASSERT_TRUE(k.plat_TypeText(C::kConsColumn, 0, "A"));
        // Row 1 exists only because typing A into row 0 added a new empty row below it.
        ASSERT_TRUE(k.plat_TypeText(C::kConsColumn, 1, "B"));
        EXPECT_EQ(Columns(*p), (V{"A>", "B>", ">"}));
        EXPECT_EQ(c->GetConsColumns(), "A, B");
        // Retyping clears the columns: CHECK shows none, PRIMARY one empty row.
        ASSERT_TRUE(g.plat_TypeText(C::kType, 0, "CHECK"));
        // Both pairs A and B are gone, since a change of type does not carry columns over.
        EXPECT_EQ(c->GetNumOfColumns(), 0);
        EXPECT_EQ(k.GetRowCount(), 0);
        EXPECT_TRUE(g.IsCellEnabled(C::kCheck, 0));
        ASSERT_TRUE(g.plat_TypeText(C::kCheck, 0, "A <> 'x;y'"));
        EXPECT_EQ(c->GetCheckConstraint(), "A <> 'x;y'");
        ASSERT_TRUE(g.plat_TypeText(C::kType, 0, "PRIMARY"));
        // Leaving CHECK drops the condition from the constraint as well as from the cell.
        EXPECT_EQ(c->GetCheckConstraint(), "");
        EXPECT_EQ(g.GetCellText(C::kCheck, 0), "");
        EXPECT_FALSE(g.IsCellEnabled(C::kCheck, 0));
        EXPECT_EQ(Columns(*p), V{">"});
        // A type that is none of the four goes back.
        ASSERT_TRUE(g.plat_TypeText(C::kType, 0, "UNIQUE KEY"));
        // The typing itself succeeds; the refusal shows only in the cell and the constraint, which
        // both still hold PRIMARY.
        EXPECT_EQ(g.GetCellText(C::kType, 0), "PRIMARY");
        EXPECT_EQ(c->GetConstraintType(), "PRIMARY");
        // The key starts afresh with this one column, which is why the final statement has PRIMARY
        // KEY ("B") without the A typed earlier.
        ASSERT_TRUE(k.plat_TypeText(C::kConsColumn, 0, "B"));
        ASSERT_TRUE(g.plat_TypeText(C::kName, 0, "PARTS_PK"));
        // The caption follows the name of the current constraint as soon as it is typed.
        EXPECT_EQ(m.GetText(IDC_TBCN_CAPTION), "Columns of constraint PARTS_PK");
        // The disabled cell of the trailing row makes a second constraint and disables it at once.
        g.plat_Click(C::kDisabled, 1);
        ASSERT_EQ(t->GetConstraintCount(), 2);
        EXPECT_EQ(Row(*p, 1), Msg(3547) + "|UNIQUE|x|||o|");
        EXPECT_FALSE(g.IsCellEnabled(C::kCascade, 1));
        // The click on row 1 made the second constraint current, so this A goes to the UNIQUE
        // constraint and not to PARTS_PK.
        ASSERT_TRUE(k.plat_TypeText(C::kConsColumn, 0, "A"));
        // An empty name stays empty; the end of the edit shows the generated-name text.
        ASSERT_TRUE(g.plat_TypeText(C::kName, 1, ""));
        g.plat_EndEdit(C::kName, 1);
        EXPECT_EQ(g.GetCellText(C::kName, 1), Msg(3547));
        // Two constraints are in the list, so the next proposed name ends in 3.
        EXPECT_EQ(t->GetNewConstraintName(), "NEW_CONSTRAINT_3");
      },
      IDOK);
  EXPECT_EQ(answer, IDOK);
  // The constraint left without a name is written with no CONSTRAINT part, which leaves its naming
  // to the server. The disabled one ends in DISABLE.
  const std::string create =
      "CREATE TABLE \"SYSTEM\".\"PARTS\" (\"A\" VARCHAR2(10) NULL, \"B\" VARCHAR2(10) NULL,  CONSTRAINT \"PARTS_PK\" "
      "PRIMARY KEY (\"B\"),  UNIQUE  (\"A\") DISABLE) ";
  EXPECT_EQ(Statements(), V{create});
  // A second table object loads the definition from the server, so this checks what was stored and
  // not what the sheet still holds in memory.
  QvosTable again;
  ASSERT_TRUE(again.Init("SYSTEM.PARTS", &ses_, 0).Succeeded());
  ASSERT_EQ(again.GetConstraintCount(), 2);
  EXPECT_NE(again.GetConstraint("PARTS_PK", 1), nullptr);
}

TEST_F(TableConstraintPage, AnExistingTableShowsItsConstraintsAndTheirColumns) {
  QvosTable* t = Open("SALES.ORDERS");
  ASSERT_NE(t, nullptr);
  WithSheet(t, [&](ModalTarget& m) {
    C* p = Cons(t, m);
    ASSERT_NE(p, nullptr);
    CMmtx& g = p->GetConstraintGrid();
    // Three constraints and the trailing row.
    ASSERT_EQ(g.GetRowCount(), 4);
    // Read as enabled, referring to SALES.CUSTOMERS, with the cascade box ticked. The two rows
    // after it are not foreign keys and have no cascade box at all.
    EXPECT_EQ(Row(*p, 0), "ORDERS_CUSTOMER_FK|FOREIGN|o|SALES|CUSTOMERS|x|");
    EXPECT_EQ(Row(*p, 1), "ORDERS_DATE_CK|CHECK|x|||-|ORDER_DATE > DATE '1990-01-01'");
    EXPECT_EQ(Row(*p, 2), "ORDERS_PK|PRIMARY|o|||-|");
    EXPECT_FALSE(g.IsCellEnabled(C::kRefdSchema, 2));
    // The name, type and references of a loaded constraint are fixed here; its disabled box can
    // still be switched, as the next test does.
    EXPECT_FALSE(g.IsCellEditable(C::kName, 0));
    EXPECT_FALSE(g.IsCellEditable(C::kType, 0));
    EXPECT_TRUE(g.GetCellList(C::kType, 0).empty());  // a plain cell
    EXPECT_FALSE(g.IsCellEditable(C::kRefdSchema, 0));
    // The first row is current: its columns are loaded on first need.
    EXPECT_EQ(m.GetText(IDC_TBCN_CAPTION), "Columns of constraint ORDERS_CUSTOMER_FK");
    EXPECT_EQ(Columns(*p), V{"CUSTOMER_ID>CUSTOMER_ID"});
    CMmtx& k = p->GetColumnGrid();
    EXPECT_FALSE(k.IsCellEditable(C::kConsColumn, 0));
    EXPECT_TRUE(k.IsCellEnabled(C::kRefdColumn, 0));
    EXPECT_EQ(k.GetColumnList(C::kRefdColumn).front(), "CUSTOMER_ID");  // the referenced table's columns
    // Another row becomes current when it is selected.
    g.plat_SelectRow(2);
    EXPECT_EQ(p->GetCurrentConstraint(), t->GetConstraint("ORDERS_PK", 0));
    EXPECT_EQ(Columns(*p), V{"ORDER_ID>"});
    // A primary key refers to nothing, so the referenced column is closed again after the foreign
    // key had it open.
    EXPECT_FALSE(k.IsCellEnabled(C::kRefdColumn, 0));
    // An existing constraint's only column is its last row: no menu there.
    EXPECT_FALSE(k.plat_ChooseMenuEntry(0, 0));
    EXPECT_EQ(p->GetColumnMenuState(), 0);
    // The trailing row has no menu; a constraint's has both entries.
    EXPECT_FALSE(g.plat_ChooseMenuEntry(3, 0));
    EXPECT_EQ(p->GetConstraintMenuState(), 0);
    // Entry 7 matches nothing, so the menu can be examined without a drop, which would change the
    // table.
    EXPECT_FALSE(g.plat_ChooseMenuEntry(1, 7));  // no such entry, but the menu is built
    // One bit for each entry: 0x1 for entry 0 and 0x2 for entry 1 make 0x3.
    EXPECT_EQ(p->GetConstraintMenuState(), 0x3);
    EXPECT_EQ(g.GetMenuEntries(), (std::vector<std::pair<short, CString>>{{0, Msg(3535)}, {1, Msg(3536)}}));
    // Selecting rows, loading columns and building menus leave the table unmodified.
    EXPECT_FALSE(t->IsModified());
  });
}

TEST_F(TableConstraintPage, ASecondPrimaryIsRefusedAndDropsAndTogglesGiveTheirAlterClauses) {
  QvosTable* t = Open("SALES.ORDERS");
  ASSERT_NE(t, nullptr);
  std::string panel;
  const int answer = WithSheet(
      t,
      [&](ModalTarget& m) {
        C* p = Cons(t, m);
        ASSERT_NE(p, nullptr);
        CMmtx& g = p->GetConstraintGrid();
        // A new constraint made PRIMARY while ORDERS_PK exists: refused, the type goes back.
        g.plat_Click(C::kName, 3);
        ASSERT_EQ(t->GetConstraintCount(), 4);
        // The expected message is set up before the typing, because the refusal appears while the
        // text is being entered.
        responder().ExpectMessage(3408).Answer(IDOK);
        ASSERT_TRUE(g.plat_TypeText(C::kType, 3, "PRIMARY"));
        EXPECT_EQ(g.GetCellText(C::kType, 3), "UNIQUE");
        EXPECT_EQ(p->GetCurrentConstraint()->GetConstraintType(), "UNIQUE");
        // Removing a new constraint deletes it.
        ASSERT_TRUE(g.plat_ChooseMenuEntry(3, 0));
        // A new constraint is unknown to the server, so it leaves the list at once and needs no
        // DROP. A loaded one stays in the list with a mark.
        EXPECT_EQ(t->GetConstraintCount(), 3);
        EXPECT_EQ(g.GetRowCount(), 4);
        // No other row takes over after a removal; the column grid and caption stay empty until a
        // row is selected or made.
        EXPECT_EQ(p->GetCurrentConstraint(), nullptr);
        EXPECT_EQ(p->GetColumnGrid().GetRowCount(), 0);
        EXPECT_EQ(m.GetText(IDC_TBCN_CAPTION), "Columns of constraint ");
        // Entry 0 drops, entry 1 drops with CASCADE; both stay in the table's list, marked.
        QvosConstraint* fk = t->GetConstraint("ORDERS_CUSTOMER_FK", 0);
        // Both pointers are taken before the drops and can be read afterwards, since a dropped
        // constraint stays in the table's list.
        QvosConstraint* pk = t->GetConstraint("ORDERS_PK", 0);
        ASSERT_TRUE(g.plat_ChooseMenuEntry(0, 0));
        EXPECT_TRUE(fk->IsDropped());
        EXPECT_FALSE(fk->IsDropCascaded());
        // Dropping row 0 moved the rows below up by one, so ORDERS_PK went from row 2 to row 1.
        ASSERT_TRUE(g.plat_ChooseMenuEntry(1, 1));  // ORDERS_PK, now in row 1
        EXPECT_TRUE(pk->IsDropped());
        EXPECT_TRUE(pk->IsDropCascaded());
        EXPECT_EQ(t->GetConstraintCount(), 3);
        // The full count keeps the two dropped constraints and this one leaves them out: 3 less 2
        // is 1. The grid shows that one and the trailing row.
        EXPECT_EQ(t->GetValidConstraintCount(), 1);
        ASSERT_EQ(g.GetRowCount(), 2);
        // A primary key marked dropped still refuses a second one.
        g.plat_Click(C::kName, 1);
        // ORDERS_PK is no longer in the grid, yet it still counts as the table's primary key for
        // this check.
        responder().ExpectMessage(3408).Answer(IDOK);
        ASSERT_TRUE(g.plat_TypeText(C::kType, 1, "PRIMARY"));
        EXPECT_EQ(g.GetCellText(C::kType, 1), "UNIQUE");
        // For a new constraint the CASCADE entry also just removes it, so the statement below has
        // no trace of it.
        ASSERT_TRUE(g.plat_ChooseMenuEntry(1, 1));
        // The check constraint, disabled when loaded, is enabled by a click on its cell.
        g.plat_Click(C::kDisabled, 0);
        EXPECT_EQ(Row(*p, 0), "ORDERS_DATE_CK|CHECK|o|||-|ORDER_DATE > DATE '1990-01-01'");
        // Both drops come before the ENABLE, although ORDERS_DATE_CK stood between the two dropped
        // constraints in the grid.
        EXPECT_EQ(t->GetSQLText(),
                  "ALTER TABLE \"SALES\".\"ORDERS\" DROP CONSTRAINT \"ORDERS_CUSTOMER_FK\" DROP CONSTRAINT "
                  "\"ORDERS_PK\" CASCADE ENABLE CONSTRAINT \"ORDERS_DATE_CK\"");
        EXPECT_TRUE(p->IsModifiedPage());
        // The panel is read while the sheet is open. It has to hold the same text that is sent
        // once the sheet is closed with OK.
        m.Press(QVO_IDC_SQL);
        panel = m.GetText(QVO_IDC_SQLPANEL);
      },
      IDOK);
  EXPECT_EQ(answer, IDOK);
  const std::string alter =
      "ALTER TABLE \"SALES\".\"ORDERS\" DROP CONSTRAINT \"ORDERS_CUSTOMER_FK\" DROP CONSTRAINT \"ORDERS_PK\" CASCADE "
      "ENABLE CONSTRAINT \"ORDERS_DATE_CK\"";
  EXPECT_EQ(panel, alter);
  EXPECT_EQ(Statements(), V{alter});
  QvosTable again;
  ASSERT_TRUE(again.Init("SALES.ORDERS", &ses_, 0).Succeeded());
  // ORDERS_DATE_CK is the only one left on the server, and it is now enabled.
  ASSERT_EQ(again.GetConstraintCount(), 1);
  QvosConstraint* ck = again.GetConstraint("ORDERS_DATE_CK", 0);
  ASSERT_NE(ck, nullptr);
  EXPECT_FALSE(ck->IsDisabled());
}

// The sheet is left with the default IDCANCEL, so the drops are checked on the table object and in
// its SQL text.
TEST_F(TableConstraintPage, TheDeleteKeyDropsWithCascadeOnlyOnAConstraintsName) {
  QvosTable* t = Open("SALES.ORDERS");
  ASSERT_NE(t, nullptr);
  WithSheet(t, [&](ModalTarget& m) {
    C* p = Cons(t, m);
    ASSERT_NE(p, nullptr);
    CMmtx& g = p->GetConstraintGrid();
    QvosConstraint* fk = t->GetConstraint("ORDERS_CUSTOMER_FK", 0);
    g.plat_DeleteKeyOnCell(C::kType, 0);  // not the name: nothing
    EXPECT_FALSE(fk->IsDropped());
    g.plat_DeleteKeyOnRow(3);  // the trailing row: nothing
    EXPECT_EQ(g.GetRowCount(), 4);
    g.plat_DeleteKeyOnCell(C::kName, 0);
    EXPECT_TRUE(fk->IsDropCascaded());
    QvosConstraint* ck = t->GetConstraint("ORDERS_DATE_CK", 0);
    // The foreign key has left the grid, so row 0 is now ORDERS_DATE_CK. Deleting a whole row
    // counts like the key on the name cell.
    g.plat_DeleteKeyOnRow(0);
    EXPECT_TRUE(ck->IsDropCascaded());
    // ORDERS_PK and the trailing row remain.
    EXPECT_EQ(g.GetRowCount(), 2);
    EXPECT_EQ(t->GetSQLText(),
              "ALTER TABLE \"SALES\".\"ORDERS\" DROP CONSTRAINT \"ORDERS_CUSTOMER_FK\" CASCADE DROP CONSTRAINT "
              "\"ORDERS_DATE_CK\" CASCADE");
    // Deleting the last remaining constraint empties the column grid and its caption.
    g.plat_SelectRow(0);
    EXPECT_EQ(Columns(*p), V{"ORDER_ID>"});
    g.plat_DeleteKeyOnCell(C::kName, 0);
    EXPECT_EQ(t->GetValidConstraintCount(), 0);
    // With no constraint current there is not even an empty row to type into.
    EXPECT_EQ(p->GetColumnGrid().GetRowCount(), 0);
    EXPECT_EQ(m.GetText(IDC_TBCN_CAPTION), "Columns of constraint ");
  });
}

TEST_F(TableConstraintPage, AForeignKeyTakesItsReferencesFromTheListsAndItsColumnsCanBeRemoved) {
  QvosTable* t = New();
  ASSERT_NE(t, nullptr);
  const int answer = WithSheet(
      t,
      [&](ModalTarget& m) {
        m.SetText(IDC_TB_NAME, "LINES");
        TypeColumns(t, m, {"CUST", "NOTE"});
        C* p = Cons(t, m);
        ASSERT_NE(p, nullptr);
        CMmtx& g = p->GetConstraintGrid();
        CMmtx& k = p->GetColumnGrid();
        g.plat_Click(C::kType, 0);
        ASSERT_TRUE(g.plat_TypeText(C::kType, 0, "FOREIGN"));
        // A foreign key gets no column row until its referenced table is known; the row appears
        // after CUSTOMERS is typed below.
        EXPECT_EQ(k.GetRowCount(), 0);
        EXPECT_TRUE(g.IsCellEnabled(C::kRefdSchema, 0));
        EXPECT_TRUE(g.IsCellEnabled(C::kCascade, 0));
        EXPECT_FALSE(g.IsCellEnabled(C::kCheck, 0));
        ASSERT_TRUE(g.plat_TypeText(C::kRefdSchema, 0, "SALES"));
        // The table list depends on the schema typed just before. Only the presence of CUSTOMERS
        // is checked, so other tables in SALES do not matter.
        const std::vector<CString> tables = g.GetCellList(C::kRefdTable, 0);
        EXPECT_NE(std::find(tables.begin(), tables.end(), CString("CUSTOMERS")), tables.end());
        ASSERT_TRUE(g.plat_TypeText(C::kRefdTable, 0, "CUSTOMERS"));
        QvosConstraint* c = Only(t);
        EXPECT_EQ(c->GetRefdSchema(), "SALES");
        EXPECT_EQ(c->GetRefdTable(), "CUSTOMERS");
        EXPECT_EQ(k.GetColumnList(C::kRefdColumn), (std::vector<CString>{"CUSTOMER_ID", "NAME"}));
        ASSERT_EQ(k.GetRowCount(), 1);
        // The referenced cell opens only once its own row names a constrained column: row 0 opens
        // after NOTE, while the empty row 1 stays closed.
        EXPECT_FALSE(k.IsCellEnabled(C::kRefdColumn, 0));
        ASSERT_TRUE(k.plat_TypeText(C::kConsColumn, 0, "NOTE"));
        EXPECT_TRUE(k.IsCellEnabled(C::kRefdColumn, 0));
        EXPECT_FALSE(k.IsCellEnabled(C::kRefdColumn, 1));
        ASSERT_TRUE(k.plat_TypeText(C::kRefdColumn, 0, "NAME"));
        ASSERT_TRUE(k.plat_TypeText(C::kConsColumn, 1, "CUST"));
        ASSERT_TRUE(k.plat_TypeText(C::kRefdColumn, 1, "CUSTOMER_ID"));
        EXPECT_EQ(Columns(*p), (V{"NOTE>NAME", "CUST>CUSTOMER_ID", ">"}));
        // The popup entry removes a column; the empty last row has none.
        EXPECT_FALSE(k.plat_ChooseMenuEntry(2, 0));
        // A removal takes the whole pair NOTE and NAME and moves the pair below up, so the two
        // column lists stay matched.
        ASSERT_TRUE(k.plat_ChooseMenuEntry(0, 0));
        EXPECT_EQ(p->GetColumnMenuState(), 0x1);
        EXPECT_EQ(Columns(*p), (V{"CUST>CUSTOMER_ID", ">"}));
        EXPECT_EQ(c->GetConsColumns(), "CUST");
        EXPECT_EQ(c->GetRefdColumns(), "CUSTOMER_ID");
        g.plat_Click(C::kCascade, 0);
        EXPECT_TRUE(c->CascadeOnDelete());
        EXPECT_EQ(g.GetCellBitmap(C::kCascade, 0), CMmtx::kCheckMark);
        ASSERT_TRUE(g.plat_TypeText(C::kName, 0, "LINES_FK"));
        // Another schema forgets the table and the columns chosen.
        ASSERT_TRUE(g.plat_TypeText(C::kRefdSchema, 0, "KYBOPER"));
        // Pairs chosen against the old table would mean nothing in another schema, so they go with
        // it and have to be typed again.
        EXPECT_EQ(c->GetNumOfColumns(), 0);
        EXPECT_EQ(c->GetRefdTable(), "");
        EXPECT_EQ(g.GetCellText(C::kRefdTable, 0), "");
        ASSERT_TRUE(g.plat_TypeText(C::kRefdSchema, 0, "SALES"));
        ASSERT_TRUE(g.plat_TypeText(C::kRefdTable, 0, "CUSTOMERS"));
        ASSERT_TRUE(k.plat_TypeText(C::kConsColumn, 0, "CUST"));
        ASSERT_TRUE(k.plat_TypeText(C::kRefdColumn, 0, "CUSTOMER_ID"));
        // The cascade box is clicked again after the new references are in; the ON DELETE CASCADE
        // in the expected statement rests on its final state.
        g.plat_Click(C::kCascade, 0);
      },
      IDOK);
  EXPECT_EQ(answer, IDOK);
  // The name LINES_FK was typed before the change of schema and survives it, while the columns
  // come from the second round of typing.
  EXPECT_EQ(Statements(), V{"CREATE TABLE \"SYSTEM\".\"LINES\" (\"CUST\" VARCHAR2(10) NULL, \"NOTE\" VARCHAR2(10) "
                            "NULL,  CONSTRAINT \"LINES_FK\" FOREIGN KEY (\"CUST\") REFERENCES "
                            "\"SALES\".\"CUSTOMERS\"(\"CUSTOMER_ID\") ON DELETE CASCADE) "});
}

TEST_F(TableConstraintPage, TheColumnGridsWidthsFillTheGrid) {
  QvosTable* t = Open("SALES.ORDERS");
  ASSERT_NE(t, nullptr);
  WithSheet(t, [&](ModalTarget& m) {
    C* p = Cons(t, m);
    ASSERT_NE(p, nullptr);
    const int total = p->GetColumnWidth(0) + p->GetColumnWidth(1);
    EXPECT_GT(total, 0);
    // Here the second column takes the odd pixel, the other way round from the cluster page: 301
    // would split into 150 and 151.
    EXPECT_LE(p->GetColumnWidth(1) - p->GetColumnWidth(0), 1);
    EXPECT_GE(p->GetColumnWidth(1) - p->GetColumnWidth(0), 0);
    CMmtx& k = p->GetColumnGrid();
    k.plat_ResizeColumn(C::kConsColumn, 60);
    EXPECT_EQ(p->GetColumnWidth(0), 60);
    EXPECT_EQ(p->GetColumnWidth(1), total - 60);
    EXPECT_EQ(k.GetColumnPixelWidth(C::kRefdColumn), total - 60);
    k.plat_ResizeColumn(C::kRefdColumn, 100);
    // Either column may be resized and the other takes the rest, so the sum stays at the total.
    EXPECT_EQ(p->GetColumnWidth(0), total - 100);
    EXPECT_EQ(p->GetGridSetting37(), p->GetConstraintGrid().GetGridSetting(37));
    // Both grids share one value, three times the font height: a font of 13 pixels would give 39.
    EXPECT_EQ(p->GetGridSetting37(), 3 * p->GetConstraintGrid().GetFontHeight());
    EXPECT_EQ(k.GetGridSetting(37), p->GetGridSetting37());
  });
}

TEST_F(TableConstraintPage, AnObjectTablesConstraintsOfferTheAttributePathsOfItsType) {
  QvosTable* t = New();
  ASSERT_NE(t, nullptr);
  WithSheet(
      t,
      [&](ModalTarget& m) {
        auto* g = Page<QvosTBGeneralPage>(t, 0, m);
        // The table is made an object table first, and then the type's schema and the type are
        // chosen in that order.
        m.Press(IDC_TB_OBJECTTABLE);
        m.Select(IDC_TB_TYPESCHEMA, IndexOf(g, IDC_TB_TYPESCHEMA, "KYBOPER"));
        // The dialog opens while the type is being selected, so its answer has to be waiting
        // before the next line.
        responder().ExpectDialog(19578).Press(19580);  // the nested-table storage, accepted
        m.Select(IDC_TB_OBJECTTYPE, IndexOf(g, IDC_TB_OBJECTTYPE, "CONTACT_T"));
        ASSERT_EQ(t->GetPropertySheet()->GetPageCount(), 3);
        C* p = Cons(t, m);
        ASSERT_NE(p, nullptr);
        V paths;
        for (const CString& s : p->GetColumnGrid().GetColumnList(C::kConsColumn)) paths.push_back(s.str());
        // Every scalar attribute, quoted, the nested table of phones not among them.
        const V expected = {"\"NAME\"", "\"HOME\".\"STREET\"", "\"HOME\".\"CITY\"", "\"HOME\".\"ZIP\""};
        EXPECT_EQ(paths, expected);
        // A new constraint's column row offers them too.
        p->GetConstraintGrid().plat_Click(C::kName, 0);
        // The list of this single cell has to match the list of the whole column.
        EXPECT_EQ(p->GetColumnGrid().GetCellList(C::kConsColumn, 0).size(), expected.size());
        // An attribute path chosen there stands in the constraint as it is.
        ASSERT_TRUE(p->GetColumnGrid().plat_TypeText(C::kConsColumn, 0, "\"HOME\".\"CITY\""));
        // The path already carries its quotes, so it is written unchanged, whereas a plain column
        // name typed as A is written as "A".
        EXPECT_EQ(t->NewConstraintsClause(), " UNIQUE  (\"HOME\".\"CITY\")");
        // This call only brings the general page back, where the table's name is typed; its result
        // is not needed.
        Page<QvosTBGeneralPage>(t, 0, m);
        m.SetText(IDC_TB_NAME, "CONTACTS");
        // The storage of the nested table of phones, as its dialog would take it.
        ASSERT_EQ(t->GetNestedTableList().GetCount(), 1);
        // The expected dialog was accepted without a storage name being typed, so the name is set
        // directly. The count is checked first because taking the head needs a list that is not
        // empty.
        static_cast<QvosNestedTableItem*>(t->GetNestedTableList().GetHead())->m_storageTable = "CONTACT_PHONES";
      },
      IDOK);
  EXPECT_EQ(host_->LastResult().Succeeded(), true) << host_->LastResult().GetErrorText().GetString();
  ASSERT_EQ(Statements().size(), 1u);
  // Only the constraint is searched for, since the full statement also holds the type and the
  // nested table's storage.
  EXPECT_NE(Statements()[0].find(" UNIQUE  (\"HOME\".\"CITY\")"), std::string::npos) << Statements()[0];
}

// Constraint names and check conditions a user may type: kept exactly, refused
// with 1000 before anything runs, or passed whole to the server, whose error is shown.
TEST_F(TableConstraintPage, HostileNamesAndConditionsAreKeptExactlyOrRefused) {
  // A constraint's name is typed as a column's and read the same way: `stored`
  // is the name the dictionary then holds.
  const struct {
    // The name is given exactly as typed, so a quoted name includes its quotes.
    std::string name, condition;
    UINT refused;        // refused before anything runs: 1000 the name, 1011 the condition
    std::string server;  // a part of the server's error text
    std::string stored;
    std::string written = "";  // the condition as the statement writes it, when not as typed
  } cases[] = {
      {"O'Brien", "A > 0", 1000, "", ""},
      {"\"O'Brien\"", "A > 0", 0, "", "O'Brien"},
      {"\"say \"\"hi\"\"\"", "A > 0", 1000, "", ""},
      {"a;b", "A > 0", 1000, "", ""},
      {"\"a;b\"", "A > 0", 0, "", "a;b"},
      {"x -- y", "A > 0", 1000, "", ""},
      {"\"x -- y\"", "A > 0", 0, "", "x -- y"},
      {"two\nlines", "A > 0", 1000, "", ""},
      {std::string(30, 'N'), "A > 0", 0, "", std::string(30, 'N')},
      {std::string(31, 'N'), "A > 0", 1000, "", ""},
      {std::string(128, 'N'), "A > 0", 1000, "", ""},
      {"select", "A > 0", 0, "", "SELECT"},
      {"pk_parts", "A > 0", 0, "", "PK_PARTS"},
      {"Grüße", "A > 0", 1000, "", ""},
      {"\"Grüße\"", "A > 0", 0, "", "Grüße"},
      {"a b", "A > 0", 1000, "", ""},
      {"C1", "A <> 'x;y' AND A <> 'it''s'", 0, "", "C1"},
      {"C2", "A > 0); DROP TABLE \"SYSTEM\".\"KEEP\"; --", 1011, "", ""},
      {"C3", "A > 0 -- the rest", 1011, "", ""},
      {"C4", "A > 0 /* note */", 1011, "", ""},
      {"C5", "(A > 0", 1011, "", ""},
      {"C6", "A IN ('a', 'b'))", 1011, "", ""},
      {"C7", "", 0, "missing expression", ""},
      {"C8", "   ", 0, "missing expression", ""},
      {"C9", "A > 0, A < 9", 1011, "", ""},
      {"C10", "A > 0) CONSTRAINT X CHECK (A < 9", 1011, "", ""},
      // Line ends outside the literals are blanks of the condition.
      {"C11", "A > 0\nAND A < 9", 0, "", "C11", "A > 0 AND A < 9"},
      {"C12", "A IS NOT NULL\r\nOR A IN (1,\n2)", 0, "", "C12", "A IS NOT NULL OR A IN (1, 2)"},
      {"C13", "A = 'two\nlines'", 1011, "", ""},
  };
  int i = 0;
  for (const auto& k : cases) {
    // Each case gets its own table, HOSTILE_CK_0 and so on, because a table made by one case is
    // still there when the next one runs.
    const std::string table = "HOSTILE_CK_" + std::to_string(i++);
    QvosTable* t = New();
    ASSERT_NE(t, nullptr);
    // The sheet ends with the default IDCANCEL, but the typed values stay in the table object,
    // which is committed directly further down.
    WithSheet(t, [&](ModalTarget& m) {
      m.SetText(IDC_TB_NAME, table);
      TypeColumns(t, m, {"A"});
      C* p = Cons(t, m);
      ASSERT_NE(p, nullptr);
      CMmtx& g = p->GetConstraintGrid();
      // The constraint has to exist before it can be named, and it starts as UNIQUE; the condition
      // can be typed only after the type is CHECK.
      g.plat_Click(C::kName, 0);
      ASSERT_TRUE(g.plat_TypeText(C::kName, 0, CString(k.name)));
      ASSERT_TRUE(g.plat_TypeText(C::kType, 0, "CHECK"));
      g.plat_TypeText(C::kCheck, 0, CString(k.condition));
      // Even a condition that will be refused is kept character for character at this point, since
      // the refusal comes at the commit.
      EXPECT_EQ(Only(t)->GetCheckConstraint(), k.condition);
    });
    // Clearing the log after the sheet is done leaves only the statements of the commit to be
    // counted.
    plat::srv::ClearStatementLog();
    // Expected messages are set up before the commit that brings them up. A case has either a
    // refusal number or a server text, or neither.
    if (k.refused) responder().ExpectMessage(k.refused).Answer(IDOK);
    if (!k.server.empty()) responder().ExpectMessageText(k.server).Answer(IDOK);
    const QvoResult r = host_->Commit(t);
    // The table is looked up on the server whatever the outcome was. The statements are read after
    // this lookup and must still be just those of the commit.
    QvosTable made;
    const bool exists = made.Init(("SYSTEM." + table).c_str(), &ses_, 0).Succeeded();
    if (k.refused) {
      // The number shows which check refused the case, the name or the condition; the empty log
      // shows that it stopped before the server.
      EXPECT_EQ(r.GetMessageNumber(), k.refused) << k.name << " " << k.condition;
      EXPECT_TRUE(Statements().empty()) << k.name << " " << k.condition;
      EXPECT_FALSE(exists);
    } else if (!k.server.empty()) {
      EXPECT_TRUE(r.Failed()) << k.condition;
      ASSERT_EQ(Statements().size(), 1u);
      // The condition reaches the server as typed, blanks included: C8 is sent as "CHECK (   )"
      // and the server rejects it.
      EXPECT_NE(Statements()[0].find("CHECK (" + k.condition + ")"), std::string::npos) << Statements()[0];
      EXPECT_FALSE(exists);
    } else {
      ASSERT_TRUE(r.Succeeded()) << k.name << ": " << r.GetErrorText().GetString();
      ASSERT_EQ(Statements().size(), 1u);
      // Only C11 and C12 differ from what was typed: each line end outside a literal becomes one
      // blank, and the pair "\r\n" also gives just one.
      const std::string written = k.written.empty() ? k.condition : k.written;
      // The statement always quotes the name in its stored form: pk_parts is written as
      // "PK_PARTS", while a name typed with quotes keeps its case.
      EXPECT_NE(Statements()[0].find(" CONSTRAINT \"" + k.stored + "\" CHECK (" + written + ")"), std::string::npos)
          << Statements()[0];
      ASSERT_TRUE(exists);
      QvosConstraint* c = made.GetConstraint(CString(k.stored), 1);
      ASSERT_NE(c, nullptr) << k.name;
      // The server gives back the condition as it was written, so C11 comes back on one line.
      EXPECT_EQ(c->GetCheckConstraint(), written);
    }
    // Each table is closed before the next case opens its own. A failed ASSERT in the loop ends
    // the whole test and skips this.
    host_->Close(t);
  }
}

}  // namespace
