/*
 * Holds one SQL statement with its text, its parse tree and the entity tree built from that, and
 * supplies the name rules used when SQL is written out. New text passes through Statement, which
 * drops whatever was derived from the old text; a parse tree handed to Tree is then turned into
 * entities under the root that MakeRoot provides. The release flag decides whether this object
 * frees the parse tree, while the entity root is deleted with the object unless QueryTree has
 * detached it. The naming helpers build on each other: BuildName asks IsQuoted, which asks
 * IsReservedWord.
 */
#include "zksm_sql.h"

#include <cstring>
#include <string>
#include <unordered_set>

#include "zkdb_connection.h"
#include "zkmm_message.h"
#include "zkpr_parser_mwro.h"
#include "zksm_sqlobject.h"
#include "zkut_lock.h"
#include "zkut_workbench.h"
#include "zksm_entity.h"

namespace {

bool Upper_letter(unsigned char c) { return c >= 'A' && c <= 'Z'; }
bool Digit(unsigned char c) { return c >= '0' && c <= '9'; }

}  // namespace

// A tree passed in stays the caller's, so the release flag starts at 0; without one it starts at
// 1. The root must exist before BuildQueryTree runs.
ZKSM_Sql::ZKSM_Sql(zkpr_tree* tree) : m_tree(tree), m_release_tree(tree ? 0 : 1) {
  MakeRoot();
  if (tree) BuildQueryTree();
}

// The parse tree and the entity tree are not taken over: the copy gets an empty root of its own.
// The object list is shared by pointer, so a copy that is to receive new text must first be given
// another list or none, as SubParse does; otherwise Statement would empty the list for both.
ZKSM_Sql::ZKSM_Sql(const ZKSM_Sql& other)
    : m_ast_cb(other.m_ast_cb),
      m_error_cb(other.m_error_cb),
      m_optimize_cb(other.m_optimize_cb),
      m_object_list(other.m_object_list),
      m_id(other.m_id),
      m_cache_address(other.m_cache_address),
      m_original_hash(other.m_original_hash),
      m_ref_count(other.m_ref_count),
      m_statement(other.m_statement),
      m_caller_name(other.m_caller_name),
      m_caller_type(other.m_caller_type),
      m_partial_validation(other.m_partial_validation),
      m_valid_count(other.m_valid_count),
      m_invalid_count(other.m_invalid_count),
      m_no_signal(other.m_no_signal),
      m_mod(other.m_mod),
      m_flags(other.m_flags),
      m_user_list(other.m_user_list) {
  MakeRoot();
}

ZKSM_Sql::~ZKSM_Sql() {
  if (m_release_tree) ZKPR_Parser::Release_tree(m_tree);
  delete m_query_tree;
}

// Does nothing when a root exists, so methods that need one can call it freely, even after
// QueryTree has taken the root away. The owner link is what lets an entity find its way back to
// this statement.
void ZKSM_Sql::MakeRoot() {
  if (m_query_tree) return;
  m_query_tree = new ZKSM_TopEntity();
  m_query_tree->OwnerSql(this);
}

void ZKSM_Sql::Statement(const ZKST_String& text) {
  m_statement = text;
  if (m_release_tree) ZKPR_Parser::Release_tree(m_tree);
  // Cleared whether or not it was released, so that neither the destructor nor a later Tree call
  // frees the old tree again.
  m_tree = nullptr;
  if (m_query_tree) m_query_tree->PurgeChildren(1);
  if (m_object_list) m_object_list->Purge();
}

