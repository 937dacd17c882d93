/*
 * Keeps a process-wide table of creatable classes and one of running objects, and builds the COM
 * lookup and creation functions on them. Registration derives a CLSID from the ProgID and stores a
 * factory; CLSIDFromProgID and CoCreateInstance then lead from the name to a new object. Running
 * objects are a separate list, reached by CLSID and removed by the id that registration returned.
 * One non-recursive mutex guards both, so factories and the final Release of a revoked object run
 * after it is unlocked.
 */
#include "plat/ole/objectregistry.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace {

// Lowercases ASCII letters only, independent of locale; the result is the map key, so every lookup
// by name has to go through it.
std::string Fold(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

struct ClassEntry {
  CLSID clsid;
  plat::ole::ClassFactory factory;
  std::string progId;    // as registered
  std::string userType;  // empty: not insertable
  bool insertable = false;
};

// A strong entry owns a reference to punk. A weak one does not, so it has to be revoked before its
// object is destroyed.
struct RunningEntry {
  DWORD id;
  CLSID clsid;
  IUnknown* punk;
  bool strong;
};

struct Tables {
  std::mutex mutex;
  std::map<std::string, ClassEntry> classes;  // by folded ProgID
  std::vector<RunningEntry> running;          // in registration order
  DWORD nextId = 1;
  bool initialized = false;
};

Tables& T() {
  static Tables* t = new Tables;  // outlives static destructors of objects that revoke themselves
  return *t;
}

// The ProgID as UTF-8 (names are ASCII in practice; others pass through the conversion).
std::string Narrow(LPCOLESTR s) {
  BSTR b = SysAllocString(s);
  std::string out = plat::ole::ToUtf8(b);
  SysFreeString(b);
  return out;
}

}  // namespace

namespace plat::ole {

// Depends on nothing but the name, so the same ProgID gives the same CLSID in any process, and
// names that differ only in case share one.
CLSID ClsidForName(std::string_view progId) {
  // Two FNV-1a hashes of the folded name, with different offsets.
  const std::string name = Fold(progId);
  uint64_t h1 = 0xcbf29ce484222325ull, h2 = 0x84222325cbf29ce4ull;
  for (unsigned char c : name) {
    h1 = (h1 ^ c) * 0x100000001b3ull;
    h2 = (h2 ^ c) * 0x100000001b3ull;
  }
  CLSID id;
  id.Data1 = uint32_t(h1 >> 32);
  id.Data2 = uint16_t(h1 >> 16);
  id.Data3 = uint16_t((h1 & 0x0FFF) | 0x5000);
  for (int i = 0; i < 8; ++i) id.Data4[i] = uint8_t(h2 >> (8 * i));
  // Keeps the low six bits and forces the top two to binary 10, so 0xFF becomes 0xBF; Data3 has
  // its top nibble forced to 5 in the same way.
  id.Data4[0] = uint8_t((id.Data4[0] & 0x3F) | 0x80);
  return id;
}

CLSID RegisterClass(std::string_view progId, ClassFactory factory) {
  CLSID id = ClsidForName(progId);
  std::lock_guard<std::mutex> lock(T().mutex);
  // Registering a ProgID again replaces the whole entry, including an earlier insertable mark and
  // user type.
  T().classes[Fold(progId)] = ClassEntry{id, std::move(factory), std::string(progId), {}, false};
  return id;
}

CLSID RegisterInsertableClass(std::string_view progId, std::string_view userType, ClassFactory factory) {
  CLSID id = ClsidForName(progId);
  std::lock_guard<std::mutex> lock(T().mutex);
  T().classes[Fold(progId)] = ClassEntry{id, std::move(factory), std::string(progId), std::string(userType), true};
  return id;
}

std::vector<InsertableClass> InsertableClasses() {
  std::vector<InsertableClass> out;
  {
    std::lock_guard<std::mutex> lock(T().mutex);
    for (auto& [name, entry] : T().classes)
      if (entry.insertable) out.push_back(InsertableClass{entry.progId, entry.userType, entry.clsid});
  }
  // Sorts the copies after unlocking. Classes with equal user types are ordered by folded ProgID,
  // so the list does not depend on letter case there.
  std::sort(out.begin(), out.end(), [](const InsertableClass& a, const InsertableClass& b) {
    return a.userType != b.userType ? a.userType < b.userType : Fold(a.progId) < Fold(b.progId);
  });
  return out;
}

std::string InsertableUserType(REFCLSID clsid) {
  std::lock_guard<std::mutex> lock(T().mutex);
  for (auto& [name, entry] : T().classes)
    if (entry.insertable && entry.clsid == clsid) return entry.userType;
  return {};
}

// Removes the class only; objects already in the running list stay registered.
bool UnregisterClass(std::string_view progId) {
  std::lock_guard<std::mutex> lock(T().mutex);
  return T().classes.erase(Fold(progId)) > 0;
}

size_t RunningObjectCount() {
  std::lock_guard<std::mutex> lock(T().mutex);
  return T().running.size();
}

bool IsOleInitialized() {
  std::lock_guard<std::mutex> lock(T().mutex);
  return T().initialized;
}

}  // namespace plat::ole

HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, CLSID* lpclsid) {
  if (!lpszProgID || !lpclsid) return E_INVALIDARG;
  const std::string name = Fold(Narrow(lpszProgID));
  std::lock_guard<std::mutex> lock(T().mutex);
  auto it = T().classes.find(name);
  if (it == T().classes.end()) return CO_E_CLASSSTRING;
  *lpclsid = it->second.clsid;
  return S_OK;
}

HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (pUnkOuter) return CLASS_E_NOAGGREGATION;
  // The factory is copied under the lock and called after it, so it may use the registry itself
  // and survives a concurrent UnregisterClass.
  plat::ole::ClassFactory factory;
  {
    std::lock_guard<std::mutex> lock(T().mutex);
    for (auto& [name, entry] : T().classes)
      if (entry.clsid == rclsid && entry.factory) factory = entry.factory;
  }
  if (!factory) return REGDB_E_CLASSNOTREG;
  IUnknown* obj = factory();
  if (!obj) return E_OUTOFMEMORY;
  // The factory's reference is dropped whether or not the query succeeds: on success the caller
  // keeps the one QueryInterface added, on failure nothing is left holding the object.
  HRESULT hr = obj->QueryInterface(riid, ppv);
  obj->Release();
  return hr;
}

HRESULT RegisterActiveObject(IUnknown* punk, REFCLSID rclsid, DWORD dwFlags, DWORD* pdwRegister) {
  if (!punk || !pdwRegister) return E_INVALIDARG;
  const bool strong = (dwFlags & ACTIVEOBJECT_WEAK) == 0;
  // The reference is taken before the entry becomes visible to other threads.
  if (strong) punk->AddRef();
  std::lock_guard<std::mutex> lock(T().mutex);
  bool already = false;
  for (auto& e : T().running) already = already || e.clsid == rclsid;
  DWORD id = T().nextId++;
  // Skips 0 when the counter wraps, so 0 is not handed out as a registration id.
  if (T().nextId == 0) T().nextId = 1;
  T().running.push_back(RunningEntry{id, rclsid, punk, strong});
  *pdwRegister = id;
  // A second object of the same class is still added; this success code only tells the caller
  // about the earlier one.
  return already ? MK_S_MONIKERALREADYREGISTERED : S_OK;
}

HRESULT RevokeActiveObject(DWORD dwRegister, void*) {
  RunningEntry gone{};
  {
    std::lock_guard<std::mutex> lock(T().mutex);
    auto& r = T().running;
    auto it = r.begin();
    while (it != r.end() && it->id != dwRegister) ++it;
    if (it == r.end()) return E_INVALIDARG;
    // The entry is copied out because erase destroys it and Release needs its pointer later.
    gone = *it;
    r.erase(it);
  }
  // Released outside the lock: the object may revoke or register others as it goes.
  if (gone.strong) gone.punk->Release();
  return S_OK;
}

HRESULT GetActiveObject(REFCLSID rclsid, void*, IUnknown** ppunk) {
  if (!ppunk) return E_POINTER;
  *ppunk = nullptr;
  std::lock_guard<std::mutex> lock(T().mutex);
  for (auto& e : T().running)
    if (e.clsid == rclsid) {
      // Taken under the lock, as another thread could otherwise revoke and destroy the object
      // between lookup and AddRef. The earliest registration of a class wins.
      e.punk->AddRef();
      *ppunk = e.punk;
      return S_OK;
    }
  return MK_E_UNAVAILABLE;
}

BOOL AfxOleInit() {
  std::lock_guard<std::mutex> lock(T().mutex);
  T().initialized = true;
  return TRUE;
}
