/*
 * Builds, copies, links and frees the nodes of an entity tree and passes what validation finds to
 * the nodes that collect it. A parent owns its children: Attach links them and PurgeChildren
 * deletes them. Columns and expressions climb the parent chain through ValidationEntry and
 * ExpressionEntry until a clause or the root takes them; the root's expression list then holds
 * plain pointers into the tree. Node memory comes from a store of each thread, while the id
 * counter and the format flags are shared by the whole process.
 */
#include "zksm_entity.h"

#include <cstddef>
#include <cstdio>
#include <new>

#include "zksm_sql.h"
#include "zkut_lock.h"

namespace {
// Read and raised under ZKUT_Lock, so that two threads building nodes do not draw the same id.
long g_next_id = 1;
long g_flags = 0;

// The per-thread store of freed nodes: lists by size in steps of kStep
// bytes, each kept to kKeep nodes (the rest go back to the allocator).
#if defined(__SANITIZE_ADDRESS__)
#define ZKSM_NODE_STORE 0  // the address checker sees every node's own block
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZKSM_NODE_STORE 0
#endif
#endif
#ifndef ZKSM_NODE_STORE
#define ZKSM_NODE_STORE 1
#endif
// A size is rounded up to its class: 200 bytes give (200 + 63) / 64 = 4, a block of 256 bytes.
// Class 63, 4032 bytes, is the largest that is stored; bigger nodes go straight to the allocator.
constexpr std::size_t kStep = 64, kSizes = 64, kKeep = 256;
// The link is written into the freed block itself, so the store needs no memory of its own; the
// smallest block, 64 bytes, has room for it.
struct Free_node {
  Free_node* next;
};
// Plain data, valid to the thread's very end: a node dropped after the
// thread's cleaner ran (gone) goes back to the allocator.
struct Node_store {
  Free_node* head[kSizes];
  uint32_t count[kSizes];
  bool cleaner, gone;
};
thread_local Node_store t_store;

// Gives the thread's stored nodes back when the thread ends.
struct Node_store_cleaner {
  ~Node_store_cleaner() {
    Node_store& s = t_store;
    s.gone = true;
    // The counts are left as they are: once gone is set, operator delete stores nothing more and
    // operator new finds empty lists.
    for (Free_node*& h : s.head)
      while (Free_node* n = h) {
        // The link lies inside the block, so it must be read before the block is freed.
        h = n->next;
        ::operator delete(n);
      }
  }
};

// Reaching the declaration constructs the cleaner and so registers its destructor for the end of
// the thread. A thread that never stores a node never gets one.
[[gnu::noinline]] void Start_cleaner(Node_store& s) {
  static thread_local Node_store_cleaner cleaner;
  (void)cleaner;
  s.cleaner = true;
}
}  // namespace

void* ZKSM_Entity::operator new(std::size_t size) {
  const std::size_t k = (size + kStep - 1) / kStep;
  if (!ZKSM_NODE_STORE || k >= kSizes) return ::operator new(size);
  Node_store& s = t_store;
  if (Free_node* n = s.head[k]) {
    s.head[k] = n->next;
    --s.count[k];
    return n;
  }
  // Allocates the whole class size, not the size asked for: a block made for 200 bytes may later
  // be handed to a node of 250, which is class 4 too.
  return ::operator new(k * kStep);
}

// The destructor is virtual, so size is that of the real class and gives the same k as in operator
// new. A node freed in another thread than the one that made it joins the store of the freeing
// thread.
void ZKSM_Entity::operator delete(void* p, std::size_t size) {
  if (!p) return;
  const std::size_t k = (size + kStep - 1) / kStep;
  if (ZKSM_NODE_STORE && k < kSizes) {
    Node_store& s = t_store;
    if (s.count[k] < kKeep && !s.gone) {
      if (!s.cleaner) [[unlikely]]
        Start_cleaner(s);
      auto* n = static_cast<Free_node*>(p);
      n->next = s.head[k];
      s.head[k] = n;
      ++s.count[k];
      return;
    }
  }
  ::operator delete(p);
}

ZKSM_Entity::ZKSM_Entity(EntityType type) : m_type(type) {
  ZKUT_Lock hold;
  m_id = g_next_id++;
}

ZKSM_Entity::ZKSM_Entity(EntityType type, const char* kind_name, bool name_too)
    : m_type(type), m_name(name_too ? kind_name : ""), m_type_name(kind_name) {
  ZKUT_Lock hold;
  m_id = g_next_id++;
}

