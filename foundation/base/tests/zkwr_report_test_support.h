// Shared pieces of the report writer tests: message texts, a fixed clock,
// files in the test's folder and golden files compared byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "plat/registry.h"
#include "plat/ui/coledatetime.h"
#include "zkfc_test_support.h"
#include "zkwr_field.h"

namespace zkwr_test {

inline ZKDT_Date FixedNow() { return ZKDT_Date(COleDateTime(2026, 12, 27, 9, 30, 0)); }

class Test : public zkfc_test::Test {
 protected:
  void SetUp() override {
    zkfc_test::Test::SetUp();
    auto& t = zkfc_test::Texts();
    t[7058] = "Layout: %1";
    t[7815] = "field %1";
    t[7816] = "style %1";
    t[7819] = "Contents";
    t[7820] = "Page %1";
    t[7170] = "Workbench log";
    t[7171] = "ZK";
    t[7185] = "Computer";
    t[7186] = "Log file";
    t[7187] = "=";
    t[7901] = "Inventory report";
    t[7902] = "Stock on hand";
    t[7903] = "Site";
    t[7904] = "Owner:";
    SetEnv("LC_ALL", "C");
    // Without a workbench the lookup reads the process environment.
    SetEnv("tempfile_mask", "zktmp%1.tmp");
    plat::reg::SetString(plat::reg::Root::LocalMachine, zkut::kRootKey, "TIMESTAMP_FORMAT", "%1 %2");
    zkwr_set_clock(FixedNow);
  }
  void TearDown() override {
    zkwr_set_clock(nullptr);
    zkfc_test::Test::TearDown();
  }

  std::string Path(const std::string& name) const { return path(name); }

  static std::string Read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // The file against the golden file of the same name; ZKWR_UPDATE_GOLDEN=1
  // rewrites the golden file instead.
  static void ExpectGolden(const std::string& produced, const std::string& golden) {
    const std::string file = std::string(ZKWR_GOLDEN_DIR) + "/" + golden;
    if (const char* u = std::getenv("ZKWR_UPDATE_GOLDEN"); u && *u == '1') {
      std::ofstream(file, std::ios::binary) << produced;
      return;
    }
    const std::string expected = Read(file);
    ASSERT_FALSE(expected.empty()) << file;
    EXPECT_EQ(produced, expected) << golden;
  }
};

}  // namespace zkwr_test
