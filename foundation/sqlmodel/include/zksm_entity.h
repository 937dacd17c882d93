// A node of a statement's entity tree, and the 28 node kinds.
#pragma once

#include "zkfc_api.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "zkar_array.h"
#include "zkel_element.h"
#include "zkfl_channel.h"
#include "zkst_string.h"
#include "zkva_basetype.h"
#include "zkva_int.h"

class ZKLI_List;
class ZKSM_Sql;
class ZKVA_Float;
class ZKDB_ReadWriteRepositoryTxn;
class ZKSM_TableRef;
class ZKSM_Expression;
class ZKSM_TopEntity;
class ZKSM_ColumnRef;
class ZKSM_Parameter;
class ZKSM_Function;
class ZKSM_ValueList;
class ZKSM_Operator;
class ZKSM_RelOperator;
class ZKSM_Where;
class ZKSM_OrderBy;
class ZKSM_GroupBy;
class ZKSM_ConnectBy;
class ZKSM_StartWith;
class ZKSM_Having;
class ZKSM_TableList;
class ZKSM_SelectList;
class ZKSM_UpdateList;
class ZKSM_InsertList;
class ZKSM_Hint;
class ZKSM_HintList;
class ZKSM_SetUnion;
class ZKSM_SetIntersect;
class ZKSM_SetMinus;
class ZKSM_QuerySpec;
class ZKSM_Statement;
class ZKSM_Literal;
class ZKSM_SortItem;

class ZKFC_API ZKSM_Entity : public ZKEL_Element {
 public:
  enum EntityType : long {
    TopEntity = 1, TableRef, ColumnRef, Parameter, Function, ValueList, Operator, RelOperator, Where, OrderBy,
    GroupBy, ConnectBy, StartWith, Having, TableList, SelectList, UpdateList, InsertList, Hint, HintList,
    SetUnion, SetIntersect, SetMinus, QuerySpec, Expression, Statement, Literal, SortItem
  };
  enum SqlOperator : long {
    NoOperator = 0, Equal, NotEqual, Greater, GreaterEqual, Less, LessEqual, IsNull, IsNotNull, And, Or, Plus,
    Minus, Divide, Multiply, Not, In, Between, Like, All, Any, Exists, Unique, Assign, UnaryMinus, Concat, Power,
    Prior
  };
  enum SqlHint : long {
    NoHint = 0, AllRows, FirstRows, Choose, RuleHint, Full, RowIdHint, ClusterHint, HashHint, Index, IndexAsc,
    IndexDesc, AndEqual, UseConcat, Ordered, DrivingSite, UseNl, UseHash, UseMerge, Parallel, NoParallel, Cache,
    NoCache, PushSubq, Cost, NoCost, MergeAj, HashAj, Star, IndexFfs, IndexCombine, StarTransformation, NoMerge,
    Append, NoAppend, ParallelIndex
  };
  enum SqlVerb : long { NoVerb = 0, SelectVerb, UpdateVerb, InsertVerb, DeleteVerb, SubqueryVerb };
  static constexpr long kStrings = 5, kInts = 30, kFlts = 10;

  explicit ZKSM_Entity(EntityType type = TopEntity);
  // A node of a kind with its kind name (and that name as its Name too).
  ZKSM_Entity(EntityType type, const char* kind_name, bool name_too);
  ZKSM_Entity(const ZKSM_Entity& source, long deep);
  ZKSM_Entity(const ZKSM_Entity& source) : ZKSM_Entity(source, 1) {}
  ZKSM_Entity& operator=(const ZKSM_Entity&) = delete;
  ~ZKSM_Entity() override;
  // Nodes come from a per-thread store of freed ones by size: a statement's
  // tree is made and dropped whole, of nodes too large for the allocator's
  // own quick lists.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size);
  ZKEL_Element* Clone() const override { return new ZKSM_Entity(*this); }
  virtual void Dump(ZKFL_Print& print, long level);
  virtual void ValidationEntry(ZKSM_TableRef& table, ZKSM_Entity& column);
  virtual void ExpressionEntry(ZKSM_Expression& expression);
  virtual void PurgeChildren(long delete_them);
  // Validation: resolves the subtree's names (the base validates the children in order).
  virtual void Validate();
  // The rewrite rules of a condition (the base has none).
  virtual void Optimize() {}
  // Parses a text with a goal in a copy of the owning statement and hands
  // back that copy's root; the caller owns it. Its nodes take fresh ids.
  ZKSM_TopEntity* SubParse(const ZKST_String& text, const ZKST_String& goal);

  // ---- the repository: one ZK_SQL_ENTITY row per node, keyed by (SqlId, Id) ----
  // Stores the node (with `recursive` its subtree) in one transaction; a top
  // entity first removes the rows stored before under its SqlId.
  virtual void Insert(long recursive);
  // Stores the node (and subtree) through the insert open on the transaction's stream.
  void Insert(long recursive, ZKDB_ReadWriteRepositoryTxn& txn);
  // Rewrites the node's row (with `recursive` each child's). Not virtual: a
  // column reference's Update (long) sets its Update flag, and a tree's
  // update reaches its columns' rows through this one.
  void Update(long recursive);
  // Deletes every node row of the node's SqlId.
  void Delete();
  // Finds the statement's node of the kind and loads it.
  virtual void Select(EntityType type, long recursive);
  // Loads the node's row by (SqlId, Id), with `recursive` its children again.
  virtual void Select(long recursive);

