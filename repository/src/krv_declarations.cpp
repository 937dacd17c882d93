// The declaration built-ins of the repository scripts, running a step, and
// the run's progress.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "krv_steps.h"
#include "zkdb_txn.h"
#include "zkfl_fileservices.h"
#include "zkkb_engine.h"
#include "zkkb_link.h"
#include "zkkb_var.h"
#include "zkli_list.h"
#include "zkmm_message.h"
#include "zkut_threadregistry.h"
#include "zkut_wiprouter.h"
#include "zkut_workbench.h"
#include "zkwz_progress.h"

namespace krvmgr {

// Turns the declaration calls of the repository scripts into product records, runs the recorded
// steps and reports their progress. DefineDeclarations binds the built-ins to engine names, and
// they all work on the one static RunState returned here, whose product list has to be set before
// a script declares a product. A product must be declared before its groups, version or steps,
// which are added to its entry in that list. RunSteps later replays one step list in order, and
// the SQL steps advance the progress as they go.
RunState& Run() {
  static RunState state;
  return state;
}

}  // namespace krvmgr

namespace {

// Compares byte by byte, ignoring case. The casts to unsigned char keep bytes above 127 from
// reaching tolower as negative values, for which it is undefined.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Signals the message before throwing, so that it is pending when a handler calls Errors. What is
// thrown is the status value itself, not a ZKEX_Exception.
[[noreturn]] void Fail(long number, const std::string& insert) {
  ZKMM_Message* m = ZKMM_Message::NewMessage(number);
  m->AddArg(ZKST_String(insert));
  m->Signal();
  throw KRVMGR_K_ERROR;
}

// An argument as text (a string variable answers its own string, not the buffer).
ZKST_String Arg(ZKKB_Link& call, long i) {
  ZKST_String buffer;
  return ZKST_String(call.Argument(i)->String(buffer).Text());
}

void Succeed(ZKKB_Link& call) { call.Set_return(ZKKB_Engine::Success()); }

void Repos_product(ZKKB_Link& call) {
  call.Check_args(1, 1);
  const ZKST_String name = Arg(call, 0);
  // Called for its refusal alone: a name already declared, in whatever case, throws here before
  // anything is appended.
  krvmgr_find_product(name, 0);
  KRV_ProductEntry entry(name);
  krvmgr::Run().products->Append(&entry, ZKLI_CLONE);
  Succeed(call);
}

void Repos_group(ZKKB_Link& call) {
  call.Check_args(2, 2);
  KRV_ProductEntry* p = krvmgr_find_product(Arg(call, 0), 1);
  p->m_groups.emplace_back(Arg(call, 1));
  Succeed(call);
}

void Repos_version(ZKKB_Link& call) {
  call.Check_args(2, 2);
  KRV_ProductEntry* p = krvmgr_find_product(Arg(call, 0), 1);
  p->m_version = Arg(call, 1);
  Succeed(call);
}

void Repos_kvl_script(ZKKB_Link& call) { krvmgr_declare_step(call, 0, 1); }
void Repos_sql_script(ZKKB_Link& call) { krvmgr_declare_step(call, 1, 1); }
void Repos_kvl_command(ZKKB_Link& call) { krvmgr_declare_step(call, 0, 0); }
void Repos_sql_command(ZKKB_Link& call) { krvmgr_declare_step(call, 1, 0); }

void Repos_work_in_progress(ZKKB_Link& call) {
  call.Check_args(0, 0);
  krvmgr_step_progress();
  Succeed(call);
}

}  // namespace

void krvmgr::DefineDeclarations() {
  static const struct {
    const char* name;
    void (*fn)(ZKKB_Link&);
  } builtins[] = {
      {"repos::product", &Repos_product},         {"repos::group", &Repos_group},
      {"repos::version", &Repos_version},         {"repos::kvl_script", &Repos_kvl_script},
      {"repos::sql_script", &Repos_sql_script},   {"repos::kvl_command", &Repos_kvl_command},
      {"repos::sql_command", &Repos_sql_command}, {"repos::work_in_progress", &Repos_work_in_progress},
  };
  for (const auto& b : builtins) ZKKB_Engine::Define_linkage(ZKST_String(b.name), b.fn);
}

