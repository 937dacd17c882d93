// Classes and running objects by name, in this process.
//
// A ProgID names a class; names compare without regard to ASCII case. A
// class may have a factory (CoCreateInstance, COleDispatchDriver::
// CreateDispatch). Running objects are registered per class id; the earliest
// registration that still stands is the one GetActiveObject answers.
#pragma once

#include "plat/api.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "plat/ole/dispatch.h"
#include "plat/ole/types.h"

inline constexpr DWORD ACTIVEOBJECT_STRONG = 0;
inline constexpr DWORD ACTIVEOBJECT_WEAK = 1;
inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
inline constexpr DWORD CLSCTX_ALL = 0x17;

// CO_E_CLASSSTRING for a name no class was registered under.
PLAT_API HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, CLSID* lpclsid);
// Makes an object of a registered class through its factory. REGDB_E_CLASSNOTREG
// when the class has no factory; aggregation is not offered.
PLAT_API HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid, void** ppv);
// Registers punk as the running object of the class; a strong registration
// holds a reference until it is revoked. Registration ids count from 1.
PLAT_API HRESULT RegisterActiveObject(IUnknown* punk, REFCLSID rclsid, DWORD dwFlags, DWORD* pdwRegister);
// E_INVALIDARG for an id that is not registered.
PLAT_API HRESULT RevokeActiveObject(DWORD dwRegister, void* pvReserved);
// MK_E_UNAVAILABLE when no object of the class is running; else a new reference.
PLAT_API HRESULT GetActiveObject(REFCLSID rclsid, void* pvReserved, IUnknown** ppunk);
// Initialises the automation layer for the process; always TRUE.
PLAT_API BOOL AfxOleInit();

namespace plat::ole {

// Makes a new object with one reference held by the caller.
using ClassFactory = std::function<IUnknown*()>;

// The class id derived from a name (stable across processes; case folded).
PLAT_API CLSID ClsidForName(std::string_view progId);
// Registers (or replaces) a class under its ProgID and answers its class id.
PLAT_API CLSID RegisterClass(std::string_view progId, ClassFactory factory = {});
PLAT_API bool UnregisterClass(std::string_view progId);

// A class whose objects a container may insert (the insert-object dialog
// offers these): its ProgID, the name the user sees, its class id.
struct InsertableClass {
  std::string progId;
  std::string userType;
  CLSID clsid;
};
// Registers (or replaces) a class as insertable under its ProgID, with the
// name the user sees; answers its class id.
PLAT_API CLSID RegisterInsertableClass(std::string_view progId, std::string_view userType, ClassFactory factory = {});
// The insertable classes, by the names the user sees (then by ProgID).
PLAT_API std::vector<InsertableClass> InsertableClasses();
// The name the user sees of an insertable class; empty for any other id.
PLAT_API std::string InsertableUserType(REFCLSID clsid);
// Running objects that stand, for tests.
PLAT_API size_t RunningObjectCount();
PLAT_API bool IsOleInitialized();

}  // namespace plat::ole