  long KeldId() const { return m_keld_id; }
  void KeldId(long n);
  long SqlId() const { return m_sql_id; }
  void SqlId(long n) { m_sql_id = n; }
  long DatabaseId() const { return m_database_id; }
  void DatabaseId(long n) { m_database_id = n; }
  long Id() const { return m_id; }
  void Id(long n) { m_id = n; }
  long ParentId() const { return m_parent_id; }
  void ParentId(long n) { m_parent_id = n; }
  long LinePosition() const { return m_line; }
  void LinePosition(long n) { m_line = n; }
  long ColumnPosition() const { return m_column; }
  void ColumnPosition(long n) { m_column = n; }
  long EndLinePosition() const { return m_end_line; }
  void EndLinePosition(long n) { m_end_line = n; }
  long EndColumnPosition() const { return m_end_column; }
  void EndColumnPosition(long n) { m_end_column = n; }
  long Position() const { return m_position; }
  void Position(long n) { m_position = n; }
  long Type() const { return m_type; }
  long IsType(EntityType type) const { return m_type == type ? 1 : 0; }
  const ZKST_String& TypeName() const { return m_type_name; }
  void TypeName(const ZKST_String& text) { m_type_name = text; }
  const ZKST_String& Name() const { return m_name; }
  void Name(const ZKST_String& text) { m_name = text; }
  ZKST_String* AddrName() { return &m_name; }
  const ZKST_String& String(long i) const { return m_strings[i]; }
  void String(long i, const ZKST_String& text) { m_strings[i] = text; }
  ZKST_String* AddrString(long i) { return &m_strings[i]; }
  long Int(long i) const { return m_ints[i]; }
  void Int(long i, long value) { m_ints[i] = static_cast<int32_t>(value); }
  double Flt(long i) const { return m_flts[i]; }
  void Flt(long i, double value) { m_flts[i] = value; }

  ZKAR_Array& Children() { return m_children; }
  ZKSM_Entity* Child(long i) const { return static_cast<ZKSM_Entity*>(m_children.Element(i)); }
  ZKSM_Entity* LastChild() const { return m_children.Count() ? Child(m_children.Count() - 1) : nullptr; }
  long ChildCount() const { return m_children.Count(); }
  ZKSM_Entity* ParentEntity() const { return m_parent; }
  void ParentEntity(ZKSM_Entity* parent) { m_parent = parent; }
  ZKSM_Sql* OwnerSql() const { return m_owner; }
  void OwnerSql(ZKSM_Sql* owner);

  ZKSM_Entity* AddChild(const ZKSM_Entity& child);
  ZKSM_Entity* AddChild(ZKSM_Entity* child);
  ZKSM_Entity* AddChild(EntityType type);
  void DeleteChild(ZKSM_Entity* child);
  // Each adds a new node of its kind and returns it as its class (the node must have an owner).
  ZKSM_TopEntity* AddTopEntity();
  ZKSM_TableRef* AddTableRef();
  ZKSM_ColumnRef* AddColumnRef();
  ZKSM_Parameter* AddParameter();
  ZKSM_Function* AddFunction();
  ZKSM_ValueList* AddValueList();
  ZKSM_Operator* AddOperator();
  ZKSM_RelOperator* AddRelOperator();
  ZKSM_Where* AddWhere();
  ZKSM_OrderBy* AddOrderBy();
  ZKSM_GroupBy* AddGroupBy();
  ZKSM_ConnectBy* AddConnectBy();
  ZKSM_StartWith* AddStartWith();
  ZKSM_Having* AddHaving();
  ZKSM_TableList* AddTableList();
  ZKSM_SelectList* AddSelectList();
  ZKSM_UpdateList* AddUpdateList();
  ZKSM_InsertList* AddInsertList();
  ZKSM_Hint* AddHint();
  ZKSM_HintList* AddHintList();
  ZKSM_SetUnion* AddSetUnion();
  ZKSM_SetIntersect* AddSetIntersect();
  ZKSM_SetMinus* AddSetMinus();
  ZKSM_QuerySpec* AddQuerySpec();
  ZKSM_Expression* AddExpression();
  ZKSM_Statement* AddStatement();
  ZKSM_Literal* AddLiteral();
  ZKSM_SortItem* AddSortItem();
  ZKSM_Entity* ParentItem(EntityType type);
  void DumpLine(ZKFL_Print& print, const ZKST_String& text, long level);

  // ---- formatting: the subtree back into SQL text ----
  void Format(ZKST_String& out, long left_margin, long right_margin);
  // Appends this node's text to the running pass's output (by kind).
  virtual void FormatEntity();
  static ZKST_String KeyWordAttributes(const ZKST_String& text);
  static ZKST_String NameAttributes(const ZKST_String& text);

