// The rewrite rules of conditions: quantified comparisons, IN, BETWEEN and
// LIKE brought into simpler, equivalent shapes. A rule that builds a new
// condition writes it as text and takes over what the where-clause goal
// makes of it.
#include <algorithm>
#include <memory>
#include <string>

#include "zksm_entity.h"
#include "zksm_sql.h"

namespace {

using E = ZKSM_Entity;

// The text of one entity as the formatter writes it alone, on one line.
std::string F(ZKSM_Entity& e) {
  struct Restore {
    long flags;
    ~Restore() { ZKSM_Entity::Flags(flags); }
  } restore{ZKSM_Entity::Flags()};
  ZKSM_Entity::Flags(restore.flags | 0x40);
  ZKST_String out;
  e.Format(out, 0, 0);
  return out.Text();
}

ZKSM_RelOperator* Rel(ZKSM_Entity* e) { return e && e->IsRelOperator() ? static_cast<ZKSM_RelOperator*>(e) : nullptr; }

bool Quantifier(ZKSM_Entity* e) {
  ZKSM_RelOperator* r = Rel(e);
  return r && (r->Operator() == E::All || r->Operator() == E::Any);
}

// A node about to be deleted: what validation recorded of it and its subtree
// (a column in its table's lists, an expression or parameter at the root) is
// withdrawn, so that nothing refers to it afterwards.
void Forget(ZKSM_Entity& node, ZKSM_TopEntity* root) {
  if (node.IsColumnRef())
    if (ZKSM_Entity* t = static_cast<ZKSM_ColumnRef&>(node).ParentTable(); t && t->IsTableRef()) {
      auto* table = static_cast<ZKSM_TableRef*>(t);
      for (long l = 0; l < ZKSM_TableRef::kLists; ++l) {
        ZKAR_Array* lists[] = {&table->SelectColumns(),  &table->InsertColumns(),    &table->UpdateColumns(),
                               &table->WhereColumns(),   &table->ConnectByColumns(), &table->StartWithColumns(),
                               &table->GroupByColumns(), &table->OrderByColumns(),   &table->HavingColumns(),
                               &table->Hints()};
        lists[l]->Delete(&node);
      }
    }
  if (root) {
    root->Expressions().Delete(&node);
    root->Parameters().Delete(&node);
  }
  for (long i = 0; i < node.ChildCount(); ++i) Forget(*node.Child(i), root);
}

void Renumber(ZKSM_Entity& node, long& next) {
  node.Id(next++);
  for (long i = 0; i < node.ChildCount(); ++i) {
    node.Child(i)->ParentId(node.Id());
    Renumber(*node.Child(i), next);
  }
}

const char* Complement(long op) {
  switch (op) {
    case E::Equal:
      return "<>";
    case E::NotEqual:
      return "=";
    case E::Greater:
      return "<=";
    case E::GreaterEqual:
      return "<";
    case E::Less:
      return ">=";
    case E::LessEqual:
      return ">";
    default:
      return nullptr;
  }
}

}  // namespace

ZKSM_TopEntity* ZKSM_Entity::SubParse(const ZKST_String& text, const ZKST_String& goal) {
  ZKSM_Sql* owner = OwnerSql();
  std::unique_ptr<ZKSM_Sql> copy(owner ? owner->Clone() : new ZKSM_Sql());
  copy->ReleaseTree(0);
  copy->Tree(nullptr);
  copy->ReleaseTree(1);
  copy->ObjectList(nullptr);  // the owner's list is the owner's: a new text forgets nothing of it
  const long next = NextId();
  copy->Statement(text);
  copy->Parse(goal, 1);
  ZKSM_TopEntity* root = copy->QueryTree();
  copy->QueryTree(nullptr, 0);
  // the parse numbered its nodes from the start again: they take ids after the existing ones
  long id = next;
  if (root) Renumber(*root, id);
  NextId(id);
  return root;
}

void ZKSM_RelOperator::Optimize() {
  for (;;) {
    long fired = 0;
    const long op = Operator();
    if (op >= Equal && op <= LessEqual)
      fired = Rule_01() || Rule_02() || Rule_03() || Rule_04() || Rule_05();
    else if (op == In)
      fired = Rule_06();
    else if (op == Between)
      fired = Rule_08();
    else if (op == Like)
      fired = Rule_07();
    if (!fired) return;
  }
}

