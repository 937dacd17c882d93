#include "plat/registry.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "plat/testing/fixture.h"

using namespace plat::reg;

class RegistryTest : public plat::testing::TempEnv {
 protected:
  // Points the registry at a copy of the current file, so that the next
  // query parses the file's text afresh instead of using what this process
  // remembers of it.
  void UseCopyOfFile(const std::string& rel) {
    std::filesystem::copy_file(RegistryFile(), path(rel), std::filesystem::copy_options::overwrite_existing);
    SetEnv("TAMBER_REGISTRY", path(rel));
  }
};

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

// A root without keys (as with no registry file) answers as one with keys:
// an empty path or one of separators only names the root, any other path no
// key; a value of the root itself is found.
TEST_F(RegistryTest, ARootWithoutKeysHoldsOnlyItself) {
  const std::string paths[] = {"", "\\", "/", "\\/\\", "A", "\\A", "A\\B", "A/"};
  SetEnv("TAMBER_REGISTRY", path("none.reg"));
  ASSERT_FALSE(std::filesystem::exists(RegistryFile()));
  std::vector<bool> without_keys;
  for (const std::string& p : paths) without_keys.push_back(KeyExists(Root::LocalMachine, p));
  ASSERT_TRUE(CreateKey(Root::LocalMachine, "Other"));
  ASSERT_TRUE(CreateKey(Root::CurrentUser, "Other"));
  for (size_t i = 0; i < std::size(paths); ++i) {
    EXPECT_EQ(KeyExists(Root::LocalMachine, paths[i]), without_keys[i]) << paths[i];
    EXPECT_EQ(KeyExists(Root::ClassesRoot, paths[i]), without_keys[i]) << paths[i];
    EXPECT_EQ(KeyExists(Root::LocalMachine, paths[i]), paths[i].find_first_not_of("\\/") == std::string::npos)
        << paths[i];
  }
  EXPECT_TRUE(SetString(Root::ClassesRoot, "", "X", "1"));
  EXPECT_TRUE(SetString(Root::CurrentUser, "", "X", "1"));
  EXPECT_EQ(QueryString(Root::ClassesRoot, "\\", "X"), "1");
  EXPECT_EQ(QueryString(Root::ClassesRoot, "\\", "X"), QueryString(Root::CurrentUser, "\\", "X"));
  EXPECT_EQ(QueryString(Root::ClassesRoot, "A", "X"), std::nullopt);
  EXPECT_TRUE(EnumSubKeys(Root::ClassesRoot, "").empty());
  EXPECT_EQ(EnumValues(Root::ClassesRoot, "").size(), 1u);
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

  // An empty value counts as unset; the first of the three that is set wins.
  struct Case {
    const char *file, *xdg, *home;  // nullptr: unset
    std::string expected;
  };
  const Case cases[] = {
      {"/a/reg", "/x", "/h", "/a/reg"},
      {"", "/x", "/h", "/x/tamber/registry"},
      {nullptr, "/x", "/h", "/x/tamber/registry"},
      {nullptr, "", "/h", "/h/.config/tamber/registry"},
      {nullptr, nullptr, "", "/tmp/.config/tamber/registry"},
      {nullptr, nullptr, nullptr, "/tmp/.config/tamber/registry"},
  };
  for (const Case& c : cases) {
    for (auto [name, value] : {std::pair{"TAMBER_REGISTRY", c.file}, {"XDG_CONFIG_HOME", c.xdg}, {"HOME", c.home}})
      if (value)
        SetEnv(name, value);
      else
        UnsetEnv(name);
    EXPECT_EQ(RegistryFile(), c.expected) << c.expected;
  }
}


TEST_F(RegistryTest, KeyAndValueNamesWithAnyByteSurviveTheFile) {
  const std::string names[] = {
      std::string("evil\nname"), std::string("nul\0inside", 10), "[bracket]", "quote\"d", "tab\tcr\r",
      "1 \"digits first\"", "semi;colon", "  spaced  ", "ü ctl\x01\x7f"};
  std::string base = "SOFTWARE\\TAMBER";
  for (const std::string& n : names) {
    ASSERT_TRUE(CreateKey(Root::LocalMachine, base + "\\" + n));
    ASSERT_TRUE(SetString(Root::LocalMachine, base + "\\" + n, n, n));
  }
  ASSERT_TRUE(CreateKey(Root::LocalMachine, base + "\\" + names[0] + "\\" + names[1]));
  ASSERT_TRUE(SetDword(Root::LocalMachine, base + "\\" + names[0] + "\\" + names[1], names[2], 7));

  UseCopyOfFile("copy");
  for (const std::string& n : names) {
    SCOPED_TRACE(n);
    EXPECT_EQ(QueryString(Root::LocalMachine, base + "\\" + n, n), n);
  }
  EXPECT_EQ(QueryDword(Root::LocalMachine, base + "\\" + names[0] + "\\" + names[1], names[2]), 7u);
  auto subs = EnumSubKeys(Root::LocalMachine, base);
  for (const std::string& n : names) EXPECT_NE(std::find(subs.begin(), subs.end(), n), subs.end()) << n;
  // The file stays writable too.
  EXPECT_TRUE(SetString(Root::LocalMachine, base, "after", "1"));
}