  static long NextId();
  static void NextId(long n);
  static long Flags();
  static void Flags(long flags);
  static long FlagIsSet(long mask) { return static_cast<int32_t>(Flags() & mask) > 0 ? 1 : 0; }

#define ZKSM_KIND(kind) \
  long Is##kind() const { return m_type == kind ? 1 : 0; }
  ZKSM_KIND(TopEntity) ZKSM_KIND(TableRef) ZKSM_KIND(ColumnRef) ZKSM_KIND(Parameter) ZKSM_KIND(Function)
  ZKSM_KIND(ValueList) ZKSM_KIND(Operator) ZKSM_KIND(RelOperator) ZKSM_KIND(Where) ZKSM_KIND(OrderBy)
  ZKSM_KIND(GroupBy) ZKSM_KIND(ConnectBy) ZKSM_KIND(StartWith) ZKSM_KIND(Having) ZKSM_KIND(TableList)
  ZKSM_KIND(SelectList) ZKSM_KIND(UpdateList) ZKSM_KIND(InsertList) ZKSM_KIND(Hint) ZKSM_KIND(HintList)
  ZKSM_KIND(SetUnion) ZKSM_KIND(SetIntersect) ZKSM_KIND(SetMinus) ZKSM_KIND(QuerySpec) ZKSM_KIND(Expression)
  ZKSM_KIND(Statement) ZKSM_KIND(Literal) ZKSM_KIND(SortItem)
#undef ZKSM_KIND

 protected:
  void AppendToken(const ZKST_String& text);
  // The same for a text of the formatter's own (a keyword or a mark).
  void AppendToken(const char* text);
  // A keyword in the layout's keyword case.
  void AppendKeyword(const char* text);
  void AppendComma();
  void AppendChar(char c);
  void NewLine(long indent);
  void AdjustMargin(long indent);
  void OptionalNewLine(long indent);
  void OptionalBlank();
  void CheckLength(long length);
  void FormatChildren(long from, const char* separator);
  // The text a node hands to its dump line.
  virtual ZKST_String DumpText() const { return m_name; }
  // Sets the kind name (and the Name for the kinds that carry it there).
  void Kind(const char* kind_name, bool name_too);

 private:
  void Attach(ZKSM_Entity* child);
  // Binds what follows the four ids: the place and name fields, the numbers
  // (copied into ints and flts, which outlive the statement) and the strings.
  void BindValues(ZKLI_List& binds, ZKVA_Int* ints, ZKVA_Float* flts);

  ZKVA_Int m_keld_id, m_sql_id, m_database_id, m_id, m_parent_id, m_type, m_line, m_column, m_end_line,
      m_end_column, m_position;
  ZKST_String m_name;
  ZKST_String m_type_name = ZKST_String("TOP");
  int32_t m_ints[kInts] = {};
  double m_flts[kFlts] = {};
  ZKST_String m_strings[kStrings];
  ZKAR_Array m_children;
  ZKSM_Entity* m_parent = nullptr;
  ZKSM_Sql* m_owner = nullptr;
};

// The kinds without slots or fields of their own.
#define ZKSM_PLAIN_KIND(cls, kind, kind_name, name_too)                          \
  class ZKFC_API cls : public ZKSM_Entity {                                       \
   public:                                                                        \
    cls() : ZKSM_Entity(kind, kind_name, name_too) {}                            \
    cls(const cls& other) : ZKSM_Entity(other) {}                                 \
    ZKEL_Element* Clone() const override { return new cls(*this); }               \
  };
ZKSM_PLAIN_KIND(ZKSM_ValueList, ValueList, "Value List", true)
ZKSM_PLAIN_KIND(ZKSM_TableList, TableList, "Table List", true)
ZKSM_PLAIN_KIND(ZKSM_Statement, Statement, "Statement", true)
#undef ZKSM_PLAIN_KIND

// The kinds without slots that validation marks on their expression.
#define ZKSM_MARKED_KIND(cls, kind, kind_name)                                   \
  class ZKFC_API cls : public ZKSM_Entity {                                       \
   public:                                                                        \
    cls() : ZKSM_Entity(kind, kind_name, true) {}                          \
    cls(const cls& other) : ZKSM_Entity(other) {}                                 \
    ZKEL_Element* Clone() const override { return new cls(*this); }               \
    void Validate() override;                                                     \
  };
ZKSM_MARKED_KIND(ZKSM_HintList, HintList, "Hint List")
ZKSM_MARKED_KIND(ZKSM_SetIntersect, SetIntersect, "SetIntersect")
ZKSM_MARKED_KIND(ZKSM_SetMinus, SetMinus, "SetMinus")
#undef ZKSM_MARKED_KIND

// The clause kinds: a column met below one is listed with its table by
// validation (ValidationEntry), under the clause's kind number.
#define ZKSM_CLAUSE_KIND(cls, kind, kind_name)                                   \
  class ZKFC_API cls : public ZKSM_Entity {                                       \
   public:                                                                        \
    cls() : ZKSM_Entity(kind, kind_name, true) {}                          \
    cls(const cls& other) : ZKSM_Entity(other) {}                                 \
    ZKEL_Element* Clone() const override { return new cls(*this); }               \
    void ValidationEntry(ZKSM_TableRef& table, ZKSM_Entity& column) override;     \
    void Validate() override;                                                     \
  };
ZKSM_CLAUSE_KIND(ZKSM_Where, Where, "Where")
ZKSM_CLAUSE_KIND(ZKSM_OrderBy, OrderBy, "Order By")
ZKSM_CLAUSE_KIND(ZKSM_GroupBy, GroupBy, "Group By")
ZKSM_CLAUSE_KIND(ZKSM_ConnectBy, ConnectBy, "Connect By")
ZKSM_CLAUSE_KIND(ZKSM_StartWith, StartWith, "Start with")
ZKSM_CLAUSE_KIND(ZKSM_Having, Having, "Having")
ZKSM_CLAUSE_KIND(ZKSM_SelectList, SelectList, "Select List")
ZKSM_CLAUSE_KIND(ZKSM_InsertList, InsertList, "Insert List")
#undef ZKSM_CLAUSE_KIND

