// A notification travelling as the console sends it: found by name among the
// running objects, called late-bound, and read on arrival.
#include <gtest/gtest.h>

#include "builders.h"
#include "plat/ole.h"
#include "yuq/yuqeventnotifyunpacker.h"
#include "yuq/yuqjobnotifyunpacker.h"

namespace {

struct Received {
  ULONG jobId = 0, status = 0;
  std::string node, eventName;
};

plat::ole::DispatchObject* NotificationObject(Received* got) {
  auto* obj = new plat::ole::DispatchObject;
  obj->AddMethod("JobNotification", [got](plat::ole::DispArgs& a, VARIANT*, EXCEPINFO*) {
    const VARIANT* v = nullptr;
    HRESULT hr = a.GetVariant(0, &v);
    if (FAILED(hr)) return hr;
    YuqJobNotifyUnpacker u(*v);
    got->jobId = u.GetJobID();
    got->status = u.GetStatus();
    got->node = u.GetNode();
    return S_OK;
  });
  obj->AddMethod("EventNotification", [got](plat::ole::DispArgs& a, VARIANT*, EXCEPINFO*) {
    const VARIANT* v = nullptr;
    HRESULT hr = a.GetVariant(0, &v);
    if (FAILED(hr)) return hr;
    YuqEventNotifyUnpacker u(const_cast<VARIANT*>(v));
    got->eventName = u.GetEventName();
    return S_OK;
  });
  return obj;
}

// What the console does: find the running object by name and call the method.
void Deliver(const char16_t* progId, const char16_t* method, VARIANT& arg) {
  CLSID id;
  ASSERT_EQ(CLSIDFromProgID(progId, &id), S_OK);
  IUnknown* unk = nullptr;
  ASSERT_EQ(GetActiveObject(id, nullptr, &unk), S_OK);
  IDispatch* disp = nullptr;
  ASSERT_EQ(unk->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp)), S_OK);
  unk->Release();
  COleDispatchDriver drv(disp);
  LPOLESTR names[1] = {const_cast<LPOLESTR>(method)};
  DISPID dispid = 0;
  ASSERT_EQ(disp->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &dispid), S_OK);
  static const BYTE parms[] = VTS_VARIANT;
  drv.InvokeHelper(dispid, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, &arg);
}

TEST(Delivery, NotificationsReachTheRegisteredObject) {
  const CLSID id = plat::ole::RegisterClass("qvr.Document");
  Received got;
  plat::ole::DispatchObject* doc = NotificationObject(&got);
  DWORD reg = 0;
  ASSERT_EQ(RegisterActiveObject(doc, id, ACTIVEOBJECT_STRONG, &reg), S_OK);
  doc->Release();

  yuqtest::JobFields f;
  f.jobId = 42;
  f.status = 2;
  VARIANT job = yuqtest::JobNotification(f);
  Deliver(u"QVR.document", u"JobNotification", job);
  EXPECT_EQ(got.jobId, 42u);
  EXPECT_EQ(got.status, 2u);
  EXPECT_EQ(got.node, "dbhost");
  VariantClear(&job);  // the sender keeps its notification

  VARIANT event = yuqtest::ArrayOf({yuqtest::Wide("host1"), yuqtest::Wide("Down"), yuqtest::Wide("DEMO"),
                                    yuqtest::Wide("now"), yuqtest::Long(-1), yuqtest::Wide("")},
                                   VT_ARRAY);
  Deliver(u"qvr.Document", u"eventnotification", event);
  EXPECT_EQ(got.eventName, "Down");
  VariantClear(&event);

  ASSERT_EQ(RevokeActiveObject(reg, nullptr), S_OK);
  CLSID again;
  ASSERT_EQ(CLSIDFromProgID(u"qvr.Document", &again), S_OK);
  IUnknown* unk = nullptr;
  EXPECT_EQ(GetActiveObject(again, nullptr, &unk), MK_E_UNAVAILABLE);
  plat::ole::UnregisterClass("qvr.Document");
}

}  // namespace
