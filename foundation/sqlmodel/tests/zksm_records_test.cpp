// The statement records: texts, users, objects, the target statement, and the
// statement's object and view lists.
#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

#include "plat/server/simulator.h"
#include "zkdb_connection.h"
#include "zkex_exception.h"
#include "zksm_sql.h"
#include "zksm_sqlobject.h"
#include "zksm_sqltarget.h"
#include "zksm_sqluser.h"
#include "zksm_test_support.h"

namespace {

// The fixture adds no state of its own to SqlEnv. Entity flags, pending messages and the target
// connection are reached through static calls and so outlive a single test, which is why the tests
// that touch them clear them or disconnect.
class Records : public zksm_test::SqlEnv {};

ZKSM_SqlText Text(const char* text, long id, long frequency) {
  ZKSM_SqlText t;
  t.Text(ZKST_String(text));
  t.Id(id);
  t.Frequency(frequency);
  return t;
}

// The user keeps the position of the walk itself, so this needs a non-const user and moves that
// position: calling it in the middle of another walk loses the caller's place. A user without
// statements gives an empty vector, as FirstStatement() is null.
std::vector<std::string> Texts(ZKSM_SqlUser& user) {
  std::vector<std::string> out;
  for (ZKSM_SqlText* t = user.FirstStatement(); t; t = user.NextStatement()) out.push_back(t->Text().Text());
  return out;
}

TEST_F(Records, TextCopiesAllThreeFields) {
  const ZKSM_SqlText a = Text("SELECT 1 FROM DUAL", 7, 3);
  // Clone() hands back a base pointer to a new object that the caller owns, hence the cast and the
  // unique_ptr.
  std::unique_ptr<ZKSM_SqlText> clone(static_cast<ZKSM_SqlText*>(a.Clone()));
  ZKSM_SqlText assigned;
  assigned = a;
  for (const ZKSM_SqlText* t : {clone.get(), &assigned}) {
    EXPECT_EQ(t->Text().Text(), "SELECT 1 FROM DUAL");
    EXPECT_EQ(t->Id(), 7);
    EXPECT_EQ(t->Frequency(), 3);
  }
  ZKSM_SqlText b;
  EXPECT_EQ(b.Text().Text(), "");
  EXPECT_EQ(b.Id(), 0);
  EXPECT_EQ(b.Frequency(), 0);
  // AddrFrequency() points at the field itself, so a value set through it is what Frequency()
  // returns next.
  b.AddrFrequency()->Set(9L);
  EXPECT_EQ(b.Frequency(), 9);
}

TEST_F(Records, UserKeepsCopiesOfItsStatements) {
  ZKSM_SqlUser user;
  user.UserName(ZKST_String("BKUSER"));
  EXPECT_EQ(user.Count(), 0);
  EXPECT_EQ(user.FirstStatement(), nullptr);
  EXPECT_EQ(user.NextStatement(), nullptr);
  user.DeleteStatement(nullptr);  // no list yet: nothing

  ZKSM_SqlText mine = Text("SELECT A FROM T", 1, 1);
  // The returned pointer is the entry in the user's own list. It is the handle for
  // DeleteStatement, and the caller's record can change afterwards without touching the entry.
  ZKSM_SqlText* entry = user.AddStatement(mine);
  ASSERT_NE(entry, nullptr);
  EXPECT_NE(entry, &mine);
  mine.Text(ZKST_String("changed"));
  EXPECT_EQ(user.Count(), 1);
  EXPECT_EQ(user.FirstStatement()->Text().Text(), "SELECT A FROM T");

  // NewStatement appends a blank entry and returns it, so the count goes from 1 to 2 before
  // anything is filled in.
  ZKSM_SqlText* empty = user.NewStatement();
  EXPECT_EQ(empty->Text().Text(), "");
  EXPECT_EQ(user.Count(), 2);

  ZKSM_SqlText stranger = Text("SELECT A FROM T", 1, 1);  // equal, but no entry
  // Entries are matched by address and not by content: this record has the same text, id and
  // frequency as the stored one, yet the count stays 2.
  user.DeleteStatement(&stranger);
  EXPECT_EQ(user.Count(), 2);
  user.DeleteStatement(entry);
  EXPECT_EQ(user.Count(), 1);
  EXPECT_EQ(user.FirstStatement(), empty);

  // Purge drops the entries but leaves the user usable; the next AddStatement starts again at a
  // count of 1.
  user.Purge();
  EXPECT_EQ(user.Count(), 0);
  EXPECT_EQ(user.FirstStatement(), nullptr);
  EXPECT_NE(user.AddStatement(Text("again", 2, 1)), nullptr);
  EXPECT_EQ(user.Count(), 1);
}

TEST_F(Records, CopiesOfAUserOutliveTheSource) {
  auto source = std::make_unique<ZKSM_SqlUser>();
  source->UserName(ZKST_String("BKUSER"));
  source->AddStatement(Text("one", 1, 1));
  source->AddStatement(Text("two", 2, 1));
  ZKSM_SqlUser copy(*source);
  std::unique_ptr<ZKSM_SqlUser> clone(static_cast<ZKSM_SqlUser*>(source->Clone()));
  ZKSM_SqlUser assigned;
  // The target starts with an entry of its own, so the result "one", "two" shows that assignment
  // replaces the list and does not append to it.
  assigned.AddStatement(Text("old", 9, 1));
  assigned = *source;
  EXPECT_NE(copy.FirstStatement(), source->FirstStatement());
  // The source goes before the copies are read. A copy that shared its entries would be reading
  // freed memory in the loop below.
  source.reset();
  for (ZKSM_SqlUser* u : {&copy, clone.get(), &assigned}) {
    EXPECT_EQ(u->UserName().Text(), "BKUSER");
    EXPECT_EQ(Texts(*u), (std::vector<std::string>{"one", "two"}));
  }
  ZKSM_SqlUser none;
  assigned = none;  // a user without a list gives no list
  EXPECT_EQ(assigned.Count(), 0);
  EXPECT_EQ(assigned.FirstStatement(), nullptr);
  ZKSM_SqlUser& same = assigned;  // a self-assignment, as code that holds the user twice makes it
  assigned = same;
  EXPECT_EQ(assigned.Count(), 0);
}

TEST_F(Records, ObjectCopiesAllSevenFields) {
  ZKSM_SqlObject o;
  EXPECT_EQ(o.ObjectId(), 0);
  EXPECT_EQ(o.Type(), static_cast<zk_type_t>(0));
  o.ObjectOwner(ZKST_String("BKUSER"));
  o.ObjectName(ZKST_String("STAFF"));
  o.ObjectType(ZKST_String("TABLE"));
  // ObjectId and ParentId get different numbers, 42 and 7, so a copy that swapped the two would
  // fail as well.
  o.ObjectId(42);
  o.Link(ZKST_String("@REMOTE"));
  o.Type(ZK_K_OBJ_DATABASE);
  o.ParentId(7);
  std::unique_ptr<ZKSM_SqlObject> clone(static_cast<ZKSM_SqlObject*>(o.Clone()));
  ZKSM_SqlObject assigned;
  assigned = o;
  for (const ZKSM_SqlObject* c : {clone.get(), &assigned}) {
    EXPECT_EQ(c->ObjectOwner().Text(), "BKUSER");
    EXPECT_EQ(c->ObjectName().Text(), "STAFF");
    EXPECT_EQ(c->ObjectType().Text(), "TABLE");
    EXPECT_EQ(c->ObjectId(), 42);
    EXPECT_EQ(c->Link().Text(), "@REMOTE");
    EXPECT_EQ(c->Type(), ZK_K_OBJ_DATABASE);
    EXPECT_EQ(c->ParentId(), 7);
  }
}

TEST_F(Records, ErrorCarriesItsStatus) {
  EXPECT_EQ(ZKSM_Error().Status(), 7031);
  EXPECT_EQ(ZKSM_Error(7073).Status(), 7073);
  ZKSM_Error a(7073), b;
  // b starts with the default status 7031, so reading 7073 afterwards proves that the assignment
  // carried the status over.
  b = a;
  EXPECT_EQ(b.Status(), 7073);
}

TEST_F(Records, TargetStatementSetsFlag0x100) {
  // These flags are static and may still hold 0x100 from an earlier statement; without the reset
  // the next two checks could pass by accident.
  ZKSM_Entity::Flags(0);
  ZKSM_SqlTarget target;
  EXPECT_EQ(target.FlagIsSet(0x100), 1);
  EXPECT_EQ(ZKSM_Entity::FlagIsSet(0x100), 1);
  ASSERT_NE(target.QueryTree(), nullptr);
  // The clone comes back typed as the base class, so the dynamic_cast is what shows that the copy
  // is still a target statement.
  std::unique_ptr<ZKSM_Sql> clone(target.Clone());
  EXPECT_NE(dynamic_cast<ZKSM_SqlTarget*>(clone.get()), nullptr);
  EXPECT_EQ(clone->FlagIsSet(0x100), 1);
  // A plain statement built after the target reports the flag as clear, although the static flags
  // had it set a few steps earlier.
  ZKSM_Sql plain;
  EXPECT_EQ(plain.FlagIsSet(0x100), 0);
  EXPECT_EQ(plain.LookupObject(*std::make_unique<ZKSM_SqlObject>()), 0);
}

TEST_F(Records, AddObjectMakesAListOfCopiesOrUsesTheOneGiven) {
  ZKSM_Sql sql;
  EXPECT_EQ(sql.FirstObject(), nullptr);
  ZKSM_SqlObject o;
  o.ObjectName(ZKST_String("STAFF"));
  // With no list set, the first AddObject makes one that holds copies. The same record is renamed
  // and added again, and the list still reads "STAFF", "UNIT".
  sql.AddObject(o);
  o.ObjectName(ZKST_String("UNIT"));
  sql.AddObject(o);
  // The test takes over the list the statement made. It is destroyed before sql, being declared
  // later, so the statement has to let go of it through ObjectList(nullptr) first.
  std::unique_ptr<ZKLI_List> made(sql.ObjectList());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(sql.ObjectCount(), 2);
  std::vector<std::string> names;
  for (ZKSM_SqlObject* x = sql.FirstObject(); x; x = sql.NextObject()) names.push_back(x->ObjectName().Text());
  EXPECT_EQ(names, (std::vector<std::string>{"STAFF", "UNIT"}));
  sql.ObjectList(nullptr);

  ZKLI_List given;  // refers to what is appended
  // A list given by the caller keeps its own way of holding items. This one refers, so the first
  // object is o itself and no copy.
  sql.ObjectList(&given);
  sql.AddObject(o);
  EXPECT_EQ(sql.FirstObject(), &o);
  sql.ObjectList(nullptr);
}

TEST_F(Records, ViewListHoldsEachViewOnce) {
  ZKSM_Sql sql;
  ZKSM_TableRef* a = sql.QueryTree()->AddTableRef();
  a->TableId(11);
  a->TableName(ZKST_String("V_EMP"));
  a->AddColumnRef();
  ZKSM_TableRef* b = sql.QueryTree()->AddTableRef();
  // Same table id as a but no name: views are told apart by TableId alone. Adding ids 11, 11 and
  // 12 therefore leaves two entries, and the first one keeps the name V_EMP.
  b->TableId(11);
  ZKSM_TableRef* c = sql.QueryTree()->AddTableRef();
  c->TableId(12);
  sql.AddToViewList(*a);  // no view list: nothing
  EXPECT_EQ(sql.ViewList(), nullptr);
  ZKLI_List views(ZKLI_CLONE);
  sql.ViewList(&views);
  sql.AddToViewList(*a);
  sql.AddToViewList(*b);
  EXPECT_EQ(views.Count(), 1);
  sql.AddToViewList(*c);
  ASSERT_EQ(views.Count(), 2);
  auto* first = dynamic_cast<ZKSM_TableRef*>(views[0]);
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, a);
  EXPECT_EQ(first->TableName().Text(), "V_EMP");
  // The view is stored without its children: a has a column, its entry has none.
  EXPECT_EQ(first->ChildCount(), 0);
  // ViewCount() is not the length of ViewList(): it stays 0 while that list holds two entries.
  EXPECT_EQ(sql.ViewCount(), 0);
  EXPECT_EQ(sql.ViewColumnsList().Count(), 0);
  ZKSM_Sql copy(sql);
  EXPECT_EQ(copy.ViewList(), nullptr);
}

