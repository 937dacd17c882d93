// Entity nodes: factory, kinds, links, copies and the dump line.
#include <gtest/gtest.h>

#include "zksm_sql.h"
#include "zksm_test_support.h"

namespace {

class Entity : public zksm_test::SqlEnv {};

// Collects dump lines.
struct Sink : ZKFL_Print {
  std::string text;
  void Print(const ZKST_String& line) override { text += line.Text(); }
};

TEST_F(Entity, FactoryMakesEveryKindWithItsNames) {
  struct Kind {
    long type;
    const char* type_name;
    const char* name;
  };
  const Kind kinds[] = {{1, "TopEntity", "TopEntity"}, {2, "Table Reference", ""}, {3, "Column Reference", ""},
                        {4, "Parameter", ""},          {5, "Function", ""},        {6, "Value List", "Value List"},
                        {7, "Operator", ""},           {8, "Relational Operator", ""}, {9, "Where", "Where"},
                        {13, "Start with", "Start with"}, {19, "Hint", ""},        {24, "QuerySpec", "QuerySpec"},
                        {25, "Expression", ""},        {27, "Literal", "Literal"}, {28, "Sort Item", "Sort Item"},
                        {0, "TOP", ""},                {29, "TOP", ""}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.type);
    std::unique_ptr<ZKSM_Entity> e(ZKSM_Sql::NewEntity(static_cast<ZKSM_Entity::EntityType>(k.type)));
    EXPECT_EQ(e->Type(), k.type >= 1 && k.type <= 28 ? k.type : 1);
    EXPECT_EQ(e->TypeName().Text(), k.type_name);
    EXPECT_EQ(e->Name().Text(), k.name);
    EXPECT_EQ(e->ParentEntity(), nullptr);
  }
}

TEST_F(Entity, ChildrenLinksAndDeepCopy) {
  ZKSM_Sql sql;
  ZKSM_TopEntity* root = sql.QueryTree();
  ZKSM_Entity* table = root->AddTableRef();
  root->AddWhere();
  root->AddLiteral();
  EXPECT_EQ(root->ChildCount(), 3);
  EXPECT_EQ(table->Position(), 1);
  EXPECT_EQ(root->Child(2)->Position(), 3);
  EXPECT_EQ(table->ParentEntity(), root);
  EXPECT_EQ(table->ParentId(), root->Id());
  EXPECT_EQ(table->OwnerSql(), &sql);
  EXPECT_EQ(table->ParentItem(ZKSM_Entity::TopEntity), root);
  EXPECT_EQ(root->ParentItem(ZKSM_Entity::TopEntity), root);

  root->Id(40);
  std::unique_ptr<ZKSM_Entity> copy(static_cast<ZKSM_Entity*>(root->Clone()));
  ASSERT_EQ(copy->ChildCount(), 3);
  for (long i = 0; i < 3; ++i) {
    EXPECT_EQ(copy->Child(i)->Position(), i + 1);
    EXPECT_EQ(copy->Child(i)->ParentId(), 40);
    EXPECT_EQ(copy->Child(i)->ParentEntity(), copy.get());
    EXPECT_NE(copy->Child(i), root->Child(i));
  }
  ZKSM_Entity shallow(*table, 0);
  EXPECT_EQ(shallow.ChildCount(), 0);
  EXPECT_EQ(shallow.ParentEntity(), root);
  EXPECT_EQ(shallow.Id(), table->Id());

  root->KeldId(7);
  root->SqlId(7);
  EXPECT_EQ(table->KeldId(), 7);
  EXPECT_EQ(table->SqlId(), 0);

  root->DeleteChild(table);
  ASSERT_EQ(root->ChildCount(), 2);
  EXPECT_EQ(root->Child(0)->Position(), 2);
  EXPECT_EQ(root->Child(1)->Position(), 3);
}

