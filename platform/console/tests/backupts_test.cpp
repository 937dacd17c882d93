// The copy job's program on its own: the tape and command methods, and the
// arguments and logons it refuses before it copies anything.
#include "plat/console/backupts.h"

#include <gtest/gtest.h>
#include <plat/server/simulator.h>
#include <plat/testing/fixture.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// An array rather than a pointer, because the tape test uses sizeof minus one as the length of the
// name. That gives 37 for this path.
const char kUsers01[] = "/u01/app/tamber/data/DEMO/users01.dbf";
const char kUsers02[] = "/u02/app/tamber/data/DEMO/users02.dbf";

// Puts known bytes behind two datafile names before each test, so a copy can be compared with
// exact contents.
class Backupts : public plat::testing::TempEnv {
 protected:
  void SetUp() override {
    TempEnv::SetUp();
    // The values handed to the program begin with =, the logon included. A value without it is
    // refused, as one of the cases further down shows.
    logon_ = "=SYSTEM/" + plat::srv::sim::DemoPassword() + "@DEMO";
    for (const char* f : {kUsers01, kUsers02}) {
      // The server's name for a datafile is not where its bytes lie. DatafilePath gives the real
      // path, and its folders have to be made first because ofstream creates none.
      const std::string path = plat::srv::sim::DatafilePath("DEMO", f);
      fs::create_directories(fs::path(path).parent_path());
      // Each file holds its own name, so two files swapped in a copy would show. The unnamed
      // stream closes at the end of the statement, which puts the bytes on disk before a test
      // runs.
      std::ofstream(path, std::ios::binary) << "bytes of " << f;
    }
  }
  // Puts the program name, a good logon and the two state words in front, so tail starts at the
  // copy method. The result is the program's exit code: 0 for a finished backup, 1 for a refusal
  // or a failed copy.
  int Run(const Args& tail, std::string* out) {
    Args a = {"backupts", logon_, "=UP", "=ONLINE"};
    a.insert(a.end(), tail.begin(), tail.end());
    return plat::console::backupts::Main(a, "", out);
  }
  static std::string Slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string logon_;
};

// Kept apart from Backupts, whose SetUp would write over the contents this test looks for.
class BackuptsFresh : public plat::testing::TempEnv {};

