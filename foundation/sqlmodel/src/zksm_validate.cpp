// Validation: the names of an entity tree resolved against the statement's
// dictionary (ValidateEntity, LookupObject), scope by scope.
#include <string>
#include <vector>

#include "zk_type.h"
#include "zkdb_connection.h"
#include "zkdb_txn.h"
#include "zkex_exception.h"
#include "zkmm_message.h"
#include "zksm_entity.h"
#include "zksm_sql.h"
#include "zksm_sqlobject.h"
#include "zksm_sqltarget.h"
#include "zksm_sqluser.h"
#include "zkut_workbench.h"

namespace {

using E = ZKSM_Entity;

// Expression flags that validation sets.
enum : long {
  // Each value is one bit, so an expression can carry several: a distinct query block contributes
  // 0x8000 | 0x1 = 0x8001.
  kDistinct = 0x1,
  kFunction = 0x2,
  kWhere = 0x4,
  kOrderBy = 0x8,
  kGroupBy = 0x10,
  kConnectBy = 0x20,
  kStartWith = 0x40,
  kHaving = 0x80,
  kSelectList = 0x100,
  kUpdateList = 0x200,
  kInsertList = 0x400,
  kHint = 0x800,
  kUnion = 0x1000,
  kIntersect = 0x2000,
  kMinus = 0x4000,
  kQuerySpec = 0x8000,
};

// The result is null when no expression encloses the node, so callers test it before use.
ZKSM_Expression* Enclosing(ZKSM_Entity& e) { return static_cast<ZKSM_Expression*>(e.ParentItem(E::Expression)); }

void Mark(ZKSM_Entity& e, long bits) {
  if (ZKSM_Expression* x = Enclosing(e)) x->FlagsOr(bits);
}

void ValidateChildren(ZKSM_Entity& e) {
  // a child may replace itself (a column that is a stored function), so the count is read each time
  for (long i = 0; i < e.ChildCount(); ++i) e.Child(i)->Validate();
}

ZKST_String Path(long kind, const ZKST_String& a, const ZKST_String& b) {
  ZKST_String out;
  return ZKUT_Workbench::FormatPath(out, kind, a, b, ZKST_String(), ZKST_String());
}

// Names the object whose text is being validated. LookupObject sets the caller name on the copy it
// makes for a view, so an error inside a view's text names that view; otherwise the text of
// message 7788 is used.
ZKST_String CallerPath(const ZKSM_Sql& sql) {
  if (sql.CallerName().Text().empty()) {
    ZKST_String text;
    text.LoadMessage(7788);
    return text;
  }
  return Path(sql.CallerType(), sql.CallerName(), ZKST_String());
}

// The lookups under way on this thread, so that a synonym or view met again
// inside its own resolution (a cycle) is not found instead of looping.
thread_local std::vector<std::string> t_resolving;
// With 32 lookups already under way on the thread, the next one is refused in the same way as a
// cycle.
constexpr size_t kMaxResolveDepth = 32;

// Holds one key in t_resolving for the length of a scope. If synonym A.X leads to B.Y and that
// leads back to A.X, the second "SYNONYM A.X" is refused and Cycle() is true. The destructor
// removes the last entry, so instances must end in the reverse order of their creation, as nested
// local variables do.
class Resolving {
 public:
  explicit Resolving(std::string key) : active_(Enter(std::move(key))) {}
  ~Resolving() {
    if (active_) t_resolving.pop_back();
  }
  Resolving(const Resolving&) = delete;
  Resolving& operator=(const Resolving&) = delete;
  bool Cycle() const { return !active_; }

 private:
  static bool Enter(std::string key) {
    if (t_resolving.size() >= kMaxResolveDepth) return false;
    for (const std::string& k : t_resolving)
      if (k == key) return false;
    t_resolving.push_back(std::move(key));
    return true;
  }
  // True only when this instance pushed its key; a refused instance must not pop the key of
  // another one.
  bool active_;
};

}  // namespace

// ---- the statement ----

void ZKSM_Sql::LogInvalid(const ZKST_String& path, const ZKST_String& caller, long line, long column) {
  // The arguments go in as path, caller, line and column, and the function ends in a throw. A
  // caller that can live with an invalid name therefore has to catch ZKSM_Error.
  ZKMM_Message* m = ZKMM_Message::NewMessage(7139);
  m->AddArg(path);
  m->AddArg(caller);
  m->AddArg(line);
  m->AddArg(column);
  throw ZKSM_Error(m->Signal());
}

