// The run of the repository scripts: a fresh rule engine with the run's
// variables, constants and declaration built-ins and the repository and
// work-in-progress packages; the utility, control and external-definitions
// scripts; the version check of every product the product code selects; the
// operator's confirmation of the status table; then the steps, with progress.
#include <cctype>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "krv_repositorymgr.h"
#include "krv_steps.h"
#include "zkfl_fileservices.h"
#include "zkkb_engine.h"
#include "zkkb_var.h"
#include "zkli_list.h"
#include "zkmm_message.h"
#include "zkui_module.h"
#include "zkui_processing.h"
#include "zkui_wipdialog.h"
#include "zkut_threadregistry.h"
#include "zkut_wiprouter.h"
#include "zkut_workbench.h"

namespace {

std::string Text(long number) { return zkui::Text(static_cast<unsigned long>(number)).Text(); }

// The result holds at most 511 characters, because snprintf cuts off what doesn't fit the buffer.
// The format must contain exactly one string conversion. A width such as %-21s only pads: a text
// of 5 characters gets 16 blanks, one of 30 stays whole and pushes the next column to the right.
std::string Pad(const char* format, const std::string& text) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, text.c_str());
  return buffer;
}

void Wip(unsigned long number) {
  ZKUT_WipRouter::WipMessage(number);
}
void Wip(unsigned long number, const std::string& a) { ZKUT_WipRouter::WipMessage(number, ZKST_Arg(a)); }
void Wip(unsigned long number, const std::string& a, const std::string& b) {
  ZKUT_WipRouter::WipMessage(number, ZKST_Arg(a), ZKST_Arg(b));
}
void Wip(unsigned long number, const std::string& a, const std::string& b, const std::string& c) {
  ZKUT_WipRouter::WipMessage(number, ZKST_Arg(a), ZKST_Arg(b), ZKST_Arg(c));
}

// A line of the status table: two or three columns.
std::string Row(long number, const std::string& a, const std::string& b, const std::string& c, bool versions) {
  // The last column stays unpadded. In the two-column form b is dropped, so callers pass an empty
  // string there.
  ZKMM_Message m(number);
  if (versions) {
    m.AddArg(ZKST_String(Pad("  %-24s", a)));
    m.AddArg(ZKST_String(Pad("%-21s", b)));
    m.AddArg(ZKST_String(c));
  } else {
    m.AddArg(ZKST_String(Pad("  %-35s", a)));
    m.AddArg(ZKST_String(c));
  }
  return m.Message().Text();
}

// Signals the message with its inserts and ends the run with the status.
[[noreturn]] void Fail(krvmgr_status_t status, long number, std::initializer_list<std::string> inserts) {
  // The inserts are added in the order given. The thrown status is caught in
  // KRV_RepositoryMgr::Execute, which shows the signalled message and returns that status to its
  // caller.
  ZKMM_Message* m = ZKMM_Message::NewMessage(number);
  for (const std::string& insert : inserts) m->AddArg(ZKST_String(insert));
  m->Signal();
  throw status;
}

// The code may be the product's own name or one of its groups, so one group code can select
// several products. Case is ignored but the whole text has to match: "abc" selects "ABC", not
// "ABCD".
bool Selects(const KRV_ProductEntry& p, const std::string& code) {
  auto same = [](const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
        return false;
    return true;
  };
  if (same(p.m_name.Text(), code)) return true;
  for (const KRV_GroupEntry& g : p.m_groups)
    if (same(g.Name().Text(), code)) return true;
  return false;
}

// A repository script: the name completed with the home directory and ".kvl",
// which must exist (7029 and a file error otherwise).
void RunScript(const std::string& name, bool announce) {
  // Home() ends with a slash unless it is empty, so a home of "/x/" gives the default "/x/.kvl",
  // from which the name's missing directory and extension are filled. Execute has to set the home
  // directory before this runs.
  ZKST_String path;
  ZKFL_FileServices::ConstructFilename(path, ZKST_String(name), ZKST_String(KRV_RepositoryMgr::Home().str() + ".kvl"),
                                       0);
  if (announce && ZKUT_Workbench::IsDebugFlag('V')) Wip(26558, path.Text());
  ZKKB_Engine::Execute_source_file(path, 1);
}

