// The root object and run-time class information: a class registered with
// IMPLEMENT_DYNCREATE can be created by its name.
#pragma once

#include "plat/api.h"

#include "plat/ui/types.h"

class CObject;

struct PLAT_API CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  CObject* (*m_pfnCreateObject)();
  CRuntimeClass* (*m_pfnGetBaseClass)();

  CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
  BOOL IsDerivedFrom(const CRuntimeClass* base) const;
  // nullptr when no class of that name is registered.
  static CRuntimeClass* FromName(const char* className);
  static CObject* CreateObject(const char* className);
};

namespace plat::ui {
// Registers a class so FromName finds it (done by the IMPLEMENT_ macros).
struct PLAT_API RuntimeClassRegistration {
  explicit RuntimeClassRegistration(CRuntimeClass* cls);
};
}  // namespace plat::ui

class PLAT_API CObject {
 public:
  virtual ~CObject() = default;
  virtual CRuntimeClass* GetRuntimeClass() const;
  BOOL IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }
  static CRuntimeClass classCObject;
  static CRuntimeClass* _GetBaseClass() { return nullptr; }

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(name) (&name::class##name)

#define DECLARE_DYNAMIC(name)                              \
 public:                                                   \
  static CRuntimeClass class##name;                        \
  CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(name) \
  DECLARE_DYNAMIC(name)         \
  static CObject* CreateObject();

#define PLAT_IMPLEMENT_RUNTIMECLASS(name, base, create)                                   \
  static CRuntimeClass* _plat_base_of_##name() { return RUNTIME_CLASS(base); }            \
  CRuntimeClass name::class##name = {#name, int(sizeof(name)), create, &_plat_base_of_##name}; \
  CRuntimeClass* name::GetRuntimeClass() const { return RUNTIME_CLASS(name); }            \
  static plat::ui::RuntimeClassRegistration _plat_reg_##name(RUNTIME_CLASS(name));

#define IMPLEMENT_DYNAMIC(name, base) PLAT_IMPLEMENT_RUNTIMECLASS(name, base, nullptr)

#define IMPLEMENT_DYNCREATE(name, base)                      \
  CObject* name::CreateObject() { return new name; }         \
  PLAT_IMPLEMENT_RUNTIMECLASS(name, base, &name::CreateObject)

// Run-time type check; nullptr when the object is not of that class.
template <class T>
T* plat_DynamicDownCast(CObject* p, const CRuntimeClass* cls) {
  return (p && p->IsKindOf(cls)) ? static_cast<T*>(p) : nullptr;
}
#define DYNAMIC_DOWNCAST(cls, p) plat_DynamicDownCast<cls>(p, RUNTIME_CLASS(cls))
#define STATIC_DOWNCAST(cls, p) static_cast<cls*>(p)
