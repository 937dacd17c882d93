// Shared pieces of the console's tests: a started console on a manual
// clock, a notification object, and calls made as the backup program makes them.
#pragma once

#include <gtest/gtest.h>
#include <plat/ole.h>
#include <plat/server/simulator.h>
#include <plat/testing/fixture.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "plat/console/console.h"

namespace consoletest {

// One notification, cut down to four elements of the array it arrives in: 0 is the job, 2 the
// date, 4 the status and 7 the output.
struct Notice {
  ULONG jobId;
  LONG status;
  std::string output;
  std::string date;
};

// "qvr.Document": keeps every job notification it gets.
inline plat::ole::DispatchObject* NotificationObject(std::vector<Notice>* got) {
  // The caller gets the first reference and must release it. The object keeps only the pointer
  // got, so the vector has to outlive every call made to it.
  auto* obj = new plat::ole::DispatchObject;
  obj->AddMethod("JobNotification", [got](plat::ole::DispArgs& a, VARIANT*, EXCEPINFO*) {
    const VARIANT* v = nullptr;
    if (FAILED(a.GetVariant(0, &v))) return E_INVALIDARG;
    // SafeArrayGetElement hands out a copy. A string taken this way belongs to the handler and is
    // cleared below; the two numbers need no clearing.
    auto elem = [&](LONG i) {
      VARIANT e;
      VariantInit(&e);
      SafeArrayGetElement(v->parray, &i, &e);
      return e;
    };
    VARIANT id = elem(0), date = elem(2), st = elem(4), out = elem(7);
    auto text = [](const VARIANT& t) {
      std::string s(plat::ole::Bytes(t.bstrVal));
      // Cuts the text at its first zero. Without one, find gives npos and min keeps the whole
      // length.
      s.resize(std::min(s.size(), s.find('\0')));
      return s;
    };
    got->push_back({ULONG(id.lVal), st.lVal, text(out), text(date)});
    VariantClear(&out);
    VariantClear(&date);
    return S_OK;
  });
  // Accepted and dropped, so a caller of this method gets success.
  obj->AddMethod("EventNotification", [](plat::ole::DispArgs&, VARIANT*, EXCEPINFO*) { return S_OK; });
  return obj;
}

// A BSTR as the program makes it: the text and its terminating zero.
inline BSTR WithZero(const std::string& text) {
  // The text goes through a u16string so that the zero can be counted in the length: "DEMO"
  // becomes a string of 5 units. The copy is made before the first string is freed, and the caller
  // frees the returned one.
  BSTR w = plat::ole::AllocWide(text);
  std::u16string s(plat::ole::View(w));
  SysFreeString(w);
  s.push_back(u'\0');
  return SysAllocStringLen(s.data(), UINT(s.size()));
}

// Looks the method up by name at each use, so the tests depend on the names and not on fixed
// numbers.
inline DISPID Id(COleDispatchDriver& d, const char16_t* name) {
  LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
  DISPID id = 0;
  d.m_lpDispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id);
  return id;
}

inline std::string ErrorText(COleDispatchDriver& d) {
  VARIANT info;
  VariantInit(&info);
  d.InvokeHelper(Id(d, u"GetErrorInfo"), DISPATCH_METHOD, VT_VARIANT, &info, nullptr);
  // An empty answer means no error is recorded. Otherwise element 0 of the array is the text, and
  // that copy is cleared apart from the array.
  if (info.vt == VT_EMPTY) return "";
  LONG i = 0;
  VARIANT t;
  VariantInit(&t);
  SafeArrayGetElement(info.parray, &i, &t);
  std::string s = plat::ole::ToUtf8(t.bstrVal);
  VariantClear(&t);
  VariantClear(&info);
  return s;
}

// The defaults describe a job that runs at once on DEMO and reports to the fixture's object. A
// test fills in the logon, the script and its inputs.
struct JobRequest {
  std::string target = "DEMO", logon, script, name = "HXK0001", schedule = "/R=I", notify = "qvr.Document";
  std::vector<std::string> inputs;
  std::string catalog;  // the catalog logon, sent after the destinations when set
};