// An empty value counts as no value and yields the fallback, whether or not the setting is
// required.
std::string Setting(const char* name, const char* fallback, bool required) {
  ZKST_String value;
  ZKUT_Workbench::Getenv(ZKST_String(name), value, ZKST_String(required ? "-999" : fallback));
  return value.Text().empty() ? fallback : value.Text();
}

// The run's state is cleared whatever ends it.
struct RunScope {
  // The engine stays null until ProcessScripts creates it, after the run's state has been reset.
  std::unique_ptr<ZKKB_Engine> engine;
  std::unique_ptr<ZKLI_List> products;
  std::unique_ptr<ZKUI_Progress> progress;
  RunScope() {
    krvmgr::RunState& run = krvmgr::Run();
    run = krvmgr::RunState();
    products = std::make_unique<ZKLI_List>(ZKLI_CLONE);
    run.products = products.get();
  }
  // The order matters: the run's state holds plain pointers to the product list and to variables
  // declared in the engine, so it is cleared before either of them is destroyed.
  ~RunScope() {
    progress.reset();
    krvmgr::Run() = krvmgr::RunState();
    products.reset();
    engine.reset();
  }
};

}  // namespace

// Works in two passes over the products that the scripts declare. The first validates the selected
// ones, builds the status table and adds up the steps; the second runs the steps. A failure or a
// refused confirmation in between ends the run before a create, drop or upgrade step has started.
// Execute calls this with the repository connected and the lock held.
void KRV_RepositoryMgr::ProcessScripts() {
  const bool verbose = ZKUT_Workbench::IsDebugFlag('V') != 0;
  const bool versions = ZKUT_Workbench::IsDebugFlag('S') != 0;
  RunScope scope;
  krvmgr::RunState& run = krvmgr::Run();

  // Set-up.
  scope.engine = std::make_unique<ZKKB_Engine>();
  if (verbose) Wip(26548);
  // These variables are how the scripts report back: after a product's validation step the driver
  // reads its three step counts from them. They are declared before a script runs, so that scripts
  // can refer to them by name.
  ZKKB_Var_c* createSteps = ZKKB_Engine::Declare(ZKST_String("create_steps"), 0L, ZKKB_SCOPE_BUILTIN);
  ZKKB_Var_c* dropSteps = ZKKB_Engine::Declare(ZKST_String("drop_steps"), 0L, ZKKB_SCOPE_BUILTIN);
  ZKKB_Var_c* upgradeSteps = ZKKB_Engine::Declare(ZKST_String("upgrade_steps"), 0L, ZKKB_SCOPE_BUILTIN);
  run.totalSteps = ZKKB_Engine::Declare(ZKST_String("total_steps"), 0L, ZKKB_SCOPE_BUILTIN);
  run.stepCount = ZKKB_Engine::Declare(ZKST_String("step_count"), 0L, ZKKB_SCOPE_BUILTIN);
  run.totalSteps->Set(int32_t(0));
  run.stepCount->Set(int32_t(0));
  // Tracing is switched on ahead of the packages and scripts, so that it covers them too.
  if (ZKUT_Workbench::IsDebugFlag('Z')) ZKKB_Engine::Execute_buffer(ZKST_String("set trace"));
  ZKKB_Var_c* currentVersion = ZKKB_Engine::Declare(ZKST_String("current_version"), "", ZKKB_SCOPE_BUILTIN);
  ZKKB_Var_c* repositoryVersion = ZKKB_Engine::Declare(ZKST_String("repository_version"), "", ZKKB_SCOPE_BUILTIN);
  // Scripts see the options and statuses under these names with the same numbers as here, so that
  // the value a validation step returns can be compared directly with the C++ constants.
  static const struct {
    const char* name;
    long value;
  } constants[] = {
      {"VALIDATE", KRVMGR_OPT_VALIDATE},      {"CREATE", KRVMGR_OPT_CREATE},
      {"DROP", KRVMGR_OPT_DROP},              {"UPGRADE", KRVMGR_OPT_UPGRADE},
      {"KRVMGR_K_OK", KRVMGR_K_OK},           {"KRVMGR_K_NOT_FOUND", KRVMGR_K_NOT_FOUND},
      {"KRVMGR_K_UPGRADE", KRVMGR_K_UPGRADE}, {"KRVMGR_K_INCOMPATIBLE", KRVMGR_K_INCOMPATIBLE},
      {"KRVMGR_K_ERROR", KRVMGR_K_ERROR},
  };
  for (const auto& c : constants) ZKKB_Engine::Declare(ZKST_String(c.name), c.value, ZKKB_SCOPE_BUILTIN);
  krvmgr::DefineDeclarations();
  for (const char* text : {"add_package('zkcrt_krvmgr','zkcrt');", "enable_package('zkcrt_krvmgr');",
                           "add_package('zkcrt_wip','zkcrt');", "enable_package('zkcrt_wip');"})
    ZKKB_Engine::Execute_buffer(ZKST_String(text));

  RunScript("krvutil.kvl", false);
  RunScript(Setting("krvctrl_kvl", "krvctrl.kvl", true), true);
  RunScript(Setting("krvxtrn_kvl", "krvxtrn.kvl", false), true);
  // Whatever the scripts left in current_version is the version for products that declare none. It
  // is saved now because the check below overwrites the variable for each selected product.
  const std::string defaultVersion = currentVersion->String().Text();
  if (verbose) Wip(26547);

  // Version check.
  std::string table = versions ? Row(26529, Text(26535), Text(26536), Text(26545), true)
                               : Row(26530, Text(26535), "", Text(26545), false);
  table += "\n\n";
  const std::string code = m_product.str();
  const krvmgr_opt_t op = m_option;
  // Upgrade is handled just as validate is: both create what is not found and upgrade what is
  // older.
  const bool validating = op == KRVMGR_OPT_VALIDATE || op == KRVMGR_OPT_UPGRADE;
  int selected = 0, needWork = 0;
  for (long i = 0; i < run.products->Count(); ++i) {
    auto* p = static_cast<KRV_ProductEntry*>((*run.products)[i]);
    if (!Selects(*p, code)) {
      // The second pass skips products by this mark.
      p->m_status = KRVMGR_K_NOT_SELECTED;
      continue;
    }
    ProductInProgress(CString(p->m_name.Text()));
    if (verbose) Wip(26518, p->m_name.Text());
    if (p->m_version.Text().empty()) p->m_version = ZKST_String(defaultVersion);
    ++selected;
    currentVersion->Set(p->m_version);
    // Error is the starting value, so a product without a validation step ends the run with 7129
    // instead of passing as valid. Of several validation steps only the first is run.
    long status = KRVMGR_K_ERROR;
    if (!p->m_validationSteps.empty()) {
      p->m_validationSteps.front().Run();
      ZKKB_Engine::Get_return(&status);
    }
    p->m_status = status;
    // The results are copied into the product because the next product's validation uses the same
    // variables.
    p->m_repositoryVersion = ZKST_String(repositoryVersion->String().Text());
    p->m_createCount = createSteps->Int();
    p->m_dropCount = dropSteps->Int();
    p->m_upgradeCount = upgradeSteps->Int();
    const std::string repo = p->m_repositoryVersion.Text();
    // Both failures end the run here, while the second pass has not begun, so products that were
    // validated earlier are left without their steps as well.
    if (status == KRVMGR_K_ERROR) Fail(KRVMGR_K_ERROR, 7129, {p->m_name.Text()});
    if (status == KRVMGR_K_INCOMPATIBLE) Fail(KRVMGR_K_INCOMPATIBLE, 26516, {p->m_name.Text(), repo, repo});

    // The row and the steps the product counts.
    std::string second, statusText;
    int counted = -1;  // 0 create and drop, 1 upgrade, 2 drop, -1 none
    bool row = true;
    if (validating) {
      // A product that is not found counts its drop steps too, since the second pass runs them
      // before the create steps. A status other than these two gets a row but no work.
      if (status == KRVMGR_K_NOT_FOUND) second = Text(26540), statusText = Text(26544), counted = 0;
      else if (status == KRVMGR_K_UPGRADE) second = repo, statusText = Text(26541), counted = 1;
      else second = repo, statusText = Text(26537);
    } else if (op == KRVMGR_OPT_CREATE) {
      if (status == KRVMGR_K_OK || status == KRVMGR_K_UPGRADE) second = repo, statusText = Text(26542), counted = 0;
      else if (status == KRVMGR_K_NOT_FOUND) second = Text(26540), statusText = Text(26544), counted = 0;
      else row = false;
    } else if (op == KRVMGR_OPT_DROP) {
      // A drop is carried out even when the product is not found, so its steps count in that case
      // as well.
      if (status == KRVMGR_K_OK || status == KRVMGR_K_UPGRADE) second = repo, statusText = Text(26543), counted = 2;
      else if (status == KRVMGR_K_NOT_FOUND) second = Text(26540), statusText = Text(26543), counted = 2;
      else row = false;
    } else {
      row = false;
    }
    if (row) table += (versions ? Row(26529, p->m_name.Text(), second, statusText, true)
                                : Row(26530, p->m_name.Text(), "", statusText, false)) + "\n";
    // The variables still hold this product's counts, so they are added before the next
    // validation. With 12 create and 5 drop steps, a product to be created adds 17; a second one
    // with 3 upgrade steps brings the total to 20.
    if (counted >= 0) {
      int steps = 0;
      if (counted == 0) {
        run.totalSteps->Add(createSteps);
        run.totalSteps->Add(dropSteps);
        steps = p->m_createCount + p->m_dropCount;
      } else if (counted == 1) {
        run.totalSteps->Add(upgradeSteps);
        steps = p->m_upgradeCount;
      } else {
        run.totalSteps->Add(dropSteps);
        steps = p->m_dropCount;
      }
      p->m_runSteps = steps;
      ++needWork;
    }
  }
  if (selected == 0) Fail(KRVMGR_K_ERROR, 7128, {code});
  // With validate or upgrade and all selected products current, the run ends here without a
  // question or a progress display.
  if (needWork == 0) return;

  // Confirmation.
  if (ZKUT_Workbench::IsWipWindow() && !ZKUT_Workbench::IsWipBatch()) {
    ZKMM_Message* m = ZKMM_Message::NewMessage(7031);
    m->AddArg(ZKST_String(table));
    m->Signal(1, 0);
    Prompt(CString(Text(op == KRVMGR_OPT_DROP ? 26532 : 26531)), 3);
    ZKUI_WipDialog::Display();
  }
  // In batch routing the progress goes out as work-in-progress lines: no window.
  if (!ZKUT_Workbench::IsWipBatch())
    scope.progress = std::make_unique<ZKUI_Progress>(26546L, 0, run.totalSteps->Int(), 1);
  Wip(26549);

  // Execution.
  for (long i = 0; i < run.products->Count(); ++i) {
    auto* p = static_cast<KRV_ProductEntry*>((*run.products)[i]);
    if (p->m_status == KRVMGR_K_NOT_SELECTED) continue;
    const std::string name = p->m_name.Text();
    ProductInProgress(CString(name));
    // The first pass left the version of the last selected product here, so it is set again for
    // the product whose steps now run.
    currentVersion->Set(p->m_version);
    const long status = p->m_status;
    // Drop steps come first even when nothing was found, then the create steps. The progress
    // message is set before each group, so that it matches the steps being run. With zero set, the
    // heading messages get "0" as a second insert.
    auto createAll = [&](long dropProgress, long dropMessage, bool zero) {
      run.progressMessage = dropProgress;
      zero ? Wip(dropMessage, name, "0") : Wip(dropMessage, name);
      KRV_ProductEntry::RunSteps(p->m_dropSteps);
      run.progressMessage = 26520;
      zero ? Wip(26519, name, "0") : Wip(26519, name);
      KRV_ProductEntry::RunSteps(p->m_createSteps);
    };
    if (validating) {
      if (status == KRVMGR_K_NOT_FOUND) {
        createAll(26528, 26527, true);
      } else if (status == KRVMGR_K_UPGRADE) {
        // This variable also still belongs to the last product validated; the upgrade chain has to
        // start from this product's own version.
        repositoryVersion->Set(p->m_repositoryVersion);
        run.progressMessage = 26522;
        // A chain of steps that leads back to a version it passed would run
        // for ever: a version is left only once.
        std::vector<std::string> passed;
        // Each round runs the steps that leave the current version and then moves on. From 1.0 to
        // 1.2 with steps 1.0 to 1.1 and 1.1 to 1.2, the first round reaches 1.1, the second 1.2,
        // and the loop ends. Versions are compared as text, so "1.2" and "1.20" differ.
        while (repositoryVersion->String().Text() != p->m_version.Text()) {
          const std::string from = repositoryVersion->String().Text();
          for (const std::string& v : passed)
            if (v == from) Fail(KRVMGR_K_ERROR, 7131, {name, from});
          passed.push_back(from);
          std::string reached;
          bool first = true;
          // Several steps may leave the same version: all of them run in list order, and the last
          // one's target is where the next round starts.
          for (const KRV_StepEntry& step : p->m_upgradeSteps) {
            if (step.From().Text() != from) continue;
            if (first) Wip(26521, name, step.From().Text(), step.To().Text());
            first = false;
            // Cancelling is disabled for one step at a time and enabled again on both ways out, so
            // that a step that throws doesn't leave it disabled for the thread.
            ZKUT_ThreadRegistry::DisableCancel(0);
            try {
              step.Run();
            } catch (...) {
              ZKUT_ThreadRegistry::EnableCancel(0);
              throw;
            }
            ZKUT_ThreadRegistry::EnableCancel(0);
            reached = step.To().Text();
          }
          // No step leaves this version, so the chain has a gap before the product's version. It
          // ends with the same message as a chain that runs in a circle.
          if (first) Fail(KRVMGR_K_ERROR, 7131, {name, from});
          repositoryVersion->Set(ZKST_String(reached));
        }
      }
    } else if (op == KRVMGR_OPT_CREATE) {
      // Both cases run the same drop and create steps; only the messages differ.
      if (status == KRVMGR_K_NOT_FOUND) createAll(26528, 26527, false);
      else createAll(26526, 26525, false);
    } else if (op == KRVMGR_OPT_DROP) {
      // A plain drop has its own texts; 26525 and 26526 belong to the drop before a create.
      run.progressMessage = 26524;
      Wip(26523, name);
      KRV_ProductEntry::RunSteps(p->m_dropSteps);
    }
  }
  krvmgr_end_progress();
  if (verbose) {
    ZKUT_WipRouter::WipMessage(ZKST_String(""));
    Wip(26550);
    ZKUT_WipRouter::WipMessage(ZKST_String(""));
    // The planned total is shown beside the steps counted during the run, so that the two can be
    // compared.
    ZKUT_WipRouter::WipMessage(26551UL, ZKST_Arg(long(run.totalSteps->Int()), "%d"));
    ZKUT_WipRouter::WipMessage(26552UL, ZKST_Arg(long(run.stepCount->Int()), "%d"));
  }
}