// Takes the same arguments as LogInvalid; ZKSM_ColumnRef::Validate uses it when two or more tables
// of one scope accept the column.
void ZKSM_Sql::LogAmbig(const ZKST_String& path, const ZKST_String& caller, long line, long column) {
  ZKMM_Message* m = ZKMM_Message::NewMessage(7138);
  m->AddArg(path);
  m->AddArg(caller);
  m->AddArg(line);
  m->AddArg(column);
  throw ZKSM_Error(m->Signal());
}

void ZKSM_Sql::LogNotFound(const ZKST_String& what, const ZKST_String& where) {
  ZKMM_Message* m = ZKMM_Message::NewMessage(7073);
  m->AddArg(what);
  m->AddArg(where);
  throw ZKSM_Error(m->Signal());
}

// Runs the whole validation and reports failure only by throwing ZKSM_Error. Errors tolerated
// under partial validation still count: one invalid table that did not throw leaves
// m_invalid_count at 1, and the call ends with status 7053.
void ZKSM_Sql::Validate() {
  m_valid_count = 0;
  m_invalid_count = 0;
  ZKLI_List temporary(ZKLI_CLONE);
  // Takes the pointer to the local list back out of the statement on every way out. Being declared
  // after the list, the guard is destroyed first, so m_user_list never points to a dead list.
  struct UserListGuard {
    ZKLI_List*& list;
    bool own;
    ~UserListGuard() {
      if (own) list = nullptr;
    }
  } guard{m_user_list, m_user_list == nullptr};
  if (guard.own) m_user_list = &temporary;
  long status = 7083;
  try {
    // An unqualified name is looked up under each listed user, so an empty list gets the default
    // target user when a target is connected.
    if (m_user_list->Count() == 0 && ZKDB_Connection::TargetConnected()) {
      ZKSM_SqlUser user;
      ZKST_String name;
      user.UserName(GetDefaultTargetUser(name));
      m_user_list->Append(&user, ZKLI_CLONE);
    }
    // Cleared here so that the first valid table with an owner can set it again in
    // ZKSM_TableRef::Validate.
    m_actual_owner = ZKST_String();
    if (m_query_tree) {
      m_query_tree->OwnerSql(this);
      // These flags are shared by all entities rather than held per tree. Validating a view's copy
      // changes them in the middle of a run, which is why LookupObject sets them back.
      ZKSM_Entity::Flags(m_flags);
      m_query_tree->Validate();
      status = m_invalid_count > 0 ? 7053 : 7083;
    }
  } catch (const ZKSM_Error& e) {
    status = e.Status();
  } catch (const ZKEX_Exception& e) {
    status = e.Status();
  }
  if (status != 7083) throw ZKSM_Error(status);
}

// ---- the node classes ----

void ZKSM_Entity::Validate() { ValidateChildren(*this); }

// Both lists are refilled while the children validate, so they are emptied first; otherwise a
// second validation would still hold entries of the first.
void ZKSM_TopEntity::Validate() {
  m_expressions.Purge();
  m_parameters.Purge();
  ValidateChildren(*this);
}

void ZKSM_TopEntity::AddParameter(ZKSM_Parameter& parameter) {
  // Parameters are compared by name, so :P used twice in a statement is listed once, as the first
  // node met.
  for (long i = 0; i < m_parameters.Count(); ++i)
    if (static_cast<ZKSM_Entity*>(m_parameters.Element(i))->Name().Text() == parameter.Name().Text()) return;
  m_parameters.Insert(&parameter, 0);
}

// Drops what the children register during validation: tables, clause pointers, flags and temporary
// columns. Without this, a second run would list a table twice and each of its columns would look
// ambiguous.
void ZKSM_Expression::ResetValidation() {
  m_tables.Purge();
  for (auto& c : m_clauses) c = nullptr;
  m_flags = 0;
  if (m_temp) m_temp->Purge();
}

void ZKSM_Expression::Validate() {
  ExpressionEntry(*this);
  ResetValidation();
  // Columns are resolved against the tables registered in the expression, so the table references
  // go first, wherever they stand among the children.
  if (Verb() == UpdateVerb || Verb() == DeleteVerb) {
    for (long i = 0; i < ChildCount(); ++i)
      if (Child(i)->IsTableRef()) Child(i)->Validate();
    for (long i = 0; i < ChildCount(); ++i)
      if (!Child(i)->IsTableRef()) Child(i)->Validate();
    return;
  }
  ValidateChildren(*this);
}

