// The console's automation objects called late-bound, and the layouts of
// what they answer and send.
#include <gtest/gtest.h>

#include "consoletest.h"

namespace {

using namespace consoletest;

// Fixture for calls made the way a script client makes them, by name through IDispatch. Running
// finds an object the console has already registered, and At and Text take the returned arrays
// apart.
class Objects : public ConsoleEnv {
 protected:
  // GetActiveObject and QueryInterface each hand out a reference. The first is released here and
  // the second passes to the driver, which releases it when it is destroyed.
  std::unique_ptr<COleDispatchDriver> Running(const char16_t* progId) {
    CLSID id;
    EXPECT_EQ(CLSIDFromProgID(progId, &id), S_OK);
    IUnknown* unk = nullptr;
    EXPECT_EQ(GetActiveObject(id, nullptr, &unk), S_OK);
    IDispatch* disp = nullptr;
    unk->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp));
    unk->Release();
    return std::make_unique<COleDispatchDriver>(disp);
  }
  // Reads bstrVal without looking at vt, so the caller must know that the variant holds a string.
  static std::string Text(const VARIANT& v) { return plat::ole::ToUtf8(v.bstrVal); }
  // SafeArrayGetElement copies the element into v, strings included. The caller therefore clears
  // each result that holds a string, apart from destroying the array itself. idx needs one index
  // per dimension, the first dimension first.
  static VARIANT At(SAFEARRAY* a, std::vector<LONG> idx) {
    VARIANT v;
    VariantInit(&v);
    EXPECT_EQ(SafeArrayGetElement(a, idx.data(), &v), S_OK);
    return v;
  }
};

TEST_F(Objects, TheObjectListComesInBothShapes) {
  console_->AddDiscoveredObject(16387, "EXTRA.world");
  auto cache = Running(u"TamberKybDiscoveryCache");
  // One type code per argument, in call order. InvokeHelper reads its variable arguments by these
  // codes, so the string must change together with the call.
  static const BYTE parms[] = VTS_I2 VTS_BSTR VTS_BOOL VTS_BOOL VTS_PVARIANT;
  for (BOOL flat : {TRUE, FALSE}) {
    VARIANT list;
    VariantInit(&list);
    BOOL ok = FALSE;
    cache->InvokeHelper(Id(*cache, u"GetObjectList"), DISPATCH_METHOD, VT_BOOL, &ok, parms, 16387, "", flat, FALSE,
                        &list);
    ASSERT_TRUE(ok);
    ASSERT_EQ(list.vt, VT_ARRAY | VT_VARIANT);
    // The services of the directory but the repository, then the added one.
    const std::vector<std::string> expect = {"DEMO", "DEMO7", "WVKCAT", "EXTRA.world"};
    ASSERT_EQ(SafeArrayGetDim(list.parray), flat ? 1u : 2u);
    for (LONG row = 0; row < LONG(expect.size()); ++row) {
      // In the flat shape the names lie at {0} to {3}. In the other shape the first index is the
      // column and the second the row, so the same names lie at {0,0} to {0,3}.
      VARIANT v = flat ? At(list.parray, {row}) : At(list.parray, {0, row});
      EXPECT_EQ(Text(v), expect[size_t(row)]);
      VariantClear(&v);
    }
    // Dimensions are counted from 1. The rows are dimension 1 of the flat list and dimension 2 of
    // the other, and both must count 4.
    EXPECT_EQ(plat::ole::ElementCount(list.parray, flat ? 1 : 2), expect.size());
    VariantClear(&list);
  }
  VARIANT none;
  VariantInit(&none);
  BOOL ok = FALSE;
  // Type 7 yields no list, yet the call still answers true and leaves the variant empty. A client
  // has to check vt before it uses parray.
  cache->InvokeHelper(Id(*cache, u"GetObjectList"), DISPATCH_METHOD, VT_BOOL, &ok, parms, 7, "", FALSE, FALSE, &none);
  EXPECT_TRUE(ok);
  EXPECT_EQ(none.vt, VT_EMPTY);
}