// The copy keeps the source's id, parent pointer and owner; it is not in that parent's child list.
// Attach later sets a new parent and owner, but the id stays. With deep set the children are
// cloned and linked under the copy.
ZKSM_Entity::ZKSM_Entity(const ZKSM_Entity& source, long deep)
    : ZKEL_Element(source),
      m_keld_id(source.m_keld_id),
      m_sql_id(source.m_sql_id),
      m_database_id(source.m_database_id),
      m_id(source.m_id),
      m_parent_id(source.m_parent_id),
      m_type(source.m_type),
      m_line(source.m_line),
      m_column(source.m_column),
      m_end_line(source.m_end_line),
      m_end_column(source.m_end_column),
      m_position(source.m_position),
      m_name(source.m_name),
      m_type_name(source.m_type_name),
      m_parent(source.m_parent),
      m_owner(source.m_owner) {
  for (long i = 0; i < kInts; ++i) m_ints[i] = source.m_ints[i];
  for (long i = 0; i < kFlts; ++i) m_flts[i] = source.m_flts[i];
  for (long i = 0; i < kStrings; ++i) m_strings[i] = source.m_strings[i];
  if (deep) {
    try {
      for (long i = 0; i < source.ChildCount(); ++i)
        AddChild(static_cast<ZKSM_Entity*>(source.Child(i)->Clone()));
    } catch (...) {
      // The destructor does not run for an object whose constructor throws, so the children cloned
      // so far are deleted here.
      PurgeChildren(1);
      throw;
    }
  }
}

ZKSM_Entity::~ZKSM_Entity() { ZKSM_Entity::PurgeChildren(1); }

void ZKSM_Entity::Kind(const char* kind_name, bool name_too) {
  m_type_name = ZKST_String(kind_name);
  if (name_too) m_name = m_type_name;
}

// Goes down the whole subtree, so one call at the root reaches each node. OwnerSql works the same
// way.
void ZKSM_Entity::KeldId(long n) {
  m_keld_id = n;
  for (long i = 0; i < ChildCount(); ++i) Child(i)->KeldId(n);
}

void ZKSM_Entity::OwnerSql(ZKSM_Sql* owner) {
  m_owner = owner;
  for (long i = 0; i < ChildCount(); ++i) Child(i)->OwnerSql(owner);
}

// Takes the node itself, not a copy, and from then on this parent deletes it. The count is read
// after the insert, so positions start at 1.
void ZKSM_Entity::Attach(ZKSM_Entity* child) {
  // most nodes have a few children: a first array of a few slots
  if (m_children.Capacity() == 0) m_children.Reserve(4);
  m_children.Insert(child, 0);
  child->Position(m_children.Count());
  child->ParentEntity(this);
  child->OwnerSql(m_owner);
  child->ParentId(m_id);
  child->SqlId(m_sql_id);
  child->KeldId(m_keld_id);
}

// The caller keeps its own node; the tree gets a clone. The overload for a pointer takes over the
// node it is given instead.
ZKSM_Entity* ZKSM_Entity::AddChild(const ZKSM_Entity& child) {
  auto* copy = static_cast<ZKSM_Entity*>(child.Clone());
  try {
    Attach(copy);
  } catch (...) {
    delete copy;
    throw;
  }
  return copy;
}

ZKSM_Entity* ZKSM_Entity::AddChild(ZKSM_Entity* child) {
  Attach(child);
  return child;
}

ZKSM_Entity* ZKSM_Entity::AddChild(EntityType type) {
  ZKSM_Entity* node = ZKSM_Sql::NewEntity(type);
  try {
    Attach(node);
  } catch (...) {
    delete node;
    throw;
  }
  return node;
}

// Finds the child by its address, not by its content, and does nothing when it is not a direct
// child. The other children keep the Position they have.
void ZKSM_Entity::DeleteChild(ZKSM_Entity* child) {
  for (long i = 0; i < ChildCount(); ++i)
    if (Child(i) == child) {
      m_children.Delete(i);
      delete child;
      return;
    }
}

// With 0 the children are only unlinked: they live on, still pointing to this parent, and the
// caller must own them.
void ZKSM_Entity::PurgeChildren(long delete_them) {
  if (delete_them)
    for (long i = 0; i < ChildCount(); ++i) delete Child(i);
  m_children.Purge();
}

// The search begins with the node itself, so a node of the wanted kind returns itself; null means
// that none was met up to the root.
ZKSM_Entity* ZKSM_Entity::ParentItem(EntityType type) {
  for (ZKSM_Entity* e = this; e; e = e->m_parent)
    if (e->m_type == type) return e;
  return nullptr;
}

// The default only passes the entry up. A clause overrides it and ends the climb; an entry that no
// ancestor takes is dropped at the root.
void ZKSM_Entity::ValidationEntry(ZKSM_TableRef& table, ZKSM_Entity& column) {
  if (m_parent) m_parent->ValidationEntry(table, column);
}

