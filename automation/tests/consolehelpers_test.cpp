// The console helpers against the stand-in console's running objects.
#include <gtest/gtest.h>
#include <plat/console/console.h>
#include <plat/ole.h>
#include <plat/testing/fixture.h>
#include <plat/ui/messagebox.h>

#include "builders.h"
#include "yuq/yuqcredentialhelper.h"
#include "yuq/yuqeventnotifyunpacker.h"
#include "yuq/yuqexternalservice.h"
#include "yuq/yuqjobnotifyunpacker.h"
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
  // The console's own thread stays off: each test delivers the notifications it reads.
  void StartConsole() {
    plat::console::ConsoleOptions options;
    options.runJobs = false;
    console_ = std::make_unique<plat::console::Console>(options);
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

// What a notification object of ours read from the console's notifications.
struct Heard {
  struct Job {
    unsigned result;
    ULONG jobId, element1, status, count, error;
    CString date, node, output, element9;
    CStringArray list;
  };
  std::vector<Job> jobs;
  std::vector<std::vector<std::string>> events;  // the six fields, severity as text
  std::vector<BOOL> unreadable;
};

plat::ole::DispatchObject* ReadingObject(Heard* heard) {
  auto* obj = new plat::ole::DispatchObject;
  obj->AddMethod("JobNotification", [heard](plat::ole::DispArgs& a, VARIANT*, EXCEPINFO*) {
    const VARIANT* v = nullptr;
    if (FAILED(a.GetVariant(0, &v))) return E_INVALIDARG;
    Heard::Job j{};
    j.result = JobNotificationVariantToParms(v, j.jobId, j.element1, j.date, j.node, j.status, j.count, j.list,
                                             j.output, j.error, j.element9);
    heard->jobs.push_back(j);
    return S_OK;
  });
  obj->AddMethod("EventNotification", [heard](plat::ole::DispArgs& a, VARIANT*, EXCEPINFO*) {
    const VARIANT* v = nullptr;
    if (FAILED(a.GetVariant(0, &v))) return E_INVALIDARG;
    YuqEventNotifyUnpacker u(const_cast<VARIANT*>(v));
    heard->events.push_back({u.GetNodeName().str(), u.GetEventName().str(), u.GetObjectName().str(),
                             u.GetDate().str(), std::to_string(u.GetSeverity()), u.GetFinalResult().str()});
    heard->unreadable.push_back(u.IsUnreadable());
    return S_OK;
  });
  return obj;
}

TEST_F(ConsoleHelpers, TheConsolesOwnNotificationsReadThroughTheReaders) {
  StartConsole();
  Heard heard;
  plat::ole::DispatchObject* doc = ReadingObject(&heard);
  DWORD reg = 0;
  ASSERT_EQ(RegisterActiveObject(doc, plat::ole::RegisterClass("qvr.Document"), ACTIVEOBJECT_STRONG, &reg), S_OK);
  doc->Release();

  plat::console::Submission s;
  s.name = "HXK0001";
  s.script = WriteFile("tamber/fenrod/temp/hxkt0001", "puts done\n");
  s.scheduleText = "/R=I";
  s.notifyProgId = "qvr.Document";
  std::string why;
  const uint32_t id = console_->Commit(s, &why);
  ASSERT_NE(id, 0u) << why;
  EXPECT_EQ(console_->FlushNotifications("qvr.Document"), 1);  // the submission's
  EXPECT_TRUE(console_->NotifyJob(id, plat::console::status::kRunSucceeded, "Recovery Tool complete.\n"));
  EXPECT_TRUE(console_->NotifyJob(id, plat::console::status::kRunFailed, ""));
  ASSERT_EQ(heard.jobs.size(), 3u);
  const int statuses[] = {plat::console::status::kSubmitted, plat::console::status::kRunSucceeded,
                          plat::console::status::kRunFailed};
  const char* outputs[] = {"", "Recovery Tool complete.\n", ""};
  const ULONG errors[] = {0, 0, 1};
  for (size_t i = 0; i < 3; ++i) {
    const Heard::Job& j = heard.jobs[i];
    EXPECT_EQ(j.result, 0u) << i;
    EXPECT_EQ(j.jobId, id) << i;
    EXPECT_EQ(j.status, ULONG(statuses[i])) << i;
    EXPECT_EQ(j.output, outputs[i]) << i;
    EXPECT_EQ(j.error, errors[i]) << i;
    EXPECT_EQ(j.node, console_->node().c_str()) << i;
    EXPECT_FALSE(j.date.IsEmpty()) << i;
    EXPECT_EQ(j.count, ULONG(j.list.GetSize())) << i;
    EXPECT_EQ(j.element9, "HXK0001") << i;
  }

  EXPECT_TRUE(console_->SendEvent("qvr.Document", "host1", "Tablespace Full", "USERS", "27-DEC-2026 15:00", -1,
                                  "\xE2\x82\xAC cleared"));
  ASSERT_EQ(heard.events.size(), 1u);
  EXPECT_FALSE(heard.unreadable[0]);
  EXPECT_EQ(heard.events[0], (std::vector<std::string>{"host1", "Tablespace Full", "USERS", "27-DEC-2026 15:00", "-1",
                                                        "\xE2\x82\xAC cleared"}));
  ASSERT_EQ(RevokeActiveObject(reg, nullptr), S_OK);
  plat::ole::UnregisterClass("qvr.Document");
}

}  // namespace
