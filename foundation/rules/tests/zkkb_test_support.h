// A fresh variable world for each test: its own variable table, pools sized
// by the "kb_" settings in the test's registry, true and false, the four
// temporaries caches, and message texts of our own for the names.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "plat/registry.h"
#include "plat/testing/fixture.h"
#include "zkfc_hooks.h"
#include "zkut_environment.h"
#include "zkkb_vars.h"
#include "zkkb_pending.h"
#include "zkmm_message.h"
#include "zksb_symbol.h"
#include "zkst_string.h"

namespace kbtest {

inline bool LoadText(unsigned long number, std::string& text) {
  // The subscripted name; the other texts do not matter to these tests.
  if (number == 8059) {
    text = "%1[%2]";
    return true;
  }
  return false;
}

class World : public plat::testing::TempEnv {
 protected:
  // Settings written before the pools are built; a test may change them
  // and call Rebuild().
  std::map<std::string, std::string> settings_ = {{"KB_MAXIMUM_REGISTERS", "0"}, {"KB_MAXIMUM_DATA_CACHE", "0"},
                                                  {"KB_INT_CACHE", "4"},         {"KB_UINT_CACHE", "4"},
                                                  {"KB_FLOAT_CACHE", "4"},       {"KB_STRING_CACHE", "4"}};

  void SetUp() override {
    TempEnv::SetUp();
    texts_.emplace(texts_env_);
    ZKMM_Message::ReleaseLists();
    Build();
  }
  void TearDown() override {
    Teardown();
    ZKMM_Message::ReleaseLists();
    texts_.reset();
    TempEnv::TearDown();
  }

  // The message texts of the table above.
  struct Texts : ZKUT_Environment {
    bool LoadString(unsigned long number, std::string& text) override { return LoadText(number, text); }
  } texts_env_;
  std::optional<ZKUT_ScopedEnvironment> texts_;

  void Build() {
    for (const auto& [name, value] : settings_)
      plat::reg::SetString(plat::reg::Root::LocalMachine, plat::testing::kSettingsRoot, name, value);
    ZKKB_Engine::m_variables = new ZKSB_Symbol(ZKST_String("VARIABLES"), 127);
    ZKKB_Engine::m_next_id = 1;
    ZKKB_Engine::m_fp = -1;
    ZKKB_Var_c::Init_cache();
    ZKKB_Var_c::Hide_cache();
    ZKKB_Cache::Build_engine_caches();
    true_ = new ZKKB_Int_c(nullptr, "true", ZKKB_SCOPE_BUILTIN, 1, 0);
    true_->Set(int32_t{1});
    false_ = new ZKKB_Int_c(nullptr, "false", ZKKB_SCOPE_BUILTIN, 1, 0);
    ZKKB_Var_c::True(true_);
    ZKKB_Var_c::False(false_);
    ZKKB_Var_c::Restore_cache();
  }
  void Teardown() {
    ZKKB_Cache::Delete_engine_caches();
    delete true_;
    delete false_;
    ZKKB_Var_c::True(nullptr);
    ZKKB_Var_c::False(nullptr);
    ASSERT_EQ(ZKKB_Engine::m_variables->Count(), 0) << "a variable was left in the table";
    delete ZKKB_Engine::m_variables;
    ZKKB_Engine::m_variables = nullptr;
    ZKKB_Engine::m_fp = -1;
    ZKKB_Var_c::Release_cache();
  }
  void Rebuild() {
    Teardown();
    Build();
  }

  ZKKB_Var_c* true_ = nullptr;
  ZKKB_Var_c* false_ = nullptr;
};

using kbpending::LastPending;
using kbpending::Pending;
using kbpending::RuntimeError;
using kbpending::Text;

}  // namespace kbtest