class ZKFC_API ZKSM_UpdateList : public ZKSM_Entity {
 public:
  ZKSM_UpdateList() : ZKSM_Entity(UpdateList, "Update List", true) {}
  ZKSM_UpdateList(const ZKSM_UpdateList& other) : ZKSM_Entity(other) {}
  ZKEL_Element* Clone() const override { return new ZKSM_UpdateList(*this); }
  void ValidationEntry(ZKSM_TableRef& table, ZKSM_Entity& column) override;
  void Validate() override;
  long NoWait() const { return Int(0); }
  void NoWait(long n) { Int(0, n); }
  long ForUpdate() const { return Int(1); }
  void ForUpdate(long n) { Int(1, n); }
};

class ZKFC_API ZKSM_Function : public ZKSM_Entity {
 public:
  ZKSM_Function() : ZKSM_Entity(Function, "Function", false) {}
  ZKSM_Function(const ZKSM_Function& other) : ZKSM_Entity(other) {}
  ZKEL_Element* Clone() const override { return new ZKSM_Function(*this); }
  void Validate() override;
  long Aggregate() const { return Int(0); }
  void Aggregate(long n) { Int(0, n); }
  long Distinct() const { return Int(1); }
  void Distinct(long n) { Int(1, n); }
  long Valid() const { return Int(2); }
  void Valid(long n) { Int(2, n); }
  const ZKST_String& OwnerName() const { return String(0); }
  void OwnerName(const ZKST_String& s) { String(0, s); }
  const ZKST_String& PackageName() const { return String(1); }
  void PackageName(const ZKST_String& s) { String(1, s); }
};

// The relational and arithmetic operators: the text as written is the Name.
#define ZKSM_OPERATOR_KIND(cls, kind, kind_name)                    \
  class ZKFC_API cls : public ZKSM_Entity {                          \
   public:                                                           \
    cls() : ZKSM_Entity(ZKSM_Entity::kind, kind_name, false) {} \
    cls(const cls& other) : ZKSM_Entity(other) {}                    \
    ZKEL_Element* Clone() const override { return new cls(*this); }  \
    SqlOperator Operator() const { return static_cast<SqlOperator>(Int(0)); } \
    void Operator(SqlOperator op) { Int(0, op); }                    \
  };
ZKSM_OPERATOR_KIND(ZKSM_Operator, Operator, "Operator")
#undef ZKSM_OPERATOR_KIND

// A condition: a comparison, AND, OR, NOT, IN, BETWEEN, LIKE, a quantifier
// (ANY, ALL) or EXISTS. With flag 0x80 validation brings it into a simpler,
// equivalent shape by the rewrite rules (Optimize).
class ZKFC_API ZKSM_RelOperator : public ZKSM_Entity {
 public:
  ZKSM_RelOperator() : ZKSM_Entity(ZKSM_Entity::RelOperator, "Relational Operator", false) {}
  ZKSM_RelOperator(const ZKSM_RelOperator& other) : ZKSM_Entity(other) {}
  ZKEL_Element* Clone() const override { return new ZKSM_RelOperator(*this); }
  SqlOperator Operator() const { return static_cast<SqlOperator>(Int(0)); }
  void Operator(SqlOperator op) { Int(0, op); }
  void Validate() override;
  void Optimize() override;
  // Each answers 1 when it changed the operator, else 0.
  long Rule_01();  // operand order
  long Rule_02();  // ANY or SOME over a list
  long Rule_03();  // ANY or SOME over a subquery
  long Rule_04();  // ALL over a list
  long Rule_05();  // ALL over a subquery
  long Rule_06();  // IN over a list
  long Rule_07();  // LIKE without a wildcard
  long Rule_08();  // BETWEEN

 private:
  long QuantifiedList(SqlOperator quantifier, const char* joiner);
  // Re-parses a condition and takes it over: its operator and name when
  // `take_operator`, and all its children or only the first.
  void Adopt(const std::string& text, bool take_operator, bool first_only);
};

class ZKFC_API ZKSM_SetUnion : public ZKSM_Entity {
 public:
  ZKSM_SetUnion() : ZKSM_Entity(SetUnion, "SetUnion", true) {}
  ZKSM_SetUnion(const ZKSM_SetUnion& other) : ZKSM_Entity(other) {}
  ZKEL_Element* Clone() const override { return new ZKSM_SetUnion(*this); }
  void Validate() override;
  long UnionAll() const { return Int(0); }
  void UnionAll(long n) { Int(0, n); }
};

class ZKFC_API ZKSM_QuerySpec : public ZKSM_Entity {
 public:
  ZKSM_QuerySpec() : ZKSM_Entity(QuerySpec, "QuerySpec", true) {}
  ZKSM_QuerySpec(const ZKSM_QuerySpec& other) : ZKSM_Entity(other) {}
  ZKEL_Element* Clone() const override { return new ZKSM_QuerySpec(*this); }
  void Validate() override;
  long Distinct() const { return Int(0); }
  void Distinct(long n) { Int(0, n); }
};