TEST_F(Objects, FailedCallsExplainThemselvesInTheErrorLayout) {
  COleDispatchDriver job;
  ASSERT_TRUE(job.CreateDispatch("TamberKybJob"));
  VARIANT info;
  VariantInit(&info);
  job.InvokeHelper(Id(job, u"GetErrorInfo"), DISPATCH_METHOD, VT_VARIANT, &info, nullptr);
  EXPECT_EQ(info.vt, VT_EMPTY);  // nothing failed yet

  BOOL ok = TRUE;
  static const BYTE p_dest[] = VTS_I2 VTS_VARIANT;
  VARIANT wrong;
  VariantInit(&wrong);
  // A single string stands where an array is expected, which makes SetDestinations fail inside the
  // object while the late-bound call itself goes through.
  wrong.vt = VT_BSTR;
  wrong.bstrVal = plat::ole::AllocWide("DEMO");
  job.InvokeHelper(Id(job, u"SetDestinations"), DISPATCH_METHOD, VT_BOOL, &ok, p_dest, 16387, &wrong);
  VariantClear(&wrong);
  EXPECT_FALSE(ok);
  // info is still VT_EMPTY from the first query, so writing over it loses nothing.
  job.InvokeHelper(Id(job, u"GetErrorInfo"), DISPATCH_METHOD, VT_VARIANT, &info, nullptr);
  ASSERT_EQ(info.vt, VT_ARRAY | VT_VARIANT);
  EXPECT_EQ(plat::ole::ElementCount(info.parray, 1), 3u);
  // The layout is text, cause code, data. Only the text owns memory here, so it is the only copy
  // cleared below.
  VARIANT text = At(info.parray, {0}), cause = At(info.parray, {1}), data = At(info.parray, {2});
  EXPECT_EQ(text.vt, VT_BSTR);
  EXPECT_EQ(Text(text), "SetDestinations: the destinations are not a 2 by n array of strings.");
  EXPECT_EQ(cause.vt, VT_I4);
  EXPECT_EQ(cause.lVal, 1);
  EXPECT_EQ(data.vt, VT_EMPTY);
  VariantClear(&text);
  VariantClear(&info);

  static const BYTE p_commit[] = VTS_PI4;
  LONG id = 0;
  job.InvokeHelper(Id(job, u"Commit"), DISPATCH_METHOD, VT_BOOL, &ok, p_commit, &id);
  EXPECT_FALSE(ok);
  EXPECT_EQ(ErrorText(job), "Commit: The job has no script.");
}

TEST_F(Objects, RegistrationAndTheNotificationQueue) {
  auto app = Running(u"TamberKYBConsole");
  static const BYTE p_str[] = VTS_BSTR;
  BOOL ok = FALSE;
  app->InvokeHelper(Id(*app, u"RegisterApplication"), DISPATCH_METHOD, VT_BOOL, &ok, p_str, "qvr.Document");
  EXPECT_TRUE(ok);
  EXPECT_EQ(console_->RegisteredApplications(), (std::vector<std::string>{"qvr.Document"}));

  JobRequest r;
  r.logon = "BKUSER/x@DEMO";
  r.script = WriteFile("tamber/fenrod/temp/hxkt0001", "puts done\n");
  ASSERT_GT(Submit(r), 0);
  EXPECT_TRUE(notices_.empty());  // the submission's notice waits
  auto events = Running(u"KYBEventCtrl");
  static const BYTE p_flush[] = VTS_BSTR VTS_PI4;
  // Starts at -1 so that the 1 checked below can only have been written by the call.
  LONG n = -1;
  // The flush delivers what is waiting for the named application and reports how many notices that
  // was: notices_ goes from empty to one entry, and n is 1.
  events->InvokeHelper(Id(*events, u"FlushNotificationQueue"), DISPATCH_METHOD, VT_BOOL, &ok, p_flush, "qvr.Document",
                       &n);
  EXPECT_TRUE(ok);
  EXPECT_EQ(n, 1);
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_EQ(notices_[0].status, 0);
}

TEST_F(Objects, JobNotificationsCarryPackedTexts) {
  SAFEARRAY* got = nullptr;
  auto* doc = new plat::ole::DispatchObject;
  // The handler writes through a reference to a local of the test, so the object has to be revoked
  // before got goes out of scope.
  doc->AddMethod("JobNotification", [&got](plat::ole::DispArgs& a, VARIANT*, EXCEPINFO*) {
    const VARIANT* v = nullptr;
    a.GetVariant(0, &v);
    // The argument belongs to the caller, so the array is copied to outlive the call. Only the
    // first notification is kept; a later one would replace the state checked below and leak the
    // earlier copy.
    if (!got) SafeArrayCopy(v->parray, &got);
    return S_OK;
  });
  DWORD reg = 0;
  ASSERT_EQ(RegisterActiveObject(doc, plat::ole::RegisterClass("layout.Document"), ACTIVEOBJECT_STRONG, &reg), S_OK);
  // The strong registration holds its own reference, which keeps the object alive until
  // RevokeActiveObject.
  doc->Release();
  JobRequest r;
  r.logon = "BKUSER/x@DEMO";
  r.name = "HXK0042";
  r.notify = "layout.Document";
  r.script = WriteFile("tamber/fenrod/temp/hxkt0001", "puts done\n");
  LONG id = Submit(r);
  console_->RunDueJobs();
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(plat::ole::ElementCount(got, 1), 10u);
  VARIANT e0 = At(got, {0}), e4 = At(got, {4}), e7 = At(got, {7}), e9 = At(got, {9}), e3 = At(got, {3});
  EXPECT_EQ(e0.lVal, id);
  EXPECT_EQ(e4.lVal, 0);
  EXPECT_EQ(e7.bstrVal, nullptr);  // no output yet: the empty text
  // Packed texts hold plain bytes in the BSTR, with the terminator counted: seven characters and a
  // zero byte make 8. The explicit length keeps that zero in the expected string.
  EXPECT_EQ(std::string(plat::ole::Bytes(e9.bstrVal)), std::string("HXK0042\0", 8));
  // Only the start is compared, so whatever follows the node name is left unchecked.
  EXPECT_EQ(std::string(plat::ole::Bytes(e3.bstrVal)).substr(0, console_->node().size()), console_->node());
  for (VARIANT* v : {&e0, &e4, &e7, &e9, &e3}) VariantClear(v);
  SafeArrayDestroy(got);
  RevokeActiveObject(reg, nullptr);
}

