// Typed values: integer.
#pragma once

#include <cstdint>

#include "zkfc_api.h"

#include "zkva_basetype.h"

// Holds a signed 32-bit integer behind the typed-value interface, which passes integers as long.
// The constructor narrows its argument into m_value and calls Overflow when the argument did not
// fit. Int, the conversion to long and Data all give access to that one member, so a caller that
// writes through the Data pointer changes the value directly and must store a whole int32_t.
class ZKFC_API ZKVA_Int : public ZKVA_BaseType {
 public:
  // Inline: a model node carries many, made and dropped with the node.
  ZKVA_Int(long value = 0) : ZKVA_BaseType(ZKVA_INT), m_value(static_cast<int32_t>(value)) {
    // Tests the argument, not m_value, which is narrowed by now: with a 64-bit long, 2147483648
    // would be stored as -2147483648 and pass for a valid value.
    if (value > INT32_MAX || value < INT32_MIN) [[unlikely]]
      Overflow();
  }
  ZKVA_Int(const ZKVA_Int& other) : ZKVA_BaseType(other), m_value(other.m_value) {}
  ZKVA_Int& operator=(const ZKVA_BaseType& other);
  // The cast selects the overload for any typed value; without it this operator would call itself
  // without end.
  ZKVA_Int& operator=(const ZKVA_Int& other) { return *this = static_cast<const ZKVA_BaseType&>(other); }
  ZKEL_Element* Clone() const override { return new ZKVA_Int(*this); }
  operator long() const { return m_value; }

  long IsMissing() const override;
  long SetMissing() override;
  unsigned long BufferSize() const override { return 4; }
  unsigned long DataSize() const override { return 4; }
  void Display(ZKST_String& text) override;
  void Validate(const ZKST_String& text) override;
  void ValidateRange(const ZKST_String& text, long lo, long hi) override;
  void* Data() override { return &m_value; }
  long Int() const override { return m_value; }
  unsigned long UInt() const override;
  short Short() const override;
  unsigned short UShort() const override;
  char Char() const override;
  unsigned char UChar() const override;
  double Float() const override;
  void String(ZKST_String& text) const override;
  void Date(ZKDT_Date& date) const override;
  using ZKVA_BaseType::Set;
  void Set(const ZKDT_Date& date, const char* format = nullptr) override;
  void Set(const ZKST_String& text, const char* format = nullptr) override;
  void Set(double value, const char* format = nullptr) override;
  void Set(unsigned char value, const char* format = nullptr) override;
  void Set(char value, const char* format = nullptr) override;
  void Set(unsigned short value, const char* format = nullptr) override;
  void Set(short value, const char* format = nullptr) override;
  void Set(unsigned long value, const char* format = nullptr) override;
  void Set(long value, const char* format = nullptr) override;
  long Compare(const ZKVA_BaseType& other) const override;
  // n in unsigned decimal; Display passes the value's bits.
  virtual void String(ZKST_String& text, unsigned long n) const;

 private:
  // Does not return, so construction with a value out of range never completes.
  [[noreturn]] static void Overflow();
  int32_t m_value;
};
