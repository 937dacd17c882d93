#include <gtest/gtest.h>

#include <algorithm>
#include <dlfcn.h>

#include "yuq/yuqtrace.h"

namespace {

TEST(YuqLibrary, LoadingTheLibraryTracesItsStart) {
  const auto journal = yuq::TraceJournal();
  EXPECT_NE(std::find(journal.begin(), journal.end(), "YUQ.DLL Initializing!\n"), journal.end());
  // The library is the shared object the console's programs load by name.
  void* self = dlopen("libYUQ.so", RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(self, nullptr);
  if (self) dlclose(self);
}

}  // namespace
