// Typed values: floating.
#pragma once

#include "zkfc_api.h"

#include "zkva_basetype.h"

class ZKFC_API ZKVA_Float : public ZKVA_BaseType {
 public:
  ZKVA_Float(double value = 0);
  ZKVA_Float(const ZKVA_Float& other) : ZKVA_BaseType(other), m_value(other.m_value) {}
  ZKVA_Float& operator=(const ZKVA_BaseType& other);
  ZKVA_Float& operator=(const ZKVA_Float& other) { return *this = static_cast<const ZKVA_BaseType&>(other); }
  ZKEL_Element* Clone() const override { return new ZKVA_Float(*this); }
  operator double() const { return m_value; }
  unsigned long Precision() const { return (Type() & ZKVA_PRECISION_MASK) >> ZKVA_PRECISION_SHIFT; }

  long IsMissing() const override { return m_value == -999.0; }
  long SetMissing() override {
    m_value = -999.0;
    return 1;
  }
  unsigned long BufferSize() const override { return 8; }
  unsigned long DataSize() const override { return 8; }
  void Display(ZKST_String& text) override;
  void Validate(const ZKST_String& text) override { Set(text); }
  void ValidateRange(const ZKST_String& text, long lo, long hi) override;
  void* Data() override { return &m_value; }
  long Int() const override;
  unsigned long UInt() const override;
  short Short() const override;
  unsigned short UShort() const override;
  char Char() const override;
  unsigned char UChar() const override;
  double Float() const override { return m_value; }
  void String(ZKST_String& text) const override;
  void String(ZKST_String& text, unsigned long decimals) const;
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

 private:
  double m_value;
};

// Parses a whole text as a number (surrounding blanks allowed) as the typed
// values do: status 7038 or 7037 for a range error, ZKEX_TypeMismatch otherwise.
ZKFC_API long zkva_parse_long(const ZKST_String& text);
ZKFC_API double zkva_parse_double(const ZKST_String& text);
