/*
 * Checks how a column tracks its edits, how it spells its datatype as SQL text, and how a row item
 * and a list work with columns. Change tracking rests on one rule: a setter's first call fixes the
 * loaded value, later calls move the current value alone, and the modified queries compare the
 * two. MarkUnmodified makes the current values the loaded ones. The table-driven tests build a new
 * column for each row, because first-assignment state would otherwise leak from one row into the
 * next.
 */
#include <gtest/gtest.h>

#include "plat/testing/fixture.h"
#include "qvos/qvoscolumn.h"

namespace {

// The mask keeps a bit set for as long as its setter has not been called. 0x3FDFF is bits 0 to 17
// without bit 9: 0x3FFFF - 0x200 = 0x3FDFF. The cluster index starts at -1, which stays distinct
// from 0, a value that can be assigned.
TEST(QvosColumnTest, DefaultColumnHasEveryFirstAssignmentFlag) {
  QvosColumn c;
  EXPECT_EQ(c.GetFirstAssignmentMask(), 0x3FDFFu);
  EXPECT_EQ(c.GetClusterColumnIdx(), -1);
  EXPECT_EQ(c.WasModified(), 0);
}

// Each tracked setter clears its own bit, and only that one.
TEST(QvosColumnTest, EachSetterClearsItsBit) {
  // The lambdas capture nothing, so they convert to plain function pointers and fit in a table. A
  // setter that gains a mask bit needs a row here and a new value for the full mask. Bit 9 has no
  // row because the full mask does not contain it.
  struct Case {
    unsigned bit;
    void (*set)(QvosColumn&);
  } cases[] = {
      {0, [](QvosColumn& c) { c.SetColumnName("A"); }},      {1, [](QvosColumn& c) { c.SetDatatype("NUMBER"); }},
      {2, [](QvosColumn& c) { c.SetLength("10"); }},         {3, [](QvosColumn& c) { c.SetPrecision("2"); }},
      {4, [](QvosColumn& c) { c.SetDefaultValue("0"); }},    {5, [](QvosColumn& c) { c.SetClusterColumnName("K"); }},
      {6, [](QvosColumn& c) { c.SetClusterColumnIdx(0); }},  {7, [](QvosColumn& c) { c.SetNotNull(1); }},
      {8, [](QvosColumn& c) { c.SetUnique(1); }},            {10, [](QvosColumn& c) { c.SetRefdSchema("S"); }},
      {11, [](QvosColumn& c) { c.SetRefdTable("T"); }},      {12, [](QvosColumn& c) { c.SetRefdColumn("C"); }},
      {13, [](QvosColumn& c) { c.SetCheckCond("A > 0"); }},  {14, [](QvosColumn& c) { c.SetDatatypeSchema("S"); }},
      {15, [](QvosColumn& c) { c.SetDatatypeRef("REF"); }},  {16, [](QvosColumn& c) { c.SetScopeSchema("S"); }},
      {17, [](QvosColumn& c) { c.SetScopeTable("T"); }},
  };
  for (const Case& k : cases) {
    QvosColumn c;
    k.set(c);
    // For bit 0 the expected mask is 0x3FDFE, for bit 17 it is 0x1FDFF. Comparing the whole mask
    // also catches a setter that clears a neighbour's bit.
    EXPECT_EQ(c.GetFirstAssignmentMask(), 0x3FDFFu & ~(1u << k.bit)) << k.bit;
    // The first assignment defines the loaded value: nothing is modified.
    EXPECT_EQ(c.WasModified(), 0) << k.bit;
    // The second call goes the other way through the setter, as a later assignment. It passes the
    // same value, so current and loaded still agree.
    k.set(c);
    EXPECT_EQ(c.WasModified(), 0) << k.bit;
  }
}

TEST(QvosColumnTest, LaterAssignmentsChangeOnlyTheCurrentValue) {
  QvosColumn c;
  c.SetNew(1);
  c.SetColumnName("A");
  EXPECT_EQ(c.NameWasModified(), 0);
  c.SetColumnName("B");
  EXPECT_EQ(c.NameWasModified(), 1);
  EXPECT_EQ(c.WasModified(), 1);
  // Going back to the loaded "A" ends the modification. The answer comes from comparing values,
  // not from a flag that the edit to "B" left behind.
  c.SetColumnName("A");
  EXPECT_EQ(c.NameWasModified(), 0);

  // These two calls are first assignments although the name has been edited already: the loaded
  // value is fixed per field. Loaded are 0 and 2, and the next two calls make the current values 1
  // and 3.
  c.SetNotNull(0);
  c.SetClusterColumnIdx(2);
  c.SetNotNull(1);
  c.SetClusterColumnIdx(3);
  EXPECT_EQ(c.NotNullWasModified(), 1);
  EXPECT_EQ(c.ClusterColumnWasModified(), 1);
  c.MarkUnmodified();
  EXPECT_EQ(c.WasModified(), 0);
  // The length's first assignment comes after MarkUnmodified: it still defines the loaded value.
  c.SetLength("5");
  // Loaded and current are both "5" here. Had MarkUnmodified used up the first assignment of
  // untouched fields, "5" would be compared with an empty loaded length and count as an edit.
  EXPECT_EQ(c.LengthWasModified(), 0);
  c.SetLength("6");
  EXPECT_EQ(c.LengthWasModified(), 1);
}

TEST(QvosColumnTest, MarkUnmodifiedThenEditReportsOnlyTheEdit) {
  QvosColumn c;
  c.SetColumnName("A");
  c.SetDatatype("NUMBER");
  c.SetLength("10");
  // This edit comes before the save on purpose. If MarkUnmodified kept "A" as the loaded name,
  // NameWasModified would answer 1 below.
  c.SetColumnName("B");
  c.MarkUnmodified();
  EXPECT_EQ(c.WasModified(), 0);
  // The save left 10 as the loaded length, so 12 differs from it, while name and datatype still
  // match their loaded values.
  c.SetLength("12");
  EXPECT_EQ(c.LengthWasModified(), 1);
  EXPECT_EQ(c.NameWasModified(), 0);
  EXPECT_EQ(c.DatatypeWasModified(), 0);
  EXPECT_EQ(c.WasModified(), 1);
  c.SetNew(0);  // saves as well
  EXPECT_EQ(c.WasModified(), 0);
}

TEST(QvosColumnTest, CopyIsUnmodifiedAndHasNoOldValues) {
  QvosColumn c;
  c.SetColumnName("A");
  c.SetColumnName("B");
  c.SetOldColumnName("A");
  c.SetPartitionedColumn(1);
  ASSERT_EQ(c.WasModified(), 1);
  EXPECT_EQ(c.Nameand1WasModified(), 1);
  // The copy takes the current name "B" as its loaded name too, which is why it is unmodified
  // while its source is not. The old name and the partitioned flag are left behind, but the
  // first-assignment mask comes along: the name's bit is already clear, so a SetColumnName on the
  // copy counts as a later assignment.
  QvosColumn copy(c);
  EXPECT_EQ(copy.WasModified(), 0);
  EXPECT_EQ(copy.GetColumnName(), "B");
  EXPECT_EQ(copy.GetOldColumnName(), "");
  EXPECT_EQ(copy.IsPartitionedColumn(), 0);
  EXPECT_EQ(copy.GetFirstAssignmentMask(), c.GetFirstAssignmentMask());
}

TEST(QvosColumnTest, DatatypeDescriptions) {
  // The precision counts only beside a length, so "" with "2" gives plain NUMBER. DATE and CLOB
  // ignore a length they are given. A size that is not a number is dropped and the rest of the
  // type stays, whereas a type or schema name containing a quote makes the whole description
  // empty.
  struct Case {
    const char *type, *length, *precision, *schema, *ref, *want;
  } cases[] = {
      {"NUMBER", "10", "2", "", "", "NUMBER(10,2)"},
      {"NUMBER", "10", "", "", "", "NUMBER(10)"},
      {"NUMBER", "", "2", "", "", "NUMBER"},
      {"VARCHAR2", "30", "", "", "", "VARCHAR2(30)"},
      {"CHAR", "1", "", "", "", "CHAR(1)"},
      {"RAW", "16", "", "", "", "RAW(16)"},
      {"DATE", "7", "", "", "", "DATE"},
      {"CLOB", "4000", "", "", "", "CLOB"},
      {"LONG", "", "", "", "", "LONG"},
      {"LONG RAW", "", "", "", "", "LONG RAW"},
      // User-defined types stand as quoted names.
      {"T", "", "", "S", "", "\"S\".\"T\""},
      {"T", "", "", "S", "REF", "REF \"S\".\"T\""},
      {"ADDRESS_T", "", "", "", "", "\"ADDRESS_T\""},
      // Hostile sizes and names never reach the text.
      {"NUMBER", "10) , X NUMBER(1", "", "", "", "NUMBER"},
      {"VARCHAR2", "30", "", "", "", "VARCHAR2(30)"},
      {"NUMBER", "10", "2); DROP TABLE X; --", "", "", "NUMBER(10)"},
      {"T\" NUMBER, \"U", "", "", "S", "", ""},
      {"T", "", "", "S\".\"X", "", ""},
  };
  for (const Case& k : cases) {
    QvosColumn c;
    c.SetDatatype(k.type);
    c.SetLength(k.length);
    c.SetPrecision(k.precision);
    c.SetDatatypeSchema(k.schema);
    c.SetDatatypeRef(k.ref);
    EXPECT_EQ(c.GetDatatypeDesc(), k.want) << k.type << " " << k.length;
  }
}

// Built-in type names are written as the type whatever their case and
// whether their size stands in the name (as the column dialog stores it);
// only a user-defined type is a quoted name.
TEST(QvosColumnTest, BuiltInTypesAreWrittenAsTheType) {
  // A size within the name wins over the length field: "VARCHAR2(30)" with length 40 stays at 30.
  // Recognised names come out in upper case with their spacing evened out, and empty brackets
  // vanish. Names that are not recognised keep their case inside the quotes. In the length fields
  // blanks around the digits are tolerated but a sign is not, so " 9 " with "-1" gives NUMBER(9).
  struct Case {
    const char *type, *length, *precision, *want;
  } cases[] = {
      {"VARCHAR2(30)", "", "", "VARCHAR2(30)"},
      {"VARCHAR2(30)", "40", "", "VARCHAR2(30)"},
      {"varchar2( 30 )", "", "", "VARCHAR2(30)"},
      {"number", "", "", "NUMBER"},
      {"number", "8", "2", "NUMBER(8,2)"},
      {"NUMBER(10,2)", "", "", "NUMBER(10,2)"},
      {"Number(7)", "", "", "NUMBER(7)"},
      {"VARCHAR2()", "", "", "VARCHAR2"},
      {"NCHAR", "", "", "NCHAR"},
      {"nvarchar2(20)", "", "", "NVARCHAR2(20)"},
      {"TIMESTAMP", "", "", "TIMESTAMP"},
      {"timestamp(6)  with time zone", "", "", "TIMESTAMP(6) WITH TIME ZONE"},
      {"interval day(2) to second(6)", "", "", "INTERVAL DAY(2) TO SECOND(6)"},
      {"long raw", "", "", "LONG RAW"},
      {"rowid", "", "", "ROWID"},
      {"MLSLABEL", "", "", "MLSLABEL"},
      {"double precision", "", "", "DOUBLE PRECISION"},
      {"date", "7", "", "DATE"},
      {"clob", "", "", "CLOB"},
      // Not a built-in: a user's type, quoted as the dictionary stores it.
      {"ADDRESS_T", "", "", "\"ADDRESS_T\""},
      {"address_t", "", "", "\"address_t\""},
      {"NUMBER_T", "", "", "\"NUMBER_T\""},
      // A size that is no number, or text after the type, is no built-in.
      {"VARCHAR2(-3)", "", "", "\"VARCHAR2(-3)\""},
      {"VARCHAR2(30) DEFAULT 1", "", "", "\"VARCHAR2(30) DEFAULT 1\""},
      {"NUMBER(1,2,3)", "", "", "\"NUMBER(1,2,3)\""},
      {"VARCHAR2(30); DROP TABLE X", "", "", "\"VARCHAR2(30); DROP TABLE X\""},
      // Sizes in the length fields stand only as digits.
      {"VARCHAR2", "+5", "", "VARCHAR2"},
      {"NUMBER", " 9 ", "-1", "NUMBER(9)"},
  };
  for (const Case& k : cases) {
    QvosColumn c;
    c.SetDatatype(k.type);
    c.SetLength(k.length);
    c.SetPrecision(k.precision);
    EXPECT_EQ(c.GetDatatypeDesc(), k.want) << k.type;
  }
  // With a schema the name is a user's type, even one named like a built-in.
  QvosColumn u;
  // The schema decides before the name is looked at: the same NCHAR without a schema is written
  // unquoted in the table above.
  u.SetDatatype("NCHAR");
  u.SetDatatypeSchema("SALES");
  EXPECT_EQ(u.GetDatatypeDesc(), "\"SALES\".\"NCHAR\"");
}

TEST(QvosColumnTest, PredefinedTypes) {
  for (const char* t : {"VARCHAR2", "NUMBER", "DATE", "RAW", "CHAR", "CHARACTER", "CHARACTER VARYING", "CHAR VARYING",
                        "NUMERIC", "DECIMAL", "DEC", "INTEGER", "INT", "SMALLINT", "FLOAT", "DOUBLE PRECISION", "REAL",
                        "BLOB", "CLOB", "BFILE"})
    EXPECT_EQ(QvosColumn::IsPredefinedType(t), 1) << t;
  // The match is exact and case-sensitive, unlike the one behind GetDatatypeDesc: "number" and
  // LONG are refused here, yet that method writes both as built-in types. The two must not be
  // swapped for each other.
  for (const char* t : {"LONG", "LONG RAW", "ROWID", "MLSLABEL", "", "number", "ADDRESS_T", "VARCHAR"})
    EXPECT_EQ(QvosColumn::IsPredefinedType(t), 0) << t;
}

// No length is assigned, so the results come from the type alone. VARCHAR2, RAW and CLOB yield 0
// in that state, while CHAR yields 1.
TEST(QvosColumnTest, MaximumLengths) {
  struct Case {
    const char* type;
    unsigned want;
  } cases[] = {{"NUMBER", 21}, {"DATE", 7},     {"ROWID", 6}, {"MLSLABEL", 5},
               {"CHAR", 1},    {"VARCHAR2", 0}, {"RAW", 0},   {"CLOB", 0}};
  for (const Case& k : cases) {
    QvosColumn c;
    c.SetDatatype(k.type);
    EXPECT_EQ(c.GetColMaxLength(), k.want) << k.type;
    EXPECT_EQ(c.GetMaxLength(), k.want) << k.type;
  }
}

TEST(QvosColumnTest, RowItemShowsTheColumnAsItIsNow) {
  QvosColumn c;
  c.SetColumnName("ORDER_DATE");
  c.SetDatatype("DATE");
  c.SetDefaultValue("SYSDATE");
  c.SetClusterColumnName("K1");
  QvosColumnRowItem row;
  row.SetColumn(&c);
  EXPECT_EQ(row.GetColumn(), &c);
  // The fourth text is the reverse of the not-null flag: "Yes" means that nulls are allowed, and
  // SetNotNull(1) below turns it into "No".
  const char* want[] = {"ORDER_DATE", "DATE", "SYSDATE", "Yes", "K1"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(row.GetTextData(i), want[i]) << i;
  // A column outside 0 to 4 is a failed check and shows the cluster column.
  EXPECT_EQ(row.GetTextData(5), "K1");
  EXPECT_EQ(row.GetTextData(-1), "K1");
  // The row reads the column when asked.
  c.SetNotNull(1);
  // The row holds the pointer it was given, not a snapshot, so the edit shows without another
  // SetColumn. The column therefore has to outlive the row's use of it.
  c.SetDatatype("VARCHAR2(30)");
  EXPECT_EQ(row.GetTextData(3), "No");
  EXPECT_EQ(row.GetTextData(1), "VARCHAR2(30)");
}

class QvosColumnListTest : public ::testing::Test {
 protected:
  // Deletes what a test leaves in the list, also when an expectation has failed. Columns still
  // listed at the end must therefore come from new and must not be deleted by the test as well.
  ~QvosColumnListTest() override {
    while (!list.IsEmpty()) delete list.RemoveHead();
  }
  QvosColumn* Add(const char* name) {
    auto* c = new QvosColumn;
    c->SetColumnName(name);
    list.AddColumn(c);
    return c;
  }
  // Joins the names in list order, so one-letter names make the order readable as a single string.
  // GetNext returns the element at p and moves p on, and p is null after the last one.
  std::string Names() {
    std::string out;
    for (POSITION p = list.GetHeadPosition(); p;) out += static_cast<QvosColumn*>(list.GetNext(p))->GetColumnName().str();
    return out;
  }
  QvosColumnList list;
};

TEST_F(QvosColumnListTest, MovesInsertsAndRemoves) {
  QvosColumn* a = Add("A");
  Add("B");
  QvosColumn* c = Add("C");
  // From ABC, moving C up swaps it with B and gives ACB. Moving A down then swaps it with C and
  // gives CAB.
  list.MoveColumnUp(c);
  EXPECT_EQ(Names(), "ACB");
  list.MoveColumnDown(a);
  EXPECT_EQ(Names(), "CAB");
  list.MoveColumnUp(c);  // no predecessor: a failed check, nothing moves
  EXPECT_EQ(Names(), "CAB");
  auto* d = new QvosColumn;
  d->SetColumnName("D");
  // Positions count from 0: index 1 in CAB is A, so D lands between C and A.
  list.InsertColumnBefore(1, d);
  EXPECT_EQ(Names(), "CDAB");
  auto* e = new QvosColumn;
  e->SetColumnName("E");
  // Index 9 lies beyond the four columns, and the new column goes to the end.
  list.InsertColumnAfter(9, e);
  EXPECT_EQ(Names(), "CDABE");
  list.RemoveColumn(d);
  EXPECT_EQ(Names(), "CABE");
  QvosColumn outside;
  list.RemoveColumn(&outside);  // not in the list: nothing changes, nothing deleted
  EXPECT_EQ(Names(), "CABE");
  // The head is C at this point, which leaves ABE. The pointer c is not used after this.
  list.RemoveColumnAt(list.GetHeadPosition());
  EXPECT_EQ(Names(), "ABE");
}

TEST_F(QvosColumnListTest, InsertsIntoShortLists) {
  auto* a = new QvosColumn;
  a->SetColumnName("A");
  // An empty list has no column at index 0 to insert before, and the new column simply becomes the
  // only one.
  list.InsertColumnBefore(0, a);
  EXPECT_EQ(Names(), "A");
  Add("B");
  auto* z = new QvosColumn;
  z->SetColumnName("Z");
  list.InsertColumnAfter(5, z);
  EXPECT_EQ(Names(), "ABZ");
  auto* y = new QvosColumn;
  y->SetColumnName("Y");
  // An index past the end falls back by direction: InsertColumnBefore puts the column at the head,
  // InsertColumnAfter puts it at the tail. So Y goes first here, whereas Z went last above.
  list.InsertColumnBefore(7, y);
  EXPECT_EQ(Names(), "YABZ");
}

}  // namespace
