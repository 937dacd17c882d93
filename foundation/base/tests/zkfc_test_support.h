// Shared fixture of the foundation tests: a fresh environment and message
// texts from a small table, so that the tests do not depend on the wording
// of the resource file.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "plat/testing/fixture.h"
#include <functional>
#include <optional>

#include "zkfc_hooks.h"
#include "zkut_environment.h"
#include "zkut_workbench.h"
#include "zkmm_message.h"

namespace zkfc_test {

inline std::map<unsigned long, std::string>& Texts() {
  static std::map<unsigned long, std::string> texts = {
      {7020, "Type mismatch"},
      {7037, "Float out of range: %1"},
      {7038, "Integer out of range: %1"},
      {7060, "Between %1 and %2"},
      {7061, "At least %1"},
      {7062, "At most %1"},
      {7074, "Dangerous: %1"},
      {7076, "Out of bounds"},
      {7078, "Unbalanced quotes"},
      {7087, "Text %1 over %2"},
      {7088, "Insert %1 missing in %2"},
      {7089, "Bad format %1"},
      {7097, "Read violation at %1"},
      {7098, "Write violation at %1"},
      {7099, "Array index"},
      {7111, "Divide by zero"},
      {7154, "(default)"},
      {7155, "(not set)"},
      {7156, "Enabled"},
      {7157, "Disabled"},
      {7158, "True"},
      {7159, "False"},
      {7160, "Yes"},
      {7161, "No"},
      {7700, "Table"},
      {23024, "%1-%2: %3"},
  };
  return texts;
}

inline bool LoadText(unsigned long number, std::string& text) {
  auto it = Texts().find(number);
  if (it == Texts().end()) return false;
  text = it->second;
  return true;
}

// The environment of a test: each member that is set replaces the real
// behaviour; the others keep it.
struct Environment : ZKUT_Environment {
  std::function<bool(const std::string&, std::string&)> findSetting;
  std::function<bool(unsigned long, std::string&)> loadString;
  std::function<void(const std::string&)> printToLog;
  std::function<long()> wipFlags;
  std::function<ZKUT_LogWriter*(const ZKST_String&)> newLogWriter;
  std::function<bool(long)> isCancelEnabled;
  std::function<bool(long)> cancelPressed;
  std::function<void(long)> setCancelled;
  std::function<void(unsigned long)> breakConnections;

  bool FindSetting(const std::string& n, std::string& v) override {
    return findSetting ? findSetting(n, v) : ZKUT_Environment::FindSetting(n, v);
  }
  // The table's texts stand in for the resource library while no workbench
  // exists; a registered workbench brings its own.
  bool LoadString(unsigned long n, std::string& t) override {
    return loadString && !ZKUT_Workbench::Exists() ? loadString(n, t) : ZKUT_Environment::LoadString(n, t);
  }
  void PrintToLog(const std::string& l) override {
    if (printToLog) printToLog(l); else ZKUT_Environment::PrintToLog(l);
  }
  long WipFlags() override { return wipFlags ? wipFlags() : ZKUT_Environment::WipFlags(); }
  ZKUT_LogWriter* NewLogWriter(const ZKST_String& f) override {
    return newLogWriter ? newLogWriter(f) : ZKUT_Environment::NewLogWriter(f);
  }
  bool IsCancelEnabled(long t) override { return isCancelEnabled ? isCancelEnabled(t) : ZKUT_Environment::IsCancelEnabled(t); }
  bool CancelPressed(long t) override { return cancelPressed ? cancelPressed(t) : ZKUT_Environment::CancelPressed(t); }
  void SetCancelled(long t) override {
    if (setCancelled) setCancelled(t); else ZKUT_Environment::SetCancelled(t);
  }
  void BreakConnections(unsigned long t) override {
    if (breakConnections) breakConnections(t); else ZKUT_Environment::BreakConnections(t);
  }
};

class Test : public plat::testing::TempEnv {
 protected:
  void SetUp() override {
    TempEnv::SetUp();
    env_ = Environment{};
    env_.loadString = LoadText;
    guard_.emplace(env_);
    ZKMM_Message::ReleaseLists();
  }
  void TearDown() override {
    ZKMM_Message::ReleaseLists();
    guard_.reset();
    TempEnv::TearDown();
  }
  Environment& env() { return env_; }
  Environment env_;
  std::optional<ZKUT_ScopedEnvironment> guard_;
  // The numbers of the pending messages, in order.
  static std::vector<long> PendingNumbers() {
    std::vector<long> out;
    for (long i = 0; const ZKMM_Message* m = ZKMM_Message::Pending(i); ++i) out.push_back(m->Id());
    return out;
  }
};

}  // namespace zkfc_test