// The table list is validated before the rest for the same reason: in SELECT A FROM T the column A
// comes first in the text, but can only be resolved once T is in scope.
void ZKSM_QuerySpec::Validate() {
  Mark(*this, kQuerySpec | (Distinct() ? long(kDistinct) : 0L));
  for (long i = 0; i < ChildCount(); ++i)
    if (Child(i)->IsTableList()) Child(i)->Validate();
  for (long i = 0; i < ChildCount(); ++i)
    if (!Child(i)->IsTableList()) Child(i)->Validate();
}

// A DISTINCT inside the function, as in COUNT(DISTINCT A), sets the same bit on the expression as
// SELECT DISTINCT does.
void ZKSM_Function::Validate() {
  Mark(*this, kFunction | (Distinct() ? long(kDistinct) : 0L));
  ValidateChildren(*this);
}

void ZKSM_RelOperator::Validate() {
  // This tests the flags shared by all entities, which come from the statement, and not the
  // expression's kHaving bit of equal value.
  if (FlagIsSet(0x80)) Optimize();
  ValidateChildren(*this);
  if (FlagIsSet(0x80)) Optimize();
}

void ZKSM_Parameter::Validate() {
  // The parameter is collected at the root of the tree, not in the nearest expression, so one list
  // serves all subqueries.
  if (ZKSM_Entity* root = ParentItem(TopEntity)) static_cast<ZKSM_TopEntity*>(root)->AddParameter(*this);
}

void ZKSM_HintList::Validate() {
  if (ZKSM_Expression* x = Enclosing(*this)) x->HintList(*this);
  ValidateChildren(*this);
}

void ZKSM_SetIntersect::Validate() {
  Mark(*this, kIntersect);
  ValidateChildren(*this);
}

void ZKSM_SetMinus::Validate() {
  Mark(*this, kMinus);
  ValidateChildren(*this);
}

void ZKSM_SetUnion::Validate() {
  Mark(*this, kUnion);
  ValidateChildren(*this);
}

// Each clause first registers itself with its expression and sets its bit, then validates its
// children, so the expression's pointer is already set while they run. The update list and the
// order by are written out below because they do more.
#define ZKSM_CLAUSE_VALIDATE(cls, slot, bit)     \
  void cls::Validate() {                         \
    if (ZKSM_Expression* x = Enclosing(*this)) { \
      x->slot(*this);                            \
      x->FlagsOr(bit);                           \
    }                                            \
    ValidateChildren(*this);                     \
  }
ZKSM_CLAUSE_VALIDATE(ZKSM_Where, Where, kWhere)
ZKSM_CLAUSE_VALIDATE(ZKSM_Having, Having, kHaving)
ZKSM_CLAUSE_VALIDATE(ZKSM_GroupBy, GroupBy, kGroupBy)
ZKSM_CLAUSE_VALIDATE(ZKSM_SelectList, SelectList, kSelectList)
ZKSM_CLAUSE_VALIDATE(ZKSM_StartWith, StartWith, kStartWith)
ZKSM_CLAUSE_VALIDATE(ZKSM_ConnectBy, ConnectBy, kConnectBy)
ZKSM_CLAUSE_VALIDATE(ZKSM_InsertList, InsertList, kInsertList)
#undef ZKSM_CLAUSE_VALIDATE

void ZKSM_UpdateList::Validate() {
  if (ZKSM_Expression* x = Enclosing(*this)) {
    x->UpdateList(*this);
    x->FlagsOr(kUpdateList);
  }
  // Marks the column that is assigned: for an item with the children A and B, as in SET A = B,
  // only A gets Update(1). A FOR UPDATE list assigns nothing and marks none. The mark is set
  // before the item validates, since validation may replace a column node by a function.
  for (long i = 0; i < ChildCount(); ++i) {
    ZKSM_Entity* item = Child(i);
    if (ForUpdate() != 1 && item->ChildCount() && item->Child(0)->IsColumnRef())
      static_cast<ZKSM_ColumnRef*>(item->Child(0))->Update(1);
    item->Validate();
  }
}

