// Fixture of the repository manager's tests: offscreen windows with the
// foundation's resources, the settings a run reads, and a repository on the
// embedded server or on the tests' PostgreSQL server.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "plat/registry.h"
#include "plat/resources.h"
#include "plat/server/simulator.h"
#include "plat/testing/fixture.h"
#include "plat/testing/pgserver.h"
#include "uitestsupport.h"
#include "zkdb_connection.h"
#include "zkdb_txn.h"
#include "zkkb_engine.h"
#include "zkmm_message.h"
#include "zkui_module.h"
#include "zkui_wipdialog.h"
#include "zkut_workbench.h"
#include "zkva_int.h"

namespace krvtest {

class RepoEnv : public plat::ui::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(zkui::RegisterResources());
    std::filesystem::create_directories(path("tamber"));
    SetSetting("VERSION_TABLE", "KRV_VERSION");
    SetSetting("ALLOW_IGNORE", "0");
    ZKMM_Message::Purge();
  }
  void TearDown() override {
    EXPECT_EQ(ZKKB_Engine::Running_count(), 0) << "an engine was left alive";
    if (ZKDB_Connection::RepositoryConnected()) ZKDB_Connection::DisconnectRepository();
    ZKUI_WipDialog::Destroy();
    ZKUI_WipThread::DeleteTheThread();
    ZKMM_Message::Purge();
    ZKUT_Workbench::Release();
    plat::res::ClearResourceCaches();
    UiTest::TearDown();
  }
  static void SetSetting(const std::string& name, const std::string& value) {
    plat::reg::SetString(plat::reg::Root::LocalMachine, plat::testing::kSettingsRoot, name, value);
  }
  // The repository logon of the backend ("sqlite" or "postgresql"); empty
  // (and the test skipped) when PostgreSQL cannot run here.
  std::string Logon(const std::string& backend) {
    if (backend == "postgresql") {
      auto* server = plat::testing::PgServer::Get();
      if (!server) return {};
      WriteFile("services", "DEMO = sqlite:data/demo.db\nREPOSITORY = sqlite:data/repository.db\nPG = postgresql:" +
                                server->ConnInfo() + "\n");
      return server->user() + "/" + server->password() + "@PG";
    }
    return "SYSTEM/" + plat::srv::sim::DemoPassword() + "@DEMO";
  }
  std::string Home() const { return path("tamber") + "/"; }
  // Makes (or gives a new password to) a second repository user of the
  // backend that may create tables; answers its name. The admin logon
  // makes it on PostgreSQL.
  static std::string SetSecondUser(const std::string& backend, const std::string& admin, const std::string& password) {
    if (backend != "postgresql") {
      plat::srv::sim::SetUser("DEMO", "KRVPW", password, true);
      return "KRVPW";
    }
    std::string quoted;
    for (char c : password) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    Sql(admin,
        "DO $$BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'krv_pw') THEN "
        "CREATE ROLE krv_pw LOGIN; END IF; END$$");
    Sql(admin, "ALTER ROLE krv_pw PASSWORD '" + quoted + "'");
    Sql(admin, "GRANT CREATE ON SCHEMA public TO krv_pw");
    return "krv_pw";
  }
  // Passwords that a connect string "user/password@service" cannot carry,
  // and others a logon must pass byte for byte.
  static std::vector<std::string> HardPasswords() {
    return {"pw/with/slashes",
            "pw@with@at",
            "a/b@c",
            "it's \"quoted\"",
            "two words and ",
            " lead",
            "p\xc3\xa4ssw\xc3\xb6rd\xe2\x82\xac"};
  }
  // Runs statements on the repository with its own connection.
  static void Sql(const std::string& logon, const std::string& text) {
    ZKDB_Connection::ConnectToRepository(ZKST_String(logon));
    {
      ZKDB_ReadWriteRepositoryTxn t;
      t.ExecuteSql(ZKST_String(text), nullptr);
      t.Commit();
    }
    ZKDB_Connection::DisconnectRepository();
  }
  // Whether the column can be selected (a missing one fails the query).
  static bool ColumnExists(const std::string& logon, const char* table, const char* column) {
    ZKDB_Connection::ConnectToRepository(ZKST_String(logon));
    long status = 0;
    {
      ZKDB_ReadOnlyRepositoryTxn t;
      ZKMM_Message::Save();
      try {
        ZKLI_List out;
        ZKVA_Int n(-1);
        out.Append(&n);
        status = t.Select(ZKST_String(std::string("SELECT count(") + column + ") FROM " + table), nullptr, &out);
      } catch (...) {
        status = -1;
      }
      ZKMM_Message::Restore();
      t.Commit();
    }
    ZKDB_Connection::DisconnectRepository();
    return status == 7083;
  }
  static long Count(const std::string& logon, const std::string& query) {
    ZKDB_Connection::ConnectToRepository(ZKST_String(logon));
    ZKVA_Int n(-1);
    {
      ZKDB_ReadOnlyRepositoryTxn t;
      ZKLI_List out;
      out.Append(&n);
      t.Select(ZKST_String(query), nullptr, &out);
      t.Commit();
    }
    ZKDB_Connection::DisconnectRepository();
    return n;
  }
};

}  // namespace krvtest
