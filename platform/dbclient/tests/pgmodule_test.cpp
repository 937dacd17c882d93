// The PostgreSQL backend is a module loaded on the first logon to a
// PostgreSQL service: a program that never logs on there never loads the
// server's client library, and a module that is missing or broken is the
// server's "not available", not a crash. Its own program, so that no other
// test has loaded the module before.
#include <link.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "plat/module.h"
#include "plat/qmr804.h"
#include "plat/server/simulator.h"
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

class PostgresModuleTest : public plat::testing::TempEnv {};

TEST_F(PostgresModuleTest, LoadsOnTheFirstPostgresLogonAndAFaultyModuleIsNotAvailable) {
  // Nowhere to connect to: the conninfo matters only once the module is in.
  WriteFile("services", "DEMO = sqlite:data/demo.db\nREPOSITORY = sqlite:data/repository.db\n"
                        "PG = postgresql:host=" + path("no-socket") + " port=5 dbname=postgres connect_timeout=2\n");
  const std::string module = "plat_dbclient_pg";
  const std::string shipped = plat::ModulePath(module);
  const std::string other = plat::ModulePath("plat_win_testmod");  // a shared object without the entry
  ASSERT_TRUE(std::filesystem::exists(shipped)) << shipped;
  ASSERT_TRUE(std::filesystem::exists(other)) << other;

  // Start-up and a logon to the embedded service load neither.
  EXPECT_FALSE(Loaded("libpq.so"));
  Attempt demo = LogOn("SYSTEM", plat::srv::sim::DemoPassword(), "DEMO");
  ASSERT_EQ(demo.rc, 0) << demo.text;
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
      Attempt pg = LogOn("scott", "tiger", "PG");
      EXPECT_EQ(pg.rc, TW_NOT_AVAILABLE) << pg.text;
      EXPECT_EQ(pg.text.rfind("QMR-01034: the server of service \"PG\" is not available (", 0), 0u) << pg.text;
      EXPECT_NE(pg.text.find(c.why), std::string::npos) << pg.text;
    }
    EXPECT_FALSE(Loaded("libpq.so"));
  }
  // The embedded service is unaffected.
  demo = LogOn("SYSTEM", plat::srv::sim::DemoPassword(), "DEMO");
  EXPECT_EQ(demo.rc, 0) << demo.text;

  // The build's own module: the backend runs and reports its own failure to connect.
  UnsetEnv("TAMBER_LIBDIR");
  Attempt pg = LogOn("scott", "tiger", "PG");
  EXPECT_EQ(pg.rc, TW_NOT_AVAILABLE) << pg.text;
  EXPECT_EQ(pg.text.find("module"), std::string::npos) << pg.text;
  EXPECT_TRUE(Loaded("lib" + module + ".so"));
  EXPECT_TRUE(Loaded("libpq.so"));
}

}  // namespace
