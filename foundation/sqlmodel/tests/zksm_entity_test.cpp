// Entity nodes: factory, kinds, links, copies and the dump line.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "zksm_sql.h"
#include "zksm_test_support.h"

namespace {

class Entity : public zksm_test::SqlEnv {};

// Collects dump lines.
struct Sink : ZKFL_Print {
  std::string text;
  // Text is joined without a separator, so line ends in the result come from the dump itself.
  void Print(const ZKST_String& line) override { text += line.Text(); }
};

TEST_F(Entity, FactoryMakesEveryKindWithItsNames) {
  struct Kind {
    long type;
    const char* type_name;
    const char* name;
  };
  // The entries 0 and 29 lie just outside the range 1 to 28 and must both yield a TopEntity, whose
  // type name is then "TOP" and not "TopEntity".
  const Kind kinds[] = {{1, "TopEntity", "TopEntity"}, {2, "Table Reference", ""}, {3, "Column Reference", ""},
                        {4, "Parameter", ""},          {5, "Function", ""},        {6, "Value List", "Value List"},
                        {7, "Operator", ""},           {8, "Relational Operator", ""}, {9, "Where", "Where"},
                        {13, "Start with", "Start with"}, {19, "Hint", ""},        {24, "QuerySpec", "QuerySpec"},
                        {25, "Expression", ""},        {27, "Literal", "Literal"}, {28, "Sort Item", "Sort Item"},
                        {0, "TOP", ""},                {29, "TOP", ""}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.type);
    std::unique_ptr<ZKSM_Entity> e(ZKSM_Sql::NewEntity(static_cast<ZKSM_Entity::EntityType>(k.type)));
    // For k.type 29 the expected type is 1, for 28 it is 28.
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
  // Position counts from 1 while Child counts from 0: the third child is Child(2) with position 3.
  EXPECT_EQ(table->Position(), 1);
  EXPECT_EQ(root->Child(2)->Position(), 3);
  EXPECT_EQ(table->ParentEntity(), root);
  EXPECT_EQ(table->ParentId(), root->Id());
  EXPECT_EQ(table->OwnerSql(), &sql);
  EXPECT_EQ(table->ParentItem(ZKSM_Entity::TopEntity), root);
  // ParentItem accepts the node it is called on. Column validation depends on this rule when it
  // moves to an outer scope and starts at the parent.
  EXPECT_EQ(root->ParentItem(ZKSM_Entity::TopEntity), root);

  // The id changes after the children were attached. The copy's children must show 40, so cloning
  // has to take the parent id from the node and not repeat an old value.
  root->Id(40);
  std::unique_ptr<ZKSM_Entity> copy(static_cast<ZKSM_Entity*>(root->Clone()));
  ASSERT_EQ(copy->ChildCount(), 3);
  for (long i = 0; i < 3; ++i) {
    EXPECT_EQ(copy->Child(i)->Position(), i + 1);
    EXPECT_EQ(copy->Child(i)->ParentId(), 40);
    EXPECT_EQ(copy->Child(i)->ParentEntity(), copy.get());
    EXPECT_NE(copy->Child(i), root->Child(i));
  }
  // A second argument of 0 copies the node without its children, but keeps its id and its link to
  // the original parent.
  ZKSM_Entity shallow(*table, 0);
  EXPECT_EQ(shallow.ChildCount(), 0);
  EXPECT_EQ(shallow.ParentEntity(), root);
  EXPECT_EQ(shallow.Id(), table->Id());

  // KeldId passes down to the children already attached, whereas SqlId stays on the node it was
  // set on.
  root->KeldId(7);
  root->SqlId(7);
  EXPECT_EQ(table->KeldId(), 7);
  EXPECT_EQ(table->SqlId(), 0);

  root->DeleteChild(table);
  ASSERT_EQ(root->ChildCount(), 2);
  // Deleting does not renumber: positions 1, 2, 3 become 2, 3, so afterwards Position minus 1 is
  // no longer the index of the child.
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
  // The two children appear only as the number after [Operands].
  t->AddColumnRef();
  t->AddColumnRef();
  Sink out;
  t->DumpLine(out, t->TableName(), 2);
  // Level 2 indents by four spaces, and (3,8) is line and column. Only the text up to the first
  // newline is compared; if there were none, npos + 1 wraps to 0 and the empty string fails the
  // test.
  EXPECT_EQ(out.text.substr(0, out.text.find('\n') + 1), "    | ORDERS (Table Reference) [Operands] = 2  (3,8) (Id: 12)\n");
}

TEST_F(Entity, DumpTextsOfTheKinds) {
  ZKSM_Sql sql;
  ZKSM_TopEntity* root = sql.QueryTree();
  // The root gets a fixed id so that its line can be written out in full; the children's ids are
  // assigned by the program and read back into the expected text.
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
  // Each kind prints its own text: a table its owner, name and alias, an outer-joined column a
  // trailing (+), a parameter a leading colon, a literal its value and a sort item its direction.
  // Children are indented by two spaces for each level.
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
  // Setting a number also writes its string form and the datatype: 2 for an integer, 3 for a
  // float, which is shown with two decimals.
  l.IntValue(42);
  EXPECT_EQ(l.StringValue().Text(), "42");
  EXPECT_EQ(l.Datatype(), 2);
  l.FloatValue(2.5);
  EXPECT_EQ(l.StringValue().Text(), "2.50");
  EXPECT_EQ(l.Datatype(), 3);
  // Setting the string changes only the string and the datatype; the numbers set earlier remain,
  // as the next expectations show.
  l.StringValue(ZKST_String("x"));
  EXPECT_EQ(l.Datatype(), 1);
  EXPECT_EQ(l.IntValue(), 42);
  EXPECT_EQ(l.FloatValue(), 2.5);
  ZKSM_SortItem s;
  // Slot 0 holds the sort direction, and a value of 2 is reported as neither descending nor
  // ascending.
  s.Int(0, 2);
  EXPECT_EQ(s.Descending(), 0);
  EXPECT_EQ(s.Ascending(), 0);
  // Bit 31 is not reported as set even right after it was passed in.
  ZKSM_Entity::Flags(static_cast<long>(0x80000000u));
  EXPECT_EQ(ZKSM_Entity::FlagIsSet(static_cast<long>(0x80000000u)), 0);
  ZKSM_Expression e;
  e.FlagsOr(0x6);
  // The result is the masked value and not 1: 0x6 & 0x4 = 4. Code that compares it with 1 would go
  // wrong.
  EXPECT_EQ(e.IsFlagSet(0x4), 4);
  EXPECT_EQ(e.TempColumnCount(), 0);
  ZKSM_Hint h;
  h.AddName(ZKST_String("ORDERS"));
  h.AddName(ZKST_String("LINES"));
  // The source of the second copy is deleted before its names are read, so a copy that shared them
  // would read freed memory here.
  auto* copy = new ZKSM_Hint(h);
  ZKSM_Hint keep(*copy);
  delete copy;
  ASSERT_EQ(keep.NameCount(), 2);
  EXPECT_EQ(keep.GetName(1)->Text(), "LINES");
}

// Each named accessor reads and writes its own slot: a value set through it
// is found in that slot and nowhere else of the node.
TEST_F(Entity, NamedAccessorsOwnTheirSlots) {
  using E = ZKSM_Entity;
  // One row ties an accessor to the slot it must use; set and get take the base class so that rows
  // for different node classes fit in one array.
  struct Int_case {
    const char* name;
    E::EntityType kind;
    long slot;
    std::function<void(E&, long)> set;
    std::function<long(const E&)> get;
  };
// The lambdas cast down without a check, so the kind in a row must be the one for which the
// factory makes that class.
#define INT_CASE(cls, kind, slot, acc)                                                            \
  Int_case {                                                                                      \
    #cls "::" #acc, E::kind, slot, [](E& e, long v) { static_cast<cls&>(e).acc(v); },              \
        [](const E& e) { return static_cast<long>(static_cast<const cls&>(e).acc()); }             \
  }
  const Int_case ints[] = {
      INT_CASE(ZKSM_TableRef, TableRef, 0, TableId),       INT_CASE(ZKSM_TableRef, TableRef, 1, Derived),
      INT_CASE(ZKSM_TableRef, TableRef, 2, View),          INT_CASE(ZKSM_TableRef, TableRef, 3, Valid),
      INT_CASE(ZKSM_TableRef, TableRef, 4, Processed),     INT_CASE(ZKSM_TableRef, TableRef, 5, Verb),
      INT_CASE(ZKSM_ColumnRef, ColumnRef, 0, TableId),     INT_CASE(ZKSM_ColumnRef, ColumnRef, 1, ColumnId),
      INT_CASE(ZKSM_ColumnRef, ColumnRef, 2, Temp),        INT_CASE(ZKSM_ColumnRef, ColumnRef, 3, Builtin),
      INT_CASE(ZKSM_ColumnRef, ColumnRef, 4, OuterJoin),   INT_CASE(ZKSM_ColumnRef, ColumnRef, 5, Valid),
      INT_CASE(ZKSM_ColumnRef, ColumnRef, 6, Wildcard),    INT_CASE(ZKSM_ColumnRef, ColumnRef, 7, Key),
      INT_CASE(ZKSM_ColumnRef, ColumnRef, 8, Update),      INT_CASE(ZKSM_ColumnRef, ColumnRef, 11, Datatype),
      INT_CASE(ZKSM_ColumnRef, ColumnRef, 12, KeywordColumn), INT_CASE(ZKSM_Function, Function, 0, Aggregate),
      INT_CASE(ZKSM_Function, Function, 1, Distinct),      INT_CASE(ZKSM_Function, Function, 2, Valid),
      INT_CASE(ZKSM_Hint, Hint, 1, Param1),                INT_CASE(ZKSM_Hint, Hint, 2, Param2),
      INT_CASE(ZKSM_Hint, Hint, 3, Valid),                 INT_CASE(ZKSM_SetUnion, SetUnion, 0, UnionAll),
      INT_CASE(ZKSM_QuerySpec, QuerySpec, 0, Distinct),    INT_CASE(ZKSM_UpdateList, UpdateList, 0, NoWait),
      INT_CASE(ZKSM_UpdateList, UpdateList, 1, ForUpdate), INT_CASE(ZKSM_Expression, Expression, 0, Verb),
      INT_CASE(ZKSM_Expression, Expression, 1, ReadOnly),  INT_CASE(ZKSM_SortItem, SortItem, 1, Aggregate),
  };
#undef INT_CASE
  for (const Int_case& c : ints) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<E> e(ZKSM_Sql::NewEntity(c.kind));
    // 3 differs from the 0 expected in all other slots, so a write to a wrong slot shows up as
    // well as a lost one.
    c.set(*e, 3);
    EXPECT_EQ(c.get(*e), 3);
    for (long k = 0; k < E::kInts; ++k) EXPECT_EQ(e->Int(k), k == c.slot ? 3 : 0) << k;
  }
  // The typed ones.
  ZKSM_ColumnRef col;
  // These accessors take enumerators, so the stored numbers are compared directly: Between is 17
  // in slot 9 and Having is 14 in slot 10.
  col.Operator(E::Between);
  col.ValidationEntryType(E::Having);
  EXPECT_EQ(col.Int(9), 17);
  EXPECT_EQ(col.Int(10), 14);
  ZKSM_RelOperator rel;
  rel.Operator(E::Like);
  ZKSM_Operator op;
  op.Operator(E::Concat);
  EXPECT_EQ(rel.Int(0), 18);
  EXPECT_EQ(op.Int(0), 25);
  ZKSM_Hint hint;
  hint.HintType(E::ParallelIndex);
  EXPECT_EQ(hint.Int(0), 35);
  // Pins the numeric value of the enumerators, so that inserting one in the middle of the list is
  // noticed.
  EXPECT_EQ(static_cast<long>(E::Prior), 27);
  EXPECT_EQ(static_cast<long>(E::SubqueryVerb), 5);
  // Names and their typed values for binding.
  struct Text_case {
    const char* name;
    E::EntityType kind;
    long slot;  // -1: the Name
    std::function<void(E&, const ZKST_String&)> set;
    // Returns the typed value used for binding, which must refer to the same text that the setter
    // wrote.
    std::function<ZKVA_BaseType*(E&)> addr;
  };
  const Text_case texts[] = {
      {"table owner", E::TableRef, 0, [](E& e, const ZKST_String& t) { static_cast<ZKSM_TableRef&>(e).OwnerName(t); },
       [](E& e) { return static_cast<ZKSM_TableRef&>(e).AddrOwnerName(); }},
      {"table name", E::TableRef, -1, [](E& e, const ZKST_String& t) { static_cast<ZKSM_TableRef&>(e).TableName(t); },
       [](E& e) { return static_cast<ZKSM_TableRef&>(e).AddrTableName(); }},
      {"table alias", E::TableRef, 1, [](E& e, const ZKST_String& t) { static_cast<ZKSM_TableRef&>(e).AliasName(t); },
       [](E& e) { return static_cast<ZKSM_TableRef&>(e).AddrAliasName(); }},
      {"column owner", E::ColumnRef, 0,
       [](E& e, const ZKST_String& t) { static_cast<ZKSM_ColumnRef&>(e).OwnerName(t); },
       [](E& e) { return static_cast<ZKSM_ColumnRef&>(e).AddrOwnerName(); }},
      {"column table", E::ColumnRef, 1,
       [](E& e, const ZKST_String& t) { static_cast<ZKSM_ColumnRef&>(e).TableName(t); },
       [](E& e) { return static_cast<ZKSM_ColumnRef&>(e).AddrTableName(); }},
      {"column alias", E::ColumnRef, 2,
       [](E& e, const ZKST_String& t) { static_cast<ZKSM_ColumnRef&>(e).AliasName(t); },
       [](E& e) { return static_cast<ZKSM_ColumnRef&>(e).AddrAliasName(); }},
      {"column name", E::ColumnRef, -1,
       [](E& e, const ZKST_String& t) { static_cast<ZKSM_ColumnRef&>(e).ColumnName(t); },
       [](E& e) { return static_cast<ZKSM_ColumnRef&>(e).AddrColumnName(); }},
  };
  for (const Text_case& c : texts) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<E> e(ZKSM_Sql::NewEntity(c.kind));
    c.set(*e, ZKST_String("STAFF"));
    // A slot of -1 stands for the node's Name, where table and column names are kept; the other
    // texts are in numbered string slots.
    EXPECT_EQ((c.slot < 0 ? e->Name() : e->String(c.slot)).Text(), "STAFF");
    ZKST_String shown;
    c.addr(*e)->String(shown);
    EXPECT_EQ(shown.Text(), "STAFF");
  }
  ZKSM_Function f;
  f.OwnerName(ZKST_String("S"));
  f.PackageName(ZKST_String("P"));
  EXPECT_EQ(f.String(0).Text(), "S");
  EXPECT_EQ(f.String(1).Text(), "P");
}

