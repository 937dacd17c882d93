// Execution plans: the target explains a statement into a plan table; the
// model reads the rows into ZKSM_Plan records and keeps them in ZK_SQL_PLAN.
#include "zksm_plan.h"

#include <cctype>
#include <string>

#include "plat/ui/coledatetime.h"
#include "zkdb_txn.h"
#include "zkex_exception.h"
#include "zkli_list.h"
#include "zkmm_message.h"
#include "zksm_sql.h"

namespace {

const char* const kInsertPlan =
    "INSERT INTO ZK_SQL_PLAN (STATEMENT_ID, TIMESTAMP,REMARKS,OPERATION,OPTIONS,OBJECT_NODE,OBJECT_OWNER,OBJECT_NAME,"
    "OBJECT_INSTANCE,OBJECT_TYPE,OPTIMIZER,SEARCH_COLUMNS,ID,PARENT_ID,POSITION,COST,CARDINALITY,BYTES,OTHER_TAG,"
    "OTHER) VALUES (:1,TO_DATE(:2,'MM/DD/YYYY HH24:MI:SS','NLS_DATE_LANGUAGE=American'),:3,:4,:5,:6,:7,:8,:9,:10,:11,"
    ":12,:13,:14,:15,:16,:17,:18,:19,:20)";
const char* const kReadPlan =
    "SELECT TO_CHAR(TIMESTAMP,'MM/DD/YYYY HH24:MI:SS','NLS_DATE_LANGUAGE=American'),REMARKS,OPERATION,OPTIONS,"
    "OBJECT_NODE,OBJECT_OWNER,OBJECT_NAME,OBJECT_INSTANCE,OBJECT_TYPE,OPTIMIZER,SEARCH_COLUMNS,ID,PARENT_ID,POSITION,"
    "COST,CARDINALITY,BYTES,OTHER_TAG,OTHER FROM %1 WHERE STATEMENT_ID=:1 ";
const char* const kDeletePlan = "DELETE FROM ZK_SQL_PLAN WHERE STATEMENT_ID=:1";
const char* const kEmptyTable = "DELETE FROM %1";
const char* const kExplain = "EXPLAIN PLAN SET STATEMENT_ID = '%1' INTO %2 FOR %3";
const char* const kCreateTable =
    "create table %1 (statement_id        varchar2(30),timestamp           date,remarks             varchar2(80),"
    "operation           varchar2(30),options             varchar2(30),object_node         varchar2(128),"
    "object_owner        varchar2(30),object_name         varchar2(30),object_instance     numeric,"
    "object_type         varchar2(30),optimizer           varchar2(255),search_columns      numeric,"
    "id                  numeric,parent_id           numeric,position            numeric,cost                numeric,"
    "cardinality         numeric,bytes               numeric,other_tag           varchar2(255),"
    "other               long)";
const char* const kDropTable = "DROP TABLE %1";

// The text with %1, %2 and %3 replaced in one pass (a replacement is not read again).
std::string Fill(const char* format, const std::string& a, const std::string& b = {}, const std::string& c = {}) {
  std::string out;
  for (const char* p = format; *p; ++p) {
    if (p[0] == '%' && p[1] >= '1' && p[1] <= '3') {
      out += p[1] == '1' ? a : p[1] == '2' ? b : c;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

// A plan table's name goes into statement texts: it must be a plain name, [owner.]name.
const std::string& PlanTable(const ZKST_String& table) {
  const std::string& t = table.Text();
  bool ok = !t.empty() && t.size() <= 61;
  size_t dots = 0;
  for (size_t i = 0; ok && i < t.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(t[i]);
    const bool start = i == 0 || t[i - 1] == '.';
    if (c == '.') {
      ok = !start && i + 1 < t.size() && ++dots == 1;
    } else {
      ok = start ? std::isalpha(c) != 0 : (std::isalnum(c) || c == '_' || c == '$' || c == '#');
    }
  }
  if (!ok) {
    zkex_signal(7016, ZKST_String("the plan table \"" + t + "\" is not a plain table name"));
    throw ZKEX_DatabaseException(7016);
  }
  return t;
}

}  // namespace

ZKSM_Plan::ZKSM_Plan() : m_timestamp(COleDateTime::GetCurrentTime()) {}

void ZKSM_Sql::ExtractPlan(ZKLI_List& plans, long id, const ZKST_String& statement, const ZKST_String& table) {
  const std::string& name = PlanTable(table);
  ZKDB_ReadWriteTargetTxn txn;
  ZKMM_Message::Save();
  try {
    txn.DeleteIfExists(ZKST_String(Fill(kEmptyTable, name)), nullptr);
    txn.ExecuteSql(ZKST_String(Fill(kExplain, std::to_string(static_cast<int>(id)), name, statement.Text())), nullptr);
    SelectPlan(txn, id, plans, table);
  } catch (const ZKEX_Exception&) {
    // the plan holds what was read before the failure; its messages are withdrawn below
  }
  ZKMM_Message::Restore();
  txn.Commit();
}

void ZKSM_Sql::InsertPlan(long id, ZKLI_List& plans) {
  ZKDB_ReadWriteRepositoryTxn txn;
  DeletePlan(id);
  for (ZKEL_Element* e = plans.First(); e; e = plans.Next()) {
    auto* p = static_cast<ZKSM_Plan*>(e);
    p->Statement_id(id);
    ZKST_String when;
    p->Timestamp().String(when, ZKDT_Date::GetCDateMask());
    ZKLI_List binds(ZKLI_REFERENCE);
    binds.Append(p->AddrStatement_id());
    binds.Append(&when);
    for (ZKVA_BaseType* v :
         {p->AddrRemarks(), p->AddrOperation(), p->AddrOptions(), p->AddrObject_node(), p->AddrObject_owner(),
          p->AddrObject_name(), p->AddrObject_instance(), p->AddrObject_type(), p->AddrOptimizer(),
          p->AddrSearch_columns(), p->AddrId(), p->AddrParent_id(), p->AddrPosition(), p->AddrCost(),
          p->AddrCardinality(), p->AddrBytes(), p->AddrOther_tag(), p->AddrOther()})
      binds.Append(v);
    txn.ExecuteSql(ZKST_String(kInsertPlan), &binds);
  }
  txn.Commit();
}

void ZKSM_Sql::SelectPlan(long id, ZKLI_List& plans) {
  ZKDB_ReadWriteRepositoryTxn txn;
  SelectPlan(txn, id, plans, ZKST_String("ZK_SQL_PLAN"));
  txn.Commit();
}

void ZKSM_Sql::SelectPlan(ZKDB_ReadWriteTxn& txn, long id, ZKLI_List& plans, const ZKST_String& table) {
  ZKSM_Plan row;
  row.Statement_id(id);
  const ZKST_String text(Fill(kReadPlan, PlanTable(table)));
  plans.Purge();
  plans.SetDefaultCopyAction(ZKLI_CLONE);
  ZKLI_List binds(ZKLI_REFERENCE), out(ZKLI_REFERENCE);
  binds.Append(row.AddrStatement_id());
  for (ZKVA_BaseType* v :
       {row.AddrTimestamp(), row.AddrRemarks(), row.AddrOperation(), row.AddrOptions(), row.AddrObject_node(),
        row.AddrObject_owner(), row.AddrObject_name(), row.AddrObject_instance(), row.AddrObject_type(),
        row.AddrOptimizer(), row.AddrSearch_columns(), row.AddrId(), row.AddrParent_id(), row.AddrPosition(),
        row.AddrCost(), row.AddrCardinality(), row.AddrBytes(), row.AddrOther_tag(), row.AddrOther()})
    out.Append(v);
  txn.OpenStream(text, &binds, &out);
  while (txn.Select() == 7083) plans.Append(&row);
  txn.CloseStream();
}

void ZKSM_Sql::DeletePlan(long id) {
  ZKDB_ReadWriteRepositoryTxn txn;
  ZKVA_Int statement(id);
  ZKLI_List binds(ZKLI_REFERENCE);
  binds.Append(&statement);
  txn.DeleteIfExists(ZKST_String(kDeletePlan), &binds);
  txn.Commit();
}

void ZKSM_Sql::AddTemporaryPlanTable(ZKDB_ReadWriteTxn& txn, ZKST_String& table) {
  txn.ExecuteSql(ZKST_String(Fill(kCreateTable, PlanTable(table))), nullptr);
}

void ZKSM_Sql::RemoveTemporaryPlanTable(ZKDB_ReadWriteTxn& txn, const ZKST_String& table) {
  if (txn.TableExists(table)) txn.ExecuteSql(ZKST_String(Fill(kDropTable, PlanTable(table))), nullptr);
}
