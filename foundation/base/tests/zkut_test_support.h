// Fixture of the workbench tests: a fresh environment, a resource library of
// short message texts of the test's own, and no workbench before or after.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "plat/registry.h"
#include "plat/resources.h"
#include "plat/testing/fixture.h"
#include "zkfc_test_support.h"
#include "zkmm_message.h"
#include "zkut_workbench.h"

namespace zkut_test {

inline const char* kTexts =
    "7004\tNo work directory\n"
    "7029\tNo file %1\n"
    "7037\tNot real: %1\n"
    "7038\tNot integer: %1\n"
    "7087\tToo long: %1 over %2\n"
    "7096\tNo library %1\n"
    "7136\tMissing %1 root=%2 cur=%3 lib=%4 client=%5\n"
    "7143\tCannot start %1\n"
    "7156\tEnabled\n"
    "7157\tDisabled\n"
    "7158\tTrue\n"
    "7159\tFalse\n"
    "7169\tNo log %1 for %2\n"
    "7170\tTITLE\n"
    "7171\tMARGIN\n"
    "7172\t----\n"
    "7174\tSTART\n"
    "7175\tHOME\n"
    "7176\tEmpty home %1 of %2\n"
    "7177\tH %1=%2\n"
    "7178\tCLIENT\n"
    "7182\tN=%1 V=%2 F=%3\n"
    "7183\tK=%1\n"
    "7184\tR=%1\n"
    "7185\tComputer\n"
    "7186\tLog\n"
    "7187\t=\n"
    "7189\tnowhere\n"
    "7193\tLoop %1 in %2\n"
    "7001\tNamed Client\n"
    "7717\tUnknown\n"
    "7727\tOther kind\n"
    "7790\tTable\n"
    "7801\tWorkload\n"
    "7728\tEnvironment\n"
    "7809\tMAIN\n";

class WorkbenchEnv : public plat::testing::TempEnv {
 protected:
  void SetUp() override {
    TempEnv::SetUp();
    WriteFile("res/ZKFCUS/strings.msg", kTexts);
    SetEnv("TAMBER_RESOURCES", path("res"));
    plat::res::ClearResourceCaches();
    // The logs are checked in the plain writer's form.
    m_plain.newLogWriter = [](const ZKST_String& name) -> ZKUT_LogWriter* { return new ZKUT_FileLogWriter(name); };
    m_guard.emplace(m_plain);
  }
  void TearDown() override {
    ZKUT_Workbench::Release();
    m_guard.reset();
    plat::res::ClearResourceCaches();
    TempEnv::TearDown();
  }

  // A client as the repository manager registers it.
  static ZKUT_Client MakeClient(const char* name, const char* subkey = "KRVMGR1.5.5") {
    ZKUT_Client c;
    c.Name(name);
    c.Version(ZKST_String("2.0"));
    c.Facility(ZKST_String("TST"));
    c.Subkey(ZKST_String(subkey));
    c.Home(ZKST_String("home"));
    return c;
  }

  static void SetReg(const std::string& key, const std::string& name, const std::string& value) {
    std::string k = plat::testing::kSettingsRoot;
    if (!key.empty()) k += "\\" + key;
    plat::reg::CreateKey(plat::reg::Root::LocalMachine, k);
    ASSERT_TRUE(plat::reg::SetString(plat::reg::Root::LocalMachine, k, name, value));
  }

  zkfc_test::Environment m_plain;
  std::optional<ZKUT_ScopedEnvironment> m_guard;

  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
};

// The workbench with the manager client registered and the message cache
// empty at the start and end of each test.
class ManagerEnv : public WorkbenchEnv {
 protected:
  void SetUp() override {
    WorkbenchEnv::SetUp();
    ZKUT_Workbench::Register(MakeClient("Manager"));
    ZKMM_Message::Purge();
  }
  void TearDown() override {
    ZKMM_Message::Purge();
    WorkbenchEnv::TearDown();
  }
};

}  // namespace zkut_test