KRV_ProductEntry* krvmgr_find_product(const ZKST_String& name, int must_exist) {
  ZKLI_List* products = krvmgr::Run().products;
  KRV_ProductEntry* found = nullptr;
  if (products)
    for (long i = 0; i < products->Count() && !found; ++i) {
      auto* p = static_cast<KRV_ProductEntry*>((*products)[i]);
      if (SameName(p->m_name.Text(), name.Text())) found = p;
    }
  if (found && !must_exist) Fail(7058, "product " + name.Text());
  if (!found && must_exist) Fail(7053, "product " + name.Text());
  return found;
}

void krvmgr_declare_step(ZKKB_Link& call, int sql, int script) {
  call.Check_args(3, 5);
  const ZKST_String product = Arg(call, 0);
  const long kind = call.Argument(1)->Int();
  const ZKST_String text = Arg(call, 2);
  ZKST_String from, to;
  // Four arguments pass the first check but match neither exact count: kinds 1 to 3 take three,
  // and kind 4 takes five, the last two being its versions.
  if (kind >= 1 && kind <= 3) {
    call.Check_args(3, 3);
  } else if (kind == 4) {
    call.Check_args(5, 5);
    from = Arg(call, 3);
    to = Arg(call, 4);
    // Versions are compared as exact text, so a step from "1.0" to "1.0" is refused with 7130,
    // while "1.0" to "1.0.0" is accepted.
    if (from.Text().empty() || to.Text().empty() || from.Text() == to.Text()) Fail(7130, product.Text());
  } else {
    ZKMM_Message* m = ZKMM_Message::NewMessage(7053);
    m->AddArg(ZKST_String("action type " + std::to_string(kind)));
    m->Signal();
    throw KRVMGR_K_ERROR;
  }
  KRV_ProductEntry* p = krvmgr_find_product(product, 1);
  std::vector<KRV_StepEntry>& list = kind == 1   ? p->m_validationSteps
                                     : kind == 2 ? p->m_createSteps
                                     : kind == 3 ? p->m_dropSteps
                                                 : p->m_upgradeSteps;
  if (script) {
    ZKST_String full;
    // The path is fixed at declaration, with the home directory and the extension as defaults; the
    // step runs from this stored path even if Home answers differently later.
    ZKFL_FileServices::ConstructFilename(full, text, ZKST_String(KRV_RepositoryMgr::Home().str() + (sql ? ".sql" : ".kvl")),
                                         1);
    list.emplace_back(sql ? KRVMGR_ACTION_SQL_SCRIPT : KRVMGR_ACTION_KVL_SCRIPT, full, from, to);
  } else {
    list.emplace_back(sql ? KRVMGR_ACTION_SQL_COMMAND : KRVMGR_ACTION_KVL_COMMAND, text, from, to);
  }
  Succeed(call);
}

// The steps the products announced are a forecast: a step beyond them
// widens the range, so the progress never passes 100% before the end.
void krvmgr_step_progress() {
  krvmgr::RunState& run = krvmgr::Run();
  if (run.progressMessage == 0 || !run.stepCount || !run.totalSteps) return;
  const long done = run.stepCount->Int();
  // Taking at least done + 1 keeps the divisor above zero and the percentage below 100: with 4
  // steps announced, the second step reports 1 * 100 / 4 = 25 and a fifth reports 4 * 100 / 5 =
  // 80.
  const long range = std::max<long>(run.totalSteps->Int(), done + 1);
  run.progressProduct = ZKST_String(KRV_RepositoryMgr::ProductInProgress().str());
  if (ZKUT_Workbench::IsWipBatch()) {
    ZKUT_WipRouter::WipMessage(static_cast<unsigned long>(run.progressMessage), ZKST_Arg(run.progressProduct),
                               ZKST_Arg(done * 100 / range, "%d"));
  } else {
    if (done + 1 > run.totalSteps->Int())
      if (ZKWZ_Progress* bar = ZKWZ_Progress::Current()) bar->SetRange(0, static_cast<int>(range), 1);
    ZKWZ_Progress::StepProgress();
    ZKUT_Workbench::Refresh();
  }
  // Counted last, so the batch percentage covers the steps before this one and the first step
  // reports 0.
  run.stepCount->Inc();
}

