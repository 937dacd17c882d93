// The tools' command lines with the records that replace arguments or logons
// on standard input ("arg N LENGTH" / "env NAME LENGTH", the value on the
// next line): a record is applied only when its value lies within the text.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "plat/console/backupts.h"
#include "plat/console/plov.h"
#include "plat/console/wvk.h"

namespace {

namespace plov = plat::console::plov;
namespace wvk = plat::console::wvk;
namespace backupts = plat::console::backupts;

TEST(ToolArguments, ARecordReplacesItsArgument) {
  plov::Arguments p;
  EXPECT_EQ(plov::ReadArguments({"plov", "target", "x", "cmdfile", "run.cmd"}, "arg 2 16\nSYSTEM/demo@DEMO\nend\n", &p),
            "");
  EXPECT_EQ(p.target, "SYSTEM/demo@DEMO");
  EXPECT_EQ(p.cmdfile, "run.cmd");

  wvk::Logon target, catalog;
  EXPECT_EQ(wvk::ReadArguments({"wvk", "params.txt"}, {{"WPD_DB_LOGIN", "a/b@C"}},
                               "env WPD_DB_LOGIN 16\nSYSTEM/demo@DEMO\nenv WPD_CAT_LOGIN 19\nKYBOPER/p@w@CATALOG\nend\n",
                               &target, &catalog),
            "");
  EXPECT_EQ(target.user + "|" + target.password + "|" + target.service, "SYSTEM|demo|DEMO");
  EXPECT_EQ(catalog.user + "|" + catalog.password + "|" + catalog.service, "KYBOPER|p@w|CATALOG");

  const backupts::Arguments b = backupts::ReadArguments(
      {"backupts", "=x", "=OPEN", "=ONLINE", "=CopyFilesToTape", "=tape0", "=USERS01"}, "arg 1 17\n=SYSTEM/demo@DEMO\nend\n");
  EXPECT_EQ(b.user + "|" + b.password + "|" + b.service, "SYSTEM|demo|DEMO");
  EXPECT_EQ(b.files, std::vector<std::string>{"USERS01"});
}

// A length past the end of the text, written as a negative number, or one
// that wraps round to an earlier record (which read that record again and
// again) is refused with the program's message.
TEST(ToolArguments, ARecordWhoseValueLiesOutsideTheTextIsRefused) {
  const struct {
    const char* what;
    std::string args, env;
  } cases[] = {
      {"past the end", "arg 2 40\nSYSTEM/demo@DEMO\nend\n", "env WPD_DB_LOGIN 40\nSYSTEM/demo@DEMO\nend\n"},
      {"negative", "arg 2 -1\nend\n", "env WPD_DB_LOGIN -1\nend\n"},
      {"largest", "arg 2 18446744073709551615\nend\n", "env WPD_DB_LOGIN 18446744073709551615\nend\n"},
      {"back to itself", "arg 2 0\n\narg 2 -11\n", "env X 0\n\nenv X -11\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    plov::Arguments p;
    EXPECT_EQ(plov::ReadArguments({"plov", "target", "x", "cmdfile", "run.cmd"}, c.args, &p),
              "PLOV-00552: the arguments on standard input cannot be read");

    wvk::Logon target, catalog;
    EXPECT_EQ(wvk::ReadArguments({"wvk", "params.txt"}, {{"WPD_CAT_LOGIN", "a/b@C"}}, c.env, &target, &catalog),
              "WVK-00101: the logons on standard input cannot be read");

    std::string refused;
    try {
      backupts::ReadArguments({"backupts", "=a/b@C", "=x", "=OPEN", "=ONLINE", "=CopyFilesToTape", "=tape0"}, c.args);
    } catch (const std::runtime_error& e) {
      refused = e.what();
    }
    EXPECT_EQ(refused, "the arguments on standard input cannot be read");
  }
}

}  // namespace
