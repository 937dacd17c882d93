// The run of the repository scripts on the connected repository: a fresh
// rule engine with the repository and work-in-progress packages enabled and
// the run's constants declared, running "krvutil.kvl" from the home
// directory. The products, their declarations and steps come with the full
// script driver.
#include <memory>
#include <string>

#include "krv_repositorymgr.h"
#include "zkkb_engine.h"
#include "zkkb_var.h"
#include "zkst_string.h"

void KRV_RepositoryMgr::ProcessScripts() {
  // The engine's state is process-wide: every run starts with fresh
  // variables, rules and packages, and the packages' exit hooks run when it goes.
  auto engine = std::make_unique<ZKKB_Engine>();
  static const struct {
    const char* name;
    long value;
  } constants[] = {
      {"VALIDATE", KRVMGR_OPT_VALIDATE},
      {"CREATE", KRVMGR_OPT_CREATE},
      {"DROP", KRVMGR_OPT_DROP},
      {"UPGRADE", KRVMGR_OPT_UPGRADE},
      {"KRVMGR_K_OK", KRVMGR_K_OK},
      {"KRVMGR_K_NOT_FOUND", KRVMGR_K_NOT_FOUND},
      {"KRVMGR_K_UPGRADE", KRVMGR_K_UPGRADE},
      {"KRVMGR_K_INCOMPATIBLE", KRVMGR_K_INCOMPATIBLE},
  };
  for (const auto& c : constants) ZKKB_Engine::Declare(ZKST_String(c.name), c.value, ZKKB_SCOPE_GLOBAL);
  ZKKB_Engine::Declare(ZKST_String("operation"), static_cast<long>(m_option), ZKKB_SCOPE_GLOBAL);
  ZKKB_Engine::Declare(ZKST_String("product_code"), ZKST_String(m_product.str()), ZKKB_SCOPE_GLOBAL);
  for (const char* package : {"zkcrt_krvmgr", "zkcrt_wip"}) {
    ZKKB_Engine::Add_package(ZKST_String("zkcrt"), ZKST_String(package));
    ZKKB_Engine::Enable_package(ZKST_String(package));
  }
  ZKKB_Engine::Execute_source_file(ZKST_String(Home().str() + "krvutil.kvl"), 1);
}
