// The statement repository: statements in ZK_SQL (text, digest, ids and a
// reference count), their entity trees in ZK_SQL_ENTITY, one row per node.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "zkdb_txn.h"
#include "zkex_exception.h"
#include "zkmm_message.h"
#include "zksm_apiinit.h"
#include "zksm_entity.h"
#include "zksm_sql.h"
#include "zkut_hash.h"
#include "zkut_workbench.h"
#include "zkva_binary.h"
#include "zkva_float.h"
#include "zkva_rowid.h"

namespace {

const char* const kNextId = "SELECT ZK_SQL_ID_SEQUENCE.NEXTVAL FROM ZK_REP_CONTROL";
const char* const kInsertSql =
    "INSERT INTO ZK_SQL (ZK_SQL_ID,ZK_REF_CNT,ZK_CACHE_ADDR,ZK_SQL_HASH_ID,ZK_TEXT,ZK_ID,ZK_ORIGINAL_HASH_ID,ZK_OWNER) "
    "VALUES (:1,:2,:3,:4,:5,:6,:7,:8)";
const char* const kLoadSql = "SELECT ZK_TEXT,ZK_CACHE_ADDR,ZK_ORIGINAL_HASH_ID,ZK_OWNER FROM ZK_SQL WHERE ZK_SQL_ID=:1";
const char* const kRefCount = "SELECT ZK_REF_CNT, ROWID FROM ZK_SQL WHERE ZK_SQL_ID=:1";
const char* const kDeleteSql = "DELETE FROM ZK_SQL WHERE ROWID=:1";
const char* const kRelease = "UPDATE ZK_SQL SET ZK_REF_CNT = ZK_REF_CNT - 1 WHERE ROWID=:1";
const char* const kFindNode = "SELECT ZK_ID FROM ZK_SQL_ENTITY WHERE ZK_SQL_ID=:1 AND ZK_TYPE=:2";
const char* const kChildren =
    "SELECT ZK_ID,ZK_TYPE FROM ZK_SQL_ENTITY WHERE ZK_SQL_ID=:1 AND ZK_PARENT=:2 ORDER BY ZK_SQL_ID,ZK_PARENT,"
    "ZK_POSITION ASC";
const char* const kDeleteNodes = "DELETE FROM ZK_SQL_ENTITY WHERE ZK_SQL_ID=:1";

// The node columns after ZK_SQL_ID and ZK_ID in the insert's order, from ZK_KELD to ZK_STR_05.
std::vector<std::string> NodeColumns() {
  std::vector<std::string> c = {"ZK_KELD",    "ZK_DATABASE",  "ZK_PARENT",   "ZK_TYPE", "ZK_LINE",    "ZK_COLUMN",
                                "ZK_ENDLINE", "ZK_ENDCOLUMN", "ZK_POSITION", "ZK_NAME", "ZK_TYPENAME"};
  char name[16];
  for (int i = 1; i <= 30; ++i) {
    std::snprintf(name, sizeof name, "ZK_INT_%02d", i);
    c.push_back(name);
  }
  for (int i = 1; i <= 10; ++i) {
    std::snprintf(name, sizeof name, "ZK_FLT_%02d", i);
    c.push_back(name);
  }
  for (int i = 1; i <= 5; ++i) {
    std::snprintf(name, sizeof name, "ZK_STR_%02d", i);
    c.push_back(name);
  }
  return c;
}

const std::string& InsertNodeText() {
  static const std::string text =
      "INSERT INTO ZK_SQL_ENTITY (ZK_SQL_ID, ZK_KELD,ZK_DATABASE,ZK_ID,ZK_PARENT,ZK_TYPE,ZK_LINE,ZK_COLUMN,"
      "ZK_ENDLINE,ZK_ENDCOLUMN,ZK_POSITION,ZK_NAME,ZK_TYPENAME, ZK_INT_01,ZK_INT_02,ZK_INT_03,ZK_INT_04,ZK_"
      "INT_05,ZK_INT_06,ZK_INT_07,ZK_INT_08,ZK_INT_09,ZK_INT_10,ZK_INT_11,ZK_INT_12,ZK_INT_13,ZK_INT_14,ZK_"
      "INT_15,ZK_INT_16,ZK_INT_17,ZK_INT_18,ZK_INT_19,ZK_INT_20,ZK_INT_21,ZK_INT_22,ZK_INT_23,ZK_INT_24,ZK_"
      "INT_25,ZK_INT_26,ZK_INT_27,ZK_INT_28,ZK_INT_29,ZK_INT_30,ZK_FLT_01,ZK_FLT_02,ZK_FLT_03,ZK_FLT_04,ZK_"
      "FLT_05,ZK_FLT_06,ZK_FLT_07,ZK_FLT_08,ZK_FLT_09,ZK_FLT_10,ZK_STR_01,ZK_STR_02,ZK_STR_03,ZK_STR_04,ZK_"
      "STR_05) VALUES (:1,:2,:3,:4,:5,:6,:7,:8,:9,:10,:11,:12,:13,:14,:15,:16,:17,:18,:19,:20,:21,:22,:23,:"
      "24,:25,:26,:27,:28,:29,:30,:31,:32,:33,:34,:35,:36,:37,:38,:39,:40,:41,:42,:43,:44,:45,:46,:47,:48,:"
      "49,:50,:51,:52,:53,:54,:55,:56,:57,:58)";
  return text;
}

const std::string& LoadNodeText() {
  static const std::string text =
      "SELECT ZK_KELD, ZK_DATABASE,ZK_PARENT,ZK_TYPE,ZK_LINE,ZK_COLUMN,ZK_ENDLINE,ZK_ENDCOLUMN,ZK_POSITION,"
      "ZK_NAME,ZK_TYPENAME,ZK_INT_01,ZK_INT_02,ZK_INT_03,ZK_INT_04,ZK_INT_05,ZK_INT_06,ZK_INT_07,ZK_INT_08,"
      "ZK_INT_09,ZK_INT_10,ZK_INT_11,ZK_INT_12,ZK_INT_13,ZK_INT_14,ZK_INT_15,ZK_INT_16,ZK_INT_17,ZK_INT_18,"
      "ZK_INT_19,ZK_INT_20,ZK_INT_21,ZK_INT_22,ZK_INT_23,ZK_INT_24,ZK_INT_25,ZK_INT_26,ZK_INT_27,ZK_INT_28,"
      "ZK_INT_29,ZK_INT_30,ZK_FLT_01,ZK_FLT_02,ZK_FLT_03,ZK_FLT_04,ZK_FLT_05,ZK_FLT_06,ZK_FLT_07,ZK_FLT_08,"
      "ZK_FLT_09,ZK_FLT_10,ZK_STR_01,ZK_STR_02,ZK_STR_03,ZK_STR_04,ZK_STR_05 FROM ZK_SQL_ENTITY WHERE ZK_SQ"
      "L_ID=:1 AND ZK_ID=:2";
  return text;
}

const std::string& UpdateNodeText() {
  static const std::string text = [] {
    std::string out = "UPDATE ZK_SQL_ENTITY SET ";
    const std::vector<std::string> c = NodeColumns();
    for (size_t i = 0; i < c.size(); ++i) out += (i ? "," : "") + c[i] + "=:" + std::to_string(i + 3);
    return out + " WHERE ZK_SQL_ID=:1 AND ZK_ID=:2";
  }();
  return text;
}

// A hint keeps its names in String slot 4 in the repository, joined by '"'.
void JoinHintNames(ZKSM_Entity& node) {
  if (!node.IsHint()) return;
  auto& hint = static_cast<ZKSM_Hint&>(node);
  std::string joined;
  for (long i = 0; i < hint.NameCount(); ++i) joined += (i ? "\"" : "") + hint.GetName(i)->Text();
  hint.String(4, ZKST_String(joined));
}

void SplitHintNames(ZKSM_Entity& node) {
  if (!node.IsHint()) return;
  auto& hint = static_cast<ZKSM_Hint&>(node);
  hint.HintNames().Purge();
  const std::string& joined = hint.String(4).Text();
  if (joined.empty()) return;
  for (size_t from = 0;;) {
    const size_t to = joined.find('"', from);
    hint.AddName(ZKST_String(joined.substr(from, to == std::string::npos ? std::string::npos : to - from)));
    if (to == std::string::npos) break;
    from = to + 1;
  }
}

}  // namespace

