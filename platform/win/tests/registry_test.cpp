#include "plat/registry.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "plat/testing/fixture.h"

using namespace plat::reg;

class RegistryTest : public plat::testing::TempEnv {};

TEST_F(RegistryTest, RoundTripKeepsValuesTypesAndOrder) {
  ASSERT_TRUE(CreateKey(Root::ClassesRoot, "TamberKYBConsole\\Applications\\QRMVaultkeeper"));
  EXPECT_FALSE(CreateKey(Root::ClassesRoot, "TamberKYBConsole\\Applications\\QRMVaultkeeper"));
  Key k = Key::Create(Root::ClassesRoot, "TamberKYBConsole\\Applications\\QRMVaultkeeper");
  EXPECT_TRUE(k.SetDword("PLovDebug", 0));
  EXPECT_TRUE(k.SetString("Text", "quote \" back \\ tab\t line\n ctl\x01 ü"));
  EXPECT_TRUE(k.SetString("", "default value"));
  CreateKey(Root::ClassesRoot, "TamberKYBConsole\\Zeta");
  CreateKey(Root::ClassesRoot, "TamberKYBConsole\\Alpha");

  EXPECT_EQ(k.QueryDword("PLovDebug"), 0u);
  EXPECT_EQ(k.QueryString("PLovDebug"), "0");
  EXPECT_EQ(k.QueryString("Text"), "quote \" back \\ tab\t line\n ctl\x01 ü");
  EXPECT_EQ(k.QueryString(""), "default value");
  EXPECT_EQ(k.QueryDword("Text"), std::nullopt);
  EXPECT_EQ(EnumSubKeys(Root::ClassesRoot, "TamberKYBConsole"),
            (std::vector<std::string>{"Applications", "Zeta", "Alpha"}));
  auto values = k.Values();
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0].name, "PLovDebug");
  EXPECT_EQ(values[0].type, Type::Dword);

  // The roots are separate.
  EXPECT_FALSE(KeyExists(Root::LocalMachine, "TamberKYBConsole"));
  EXPECT_FALSE(KeyExists(Root::CurrentUser, "TamberKYBConsole"));

  // Overwrite changes the type, delete removes.
  EXPECT_TRUE(k.SetString("PLovDebug", "1"));
  EXPECT_EQ(k.QueryDword("PLovDebug"), std::nullopt);
  EXPECT_TRUE(k.DeleteValue("plovdebug"));
  EXPECT_FALSE(k.DeleteValue("plovdebug"));
  EXPECT_TRUE(DeleteKey(Root::ClassesRoot, "TamberKYBConsole\\Applications"));
  EXPECT_FALSE(Key::Open(Root::ClassesRoot, "TamberKYBConsole\\Applications\\QRMVaultkeeper"));
  EXPECT_TRUE(Key::Open(Root::ClassesRoot, "TamberKYBConsole\\Alpha"));
}

TEST_F(RegistryTest, NamesAreCaseInsensitiveAndKeepTheirCase) {
  Key::Create(Root::ClassesRoot, "TamberKYBConsole\\Navigator").SetDword("AllowAutoExpand", 1);
  EXPECT_EQ(QueryDword(Root::ClassesRoot, "TamberKybConsole\\NAVIGATOR", "allowautoexpand"), 1u);
  EXPECT_FALSE(CreateKey(Root::ClassesRoot, "TAMBERKYBCONSOLE\\navigator"));
  EXPECT_EQ(EnumSubKeys(Root::ClassesRoot, "tamberkybconsole"), std::vector<std::string>{"Navigator"});
  EXPECT_EQ(EnumValues(Root::ClassesRoot, "TamberKybConsole\\Navigator")[0].name, "AllowAutoExpand");
}

