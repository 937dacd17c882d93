// The call interface and its PostgreSQL backend are modules loaded on first
// use: a program that never logs on loads neither the server layer nor
// SQLite, one that never logs on to a PostgreSQL service never loads the
// server's client library, and a module that is missing or broken is the
// server's "not available", not a crash. A program of its own, so that no
// other test has loaded the modules before.
#include <link.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "plat/module.h"
#include "plat/qmr804.h"
#include "plat/testing/fixture.h"

namespace {

// Whether a shared object whose file name starts with prefix is in the process.
bool Loaded(const std::string& prefix) {
  struct Search {
    const std::string* prefix;
    bool found = false;
  } search{&prefix};
  dl_iterate_phdr(
      [](struct dl_phdr_info* info, size_t, void* data) {
        auto* s = static_cast<Search*>(data);
        std::string name = info->dlpi_name ? info->dlpi_name : "";
        if (std::filesystem::path(name).filename().string().rfind(*s->prefix, 0) == 0) s->found = true;
        return 0;
      },
      &search);
  return search.found;
}

struct Attempt {
  int rc = 0;
  std::string text;
};

Attempt LogOn(const char* user, const std::string& password, const char* service) {
  tw_lda lda{};
  unsigned char hda[256]{};
  Attempt a;
  a.rc = twlog(&lda, hda, user, -1, password.c_str(), -1, service, -1, 0);
  char text[1000] = "";
  twerhms(&lda, a.rc, text, sizeof text);
  a.text = text;
  if (a.rc == 0) twlogof(&lda);
  return a;
}

class ModulesTest : public plat::testing::TempEnv {};

TEST_F(ModulesTest, LoadOnFirstUseAndAFaultyModuleIsNotAvailable) {
  const std::string demoPassword = "Demo-4711";
  SetEnv("TAMBER_DEMO_PASSWORD", demoPassword);
  // Nowhere to connect to: the conninfo matters only once the module is in.
  WriteFile("services", "DEMO = sqlite:data/demo.db\nREPOSITORY = sqlite:data/repository.db\n"
                        "PG = postgresql:host=" + path("no-socket") + " port=5 dbname=postgres connect_timeout=2\n");
  const std::string module = "plat_dbclient_pg";
  const std::string shipped = plat::ModulePath(module);
  const std::string other = plat::ModulePath("plat_win_testmod");  // a shared object without the entry
  ASSERT_TRUE(std::filesystem::exists(shipped)) << shipped;
  ASSERT_TRUE(std::filesystem::exists(other)) << other;
  const std::string empty = path("empty");
  std::filesystem::create_directories(empty);

  // Start-up loads none of them.
  for (const char* lib : {"libplat_dbclient_tw.so", "libplat_server.so", "libsqlite3.so", "libpq.so"})
    EXPECT_FALSE(Loaded(lib)) << lib;

  // The call interface missing: every way in says so.
  SetEnv("TAMBER_LIBDIR", empty);
  const std::string callsMissing =
      "QMR-01034: the database client is not available (cannot load module \"plat_dbclient_tw\": ";
  for (int again = 0; again < 2; ++again) {
    Attempt demo = LogOn("SYSTEM", demoPassword, "DEMO");
    EXPECT_EQ(demo.rc, TW_NOT_AVAILABLE) << demo.text;
    EXPECT_EQ(demo.text.rfind(callsMissing, 0), 0u) << demo.text;
    TCXHandle* env = reinterpret_cast<TCXHandle*>(&again);
    EXPECT_EQ(TCXEnvInit(&env, 0, 0, nullptr), TCX_ERROR);
    EXPECT_EQ(env, nullptr);
    int code = 0;
    char text[1000] = "";
    EXPECT_EQ(TCXErrorGet(nullptr, 1, nullptr, &code, text, sizeof text, TCX_HTYPE_ERROR), TCX_SUCCESS);
    EXPECT_EQ(code, TW_NOT_AVAILABLE);
    EXPECT_EQ(std::string(text).rfind(callsMissing, 0), 0u) << text;
  }
  EXPECT_FALSE(Loaded("libsqlite3.so"));

  // The build's own: a logon to the embedded service loads the call
  // interface, not the PostgreSQL backend.
  UnsetEnv("TAMBER_LIBDIR");
  Attempt demo = LogOn("SYSTEM", demoPassword, "DEMO");
  ASSERT_EQ(demo.rc, 0) << demo.text;
  EXPECT_TRUE(Loaded("libplat_dbclient_tw.so"));
  EXPECT_FALSE(Loaded("libpq.so"));
  EXPECT_FALSE(Loaded("lib" + module + ".so"));

  struct Case {
    const char* what;
    const char* file;  // what the library folder holds under the module's name ("" nothing)
    const char* why;   // in the reason given
  };
  const Case cases[] = {
      {"missing", "", "cannot load module \"plat_dbclient_pg\""},
      {"not a shared object", "garbage", "cannot load module \"plat_dbclient_pg\""},
      {"without the entry", "other", "module \"plat_dbclient_pg\" has no entry \"tw_postgres_logon\""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = path("lib" + std::to_string(++n));
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/lib" + module + ".so";
    if (std::string(c.file) == "garbage") std::ofstream(file) << "not an object\n";
    if (std::string(c.file) == "other") std::filesystem::copy_file(other, file);
    SetEnv("TAMBER_LIBDIR", dir);
    for (int again = 0; again < 2; ++again) {  // the same answer each time, no stale state
      Attempt pg = LogOn("bkuser", "hush7", "PG");
      EXPECT_EQ(pg.rc, TW_NOT_AVAILABLE) << pg.text;
      EXPECT_EQ(pg.text.rfind("QMR-01034: the server of service \"PG\" is not available (", 0), 0u) << pg.text;
      EXPECT_NE(pg.text.find(c.why), std::string::npos) << pg.text;
    }
    EXPECT_FALSE(Loaded("libpq.so"));
  }
  // The embedded service is unaffected.
  demo = LogOn("SYSTEM", demoPassword, "DEMO");
  EXPECT_EQ(demo.rc, 0) << demo.text;

  // The build's own module: the backend runs and reports its own failure to connect.
  UnsetEnv("TAMBER_LIBDIR");
  Attempt pg = LogOn("bkuser", "hush7", "PG");
  EXPECT_EQ(pg.rc, TW_NOT_AVAILABLE) << pg.text;
  EXPECT_EQ(pg.text.find("module"), std::string::npos) << pg.text;
  EXPECT_TRUE(Loaded("lib" + module + ".so"));
  EXPECT_TRUE(Loaded("libpq.so"));
}

}  // namespace