// ---- the statement ----

void ZKSM_Sql::ComputeHash() {
  ZKUT_Hash hash;
  hash.GenerateHash(m_statement);
  SqlHashId(reinterpret_cast<const uint8_t*>(&hash.HashValue()));
}

void ZKSM_Sql::Insert() {
  ZKDB_ReadWriteRepositoryTxn txn;
  std::string text = m_statement.Text();
  if (!text.empty() && text.back() == ';') {
    text.pop_back();
    m_statement = ZKST_String(text);
  }
  ComputeHash();
  ZKVA_Binary hash;
  hash.SetBufferSize(16);
  std::memcpy(hash.Data(), m_sql_hash, 16);
  hash.SetDataSize(16);
  ZKLI_List binds(ZKLI_REFERENCE);
  for (ZKVA_BaseType* v : std::initializer_list<ZKVA_BaseType*>{
           &m_id, &m_ref_count, &m_cache_address, &hash, &m_statement, &m_keld, &m_original_hash, &m_actual_owner})
    binds.Append(v);
  m_ref_count = 1;
  {
    ZKDB_ReadOnlyRepositoryTxn next;
    ZKLI_List out(ZKLI_REFERENCE);
    out.Append(&m_id);
    next.Select(ZKST_String(kNextId), nullptr, &out);
    next.Commit();
  }
  txn.ExecuteSql(ZKST_String(kInsertSql), &binds);
  txn.Commit();
}