class ZKFC_API ZKSM_TopEntity : public ZKSM_Entity {
 public:
  ZKSM_TopEntity() : ZKSM_Entity(TopEntity, "TopEntity", true) {}
  ZKSM_TopEntity(const ZKSM_TopEntity& other) : ZKSM_Entity(other) {}
  ~ZKSM_TopEntity() override;
  ZKEL_Element* Clone() const override { return new ZKSM_TopEntity(*this); }
  void PurgeChildren(long delete_them) override;
  void ExpressionEntry(ZKSM_Expression& expression) override;
  void Validate() override;
  // Lists a bind parameter once by its name.
  using ZKSM_Entity::AddParameter;
  void AddParameter(ZKSM_Parameter& parameter);
  ZKSM_Expression* Expression(long i) const;
  long ExpressionCount() const { return m_expressions.Count(); }
  ZKAR_Array& Expressions() { return m_expressions; }
  ZKSM_Entity* Parameter(long i) const { return static_cast<ZKSM_Entity*>(m_parameters.Element(i)); }
  long ParameterCount() const { return m_parameters.Count(); }
  ZKAR_Array& Parameters() { return m_parameters; }

 private:
  ZKAR_Array m_expressions, m_parameters;  // refer to nodes of the tree
};

class ZKFC_API ZKSM_ColumnRef : public ZKSM_Entity {
 public:
  ZKSM_ColumnRef() : ZKSM_Entity(ZKSM_Entity::ColumnRef, "Column Reference", false) {}
  ZKSM_ColumnRef(const ZKSM_ColumnRef& other) : ZKSM_Entity(other), m_parent_table(other.m_parent_table) {}
  ZKEL_Element* Clone() const override { return new ZKSM_ColumnRef(*this); }
  void Validate() override;
  const ZKST_String& ColumnName() const { return Name(); }
  void ColumnName(const ZKST_String& s) { Name(s); }
  ZKVA_BaseType* AddrColumnName() { return AddrName(); }
  const ZKST_String& OwnerName() const { return String(0); }
  void OwnerName(const ZKST_String& s) { String(0, s); }
  ZKVA_BaseType* AddrOwnerName() { return AddrString(0); }
  const ZKST_String& TableName() const { return String(1); }
  void TableName(const ZKST_String& s) { String(1, s); }
  ZKVA_BaseType* AddrTableName() { return AddrString(1); }
  const ZKST_String& AliasName() const { return String(2); }
  void AliasName(const ZKST_String& s) { String(2, s); }
  ZKVA_BaseType* AddrAliasName() { return AddrString(2); }
  long TableId() const { return Int(0); }
  void TableId(long n) { Int(0, n); }
  long ColumnId() const { return Int(1); }
  void ColumnId(long n) { Int(1, n); }
  long Temp() const { return Int(2); }
  void Temp(long n) { Int(2, n); }
  long Builtin() const { return Int(3); }
  void Builtin(long n) { Int(3, n); }
  long OuterJoin() const { return Int(4); }
  void OuterJoin(long n) { Int(4, n); }
  long Valid() const { return Int(5); }
  void Valid(long n) { Int(5, n); }
  long Wildcard() const { return Int(6); }
  void Wildcard(long n) { Int(6, n); }
  long Key() const { return Int(7); }
  void Key(long n) { Int(7, n); }
  // The Update flag (the node's row update is ZKSM_Entity::Update (recursive)).
  long Update() const { return Int(8); }
  void Update(long n) { Int(8, n); }
  SqlOperator Operator() const { return static_cast<SqlOperator>(Int(9)); }
  void Operator(SqlOperator op) { Int(9, op); }
  EntityType ValidationEntryType() const { return static_cast<EntityType>(Int(10)); }
  void ValidationEntryType(EntityType type) { Int(10, type); }
  long Datatype() const { return Int(11); }
  void Datatype(long code) { Int(11, code); }
  long KeywordColumn() const { return Int(12); }
  void KeywordColumn(long n) { Int(12, n); }
  ZKSM_Entity* ParentTable() const { return m_parent_table; }
  void ParentTable(ZKSM_Entity& table) { m_parent_table = &table; }

 protected:
  ZKST_String DumpText() const override;

 private:
  ZKSM_Entity* m_parent_table = nullptr;
};

class ZKFC_API ZKSM_Hint : public ZKSM_Entity {
 public:
  ZKSM_Hint() : ZKSM_Entity(ZKSM_Entity::Hint, "Hint", false) {}
  ZKSM_Hint(const ZKSM_Hint& other);
  ~ZKSM_Hint() override { m_names.Purge(); }
  ZKEL_Element* Clone() const override { return new ZKSM_Hint(*this); }
  void Validate() override;
  const ZKST_String& HintName() const { return String(0); }
  void HintName(const ZKST_String& s) { String(0, s); }
  SqlHint HintType() const { return static_cast<SqlHint>(Int(0)); }
  void HintType(SqlHint type) { Int(0, type); }
  long Param1() const { return Int(1); }
  void Param1(long n) { Int(1, n); }
  long Param2() const { return Int(2); }
  void Param2(long n) { Int(2, n); }
  long Valid() const { return Int(3); }
  void Valid(long n) { Int(3, n); }
  void AddName(const ZKST_String& name);
  const ZKST_String* GetName(long i) const;
  long NameCount() const { return m_names.Count(); }
  ZKAR_Array& HintNames() { return m_names; }
  // Removes the first name equal to this one (exact comparison).
  void DropName(const ZKST_String& name);
  void ValidationEntry(ZKSM_TableRef& table, ZKSM_Entity& hint) override;