void ZKSM_OrderBy::Validate() {
  // Looked up before the parent link is changed below, so the clause registers with the expression
  // it really stands in.
  ZKSM_Expression* x = Enclosing(*this);
  if (x) {
    x->OrderBy(*this);
    x->FlagsOr(kOrderBy);
  }
  // the sort keys are resolved in the scope of the query block they order
  ZKSM_Entity* parent = ParentEntity();
  // Follows the first children down to a query block; for a union that is the leftmost one. If
  // there is none, the real parent stays the starting point.
  ZKSM_Entity* query = parent;
  while (query && !query->IsQuerySpec() && query->ChildCount()) query = query->Child(0);
  if (!query || !query->IsQuerySpec()) query = parent;
  // Puts the real parent back even when a sort key throws; otherwise the tree would keep a false
  // link.
  struct Restore {
    ZKSM_Entity* self;
    ZKSM_Entity* parent;
    ~Restore() { self->ParentEntity(parent); }
  } restore{this, parent};
  ParentEntity(query);
  ValidateChildren(*this);
}

// ORDER BY A gives Aggregate 0, ORDER BY A + 1 gives 1. The kind of the child is read before it
// validates, because a column that proves to be a stored function is replaced by a function node.
void ZKSM_SortItem::Validate() {
  if (!ChildCount()) return;
  Aggregate(Child(0)->IsColumnRef() ? 0 : 1);
  Child(0)->Validate();
}

// ---- tables, columns and hints ----

void ZKSM_TableRef::Validate() {
  // Drops the columns and hints listed with the table, which validation will add again.
  Clear();
  if (JoinKind()) {
    // a join: the tables it joins take their places in the scope, then its condition is validated
    ValidateChildren(*this);
    Valid(1);
    return;
  }
  ZKSM_Expression* x = Enclosing(*this);
  if (x) {
    // The table enters the scope before it is known to be valid. That does no harm to column
    // lookup, which asks only tables whose Valid() is 1.
    x->AddTableRef(*this);
    Verb(x->Verb());
  }
  TableId(0);
  ZKSM_Sql* sql = OwnerSql();
  bool valid;
  // A derived table has no dictionary entry of its own; it counts as valid once its query has
  // validated without throwing.
  if (Derived() == 1) {
    ValidateChildren(*this);
    valid = true;
  } else {
    valid = sql && sql->ValidateEntity(this, nullptr) != 0;
  }
  if (valid) {
    Valid(1);
    if (!sql) return;
    if (View()) sql->AddToViewList(*this);
    sql->IncrementValid();
    if (sql->ActualOwner().Text().empty()) sql->ActualOwner(OwnerName());
    return;
  }
  Valid(0);
  if (!sql) return;
  sql->IncrementInvalid();
  // An invalid table ends in one of three ways: partial validation returns with only the count
  // raised, NoSignal throws 7073 without building a message, and otherwise the message is
  // signalled and 7031 thrown.
  if (sql->NoSignal()) {
    if (sql->PartialValidation()) return;
    throw ZKSM_Error(7073);
  }
  try {
    ZKSM_Sql::LogInvalid(Path(ZK_K_OBJ_TABLE, OwnerName(), TableName()), CallerPath(*sql), LinePosition(),
                         ColumnPosition());
  } catch (const ZKSM_Error&) {
    if (sql->PartialValidation()) return;
    throw ZKSM_Error(7031);
  }
}