TEST_F(RegistryTest, SetNeverCreatesAKey) {
  EXPECT_FALSE(SetString(Root::LocalMachine, "SOFTWARE\\TAMBER\\NOPE", "X", "1"));
  EXPECT_FALSE(KeyExists(Root::LocalMachine, "SOFTWARE\\TAMBER\\NOPE"));
  EXPECT_FALSE(Key::Open(Root::LocalMachine, "SOFTWARE\\TAMBER\\NOPE"));
}

TEST_F(RegistryTest, ConcurrentWritersInSeveralProcessesLoseNoUpdate) {
  constexpr int kProcs = 6, kWrites = 25;
  CreateKey(Root::LocalMachine, "SOFTWARE\\TAMBER\\Race");
  std::vector<pid_t> kids;
  for (int p = 0; p < kProcs; ++p) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int rc = 0;
      for (int i = 0; i < kWrites; ++i)
        if (!SetDword(Root::LocalMachine, "SOFTWARE\\TAMBER\\Race", "P" + std::to_string(p) + "_" + std::to_string(i), uint32_t(i)))
          rc = 1;
      _exit(rc);
    }
    kids.push_back(pid);
  }
  for (pid_t k : kids) {
    int status = 0;
    waitpid(k, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(EnumValues(Root::LocalMachine, "SOFTWARE\\TAMBER\\Race").size(), size_t(kProcs * kWrites));
  for (int p = 0; p < kProcs; ++p)
    EXPECT_EQ(QueryDword(Root::LocalMachine, "SOFTWARE\\TAMBER\\Race", "P" + std::to_string(p) + "_" + std::to_string(kWrites - 1)),
              uint32_t(kWrites - 1));
}

TEST_F(RegistryTest, DamagedFileNamesFileAndLineAndIsNeverOverwritten) {
  struct Case {
    const char* text;
    const char* line;
  } cases[] = {
      {"TAMBER-REGISTRY 1\n[HKEY_LOCAL_MACHINE\\A]\n\"X\"=sz:\"unterminated\n", "line 3"},
      {"TAMBER-REGISTRY 1\n[HKEY_NOWHERE\\A]\n", "line 2"},
      {"TAMBER-REGISTRY 1\n\"X\"=sz:\"v\"\n", "line 2"},
      {"TAMBER-REGISTRY 1\n[HKEY_LOCAL_MACHINE\\A]\n\n\"X\"=dword:99999999999\n", "line 4"},
      {"TAMBER-REGISTRY 1\n[HKEY_LOCAL_MACHINE\\A]\n\"X\"=bin:00\n", "line 3"},
      {"TAMBER-REGISTRY 1\n[HKEY_LOCAL_MACHINE\\A]\n\"X\"=sz:\"a\"\n\"x\"=sz:\"b\"\n", "line 4"},
      {"garbage\n", "line 1"},
      {"TAMBER-REGISTRY 1\n[HKEY_LOCAL_MACHINE\\A\n", "line 2"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    WriteFile("registry", c.text);
    try {
      QueryString(Root::LocalMachine, "A", "X");
      ADD_FAILURE() << "no error";
    } catch (const RegistryError& e) {
      std::string what = e.what();
      EXPECT_NE(what.find(registryFile()), std::string::npos) << what;
      EXPECT_NE(what.find(c.line), std::string::npos) << what;
    }
    EXPECT_THROW(SetString(Root::LocalMachine, "A", "Y", "1"), RegistryError);
    EXPECT_EQ(ReadFile(registryFile()), c.text);
  }
}

TEST_F(RegistryTest, FileComesFromTheEnvironment) {
  EXPECT_EQ(RegistryFile(), registryFile());
  UnsetEnv("TAMBER_REGISTRY");
  EXPECT_EQ(RegistryFile(), dir() + "/home/.config/tamber/registry");
  CreateKey(Root::CurrentUser, "Software");
  EXPECT_TRUE(std::filesystem::exists(dir() + "/home/.config/tamber/registry"));
  // The fixture's presets live in the other file.
  EXPECT_FALSE(KeyExists(Root::LocalMachine, "SOFTWARE\\TAMBER"));
}