void ZKSM_Sql::Select() {
  ZKDB_ReadOnlyRepositoryTxn txn;
  ZKLI_List binds(ZKLI_REFERENCE), out(ZKLI_REFERENCE);
  binds.Append(&m_id);
  for (ZKVA_BaseType* v :
       std::initializer_list<ZKVA_BaseType*>{&m_statement, &m_cache_address, &m_original_hash, &m_actual_owner})
    out.Append(v);
  if (txn.Select(ZKST_String(kLoadSql), &binds, &out) != 7083) {
    txn.Commit();
    ZKST_String what;
    what.LoadMessage(7788);
    ZKMM_Message* m = ZKMM_Message::NewMessage(7053);
    m->AddArg(what);
    throw ZKEX_Error(m->Signal());
  }
  if (ModIsSet(1)) {
    MakeRoot();
    m_query_tree->PurgeChildren(1);
    m_query_tree->SqlId(m_id);
    m_query_tree->Select(ZKSM_Entity::TopEntity, 1);
  }
  txn.Commit();
}

void ZKSM_Sql::Delete() {
  ZKDB_ReadWriteRepositoryTxn txn;
  ZKVA_RowId rowid;
  ZKLI_List binds(ZKLI_REFERENCE), out(ZKLI_REFERENCE);
  binds.Append(&m_id);
  out.Append(&m_ref_count);
  out.Append(&rowid);
  if (txn.Select(ZKST_String(kRefCount), &binds, &out) != 7083) {
    txn.Commit();
    return;
  }
  ZKLI_List row(ZKLI_REFERENCE);
  row.Append(&rowid);
  if (static_cast<long>(m_ref_count) == 1) {
    txn.DeleteIfExists(ZKST_String(kDeleteSql), &row);
    DeleteSemanticInfo();
    DeletePlan(m_id);
  } else {
    txn.ExecuteSql(ZKST_String(kRelease), &row);
  }
  txn.Commit();
}

void ZKSM_Sql::DeleteSemanticInfo() {
  ZKSM_TopEntity top;
  top.SqlId(m_id);
  top.Delete();
}

// ---- the nodes ----

void ZKSM_Entity::Insert(long recursive) {
  ZKDB_ReadWriteRepositoryTxn txn;
  if (m_type == TopEntity) Delete();
  txn.OpenStream(ZKST_String(InsertNodeText()), nullptr, nullptr);
  Insert(recursive, txn);
  txn.CloseStream();
  txn.Commit();
}

void ZKSM_Entity::BindValues(ZKLI_List& binds, ZKVA_Int* ints, ZKVA_Float* flts) {
  for (ZKVA_BaseType* v : std::initializer_list<ZKVA_BaseType*>{&m_parent_id, &m_type, &m_line, &m_column, &m_end_line,
                                                                &m_end_column, &m_position, &m_name, &m_type_name})
    binds.Append(v);
  for (long i = 0; i < kInts; ++i) {
    ints[i] = m_ints[i];
    binds.Append(&ints[i]);
  }
  for (long i = 0; i < kFlts; ++i) {
    flts[i] = m_flts[i];
    binds.Append(&flts[i]);
  }
  for (auto& s : m_strings) binds.Append(&s);
}

void ZKSM_Entity::Insert(long recursive, ZKDB_ReadWriteRepositoryTxn& txn) {
  JoinHintNames(*this);
  ZKLI_List binds(ZKLI_REFERENCE);
  for (ZKVA_Int* v : {&m_sql_id, &m_keld_id, &m_database_id, &m_id}) binds.Append(v);
  ZKVA_Int ints[kInts];
  ZKVA_Float flts[kFlts];
  BindValues(binds, ints, flts);
  txn.ExecuteSql(&binds);
  if (!recursive) return;
  for (long i = 0; i < ChildCount(); ++i) {
    Child(i)->SqlId(m_sql_id);
    Child(i)->Insert(recursive, txn);
  }
}