// Answers 1 if the column belongs to this table and then fills in its ids, else 0. The owner must
// match if given, and a qualifier must equal the table's name or its alias: for ORDERS O, both
// O.ID and ORDERS.ID pass and X.ID does not. Wildcards and built-in names are accepted without a
// dictionary lookup.
long ZKSM_TableRef::ValidateColumn(ZKSM_ColumnRef& column) {
  ZKSM_Sql* sql = OwnerSql();
  if (column.OwnerName().IsNotEmpty() && column.OwnerName().Text() != OwnerName().Text()) return 0;
  const std::string& qualifier = column.AliasName().Text();
  if (!qualifier.empty() && qualifier == TableName().Text()) {
    if (column.Wildcard() || column.Builtin()) {
      column.TableId(TableId());
      return 1;
    }
    return sql && sql->ValidateEntity(&column, this) ? 1 : 0;
  }
  if (!qualifier.empty() && qualifier != AliasName().Text()) return 0;
  if (column.Wildcard() || column.Builtin()) {
    column.TableId(TableId());
    return 1;
  }
  if (!Derived()) return sql && sql->ValidateEntity(&column, this) ? 1 : 0;
  // a derived table: the names its query selects
  ZKSM_Entity* e = this;
  // Descends through first children to the nearest expression whose select list is already
  // registered.
  while (e && !(e->IsExpression() && static_cast<ZKSM_Expression*>(e)->SelectList()) && e->ChildCount())
    e = e->Child(0);
  ZKSM_Entity* list = e && e->IsExpression() ? static_cast<ZKSM_Expression*>(e)->SelectList() : nullptr;
  if (!list) {
    // before its own validation the select list is found as a node
    for (e = this; e && e->ChildCount() && !e->IsSelectList(); e = e->Child(0)) {
      for (long i = 0; i < e->ChildCount(); ++i)
        if (e->Child(i)->IsSelectList()) {
          list = e->Child(i);
          break;
        }
      if (list) break;
    }
  }
  if (!list) return 0;
  for (long i = 0; i < list->ChildCount(); ++i) {
    ZKSM_Entity* item = list->Child(i);
    if (item->IsColumnRef() && item->Name().Text() == column.Name().Text()) {
      auto* c = static_cast<ZKSM_ColumnRef*>(item);
      // The id is negated on the way out of a derived table: an inner column id of 3 becomes -3,
      // and through a second derived table 3 again.
      column.ColumnId(-c->ColumnId());
      column.TableId(-c->TableId());
      return 1;
    }
  }
  return 0;
}

// Resolves a column from the innermost scope outwards, then as a stored function, and only then
// reports it. The node may delete itself on the way, so a caller must fetch the child again from
// its parent instead of keeping the old pointer.
void ZKSM_ColumnRef::Validate() {
  TableId(0);
  ColumnId(0);
  ZKSM_Sql* sql = OwnerSql();
  ZKSM_Expression* scope = Enclosing(*this);
  // The alias of a select-list expression is no table column. It is recorded in the scope so that
  // an unqualified name elsewhere, such as a sort key, can refer to it.
  if (Temp() == 1) {
    if (scope) scope->AddTempColumn(*this);
    ValidateChildren(*this);
    // The kind is tested after the child validated, since the child may have become a function
    // node by then.
    if (ChildCount() && Child(0)->IsColumnRef()) {
      auto* c = static_cast<ZKSM_ColumnRef*>(Child(0));
      ColumnId(-c->ColumnId());
      TableId(-c->TableId());
    }
    return;
  }
  long matches = 0;
  bool alias = false;
  ZKSM_TableRef* match = nullptr;
  while (scope) {
    // A qualified name can't mean a select-list alias, so aliases are tried only without a
    // qualifier, and they win over the tables of the same scope.
    if (AliasName().Text().empty())
      for (long i = 0; i < scope->TempColumnCount() && !alias; ++i)
        alias = scope->TempColumn(i)->Name().Text() == Name().Text();
    if (alias) break;
    for (long i = 0; i < scope->TableCount(); ++i) {
      ZKSM_TableRef* t = scope->TableRef(i);
      if (t->Valid() == 1 && t->ValidateColumn(*this) == 1) {
        ++matches;
        match = t;
      }
    }
    // The nearest scope with a match hides the outer ones. A correlated subquery's column that
    // none of its own tables has is looked for in the enclosing query.
    if (matches > 0) break;
    // The climb starts at the parent, because ParentItem also accepts the node it is called on and
    // would otherwise return the same scope for ever.
    scope = scope->ParentEntity() ? Enclosing(*scope->ParentEntity()) : nullptr;
  }
  if (alias) {
    Valid(1);
    return;
  }
  if (matches == 1) {
    Valid(1);
    if (FlagIsSet(0x20) && match->AliasName().IsNotEmpty()) AliasName(match->AliasName());
    DatabaseId(match->DatabaseId());
    TableId(match->TableId());
    ParentTable(*match);
    // Lists the column with its table under the clause it stands in; a wildcard names no single
    // column and is left out.
    if (!Wildcard()) ValidationEntry(*match, *this);
    return;
  }
  // The function node on the stack serves only for the lookup. The column's qualifier is tried as
  // a package name, and the heap copy made on success is what enters the tree.
  if (matches == 0 && sql) {
    // perhaps a stored function
    ZKSM_Function function;
    function.TypeName(ZKST_String("Function"));
    function.Name(Name());
    function.OwnerName(OwnerName());
    function.PackageName(AliasName());
    function.KeldId(KeldId());
    function.OwnerSql(sql);
    if (sql->ValidateEntity(&function, nullptr)) {
      function.Valid(1);
      ZKSM_Entity* parent = ParentEntity();
      if (parent) {
        // Position counts from 1 and the child list from 0, so position 3 is index 2.
        const long at = Position() - 1;
        auto* copy = static_cast<ZKSM_Entity*>(function.Clone());
        copy->Id(Id());
        copy->Position(Position());
        copy->ParentEntity(parent);
        copy->ParentId(parent->Id());
        copy->SqlId(SqlId());
        copy->LinePosition(LinePosition());
        copy->ColumnPosition(ColumnPosition());
        parent->Children().Replace(copy, at);
        delete this;  // nothing of this node is used after this
        return;
      }
    }
  }
  const std::string& name = Name().Text();
  // NULL reaches this point as a column name and is no error. Other wildcard or built-in names, or
  // the shared flags 0x10 or 0x100, also end quietly, but an unmatched ROWID is still reported.
  if (name == "NULL") return;
  if (name != "ROWID" && (Wildcard() || Builtin() || FlagIsSet(0x10) || FlagIsSet(0x100))) return;
  if (!sql) return;
  sql->IncrementInvalid();
  if (sql->NoSignal()) throw ZKSM_Error(7073);
  try {
    const ZKST_String path = Path(ZK_K_OBJ_COLUMN, AliasName(), Name());
    // Zero matches means an unknown column; two or more mean an ambiguous one, since exactly one
    // returned earlier.
    if (matches == 0)
      ZKSM_Sql::LogInvalid(path, CallerPath(*sql), LinePosition(), ColumnPosition());
    else
      ZKSM_Sql::LogAmbig(path, CallerPath(*sql), LinePosition(), ColumnPosition());
  } catch (const ZKSM_Error&) {
    if (sql->PartialValidation()) return;
    throw;
  }
}

