// The hook interfaces through which a client plugs behaviour into the
// workbench, and the scoped suppressor of work-in-progress output. A client
// subclasses a hook and overrides its operation and Clone; the client record
// keeps a clone.
#pragma once

#include "zkfc_api.h"

#include <atomic>

#include "zkel_element.h"

class ZKST_String;

class ZKFC_API ZKUT_Dump : public ZKEL_Element {
 public:
  ZKEL_Element* Clone() const override { return new ZKUT_Dump(*this); }
  virtual void Dump(void*, void*) {}
};

class ZKFC_API ZKUT_Refresh : public ZKEL_Element {
 public:
  ZKEL_Element* Clone() const override { return new ZKUT_Refresh(*this); }
  virtual long Refresh(void*) { return 0; }
};

class ZKFC_API ZKUT_Fatal : public ZKEL_Element {
 public:
  ZKEL_Element* Clone() const override { return new ZKUT_Fatal(*this); }
  virtual void Fatal(const ZKST_String&) {}
};

class ZKFC_API ZKUT_Exit : public ZKEL_Element {
 public:
  ZKEL_Element* Clone() const override { return new ZKUT_Exit(*this); }
  virtual void Exit() {}
};

class ZKFC_API ZKUT_Cancel : public ZKEL_Element {
 public:
  ZKEL_Element* Clone() const override { return new ZKUT_Cancel(*this); }
  virtual void Cancel() {}
};

// While any instance lives, every work-in-progress and log test answers false.
class ZKFC_API ZKUT_HideWip {
 public:
  ZKUT_HideWip() { ++m_count; }
  ~ZKUT_HideWip() { --m_count; }
  ZKUT_HideWip(const ZKUT_HideWip&) = delete;
  ZKUT_HideWip& operator=(const ZKUT_HideWip&) = delete;
  static long IsHidden() { return m_count.load() != 0; }
  static long IsVisible() { return m_count.load() == 0; }

  static inline std::atomic<long> m_count{0};
};