namespace {

// Lists a column with its table under the clause's kind number.
void List_column(ZKSM_TableRef& table, ZKSM_Entity& column, ZKSM_Entity::EntityType clause,
                 void (ZKSM_TableRef::*add)(ZKSM_Entity&)) {
  // Only a column reference can record its clause; other entities are just listed.
  if (column.IsColumnRef()) static_cast<ZKSM_ColumnRef&>(column).ValidationEntryType(clause);
  (table.*add)(column);
}

}  // namespace

void ZKSM_SelectList::ValidationEntry(ZKSM_TableRef& table, ZKSM_Entity& column) {
  // an alias of a select-list expression is no column of the table
  if (column.IsColumnRef() && static_cast<ZKSM_ColumnRef&>(column).Temp()) return;
  List_column(table, column, SelectList, &ZKSM_TableRef::AddSelectColumn);
}

void ZKSM_InsertList::ValidationEntry(ZKSM_TableRef& table, ZKSM_Entity& column) {
  List_column(table, column, InsertList, &ZKSM_TableRef::AddInsertColumn);
}

void ZKSM_UpdateList::ValidationEntry(ZKSM_TableRef& table, ZKSM_Entity& column) {
  List_column(table, column, UpdateList, &ZKSM_TableRef::AddUpdateColumn);
}

void ZKSM_Where::ValidationEntry(ZKSM_TableRef& table, ZKSM_Entity& column) {
  List_column(table, column, Where, &ZKSM_TableRef::AddWhereColumn);
  // the condition the column takes part in: the nearest relational operator above it
  if (!column.IsColumnRef()) return;
  // In WHERE a = 1 AND b > 2 the walk from b meets > before AND, so b gets > as its operator. The
  // walk stops at this clause and leaves the column's operator alone when it met none.
  for (ZKSM_Entity* up = column.ParentEntity(); up && up != this; up = up->ParentEntity())
    if (up->IsRelOperator()) {
      static_cast<ZKSM_ColumnRef&>(column).Operator(static_cast<ZKSM_RelOperator*>(up)->Operator());
      return;
    }
}

void ZKSM_ConnectBy::ValidationEntry(ZKSM_TableRef& table, ZKSM_Entity& column) {
  List_column(table, column, ConnectBy, &ZKSM_TableRef::AddConnectByColumn);
}

void ZKSM_StartWith::ValidationEntry(ZKSM_TableRef& table, ZKSM_Entity& column) {
  List_column(table, column, StartWith, &ZKSM_TableRef::AddStartWithColumn);
}

void ZKSM_GroupBy::ValidationEntry(ZKSM_TableRef& table, ZKSM_Entity& column) {
  List_column(table, column, GroupBy, &ZKSM_TableRef::AddGroupByColumn);
}

void ZKSM_OrderBy::ValidationEntry(ZKSM_TableRef& table, ZKSM_Entity& column) {
  List_column(table, column, OrderBy, &ZKSM_TableRef::AddOrderByColumn);
}

void ZKSM_Having::ValidationEntry(ZKSM_TableRef& table, ZKSM_Entity& column) {
  List_column(table, column, Having, &ZKSM_TableRef::AddHavingColumn);
}

void ZKSM_Hint::ValidationEntry(ZKSM_TableRef& table, ZKSM_Entity& hint) { table.AddHint(hint); }

void ZKSM_Entity::ExpressionEntry(ZKSM_Expression& expression) {
  if (m_parent) m_parent->ExpressionEntry(expression);
}

void ZKSM_Entity::Dump(ZKFL_Print& print, long level) {
  DumpLine(print, DumpText(), level);
}

// Two blanks per level, then the node, then its children one level deeper. A node at level 1 gives
// "  | EMP (kind) [Operands] = 0  (3,15) (Id: 42)", with line and column in the first pair.
void ZKSM_Entity::DumpLine(ZKFL_Print& print, const ZKST_String& text, long level) {
  char position[64];
  std::snprintf(position, sizeof position, "(%d,%d) (Id: %d)", static_cast<int>(LinePosition()),
                static_cast<int>(ColumnPosition()), static_cast<int>(Id()));
  std::string line(static_cast<size_t>(2 * level), ' ');
  line += "| ";
  line += text.Text();
  line += " (" + m_type_name.Text() + ") [Operands] = " + std::to_string(static_cast<int>(ChildCount())) + "  " +
          position + "\n";
  print.Print(ZKST_String(line));
  for (long i = 0; i < ChildCount(); ++i) Child(i)->Dump(print, level + 1);
}

long ZKSM_Entity::NextId() {
  ZKUT_Lock hold;
  return g_next_id;
}