// A column met below a clause reaches the nearest clause above it, which lists
// it with the table under the clause's kind number.
TEST_F(Entity, ClausesListTheColumnsTheyMeet) {
  using E = ZKSM_Entity;
  ZKSM_Sql sql;
  ZKSM_Entity& root = *sql.QueryTree();
  ZKSM_TableRef& table = *root.AddTableRef();
  // entry_type is the clause's kind number, which the column must carry after it has been listed.
  struct Case {
    E::EntityType clause;
    long entry_type;
    std::function<long(const ZKSM_TableRef&)> count;
    std::function<ZKSM_ColumnRef*(const ZKSM_TableRef&)> first;
  };
  const Case cases[] = {
      {E::SelectList, 16, [](const ZKSM_TableRef& t) { return t.SelectColumnCount(); },
       [](const ZKSM_TableRef& t) { return t.SelectColumn(0); }},
      {E::InsertList, 18, [](const ZKSM_TableRef& t) { return t.InsertColumnCount(); },
       [](const ZKSM_TableRef& t) { return t.InsertColumn(0); }},
      {E::UpdateList, 17, [](const ZKSM_TableRef& t) { return t.UpdateColumnCount(); },
       [](const ZKSM_TableRef& t) { return t.UpdateColumn(0); }},
      {E::Where, 9, [](const ZKSM_TableRef& t) { return t.WhereColumnCount(); },
       [](const ZKSM_TableRef& t) { return t.WhereColumn(0); }},
      {E::ConnectBy, 12, [](const ZKSM_TableRef& t) { return t.ConnectByColumnCount(); },
       [](const ZKSM_TableRef& t) { return t.ConnectByColumn(0); }},
      {E::StartWith, 13, [](const ZKSM_TableRef& t) { return t.StartWithColumnCount(); },
       [](const ZKSM_TableRef& t) { return t.StartWithColumn(0); }},
      {E::GroupBy, 11, [](const ZKSM_TableRef& t) { return t.GroupByColumnCount(); },
       [](const ZKSM_TableRef& t) { return t.GroupByColumn(0); }},
      {E::OrderBy, 10, [](const ZKSM_TableRef& t) { return t.OrderByColumnCount(); },
       [](const ZKSM_TableRef& t) { return t.OrderByColumn(0); }},
      {E::Having, 14, [](const ZKSM_TableRef& t) { return t.HavingColumnCount(); },
       [](const ZKSM_TableRef& t) { return t.HavingColumn(0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry_type);
    // The same table serves all cases, so the lists are emptied to make each count start from
    // zero.
    table.Clear();
    ZKSM_Entity& clause = *root.AddChild(c.clause);
    // below a relational operator and a value list
    ZKSM_Entity& rel = *clause.AddRelOperator();
    // The operator is set by its slot; it is the value that the where case must find on the
    // column.
    rel.Int(0, E::In);
    ZKSM_ColumnRef& col = *rel.AddValueList()->AddColumnRef();
    // Called directly, without Validate, so the test needs no dictionary. The column lies two
    // levels below the clause, so the entry has to pass the value list and the operator on its way
    // up.
    col.ValidationEntry(table, col);
    ASSERT_EQ(c.count(table), 1);
    EXPECT_EQ(c.first(table), &col);
    EXPECT_EQ(col.ValidationEntryType(), c.entry_type);
    // only the where clause gives the column the operator of its condition
    EXPECT_EQ(col.Operator(), c.clause == E::Where ? E::In : E::NoOperator);
    // The sum over all nine lists shows that the column went into one list and into no other.
    EXPECT_EQ(table.SelectColumnCount() + table.InsertColumnCount() + table.UpdateColumnCount() +
                  table.WhereColumnCount() + table.ConnectByColumnCount() + table.StartWithColumnCount() +
                  table.GroupByColumnCount() + table.OrderByColumnCount() + table.HavingColumnCount(),
              1);
  }
  // The alias of a select-list expression is not listed.
  table.Clear();
  ZKSM_ColumnRef& alias = *root.AddSelectList()->AddColumnRef();
  // Without this mark the column would be listed like the one in the select-list case above.
  alias.Temp(1);
  alias.ValidationEntry(table, alias);
  EXPECT_EQ(table.SelectColumnCount(), 0);
  EXPECT_EQ(alias.ValidationEntryType(), 0);
  // A hint lists the entity with the table's hints; a node under no clause is listed nowhere.
  ZKSM_Hint& hint = *root.AddHintList()->AddHint();
  hint.ValidationEntry(table, hint);
  ASSERT_EQ(table.HintCount(), 1);
  EXPECT_EQ(table.Hint(0), &hint);
  ZKSM_ColumnRef& loose = *root.AddColumnRef();
  loose.ValidationEntry(table, loose);
  // The 1 is the hint entered above; the loose column has added nothing to the lists summed here.
  EXPECT_EQ(table.SelectColumnCount() + table.WhereColumnCount() + table.HintCount(), 1);
  table.Clear();
  EXPECT_EQ(table.HintCount(), 0);
}

// An expression's clause pointers and hint count; a copy starts without them.
TEST_F(Entity, ExpressionClausesAndTables) {
  ZKSM_Sql sql;
  ZKSM_Expression& e = *sql.QueryTree()->AddExpression();
  // Before any hint list is registered the count is 0, not an error.
  EXPECT_EQ(e.HintCount(), 0);
  ZKSM_Entity& hints = *e.AddHintList();
  hints.AddHint();
  hints.AddHint();
  // Adding the child does not set the expression's pointer; validation does that when the hint
  // list registers itself, and here the test does it by hand.
  e.HintList(hints);
  ZKSM_Entity& where = *e.AddWhere();
  e.Where(where);
  ZKSM_TableRef& t = *e.AddTableRef();
  // The form without an argument makes a child node, while this one enters an existing node in the
  // expression's table scope. Both are needed to get what validation builds.
  e.AddTableRef(t);
  EXPECT_EQ(e.HintCount(), 2);
  EXPECT_EQ(e.Where(), &where);
  EXPECT_EQ(e.Having(), nullptr);
  EXPECT_EQ(e.TableRef(0), &t);
  EXPECT_EQ(e.Tables().Count(), 1);
  // The clause pointers and tables refer to nodes of the original tree, so a copy that kept them
  // would point into a tree it does not own. It has to be validated to get its own.
  ZKSM_Expression copy(e);
  EXPECT_EQ(copy.Where(), nullptr);
  EXPECT_EQ(copy.HintList(), nullptr);
  EXPECT_EQ(copy.TableCount(), 0);
}


}  // namespace