 protected:
  ZKST_String DumpText() const override { return String(0); }

 private:
  ZKAR_Array m_names;  // owns its copies
};

class ZKFC_API ZKSM_TableRef : public ZKSM_Entity {
 public:
  ZKSM_TableRef() : ZKSM_Entity(ZKSM_Entity::TableRef, "Table Reference", false) {}
  ZKSM_TableRef(const ZKSM_Entity& other, long deep) : ZKSM_Entity(other, deep) {}
  ZKSM_TableRef(const ZKSM_TableRef& other)
      : ZKSM_Entity(other, 1), m_resolved_owner(other.m_resolved_owner), m_resolved_name(other.m_resolved_name) {}
  ~ZKSM_TableRef() override { Clear(); }
  ZKEL_Element* Clone() const override { return new ZKSM_TableRef(*this); }
  void Validate() override;
  // 1 when the column belongs to this table reference.
  long ValidateColumn(ZKSM_ColumnRef& column);
  long TableId() const { return Int(0); }
  void TableId(long n) { Int(0, n); }
  long Derived() const { return Int(1); }
  void Derived(long n) { Int(1, n); }
  long View() const { return Int(2); }
  void View(long n) { Int(2, n); }
  long Valid() const { return Int(3); }
  void Valid(long n) { Int(3, n); }
  long Processed() const { return Int(4); }
  void Processed(long n) { Int(4, n); }
  long Verb() const { return Int(5); }
  void Verb(long n) { Int(5, n); }
  const ZKST_String& OwnerName() const { return String(0); }
  void OwnerName(const ZKST_String& s) { String(0, s); }
  ZKVA_BaseType* AddrOwnerName() { return AddrString(0); }
  const ZKST_String& TableName() const { return Name(); }
  void TableName(const ZKST_String& s) { Name(s); }
  ZKVA_BaseType* AddrTableName() { return AddrName(); }
  const ZKST_String& AliasName() const { return String(1); }
  void AliasName(const ZKST_String& s) { String(1, s); }
  ZKVA_BaseType* AddrAliasName() { return AddrString(1); }
  const ZKST_String& LinkName() const { return String(4); }
  void LinkName(const ZKST_String& s) { String(4, s); }
  // A joined table (JOIN ... ON / USING): its children are the table or join
  // before it, the joined table, then a Where named "ON" or a Value List named
  // "USING"; 0 for a plain table reference.
  enum JoinType : long { NoJoin = 0, InnerJoin, LeftJoin, RightJoin, FullJoin, CrossJoin };
  long JoinKind() const { return Int(7); }
  void JoinKind(long kind) { Int(7, kind); }
  long Natural() const { return Int(6); }
  void Natural(long n) { Int(6, n); }
  // The join's keywords ("LEFT OUTER JOIN", "NATURAL INNER JOIN"); empty for a plain table.
  std::string JoinText() const;
  // The nodes validation meets, by the clause they were met in: each list
  // refers to nodes of the tree (the node itself is appended, nothing owned).
  enum ColumnList { SelectCols, InsertCols, UpdateCols, WhereCols, ConnectByCols, StartWithCols, GroupByCols,
                    OrderByCols, HavingCols, HintsList, kLists };
  void AddTo(ColumnList list, ZKSM_Entity& node) { m_lists[list].Insert(&node, 0); }
  long CountOf(ColumnList list) const { return m_lists[list].Count(); }
  ZKSM_Entity* EntryOf(ColumnList list, long i) const { return static_cast<ZKSM_Entity*>(m_lists[list].Element(i)); }
#define ZKSM_COLUMN_LIST(name, list)                                                             \
  void Add##name##Column(ZKSM_Entity& column) { AddTo(list, column); }                          \
  ZKSM_ColumnRef* name##Column(long i) const { return static_cast<ZKSM_ColumnRef*>(EntryOf(list, i)); } \
  long name##ColumnCount() const { return CountOf(list); }                                      \
  ZKAR_Array& name##Columns() { return m_lists[list]; }
  ZKSM_COLUMN_LIST(Select, SelectCols)
  ZKSM_COLUMN_LIST(Insert, InsertCols)
  ZKSM_COLUMN_LIST(Update, UpdateCols)
  ZKSM_COLUMN_LIST(Where, WhereCols)
  ZKSM_COLUMN_LIST(ConnectBy, ConnectByCols)
  ZKSM_COLUMN_LIST(StartWith, StartWithCols)
  ZKSM_COLUMN_LIST(GroupBy, GroupByCols)
  ZKSM_COLUMN_LIST(OrderBy, OrderByCols)
  ZKSM_COLUMN_LIST(Having, HavingCols)
#undef ZKSM_COLUMN_LIST
  void AddHint(ZKSM_Entity& hint) { AddTo(HintsList, hint); }
  ZKSM_Hint* Hint(long i) const { return static_cast<ZKSM_Hint*>(EntryOf(HintsList, i)); }
  long HintCount() const { return CountOf(HintsList); }
  ZKAR_Array& Hints() { return m_lists[HintsList]; }
  void Clear();
  // The table a lookup found for the reference (through its synonyms), whose
  // columns the dictionary lists; empty until one was found.
  const ZKST_String& ResolvedOwner() const { return m_resolved_owner; }
  const ZKST_String& ResolvedName() const { return m_resolved_name; }
  void Resolved(const ZKST_String& owner, const ZKST_String& name) {
    m_resolved_owner = owner;
    m_resolved_name = name;
  }

