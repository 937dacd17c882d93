// The packages db:: and repos:: of zkcrt, loaded by name as the scripts
// load them: a script covering cursors, statements, queries, probes and
// digests on both backends, and the failures and hostile input around it.
#include <cstdio>
#include <string>

#include "krv_repositorymgr.h"
#include "krv_test_support.h"
#include "zkex_exception.h"
#include "zkkb_var.h"
#include "zkst_string.h"

namespace {

using krvtest::RepoEnv;

std::string Hex(const zk_hashid_t* h) {
  std::string out;
  const auto* b = reinterpret_cast<const unsigned char*>(h);
  char two[3];
  for (size_t i = 0; i < 16; ++i) {
    std::snprintf(two, sizeof two, "%02x", b[i]);
    out += two;
  }
  return out;
}

// The digest that md5sum gives for the file.
std::string Md5sum(const std::string& file) {
  std::string out;
  if (FILE* p = popen(("md5sum '" + file + "'").c_str(), "r")) {
    char buf[128] = {};
    if (std::fgets(buf, sizeof buf, p)) out.assign(buf, 32);
    pclose(p);
  }
  return out;
}

std::string Text(const char* name) {
  ZKKB_Var_c* v = ZKKB_Engine::Locate_variable(ZKST_String(name), nullptr);
  if (!v) return "<no variable " + std::string(name) + ">";
  ZKST_String buffer;
  return v->String(buffer).Text();
}

// Runs kbl text; answers the status of the error that ended it, or 0.
long Run(const std::string& text) {
  try {
    ZKKB_Engine::Execute_buffer(ZKST_String(text));
  } catch (const ZKEX_Exception& e) {
    return e.Status() ? e.Status() : -1;
  }
  return 0;
}

long RunFile(const std::string& file) {
  try {
    ZKKB_Engine::Execute_source_file(ZKST_String(file), 0);
  } catch (const ZKEX_Exception& e) {
    std::string text;
    for (long i = 0; i < ZKMM_Message::Count(); ++i)
      text += const_cast<ZKMM_Message*>(ZKMM_Message::Pending(i))->Message().Text() + "\n";
    ADD_FAILURE() << text;
    return e.Status() ? e.Status() : -1;
  }
  return 0;
}

[[maybe_unused]] const char* kEnable =
    "add_package('zkcrt_data_access', 'zkcrt');\nenable_package('zkcrt_data_access');\n"
    "add_package('zkcrt_krvmgr', 'zkcrt');\nenable_package('zkcrt_krvmgr');\n";

class Packages : public RepoEnv, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    RepoEnv::SetUp();
    logon_ = Logon(GetParam());
    if (logon_.empty()) GTEST_SKIP() << "PostgreSQL tests skipped: " << plat::testing::PgServer::why();
    ZKDB_Connection::ConnectToRepository(ZKST_String(logon_));
  }
  void TearDown() override {
    delete engine_;
    engine_ = nullptr;
    if (!logon_.empty()) {
      if (!ZKDB_Connection::RepositoryConnected()) ZKDB_Connection::ConnectToRepository(ZKST_String(logon_));
      ZKDB_ReadWriteRepositoryTxn t;
      for (const char* table : {"zc_t", "zc_e", "ZK_OBJECT"})
        t.ExecuteSql(ZKST_String(std::string("DROP TABLE IF EXISTS ") + table), nullptr);
      t.Commit();
    }
    RepoEnv::TearDown();
  }
  void Engine() { engine_ = new ZKKB_Engine; }
  std::string logon_;
  ZKKB_Engine* engine_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Backends, Packages, ::testing::Values("sqlite", "postgresql"));

TEST_P(Packages, TheScriptOfTheDatabaseAndRepositoryBuiltInsPasses) {
  SetSetting("ALLOW_IGNORE", "1");
  KRV_RepositoryMgr mgr;  // the packages report through the manager while one exists
  std::string detail;
  responder()
      .ExpectDialog(23300)
      .Call([&](plat::ui::ModalTarget& t) {
        detail = t.GetText(1005);
        EXPECT_EQ(t.GetText(5), "&Ignore");
        EXPECT_EQ(t.GetText(2), "Cancel");
      })
      .Press(IDIGNORE);
  Engine();
  ASSERT_EQ(RunFile(KRV_TEST_DATA "/packages.kvl"), 0) << Text("failures");
  EXPECT_EQ(Text("failures"), "");
  EXPECT_EQ(Text("checks"), "41");
  EXPECT_NE(detail.find("INSERT INTO zc_nowhere VALUES (:1)"), std::string::npos) << detail;
  EXPECT_EQ(ZKMM_Message::Count(), 0);

  WriteFile("fox.txt", "The quick brown fox");
  WriteFile("empty.txt", "");
  EXPECT_EQ(Hex(ZKKB_Engine::Locate_variable(ZKST_String("fox"), nullptr)->HashId()), Md5sum(path("fox.txt")));
  EXPECT_EQ(Hex(ZKKB_Engine::Locate_variable(ZKST_String("empty"), nullptr)->HashId()), Md5sum(path("empty.txt")));
  EXPECT_EQ(Hex(ZKKB_Engine::Locate_variable(ZKST_String("empty"), nullptr)->HashId()),
            "d41d8cd98f00b204e9800998ecf8427e");
  const std::string user = logon_.substr(0, logon_.find('/'));
  EXPECT_EQ(Text("user"), user);
  EXPECT_EQ(Text("service"), logon_.substr(logon_.find('@') + 1));
}

}  // namespace
