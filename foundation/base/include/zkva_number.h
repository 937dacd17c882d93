// Typed values: a decimal number (data type 6) in the server's internal
// number form, with the arithmetic of zk_number_t.
#pragma once

#include "zkfc_api.h"

#include <cstdint>

#include "zkva_basetype.h"

// Keeps a decimal number as up to 22 bytes in a buffer owned by the object, with the length beside
// it, and offers it both as an arithmetic type and through the typed-value interface. The binary
// and compound operators are thin wrappers over private methods such as Add and AddAssign, and the
// six comparisons share Cmp, so their behaviour is changed there. Buffer and length together form
// the value and have to be updated together.
class ZKFC_API ZKVA_Number : public ZKVA_BaseType {
 public:
  ZKVA_Number();
  ZKVA_Number(long value);
  // Without this overload an int argument would be ambiguous, since it converts equally well to
  // long, unsigned long and double, and ZKVA_Number(5) would not compile.
  ZKVA_Number(int value) : ZKVA_Number(static_cast<long>(value)) {}
  ZKVA_Number(unsigned long value);
  ZKVA_Number(double value);
  // Explicit, so that this constructor never turns a text into a number unasked, for example as
  // the right operand of +.
  explicit ZKVA_Number(const ZKST_String& text);
  // The same number with a fresh base: no variable name, no type flags, safe.
  ZKVA_Number(const ZKVA_Number& other);
  ~ZKVA_Number() override;
  ZKEL_Element* Clone() const override { return new ZKVA_Number(*this); }

  // Both sides must be numbers, else ZKEX_TypeMismatch.
  ZKVA_Number& operator=(const ZKVA_BaseType& other);
  // Goes through the overload for any typed value, so both kinds of assignment share one path; the
  // cast also keeps the operator from calling itself.
  ZKVA_Number& operator=(const ZKVA_Number& other) { return *this = static_cast<const ZKVA_BaseType&>(other); }
  ZKVA_Number& operator=(long value);
  ZKVA_Number& operator=(int value) { return *this = static_cast<long>(value); }
  ZKVA_Number& operator=(unsigned long value);
  ZKVA_Number& operator=(double value);
  ZKVA_Number& operator=(const ZKST_String& text);

  // The conversions out are explicit because those in from long and double are not: in n + 1 the 1
  // becomes a number. If n could also turn into a long unasked, the built-in addition would
  // compete and the expression would be ambiguous.
  explicit operator long() const;
  explicit operator unsigned long() const;
  explicit operator double() const;
  // The exact decimal text, at most 63 characters.
  ZKST_String Text() const;

  ZKVA_Number operator+(const ZKVA_Number& o) const { return Add(o); }
  ZKVA_Number operator-(const ZKVA_Number& o) const { return Sub(o); }
  ZKVA_Number operator*(const ZKVA_Number& o) const { return Mul(o); }
  ZKVA_Number operator/(const ZKVA_Number& o) const { return Div(o); }
  ZKVA_Number operator%(const ZKVA_Number& o) const { return Mod(o); }
  ZKVA_Number& operator+=(const ZKVA_Number& o) { return AddAssign(o); }
  ZKVA_Number& operator-=(const ZKVA_Number& o) { return SubAssign(o); }
  ZKVA_Number& operator*=(const ZKVA_Number& o) { return MulAssign(o); }
  ZKVA_Number& operator/=(const ZKVA_Number& o) { return DivAssign(o); }
  ZKVA_Number& operator%=(const ZKVA_Number& o) { return ModAssign(o); }
  ZKVA_Number& operator++();
  ZKVA_Number operator++(int);
  ZKVA_Number& operator--() { return SubAssign(ZKVA_Number(1L)); }
  ZKVA_Number operator--(int);
  ZKVA_Number operator+() const { return *this; }
  ZKVA_Number operator-() const;
  ZKVA_Number Exp() const;
  ZKVA_Number Ln() const;
  ZKVA_Number Sqrt() const;
  // The logarithm of this number to the base.
  ZKVA_Number Log(const ZKVA_Number& base) const;