 protected:
  ZKST_String DumpText() const override;

 private:
  ZKAR_Array m_lists[kLists];  // refer to nodes of the tree
  ZKST_String m_resolved_owner, m_resolved_name;
};

class ZKFC_API ZKSM_Parameter : public ZKSM_Entity {
 public:
  ZKSM_Parameter() : ZKSM_Entity(Parameter, "Parameter", false) {}
  ZKSM_Parameter(const ZKSM_Parameter& other) : ZKSM_Entity(other) {}
  ZKEL_Element* Clone() const override { return new ZKSM_Parameter(*this); }
  void Validate() override;

 protected:
  ZKST_String DumpText() const override;
};

class ZKFC_API ZKSM_Expression : public ZKSM_Entity {
 public:
  ZKSM_Expression() : ZKSM_Entity(ZKSM_Entity::Expression, "Expression", false) {}
  ZKSM_Expression(const ZKSM_Expression& other) : ZKSM_Entity(other) {}
  ~ZKSM_Expression() override;
  ZKEL_Element* Clone() const override { return new ZKSM_Expression(*this); }
  void Validate() override;
  SqlVerb Verb() const { return static_cast<SqlVerb>(Int(0)); }
  void Verb(long n) { Int(0, n); }
  long ReadOnly() const { return Int(1); }
  void ReadOnly(long n) { Int(1, n); }
  long IsFlagSet(long mask) const { return m_flags & mask; }
  void FlagsOr(long bits) { m_flags |= bits; }
  using ZKSM_Entity::AddTableRef;  // the child a node adds
  void AddTableRef(ZKSM_TableRef& table) { m_tables.Insert(&table, 0); }
  ZKSM_TableRef* TableRef(long i) const { return static_cast<ZKSM_TableRef*>(m_tables.Element(i)); }
  long TableCount() const { return m_tables.Count(); }
  ZKAR_Array& Tables() { return m_tables; }
  // The clauses of the expression (nodes of the tree, null when it has none).
#define ZKSM_CLAUSE(name, slot)                                \
  ZKSM_Entity* name() const { return m_clauses[slot]; }        \
  void name(ZKSM_Entity& clause) { m_clauses[slot] = &clause; }
  ZKSM_CLAUSE(HintList, 0)
  ZKSM_CLAUSE(Where, 1)
  ZKSM_CLAUSE(Having, 2)
  ZKSM_CLAUSE(OrderBy, 3)
  ZKSM_CLAUSE(GroupBy, 4)
  ZKSM_CLAUSE(SelectList, 5)
  ZKSM_CLAUSE(StartWith, 6)
  ZKSM_CLAUSE(ConnectBy, 7)
  ZKSM_CLAUSE(UpdateList, 8)
  ZKSM_CLAUSE(InsertList, 9)
#undef ZKSM_CLAUSE
  // The children of the hint list, 0 without one.
  long HintCount() const { return m_clauses[0] ? m_clauses[0]->ChildCount() : 0; }
  void AddTempColumn(ZKSM_Entity& column);
  // Forgets what validation recorded: tables, clauses, flags, alias columns.
  void ResetValidation();
  long TempColumnCount() const { return m_temp ? m_temp->Count() : 0; }
  ZKSM_Entity* TempColumn(long i) const { return m_temp ? static_cast<ZKSM_Entity*>(m_temp->Element(i)) : nullptr; }

 private:
  ZKAR_Array m_tables;  // refers to nodes of the tree
  ZKSM_Entity* m_clauses[10] = {};
  ZKAR_Array* m_temp = nullptr;  // owned array; its entries are nodes of the tree
  long m_flags = 0;
};

class ZKFC_API ZKSM_Literal : public ZKSM_Entity {
 public:
  enum LiteralDatatype : long { StringType = 1, IntegerType = 2, FloatType = 3 };
  ZKSM_Literal() : ZKSM_Entity(Literal, "Literal", true) {}
  ZKSM_Literal(const ZKSM_Literal& other) : ZKSM_Entity(other) {}
  ZKEL_Element* Clone() const override { return new ZKSM_Literal(*this); }
  long Datatype() const { return Int(0); }
  const ZKST_String& StringValue() const { return String(0); }
  long IntValue() const { return Int(1); }
  double FloatValue() const { return Flt(0); }
  void StringValue(const ZKST_String& text);
  void IntValue(long n);
  void FloatValue(double x);
  // The text of a numeric literal as written (Int slot 2 set), which the
  // formatter writes in place of the value's own text.
  void WrittenText(const ZKST_String& text) {
    String(0, text);
    Int(2, 1);
  }
  long IsWritten() const { return Int(2); }

 protected:
  ZKST_String DumpText() const override { return String(0); }
};

