// The console helpers against the stand-in console's running objects.
#include <gtest/gtest.h>
#include <plat/console/console.h>
#include <plat/ole.h>
#include <plat/testing/fixture.h>
#include <plat/ui/messagebox.h>

#include "builders.h"
#include "yuq/yuqcredentialhelper.h"
#include "yuq/yuqexternalservice.h"
#include "yuq/yuqobjectlisthelper.h"

namespace {

class ConsoleHelpers : public plat::testing::TempEnv {
 protected:
  void SetUp() override {
    TempEnv::SetUp();
    AfxOleInit();
    plat::ui::SetMessageBoxBackend([this](const plat::ui::MessageBoxRequest& r) {
      boxes_.push_back(r.text);
      return IDOK;
    });
  }
  void TearDown() override {
    console_.reset();
    plat::ui::SetMessageBoxBackend(nullptr);
    TempEnv::TearDown();
  }
  void StartConsole() {
    console_ = std::make_unique<plat::console::Console>();
    console_->Start();
  }
  std::unique_ptr<plat::console::Console> console_;
  std::vector<std::string> boxes_;
};

TEST_F(ConsoleHelpers, CredentialsComeFromTheRepositoryControl) {
  StartConsole();
  console_->credentials().Set(16387, "DEMO", {"BKUSER", "s3cret"});
  YuqCredentialHelper h;
  EXPECT_TRUE(h.Init("DEMO", 16387));
  EXPECT_EQ(h.GetUsername(), "BKUSER");
  EXPECT_EQ(h.GetPassword(), "s3cret");
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(ConsoleHelpers, MissingCredentialsAreReportedAndLeaveTheFieldsEmpty) {
  StartConsole();
  YuqCredentialHelper h;
  EXPECT_FALSE(h.Init("OTHER", 16387));
  EXPECT_EQ(h.GetUsername(), "");
  EXPECT_EQ(h.GetPassword(), "");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(
      boxes_[0],
      "Automation call returned error!\n\nCode:\t3\nNo preferred credentials are stored for \"OTHER\" (type 16387).");
}

TEST_F(ConsoleHelpers, WithoutARunningConsoleTheLookupFails) {
  StartConsole();  // installs the names
  console_->Stop();
  YuqObjectListHelper list;
  EXPECT_FALSE(list.Init(16387));
  YuqCredentialHelper cred;
  EXPECT_FALSE(cred.Init("DEMO", 16387));
  EXPECT_EQ(boxes_, (std::vector<std::string>{"GetActiveObject failed", "GetActiveObject failed"}));
  boxes_.clear();
  YuqCredentialHelper unknown;
  plat::ole::UnregisterClass("TamberKybRepositoryCtrl");
  EXPECT_FALSE(unknown.Init("DEMO", 16387));
  EXPECT_EQ(boxes_, (std::vector<std::string>{"CLSIDFromProgID failed"}));
}

TEST_F(ConsoleHelpers, TheObjectListIsReadFromColumnZeroAndAppended) {
  StartConsole();
  console_->AddDiscoveredObject(3, "alpha");
  console_->AddDiscoveredObject(3, "beta");
  YuqObjectListHelper list;
  EXPECT_TRUE(list.Init(3));
  EXPECT_TRUE(list.Init(3));
  EXPECT_EQ(yuqtest::Items(*list.GetObjectArray()), (std::vector<std::string>{"alpha", "beta", "alpha", "beta"}));
  YuqObjectListHelper none;
  EXPECT_TRUE(none.Init(99));  // an empty answer
  EXPECT_TRUE(none.GetObjectArray()->IsEmpty());
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(ConsoleHelpers, ServiceListsPackTwoColumns) {
  VARIANT v;
  VariantInit(&v);
  ASSERT_TRUE(YuqExternalService::BuildServiceList(yuqtest::Strings({"a", "b"}), yuqtest::Strings({"x", "y", "z"}), &v));
  ASSERT_EQ(v.vt, VT_ARRAY | VT_BSTR);
  EXPECT_EQ(plat::ole::ElementCount(v.parray, 1), 2u);
  EXPECT_EQ(plat::ole::ElementCount(v.parray, 2), 2u);
  const char* expect[2][2] = {{"a", "x"}, {"b", "y"}};
  for (LONG row = 0; row < 2; ++row)
    for (LONG col = 0; col < 2; ++col) {
      LONG idx[2] = {col, row};
      BSTR s = nullptr;
      ASSERT_EQ(SafeArrayGetElement(v.parray, idx, &s), S_OK);
      EXPECT_EQ(plat::ole::ToUtf8(s), expect[row][col]);
      SysFreeString(s);
    }
  VariantClear(&v);

  ASSERT_TRUE(YuqExternalService::BuildServiceList(CStringArray(), CStringArray(), &v));
  EXPECT_EQ(plat::ole::ElementCount(v.parray, 1), 2u);
  EXPECT_EQ(plat::ole::ElementCount(v.parray, 2), 0u);
  VariantClear(&v);
  EXPECT_FALSE(YuqExternalService::BuildServiceList(yuqtest::Strings({"a", "b"}), yuqtest::Strings({"x"}), &v));
  EXPECT_EQ(v.vt, VT_EMPTY);
}

}  // namespace