TEST_F(RegistryTest, DeepKeysAreRefusedBeyondTheLimitAndTheFileStaysLinear) {
  std::string path;
  for (size_t i = 0; i < kMaxKeyDepth; ++i) path += (i ? "\\" : "") + std::string("K") + std::to_string(i % 10);
  ASSERT_TRUE(CreateKey(Root::CurrentUser, path));
  ASSERT_TRUE(SetString(Root::CurrentUser, path, "leaf", "value"));
  // One line per key: each holds its depth and its own name only.
  EXPECT_LT(std::filesystem::file_size(registryFile()), 16u * 1024) << "the file repeats the key paths";

  std::string tooDeep = path + "\\Deeper";
  try {
    CreateKey(Root::CurrentUser, tooDeep);
    ADD_FAILURE() << "accepted a key nested " << kMaxKeyDepth + 1 << " deep";
  } catch (const RegistryError& e) {
    EXPECT_NE(std::string(e.what()).find("at most 512 deep"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(KeyExists(Root::CurrentUser, tooDeep));
  EXPECT_THROW(Key::Create(Root::CurrentUser, tooDeep + "\\More"), RegistryError);

  UseCopyOfFile("copy");
  EXPECT_EQ(QueryString(Root::CurrentUser, path, "leaf"), "value");
  EXPECT_TRUE(DeleteKey(Root::CurrentUser, "K0"));
  EXPECT_FALSE(KeyExists(Root::CurrentUser, "K0"));
}

TEST_F(RegistryTest, FilesHoldingKeysNestedTooDeepAreDamaged) {
  std::string v1 = "TAMBER-REGISTRY 1\n[HKEY_CURRENT_USER";
  for (int i = 0; i < 50000; ++i) v1 += "\\k";
  v1 += "]\n";
  std::string v2 = "TAMBER-REGISTRY 2\n[HKEY_CURRENT_USER]\n";
  for (int i = 1; i <= 50000; ++i) v2 += "[" + std::to_string(i) + " \"k\"]\n";
  struct Case {
    const std::string& text;
    const char* line;
  } cases[] = {{v1, "line 2"}, {v2, "line 515"}};
  for (const Case& c : cases) {
    WriteFile("registry", c.text);
    try {
      KeyExists(Root::CurrentUser, "k");
      ADD_FAILURE() << "no error";
    } catch (const RegistryError& e) {
      EXPECT_NE(std::string(e.what()).find(c.line), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("at most 512 deep"), std::string::npos) << e.what();
    }
  }
}

TEST_F(RegistryTest, FilesOfTheFirstFormatStillRead) {
  WriteFile("registry",
            "TAMBER-REGISTRY 1\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\TAMBER]\n"
            "\"TAMBER_HOME\"=sz:\"/opt/x\"\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\TAMBER\\ZKLIB1.5.5]\n"
            "\"N\"=dword:5\n"
            "[HKEY_CLASSES_ROOT\\A]\n"
            "[HKEY_CLASSES_ROOT\\A\\B]\n"
            "\"\"=sz:\"default\"\n");
  struct Check {
    Root root;
    const char* key;
    const char* name;
    const char* text;
  } checks[] = {{Root::LocalMachine, "SOFTWARE\\TAMBER", "tamber_home", "/opt/x"},
                {Root::LocalMachine, "SOFTWARE\\TAMBER\\ZKLIB1.5.5", "N", "5"},
                {Root::ClassesRoot, "a\\b", "", "default"}};
  for (int pass = 0; pass < 2; ++pass) {
    for (const Check& c : checks) EXPECT_EQ(QueryString(c.root, c.key, c.name), c.text) << pass << c.key;
    // A change writes the current format, which reads back the same.
    ASSERT_TRUE(SetString(Root::ClassesRoot, "A", "new", "x"));
    UseCopyOfFile("copy" + std::to_string(pass));
  }
  EXPECT_EQ(ReadFile(path("copy1")).rfind("TAMBER-REGISTRY 2\n", 0), 0u);
  EXPECT_EQ(EnumSubKeys(Root::LocalMachine, "SOFTWARE\\TAMBER"), std::vector<std::string>{"ZKLIB1.5.5"});
}

TEST_F(RegistryTest, TheFileIsParsedOnlyWhenItChanged) {
  KeyExists(Root::LocalMachine, "SOFTWARE");
  const uint64_t start = FileParses();
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(SetDword(Root::LocalMachine, "SOFTWARE\\TAMBER", "N" + std::to_string(i), uint32_t(i)));
    ASSERT_EQ(QueryDword(Root::LocalMachine, "SOFTWARE\\TAMBER", "N" + std::to_string(i)), uint32_t(i));
  }
  EXPECT_EQ(FileParses(), start) << "writes or reads parsed a file this process wrote itself";
  // Another writer's change is seen, with one parse.
  std::string text = ReadFile(registryFile());
  WriteFile("registry", text + "[HKEY_CURRENT_USER]\n[1 \"Outside\"]\n");
  EXPECT_TRUE(KeyExists(Root::CurrentUser, "Outside"));
  EXPECT_TRUE(KeyExists(Root::CurrentUser, "outside"));
  EXPECT_EQ(FileParses(), start + 1);
}

TEST_F(RegistryTest, ASaveRemovesTemporaryFilesOfDeadWriters) {
  pid_t kid = fork();
  ASSERT_GE(kid, 0);
  if (kid == 0) _exit(0);
  waitpid(kid, nullptr, 0);
  std::string stale[] = {registryFile() + ".tmp." + std::to_string(kid), registryFile() + ".tmp.1"};
  for (auto& s : stale) WriteFile(std::filesystem::path(s).filename().string(), "half a file");
  std::string others[] = {WriteFile("registry.tmp.x1", "keep"), WriteFile("registry.tmpfoo", "keep"),
                          WriteFile("other.tmp.12", "keep")};
  ASSERT_TRUE(SetString(Root::LocalMachine, "SOFTWARE\\TAMBER", "X", "1"));
  for (auto& s : stale) EXPECT_FALSE(std::filesystem::exists(s)) << s;
  for (auto& o : others) EXPECT_TRUE(std::filesystem::exists(o)) << o;
  EXPECT_FALSE(std::filesystem::exists(registryFile() + ".tmp." + std::to_string(getpid())));
}

TEST_F(RegistryTest, ASaveReplacesAHalfTemporaryAndNeverWritesThroughALink) {
  ASSERT_TRUE(SetString(Root::LocalMachine, "SOFTWARE\\TAMBER", "X", "1"));
  const std::string tmp = registryFile() + ".tmp";
  // What a writer that died mid-save leaves behind.
  WriteFile(std::filesystem::path(tmp).filename().string(), "[HKEY_LOCAL_MACHINE]\n[1 \"Ha");
  ASSERT_TRUE(SetString(Root::LocalMachine, "SOFTWARE\\TAMBER", "Y", "2"));
  EXPECT_FALSE(std::filesystem::exists(tmp));
  UseCopyOfFile("copy.reg");
  EXPECT_EQ(QueryString(Root::LocalMachine, "SOFTWARE\\TAMBER", "Y"), std::string("2"));
  // A link under the temporary name is removed, not written through.
  SetEnv("TAMBER_REGISTRY", registryFile());
  std::string victim = WriteFile("victim", "untouched");
  std::filesystem::create_symlink(victim, tmp);
  ASSERT_TRUE(SetString(Root::LocalMachine, "SOFTWARE\\TAMBER", "Z", "3"));
  EXPECT_EQ(ReadFile(victim), "untouched");
  EXPECT_FALSE(std::filesystem::is_symlink(registryFile()));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(tmp)));
}