void ZKSM_Hint::Validate() {
  Valid(1);
  ZKSM_Expression* x = Enclosing(*this);
  if (x) x->FlagsOr(kHint);
  const long type = HintType();
  // Types 5 to 30, less the six excluded, need a table name. Type 6 must match a table of the
  // scope, while type 13 or 31 goes to every table.
  const bool names_table =
      type >= 5 && type <= 30 && type != 13 && type != 14 && type != 23 && type != 24 && type != 25 && type != 28;
  if (!x) return;
  if (!names_table) {
    for (long i = 0; i < x->TableCount(); ++i) x->TableRef(i)->AddHint(*this);
    return;
  }
  const ZKST_String first = NameCount() ? *GetName(0) : ZKST_String();
  long matched = 0;
  for (long i = 0; i < x->TableCount(); ++i) {
    ZKSM_TableRef* t = x->TableRef(i);
    // An alias hides the table's name: with ORDERS O in the FROM clause, the hint has to say O.
    const ZKST_String& name = t->AliasName().IsNotEmpty() ? t->AliasName() : t->TableName();
    if (name.Text() == first.Text()) {
      t->AddHint(*this);
      ++matched;
    }
  }
  if (matched) return;
  // The invalid count is not raised here, so under partial validation a hint without its table
  // does not by itself make the statement fail.
  Valid(0);
  ZKSM_Sql* sql = OwnerSql();
  if (!sql) return;
  try {
    ZKSM_Sql::LogInvalid(Path(ZK_K_OBJ_TABLE, first, ZKST_String()), CallerPath(*sql), LinePosition(),
                         ColumnPosition());
  } catch (const ZKSM_Error&) {
    if (sql->PartialValidation()) return;
    throw;
  }
}

// ---- the target's dictionary ----

