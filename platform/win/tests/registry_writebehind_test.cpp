// The registry as the fuzz build compiles it: changes are held in memory and
// saved at Flush, or when another file is asked for.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "plat/registry.h"

using namespace plat::reg;
namespace fs = std::filesystem;

namespace {

class WriteBehindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string t = (fs::temp_directory_path() / "tamber-regwb-XXXXXX").string();
    ASSERT_NE(mkdtemp(t.data()), nullptr);
    dir_ = t;
    Use("registry");
  }
  void TearDown() override {
    Flush();
    unsetenv("TAMBER_REGISTRY");
    fs::remove_all(dir_);
  }
  std::string Use(const std::string& name) {
    std::string file = dir_ + "/" + name;
    setenv("TAMBER_REGISTRY", file.c_str(), 1);
    return file;
  }
  static std::string Text(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string dir_;
};

TEST_F(WriteBehindTest, ChangesReachTheFileAtFlushAndReadBackAfresh) {
  const std::string file = dir_ + "/registry";
  ASSERT_TRUE(CreateKey(Root::LocalMachine, "SOFTWARE\\TAMBER"));
  ASSERT_TRUE(SetDword(Root::LocalMachine, "SOFTWARE\\TAMBER", "N", 5));
  ASSERT_TRUE(SetString(Root::LocalMachine, "software\\tamber", "S", "a\"b"));
  EXPECT_FALSE(fs::exists(file)) << "a change was saved before Flush";
  EXPECT_EQ(QueryDword(Root::LocalMachine, "SOFTWARE\\TAMBER", "n"), 5u);

  Flush();
  EXPECT_EQ(Text(file),
            "TAMBER-REGISTRY 2\n[HKEY_LOCAL_MACHINE]\n[1 \"SOFTWARE\"]\n[2 \"TAMBER\"]\n\"N\"=dword:5\n"
            "\"S\"=sz:\"a\\\"b\"\n");
  const uint64_t parses = FileParses();
  EXPECT_EQ(QueryString(Root::LocalMachine, "SOFTWARE\\TAMBER", "S"), "a\"b");
  EXPECT_EQ(FileParses(), parses + 1) << "the read after Flush did not parse the file";
  // Until the next Flush the tree stands for the file.
  std::ofstream(file, std::ios::binary | std::ios::app) << "[HKEY_CURRENT_USER]\n[1 \"Outside\"]\n";
  EXPECT_FALSE(KeyExists(Root::CurrentUser, "Outside"));
  Flush();
  EXPECT_TRUE(KeyExists(Root::CurrentUser, "Outside"));
}

TEST_F(WriteBehindTest, AnotherFileAskedForSavesTheHeldChangesFirst) {
  const std::string first = dir_ + "/registry";
  ASSERT_TRUE(CreateKey(Root::CurrentUser, "A"));
  const std::string second = Use("other");
  EXPECT_FALSE(KeyExists(Root::CurrentUser, "A"));
  EXPECT_EQ(Text(first), "TAMBER-REGISTRY 2\n[HKEY_CURRENT_USER]\n[1 \"A\"]\n");
  ASSERT_TRUE(CreateKey(Root::CurrentUser, "B"));
  Use("registry");
  EXPECT_TRUE(KeyExists(Root::CurrentUser, "A"));
  EXPECT_FALSE(KeyExists(Root::CurrentUser, "B"));
  EXPECT_EQ(Text(second), "TAMBER-REGISTRY 2\n[HKEY_CURRENT_USER]\n[1 \"B\"]\n");
}

TEST_F(WriteBehindTest, ARefusedChangeKeepsWhatIsHeldAndADamagedFileIsLeftAlone) {
  ASSERT_TRUE(CreateKey(Root::CurrentUser, "Kept"));
  std::string deep = "d";
  for (size_t i = 0; i < kMaxKeyDepth; ++i) deep += "\\d";
  EXPECT_THROW(CreateKey(Root::CurrentUser, deep), RegistryError);
  Flush();
  EXPECT_TRUE(KeyExists(Root::CurrentUser, "Kept"));
  EXPECT_FALSE(KeyExists(Root::CurrentUser, "d"));

  const std::string damaged = "TAMBER-REGISTRY 2\n[HKEY_CURRENT_USER]\n[2 \"skips\"]\n";
  std::ofstream(Use("damaged"), std::ios::binary) << damaged;
  EXPECT_THROW(SetString(Root::CurrentUser, "", "x", "y"), RegistryError);
  Flush();
  EXPECT_EQ(Text(dir_ + "/damaged"), damaged);
}

}  // namespace
