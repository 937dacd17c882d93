// One SQL statement of the model: its text, parse tree, entity tree and
// repository identity; the naming rules for identifiers; script execution.
#pragma once

#include "zkfc_api.h"

#include <cstdint>
#include <string>
#include <vector>

#include "zk_type.h"
#include "zkli_list.h"
#include "zkpr_callbacks.h"
#include "zksm_entity.h"
#include "zkst_string.h"
#include "zkva_int.h"

struct zkpr_tree;
class ZKDB_ReadWriteTxn;
class ZKPR_Parser;
class ZKSM_SqlObject;

class ZKFC_API ZKSM_Sql {
 public:
  explicit ZKSM_Sql(zkpr_tree* tree = nullptr);
  ZKSM_Sql(const ZKSM_Sql& other);
  ZKSM_Sql& operator=(const ZKSM_Sql&) = delete;
  virtual ~ZKSM_Sql();
  virtual ZKSM_Sql* Clone() const { return new ZKSM_Sql(*this); }
  virtual long LookupObject(ZKSM_SqlObject&) { return 0; }
  virtual long ValidateEntity(ZKSM_Entity*, ZKSM_Entity*) { return 1; }

  // ---- text and parse tree ----
  const ZKST_String& Statement() const { return m_statement; }
  ZKST_String* AddrStatement() { return &m_statement; }
  void Statement(const ZKST_String& text);
  long Length() const;
  zkpr_tree* Tree() const { return m_tree; }
  zkpr_tree** TreePtr() { return &m_tree; }
  void Tree(zkpr_tree* tree);
  void ReleaseTree(long release) { m_release_tree = release; }
  long ReleaseTree() const { return m_release_tree; }
  void BuildQueryTree();
  // Parsing and interpretation: the statement's text into its parse tree and
  // entity tree. Parse throws the parser's errors; ParseSql answers 1 on any
  // ZKEX_Exception, else 0.
  void Parse(const ZKST_String& goal, long add_semicolon);
  long ParseSql(const ZKST_String& text);
  // A DML statement as written inside PL/SQL, or a PL/SQL block: parsed with
  // "zkwk_req_dml" unless a tree is held already and validated; the root takes
  // the statement's Id as its SqlId and every node its Keld.
  void Analyze();
  // Resolves the entity tree's names; throws ZKSM_Error with 7053 when some
  // were invalid and tolerated, or with the status that ended the walk.
  void Validate();
  // Signal 7139, 7138 or 7073 with these inserts and throw ZKSM_Error.
  [[noreturn]] static void LogInvalid(const ZKST_String& path, const ZKST_String& caller, long line, long column);
  [[noreturn]] static void LogAmbig(const ZKST_String& path, const ZKST_String& caller, long line, long column);
  [[noreturn]] static void LogNotFound(const ZKST_String& what, const ZKST_String& where);
  static zkpr_tree* OptimizeTree(zkpr_tree* node);
  static long CheckNodes(zkpr_tree* node);
  void Interpret(zkpr_tree* node, ZKSM_Entity& entity);
  // The entity tree formatted into the statement text (flags of the statement).
  void Format(long left_margin = 0, long right_margin = 0);
  // The names of the statement's binds, each once, in order of first use.
  std::vector<std::string> BindNames() const;
  ZKSM_TopEntity* QueryTree() const { return m_query_tree; }
  void QueryTree(ZKSM_TopEntity* root, long delete_old);
  // The expressions the root lists (validation fills the list), 0-based.
  long ExpressionCount() const { return m_query_tree ? m_query_tree->ExpressionCount() : 0; }
  ZKSM_Expression* GetExpression(long i) const { return m_query_tree->Expression(i); }

  void AstCallback(ZKPR_AstCallback& cb) { m_ast_cb = &cb; }
  void ErrorCallback(ZKPR_ErrorCallback& cb) { m_error_cb = &cb; }
  void OptimizeCallback(ZKPR_OptimizeCallback& cb) { m_optimize_cb = &cb; }