void ZKSM_RelOperator::Adopt(const std::string& text, bool take_operator, bool first_only) {
  std::unique_ptr<ZKSM_TopEntity> root(SubParse(ZKST_String(text), ZKST_String("zk_where_clause")));
  ZKSM_Entity* where = root && root->ChildCount() ? root->Child(0) : nullptr;
  ZKSM_Entity* condition = where && where->ChildCount() ? where->Child(0) : nullptr;
  if (!condition) return;
  if (take_operator && condition->IsRelOperator()) {
    Operator(static_cast<ZKSM_RelOperator*>(condition)->Operator());
    Name(condition->Name());
  }
  auto* top = static_cast<ZKSM_TopEntity*>(ParentItem(TopEntity));
  for (long i = 0; i < ChildCount(); ++i) Forget(*Child(i), top);
  PurgeChildren(1);
  const long n = first_only ? std::min<long>(1, condition->ChildCount()) : condition->ChildCount();
  for (long i = 0; i < n; ++i) AddChild(condition->Child(i));
  for (long i = n; i < condition->ChildCount(); ++i) delete condition->Child(i);
  condition->PurgeChildren(0);
}

// Operands in order of their kinds: a column or parameter before a function,
// an operator, a condition, a subquery or a literal. An order comparison is
// mirrored with its operands, so that 5 < A becomes A > 5.
long ZKSM_RelOperator::Rule_01() {
  if (ChildCount() < 2) return 0;
  ZKSM_Entity* a = Child(0);
  ZKSM_Entity* b = Child(1);
  if (a->Type() <= b->Type() || Quantifier(a) || Quantifier(b)) return 0;
  Children().Replace(b, 0);
  Children().Replace(a, 1);
  b->Position(1);
  a->Position(2);
  static const struct {
    SqlOperator op, mirror;
    const char* name;
  } kMirror[] = {
      {Greater, Less, "<"}, {Less, Greater, ">"}, {GreaterEqual, LessEqual, "<="}, {LessEqual, GreaterEqual, ">="}};
  for (const auto& m : kMirror)
    if (Operator() == m.op) {
      Operator(m.mirror);
      Name(ZKST_String(m.name));
      break;
    }
  return 1;
}

long ZKSM_RelOperator::QuantifiedList(SqlOperator quantifier, const char* joiner) {
  if (ChildCount() < 2) return 0;
  ZKSM_RelOperator* q = Rel(Child(1));
  if (!q || q->Operator() != quantifier || !q->ChildCount() || !q->Child(0)->IsValueList()) return 0;
  ZKSM_Entity* list = q->Child(0);
  if (!list->ChildCount()) return 0;
  const std::string left = F(*Child(0));
  std::string text = "WHERE ";
  for (long i = 0; i < list->ChildCount(); ++i) {
    if (i) text += joiner;
    text += left + Name().Text() + F(*list->Child(i));
  }
  Adopt(text, true, false);
  return 1;
}

long ZKSM_RelOperator::Rule_02() { return QuantifiedList(Any, " OR "); }
long ZKSM_RelOperator::Rule_04() { return QuantifiedList(All, " AND "); }

