// The packages db:: and repos:: of zkcrt, loaded by name as the scripts
// load them: a script covering cursors, statements, queries, probes and
// digests on both backends, and the failures and hostile input around it.
#include <cstdio>
#include <string>
#include <vector>

#include "krv_repositorymgr.h"
#include "krv_test_support.h"
#include "zkex_exception.h"
#include "zkkb_runtimeerror.h"
#include "zkkb_var.h"
#include "zkst_string.h"

namespace {

using krvtest::RepoEnv;

// Takes exactly 16 bytes from h and gives 32 lowercase hex digits, the form md5sum prints, so both
// digests can be compared as text.
std::string Hex(const zk_hashid_t* h) {
  std::string out;
  const auto* b = reinterpret_cast<const unsigned char*>(h);
  // Two digits and the terminating null that snprintf adds.
  char two[3];
  for (size_t i = 0; i < 16; ++i) {
    std::snprintf(two, sizeof two, "%02x", b[i]);
    out += two;
  }
  return out;
}

// The digest that md5sum gives for the file.
std::string Md5sum(const std::string& file) {
  // Stays empty when the command cannot be started or prints nothing. Hex gives 32 characters, so
  // an empty answer fails the comparison instead of passing it.
  std::string out;
  if (FILE* p = popen(("md5sum '" + file + "'").c_str(), "r")) {
    char buf[128] = {};
    // md5sum prints the digest before the file name, so the first 32 characters are the digest
    // even if a long path is cut at the end of buf.
    if (std::fgets(buf, sizeof buf, p)) out.assign(buf, 32);
    pclose(p);
  }
  return out;
}

// Reads a script variable back as text. A variable that does not exist gives a text with its name,
// so a failed comparison shows which one was missing and no null pointer is followed.
std::string Text(const char* name) {
  ZKKB_Var_c* v = ZKKB_Engine::Locate_variable(ZKST_String(name), nullptr);
  if (!v) return "<no variable " + std::string(name) + ">";
  ZKST_String buffer;
  return v->String(buffer).Text();
}

// Runs kbl text; answers the status of the error that ended it, or 0.
long Kbl(const std::string& text) {
  // A thrown status of 0 is turned into -1, so 0 means only that the text ran to its end.
  // Exceptions of other types pass through to the test.
  try {
    ZKKB_Engine::Execute_buffer(ZKST_String(text));
  } catch (const ZKEX_Exception& e) {
    return e.Status() ? e.Status() : -1;
  }
  return 0;
}

// Works like Kbl for a file, but an error is also a test failure that shows the pending messages,
// which are collected here before a later Purge can drop them.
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

// Put before the first script of an engine. Later Kbl calls on the same engine leave it out,
// because the packages stay enabled between calls.
[[maybe_unused]] const char* kEnable =
    "add_package('zkcrt_data_access', 'zkcrt');\nenable_package('zkcrt_data_access');\n"
    "add_package('zkcrt_krvmgr', 'zkcrt');\nenable_package('zkcrt_krvmgr');\n";

// Runs each test once per backend. The repository is connected when a test body starts, but the
// body has to call Engine() itself.
class Packages : public RepoEnv, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    RepoEnv::SetUp();
    logon_ = Logon(GetParam());
    // The skip leaves SetUp before the connect, yet TearDown still runs. The empty logon_ tells it
    // that there are no tables to drop.
    if (logon_.empty()) GTEST_SKIP() << "PostgreSQL tests skipped: " << plat::testing::PgServer::why();
    ZKDB_Connection::ConnectToRepository(ZKST_String(logon_));
  }
  void TearDown() override {
    // The engine has to go before RepoEnv::TearDown, which expects no running engine. For a test
    // that never made one, deleting the null pointer does nothing.
    delete engine_;
    engine_ = nullptr;
    if (!logon_.empty()) {
      // Some tests disconnect on purpose, so the logon is repeated here to drop the tables.
      if (!ZKDB_Connection::RepositoryConnected()) ZKDB_Connection::ConnectToRepository(ZKST_String(logon_));
      ZKDB_ReadWriteRepositoryTxn t;
      // No test creates all of these tables, hence IF EXISTS. A zc_t left behind would make the
      // CREATE TABLE of a later test fail.
      for (const char* table : {"zc_t", "zc_e", "ZK_OBJECT"})
        t.ExecuteSql(ZKST_String(std::string("DROP TABLE IF EXISTS ") + table), nullptr);
      t.Commit();
    }
    RepoEnv::TearDown();
  }
  // Kept apart from SetUp so that a test can change settings, disconnect or make its manager
  // first. A manager local to the test body is destroyed before TearDown deletes the engine.
  void Engine() { engine_ = new ZKKB_Engine; }
  std::string logon_;
  ZKKB_Engine* engine_ = nullptr;
};