// A fresh demo server's datafiles have their files from the start: every one
// of them is copied, no file written beforehand.
TEST_F(BackuptsFresh, EveryDatafileOfAFreshDemoServerIsCopied) {
  const std::string dest = clientHome() + "/copies";
  fs::create_directories(dest);
  const char* files[] = {"/u01/app/tamber/data/DEMO/system01.dbf", "/u01/app/tamber/data/DEMO/system02.dbf", kUsers01,
                         kUsers02, "/u01/app/tamber/data/DEMO/temp01.dbf"};
  Args a = {"backupts", "=SYSTEM/" + plat::srv::sim::DemoPassword() + "@DEMO", "=UP", "=ONLINE",
            "=CopyFilesToDirectory", "=" + dest};
  for (const char* f : files) a.push_back(std::string("=") + f);
  std::string out;
  ASSERT_EQ(plat::console::backupts::Main(a, "", &out), 0) << out;
  EXPECT_NE(out.find("The backup is complete: 5 files"), std::string::npos) << out;
  for (const char* f : files) {
    const std::string name = fs::path(f).filename().string();
    std::ifstream in(dest + "/" + name, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    // rfind with position 0 can match only at the start, so this tests a prefix and leaves the
    // rest of the file open.
    EXPECT_EQ(bytes.rfind(std::string("simulated datafile ") + f + "\n", 0), 0u) << name;
  }
}

TEST_F(Backupts, TheTapeGetsEveryFileBehindItsNameAndSize) {
  std::string out;
  const std::string tape = clientHome() + "/tape0";
  ASSERT_EQ(Run({"=CopyFilesToTape", "=" + tape, std::string("=") + kUsers01, std::string("=") + kUsers02}, &out), 0)
      << out;
  const std::string a = std::string("bytes of ") + kUsers01, b = std::string("bytes of ") + kUsers02;
  // Each record is the name's length, a space, the size, a line end, then name and bytes with
  // nothing after them. For users01 the header is "37 46": 37 characters of name, and 9 more for
  // "bytes of " in the contents.
  EXPECT_EQ(Slurp(tape), std::to_string(sizeof kUsers01 - 1) + " " + std::to_string(a.size()) + "\n" + kUsers01 + a +
                             std::to_string(sizeof kUsers02 - 1) + " " + std::to_string(b.size()) + "\n" + kUsers02 +
                             b);
}

TEST_F(Backupts, TheCommandRunsOncePerFileWithItsPathAsOneWord) {
  const std::string dest = clientHome() + "/cmd";
  fs::create_directories(dest);
  std::string out;
  ASSERT_EQ(Run({"=CopyFilesUsingCommand", "=cp %s " + dest, std::string("=") + kUsers01}, &out), 0) << out;
  // cp keeps the base name, so finding users01.dbf here shows that %s became the path of the file.
  EXPECT_EQ(Slurp(dest + "/users01.dbf"), std::string("bytes of ") + kUsers01);
  // A command that fails fails the job.
  EXPECT_EQ(Run({"=CopyFilesUsingCommand", "=false %s", std::string("=") + kUsers01}, &out), 1);
  EXPECT_NE(out.find("No backup was made."), std::string::npos);
}

TEST_F(Backupts, WhatItRefusesBeforeItCopiesAnything) {
  const std::string dest = clientHome() + "/d";
  fs::create_directories(dest);
  // The text in says is only a fragment of the message, so the wording around it may change.
  struct Case {
    const char* what;
    Args args;
    const char* says;
  } cases[] = {
      {"not a datafile", {"=CopyFilesToDirectory", "=" + dest, "=/etc/passwd"}, "is not a datafile"},
      {"no = before a value", {"=CopyFilesToDirectory", dest, std::string("=") + kUsers01}, "does not begin with ="},
      {"an unknown method", {"=CopyFilesByPost", "=" + dest, std::string("=") + kUsers01}, "is not known"},
      {"a folder that is not there",
       {"=CopyFilesToDirectory", "=" + dest + "/none", std::string("=") + kUsers01},
       "is not a folder that exists"},
      {"two files of one name",
       {"=CopyFilesToDirectory", "=" + dest, std::string("=") + kUsers01, std::string("=") + kUsers01},
       "the same name"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(Run(c.args, &out), 1) << c.what;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.what << ": " << out;
    // All cases share this folder, so one stray copy would fail this case and those after it. With
    // two files of one name, an empty folder shows that the clash is found before the first file
    // is copied.
    EXPECT_TRUE(fs::is_empty(dest)) << c.what;
  }
  std::string out;
  // Calls Main directly because Run would put the good logon in.
  EXPECT_EQ(plat::console::backupts::Main({"backupts", "=SYSTEM/wrong@DEMO", "=UP", "=ONLINE", "=CopyFilesToDirectory",
                                           "=" + dest, std::string("=") + kUsers01},
                                          "", &out),
            1);
  EXPECT_NE(out.find("was refused"), std::string::npos) << out;
  EXPECT_EQ(out.find("wrong"), std::string::npos) << out;  // the password is not repeated
}

TEST_F(Backupts, ADatafileNameThatWouldLeaveItsFolderHasNoFile) {
  EXPECT_THROW(plat::srv::sim::DatafilePath("DEMO", "/u01/../../etc/passwd"), std::exception);
  EXPECT_THROW(plat::srv::sim::DatafilePath("DEMO", "relative.dbf"), std::exception);
  // Only the leading slash is checked: the result must be absolute, wherever the simulator keeps
  // its files.
  EXPECT_EQ(plat::srv::sim::DatafilePath("DEMO", "/u01/a.dbf").substr(0, 1), "/");
}

}  // namespace