  // Only the sign of Cmp counts here. For 2 and 5 it is negative, so <, <= and != hold and the
  // other three do not.
  bool operator<(const ZKVA_Number& o) const { return Cmp(o) < 0; }
  bool operator<=(const ZKVA_Number& o) const { return Cmp(o) <= 0; }
  bool operator>(const ZKVA_Number& o) const { return Cmp(o) > 0; }
  bool operator>=(const ZKVA_Number& o) const { return Cmp(o) >= 0; }
  bool operator==(const ZKVA_Number& o) const { return Cmp(o) == 0; }
  bool operator!=(const ZKVA_Number& o) const { return Cmp(o) != 0; }

  // 1 when the value is integral (these hide the data-type tests of the base).
  long IsInt() const;
  long IsFloat() const;

  // ---- typed value ----
  long IsMissing() const override;
  long SetMissing() override;
  unsigned long BufferSize() const override { return 22; }
  // The bytes in use, not the room for them. It follows m_length, so it is 0 when the length is
  // kept in the first byte of the buffer.
  unsigned long DataSize() const override { return static_cast<unsigned long>(m_length); }
  void Display(ZKST_String& text) override;
  // Checking and storing are one step: a text that Set accepts also replaces the current value.
  void Validate(const ZKST_String& text) override { Set(text); }
  void ValidateRange(const ZKST_String& text, long lo, long hi) override;
  unsigned long ExtendBuffer(unsigned long n, long relative) override;
  // Hands out the object's own buffer: the pointer must not be used after the object is gone, and
  // bytes written through it leave m_length unchanged.
  void* Data() override { return m_buffer; }
  long Int() const override;
  unsigned long UInt() const override;
  short Short() const override;
  unsigned short UShort() const override;
  char Char() const override;
  unsigned char UChar() const override;
  double Float() const override;
  void String(ZKST_String& text) const override;
  void Date(ZKDT_Date& date) const override;
  const zk_rowid_t* RowId() const override;
  const zk_hashid_t* HashId() const override;
  using ZKVA_BaseType::Set;
  void Set(const zk_hashid_t* id, const char* format = nullptr) override;
  void Set(const zk_rowid_t* id, const char* format = nullptr) override;
  void Set(const ZKDT_Date& date, const char* format = nullptr) override;
  void Set(const ZKST_String& text, const char* format = nullptr) override;
  void Set(double value, const char* format = nullptr) override;
  void Set(unsigned char value, const char* format = nullptr) override;
  void Set(char value, const char* format = nullptr) override;
  void Set(unsigned short value, const char* format = nullptr) override;
  void Set(short value, const char* format = nullptr) override;
  void Set(unsigned long value, const char* format = nullptr) override;
  void Set(long value, const char* format = nullptr) override;
  // Both must be numbers, else ZKEX_TypeMismatch: -1, 0 or 1.
  long Compare(const ZKVA_BaseType& other) const override;

  // The number's bytes and length (0: the first byte holds the length).
  const unsigned char* Bytes() const { return m_buffer; }
  int32_t Length() const { return m_length; }
  void SetBytes(const unsigned char* bytes, int32_t length);

 private:
  int Cmp(const ZKVA_Number& o) const;
  ZKVA_Number Add(const ZKVA_Number& o) const;
  ZKVA_Number Sub(const ZKVA_Number& o) const;
  ZKVA_Number Mul(const ZKVA_Number& o) const;
  ZKVA_Number Div(const ZKVA_Number& o) const;
  ZKVA_Number Mod(const ZKVA_Number& o) const;
  // The operand can be this very object, as in n += n, so these methods must have read o before
  // they overwrite m_buffer.
  ZKVA_Number& AddAssign(const ZKVA_Number& o);
  ZKVA_Number& SubAssign(const ZKVA_Number& o);
  ZKVA_Number& MulAssign(const ZKVA_Number& o);
  ZKVA_Number& DivAssign(const ZKVA_Number& o);
  ZKVA_Number& ModAssign(const ZKVA_Number& o);

  // A raw owning pointer, which is why copying is written out: member-wise copying would leave two
  // objects with one buffer.
  unsigned char* m_buffer;  // 22 bytes, owned
  // 0 does not stand for an empty number; it says that the length is in the first byte.
  int32_t m_length = 1;
};
