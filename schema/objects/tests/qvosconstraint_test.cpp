/*
 * Checks how a constraint tracks disabling and dropping, keeps its column pairs in step, and turns
 * itself into SQL clauses. The clause methods share one contract: they return true and fill the
 * text, or return false and leave it empty, so a caller must look at the result before using the
 * text. Names are checked and quoted, and check conditions are examined before they are placed
 * between brackets. The remaining tests cover the constraint list, the nested table item and the
 * row item that refers to a constraint's column.
 */
#include <gtest/gtest.h>

#include "qvos/qvosconstraint.h"
#include "qvos/qvosnestedtableitem.h"

namespace {

// Returns a heap object that the caller takes over, either in a unique_ptr or by adding it to a
// list. The second argument of SetDisable is 1, which makes "enabled" the loaded state too, so the
// constraint starts out unmodified.
QvosConstraint* ForeignKey() {
  auto* c = new QvosConstraint;
  c->SetConstraintName("ORDERS_CUSTOMER_FK");
  c->SetConstraintType("FOREIGN");
  c->SetRefdSchema("SALES");
  c->SetRefdTable("CUSTOMERS");
  c->SetRefdConstraintName("CUSTOMERS_PK");
  c->SetCascadeOnDelete(1);
  c->AddColumn("CUSTOMER_ID", "CUSTOMER_ID");
  c->AddColumn("REGION", "REGION");
  c->SetDisable(0, 1);
  return c;
}

TEST(QvosConstraintTest, DisableAgainstTheLoadedFlag) {
  QvosConstraint c;
  // With 1 as second argument the call sets the loaded flag along with the current one. The later
  // calls pass 0 and move the current flag alone: 0 against the loaded 1 is a change, and going
  // back to 1 ends it.
  c.SetDisable(1, 1);
  EXPECT_EQ(c.IsModified(), 0);
  c.SetDisable(0, 0);
  EXPECT_EQ(c.IsDisableModified(), 1);
  EXPECT_EQ(c.IsModified(), 1);
  c.SetDisable(1, 0);
  EXPECT_EQ(c.IsDisableModified(), 0);
  EXPECT_EQ(c.IsModified(), 0);
}

TEST(QvosConstraintTest, DropClearsTheContentsAndKeepsTheName) {
  std::unique_ptr<QvosConstraint> c(ForeignKey());
  // Dropping empties both column lists, the referenced schema and table, and the cascade flag. The
  // constraint's own name has to survive, because DropClause builds its text from it.
  c->SetDrop(1);
  EXPECT_EQ(c->GetNumOfColumns(), 0);
  EXPECT_EQ(c->GetConsColumns(), "");
  EXPECT_EQ(c->GetRefdColumns(), "");
  EXPECT_EQ(c->GetRefdSchema(), "");
  EXPECT_EQ(c->GetRefdTable(), "");
  EXPECT_EQ(c->CascadeOnDelete(), 0);
  EXPECT_EQ(c->GetConstraintName(), "ORDERS_CUSTOMER_FK");
  EXPECT_EQ(c->GetRefdConstraintName(), "CUSTOMERS_PK");
  EXPECT_EQ(c->IsModified(), 1);
  // Taking the drop back makes the constraint unmodified again, so the clearing that SetDrop(1)
  // did is not itself counted as a change.
  c->SetDrop(0);
  EXPECT_EQ(c->IsDropped(), 0);
  EXPECT_EQ(c->IsModified(), 0);
}

TEST(QvosConstraintTest, CascadeThenPlainDrop) {
  std::unique_ptr<QvosConstraint> c(ForeignKey());
  // SetDropCascade implies the drop, so no SetDrop call is needed first. The later plain
  // SetDrop(1) takes the cascade away again: the last of the two calls decides.
  c->SetDropCascade(1);
  EXPECT_EQ(c->IsDropped(), 1);
  EXPECT_EQ(c->IsDropCascaded(), 1);
  EXPECT_EQ(c->GetNumOfColumns(), 0);
  QvxnString text;
  ASSERT_TRUE(c->DropClause(text));
  EXPECT_EQ(text, " DROP CONSTRAINT \"ORDERS_CUSTOMER_FK\" CASCADE");
  c->SetDrop(1);
  EXPECT_EQ(c->IsDropCascaded(), 0);
  ASSERT_TRUE(c->DropClause(text));
  EXPECT_EQ(text, " DROP CONSTRAINT \"ORDERS_CUSTOMER_FK\"");
}

TEST(QvosConstraintTest, ColumnPairsStayTogether) {
  QvosConstraint c;
  c.SetConstraintType("UNIQUE");
  // AddColumn returns the index of the new pair, counted from 0.
  EXPECT_EQ(c.AddColumn("A", ""), 0);
  EXPECT_EQ(c.AddColumn("B", ""), 1);
  EXPECT_EQ(c.GetConsColumns(), "A, B");
  // Two empty referenced names are still two entries, joined to ", ". That keeps index i in both
  // lists on the same pair even for constraints that refer to nothing.
  EXPECT_EQ(c.GetRefdColumns(), ", ");
  EXPECT_EQ(c.GetConsColumnIdx("B"), 1);
  EXPECT_EQ(c.GetConsColumnIdx("C"), -1);
  c.SetConsColumnAt(1, "C");
  EXPECT_EQ(c.GetConsColumnAt(1), "C");
  // Out of bounds: a failed check, nothing changes.
  c.SetConsColumnAt(2, "X");
  c.RemoveColumn(-1);
  c.RemoveColumn(2);
  EXPECT_EQ(c.GetNumOfColumns(), 2);
  EXPECT_EQ(c.GetConsColumnAt(5), "");
  // Removes the pair from both lists at once. "C" moves to index 0, and the single empty
  // referenced name left over gives "" without a separator.
  c.RemoveColumn(0);
  EXPECT_EQ(c.GetNumOfColumns(), 1);
  EXPECT_EQ(c.GetConsColumns(), "C");
  EXPECT_EQ(c.GetRefdColumns(), "");
  // Clearing takes away the columns but keeps the type.
  c.ClearConstraint();
  EXPECT_EQ(c.GetNumOfColumns(), 0);
  EXPECT_EQ(c.GetConstraintType(), "UNIQUE");
}

TEST(QvosConstraintTest, CopyIsNew) {
  std::unique_ptr<QvosConstraint> c(ForeignKey());
  EXPECT_EQ(c->IsNew(), 0);
  QvosConstraint copy(*c);
  EXPECT_EQ(copy.IsNew(), 1);
  EXPECT_EQ(copy.GetConsColumns(), "CUSTOMER_ID, REGION");
  EXPECT_EQ(copy.GetRefdColumns(), "CUSTOMER_ID, REGION");
  EXPECT_EQ(copy.GetNumOfColumns(), 2);
}

TEST(QvosConstraintTest, ConstraintTexts) {
  // An empty name leaves out the CONSTRAINT part. A line break in a condition becomes one space,
  // so "A > 0\r\nAND B" turns into "A > 0 AND B", and a semicolon inside a literal is accepted. An
  // unknown type still succeeds, with the name part alone as its text.
  struct Case {
    const char *name, *type, *check;
    int disabled;
    const char* want;
  } cases[] = {
      {"ORDERS_PK", "PRIMARY", "", 0, " CONSTRAINT \"ORDERS_PK\" PRIMARY KEY (\"A\", \"B\")"},
      {"", "PRIMARY", "", 0, " PRIMARY KEY (\"A\", \"B\")"},
      {"U1", "UNIQUE", "", 1, " CONSTRAINT \"U1\" UNIQUE  (\"A\", \"B\") DISABLE"},
      {"C1", "CHECK", "A > 0 AND B IN ('X', 'Y;Z')", 0, " CONSTRAINT \"C1\" CHECK (A > 0 AND B IN ('X', 'Y;Z'))"},
      {"odd name", "CHECK", "A > 0", 1, " CONSTRAINT \"odd name\" CHECK (A > 0) DISABLE"},
      {"C2", "CHECK", "A > 0\r\nAND B IS NOT NULL", 0, " CONSTRAINT \"C2\" CHECK (A > 0 AND B IS NOT NULL)"},
      {"X", "OTHER", "", 0, " CONSTRAINT \"X\" "},
  };
  for (const Case& k : cases) {
    QvosConstraint c;
    c.SetConstraintName(k.name);
    c.SetConstraintType(k.type);
    c.SetCheckConstraint(k.check);
    c.SetDisable(k.disabled, 1);
    if (std::string(k.type) != "CHECK") {
      c.AddColumn("A", "");
      c.AddColumn("B", "");
    }
    QvxnString text;
    EXPECT_TRUE(c.ConstraintClause(text)) << k.name;
    EXPECT_EQ(text, k.want) << k.name;
  }
  // The referenced columns are the second names of the pairs, in the same order as the first ones.
  // ON DELETE CASCADE comes from SetCascadeOnDelete(1), and no DISABLE follows because the flag is
  // 0.
  std::unique_ptr<QvosConstraint> fk(ForeignKey());
  QvxnString text;
  ASSERT_TRUE(fk->ConstraintClause(text));
  EXPECT_EQ(text,
            " CONSTRAINT \"ORDERS_CUSTOMER_FK\" FOREIGN KEY (\"CUSTOMER_ID\", \"REGION\")"
            " REFERENCES \"SALES\".\"CUSTOMERS\"(\"CUSTOMER_ID\", \"REGION\") ON DELETE CASCADE");
  ASSERT_TRUE(fk->EnableClause(text));
  EXPECT_EQ(text, " ENABLE CONSTRAINT \"ORDERS_CUSTOMER_FK\"");
  ASSERT_TRUE(fk->DisableClause(text));
  EXPECT_EQ(text, " DISABLE CONSTRAINT \"ORDERS_CUSTOMER_FK\"");
}

// The attribute paths the constraint page offers for object columns stand as
// they are; a text that only looks like one is refused.
TEST(QvosConstraintTest, AttributePathsStandAsTheyAre) {
  const struct {
    const char* column;
    const char* want;  // empty: refused
  } cases[] = {
      {"\"HOME\".\"CITY\"", " UNIQUE  (\"HOME\".\"CITY\")"},
      {"\"NAME\"", " UNIQUE  (\"NAME\")"},
      {"\"Contact\".\"HOME\".\"ZIP\"", " UNIQUE  (\"Contact\".\"HOME\".\"ZIP\")"},
      {"HOME.CITY", " UNIQUE  (\"HOME.CITY\")"},  // a stored name with a dot: one name
      {"\"HOME\".\"CITY\") DISABLE, CHECK (1 = 1", ""},
      {"\"HOME\".", ""},
      {"\"HO\"\"ME\"", ""},
  };
  for (const auto& k : cases) {
    QvosConstraint c;
    c.SetConstraintType("UNIQUE");
    c.AddColumn(k.column, "");
    // Starting from a non-empty text shows that a refusal clears it rather than leaving the old
    // content in place.
    QvxnString text = "unchanged";
    EXPECT_EQ(c.ConstraintClause(text) != FALSE, *k.want != 0) << k.column;
    EXPECT_EQ(text, *k.want ? k.want : "") << k.column;
  }
}

// Hostile names, columns and conditions never reach a statement text.
TEST(QvosConstraintTest, HostileInputStaysInert) {
  // The 31-character name has no unusual character, so its length alone gets it refused. A comma
  // between two conditions is refused, although commas inside an IN list pass. A line break within
  // a literal is refused as well: replacing it with a space, as is done outside literals, would
  // change the value compared.
  struct Case {
    const char *name, *column, *refdSchema, *check;
  } cases[] = {
      {"X\" PRIMARY KEY (A), CONSTRAINT \"Y", "A", "S", ""},
      {"THIRTY_ONE_CHARACTERS_LONG_NAME", "A", "S", ""},
      {"C", "A\") REFERENCES \"S\".\"T", "S", ""},
      {"C", "A", "S\".\"T", ""},
      {"C", "A", "S", "A > 0); DROP TABLE X; --"},
      {"C", "A", "S", "A > 0) OR (1 = 1"},
      {"C", "A", "S", "A = 'open"},
      {"C", "A", "S", "A > 0 /* hidden */"},
      {"C", "A", "S", "A > 0,\nB > 0"},
      {"C", "A", "S", "A > 0 CONSTRAINT D CHECK (B > 0"},
      {"C", "A", "S", "A = 'two\nlines'"},
      {"C\n", "A", "S", ""},
  };
  for (const Case& k : cases) {
    for (const char* type : {"PRIMARY", "UNIQUE", "FOREIGN", "CHECK"}) {
      QvosConstraint c;
      c.SetConstraintName(k.name);
      c.SetConstraintType(type);
      c.SetRefdSchema(k.refdSchema);
      c.SetRefdTable("T");
      // Only CHECK with a condition in its row gets that condition. Otherwise the plain "A > 0"
      // stands in, so that a refusal can come only from the name, column or schema under test.
      c.SetCheckConstraint(std::string(type) == "CHECK" && *k.check ? k.check : "A > 0");
      c.AddColumn(k.column, "B");
      QvxnString text = "unchanged";
      // A bad part matters only to the types that write it. The row with the odd schema is refused
      // for FOREIGN alone, and the row with the odd column is accepted for CHECK, since a check
      // constraint lists no columns. A bad name is refused for all four types.
      const bool check = std::string(type) == "CHECK";
      // A check constraint has no columns; only the others name a schema.
      const bool harmless = std::string(k.name) == "C" && (check ? !*k.check : std::string(k.column) == "A") &&
                            (std::string(type) != "FOREIGN" || std::string(k.refdSchema) == "S");
      EXPECT_EQ(c.ConstraintClause(text) != FALSE, harmless) << k.name << " " << type;
      if (!harmless) {
        EXPECT_EQ(text, "") << k.name << " " << type;
      }
    }
  }
  // Dropping, enabling and disabling write the name too, so each of them has to check it on its
  // own.
  QvosConstraint bad;
  bad.SetConstraintName("X\" CASCADE --");
  QvxnString text;
  EXPECT_FALSE(bad.DropClause(text));
  EXPECT_FALSE(bad.EnableClause(text));
  EXPECT_FALSE(bad.DisableClause(text));
  EXPECT_EQ(text, "");
}

TEST(QvosConstraintTest, ListCountsNewConstraints) {
  QvosConstraintList list;
  auto* loaded = ForeignKey();
  auto* added = new QvosConstraint;
  added->SetNew(1);
  EXPECT_EQ(list.AddConstraint(loaded), 0);
  EXPECT_EQ(list.AddConstraint(added), 1);
  EXPECT_EQ(list.GetNewCount(), 1);
  QvosConstraint outside;
  // A constraint that is not in the list is ignored, which matters here because this one lives on
  // the stack.
  list.RemoveConstraint(&outside);
  EXPECT_EQ(list.GetCount(), 2);
  list.RemoveConstraint(added);
  EXPECT_EQ(list.GetCount(), 1);
  // The count goes up when a new constraint is added and does not go down when it is removed. It
  // tells how many new ones were added, not how many are in the list now.
  EXPECT_EQ(list.GetNewCount(), 1);
  list.RemoveConstraint(loaded);
  EXPECT_TRUE(list.IsEmpty());
}

// An item is new as soon as its storage table or its column differs from the loaded counterpart.
// Code that loads an item must therefore set both members of each pair, as the chained assignments
// do. An item whose loaded members stay empty counts as new once it has a column.
TEST(QvosNestedTableItemTest, NewWhenEitherValueDiffers) {
  QvosNestedTableItem loaded;
  loaded.m_storageTable = loaded.m_loadedStorageTable = "LINES_TAB";
  loaded.m_column = loaded.m_loadedColumn = "LINES";
  EXPECT_EQ(loaded.IsNew(), 0);
  loaded.m_storageTable = "LINES_TAB2";
  EXPECT_EQ(loaded.IsNew(), 1);
  loaded.m_storageTable = "LINES_TAB";
  loaded.m_column = "DOC.LINES";
  EXPECT_EQ(loaded.IsNew(), 1);

  QvosNestedTableItem added;
  added.m_column = "LINES";
  EXPECT_EQ(added.IsNew(), 1);
  EXPECT_EQ(added.m_storageTable, "");
}

TEST(QvosConstraintTest, ColumnRowItemGivesBackWhatItHolds) {
  QvosConstraint k;
  k.SetConstraintType("UNIQUE");
  k.AddColumn("ORDER_YEAR", "");
  QvosConstraintColRowItem row;
  row.SetConstraintColumn(&k, "ORDER_YEAR");
  QvosConstraint* back = nullptr;
  QvxnString column;
  row.GetConstraintColumn(&back, column);
  // The row hands back the same pointer, not a copy, so the constraint has to live at least as
  // long as the row is used.
  EXPECT_EQ(back, &k);
  EXPECT_EQ(column, "ORDER_YEAR");
  EXPECT_EQ(row.GetTextData(0), "ORDER_YEAR");
  EXPECT_EQ(row.GetTextData(1), "");
  EXPECT_EQ(row.GetTextData(2), "No");
  // An index past the last column shows the same text as column 2.
  EXPECT_EQ(row.GetTextData(3), "No");  // a failed check
}

}  // namespace