// The next node built gets n itself, the one after it n + 1.
void ZKSM_Entity::NextId(long n) {
  ZKUT_Lock hold;
  g_next_id = n;
}

long ZKSM_Entity::Flags() { return g_flags; }
void ZKSM_Entity::Flags(long flags) { g_flags = flags; }

// ---- kinds ----

ZKSM_TopEntity::~ZKSM_TopEntity() {
  m_expressions.Purge();
  m_parameters.Purge();
}

// The expression list points to nodes below this one, so it is emptied before they are deleted.
void ZKSM_TopEntity::PurgeChildren(long delete_them) {
  m_expressions.Purge();
  m_parameters.Purge();
  ZKSM_Entity::PurgeChildren(delete_them);
}

ZKSM_Expression* ZKSM_TopEntity::Expression(long i) const {
  return static_cast<ZKSM_Expression*>(m_expressions.Element(i));
}

// The climb of an expression ends here; the list keeps the pointer and does not own the node.
void ZKSM_TopEntity::ExpressionEntry(ZKSM_Expression& expression) { m_expressions.Insert(&expression, 0); }

void ZKSM_TableRef::Clear() {
  for (auto& list : m_lists) list.Purge();
}

std::string ZKSM_TableRef::JoinText() const {
  static const char* const kWords[] = {"", "INNER JOIN", "LEFT OUTER JOIN", "RIGHT OUTER JOIN", "FULL OUTER JOIN",
                                       "CROSS JOIN"};
  const long kind = JoinKind();
  // Keeps the index inside kWords. The empty result is what the formatter takes as a join it
  // cannot write.
  if (kind <= NoJoin || kind > CrossJoin) return std::string();
  return std::string(Natural() ? "NATURAL " : "") + kWords[kind];
}

ZKST_String ZKSM_TableRef::DumpText() const {
  if (JoinKind()) return ZKST_String("(" + JoinText() + ")");
  if (Derived()) return ZKST_String("(Derived)");
  std::string text;
  if (OwnerName().IsNotEmpty()) text += OwnerName().Text() + ".";
  text += TableName().Text();
  // The link text carries its own "@", so none is added.
  text += LinkName().Text();
  if (AliasName().IsNotEmpty()) text += " " + AliasName().Text();
  return ZKST_String(text);
}

ZKST_String ZKSM_ColumnRef::DumpText() const {
  std::string text;
  if (OwnerName().IsNotEmpty()) text += OwnerName().Text() + ".";
  if (AliasName().IsNotEmpty()) text += AliasName().Text() + ".";
  text += ColumnName().Text();
  if (OuterJoin()) text += "(+)";
  return ZKST_String(text);
}

ZKST_String ZKSM_Parameter::DumpText() const { return ZKST_String(":" + Name().Text()); }

ZKSM_Hint::ZKSM_Hint(const ZKSM_Hint& other) : ZKSM_Entity(other) {
  for (long i = 0; i < other.m_names.Count(); ++i) m_names.Insert(other.m_names.Element(i), 1);
}

// The 1 asks the array for a copy of the name, where the node lists pass 0 to keep the pointer
// itself.
void ZKSM_Hint::AddName(const ZKST_String& name) { m_names.Insert(const_cast<ZKST_String*>(&name), 1); }

const ZKST_String* ZKSM_Hint::GetName(long i) const { return static_cast<const ZKST_String*>(m_names.Element(i)); }

// Removes the first equal name only, and compares case as well; a name listed twice stays once.
void ZKSM_Hint::DropName(const ZKST_String& name) {
  for (long i = 0; i < m_names.Count(); ++i)
    if (GetName(i)->Text() == name.Text()) {
      m_names.Delete(i);
      return;
    }
}

ZKSM_Expression::~ZKSM_Expression() {
  delete m_temp;
  m_tables.Purge();
}

// The array is made on first use and deleted with the expression; the columns in it stay with the
// tree.
void ZKSM_Expression::AddTempColumn(ZKSM_Entity& column) {
  if (!m_temp) m_temp = new ZKAR_Array();
  m_temp->Insert(&column, 0);
}

// The text is stored as given; the formatter adds the outer quotes and doubles those inside.
void ZKSM_Literal::StringValue(const ZKST_String& text) {
  String(0, text);
  Int(0, StringType);
}

void ZKSM_Literal::IntValue(long n) {
  Int(1, n);
  String(0, ZKST_String(std::to_string(static_cast<int>(n))));
  Int(0, IntegerType);
}

// The text is rounded to two decimals, 3.14159 to "3.14", while Flt(0) keeps the full value. The
// formatter writes from Flt(0) unless Int(2) is set.
void ZKSM_Literal::FloatValue(double x) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", x);
  Flt(0, x);
  String(0, ZKST_String(text));
  Int(0, FloatType);
}