class ZKFC_API ZKSM_SortItem : public ZKSM_Entity {
 public:
  ZKSM_SortItem() : ZKSM_Entity(SortItem, "Sort Item", true) {}
  ZKSM_SortItem(const ZKSM_SortItem& other) : ZKSM_Entity(other) {}
  ZKEL_Element* Clone() const override { return new ZKSM_SortItem(*this); }
  void Validate() override;
  void SetDescending() { Int(0, 1); }
  void SetAscending() { Int(0, 0); }
  long Descending() const { return Int(0) == 1 ? 1 : 0; }
  long Ascending() const { return Int(0) == 0 ? 1 : 0; }
  long Aggregate() const { return Int(1); }
  void Aggregate(long n) { Int(1, n); }

 protected:
  ZKST_String DumpText() const override { return ZKST_String(Descending() ? "Descending" : "Ascending"); }
};

// The typed adders, now that every kind is declared.
inline ZKSM_TopEntity* ZKSM_Entity::AddTopEntity() { return static_cast<ZKSM_TopEntity*>(AddChild(TopEntity)); }
inline ZKSM_TableRef* ZKSM_Entity::AddTableRef() { return static_cast<ZKSM_TableRef*>(AddChild(TableRef)); }
inline ZKSM_ColumnRef* ZKSM_Entity::AddColumnRef() { return static_cast<ZKSM_ColumnRef*>(AddChild(ColumnRef)); }
inline ZKSM_Parameter* ZKSM_Entity::AddParameter() { return static_cast<ZKSM_Parameter*>(AddChild(Parameter)); }
inline ZKSM_Function* ZKSM_Entity::AddFunction() { return static_cast<ZKSM_Function*>(AddChild(Function)); }
inline ZKSM_ValueList* ZKSM_Entity::AddValueList() { return static_cast<ZKSM_ValueList*>(AddChild(ValueList)); }
inline ZKSM_Operator* ZKSM_Entity::AddOperator() { return static_cast<ZKSM_Operator*>(AddChild(Operator)); }
inline ZKSM_RelOperator* ZKSM_Entity::AddRelOperator() { return static_cast<ZKSM_RelOperator*>(AddChild(RelOperator)); }
inline ZKSM_Where* ZKSM_Entity::AddWhere() { return static_cast<ZKSM_Where*>(AddChild(Where)); }
inline ZKSM_OrderBy* ZKSM_Entity::AddOrderBy() { return static_cast<ZKSM_OrderBy*>(AddChild(OrderBy)); }
inline ZKSM_GroupBy* ZKSM_Entity::AddGroupBy() { return static_cast<ZKSM_GroupBy*>(AddChild(GroupBy)); }
inline ZKSM_ConnectBy* ZKSM_Entity::AddConnectBy() { return static_cast<ZKSM_ConnectBy*>(AddChild(ConnectBy)); }
inline ZKSM_StartWith* ZKSM_Entity::AddStartWith() { return static_cast<ZKSM_StartWith*>(AddChild(StartWith)); }
inline ZKSM_Having* ZKSM_Entity::AddHaving() { return static_cast<ZKSM_Having*>(AddChild(Having)); }
inline ZKSM_TableList* ZKSM_Entity::AddTableList() { return static_cast<ZKSM_TableList*>(AddChild(TableList)); }
inline ZKSM_SelectList* ZKSM_Entity::AddSelectList() { return static_cast<ZKSM_SelectList*>(AddChild(SelectList)); }
inline ZKSM_UpdateList* ZKSM_Entity::AddUpdateList() { return static_cast<ZKSM_UpdateList*>(AddChild(UpdateList)); }
inline ZKSM_InsertList* ZKSM_Entity::AddInsertList() { return static_cast<ZKSM_InsertList*>(AddChild(InsertList)); }
inline ZKSM_Hint* ZKSM_Entity::AddHint() { return static_cast<ZKSM_Hint*>(AddChild(Hint)); }
inline ZKSM_HintList* ZKSM_Entity::AddHintList() { return static_cast<ZKSM_HintList*>(AddChild(HintList)); }
inline ZKSM_SetUnion* ZKSM_Entity::AddSetUnion() { return static_cast<ZKSM_SetUnion*>(AddChild(SetUnion)); }
inline ZKSM_SetIntersect* ZKSM_Entity::AddSetIntersect() { return static_cast<ZKSM_SetIntersect*>(AddChild(SetIntersect)); }
inline ZKSM_SetMinus* ZKSM_Entity::AddSetMinus() { return static_cast<ZKSM_SetMinus*>(AddChild(SetMinus)); }
inline ZKSM_QuerySpec* ZKSM_Entity::AddQuerySpec() { return static_cast<ZKSM_QuerySpec*>(AddChild(QuerySpec)); }
inline ZKSM_Expression* ZKSM_Entity::AddExpression() { return static_cast<ZKSM_Expression*>(AddChild(Expression)); }
inline ZKSM_Statement* ZKSM_Entity::AddStatement() { return static_cast<ZKSM_Statement*>(AddChild(Statement)); }
inline ZKSM_Literal* ZKSM_Entity::AddLiteral() { return static_cast<ZKSM_Literal*>(AddChild(Literal)); }
inline ZKSM_SortItem* ZKSM_Entity::AddSortItem() { return static_cast<ZKSM_SortItem*>(AddChild(SortItem)); }