long ZKSM_RelOperator::Rule_03() {
  if (ChildCount() < 2) return 0;
  ZKSM_RelOperator* q = Rel(Child(1));
  if (!q || q->Operator() != Any || !q->ChildCount() || !q->Child(0)->IsExpression()) return 0;
  ZKSM_Entity* s = q->Child(0);
  ZKSM_Entity* query = s->ChildCount() ? s->Child(0) : nullptr;
  if (!query || !query->IsQuerySpec()) return 0;
  ZKSM_Entity* where = nullptr;
  std::string column;
  for (long i = 0; i < query->ChildCount(); ++i) {
    ZKSM_Entity* c = query->Child(i);
    if (c->IsWhere()) where = c;
    if (c->IsSelectList()) {
      ZKSM_Entity* first = c->ChildCount() ? c->Child(0) : nullptr;
      if (!first || !first->IsColumnRef() || static_cast<ZKSM_ColumnRef*>(first)->Temp() != 0) return 0;
      column = F(*first);
    }
  }
  if (column.empty()) return 0;
  // The operand moves into the subquery: a column of it is qualified by its
  // table, so that it does not become a column of the subquery's table. When
  // that cannot be told (no one table of its own) or the subquery's tables
  // take the same name, the condition is left as it is.
  std::string left = F(*Child(0));
  if (Child(0)->IsColumnRef()) {
    auto* operand = static_cast<ZKSM_ColumnRef*>(Child(0));
    std::string qualifier = operand->AliasName().Text();
    if (qualifier.empty()) {
      ZKSM_Entity* scope = ParentItem(Expression);
      if (!scope || static_cast<ZKSM_Expression*>(scope)->TableCount() != 1) return 0;
      ZKSM_TableRef* table = static_cast<ZKSM_Expression*>(scope)->TableRef(0);
      qualifier = (table->AliasName().Text().empty() ? table->TableName() : table->AliasName()).Text();
      if (qualifier.empty()) return 0;
      ZKST_String quoted;
      left = ZKSM_Sql::BuildName(quoted, ZKST_String(qualifier), 0, 0).Text() + "." + left;
    }
    for (long i = 0; i < query->ChildCount(); ++i) {
      ZKSM_Entity* list = query->Child(i);
      if (!list->IsTableList()) continue;
      for (long k = 0; k < list->ChildCount(); ++k) {
        ZKSM_Entity* t = list->Child(k);
        if (!t->IsTableRef()) return 0;
        const auto* table = static_cast<ZKSM_TableRef*>(t);
        if (table->JoinKind() || table->TableName().Text() == qualifier || table->AliasName().Text() == qualifier)
          return 0;
      }
    }
  } else if (!Child(0)->IsLiteral() && !Child(0)->IsParameter()) {
    return 0;  // an expression may name columns that the subquery would take as its own
  }
  // the subquery's own condition is bracketed, so that an OR in it keeps its grouping
  std::string sub;
  if (where && where->ChildCount()) {
    ZKSM_Entity* condition = where->Child(0);
    const std::string own = F(*condition);
    const std::string formatted = F(*s);
    const size_t at = formatted.rfind(own);
    sub = at == std::string::npos ? formatted
                                  : formatted.substr(0, at) + "(" + own + ")" + formatted.substr(at + own.size());
  } else {
    sub = F(*s);
  }
  const std::string text =
      "where exists ( " + sub + (where ? " AND " : " WHERE ") + left + " " + Name().Text() + " " + column + ")";
  Adopt(text, false, true);
  Operator(Exists);
  Name(ZKST_String("EXISTS"));
  return 1;
}

long ZKSM_RelOperator::Rule_05() {
  if (ChildCount() < 2) return 0;
  ZKSM_RelOperator* q = Rel(Child(1));
  if (!q || q->Operator() != All || !q->ChildCount() || !q->Child(0)->IsExpression()) return 0;
  const char* complement = Complement(Operator());
  if (!complement) return 0;
  const std::string text = "where NOT (" + F(*Child(0)) + " " + complement + " ANY (" + F(*q->Child(0)) + "))";
  Adopt(text, false, true);
  Operator(Not);
  Name(ZKST_String("NOT"));
  return 1;
}

long ZKSM_RelOperator::Rule_06() {
  if (ChildCount() < 2 || !Child(1)->IsValueList() || !Child(1)->ChildCount()) return 0;
  ZKSM_Entity* list = Child(1);
  for (long i = 0; i < list->ChildCount(); ++i) {
    ZKSM_Entity* e = list->Child(i);
    if (!e->IsColumnRef() && !e->IsParameter() && !e->IsLiteral()) return 0;
  }
  const std::string left = F(*Child(0));
  std::string text = "WHERE ";
  for (long i = 0; i < list->ChildCount(); ++i) {
    if (i) text += " OR ";
    text += left + " = " + F(*list->Child(i));
  }
  Adopt(text, true, false);
  return 1;
}

// LIKE with a text that has no wildcard ("%" or "_") and no ESCAPE is an equality.
long ZKSM_RelOperator::Rule_07() {
  if (ChildCount() != 2 || !Child(1)->IsLiteral() || !Child(0)->IsColumnRef()) return 0;
  auto* literal = static_cast<ZKSM_Literal*>(Child(1));
  auto* column = static_cast<ZKSM_ColumnRef*>(Child(0));
  if (literal->Datatype() != ZKSM_Literal::StringType) return 0;
  const std::string& pattern = literal->StringValue().Text();
  if (pattern.find_first_of("%_") != std::string::npos) return 0;
  const long type = column->Datatype();
  if (type != 1 && type != 2 && type != 13) return 0;
  Operator(Equal);
  column->Operator(Equal);
  return 1;
}

long ZKSM_RelOperator::Rule_08() {
  if (ChildCount() != 3) return 0;
  const std::string a = F(*Child(0));
  const std::string text = "WHERE " + a + " >= " + F(*Child(1)) + " AND " + a + " <= " + F(*Child(2));
  Adopt(text, true, false);
  return 1;
}
