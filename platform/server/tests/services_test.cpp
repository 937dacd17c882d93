/*
 * Runs the reading of the services file through its public calls: each test puts a file in the
 * fixture's folder, or leaves it out, then compares what ReadServices and ResolveService answer.
 * Both calls draw on the same parsed file, which the cache test shows by counting parses across a
 * mix of the two. A damaged file makes either call throw ServerError, even when the name asked for
 * is itself well defined.
 */
#include "plat/server/services.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "plat/server/servererror.h"
#include "plat/testing/fixture.h"

namespace {

using plat::srv::ResolveService;
using plat::srv::ServerError;
using plat::srv::Service;

class ServicesTest : public plat::testing::TempEnv {};

TEST_F(ServicesTest, FirstStartWritesTheDefaultDirectory) {
  // The file must be missing here, because the ReadServices call below is what writes it.
  ASSERT_FALSE(std::filesystem::exists(servicesFile()));
  auto all = plat::srv::ReadServices();
  EXPECT_EQ(ReadFile(servicesFile()),
            "# Services of this machine: NAME = sqlite:PATH or postgresql:CONNINFO.\n"
            "# A relative PATH is taken from this file's folder.\n"
            "DEMO = sqlite:data/demo.db\n"
            "REPOSITORY = sqlite:data/repository.db\n"
            "# A release-7 demo server and the older backup utility's catalog it is registered in.\n"
            "DEMO7 = sqlite:data/demo7.db\n"
            "WVKCAT = sqlite:data/wvkcat.db\n");
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0].name, "DEMO");
  EXPECT_EQ(all[0].target, dir() + "/data/demo.db");
  EXPECT_EQ(all[1].name, "REPOSITORY");
  EXPECT_EQ(all[1].target, dir() + "/data/repository.db");
  EXPECT_EQ(all[2].name, "DEMO7");
  EXPECT_EQ(all[3].name, "WVKCAT");
}

TEST_F(ServicesTest, NamesIgnoreCaseAndPathsResolveFromTheFile) {
  // The lines differ on purpose: blanks around a line, none around "=", and a CRLF end whose "\r"
  // must not end up in the path of local.
  WriteFile("services",
            "# comment\n\n  Prod = sqlite:/var/db/prod.db  \nlocal=sqlite:sub/local.db\r\n"
            "WAREHOUSE = postgresql:host=db1 dbname=wh\n");
  // The name expected is the file's spelling, not the caller's: "PROD" and "prod" both answer
  // "Prod". Only the first "=" of a line divides it, so "host=db1 dbname=wh" arrives whole.
  struct Case {
    const char* asked;
    const char* name;
    Service::Kind kind;
    std::string target;
  } cases[] = {
      {"PROD", "Prod", Service::Kind::Sqlite, "/var/db/prod.db"},
      {"prod", "Prod", Service::Kind::Sqlite, "/var/db/prod.db"},
      {"", "local", Service::Kind::Sqlite, dir() + "/sub/local.db"},
      {" Local ", "local", Service::Kind::Sqlite, dir() + "/sub/local.db"},
      {"warehouse", "WAREHOUSE", Service::Kind::Postgresql, "host=db1 dbname=wh"},
  };
  for (const Case& c : cases) {
    Service s = ResolveService(c.asked);
    EXPECT_EQ(s.name, c.name) << c.asked;
    EXPECT_EQ(s.kind, c.kind) << c.asked;
    EXPECT_EQ(s.target, c.target) << c.asked;
  }
}

TEST_F(ServicesTest, UnknownAndDamagedEntriesAreLogonErrors) {
  WriteFile("services", "DEMO = sqlite:demo.db\n");
  try {
    ResolveService("NOPE");
    FAIL() << "no error";
  } catch (const ServerError& e) {
    EXPECT_EQ(e.number(), 12154);
    EXPECT_STREQ(e.what(), "QMR-12154: the service name \"NOPE\" is not known");
  }
  // The empty name is LOCAL, which this file lacks.
  EXPECT_THROW(ResolveService(""), ServerError);

  using namespace std::string_literals;
  // The s suffix keeps the bytes behind the NUL. Without it the first such text would end as "DEMO
  // = sqlite:demo.db", a valid entry, and the case would test nothing.
  const std::string damaged[] = {"DEMO sqlite:x.db\n", "= sqlite:x.db\n", "DEMO = mysql:x\n", "DEMO = sqlite:\n",
                                 "A = sqlite:a.db\na = sqlite:b.db\n", "BAD NAME = sqlite:x.db\n",
                                 // a NUL would cut the path or the connection info short
                                 "DEMO = sqlite:demo.db\0.evil\n"s, "PG = postgresql:host=a\0 host=b\n"s};
  for (const std::string& text : damaged) {
    WriteFile("services", "# first line\n" + text);
    try {
      plat::srv::ReadServices();
      // ADD_FAILURE, unlike FAIL, lets the loop go on to the remaining texts.
      ADD_FAILURE() << "accepted: " << text;
    } catch (const ServerError& e) {
      EXPECT_EQ(e.number(), 12154) << text;
      EXPECT_NE(std::string(e.what()).find(servicesFile() + ":"), std::string::npos) << e.what();
    }
  }
}

}  // namespace

namespace {

class ServicesCacheTest : public plat::testing::TempEnv {};

TEST_F(ServicesCacheTest, TheFileIsParsedAgainOnlyWhenItChanged) {
  std::string text;
  constexpr int kServices = 2000;
  for (int i = 0; i < kServices; ++i) text += "S" + std::to_string(i) + " = sqlite:db" + std::to_string(i) + ".db\n";
  WriteFile("services", text);
  // Later counts are compared with this start, so parses made before it do not matter.
  const uint64_t start = plat::srv::ServicesFileParses();
  // Steps of 97 give 21 lookups, S0 to S1940; with the ReadServices call after them they may cost
  // one parse in all.
  for (int i = 0; i < kServices; i += 97)
    EXPECT_EQ(ResolveService("s" + std::to_string(i)).target, dir() + "/db" + std::to_string(i) + ".db");
  EXPECT_EQ(plat::srv::ReadServices().size(), size_t(kServices));
  EXPECT_EQ(plat::srv::ServicesFileParses(), start + 1);
  // A change is seen at once, even when the size stays the same.
  WriteFile("services", "T0 = sqlite:other.db\n" + text.substr(text.find('\n') + 1));
  // S0 stood only in the line that was replaced, so an answer here would come from the earlier
  // parse.
  EXPECT_THROW(ResolveService("S0"), ServerError);
  EXPECT_EQ(ResolveService("T0").target, dir() + "/other.db");
  EXPECT_EQ(plat::srv::ServicesFileParses(), start + 2);
  // A file of one service defined twice, far apart, is still found damaged.
  WriteFile("services", text + "s0 = sqlite:again.db\n");
  // S1 is defined once; it is refused because s0 repeats S0, 2000 lines earlier, when case is
  // ignored.
  EXPECT_THROW(ResolveService("S1"), ServerError);
}

}  // namespace
