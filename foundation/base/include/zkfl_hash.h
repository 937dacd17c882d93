// One entry of the list of source file names: the hash of a full file name
// and the name.
#pragma once

#include "zkfc_api.h"

#include <cstdint>

#include "zkel_element.h"
#include "zkst_string.h"

class ZKFC_API ZKFL_Hash : public ZKEL_Element {
 public:
  ZKFL_Hash() = default;
  ZKFL_Hash(uint32_t hash, const ZKST_String& name) : m_hash(hash), m_filename(name) {}
  ZKFL_Hash(const ZKFL_Hash& other) : ZKEL_Element(other), m_hash(other.m_hash), m_filename(other.m_filename) {}
  ZKFL_Hash& operator=(const ZKFL_Hash& other) {
    m_hash = other.m_hash;
    m_filename = other.m_filename;
    return *this;
  }
  ZKEL_Element* Clone() const override { return new ZKFL_Hash(*this); }

  const ZKST_String& Filename() const { return m_filename; }
  const ZKST_String& Filename(const ZKST_String& name) { return m_filename = name; }
  uint32_t Hash() const { return m_hash; }
  uint32_t Hash(uint32_t hash) { return m_hash = hash; }

 private:
  uint32_t m_hash = 0;
  ZKST_String m_filename;
};
