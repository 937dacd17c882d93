// The repository scripts of the deliverable run by the script driver: the
// products' checks, the status table, creation, upgrades and drops, on the
// embedded repository and on PostgreSQL.
#include <filesystem>
#include <string>

#include "krv_repositorymgr.h"
#include "krv_test_support.h"
#include "zkst_string.h"

namespace {

using krvtest::RepoEnv;

class Scripts : public RepoEnv, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    RepoEnv::SetUp();
    logon_ = Logon(GetParam());
    if (logon_.empty()) GTEST_SKIP() << "PostgreSQL tests skipped: " << plat::testing::PgServer::why();
    for (const auto& entry : std::filesystem::directory_iterator(KRV_SCRIPTS))
      std::filesystem::copy_file(entry.path(), Home() + entry.path().filename().string(),
                                 std::filesystem::copy_options::overwrite_existing);
    SetSetting("KRVCTRL_KVL", "");
    Clean();
  }
  void TearDown() override {
    if (!logon_.empty()) Clean();
    RepoEnv::TearDown();
  }
  void Clean() {
    for (const char* t : {"KRV_VERSION", "KRV_CONSOLE_LOG", "KYB_AD_NODES", "ZK_OBJECT", "ZK_REP_CONTROL", "ZK_SQL",
                          "ZK_TUNING_SESSION", "ZK_QOR_RULE"})
      Sql(logon_, std::string("DROP TABLE IF EXISTS ") + t);
  }
  krvmgr_status_t RunIt(krvmgr_opt_t option, const char* code = "ALL") {
    KRV_RepositoryMgr mgr;
    mgr.Batch(1);
    mgr.Connect(CString(logon_));
    mgr.Product(CString(code));
    mgr.Option(option);
    return mgr.Execute();
  }
  std::string Version(const char* product) {
    ZKDB_Connection::ConnectToRepository(ZKST_String(logon_));
    ZKST_String v;
    {
      ZKDB_ReadOnlyRepositoryTxn t;
      ZKLI_List binds, out;
      ZKST_String p(product);
      binds.Append(&p);
      out.Append(&v);
      if (t.Select(ZKST_String("SELECT VERSION FROM KRV_VERSION WHERE PRODUCT = :1"), &binds, &out) != 7083)
        v = ZKST_String("-");
      t.Commit();
    }
    ZKDB_Connection::DisconnectRepository();
    return v.Text();
  }
  std::string logon_;
};

INSTANTIATE_TEST_SUITE_P(Backends, Scripts, ::testing::Values("sqlite", "postgresql"));

TEST_P(Scripts, AFreshRepositoryIsCreatedThenFoundUpToDate) {
  EXPECT_EQ(RunIt(KRVMGR_OPT_VALIDATE), KRVMGR_K_OK);
  EXPECT_EQ(Version("CONSOLE"), "C");
  EXPECT_EQ(Version("KELD"), "1");
  EXPECT_EQ(Count(logon_, "SELECT count(*) FROM KRV_CONSOLE_LOG"), 1);
  EXPECT_EQ(RunIt(KRVMGR_OPT_VALIDATE), KRVMGR_K_OK);
  EXPECT_EQ(Count(logon_, "SELECT count(*) FROM KRV_CONSOLE_LOG"), 1) << "an up-to-date repository is left alone";
  EXPECT_EQ(RunIt(KRVMGR_OPT_DROP), KRVMGR_K_DROPPED);
  EXPECT_EQ(Count(logon_, "SELECT count(*) FROM SYS.USER_TABLES WHERE TABLE_NAME = 'KRV_VERSION'"), 0);
}

}  // namespace
