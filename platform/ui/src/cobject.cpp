/*
 * Implements run-time class lookup and creation by name, plus the framework's exception types.
 * Static registration objects put class records into a table guarded by one mutex, and FromName
 * reads it. Creation goes through that lookup, and ancestry is found by following base-class
 * functions from record to record. The table stores pointers only, so a registered record must
 * outlive its use.
 */
#include "plat/ui/cobject.h"

#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "plat/ui/cexception.h"

namespace {
std::mutex& Mu() {
  static std::mutex m;
  return m;
}
std::unordered_map<std::string, CRuntimeClass*>& Classes() {
  // Built on first call, so registrations from static constructors elsewhere do not depend on
  // initialization order.
  static std::unordered_map<std::string, CRuntimeClass*> c;
  return c;
}
}  // namespace

CRuntimeClass CObject::classCObject = {"CObject", int(sizeof(CObject)), nullptr, nullptr};

CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  // Compares record addresses, not names, and starts at this, so a class counts as derived from
  // itself.
  for (const CRuntimeClass* c = this; c; c = c->m_pfnGetBaseClass ? c->m_pfnGetBaseClass() : nullptr)
    if (c == base) return TRUE;
  return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(const char* className) {
  if (!className) return nullptr;
  std::lock_guard<std::mutex> g(Mu());
  if (std::strcmp(className, "CObject") == 0) return &CObject::classCObject;
  auto it = Classes().find(className);
  return it == Classes().end() ? nullptr : it->second;
}

CObject* CRuntimeClass::CreateObject(const char* className) {
  CRuntimeClass* c = FromName(className);
  // FromName has released the mutex by now, so the object's constructor may use the table.
  return c ? c->CreateObject() : nullptr;
}

plat::ui::RuntimeClassRegistration::RuntimeClassRegistration(CRuntimeClass* cls) {
  std::lock_guard<std::mutex> g(Mu());
  Classes()[cls->m_lpszClassName] = cls;
}

// ---- the framework's exceptions ----

CException::CException(const char* what) : std::runtime_error(what) {}
CException::~CException() = default;
CMemoryException::CMemoryException() : CException("out of memory") {}
CMemoryException::~CMemoryException() = default;
void AfxThrowMemoryException() { throw CMemoryException(); }
