// Fixture of the runtime tests: the base fixture plus the runtime's hooks
// reset around each test, message texts of the runtime's numbers, and
// helpers to set settings and capture channel output.
#pragma once

#include <string>
#include <vector>

#include "plat/registry.h"
#include "zkdt_date.h"
#include "zkfc_test_support.h"
#include "zkfl_gui_channel.h"
#include "zkut_runtimehooks.h"
#include "zkut_wiprouter.h"

namespace zkfc_runtime_test {

class Test : public zkfc_test::Test {
 protected:
  void SetUp() override {
    zkfc_test::Test::SetUp();
    current_ = &env();
    auto& t = zkfc_test::Texts();
    t[7011] = "Cancelled: %1";
    t[7024] = "Include too deep: %1";
    t[7029] = "No such file: %1";
    t[7039] = "Timing stack";
    t[7095] = "Bad date: %1";
    t[7717] = "(no date)";
    t[23077] = "%1: line %2";
    flags_ = 0;
    written_.clear();
    errors_.clear();
  }
  void TearDown() override {
    zkfc_test::Test::TearDown();
  }

  static void SetSetting(const std::string& upper_name, const std::string& value) {
    plat::reg::SetString(plat::reg::Root::LocalMachine, zkut::kRootKey, upper_name, value);
  }

  // The current client's progress flags as the routing sees them.
  static void SetWipFlags(long flags) {
    flags_ = flags;
    current_->wipFlags = [] { return flags_; };
  }

  static void CaptureWrite(const ZKST_String& text) { written_.push_back(text.Text()); }
  static void CaptureError(const ZKST_String& text) { errors_.push_back(text.Text()); }
  static std::string Joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) out += p;
    return out;
  }

  static inline long flags_ = 0;
  static inline zkfc_test::Environment* current_ = nullptr;
  static inline std::vector<std::string> written_;
  static inline std::vector<std::string> errors_;
};

}  // namespace zkfc_runtime_test