// The parameter is both the backend given to Logon and the last part of the test's name, as in
// Backends/Packages.X/sqlite.
INSTANTIATE_TEST_SUITE_P(Backends, Packages, ::testing::Values("sqlite", "postgresql"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

TEST_P(Packages, TheScriptOfTheDatabaseAndRepositoryBuiltInsPasses) {
  // Overrides the "0" of RepoEnv::SetUp, so that the box of the failing statement offers Ignore.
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
  // Fixed together with the empty failures text: a script that skipped some of its checks would
  // record no failure but miss this number. It has to change when the script's count does.
  EXPECT_EQ(Text("checks"), "41");
  // The box shows the statement with its placeholder :1.
  EXPECT_NE(detail.find("INSERT INTO zc_nowhere VALUES (:1)"), std::string::npos) << detail;
  EXPECT_EQ(ZKMM_Message::Count(), 0);

  WriteFile("fox.txt", "The quick brown fox");
  WriteFile("empty.txt", "");
  EXPECT_EQ(Hex(ZKKB_Engine::Locate_variable(ZKST_String("fox"), nullptr)->HashId()), Md5sum(path("fox.txt")));
  EXPECT_EQ(Hex(ZKKB_Engine::Locate_variable(ZKST_String("empty"), nullptr)->HashId()), Md5sum(path("empty.txt")));
  // A fixed value checks the built-in's digest without relying on the md5sum program.
  EXPECT_EQ(Hex(ZKKB_Engine::Locate_variable(ZKST_String("empty"), nullptr)->HashId()),
            "d41d8cd98f00b204e9800998ecf8427e");
  // Splits "user/password@service" at the first "/" and the first "@": SYSTEM/...@DEMO gives
  // SYSTEM and DEMO. This needs a password without "@".
  const std::string user = logon_.substr(0, logon_.find('/'));
  EXPECT_EQ(Text("user"), user);
  EXPECT_EQ(Text("service"), logon_.substr(logon_.find('@') + 1));
}

TEST_P(Packages, HostileNamesAnswerFalseWithoutAnyStatement) {
  // Without a repository connection any statement would fail: the hostile
  // names answer false because none is sent.
  ZKDB_Connection::DisconnectRepository();
  Engine();
  ASSERT_EQ(Kbl(std::string(kEnable) + "int a = repos::table_exists(\"x' OR '1'='1\");\n"
                                       "int b = db::table_exists(\"t; DROP TABLE t\");\n"
                                       "int c = repos::column_exists(\"t --\", \"v\");\n"
                                       "int d = repos::column_exists(\"t\", \"v FROM t; --\");\n"
                                       "int e = repos::table_exists(\"\");\n"),
            0);
  for (const char* v : {"a", "b", "c", "d", "e"}) EXPECT_EQ(Text(v), "0") << v;
  // The counterpart to the zeros above: it shows that a missing connection does surface as an
  // error and is not itself answered with 0.
  EXPECT_NE(Kbl("int f = repos::table_exists(\"zc_t\");\n"), 0);  // a plain name is looked for
  ZKMM_Message::Purge();
}

TEST_P(Packages, ARefusedConnectNamesTheLogonWithoutItsPassword) {
  ZKDB_Connection::DisconnectRepository();
  Engine();
  // Keeps the backend's real service, so only the user and password of the attempt are wrong.
  const std::string service = logon_.substr(logon_.find('@') + 1);
  ASSERT_EQ(Kbl(kEnable), 0);
  EXPECT_EQ(Kbl("db::connect(\"nobody/very-secret@" + service + "\");\n"), 8027);
  std::string texts;
  for (long i = 0; i < ZKMM_Message::Count(); ++i)
    texts += const_cast<ZKMM_Message*>(ZKMM_Message::Pending(i))->Message().Text() + "\n";
  // The texts are copied by now, so the messages can be dropped before the checks.
  ZKMM_Message::Purge();
  EXPECT_NE(texts.find("nobody@" + service + ": the value cannot be used"), std::string::npos) << texts;
  EXPECT_EQ(texts.find("very-secret"), std::string::npos) << texts;
  // TearDown reuses an open connection, so none made by this attempt may remain; it then logs on
  // again with logon_.
  if (ZKDB_Connection::RepositoryConnected()) ZKDB_Connection::DisconnectRepository();
}

TEST_P(Packages, ValuesWithQuotesSemicolonsAndCommentsAreBoundNeverSpliced) {
  Engine();
  // The script puts these between double quotes, so none of them may contain one.
  const std::vector<std::string> values = {"'; DROP TABLE zc_t; --", "a''b", "/* x */ 1 OR 1=1", ":2 :1", "--", ";"};
  std::string script = std::string(kEnable) + "db::execute(\"CREATE TABLE zc_t (id INTEGER, v VARCHAR(100))\");\n";
  // The index becomes the id, for example row (3, ":2 :1"), so ORDER BY id returns the values in
  // the order of the vector.
  for (size_t i = 0; i < values.size(); ++i)
    script += "db::execute(\"INSERT INTO zc_t (id, v) VALUES (:1, :2)\", " + std::to_string(i) + ", \"" + values[i] +
              "\");\n";
  ASSERT_EQ(Kbl(script), 0);
  ZKDB_ReadOnlyRepositoryTxn t;
  ZKVA_Int id;
  ZKST_String v;
  ZKLI_List out;
  out.Append(&id);
  out.Append(&v);
  // id and v are overwritten by each row, so the loop copies the text before it selects again. It
  // goes on while Select answers 7083.
  t.OpenStream(ZKST_String("SELECT id, v FROM zc_t ORDER BY id"), nullptr, &out);
  std::vector<std::string> got;
  while (t.Select() == 7083) got.push_back(v.Text());
  t.Commit();
  EXPECT_EQ(got, values);
}

TEST_P(Packages, CancelInTheStatementsBoxEndsTheScript) {
  KRV_RepositoryMgr mgr;
  Engine();
  ASSERT_EQ(Kbl(kEnable), 0);
  responder()
      .ExpectDialog(23300)
      .Call([](plat::ui::ModalTarget& t) { EXPECT_FALSE(t.HasControl(5)); })  // "allow_ignore" 0: Cancel alone
      .Press(IDCANCEL);
  // The engine hands the package's thrown status on as its own runtime error.
  try {
    // Called directly because Kbl would reduce a ZKEX_Exception to its status, while this test is
    // about the exception's type.
    ZKKB_Engine::Execute_buffer(ZKST_String("db::execute(\"INSERT INTO zc_nowhere VALUES (1)\");\n"));
    ADD_FAILURE() << "the run went on";
  } catch (const ZKKBRuntimeError&) {
  }
  ZKMM_Message::Purge();
}

TEST_P(Packages, WithoutAManagerAFailedStatementEndsTheScriptWithoutABox) {
  Engine();
  // The packages are enabled before the statement fails, so the next script can call repos::
  // without kEnable.
  EXPECT_EQ(Kbl(std::string(kEnable) + "db::execute(\"INSERT INTO zc_nowhere VALUES (1)\");\n"), 7016);
  ZKMM_Message::Purge();
  // execute_ignore goes on quietly whatever the manager's state.
  EXPECT_EQ(Kbl("int r = repos::execute_ignore(\"INSERT INTO zc_nowhere VALUES (1)\");\n"), 0);
  // The failure is still visible to the script, as the returned 8.
  EXPECT_EQ(Text("r"), "8");
  EXPECT_EQ(ZKMM_Message::Count(), 0);
}

TEST_P(Packages, CursorFailuresAreEngineErrorsAndLoseNoRow) {
  Engine();
  // c, id and v stay in the engine for the scripts below. This first fetch takes row 1 and sets
  // the number of variables to two.
  ASSERT_EQ(Kbl(std::string(kEnable) + "db::execute(\"CREATE TABLE zc_t (id INTEGER, v VARCHAR(10))\");\n"
                                       "db::execute(\"INSERT INTO zc_t VALUES (1, 'a')\");\n"
                                       "db::execute(\"INSERT INTO zc_t VALUES (2, 'b')\");\n"
                                       "int id;\nzk_str_t v;\n"
                                       "int c = db::open(\"SELECT id, v FROM zc_t ORDER BY id\");\n"
                                       "db::fetch(c, &id, v);\n"),
            0);
  // An unknown cursor is 8002 with the id and the built-in's name.
  EXPECT_EQ(Kbl("db::fetch(12345, &id);\n"), 8002);
  EXPECT_EQ(const_cast<ZKMM_Message*>(ZKMM_Message::Pending(0))->Message().Text(),
            "There is no cursor 12345 (in db::fetch).");
  ZKMM_Message::Purge();
  // A later fetch with fewer or more variables than the first is refused
  // before a row is taken: the next proper fetch still gets row 2.
  EXPECT_EQ(Kbl("db::fetch(c, &id);\n"), 8025);
  ZKMM_Message::Purge();
  EXPECT_EQ(Kbl("db::fetch(c, &id, v, v);\n"), 8025);
  ZKMM_Message::Purge();
  // The table has only two rows, so a refused fetch that had used one up would leave nothing to
  // read here.
  ASSERT_EQ(Kbl("int r = db::fetch(c, &id, v);\n"), 0);
  EXPECT_EQ(Text("r"), "1");
  EXPECT_EQ(Text("id"), "2");
  EXPECT_EQ(Text("v"), "b");
  // A variable of a kind the database cannot take is 8027 naming it.
  EXPECT_EQ(Kbl("zk_handle_t h;\ndb::open(\"SELECT 1 FROM zc_t WHERE id = :1\", h);\n"), 8027);
  ZKMM_Message::Purge();
}

TEST_P(Packages, InitClosesTheCursorsAndTransactionLeftFromBefore) {
  Engine();
  ASSERT_EQ(Kbl(std::string(kEnable) + "int c = db::open(\"SELECT 1 FROM SYS.USER_TABLES\");\n"
                                       "db::start_transaction();\n"),
            0);
  // The open cursor and the started transaction count one each.
  EXPECT_EQ(ZKDB_Connection::Repository().ReadWriteCount(), 2);
  ASSERT_EQ(Kbl("db::init();\n"), 0);
  EXPECT_EQ(ZKDB_Connection::Repository().ReadWriteCount(), 0);
  // c still holds the old id, which must now be unknown.
  EXPECT_EQ(Kbl("int id;\ndb::fetch(c, &id);\n"), 8002);
  ZKMM_Message::Purge();
  // Ids keep growing after a release and a new table.
  ASSERT_EQ(Kbl("db::release();\ndb::init();\nint d = db::open(\"SELECT 1 FROM SYS.USER_TABLES\");\n"
                "int grown = d > c;\n"),
            0);
  // Because ids are not reused, an old one kept by a script cannot reach a newer cursor.
  EXPECT_EQ(Text("grown"), "1");
}

TEST_P(Packages, APackageLibraryNamedWithAPathIsNeverLoaded) {
  Engine();
  // The last name has no slash and is refused as well: the plain name zkcrt is what the next test
  // loads with.
  for (const std::string library : {"../lib/zkcrt", "/tmp/libzkcrt.so", "lib/zkcrt", "zkcrt/../zkcrt", "libzkcrt.so"}) {
    EXPECT_EQ(Kbl("add_package('zkcrt_krvmgr', '" + library + "');\n"), 8003) << library;
    ZKMM_Message::Purge();
  }
  EXPECT_EQ(ZKKB_Engine::Package_count(), 0);
}

// Only the three packages zkcrt declares are set up from it: none of its
// other functions, nor a function of another library of the library folder.
TEST_P(Packages, OnlyTheDeclaredPackagesAreSetUp) {
  Engine();
  const struct {
    const char* package;
    const char* library;
  } cases[] = {
      {"zkkb_package_entries", "zkcrt"},
      {"_ZN4plat3reg9DeleteKeyENS0_4RootERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE", "plat_win"},
      {"_ZN4plat3reg9DeleteKeyENS0_4RootERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE", "zkcrt"},
      {"_Z11zkdb_commitv", "zkfc"},
  };
  for (const auto& c : cases) {
    // The status is 8008 and not the 8003 of a refused library name: here it is the package that
    // is turned down.
    EXPECT_EQ(Kbl(std::string("add_package('") + c.package + "', '" + c.library + "');\n"), 8008) << c.package;
    ZKMM_Message::Purge();
  }
  EXPECT_EQ(ZKKB_Engine::Package_count(), 0);
  for (const char* package : {"zkcrt_data_access", "zkcrt_krvmgr", "zkcrt_wip"})
    EXPECT_EQ(Kbl(std::string("add_package('") + package + "', 'zkcrt');\n"), 0) << package;
  // Exactly three, so the refused names above left nothing registered.
  EXPECT_EQ(ZKKB_Engine::Package_count(), 3);
}

TEST_P(Packages, StoredPasswordsAreEncryptedOnceWithTheRepositoryUser) {
  {
    ZKDB_ReadWriteRepositoryTxn t;
    t.ExecuteSql(ZKST_String("CREATE TABLE ZK_OBJECT (ZK_ID INTEGER, ZK_TYPE INTEGER, ZK_STR_ATTR_05 VARCHAR(200))"),
                 nullptr);
    // Rows of types 171 and 200 are to be encrypted; the row of type 999 must come back unchanged.
    t.ExecuteSql(ZKST_String("INSERT INTO ZK_OBJECT VALUES (1, 171, 'secret')"), nullptr);
    t.ExecuteSql(ZKST_String("INSERT INTO ZK_OBJECT VALUES (2, 200, 'pass word 16 ch.')"), nullptr);
    t.ExecuteSql(ZKST_String("INSERT INTO ZK_OBJECT VALUES (3, 999, 'other')"), nullptr);
    t.Commit();
  }
  // Reads the column afresh in its own transaction at each call, ordered by id so that positions
  // match the expected list.
  auto attributes = [] {
    ZKDB_ReadOnlyRepositoryTxn t;
    ZKST_String v;
    ZKLI_List out;
    out.Append(&v);
    std::vector<std::string> got;
    t.OpenStream(ZKST_String("SELECT ZK_STR_ATTR_05 FROM ZK_OBJECT ORDER BY ZK_ID"), nullptr, &out);
    while (t.Select() == 7083) got.push_back(v.Text());
    t.Commit();
    return got;
  };
  Engine();
  ASSERT_EQ(Kbl(std::string(kEnable) + "repos::zk_encrypt_pwd();\n"), 0);
  const ZKST_String user(logon_.substr(0, logon_.find('/')));
  ZKST_String one, two;
  // The expected texts are made with the same user name and Encrypt, so the comparison needs equal
  // input to give equal output.
  one.Encrypt(user, ZKST_String("secret"));
  two.Encrypt(user, ZKST_String("pass word 16 ch."));
  const std::vector<std::string> once = {one.Text(), two.Text(), "other"};
  EXPECT_EQ(attributes(), once);
  ASSERT_EQ(Kbl("repos::zk_encrypt_pwd();\n"), 0);
  EXPECT_EQ(attributes(), once);  // a second run leaves them alone
  ZKST_String back;
  // once[0] was found equal to the stored value, so this also shows that the stored password can
  // be recovered with the user name.
  back.Decrypt(user, ZKST_String(once[0]));
  EXPECT_EQ(back.Text(), "secret");
}

}  // namespace
