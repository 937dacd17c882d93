/*
 * Exercises registering classes by name, creating objects from them and tracking running objects,
 * through both the COM calls and the plat::ole helpers. The tests share process-wide state: the
 * registered classes, the running-object registrations and the live count of CountedObject. Each
 * test therefore unregisters the names it registered, and those that create objects bring the live
 * count back to 0, because later checks compare exact counts and lists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plat/ole/coledispatchdriver.h"
#include "plat/ole/objectregistry.h"
#include "testobjects.h"

namespace {

using plat::ole::testing::CountedObject;
using plat::ole::testing::RefCount;

// The HRESULT goes out separately because the failing cases need the code, not the id. id starts
// zeroed, so a lookup that writes nothing still returns a defined value.
CLSID ClsidOf(const char16_t* name, HRESULT* hr) {
  CLSID id{};
  *hr = CLSIDFromProgID(name, &id);
  return id;
}

TEST(ObjectRegistry, ProgIdsAreFoundWithoutRegardToCase) {
  const CLSID id = plat::ole::RegisterClass("TamberKYBConsole");
  HRESULT hr;
  EXPECT_EQ(ClsidOf(u"TamberKybConsole", &hr), id);
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(ClsidOf(u"TAMBERKYBCONSOLE", &hr), id);
  // One extra letter must fail: the match ignores case but covers the whole name, not just a
  // prefix.
  ClsidOf(u"TamberKybConsoleX", &hr);
  EXPECT_EQ(hr, CO_E_CLASSSTRING);
  EXPECT_EQ(plat::ole::ClsidForName("tamberkybconsole"), id);
  EXPECT_NE(plat::ole::ClsidForName("qvr.Document"), id);
  // Removal ignores case too, so the spelling used at registration must no longer resolve
  // afterwards.
  EXPECT_TRUE(plat::ole::UnregisterClass("tamberkybconsole"));
  ClsidOf(u"TamberKYBConsole", &hr);
  EXPECT_EQ(hr, CO_E_CLASSSTRING);
}

TEST(ObjectRegistry, CreateDispatchUsesTheClassFactory) {
  // The factory hands over the reference the object is born with. Creation must leave no extra one
  // behind, hence the count of 1 checked below.
  plat::ole::RegisterClass("TamberKybJob", [] { return static_cast<IUnknown*>(new CountedObject); });
  plat::ole::RegisterClass("NoFactory");
  {
    // The inner scope destroys the driver, and with it the driver's reference, before the live
    // count is compared with 0.
    COleDispatchDriver drv;
    ASSERT_TRUE(drv.CreateDispatch("tamberkybjob"));
    EXPECT_EQ(CountedObject::Live(), 1);
    EXPECT_EQ(RefCount(drv.m_lpDispatch), 1u);
    COleException err(S_OK);
    COleDispatchDriver other;
    // This name resolves to a class id but has nothing to make an object with, while an
    // unregistered name already fails at the lookup. The two cases keep distinct codes.
    EXPECT_FALSE(other.CreateDispatch("NoFactory", &err));
    EXPECT_EQ(err.m_sc, REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(other.CreateDispatch("Unknown.Name", &err));
    EXPECT_EQ(err.m_sc, CO_E_CLASSSTRING);
    EXPECT_EQ(other.m_lpDispatch, nullptr);
  }
  EXPECT_EQ(CountedObject::Live(), 0);
  plat::ole::UnregisterClass("TamberKybJob");
  plat::ole::UnregisterClass("NoFactory");
}

TEST(ObjectRegistry, RunningObjectsLiveUntilRevoked) {
  const CLSID id = plat::ole::RegisterClass("qvr.Document");
  auto* first = new CountedObject;
  auto* second = new CountedObject;
  DWORD r1 = 0, r2 = 0;
  ASSERT_EQ(RegisterActiveObject(first, id, ACTIVEOBJECT_STRONG, &r1), S_OK);
  // A second object under the same id is accepted with a success code that carries a warning. It
  // gets its own cookie, so r2 needs its own revoke.
  EXPECT_EQ(RegisterActiveObject(second, id, ACTIVEOBJECT_STRONG, &r2), MK_S_MONIKERALREADYREGISTERED);
  EXPECT_NE(r1, r2);
  first->Release();
  second->Release();
  EXPECT_EQ(CountedObject::Live(), 2);  // the registrations hold them

  IUnknown* found = nullptr;
  ASSERT_EQ(GetActiveObject(id, nullptr, &found), S_OK);
  // With two registrations under one id the earlier one is returned; second is found only once r1
  // is revoked.
  EXPECT_EQ(found, static_cast<IUnknown*>(first));
  IDispatch* disp = nullptr;
  ASSERT_EQ(found->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp)), S_OK);
  // QueryInterface and GetActiveObject both returned counted pointers. Without these two releases,
  // revoking r1 would not destroy first and the live count would stay at 2.
  disp->Release();
  found->Release();

  ASSERT_EQ(RevokeActiveObject(r1, nullptr), S_OK);
  EXPECT_EQ(CountedObject::Live(), 1);
  EXPECT_EQ(RevokeActiveObject(r1, nullptr), E_INVALIDARG);
  ASSERT_EQ(GetActiveObject(id, nullptr, &found), S_OK);
  EXPECT_EQ(found, static_cast<IUnknown*>(second));
  found->Release();
  ASSERT_EQ(RevokeActiveObject(r2, nullptr), S_OK);
  EXPECT_EQ(CountedObject::Live(), 0);
  // found still holds the pointer released above, so the null check below proves that a failed
  // call clears its output.
  EXPECT_EQ(GetActiveObject(id, nullptr, &found), MK_E_UNAVAILABLE);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(plat::ole::RunningObjectCount(), 0u);
  plat::ole::UnregisterClass("qvr.Document");
}

TEST(ObjectRegistry, AWeakRegistrationHoldsNoReference) {
  const CLSID id = plat::ole::RegisterClass("KYBEventCtrl");
  auto* obj = new CountedObject;
  DWORD r = 0;
  ASSERT_EQ(RegisterActiveObject(obj, id, ACTIVEOBJECT_WEAK, &r), S_OK);
  // The 1 is the creation reference alone; a strong registration would make it 2. Revoking must
  // not release either, or obj would be gone before its own Release.
  EXPECT_EQ(RefCount(obj), 1u);
  ASSERT_EQ(RevokeActiveObject(r, nullptr), S_OK);
  EXPECT_EQ(RefCount(obj), 1u);
  obj->Release();
  EXPECT_EQ(CountedObject::Live(), 0);
  EXPECT_TRUE(AfxOleInit());
  EXPECT_TRUE(plat::ole::IsOleInitialized());
  plat::ole::UnregisterClass("KYBEventCtrl");
}

TEST(ObjectRegistry, InsertableClassesAreListedByTheirNamesAndLoseTheMarkWhenReplaced) {
  plat::ole::RegisterClass("Tamber.Plain");
  const CLSID sketch = plat::ole::RegisterInsertableClass("Tamber.Sketch", "Sketch",
                                                          [] { return static_cast<IUnknown*>(new CountedObject); });
  const CLSID memo = plat::ole::RegisterInsertableClass("Tamber.Memo", "Memo");
  // Fetches the list afresh on each call. The result is ordered by name, not by registration: Memo
  // comes before Sketch although it was registered second, and index 1 below relies on that.
  auto names = [] {
    std::vector<std::string> out;
    for (const auto& c : plat::ole::InsertableClasses()) out.push_back(c.progId + "=" + c.userType);
    return out;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"Tamber.Memo=Memo", "Tamber.Sketch=Sketch"}));
  EXPECT_EQ(plat::ole::InsertableClasses()[1].clsid, sketch);
  EXPECT_EQ(plat::ole::InsertableUserType(memo), "Memo");
  EXPECT_EQ(plat::ole::InsertableUserType(plat::ole::ClsidForName("Tamber.Plain")), "");

  // Still an ordinary class: found by name and made by its factory.
  HRESULT hr;
  EXPECT_EQ(ClsidOf(u"tamber.sketch", &hr), sketch);
  IUnknown* made = nullptr;
  ASSERT_EQ(CoCreateInstance(sketch, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&made)), S_OK);
  made->Release();
  EXPECT_EQ(CountedObject::Live(), 0);

  plat::ole::RegisterClass("TAMBER.MEMO");  // replaced by a plain class of the same name
  EXPECT_EQ(names(), (std::vector<std::string>{"Tamber.Sketch=Sketch"}));
  EXPECT_TRUE(plat::ole::UnregisterClass("Tamber.Sketch"));
  EXPECT_TRUE(names().empty());
  // Still registered, as the plain class that replaced the insertable one, so it needs removing as
  // well.
  plat::ole::UnregisterClass("Tamber.Memo");
  plat::ole::UnregisterClass("Tamber.Plain");
}

}  // namespace