TEST_F(Records, ErrorTextIsThePendingMessages) {
  WriteFile("res/ZKFCUS/strings.msg",
            std::string(zkut_test::kTexts) + zksm_test::kSqlTexts + "23024\t%1-%2: %3\n");
  // The texts are cached, so the cache has to be cleared after the file is written and before a
  // message is made.
  plat::res::ClearResourceCaches();
  ZKUT_Workbench::Register(MakeClient("Sql"));
  ZKMM_Message* m = ZKMM_Message::NewMessage(7031);
  m->AddArg("no such table");
  m->Signal();
  ZKSM_Sql sql;
  ZKST_String text;
  // Fetching the text also uses the messages up: the pending one ends up in the string, followed
  // by an empty line, and the count drops to 0.
  sql.GetErrorText(text, 0, 0);
  EXPECT_EQ(text.Text(), "ZK-07031: SQL error: no such table\n\n");
  EXPECT_EQ(ZKMM_Message::Count(), 0);
}

TEST_F(Records, TypedAddersReturnTheirClasses) {
  // These checks are made by the compiler; declval needs no entity to exist.
  static_assert(std::is_same_v<decltype(std::declval<ZKSM_Entity&>().AddTableRef()), ZKSM_TableRef*>);
  static_assert(std::is_same_v<decltype(std::declval<ZKSM_Entity&>().AddLiteral()), ZKSM_Literal*>);
  static_assert(std::is_same_v<decltype(std::declval<ZKSM_Entity&>().AddWhere()), ZKSM_Where*>);
  ZKSM_Sql sql;
  ZKSM_TopEntity* root = sql.QueryTree();
  ZKSM_ColumnRef* col = root->AddColumnRef();
  col->ColumnName(ZKST_String("SNAME"));
  EXPECT_EQ(root->Child(0)->Name().Text(), "SNAME");
  ZKSM_Literal* lit = root->AddLiteral();
  lit->IntValue(5);
  EXPECT_EQ(lit->Datatype(), ZKSM_Literal::IntegerType);
  ZKSM_Hint* hint = root->AddHint();
  hint->AddName(ZKST_String("E"));
  EXPECT_EQ(hint->NameCount(), 1);
  ZKSM_SortItem* sort = root->AddSortItem();
  sort->SetDescending();
  EXPECT_EQ(sort->Descending(), 1);
  // Paired by position with the type numbers below: AddHintList, at index 16, must give 20. A new
  // entry belongs in both arrays at the same place, since the loop takes its length from this one
  // alone.
  const ZKSM_Entity* made[] = {root->AddTopEntity(), root->AddParameter(), root->AddFunction(), root->AddValueList(),
                               root->AddOperator(), root->AddRelOperator(), root->AddWhere(), root->AddOrderBy(),
                               root->AddGroupBy(), root->AddConnectBy(), root->AddStartWith(), root->AddHaving(),
                               root->AddTableList(), root->AddSelectList(), root->AddUpdateList(), root->AddInsertList(),
                               root->AddHintList(), root->AddSetUnion(), root->AddSetIntersect(), root->AddSetMinus(),
                               root->AddQuerySpec(), root->AddExpression(), root->AddStatement(), root->AddTableRef()};
  const long types[] = {1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21, 22, 23, 24, 25, 26, 2};
  for (size_t i = 0; i < std::size(made); ++i) EXPECT_EQ(made[i]->Type(), types[i]) << i;
}

// The default target user comes from the target connection's connect string.
class TargetUser : public ZKSM_Sql {
 public:
  // Called from inside a derived class; the std::string is copied out before the local user goes
  // away.
  std::string User() const {
    ZKST_String user;
    return GetDefaultTargetUser(user).Text();
  }
};

TEST_F(Records, DefaultTargetUserIsTheConnectionsUserUpperCased) {
  TargetUser sql;
  // The case without a connection has to come first. Status starts at 0, so a call that throws
  // nothing fails the check for 7085 too.
  long status = 0;
  try {
    sql.User();
  } catch (const ZKEX_Exception& e) {
    status = e.Status();
  }
  EXPECT_EQ(status, 7085);
  ZKMM_Message::Purge();
  ZKUT_Workbench::Register(MakeClient("Sql"));
  // The user is the part of the connect string before the slash, so "system" comes back as
  // "SYSTEM".
  ZKDB_Connection::ConnectToTarget(ZKST_String("system/" + plat::srv::sim::DemoPassword() + "@DEMO"));
  EXPECT_EQ(sql.User(), "SYSTEM");
  ZKDB_Connection::DisconnectTarget();
}

}  // namespace
