// The statement object: naming rules, statuses, copies and resets.
#include <gtest/gtest.h>

#include <utility>

#include "zksm_sql.h"
#include "zksm_test_support.h"

namespace {

// Covers the parts of ZKSM_Sql that need no server: quoting and joining names, recognising
// reserved words and system entities, mapping status bits, and copying or resetting a statement
// object. The naming functions are static and are checked with tables of inputs and results. The
// remaining tests change one object step by step, so the order of their calls matters.
class Sql : public zksm_test::SqlEnv {};

TEST_F(Sql, IsQuotedBuildNameAndEdit) {
  struct Q {
    const char* name;
    // With skip at 1 the reserved-word check is left out: "SELECT" needs quotes for 0 but not for
    // 1. The other rules, such as lower case, blanks, a leading digit or an empty name, hold with
    // skip at 1.
    long skip, quoted;
  };
  const Q q[] = {{"ORDERS", 1, 0}, {"ORDERS_1$#", 1, 0}, {"Orders", 1, 1}, {"ORDERSx", 1, 1}, {"ORDER NO", 1, 1},
                 {"1ORDERS", 1, 1}, {"", 1, 1},        {"SELECT", 0, 1}, {"SELECT", 1, 0}};
  for (const auto& c : q) EXPECT_EQ(ZKSM_Sql::IsQuoted(ZKST_String(c.name), c.skip), c.quoted) << c.name;
  ZKST_String out;
  // Flag 0x01 writes the name in lower case without quotes, while a name that is itself lower case
  // gets quoted without the flag. An inner quote is doubled, and an empty owner leaves out the dot
  // too.
  EXPECT_EQ(ZKSM_Sql::BuildName(out, ZKST_String("ORDERS"), 1, 0x01).Text(), "orders");
  EXPECT_EQ(ZKSM_Sql::BuildName(out, ZKST_String("orders"), 1, 0).Text(), "\"orders\"");
  EXPECT_EQ(ZKSM_Sql::BuildName(out, ZKST_String("A\"B"), 1, 0).Text(), "\"A\"\"B\"");
  EXPECT_EQ(ZKSM_Sql::BuildName(out, ZKST_String("SALES"), ZKST_String("ORDERS"), 1, 0).Text(), "SALES.ORDERS");
  EXPECT_EQ(ZKSM_Sql::BuildName(out, ZKST_String(""), ZKST_String("ORDERS"), 1, 0).Text(), "ORDERS");
  ZKSM_Sql sql;
  ZKST_String e("ORDERS  ");
  sql.Edit(e);
  EXPECT_EQ(e.Text(), "ORDERS");
  ZKST_String lead("  ORDERS");
  sql.Edit(lead);
  EXPECT_EQ(lead.Text(), "  ORDERS");
}

// The match is exact and in upper case: "select" and "SELECTS" are not reserved. Grammar symbols
// such as "<name>" must not count as words either.
TEST_F(Sql, ReservedWordsAreTheDialectsKeywords) {
  const std::pair<const char*, long> words[] = {{"SELECT", 1}, {"JOIN", 1},  {"USING", 1},   {"NATURAL", 1},
                                                {"DISCONNECT", 1}, {"OR", 1}, {"select", 0}, {"STAFF", 0},
                                                {"", 0},       {"<name>", 0}, {"SELECTS", 0}, {"_|_", 0}};
  for (const auto& [word, reserved] : words) EXPECT_EQ(ZKSM_Sql::IsReservedWord(ZKST_String(word)), reserved) << word;
  ZKST_String out;
  EXPECT_EQ(ZKSM_Sql::BuildName(out, ZKST_String("LEFT"), 0, 0).Text(), "\"LEFT\"");
}

TEST_F(Sql, SystemEntitiesAndStatuses) {
  EXPECT_EQ(ZKSM_Sql::IsSystemEntity(ZKST_String("V$LOCK")), 1);
  EXPECT_EQ(ZKSM_Sql::IsSystemEntity(ZKST_String("v$lock")), 0);
  EXPECT_EQ(ZKSM_Sql::IsSystemEntity(ZKST_String("SYS.V$LOCK")), 0);
  EXPECT_EQ(ZKSM_Sql::IsSystemEntity(ZKST_String("QLBVMS$X")), 1);
  // Each row holds the two arguments and the result. Bits combine: 0x20 alone gives 32 but 0x28
  // gives 64, and 0x10 alone gives 16 but 0x18 gives 8.
  const unsigned long s[][3] = {{0x2000, 0x800, 8}, {0x2000, 0, 64}, {0, 0x28, 64}, {0, 0x20, 32},
                                {0, 0x18, 8},       {0, 0x10, 16},   {0, 0x40000, 0x40000}, {0, 0, 64}};
  for (const auto& c : s) EXPECT_EQ(ZKSM_Sql::GetStatus(c[0], c[1]), static_cast<long>(c[2]));
  EXPECT_STREQ(ZKSM_Sql::Terminators(), "(),[]{}\\`;?@.");
  EXPECT_EQ(std::string(ZKSM_Sql::Terminators()).size(), 13u);
  EXPECT_EQ(ZKSM_Sql::Identifier().Text(), "/*ZK*/");
}

TEST_F(Sql, CopyResetAndFlags) {
  ZKSM_Sql sql;
  ZKLI_List objects, users;
  sql.ObjectList(&objects);
  sql.UserList(&users);
  sql.Statement(ZKST_String("SELECT 1 FROM dual"));
  sql.QueryTree()->AddStatement();
  // Set after the statement node was added, yet that node reports 3 further down.
  sql.Keld(3);
  sql.PartialValidation(1);
  sql.NoSignal(1);
  sql.IncrementValid();
  sql.IncrementValid();
  sql.IncrementInvalid();
  *sql.AddrCacheAddress() = ZKST_String("ABCD");
  {
    // The copy takes over text, flags, counters and cache address and points to the same two
    // lists, but starts with an empty tree of its own and Keld 0. It ends before the original's
    // tree is checked again.
    ZKSM_Sql copy(sql);
    EXPECT_EQ(copy.PartialValidation(), 1);
    EXPECT_EQ(copy.NoSignal(), 1);
    EXPECT_EQ(copy.ValidCount(), 2);
    EXPECT_EQ(copy.InValidCount(), 1);
    EXPECT_EQ(copy.CacheAddress().Text(), "ABCD");
    EXPECT_EQ(copy.ExpressionCount(), 0);
    EXPECT_EQ(copy.Statement().Text(), "SELECT 1 FROM dual");
    EXPECT_EQ(copy.QueryTree()->ChildCount(), 0);
    EXPECT_NE(copy.QueryTree(), sql.QueryTree());
    EXPECT_EQ(copy.ObjectList(), &objects);
    EXPECT_EQ(copy.UserList(), &users);
    EXPECT_EQ(copy.Keld(), 0);
    EXPECT_EQ(copy.Tree(), nullptr);
  }
  EXPECT_EQ(sql.QueryTree()->ChildCount(), 1);
  EXPECT_EQ(sql.QueryTree()->Child(0)->KeldId(), 3);
  // Giving the object a new id also clears its statement text and tree.
  sql.Id(5);
  EXPECT_EQ(sql.Id(), 5);
  EXPECT_EQ(sql.Statement().Text(), "");
  EXPECT_EQ(sql.QueryTree()->ChildCount(), 0);
  sql.Flags(0x41);
  // FlagIsSet is called without an object, so it sees the flags last set through sql; 0x41
  // contains 0x40.
  EXPECT_EQ(ZKSM_Entity::FlagIsSet(0x40), 1);
  sql.Flags(0);
  EXPECT_EQ(ZKSM_Entity::FlagIsSet(0x40), 0);
}

TEST_F(Sql, BuildQueryTreeResetsTheIds) {
  ZKSM_Sql sql;
  // Numbering starts again with the root at 1, and the next node added gets 2.
  sql.BuildQueryTree();
  EXPECT_EQ(sql.QueryTree()->Id(), 1);
  EXPECT_EQ(sql.QueryTree()->AddWhere()->Id(), 2);
}

}  // namespace
