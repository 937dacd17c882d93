/*
 * Tests finding, loading and releasing modules by name, both those linked into the program and
 * shared libraries from one folder. A handle comes from GetModuleHandleA or AfxLoadLibrary,
 * GetProcAddress turns it into a function, and the release calls count references. Loaded modules
 * belong to the whole process, so the cases undo what they set up.
 */
#include "plat/module.h"

#include <dlfcn.h>

#include "plat/testing/fixture.h"

namespace {

int LinkedAnswer() { return 42; }

class ModuleTest : public plat::testing::TempEnv {};

TEST_F(ModuleTest, LinkedInModulesAreFoundFirstAndNeverUnloaded) {
  plat::RegisterModule("zkcrt_linked", {{"zkcrt_answer", reinterpret_cast<FARPROC>(&LinkedAnswer)}});
  HMODULE h = GetModuleHandleA("zkcrt_linked");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(plat::ModuleName(h), "zkcrt_linked");
  auto fn = reinterpret_cast<int (*)()>(GetProcAddress(h, "zkcrt_answer"));
  ASSERT_NE(fn, nullptr);
  EXPECT_EQ(fn(), 42);
  EXPECT_EQ(GetProcAddress(h, "zkcrt_missing"), nullptr);
  EXPECT_NE(plat::ModuleError().find("zkcrt_missing"), std::string::npos);

  EXPECT_EQ(AfxLoadLibrary("zkcrt_linked"), h);
  EXPECT_TRUE(FreeLibrary(h));
  EXPECT_FALSE(FreeLibrary(h));  // GetModuleHandleA took no reference
  // The count is used up, yet the linked-in entry still resolves until the module is unregistered
  // below.
  EXPECT_NE(GetProcAddress(h, "zkcrt_answer"), nullptr);

  plat::UnregisterModule("zkcrt_linked");
  EXPECT_EQ(GetModuleHandleA("zkcrt_linked"), nullptr);
  EXPECT_EQ(GetProcAddress(h, "zkcrt_answer"), nullptr);
}

TEST_F(ModuleTest, SharedModulesLoadFromTheLibraryFolderOnly) {
  // Lookup alone must not load: the module can be found only after AfxLoadLibrary.
  EXPECT_EQ(GetModuleHandleA("plat_win_testmod"), nullptr);
  HINSTANCE h = AfxLoadLibrary("plat_win_testmod");
  ASSERT_NE(h, nullptr) << plat::ModuleError();
  EXPECT_EQ(GetModuleHandleA("plat_win_testmod"), h);
  auto answer = reinterpret_cast<int (*)()>(GetProcAddress(h, "plat_testmod_answer"));
  auto twice = reinterpret_cast<int (*)(int)>(GetProcAddress(h, "plat_testmod_twice"));
  ASSERT_NE(answer, nullptr);
  ASSERT_NE(twice, nullptr);
  EXPECT_EQ(answer(), 4711);
  EXPECT_EQ(twice(21), 42);
  EXPECT_EQ(GetProcAddress(h, "plat_testmod_none"), nullptr);
  // Only the module's own entries: not those of the libraries it depends on.
  for (const char* foreign : {"abort", "malloc", "dlopen", "_ZdlPv"}) {
    // dlsym on a library handle also searches the libraries it depends on, so a bare dlsym would
    // find names like malloc here.
    EXPECT_EQ(GetProcAddress(h, foreign), nullptr) << foreign;
    EXPECT_NE(plat::ModuleError().find(foreign), std::string::npos) << foreign;
  }

  // Two references: the module stays until the second is released.
  EXPECT_EQ(AfxLoadLibrary("plat_win_testmod"), h);
  EXPECT_TRUE(FreeLibrary(h));
  EXPECT_EQ(GetModuleHandleA("plat_win_testmod"), h);
  // Both release calls work on one count, so this drops the last reference and h is refused from
  // here on.
  EXPECT_TRUE(AfxFreeLibrary(h));
  EXPECT_FALSE(FreeLibrary(h));
  EXPECT_EQ(GetModuleHandleA("plat_win_testmod"), nullptr);
  EXPECT_EQ(GetProcAddress(h, "plat_testmod_answer"), nullptr);

  // The library folder is the only place looked at.
  SetEnv("TAMBER_LIBDIR", dir());
  // The path follows the variable at once, and it is built even though the load below finds
  // nothing there.
  EXPECT_EQ(plat::ModulePath("plat_win_testmod"), dir() + "/libplat_win_testmod.so");
  EXPECT_EQ(AfxLoadLibrary("plat_win_testmod"), nullptr);
  EXPECT_EQ(AfxLoadLibrary("m"), nullptr);  // the system's libm is not ours
  EXPECT_NE(plat::ModuleError().find("\"m\""), std::string::npos);
}

TEST_F(ModuleTest, ModulesLoadedByOthersAreFound) {
  std::string file = plat::ModulePath("plat_win_testmod");
  // Opened without the module functions, so this reference belongs to the test, which gives it
  // back with dlclose.
  void* own = dlopen(file.c_str(), RTLD_NOW);
  ASSERT_NE(own, nullptr);
  HMODULE h = GetModuleHandleA("plat_win_testmod");
  ASSERT_NE(h, nullptr);
  EXPECT_NE(GetProcAddress(h, "plat_testmod_answer"), nullptr);
  EXPECT_EQ(GetProcAddress(h, "abort"), nullptr);
  dlclose(own);
}

TEST_F(ModuleTest, OnlyBareNamesAreAccepted) {
  for (const char* bad : {"", ".", "..", "../lib/x", "/usr/lib/x", "a/b", "x..y", "a b", "a\\b", "name;rm", "ü"}) {
    EXPECT_FALSE(plat::IsValidModuleName(bad)) << bad;
    EXPECT_EQ(AfxLoadLibrary(bad), nullptr) << bad;
    EXPECT_EQ(GetModuleHandleA(bad), nullptr) << bad;
    EXPECT_EQ(plat::ModulePath(bad), "");
  }
  // A single dot, a hyphen, an underscore and digits are fine inside a name, whereas "x..y" above
  // is refused.
  for (const char* good : {"zkcrt", "ZKFCUS", "krv-mgr_1.5"}) EXPECT_TRUE(plat::IsValidModuleName(good)) << good;
  EXPECT_THROW(plat::RegisterModule("../x", {}), std::invalid_argument);
  EXPECT_EQ(AfxLoadLibrary(nullptr), nullptr);
  EXPECT_EQ(GetProcAddress(nullptr, "x"), nullptr);
}

}  // namespace