TEST_F(Entity, DumpLineIsExact) {
  ZKSM_Sql sql;
  ZKSM_Entity* parent = sql.QueryTree()->AddStatement();
  auto* t = static_cast<ZKSM_TableRef*>(parent->AddTableRef());
  t->TableName(ZKST_String("ORDERS"));
  t->Id(12);
  t->LinePosition(3);
  t->ColumnPosition(8);
  t->AddColumnRef();
  t->AddColumnRef();
  Sink out;
  t->DumpLine(out, t->TableName(), 2);
  EXPECT_EQ(out.text.substr(0, out.text.find('\n') + 1), "    | ORDERS (Table Reference) [Operands] = 2  (3,8) (Id: 12)\n");
}

TEST_F(Entity, DumpTextsOfTheKinds) {
  ZKSM_Sql sql;
  ZKSM_TopEntity* root = sql.QueryTree();
  root->Id(1);
  auto* t = static_cast<ZKSM_TableRef*>(root->AddTableRef());
  t->OwnerName(ZKST_String("SALES"));
  t->TableName(ZKST_String("ORDERS"));
  t->AliasName(ZKST_String("O"));
  auto* c = static_cast<ZKSM_ColumnRef*>(root->AddColumnRef());
  c->AliasName(ZKST_String("O"));
  c->ColumnName(ZKST_String("ID"));
  c->OuterJoin(1);
  root->AddParameter()->Name(ZKST_String("P1"));
  static_cast<ZKSM_Literal*>(root->AddLiteral())->IntValue(42);
  static_cast<ZKSM_SortItem*>(root->AddSortItem())->SetDescending();
  Sink out;
  sql.Dump(out);
  const std::string want =
      "| TopEntity (TopEntity) [Operands] = 5  (0,0) (Id: 1)\n"
      "  | SALES.ORDERS O (Table Reference) [Operands] = 0  (0,0) (Id: " + std::to_string(t->Id()) + ")\n"
      "  | O.ID(+) (Column Reference) [Operands] = 0  (0,0) (Id: " + std::to_string(c->Id()) + ")\n"
      "  | :P1 (Parameter) [Operands] = 0  (0,0) (Id: " + std::to_string(root->Child(2)->Id()) + ")\n"
      "  | 42 (Literal) [Operands] = 0  (0,0) (Id: " + std::to_string(root->Child(3)->Id()) + ")\n"
      "  | Descending (Sort Item) [Operands] = 0  (0,0) (Id: " + std::to_string(root->Child(4)->Id()) + ")\n";
  EXPECT_EQ(out.text, want);
}

TEST_F(Entity, LiteralsSortItemsAndFlags) {
  ZKSM_Literal l;
  l.IntValue(42);
  EXPECT_EQ(l.StringValue().Text(), "42");
  EXPECT_EQ(l.Datatype(), 2);
  l.FloatValue(2.5);
  EXPECT_EQ(l.StringValue().Text(), "2.50");
  EXPECT_EQ(l.Datatype(), 3);
  l.StringValue(ZKST_String("x"));
  EXPECT_EQ(l.Datatype(), 1);
  EXPECT_EQ(l.IntValue(), 42);
  EXPECT_EQ(l.FloatValue(), 2.5);
  ZKSM_SortItem s;
  s.Int(0, 2);
  EXPECT_EQ(s.Descending(), 0);
  EXPECT_EQ(s.Ascending(), 0);
  ZKSM_Entity::Flags(static_cast<long>(0x80000000u));
  EXPECT_EQ(ZKSM_Entity::FlagIsSet(static_cast<long>(0x80000000u)), 0);
  ZKSM_Expression e;
  e.FlagsOr(0x6);
  EXPECT_EQ(e.IsFlagSet(0x4), 4);
  EXPECT_EQ(e.TempColumnCount(), 0);
  ZKSM_Hint h;
  h.AddName(ZKST_String("ORDERS"));
  h.AddName(ZKST_String("LINES"));
  auto* copy = new ZKSM_Hint(h);
  ZKSM_Hint keep(*copy);
  delete copy;
  ASSERT_EQ(keep.NameCount(), 2);
  EXPECT_EQ(keep.GetName(1)->Text(), "LINES");
}

}  // namespace