long ZKSM_SqlTarget::ValidateEntity(ZKSM_Entity* entity, ZKSM_Entity* table) {
  if (!entity) return 0;
  if (entity->IsTableRef() || entity->IsFunction()) {
    ZKSM_SqlObject object;
    object.ObjectOwner(entity->IsTableRef() ? static_cast<ZKSM_TableRef*>(entity)->OwnerName()
                                            : static_cast<ZKSM_Function*>(entity)->OwnerName());
    object.ObjectName(entity->Name());
    // Objects recorded by this lookup start at this index. With 4 objects listed, a synonym to a
    // table adds the synonym at 4 and the table at 5; the loop skips 4 and takes owner and name
    // from 5.
    const long before = ObjectCount();
    const long found = LookupObject(object);
    if (found && entity->IsTableRef()) {
      // The columns are those of the first object recorded that is no
      // synonym: the table or view named, or a synonym's target. A view's
      // own tables are recorded after it and do not count.
      for (long i = before; i < ObjectCount(); ++i) {
        auto* o = static_cast<ZKSM_SqlObject*>((*ObjectList())[i]);
        if (o->Type() == ZK_K_OBJ_SYNONYM || o->Type() == ZK_K_OBJ_PUBLIC_SYNONYM) continue;
        static_cast<ZKSM_TableRef*>(entity)->Resolved(o->ObjectOwner(), o->ObjectName());
        break;
      }
    }
    return found;
  }
  if (entity->IsColumnRef()) {
    // The constructor taking a parse tree sets this flag. Columns are then accepted without asking
    // the dictionary, and ColumnId keeps its 0.
    if (FlagIsSet(0x100)) return 1;
    if (!table || !table->IsTableRef()) return 0;
    auto* t = static_cast<ZKSM_TableRef*>(table);
    auto* column = static_cast<ZKSM_ColumnRef*>(entity);
    static const ZKST_String query(
        "SELECT COLUMN_ID FROM SYS.DBA_TAB_COLUMNS WHERE OWNER = :1 AND TABLE_NAME = :2 AND COLUMN_NAME = :3");
    // an unqualified table's columns are those of the table its lookup found
    const bool resolved = t->ResolvedName().IsNotEmpty();
    ZKST_String owner(resolved ? t->ResolvedOwner() : t->OwnerName());
    ZKST_String name(resolved ? t->ResolvedName() : t->TableName());
    ZKST_String column_name(column->Name());
    ZKVA_Int id(0);
    // These lists refer to the local values, so the values must outlive the Select, and the order
    // of the Append calls must follow :1, :2, :3.
    ZKLI_List binds(ZKLI_REFERENCE), out(ZKLI_REFERENCE);
    binds.Append(&owner);
    binds.Append(&name);
    binds.Append(&column_name);
    out.Append(&id);
    ZKDB_ReadOnlyTargetTxn txn;
    const long found = txn.Select(query, &binds, &out) == 7083;
    txn.Commit();
    if (found) column->ColumnId(id);
    return found ? 1 : 0;
  }
  return 0;
}