  // ---- identity and attributes ----
  long Id() const { return m_id; }
  void Id(long id);
  ZKVA_Int* AddrId() { return &m_id; }
  const uint8_t* SqlHashId() const { return m_sql_hash; }
  void SqlHashId(const uint8_t* hash16);
  unsigned long OriginalHashId() const { return static_cast<uint32_t>(static_cast<long>(m_original_hash)); }
  void OriginalHashId(unsigned long n) { m_original_hash = static_cast<long>(static_cast<int32_t>(n)); }
  const ZKST_String& CacheAddress() const { return m_cache_address; }
  void CacheAddress(const ZKST_String& s) { m_cache_address = s; }
  ZKST_String* AddrCacheAddress() { return &m_cache_address; }
  ZKVA_Int* AddrOriginalHashId() { return &m_original_hash; }
  long Keld() const { return m_keld; }
  void Keld(long n);
  ZKVA_Int* AddrKeld() { return &m_keld; }
  zk_type_t CallerType() const { return m_caller_type; }
  void CallerType(zk_type_t t) { m_caller_type = t; }
  const ZKST_String& CallerName() const { return m_caller_name; }
  void CallerName(const ZKST_String& s) { m_caller_name = s; }
  const ZKST_String& ActualOwner() const { return m_actual_owner; }
  void ActualOwner(const ZKST_String& s) { m_actual_owner = s; }
  long Parent() const { return m_parent; }
  void Parent(long n) { m_parent = n; }
  // ---- validation options and counters ----
  long PartialValidation() const { return m_partial_validation; }
  void PartialValidation(long n) { m_partial_validation = n; }
  long NoSignal() const { return m_no_signal; }
  void NoSignal(long n) { m_no_signal = n; }
  void IncrementValid() { ++m_valid_count; }
  void IncrementInvalid() { ++m_invalid_count; }
  long ValidCount() const { return m_valid_count; }
  long InValidCount() const { return m_invalid_count; }
  long Mod() const { return m_mod; }
  void Mod(long n) { m_mod = n; }
  void ModOr(long bits) { m_mod |= bits; }
  long ModIsSet(long mask) const { return static_cast<int32_t>(m_mod & mask) > 0 ? 1 : 0; }
  long Flags() const { return m_flags; }
  long FlagIsSet(long mask) const { return static_cast<int32_t>(m_flags & mask) > 0 ? 1 : 0; }
  void Flags(long flags);
  void FlagsOr(long bits) { Flags(m_flags | bits); }
  ZKLI_List* ObjectList() const { return m_object_list; }
  void ObjectList(ZKLI_List* list) { m_object_list = list; }
  long ObjectCount() const { return m_object_list ? m_object_list->Count() : 0; }
  // Walk the object list with its cursor; null at the end or without a list.
  ZKSM_SqlObject* FirstObject();
  ZKSM_SqlObject* NextObject();
  // Appends by the list's own rule; without a list one that keeps copies is
  // made (and left to the caller to release, like a list that was set).
  void AddObject(const ZKSM_SqlObject& object);
  ZKLI_List* UserList() const { return m_user_list; }
  void UserList(ZKLI_List* list) { m_user_list = list; }
  ZKLI_List* ViewList() const { return m_view_list; }
  void ViewList(ZKLI_List* list) { m_view_list = list; }
  ZKLI_List& ViewColumnsList() { return m_view_columns; }
  long ViewCount() const { return m_view_count; }
  // Lists a copy of a table reference (no children) once per TableId; nothing without a view list.
  void AddToViewList(ZKSM_Entity& entity);
  // The pending messages as text (ZKMM_Message::DumpMessages).
  void GetErrorText(ZKST_String& text, long left_margin, long right_margin);

  // ---- dump and factory ----
  void Dump();
  void Dump(ZKFL_Print& print);
  void Dump(ZKSM_Entity& entity);
  void Dump(ZKFL_Print& print, ZKSM_Entity& entity);
  static ZKSM_Entity* NewEntity(ZKSM_Entity::EntityType type);
  static ZKSM_Entity* ParentItem(ZKSM_Entity& entity, ZKSM_Entity::EntityType type) { return entity.ParentItem(type); }

  // ---- class-wide texts and naming rules ----
  static const ZKST_String& Identifier();
  static const ZKST_String& SystemPrefixes();
  static const char* DefaultCache() { return "EEEEEEEEEEEEEEEE"; }
  // How a script file is read: comments, hints, remarks, nested blocks,
  // statements split at their ends, the saved source of each.
  static void ScriptSettings(ZKPR_Parser& parser);
  static const char* Terminators() { return "(),[]{}\\`;?@."; }
  static const char* Operators() { return "!%&*+-/<=>~^|:"; }
  static long GetStatus(unsigned long kind, unsigned long state);
  static long IsSystemEntity(const ZKST_String& name);
  static long IsQuoted(const ZKST_String& name, long skip_reserved);
  static ZKST_String& BuildName(ZKST_String& out, const ZKST_String& name, long skip_reserved, long flags);
  static ZKST_String& BuildName(ZKST_String& out, const ZKST_String& owner, const ZKST_String& name,
                                long skip_reserved, long flags);
  static long IsReservedWord(const ZKST_String& word);
  void Edit(ZKST_String& text) const;
  static constexpr long m_segment_size = 2000;
  static constexpr long m_plan_mask_id = 0;

