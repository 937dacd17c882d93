// Shared fixture of the foundation tests: a fresh environment and message
// texts from a small table, so that the tests do not depend on the wording
// of the resource file.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "plat/testing/fixture.h"
#include "zkfc_hooks.h"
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

class Test : public plat::testing::TempEnv {
 protected:
  void SetUp() override {
    TempEnv::SetUp();
    zkfc_hooks().loadString = LoadText;
    ZKMM_Message::ReleaseLists();
  }
  void TearDown() override {
    ZKMM_Message::ReleaseLists();
    zkfc_hooks() = ZKFC_Hooks{};
    TempEnv::TearDown();
  }
  // The numbers of the pending messages, in order.
  static std::vector<long> PendingNumbers() {
    std::vector<long> out;
    for (long i = 0; const ZKMM_Message* m = ZKMM_Message::Pending(i); ++i) out.push_back(m->Id());
    return out;
  }
};

}  // namespace zkfc_test