TEST_F(Objects, EventNotificationsCarryWideTexts) {
  VARIANT got;
  VariantInit(&got);
  auto* doc = new plat::ole::DispatchObject;
  doc->AddMethod("EventNotification", [&got](plat::ole::DispArgs& a, VARIANT*, EXCEPINFO*) {
    const VARIANT* v = nullptr;
    a.GetVariant(0, &v);
    // VariantCopy makes a deep copy, because the caller's array need not exist once the handler
    // returns.
    VariantCopy(&got, v);
    return S_OK;
  });
  DWORD reg = 0;
  RegisterActiveObject(doc, plat::ole::RegisterClass("event.Document"), ACTIVEOBJECT_STRONG, &reg);
  doc->Release();
  EXPECT_TRUE(console_->SendEvent("event.Document", "host1", "Down", "DEMO", "now", -1, "r"));
  EXPECT_FALSE(console_->SendEvent("nobody.Document", "host1", "Down", "DEMO", "now", -1, "r"));
  // The type is VT_ARRAY alone, without the VT_VARIANT bit that the object list and the error
  // layout carry.
  ASSERT_EQ(got.vt, VT_ARRAY);
  // The null at index 4 marks the one element that is a number, the -1 passed to SendEvent.
  const char* texts[] = {"host1", "Down", "DEMO", "now", nullptr, "r"};
  for (LONG i = 0; i < 6; ++i) {
    VARIANT v = At(got.parray, {i});
    if (texts[i])
      EXPECT_EQ(Text(v), texts[i]);
    else
      EXPECT_EQ(v.lVal, -1);
    VariantClear(&v);
  }
  VariantClear(&got);
  RevokeActiveObject(reg, nullptr);
}

TEST_F(Objects, AnObjectKeptBeyondTheConsoleFailsCleanly) {
  COleDispatchDriver job;
  ASSERT_TRUE(job.CreateDispatch("TamberKybJob"));
  // The driver still holds its reference to the job, so the object outlives the console and must
  // answer with an error of its own.
  console_.reset();
  BOOL ok = TRUE;
  static const BYTE p_str[] = VTS_BSTR;
  job.InvokeHelper(Id(job, u"SetJobName"), DISPATCH_METHOD, VT_BOOL, &ok, p_str, "HXK0001");
  EXPECT_FALSE(ok);
  EXPECT_EQ(ErrorText(job), "The console has stopped.");
}

TEST_F(Objects, TheRepositoryConnectionIsOfferedOnlyWithALogon) {
  static const BYTE parms[] = VTS_PBSTR VTS_PBSTR VTS_PBSTR;
  // The control is looked up again on each call, since the console behind it is replaced between
  // the two.
  auto ask = [&](BSTR* u, BSTR* p, BSTR* s) {
    auto control = Running(u"TamberKybRepositoryCtrl");
    BOOL ok = TRUE;
    control->InvokeHelper(Id(*control, u"GetRepositoryConnection"), DISPATCH_METHOD, VT_BOOL, &ok, parms, u, p, s);
    if (!ok) {
      EXPECT_EQ(ErrorText(*control), "The console has no repository connection to offer.");
    }
    return ok;
  };
  BSTR u = nullptr, p = nullptr, s = nullptr;
  EXPECT_FALSE(ask(&u, &p, &s));
  EXPECT_EQ(u, nullptr);

  // A console with its own repository logon hands it over, the service filled in.
  console_->Stop();
  // Without this reset the new console would be constructed while the old one still existed,
  // because the assignment below destroys the old one only afterwards.
  console_.reset();
  plat::console::ConsoleOptions o;
  o.clock = &clock_;
  o.runJobs = false;
  // The service is left empty on purpose: the answer must name REPOSITORY all the same.
  o.repositoryLogon = plat::console::Logon{"BKUSER", kPassword, ""};
  console_ = std::make_unique<plat::console::Console>(o);
  console_->Start();
  ASSERT_TRUE(ask(&u, &p, &s));
  EXPECT_EQ(plat::ole::ToUtf8(u), "BKUSER");
  EXPECT_EQ(plat::ole::ToUtf8(p), kPassword);
  EXPECT_EQ(plat::ole::ToUtf8(s), "REPOSITORY");
  // The strings were handed out to the caller, who has to free them.
  SysFreeString(u);
  SysFreeString(p);
  SysFreeString(s);
}

}  // namespace
