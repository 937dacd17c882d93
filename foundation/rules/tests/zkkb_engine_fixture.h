// A registered workbench client with the engine's "kb_" settings, for tests
// that create engines; messages are cleared around each test.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "plat/registry.h"
#include "plat/resources.h"
#include "plat/testing/fixture.h"
#include "zkex_exception.h"
#include "zkkb_control.h"
#include "zkkb_link.h"
#include "zkkb_vars.h"
#include "zkkb_pending.h"
#include "zkmm_message.h"
#include "zkst_string.h"
#include "zkut_client.h"
#include "zkut_workbench.h"

namespace kbengine {

class EngineEnv : public plat::testing::TempEnv {
 protected:
  std::map<std::string, std::string> settings_ = {
      {"KB_RULE_TRACE", "0"},           {"KB_ACTIVATE_STYLE", "Source"},   {"KB_FRAME_STACK_SIZE", "2"},
      {"KB_VARIABLE_STACK_SIZE", "8"},  {"KB_MAXIMUM_FUNCTION_ARGUMENTS", "0"},
      {"KB_VARIABLE_HASH_TABLE_SIZE", "127"}, {"KB_RULE_HASH_TABLE_SIZE", "31"},
      {"KB_FLOAT_CACHE", "2"},          {"KB_INT_CACHE", "2"},            {"KB_UINT_CACHE", "-3"},
      {"KB_STRING_CACHE", "2"},         {"KB_MAXIMUM_REGISTERS", "16"},   {"KB_MAXIMUM_DATA_CACHE", "16"},
      {"KB_INIT_FILE", ""},             {"KB_SOURCE_EXTENSION", ".kvl"},  {"KB_BINARY_EXTENSION", ".kvb"},
      {"WIP_INTERVAL", "0"}};

  void SetUp() override {
    TempEnv::SetUp();
    WriteSettings();
    plat::res::ClearResourceCaches();
    ZKUT_Client c;
    c.Name("Engine test");
    c.Version(ZKST_String("2.0"));
    c.Facility(ZKST_String("TST"));
    c.Subkey(ZKST_String("KRVMGR1.5.5"));
    c.Home(ZKST_String("home"));
    ZKUT_Workbench::Register(c);
    ZKMM_Message::Purge();
  }
  void TearDown() override {
    ASSERT_EQ(ZKKB_Engine::Running_count(), 0) << "an engine was left alive";
    ZKMM_Message::Purge();
    ZKUT_Workbench::Release();
    plat::res::ClearResourceCaches();
    TempEnv::TearDown();
  }
  void WriteSettings() {
    for (const auto& [name, value] : settings_)
      plat::reg::SetString(plat::reg::Root::LocalMachine, plat::testing::kSettingsRoot, name, value);
  }
};

// An engine test whose rules record their argument through the linkage
// "log" (into log_), with room for 64 variables and no source library; Run
// answers the status of the runtime error that ended a buffer, 0 when it ran
// through.
class LoggingEngineEnv : public EngineEnv {
 protected:
  void SetUp() override {
    settings_["KB_VARIABLE_STACK_SIZE"] = "64";
    settings_["KB_SOURCE_LIBRARY"] = "";
    EngineEnv::SetUp();
    Sink() = &log_;
  }
  void TearDown() override {
    engine_.reset();
    Sink() = nullptr;
    EngineEnv::TearDown();
  }
  // A new engine of that class, with the "log" linkage defined.
  template <class E = ZKKB_Engine>
  void Start() {
    engine_ = std::make_unique<E>();
    ZKKB_Engine::Define_linkage(ZKST_String("log"), &Log);
  }
  static void Log(ZKKB_Link& link) {
    ZKST_String t;
    if (Sink()) Sink()->push_back(link.Argument(0)->String(t).Text());
  }
  static long Run(const std::string& text) {
    try {
      ZKKB_Engine::Execute_buffer(ZKST_String(text));
    } catch (const ZKKBRuntimeError& e) {
      return e.Status();
    }
    return 0;
  }
  std::unique_ptr<ZKKB_Engine> engine_;
  std::vector<std::string> log_;

 private:
  // The log of the running test (the linkage is a plain function).
  static std::vector<std::string>*& Sink() {
    static std::vector<std::string>* sink = nullptr;
    return sink;
  }
};

using kbpending::LastPending;
using kbpending::Pending;
using kbpending::RuntimeError;
using kbpending::Text;

// The text of a message as the library's resources give it.
inline std::string MessageText(unsigned long number) {
  ZKST_String s;
  s.Format(number);
  return s.Text();
}

}  // namespace kbengine
