// Typed values: a byte buffer with a data length.
#pragma once

#include "zkfc_api.h"

#include <cstddef>

#include "zkva_basetype.h"

class ZKFC_API ZKVA_Binary : public ZKVA_BaseType {
 public:
  ZKVA_Binary();
  ZKVA_Binary(const ZKVA_Binary& other);
  ~ZKVA_Binary() override;
  ZKVA_Binary& operator=(const ZKVA_BaseType& other);
  ZKVA_Binary& operator=(const ZKVA_Binary& other) { return *this = static_cast<const ZKVA_BaseType&>(other); }
  ZKVA_Binary& operator+=(const ZKVA_BaseType& other);
  ZKEL_Element* Clone() const override { return new ZKVA_Binary(*this); }

  void Append(const unsigned char* bytes, unsigned long length);
  void SetBufferSize(unsigned long size);
  void SetDataSize(unsigned long size) { m_length = size < m_size ? size : m_size; }
  void Clear() { m_length = 0; }
  long Is_empty() const { return m_length == 0; }

  long IsMissing() const override { return 0; }
  long SetMissing() override { return 1; }
  unsigned long BufferSize() const override { return m_size; }
  unsigned long DataSize() const override { return m_length; }
  void Display(ZKST_String& text) override { String(text); }
  void Validate(const ZKST_String& text) override { Set(text); }
  void ValidateRange(const ZKST_String&, long, long) override {}
  void* Data() override { return m_buffer; }
  long Int() const override { Mismatch(); }
  unsigned long UInt() const override { Mismatch(); }
  short Short() const override { Mismatch(); }
  unsigned short UShort() const override { Mismatch(); }
  char Char() const override { Mismatch(); }
  unsigned char UChar() const override { Mismatch(); }
  double Float() const override { Mismatch(); }
  void String(ZKST_String& text) const override;
  void Date(ZKDT_Date&) const override { Mismatch(); }
  using ZKVA_BaseType::Set;
  void Set(const ZKVA_Binary& other, const char* format = nullptr) override;
  void Set(const ZKDT_Date&, const char* = nullptr) override { Mismatch(); }
  void Set(const ZKST_String& text, const char* format = nullptr) override;
  void Set(double value, const char* = nullptr) override { Write(&value, sizeof value); }
  void Set(unsigned char value, const char* = nullptr) override { Write(&value, 1); }
  void Set(char value, const char* = nullptr) override { Write(&value, 1); }
  void Set(unsigned short value, const char* = nullptr) override { Write(&value, 2); }
  void Set(short value, const char* = nullptr) override { Write(&value, 2); }
  void Set(unsigned long value, const char* format = nullptr) override;
  void Set(long value, const char* format = nullptr) override;
  long Compare(const ZKVA_BaseType& other) const override;
  virtual unsigned char* Binary() { return m_buffer; }
  // The bytes up to the terminating zero, at the start of the buffer.
  virtual void Set(const unsigned char* bytes, const char* format = nullptr);
  const unsigned char* Binary() const { return m_buffer; }

 private:
  void Write(const void* bytes, unsigned long n);

  unsigned long m_length = 0;
  unsigned long m_size = 0;
  unsigned char* m_buffer = nullptr;
};
