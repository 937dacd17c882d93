// The root of every object the foundation's containers store.
#pragma once

#include "zkfc_api.h"

#include <cstdint>

class ZKFC_API ZKEL_Element {
 public:
  ZKEL_Element() = default;
  ZKEL_Element(const ZKEL_Element&) {}
  ZKEL_Element& operator=(const ZKEL_Element&) { return *this; }
  virtual ~ZKEL_Element() = default;
  // A new heap copy, owned by the caller.
  virtual ZKEL_Element* Clone() const = 0;
};

// An element holding a value and a datum.
class ZKFC_API ZKEL_Int : public ZKEL_Element {
 public:
  ZKEL_Int() = default;
  ZKEL_Int(long value) : m_value(static_cast<int32_t>(value)) {}
  ZKEL_Int(const ZKEL_Int&) = default;
  ZKEL_Int& operator=(const ZKEL_Int&) = default;
  ZKEL_Int& operator=(long value) {
    m_value = static_cast<int32_t>(value);
    return *this;
  }
  ZKEL_Element* Clone() const override { return new ZKEL_Int(*this); }
  long Data() const { return m_data; }
  void Data(long datum) { m_data = static_cast<int32_t>(datum); }
  operator long() const { return m_value; }

 private:
  int32_t m_value = 0;
  int32_t m_data = 0;
};
