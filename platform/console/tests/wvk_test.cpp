// The older backup utility stand-in: its parameter files, its work on the
// simulated server and its catalog, and the logons it gets from the agent.
#include "plat/console/wvk.h"

#include <gtest/gtest.h>
#include <plat/server/database.h>
#include <plat/server/services.h>
#include <plat/server/simulator.h>
#include <plat/testing/fixture.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "plat/console/agent.h"

namespace {

using plat::console::wvk::Entry;
using plat::console::wvk::ParseParameterFile;

TEST(WvkParameterFile, KeywordsTakeQuotedListsGroupsAndPairs) {
  const std::string text =
      "backup online tablespace=\"USERS\", \"A=B, C\"\r\narchivelog=\"/u01/arch\"\r\nmux=\r\n      (\r\n"
      "            \"/m/a\",\r\n            \"/m/b\"\r\n      ),\r\n      (\r\n      )\r\n"
      "remap=\"/o/1\" to \"/n/1\",\r\n\"/o/2\" to \"/n/2\"\r\nstart_lsn=12\r\ndb_name = \"DEMO\"\r\n";
  const std::vector<Entry> e = ParseParameterFile(text);
  ASSERT_EQ(e.size(), 8u);
  EXPECT_EQ(e[0].key, "backup");
  EXPECT_FALSE(e[0].hasValue);
  EXPECT_EQ(e[1].key, "online");
  EXPECT_EQ(e[2].key, "tablespace");
  ASSERT_EQ(e[2].values.size(), 2u);
  EXPECT_EQ(e[2].values[1].text, "A=B, C");  // "=" and "," inside quotes stay in the value
  EXPECT_EQ(e[3].values[0].text, "/u01/arch");
  ASSERT_EQ(e[4].values.size(), 2u);
  EXPECT_EQ(e[4].values[0].group, (std::vector<std::string>{"/m/a", "/m/b"}));
  EXPECT_TRUE(e[4].values[1].isGroup);
  EXPECT_TRUE(e[4].values[1].group.empty());
  ASSERT_EQ(e[5].values.size(), 2u);
  EXPECT_EQ(e[5].values[1].text, "/o/2");
  EXPECT_EQ(e[5].values[1].to, "/n/2");
  EXPECT_EQ(e[6].values[0].text, "12");
  EXPECT_EQ(e[7].key, "db_name");
  EXPECT_EQ(e[7].values[0].text, "DEMO");
}

TEST(WvkParameterFile, MalformedFilesAreRefused) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"register\r\npfile = \"/a\r\n\"\r\n", "line 2: a quoted value is not closed on its line"},
      {"register\r\npfile = \"/a\", \r\n", "line 2: a value is missing"},
      {"backup online dbfile=(\"/a\" \"/b\")\r\n", "line 1: a group is not closed with \")\""},
      {"restore remap=\"/a\" to b\r\n", "line 1: \"to\" needs a quoted name after it"},
      {"= \"x\"\r\n", "line 1: a keyword is expected"},
      {"backup; archdelete\r\n", "line 1: unexpected character ';'"},
  };
  for (const Case& c : cases) {
    try {
      ParseParameterFile(c.text);
      ADD_FAILURE() << c.text;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.error) << c.text;
    }
  }
}

// The utility on the demo server with its catalog in UCAT.
class WvkRun : public plat::testing::TempEnv {
 protected:
  void SetUp() override {
    TempEnv::SetUp();
    plat::srv::sim::SetUser("DEMO", "BKUSER", "pw1", true);
    std::ofstream(servicesFile(), std::ios::app) << "UCAT = sqlite:ucat.db\nBARE = sqlite:bare.db\n";
    plat::srv::sim::SetUser("UCAT", "UCATOWNER", "cat pw", false);
    plat::srv::sim::SetUser("BARE", "UCATOWNER", "cat pw", false);
    plat::srv::sim::CreateUtilityCatalog("UCAT", 5);
  }
  int Run(const std::string& params, std::string* out, std::map<std::string, std::string> env = {},
          const std::string& input = "") {
    const std::string file = WriteFile("params", params);
    if (env.empty()) env = {{"WPD_DB_LOGIN", "BKUSER/pw1@DEMO"}, {"WPD_CAT_LOGIN", "UCATOWNER/cat pw@UCAT"}};
    return plat::console::wvk::Main({"wvk", file}, env, input, out);
  }
  plat::srv::Rows On(const std::string& service, const std::string& sql) {
    auto db = plat::srv::Database::Open(plat::srv::ResolveService(service));
    plat::srv::Rows r;
    db->Execute(sql, {}, &r);
    return r;
  }
};