void krvmgr_end_progress() {
  krvmgr::RunState& run = krvmgr::Run();
  if (run.progressMessage == 0 || !run.stepCount || !run.totalSteps || run.stepCount->Int() == 0) return;
  if (ZKUT_Workbench::IsWipBatch()) {
    ZKUT_WipRouter::WipMessage(static_cast<unsigned long>(run.progressMessage), ZKST_Arg(run.progressProduct),
                               ZKST_Arg(100L, "%d"));
  } else if (ZKWZ_Progress* bar = ZKWZ_Progress::Current()) {
    // The larger of forecast and count fills the bar either way: 10 announced and 3 made give 10,
    // 4 announced and 6 made give 6.
    const int range = static_cast<int>(std::max<long>(run.totalSteps->Int(), run.stepCount->Int()));
    bar->SetRange(0, range, 1);
    bar->SetPosition(range);
  }
}

// Unlike the copy constructor this leaves out the versions and counters. A version set by
// repos::version therefore stays with the entry in the run's list and does not reach clones of it.
ZKEL_Element* KRV_ProductEntry::Clone() const {
  auto* copy = new KRV_ProductEntry(m_name);
  copy->m_status = m_status;
  copy->m_groups = m_groups;
  copy->m_validationSteps = m_validationSteps;
  copy->m_createSteps = m_createSteps;
  copy->m_upgradeSteps = m_upgradeSteps;
  copy->m_dropSteps = m_dropSteps;
  return copy;
}

void KRV_ProductEntry::RunSteps(const std::vector<KRV_StepEntry>& steps) {
  for (const KRV_StepEntry& step : steps) step.Run();
}

void KRV_StepEntry::Run() const {
  if (ZKUT_Workbench::IsDebugFlag('V') && (m_type == KRVMGR_ACTION_KVL_SCRIPT || m_type == KRVMGR_ACTION_SQL_SCRIPT))
    ZKUT_WipRouter::WipMessage(26558UL, ZKST_Arg(m_text));
  switch (m_type) {
    case KRVMGR_ACTION_KVL_SCRIPT:
      ZKKB_Engine::Execute_source_file(m_text, 1);
      break;
    case KRVMGR_ACTION_KVL_COMMAND:
      ZKKB_Engine::Execute_buffer(m_text);
      break;
    case KRVMGR_ACTION_SQL_SCRIPT: {
      ZKSM_Sql sql;
      KRV_SqlFileCallback ast;
      KRV_SqlErrorCallback errors;
      sql.AstCallback(ast);
      sql.ErrorCallback(errors);
      // One transaction object serves the whole file; Commit is reached only when ExecuteFile
      // returns without an exception.
      ZKDB_ReadWriteRepositoryTxn txn;
      sql.ExecuteFile(txn, m_text);
      txn.Commit();
      break;
    }
    case KRVMGR_ACTION_SQL_COMMAND: {
      ZKDB_ReadWriteRepositoryTxn txn;
      krvmgr_step_progress();
      txn.ExecuteSql(m_text, nullptr);
      txn.Commit();
      break;
    }
  }
  // Reached after all four step types, including the rule-language ones, which open no transaction
  // here; a step that throws skips it.
  zkdb_commit();
}

long KRV_SqlErrorCallback::ProcessError(long, std::string&) {
  const long allowIgnore = ZKUT_Workbench::GetEnvInt(ZKST_String("allow_ignore"), -999);
  // The throw flag makes every answer but Ignore leave by exception, so the return below is
  // reached after Ignore, or when no message was pending.
  KRV_RepositoryMgr::Errors(allowIgnore ? 66 : 2, 1, 1);
  return 7083;
}

void KRV_SqlFileCallback::ProcessAst(zkpr_tree* tree) {
  krvmgr_step_progress();
  ZKSM_FileCallback::ProcessAst(tree);
}