// Inside a look the file is looked at once: another writer's change, or
// the file's making, is seen after the look ends; the thread's own change
// is seen at once.
TEST_F(RegistryTest, QueriesInsideALookSeeTheFileAsItsFirstQueryFoundIt) {
  for (const bool made : {true, false}) {
    SetEnv("TAMBER_REGISTRY", path(made ? "looked" : "missing"));
    if (made) {
      ASSERT_TRUE(CreateKey(Root::LocalMachine, "SOFTWARE\\TAMBER"));
      ASSERT_TRUE(SetString(Root::LocalMachine, "SOFTWARE\\TAMBER", "Kept", "one"));
    }
    {
      const OneLook look;
      EXPECT_EQ(QueryString(Root::LocalMachine, "SOFTWARE\\TAMBER", "Kept"),
                made ? std::optional<std::string>("one") : std::nullopt);
      // The file of the first pass, with the key added there.
      if (made)
        WriteFile("looked", ReadFile(RegistryFile()) + "[HKEY_CURRENT_USER]\n[1 \"Outside\"]\n");
      else
        WriteFile("missing", ReadFile(path("looked")));
      {
        const OneLook inner;
        EXPECT_FALSE(KeyExists(Root::CurrentUser, "Outside"));
      }
      EXPECT_FALSE(KeyExists(Root::CurrentUser, "Outside"));
      ASSERT_TRUE(SetDword(Root::LocalMachine, "SOFTWARE\\TAMBER", "Own", 7));
      EXPECT_EQ(QueryDword(Root::LocalMachine, "SOFTWARE\\TAMBER", "Own"), 7u);
    }
    EXPECT_TRUE(KeyExists(Root::CurrentUser, "Outside")) << (made ? "made" : "missing");
  }
}