  // ---- the repository (ZK_SQL) ----
  // SqlHashId := the MD5 digest of the statement's bytes.
  void ComputeHash();
  // Stores the statement as a new row (a new Id, reference count 1); a final ";" is dropped.
  void Insert();
  // Loads the row of Id; with modification flag 1 the entity tree too.
  void Select();
  // Releases one reference to the row of Id; the last deletes it, its nodes and its plan.
  void Delete();
  void DeleteSemanticInfo();
  long RefCount() const { return m_ref_count; }

  // ---- execution plans (lists of ZKSM_Plan) ----
  // Explains the statement on the target into the plan table under id and
  // reads the rows; a failed explain leaves the list empty or partial and
  // no message pending.
  void ExtractPlan(ZKLI_List& plans, long id, const ZKST_String& statement, const ZKST_String& table);
  // Replaces the stored plan of statement id in ZK_SQL_PLAN by the records.
  void InsertPlan(long id, ZKLI_List& plans);
  void SelectPlan(long id, ZKLI_List& plans);
  void SelectPlan(ZKDB_ReadWriteTxn& txn, long id, ZKLI_List& plans, const ZKST_String& table);
  void DeletePlan(long id);
  // Creates or drops a plan table of the caller's naming ([owner.]name) within txn.
  void AddTemporaryPlanTable(ZKDB_ReadWriteTxn& txn, ZKST_String& table);
  void RemoveTemporaryPlanTable(ZKDB_ReadWriteTxn& txn, const ZKST_String& table);

  // ---- script execution ----
  void ExecuteFile(ZKDB_ReadWriteTxn& txn, const ZKST_String& file);
  static void ExecuteCommand(ZKDB_ReadWriteTxn& txn, const ZKST_String& text);

 protected:
  // The user of the target connection, upper-cased.
  ZKST_String& GetDefaultTargetUser(ZKST_String& user) const;

 private:
  void MakeRoot();

  ZKPR_AstCallback* m_ast_cb = nullptr;
  ZKPR_ErrorCallback* m_error_cb = nullptr;
  ZKPR_OptimizeCallback* m_optimize_cb = nullptr;
  ZKLI_List* m_object_list = nullptr;
  ZKVA_Int m_id;
  ZKST_String m_cache_address;
  uint8_t m_sql_hash[16] = {};
  ZKVA_Int m_original_hash;
  ZKVA_Int m_ref_count;
  ZKST_String m_statement, m_actual_owner, m_caller_name;
  zk_type_t m_caller_type = static_cast<zk_type_t>(-999);
  zkpr_tree* m_tree = nullptr;
  long m_release_tree = 1;
  long m_parent = 0;
  ZKVA_Int m_keld;
  long m_partial_validation = 0, m_valid_count = 0, m_invalid_count = 0, m_no_signal = 0;
  ZKSM_TopEntity* m_query_tree = nullptr;
  long m_mod = 0, m_flags = 0;
  ZKLI_List* m_user_list = nullptr;
  ZKLI_List m_view_columns{ZKLI_CLONE};
  long m_view_count = 0;
  ZKLI_List* m_view_list = nullptr;
};

// The parser callback that runs each statement of a script file.
class ZKFC_API ZKSM_FileCallback : public ZKPR_AstCallback {
 public:
  ZKSM_FileCallback() = default;
  ZKSM_FileCallback(const ZKSM_FileCallback&) = default;
  ZKSM_FileCallback& operator=(const ZKSM_FileCallback&) = default;
  ZKPR_AstCallback* Clone() const override { return new ZKSM_FileCallback(*this); }
  void ProcessAst(zkpr_tree* tree) override;
  // The text that runs for a statement's tree and saved source: the final ";"
  // dropped, an EXECUTE wrapped into a block, the PL/SQL postfix appended to a
  // unit; `chars` receives the length of the unwrapped text in characters.
  static std::string StatementText(const zkpr_tree* tree, const std::string& src, size_t* chars);
  void Parse(ZKPR_Parser& parser) { m_parser = &parser; }
  void Transaction(ZKDB_ReadWriteTxn& txn) { m_txn = &txn; }
  ZKPR_Parser* Parser() const { return m_parser; }
  ZKDB_ReadWriteTxn* Transaction() const { return m_txn; }

 private:
  ZKPR_Parser* m_parser = nullptr;
  ZKDB_ReadWriteTxn* m_txn = nullptr;
};

// The exception the model throws with the number of the message it signalled.
class ZKFC_API ZKSM_Error {
 public:
  ZKSM_Error() = default;
  explicit ZKSM_Error(long status) : m_status(status) {}
  virtual ~ZKSM_Error() = default;
  virtual long Status() const { return m_status; }

 private:
  long m_status = 7031;
};