// Finds an object in the target's dictionary, records it, and follows synonyms and views to what
// they rest on. A given owner is tried alone. Otherwise each listed user is tried in turn and
// PUBLIC last, and the caller's object keeps the owner tried last.
long ZKSM_SqlTarget::LookupObject(ZKSM_SqlObject& object) {
  static const ZKST_String object_query(
      "SELECT OBJECT_ID, OBJECT_TYPE FROM SYS.DBA_OBJECTS WHERE OWNER = :1 AND OBJECT_NAME = :2");
  static const ZKST_String synonym_query(
      "SELECT TABLE_OWNER, TABLE_NAME, DB_LINK FROM SYS.DBA_SYNONYMS WHERE OWNER = :1 AND SYNONYM_NAME = :2");
  static const ZKST_String view_query("SELECT TEXT FROM SYS.DBA_VIEWS WHERE OWNER = :1 AND VIEW_NAME = :2");
  // The switch below uses the offsets in this string: TABLE 0, FUNCTION 6, PROCEDURE 15, SEQUENCE
  // 25, SYNONYM 34, VIEW 42. Changing the order or a word means changing the case labels too.
  static const std::string kTypes = "TABLE+FUNCTION+PROCEDURE+SEQUENCE+SYNONYM+VIEW";
  ZKDB_ReadOnlyTargetTxn txn;
  const bool owner_given = object.ObjectOwner().IsNotEmpty();
  bool found = false;
  ZKLI_List* users = UserList();
  const long passes = owner_given ? 1 : (users ? users->Count() : 0);
  for (long pass = 0; pass < passes && !found; ++pass) {
    if (!owner_given) object.ObjectOwner(static_cast<ZKSM_SqlUser*>((*users)[pass])->UserName());
    ZKST_String owner(object.ObjectOwner()), name(object.ObjectName()), type;
    ZKVA_Int id(0);
    ZKLI_List binds(ZKLI_REFERENCE), out(ZKLI_REFERENCE);
    binds.Append(&owner);
    binds.Append(&name);
    out.Append(&id);
    out.Append(&type);
    if (txn.Select(object_query, &binds, &out) != 7083) {
      if (owner_given) break;
      continue;
    }
    object.ObjectId(id);
    object.ObjectType(type);
    const size_t at = type.Text().empty() ? std::string::npos : kTypes.find(type.Text());
    // Only a whole word counts: TAB would be found at 0, but is followed by L and not by a plus
    // sign, so it is rejected.
    const bool whole = at != std::string::npos && (at == 0 || kTypes[at - 1] == '+') &&
                       (at + type.Text().size() == kTypes.size() || kTypes[at + type.Text().size()] == '+');
    const long position = whole ? static_cast<long>(at) : -1;
    const std::string key = owner.Text() + "." + name.Text();
    switch (position) {
      case 0:
      case 6:
      case 15:
      case 25:
        object.Type(position == 0    ? ZK_K_OBJ_TABLE
                    : position == 6  ? ZK_K_OBJ_STORED_FUNCTION
                    : position == 15 ? ZK_K_OBJ_PROCEDURE
                                     : ZK_K_OBJ_SEQUENCE);
        AddObject(object);
        found = true;
        break;
      case 34: {
        object.Type(owner.Text() == "PUBLIC" ? ZK_K_OBJ_PUBLIC_SYNONYM : ZK_K_OBJ_SYNONYM);
        // The synonym is recorded ahead of its target; ValidateEntity relies on that order when it
        // skips synonyms to find the real table.
        AddObject(object);
        ZKSM_SqlObject target;
        ZKLI_List syn(ZKLI_REFERENCE);
        syn.Append(target.AddrObjectOwner());
        syn.Append(target.AddrObjectName());
        syn.Append(target.AddrLink());
        const bool row = txn.Select(synonym_query, &binds, &syn) == 7083;
        // A synonym that points through a database link is recorded but not followed, so it does
        // not count as found.
        if (row && target.Link().Text().empty() && target.ObjectName().IsNotEmpty()) {
          Resolving guard("SYNONYM " + key);
          found = !guard.Cycle() && LookupObject(target) != 0;
        }
        break;
      }
      case 42: {
        AddObject(object);
        Resolving guard("VIEW " + key);
        if (guard.Cycle()) break;
        const long next_id = ZKSM_Entity::NextId();
        // The view's text is parsed and validated in a copy, which leaves this statement's own
        // tree and counts untouched.
        ZKSM_Sql* copy = Clone();
        copy->CallerName(object.ObjectName());
        copy->CallerType(ZK_K_OBJ_VIEW);
        try {
          ZKST_String text;
          ZKLI_List view(ZKLI_REFERENCE);
          view.Append(&text);
          if (txn.Select(view_query, &binds, &view) == 7083) {
            copy->ObjectList(nullptr);  // a new text forgets the objects: these are the statement's
            copy->Statement(text);
            copy->ObjectList(ObjectList());
            copy->Parse(ZKST_String("zkvw_statement"), 1);
            copy->Validate();
            // Reached only if the view's text was read, parsed and validated without an exception;
            // a view that fails stays recorded but is not found.
            found = true;
          }
        } catch (const ZKSM_Error&) {
        } catch (const ZKEX_Exception&) {
        }
        ZKSM_Entity::Flags(Flags());  // the copy's validation set the entities' flags to its own
        delete copy;
        ZKSM_Entity::NextId(next_id);  // the view's parse numbered its own nodes from the start
        break;
      }
      default:
        break;
    }
  }
  if (found || owner_given) {
    txn.Commit();
    return found ? 1 : 0;
  }
  txn.Commit();
  // With the owner now set, the call at the end makes a single pass and can't come back here.
  object.ObjectOwner(ZKST_String("PUBLIC"));
  const std::string& name = object.ObjectName().Text();
  // A name such as V$SESSION that is already recorded under PUBLIC is answered from the list,
  // without another round of dictionary queries.
  if (name.compare(0, 2, "V$") == 0)
    for (long i = 0; i < ObjectCount(); ++i) {
      auto* listed = static_cast<ZKSM_SqlObject*>((*ObjectList())[i]);
      if (listed->ObjectOwner().Text() == "PUBLIC" && listed->ObjectName().Text() == name) return 1;
    }
  return LookupObject(object);
}