// The call sequence of a submission; answers the job id (0 when a call failed,
// with the failing call's error text in *error).
inline LONG Submit(const JobRequest& r, std::string* error = nullptr) {
  COleDispatchDriver job;
  EXPECT_TRUE(job.CreateDispatch("TamberKybJob"));
  BOOL ok = FALSE;
  LONG ctx = 0;
  // InvokeHelper reads its variable arguments by this list, so the types and their number must
  // match what follows. The compiler does not check it.
  static const BYTE init[] = VTS_PI4 VTS_BOOL VTS_BOOL;
  job.InvokeHelper(Id(job, u"Initialize"), DISPATCH_METHOD, VT_BOOL, &ok, init, &ctx, TRUE, FALSE);
  EXPECT_TRUE(ok);

  // Two rows of one column: {0,0} holds the target and {1,0} its logon.
  SAFEARRAYBOUND b[2] = {{2, 0}, {1, 0}};
  SAFEARRAY* dest = SafeArrayCreate(VT_BSTR, 2, b);
  LONG i00[2] = {0, 0}, i10[2] = {1, 0};
  BSTR t = WithZero(r.target), l = WithZero(r.logon);
  SafeArrayPutElement(dest, i00, t);
  SafeArrayPutElement(dest, i10, l);
  // SafeArrayPutElement stored copies, so these strings are still ours to free.
  SysFreeString(t);
  SysFreeString(l);
  VARIANT dv;
  VariantInit(&dv);
  dv.vt = VT_ARRAY | VT_BSTR;
  dv.parray = dest;
  // With no inputs this is an array of no elements, and the loop below does nothing.
  SAFEARRAY* in = SafeArrayCreateVector(VT_BSTR, 0, ULONG(r.inputs.size()));
  for (LONG k = 0; k < LONG(r.inputs.size()); ++k) {
    BSTR s = WithZero(r.inputs[size_t(k)]);
    SafeArrayPutElement(in, &k, s);
    SysFreeString(s);
  }
  VARIANT iv;
  VariantInit(&iv);
  iv.vt = VT_ARRAY | VT_BSTR;
  iv.parray = in;

  static const BYTE p_dest[] = VTS_I2 VTS_VARIANT;
  static const BYTE p_script[] = VTS_BSTR VTS_VARIANT;
  static const BYTE p_str[] = VTS_BSTR;
  static const BYTE p_commit[] = VTS_PI4;
  LONG id = 0;
  auto call = [&](const char16_t* method, const BYTE* parms, auto... args) {
    job.InvokeHelper(Id(job, method), DISPATCH_METHOD, VT_BOOL, &ok, parms, args...);
    if (!ok && error) *error = ErrorText(job);
    return ok != FALSE;
  };
  // The && chain fixes the order and stops at the first refusal. Later methods are then not
  // called, and *error keeps the text of the call that failed.
  bool all = call(u"SetDestinations", p_dest, 16387, &dv) &&
             (r.catalog.empty() || call(u"SetCatalogLogon", p_str, r.catalog.c_str())) &&
             call(u"SetScript", p_script, r.script.c_str(), &iv) && call(u"SetJobName", p_str, r.name.c_str()) &&
             call(u"SetSchedule", p_str, r.schedule.c_str()) &&
             call(u"SetNotificationObjectProgID", p_str, r.notify.c_str()) && call(u"Commit", p_commit, &id);
  // Reached after a refusal too. Clearing a variant destroys its array and the strings in it.
  VariantClear(&dv);
  VariantClear(&iv);
  return all ? id : 0;
}

// A console on a manual clock with its objects registered and "qvr.Document" listening.
class ConsoleEnv : public plat::testing::TempEnv {
 protected:
  void SetUp() override {
    TempEnv::SetUp();
    AfxOleInit();
    std::filesystem::create_directories(clientHome() + "/bin");
    // copy_file fails when the target exists, so this relies on a client home that has no plov
    // yet.
    std::filesystem::copy_file(TAMBER_PLOV_PROGRAM, clientHome() + "/bin/plov");
    plat::srv::sim::SetUser("DEMO", "BKUSER", kPassword, true);
    plat::console::ConsoleOptions o;
    o.clock = &clock_;
    o.runLimit = std::chrono::seconds(60);
    o.runJobs = false;  // the tests drive RunDueJobs
    console_ = std::make_unique<plat::console::Console>(o);
    console_->Start();
    CLSID id = plat::ole::RegisterClass("qvr.Document");
    auto* doc = NotificationObject(&notices_);
    // A strong registration holds its own reference. The Release below gives up ours, and the
    // object lives until TearDown revokes it.
    RegisterActiveObject(doc, id, ACTIVEOBJECT_STRONG, &docReg_);
    doc->Release();
  }
  void TearDown() override {
    // The listener goes first, then the console, and the environment both were set up in goes
    // last.
    RevokeActiveObject(docReg_, nullptr);
    console_.reset();
    TempEnv::TearDown();
  }
  // A password with characters that mean something to Tcl and to exec.
  static constexpr const char* kPassword = "Pw$[x]\"{<q";

  // Declared before console_ because the console keeps a pointer to it, and members are destroyed
  // in reverse order.
  plat::console::ManualClock clock_{1798372800};  // 2026-12-27 12:00 GMT
  std::unique_ptr<plat::console::Console> console_;
  std::vector<Notice> notices_;
  DWORD docReg_ = 0;
};

}  // namespace consoletest
