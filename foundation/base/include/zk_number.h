// A decimal number in the database server's internal number form (at most
// 22 bytes, zero is the byte 0x80): exact decimal digits for values read
// from or written to the server. Every step is a call into the client core's
// decimal arithmetic; its failures raise the family's exceptions
// (ZKEX_NumberOverflow, ZKEX_IntegerOverflow, ZKEX_NumberConversion, and
// ZKEX_Error 7103 for a division by zero, 7105 outside a function's domain).
#pragma once

#include "zkfc_api.h"

#include <cstdint>
#include <string>

class ZKFC_API zk_number_t {
 public:
  zk_number_t();
  zk_number_t(long value);
  zk_number_t(int value) : zk_number_t(static_cast<long>(value)) {}
  zk_number_t(double value);
  explicit zk_number_t(const std::string& text);
  explicit zk_number_t(const char* text);
  zk_number_t(const zk_number_t& other);
  ~zk_number_t();

  zk_number_t& operator=(const zk_number_t& other);
  zk_number_t& operator=(long value);
  zk_number_t& operator=(int value) { return *this = static_cast<long>(value); }
  zk_number_t& operator=(unsigned long value);
  zk_number_t& operator=(double value);
  zk_number_t& operator=(const std::string& text);

  explicit operator long() const;
  explicit operator unsigned long() const;
  explicit operator double() const;
  // The exact decimal text.
  explicit operator std::string() const;

  // The 22 number bytes; Length() of them hold the number.
  unsigned char* Buffer() { return m_buffer; }
  const unsigned char* Buffer() const { return m_buffer; }
  static int BufferLen() { return 22; }
  int32_t Length() const { return m_length; }

  zk_number_t operator+(const zk_number_t& o) const { return Add(o); }
  zk_number_t operator-(const zk_number_t& o) const { return Sub(o); }
  zk_number_t operator*(const zk_number_t& o) const { return Mul(o); }
  zk_number_t operator/(const zk_number_t& o) const { return Div(o); }
  zk_number_t operator%(const zk_number_t& o) const { return Mod(o); }
  zk_number_t& operator+=(const zk_number_t& o) { return AddAssign(o); }
  zk_number_t& operator-=(const zk_number_t& o) { return SubAssign(o); }
  zk_number_t& operator*=(const zk_number_t& o) { return MulAssign(o); }
  zk_number_t& operator/=(const zk_number_t& o) { return DivAssign(o); }
  zk_number_t& operator%=(const zk_number_t& o) { return ModAssign(o); }
  zk_number_t& operator++();
  zk_number_t& operator--() { return SubAssign(zk_number_t(1L)); }
  zk_number_t operator+() const { return *this; }
  zk_number_t operator-() const;

  zk_number_t Exp() const;
  zk_number_t Ln() const;
  // The logarithm of this number to the base.
  zk_number_t Log(const zk_number_t& base) const;

  bool operator<(const zk_number_t& o) const { return Cmp(o) < 0; }
  bool operator<=(const zk_number_t& o) const { return Cmp(o) <= 0; }
  bool operator>(const zk_number_t& o) const { return Cmp(o) > 0; }
  bool operator>=(const zk_number_t& o) const { return Cmp(o) >= 0; }
  bool operator==(const zk_number_t& o) const { return Cmp(o) == 0; }
  bool operator!=(const zk_number_t& o) const { return Cmp(o) != 0; }

 private:
  int Cmp(const zk_number_t& o) const;
  zk_number_t Add(const zk_number_t& o) const;
  zk_number_t Sub(const zk_number_t& o) const;
  zk_number_t Mul(const zk_number_t& o) const;
  zk_number_t Div(const zk_number_t& o) const;
  zk_number_t Mod(const zk_number_t& o) const;
  zk_number_t& AddAssign(const zk_number_t& o);
  zk_number_t& SubAssign(const zk_number_t& o);
  zk_number_t& MulAssign(const zk_number_t& o);
  zk_number_t& DivAssign(const zk_number_t& o);
  zk_number_t& ModAssign(const zk_number_t& o);
  int* LengthSlot() { return &m_length; }
  void SetZero();

  unsigned char* m_buffer;  // 22 bytes, owned
  int32_t m_length = 1;
};