TEST_F(WvkRun, JobsActOnTheTargetAndTheCatalog) {
  const std::string pfile = WriteFile("initDEMO.par", "db_name = DEMO\n");
  struct Case {
    std::string params;
    int rc;
    std::string line;
  } cases[] = {
      {"backup online database\r\nparallel=1\r\ndb_name = \"DEMO\"\r\n", 1,
       "WVK-00503: database DEMO is not registered in the utility catalog"},
      {"register\r\npfile       = \"" + pfile + "\", \"/no/such/init.par\"\r\ndb_name = \"DEMO\"\r\n", 1,
       "WVK-00502: the initialisation parameter file \"/no/such/init.par\" cannot be read"},
      {"register\r\npfile       = \"" + pfile + "\"\r\ndb_name = \"DEMO\"\r\n", 0,
       "Database DEMO registered in the utility catalog with 5 datafiles"},
      {"register\r\ndb_name = \"DEMO\"\r\n", 1,
       "WVK-00501: database DEMO is registered in the utility catalog already"},
      {"restore database\r\narchivelog=NONE\r\ndb_name = \"DEMO\"\r\n", 1,
       "WVK-00505: no backup of database DEMO is recorded to restore"},
      {"backup online tablespace=\"USERS\"\r\narchivelog=NONE\r\nparallel=1\r\ndb_name = \"DEMO\"\r\n", 0,
       "Backup of tablespace USERS complete"},
      {"backup offline tablespace=\"NOPE\"\r\ndb_name = \"DEMO\"\r\n", 1,
       "WVK-00504: tablespace \"NOPE\" is not in the database"},
      {"restore database\r\narchivelog=NONE\r\ndb_name = \"DEMO\"\r\n", 0, "Restore of database complete"},
      {"backup online database\r\ndb_name = \"OTHER\"\r\n", 1,
       "WVK-00109: db_name \"OTHER\" is not the target database DEMO"},
      {"backup online database\r\narchdelete\r\narchdelete\r\ndb_name = \"DEMO\"\r\n", 1,
       "WVK-00107: the keyword \"archdelete\" is given twice"},
      {"backup online database\r\nexplode\r\ndb_name = \"DEMO\"\r\n", 1, "WVK-00106: unknown keyword \"explode\""},
      {"backup online database\r\n", 1, "WVK-00108: the parameter file names no database (db_name)"},
      {"parallel=1\r\ndb_name = \"DEMO\"\r\n", 1,
       "WVK-00110: the parameter file begins with neither register, backup nor restore"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(Run(c.params, &out), c.rc) << c.params;
    EXPECT_NE(out.find(c.line + "\n"), std::string::npos) << out;
  }
  plat::srv::Rows db = On("UCAT", "SELECT db_name, pfiles, db_cid, ts_cid FROM wvk_db");
  ASSERT_EQ(db.count(), 1u);
  EXPECT_EQ(db.at(0, 0), "DEMO");
  EXPECT_EQ(db.at(0, 1), pfile);
  EXPECT_EQ(On("UCAT", "SELECT count(*) FROM wvk_dbfile WHERE ts_cid = " + db.at(0, 3)).at(0, 0), "5");
  plat::srv::Rows b = On("UCAT", "SELECT kind, mode, objects, options FROM wvk_backup ORDER BY backup_key");
  ASSERT_EQ(b.count(), 2u);
  EXPECT_EQ(b.at(0, 1), "online");
  EXPECT_EQ(b.at(0, 2), "tablespace=USERS");
  EXPECT_EQ(b.at(0, 3), "online archivelog=NONE parallel=1");
  EXPECT_EQ(b.at(1, 0), "restore");
  // Every run that reached the target is recorded there with its file.
  EXPECT_EQ(On("DEMO", "SELECT count(*) FROM wvk_run").at(0, 0), "13");
}

TEST_F(WvkRun, AParameterFileThatIsNoFileIsRefused) {
  const std::map<std::string, std::string> env = {{"WPD_DB_LOGIN", "BKUSER/pw1@DEMO"},
                                                  {"WPD_CAT_LOGIN", "UCATOWNER/cat pw@UCAT"}};
  for (const std::string& name : {dir(), std::string("/dev/null/x"), path("missing")}) {
    std::string out;
    EXPECT_EQ(plat::console::wvk::Main({"wvk", name}, env, "", &out), 1) << name;
    EXPECT_NE(out.find("WVK-00104"), std::string::npos) << name << ": " << out;
  }
}

TEST_F(WvkRun, LogonsComeFromTheEnvironmentOrStandardInput) {
  const std::string params = "register\r\ndb_name = \"DEMO\"\r\n";
  struct Case {
    std::map<std::string, std::string> env;
    std::string input;
    int rc;
    std::string line;
  } cases[] = {
      {{{"WPD_DB_LOGIN", "BKUSER/@DEMO"}, {"WPD_CAT_LOGIN", "x"}},
       "env WPD_DB_LOGIN 15\nBKUSER/pw1@DEMO\nenv WPD_CAT_LOGIN 21\nUCATOWNER/cat pw@UCAT\nend\n",
       0,
       "Connected to the utility catalog"},
      {{{"WPD_DB_LOGIN", "BKUSER/pw1@DEMO"}, {"WPD_CAT_LOGIN", "x"}},
       "env WPD_CAT_LOGIN 99\nshort\n",
       1,
       "WVK-00101: the logons on standard input cannot be read"},
      {{{"WPD_DB_LOGIN", "BKUSER/pw1@DEMO"}},
       "",
       1,
       "WVK-00103: WPD_CAT_LOGIN does not hold a logon user/password@service"},
      {{{"WPD_DB_LOGIN", "BKUSER/bad@DEMO"}, {"WPD_CAT_LOGIN", "UCATOWNER/cat pw@UCAT"}},
       "",
       1,
       "WVK-00201: error from the target database: QMR-01017: invalid user name or password; logon denied"},
      {{{"WPD_DB_LOGIN", "BKUSER/pw1@DEMO"}, {"WPD_CAT_LOGIN", "UCATOWNER/cat pw@BARE"}},
       "",
       1,
       "WVK-00404: the utility catalog is not installed in BARE"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(Run(params, &out, c.env, c.input), c.rc) << c.line;
    EXPECT_NE(out.find(c.line + "\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("pw1"), std::string::npos) << out;
    EXPECT_EQ(out.find("cat pw"), std::string::npos) << out;
  }
}

// The agent starts the utility with the logon variables on its standard
// input: the program's command line and environment, and its parent's, hold
// no password, and the utility registers the database.
TEST_F(WvkRun, TheAgentHandsTheLogonsToTheUtilityOnItsStandardInput) {
  const std::string tool = path("home/bin/wvk");
  std::filesystem::create_directories(path("home/bin"));
  std::filesystem::copy_file(TAMBER_WVK_PROGRAM, tool);
  const std::string params = WriteFile("params", "register\r\ndb_name = \"DEMO\"\r\n");
  std::filesystem::create_directories(path("jobs/tamber/rdbms/backup"));
  for (const char* lib : {"common.tcl", "scommon.tcl", "wvk.tcl"})
    std::filesystem::copy_file(std::string(TAMBER_AGENT_DIR) + "/" + lib, path("jobs/tamber/rdbms/backup/") + lib);
  plat::console::Agent agent("tclsh", TAMBER_AGENT_DIR, path("jobs"));
  plat::console::AgentJob job;
  job.script = WriteFile("job.tcl",
                         "set env(WPD_CAT_LOGIN) \"$KYB_RC_USER/$KYB_RC_PASSWORD@$KYB_RC_SERVICE\"\n"
                         "set env(WPD_DB_LOGIN) \"$KYB_USER/$KYB_PASSWORD@$KYB_SERVICE\"\n"
                         "qmrjob /tamber/rdbms/backup/wvk\n"
                         "puts \"after: [info exists env(WPD_DB_LOGIN)] [info exists env(TAMBER_ARGS_ON_STDIN)]\"\n");
  job.inputs = {params};
  job.home = path("home");
  job.vars = {{"KYB_USER", "BKUSER"},       {"KYB_PASSWORD", "pw1"},       {"KYB_SERVICE", "DEMO"},
              {"KYB_RC_USER", "UCATOWNER"}, {"KYB_RC_PASSWORD", "cat pw"}, {"KYB_RC_SERVICE", "UCAT"}};
  plat::console::AgentResult r = agent.Run(job);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("Database DEMO registered in the utility catalog"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("after: 1 0\n"), std::string::npos) << r.output;
  plat::srv::Rows run = On("DEMO", "SELECT command_line, parent_command_line, environ, parent_environ FROM wvk_run");
  ASSERT_EQ(run.count(), 1u);
  EXPECT_EQ(run.at(0, 0), tool + " " + params);
  EXPECT_NE(run.at(0, 2).find("TAMBER_ARGS_ON_STDIN=1"), std::string::npos);
  for (size_t col = 0; col < 4; ++col) {
    EXPECT_FALSE(run.at(0, col).empty()) << col;
    for (const char* secret : {"pw1", "cat pw"}) EXPECT_EQ(run.at(0, col).find(secret), std::string::npos) << col;
  }
  EXPECT_EQ(On("UCAT", "SELECT count(*) FROM wvk_db").at(0, 0), "1");

  // A failing utility fails the job with its output.
  r = agent.Run(job);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find("WVK-00501: database DEMO is registered in the utility catalog already"), std::string::npos)
      << r.output;
}

}  // namespace

namespace {

// The release-7 demo server, registered in the demo utility catalog from the
// start: a lost datafile restored by the utility is back on disk, needs the
// redo until the restore recovers it too, and is online after "recover".
TEST_F(WvkRun, TheRelease7DemoRestoresALostDatafileAndRecoversIt) {
  const std::string pw = plat::srv::sim::DemoPassword();
  const std::map<std::string, std::string> env = {{"WPD_DB_LOGIN", "SYSTEM/" + pw + "@DEMO7"},
                                                  {"WPD_CAT_LOGIN", "SYSTEM/" + pw + "@WVKCAT"}};
  const std::string users01 = "/u01/app/tamber/data/DEMO7/users01.dbf";
  auto state = [&] {
    return On("DEMO7", "SELECT status || '|' || needs_recovery || '|' || error FROM sim_datafile WHERE name = '" +
                           users01 + "'")
        .at(0, 0);
  };
  auto onDisk = [&] { return std::filesystem::is_regular_file(plat::srv::sim::DatafilePath("DEMO7", users01)); };
  std::string out;
  ASSERT_EQ(Run("backup online database\r\ndb_name = \"DEMO7\"\r\n", &out, env), 0) << out;
  struct Case {
    std::string params;
    std::string after;
  } cases[] = {
      {"restore dbfile=\"" + users01 + "\"\r\ndb_name = \"DEMO7\"\r\n", "RECOVER|1|"},
      {"restore tablespace=\"USERS\"\r\nrecover\r\ndb_name = \"DEMO7\"\r\n", "ONLINE|0|"},
      {"restore database\r\nrecover\r\ndb_name = \"DEMO7\"\r\n", "ONLINE|0|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    plat::srv::sim::DamageDatafile("DEMO7", users01);
    EXPECT_FALSE(onDisk());
    ASSERT_EQ(Run(c.params, &out, env), 0) << out;
    EXPECT_TRUE(onDisk());
    EXPECT_EQ(state(), c.after);
  }
  // The other tablespace's files were left as they were.
  EXPECT_EQ(On("DEMO7", "SELECT count(*) FROM sim_datafile WHERE status = 'RECOVER'").at(0, 0), "0");
}

}  // namespace
