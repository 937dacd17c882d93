/*
 * Checks how a schema object splits its full name into a schema and an object part, and what
 * remains of both when Init fails or finds no separator. The name tests work on small Plain
 * objects without a session; the version test runs on the DemoTest fixture and changes the release
 * code of the simulated server before each Init. The last test leaves objects aside and looks at
 * what loading the library left behind in the process.
 */
#include "qvos/qvoschemaobject.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "plat/ui/extmodule.h"
#include "plat/ui/trace.h"
#include "qvostestkinds.h"

namespace {

// Makes SetName refuse on demand. Init goes through this virtual call, so a refusal here comes
// back as the result of Init.
class Plain : public QvoSchemaObject {
 public:
  Plain() : QvoSchemaObject(54) {}
  Plain(const Plain& o) : QvoSchemaObject(o) {}
  QvoResult SetName(LPCTSTR name) override {
    if (failName) {
      QvoResult r;
      r.SetFailure("refused", 3, 0);
      return r;
    }
    return QvoSchemaObject::SetName(name);
  }
  bool failName = false;
};

TEST(QvoSchemaObject, InitSplitsAtTheFirstSeparatorOutsideQuotes) {
  struct Case {
    const char* name;
    const char* schema;
    const char* object;
  } cases[] = {
      {"SALES.ORDERS", "SALES", "ORDERS"},
      {"A.B.C", "A", "B.C"},
      {"A.", "A", ""},
      {".B", "", "B"},
      {"\"My.Schema\".\"Order.Items\"", "\"My.Schema\"", "\"Order.Items\""},
      {"\"Sales Team\".\"Q\"\"1\"", "\"Sales Team\"", "\"Q\"\"1\""},
      {"sales.orders", "sales", "orders"},  // kept exactly: no folding
  };
  // In A.B.C only the first dot splits, giving A and B.C. A dot between double quotes is passed
  // over, and the quotes, doubled ones included, stay in the parts.
  for (const Case& c : cases) {
    Plain p;
    ASSERT_TRUE(p.Init(c.name, nullptr, 0).Succeeded()) << c.name;
    EXPECT_EQ(p.GetSchemaName(), c.schema) << c.name;
    EXPECT_EQ(p.GetObjectName(), c.object) << c.name;
    EXPECT_EQ(p.GetName(), c.name);
  }
}

TEST(QvoSchemaObject, NameWithoutSeparatorKeepsTheSchema) {
  Plain p;
  EXPECT_TRUE(p.Init("ORDERS", nullptr, 0).Succeeded());
  EXPECT_EQ(p.GetSchemaName(), "");
  EXPECT_EQ(p.GetObjectName(), "ORDERS");
  // Setting the schema alone does not mark the object as modified, and the Init that follows
  // brings no schema of its own, so SALES must survive it.
  p.SetSchemaName("SALES");
  EXPECT_FALSE(p.IsModified());
  EXPECT_TRUE(p.Init("CUSTOMERS", nullptr, 0).Succeeded());
  EXPECT_EQ(p.GetSchemaName(), "SALES");
  EXPECT_EQ(p.GetObjectName(), "CUSTOMERS");
}

TEST(QvoSchemaObject, FailedBaseInitChangesNeitherName) {
  Plain p;
  ASSERT_TRUE(p.Init("SALES.ORDERS", nullptr, 0).Succeeded());
  // Switched on only after a good Init, so there are old names that a half-done second Init could
  // damage.
  p.failName = true;
  QvoResult r = p.Init("OTHER.THING", nullptr, 0);
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.GetErrorText(), "refused");
  EXPECT_EQ(p.GetSchemaName(), "SALES");
  EXPECT_EQ(p.GetObjectName(), "ORDERS");
}

TEST(QvoSchemaObject, CopyCarriesBothNames) {
  Plain p;
  p.Init("SALES.ORDERS", nullptr, 0);
  Plain q(p);
  EXPECT_EQ(q.GetSchemaName(), "SALES");
  EXPECT_EQ(q.GetObjectName(), "ORDERS");
  EXPECT_EQ(q.GetType(), 54);
}

TEST(QvosSchema, IsASchemaObjectOfKind36) {
  QvosSchema s;
  EXPECT_EQ(s.GetType(), 36);
  QvosSchema t(s);
  EXPECT_EQ(t.GetType(), 36);
}

using QvoSchemaObjectVersion = DemoTest;

TEST_F(QvoSchemaObjectVersion, SwitchesFollowTheServersVersionCode) {
  struct Case {
    int code;
    bool parallel, recoverable, unlimited, release8;
  } cases[] = {{1, false, false, false, false}, {2, true, false, false, false}, {3, true, true, false, false},
               {5, true, true, true, false},    {6, true, true, true, true},    {7, true, true, true, true}};
  for (const Case& c : cases) {
    // Set before Init, on a fresh object in each pass. The switches add up with the code: 2 brings
    // parallel, 3 recoverable, 5 unlimited extents and 6 release 8.
    plat::srv::sim::SetReleaseCode("DEMO", c.code);
    Plain p;
    p.Init("SALES.ORDERS", &ses_, 0);
    EXPECT_EQ(p.GetServerVersion(), c.code);
    EXPECT_EQ(p.HasParallelClauses() != FALSE, c.parallel) << c.code;
    EXPECT_EQ(p.HasIndexRecoverable() != FALSE, c.recoverable) << c.code;
    EXPECT_EQ(p.HasUnlimitedExtents() != FALSE, c.unlimited) << c.code;
    EXPECT_EQ(p.IsRelease8() != FALSE, c.release8) << c.code;
  }
  // Never initialised, so it has no session to ask and reports version 0.
  Plain none;
  EXPECT_EQ(none.GetServerVersion(), 0);
}

TEST(QvosLibrary, LoadingTracesItsStartAndRegistersItsModule) {
  // The start-up ran before the test main; the trace sink keeps it unless cleared.
  void* self = dlopen("libQVOS.so", RTLD_NOW | RTLD_NOLOAD);
  // RTLD_NOLOAD yields a handle only for a library already in the process, so this proves the
  // earlier load without causing one. The dlclose gives back the reference just taken.
  ASSERT_NE(self, nullptr);
  dlclose(self);
  EXPECT_GE(plat::ui::DynLinkLibraryCount(), 1);
  const auto lines = plat::ui::TraceLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "QVOS.DLL Initializing!\n"), lines.end());
}

}  // namespace