// Counts characters, not bytes: UTF-8 continuation bytes have the form 10xxxxxx and are skipped,
// so a two-byte letter counts as 1.
long ZKSM_Sql::Length() const {
  long n = 0;
  for (unsigned char c : m_statement.Text())
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

void ZKSM_Sql::Tree(zkpr_tree* tree) {
  // Setting the same tree again must not free it, since it is still used below.
  if (m_release_tree && tree != m_tree) ZKPR_Parser::Release_tree(m_tree);
  m_tree = tree;
  if (tree) BuildQueryTree();
}

// With delete_old 0 the old root survives and belongs to whoever fetched it before; SubParse takes
// its result out of a temporary statement this way.
void ZKSM_Sql::QueryTree(ZKSM_TopEntity* root, long delete_old) {
  if (delete_old && m_query_tree && m_query_tree != root) delete m_query_tree;
  m_query_tree = root;
}

void ZKSM_Sql::Id(long id) {
  // A new id means another statement, so the old text goes together with its trees and listed
  // objects.
  Statement(ZKST_String());
  m_id = id;
}

void ZKSM_Sql::SqlHashId(const uint8_t* hash16) { std::memcpy(m_sql_hash, hash16, sizeof m_sql_hash); }

void ZKSM_Sql::Keld(long n) {
  m_keld = n;
  MakeRoot();
  m_query_tree->KeldId(n);
}

void ZKSM_Sql::Flags(long flags) {
  m_flags = flags;
  MakeRoot();
  // The entity flags are shared by the whole class, so this changes how entities of other
  // statements are formatted too.
  ZKSM_Entity::Flags(m_flags);
}

void ZKSM_Sql::Dump() {
  ZKFL_Print print;
  Dump(print);
}

void ZKSM_Sql::Dump(ZKFL_Print& print) {
  MakeRoot();
  m_query_tree->Dump(print, 0);
}

void ZKSM_Sql::Dump(ZKSM_Entity& entity) {
  ZKFL_Print print;
  entity.Dump(print, 0);
}

void ZKSM_Sql::Dump(ZKFL_Print& print, ZKSM_Entity& entity) { entity.Dump(print, 0); }

ZKSM_Entity* ZKSM_Sql::NewEntity(ZKSM_Entity::EntityType type) {
  using E = ZKSM_Entity;
  switch (type) {
    case E::TopEntity: return new ZKSM_TopEntity();
    case E::TableRef: return new ZKSM_TableRef();
    case E::ColumnRef: return new ZKSM_ColumnRef();
    case E::Parameter: return new ZKSM_Parameter();
    case E::Function: return new ZKSM_Function();
    case E::ValueList: return new ZKSM_ValueList();
    case E::Operator: return new ZKSM_Operator();
    case E::RelOperator: return new ZKSM_RelOperator();
    case E::Where: return new ZKSM_Where();
    case E::OrderBy: return new ZKSM_OrderBy();
    case E::GroupBy: return new ZKSM_GroupBy();
    case E::ConnectBy: return new ZKSM_ConnectBy();
    case E::StartWith: return new ZKSM_StartWith();
    case E::Having: return new ZKSM_Having();
    case E::TableList: return new ZKSM_TableList();
    case E::SelectList: return new ZKSM_SelectList();
    case E::UpdateList: return new ZKSM_UpdateList();
    case E::InsertList: return new ZKSM_InsertList();
    case E::Hint: return new ZKSM_Hint();
    case E::HintList: return new ZKSM_HintList();
    case E::SetUnion: return new ZKSM_SetUnion();
    case E::SetIntersect: return new ZKSM_SetIntersect();
    case E::SetMinus: return new ZKSM_SetMinus();
    case E::QuerySpec: return new ZKSM_QuerySpec();
    case E::Expression: return new ZKSM_Expression();
    case E::Statement: return new ZKSM_Statement();
    case E::Literal: return new ZKSM_Literal();
    case E::SortItem: return new ZKSM_SortItem();
  }
  // A value outside the cases still yields an object, but a plain ZKSM_Entity, which must not be
  // cast to ZKSM_TopEntity.
  return new ZKSM_Entity(E::TopEntity);
}

const ZKST_String& ZKSM_Sql::Identifier() {
  static const ZKST_String text("/*ZK*/");
  return text;
}

const ZKST_String& ZKSM_Sql::SystemPrefixes() {
  static const ZKST_String text("V$\"X$\"QLB$\"SQL$\"QLBVMS$");
  return text;
}

// The order of the tests sets the precedence. State 0x28 has both 0x20 and 0x08 and gives 64,
// whereas 0x30 gives 32 because 0x20 is tested before 0x10. Bit 0x2000 in kind overrides all of
// that, leaving only 8 or 64.
long ZKSM_Sql::GetStatus(unsigned long kind, unsigned long state) {
  if ((kind & 0x2000) && (state & 0x800)) return 8;
  if (kind & 0x2000) return 64;
  if ((state & 0x20) && (state & 0x08)) return 64;
  if (state & 0x20) return 32;
  if (state & 0x08) return 8;
  if (state & 0x10) return 16;
  if (state & 0x40) return 64;
  if (state & 0x40000) return 0x40000;
  return 64;
}

long ZKSM_Sql::IsSystemEntity(const ZKST_String& name) {
  const std::string& text = name.Text();
  const std::string& prefixes = SystemPrefixes().Text();
  size_t from = 0;
  while (from <= prefixes.size()) {
    size_t to = prefixes.find('"', from);
    if (to == std::string::npos) to = prefixes.size();
    const std::string prefix = prefixes.substr(from, to - from);
    // An empty prefix would match every name, so it is skipped. The comparison is case-sensitive:
    // V$SESSION matches V$, v$session does not.
    if (!prefix.empty() && text.compare(0, prefix.size(), prefix) == 0) return 1;
    from = to + 1;
  }
  return 0;
}

long ZKSM_Sql::IsReservedWord(const ZKST_String& word) {
  // the dialect's reserved keywords (its terminals spelt with a capital first that the
  // grammar does not list as unreserved), looked up by hash: the formatter asks for every
  // name it writes
  static const std::unordered_set<std::string> words = [] {
    std::unordered_set<std::string> set;
    for (long t = 1; t <= zkpr_mwro_tables.nt; ++t) {
      const char* name = zkpr_mwro_tables.v[t];
      if (name && Upper_letter(static_cast<unsigned char>(name[0])) && zkpr_mwro_tables.reserved_words[t])
        set.insert(name);
    }
    return set;
  }();
  const std::string& text = word.Text();
  return !text.empty() && Upper_letter(static_cast<unsigned char>(text[0])) && words.count(text) ? 1 : 0;
}

// Answers 1 when the name can't be written bare: EMP_1 gives 0, while emp, 1A, an empty name and a
// reserved word give 1. A nonzero skip_reserved lets reserved words pass as bare names.
long ZKSM_Sql::IsQuoted(const ZKST_String& name, long skip_reserved) {
  const std::string& s = name.Text();
  if (s.empty() || !Upper_letter(static_cast<unsigned char>(s[0]))) return 1;
  for (size_t i = 1; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (!Upper_letter(c) && !Digit(c) && c != '_' && c != '$' && c != '#') return 1;
  }
  if (skip_reserved) return 0;
  return IsReservedWord(name) ? 1 : 0;
}

ZKST_String& ZKSM_Sql::BuildName(ZKST_String& out, const ZKST_String& name, long skip_reserved, long flags) {
  if (!IsQuoted(name, skip_reserved)) {
    out = name;
    if (flags & 0x01)
      out.DownCase();
    else
      out.UpCase();
    return out;
  }
  std::string quoted = "\"";
  for (char c : name.Text()) {
    quoted += c;
    // A quote inside the name is doubled, so a"b becomes "a""b".
    if (c == '"') quoted += '"';
  }
  quoted += '"';
  out = ZKST_String(quoted);
  return out;
}

ZKST_String& ZKSM_Sql::BuildName(ZKST_String& out, const ZKST_String& owner, const ZKST_String& name,
                                 long skip_reserved, long flags) {
  // Built in locals, so out may be the same string as owner or name. For SCOTT and my tab the
  // result is SCOTT."my tab"; an empty owner leaves out the dot as well.
  ZKST_String result, part;
  if (owner.IsNotEmpty()) result = BuildName(part, owner, skip_reserved, flags);
  if (result.IsNotEmpty()) result += ".";
  result += BuildName(part, name, skip_reserved, flags);
  out = result;
  return out;
}

void ZKSM_Sql::Edit(ZKST_String& text) const {
  std::string s = text.Text();
  while (!s.empty() && std::strchr(" \t\r\n\f\v", s.back())) s.pop_back();
  text = ZKST_String(s);
  if (IsQuoted(text, 0)) return;
  size_t b = 0;
  while (b < s.size() && std::strchr(" \t\r\n\f\v", s[b])) ++b;
  text = ZKST_String(s.substr(b));
  text.UpCase();
}

ZKSM_SqlObject* ZKSM_Sql::FirstObject() {
  return m_object_list ? static_cast<ZKSM_SqlObject*>(m_object_list->First()) : nullptr;
}

ZKSM_SqlObject* ZKSM_Sql::NextObject() {
  return m_object_list ? static_cast<ZKSM_SqlObject*>(m_object_list->Next()) : nullptr;
}

void ZKSM_Sql::AddObject(const ZKSM_SqlObject& object) {
  // The list is created on first use, so a copy of this statement made earlier does not see it.
  if (!m_object_list) m_object_list = new ZKLI_List(ZKLI_CLONE);
  m_object_list->Append(const_cast<ZKSM_SqlObject*>(&object));
}

void ZKSM_Sql::AddToViewList(ZKSM_Entity& entity) {
  if (!m_view_list) return;
  for (long i = 0; i < m_view_list->Count(); ++i) {
    const auto* listed = static_cast<const ZKSM_Entity*>((*m_view_list)[i]);
    // Int(0) serves as the identity here: an entity whose value is already listed is not added
    // twice.
    if (listed && listed->Int(0) == entity.Int(0)) return;
  }
  ZKSM_TableRef copy(entity, 0);
  m_view_list->Append(&copy, ZKLI_CLONE);  // a copy whatever the list's own rule
}

void ZKSM_Sql::GetErrorText(ZKST_String& text, long left_margin, long right_margin) {
  ZKMM_Message::DumpMessages(text, static_cast<unsigned long>(left_margin), static_cast<unsigned long>(right_margin));
}

ZKST_String& ZKSM_Sql::GetDefaultTargetUser(ZKST_String& user) const {
  user = ZKDB_Connection::Target().User();
  user.UpCase();
  return user;
}