void ZKSM_Entity::Update(long recursive) {
  ZKDB_ReadWriteRepositoryTxn txn;
  JoinHintNames(*this);
  ZKLI_List binds(ZKLI_REFERENCE);
  for (ZKVA_Int* v : {&m_sql_id, &m_id, &m_keld_id, &m_database_id}) binds.Append(v);
  ZKVA_Int ints[kInts];
  ZKVA_Float flts[kFlts];
  BindValues(binds, ints, flts);
  txn.ExecuteSql(ZKST_String(UpdateNodeText()), &binds);
  if (recursive)
    for (long i = 0; i < ChildCount(); ++i) Child(i)->ZKSM_Entity::Update(recursive);
  txn.Commit();
}

void ZKSM_Entity::Delete() {
  ZKDB_ReadWriteRepositoryTxn txn;
  ZKLI_List binds(ZKLI_REFERENCE);
  binds.Append(&m_sql_id);
  txn.DeleteIfExists(ZKST_String(kDeleteNodes), &binds);
  txn.Commit();
}

void ZKSM_Entity::Select(EntityType type, long recursive) {
  ZKDB_ReadWriteRepositoryTxn txn;
  ZKVA_Int kind(static_cast<long>(type));
  ZKLI_List binds(ZKLI_REFERENCE), out(ZKLI_REFERENCE);
  binds.Append(&m_sql_id);
  binds.Append(&kind);
  out.Append(&m_id);
  if (txn.Select(ZKST_String(kFindNode), &binds, &out) == 7083) Select(recursive);
  txn.Commit();
}

void ZKSM_Entity::Select(long recursive) {
  ZKDB_ReadWriteRepositoryTxn txn;
  ZKLI_List binds(ZKLI_REFERENCE), out(ZKLI_REFERENCE);
  binds.Append(&m_sql_id);
  binds.Append(&m_id);
  for (ZKVA_BaseType* v :
       std::initializer_list<ZKVA_BaseType*>{&m_keld_id, &m_database_id, &m_parent_id, &m_type, &m_line, &m_column,
                                             &m_end_line, &m_end_column, &m_position, &m_name, &m_type_name})
    out.Append(v);
  ZKVA_Int ints[kInts];
  ZKVA_Float flts[kFlts];
  for (auto& v : ints) out.Append(&v);
  for (auto& v : flts) out.Append(&v);
  for (auto& s : m_strings) out.Append(&s);
  if (txn.Select(ZKST_String(LoadNodeText()), &binds, &out) == 7083) {
    for (long i = 0; i < kInts; ++i) m_ints[i] = static_cast<int32_t>(static_cast<long>(ints[i]));
    for (long i = 0; i < kFlts; ++i) m_flts[i] = static_cast<double>(flts[i]);
    SplitHintNames(*this);
  }
  if (recursive) {
    // the children's rows first, then each child loads its own (a nested query of its own)
    std::vector<std::pair<long, long>> children;
    ZKVA_Int id(0), type(0);
    ZKLI_List child_binds(ZKLI_REFERENCE), child_out(ZKLI_REFERENCE);
    child_binds.Append(&m_sql_id);
    child_binds.Append(&m_id);
    child_out.Append(&id);
    child_out.Append(&type);
    txn.OpenStream(ZKST_String(kChildren), &child_binds, &child_out);
    while (txn.Select() == 7083) children.emplace_back(static_cast<long>(id), static_cast<long>(type));
    txn.CloseStream();
    for (const auto& [child_id, child_type] : children) {
      if (child_type < TopEntity || child_type > SortItem) continue;  // a row of no known kind is skipped
      ZKSM_Entity* child = AddChild(static_cast<EntityType>(child_type));
      child->SqlId(m_sql_id);
      child->Id(child_id);
      child->Select(1);
    }
  }
  txn.Commit();
}

// ---- the client ----

ZKSM_ApiInit::ZKSM_ApiInit() {
  ZKUT_Client client;
  client.Name("ZKSql Api");
  client.Version(ZKST_String("1.5.5"));
  client.Facility(ZKST_String("SQLAPI"));
  client.Subkey(ZKST_String("ZKSQLAPI1.5.5"));
  client.Home(ZKST_String("home"));
  ZKUT_Workbench::Register(client);
}

ZKSM_ApiInit::~ZKSM_ApiInit() {
  ZKMM_Message::Purge();
  ZKUT_Workbench::UnRegister(ZKST_String("ZKSql Api"));
}
