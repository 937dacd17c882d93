// The abstract typed value: one value of a known data type that converts to
// and from every scalar kind of the family, strictly unless marked unsafe.
#pragma once

#include "zkfc_api.h"

#include <cstdint>

#include "zkel_element.h"

class ZKST_String;
class ZKDT_Date;
class ZKVA_Binary;

enum zkva_type_t {
  ZKVA_INT = 1,
  ZKVA_FLOAT = 2,
  ZKVA_STRING = 3,
  ZKVA_DATE = 4,
  ZKVA_ROWID = 5,
  ZKVA_NUMBER = 6,
  ZKVA_HASHID = 7,
  ZKVA_BINARY = 8,
  ZKVA_USERDEFINED = 9
};

// 16-byte identifiers read as eight little-endian 16-bit words.
struct ZKFC_API zk_rowid_t {
  uint16_t words[8];
};
struct ZKFC_API zk_hashid_t {
  uint16_t words[8];
};
static_assert(sizeof(zk_rowid_t) == 16 && sizeof(zk_hashid_t) == 16);

// Type flags.
enum : long {
  ZKVA_USE_DEFAULTED = 1,
  ZKVA_TRUE_FALSE = 2,
  ZKVA_ENABLE_DISABLE = 4,
  ZKVA_OBJTYPE = 8,
  ZKVA_SCALE2 = 16,
  ZKVA_SCALEK = 32,
  ZKVA_UNSIGNED = 64,
  ZKVA_PRECISION_SHIFT = 7,
  ZKVA_PRECISION_MASK = 0x780
};

inline constexpr long ZKVA_MISSING = -999;

class ZKFC_API ZKVA_BaseType : public ZKEL_Element {
 public:
  // Inline: most values never get a name, and a model node drops many.
  ~ZKVA_BaseType() override {
    if (m_name) [[unlikely]]
      DropName();
  }
  ZKEL_Element* Clone() const override = 0;

  virtual long IsMissing() const = 0;
  virtual long SetMissing() = 0;
  virtual unsigned long BufferSize() const = 0;
  virtual unsigned long DataSize() const = 0;
  virtual void Display(ZKST_String& text) = 0;
  virtual void Validate(const ZKST_String& text);
  virtual void ValidateRange(const ZKST_String& text, long lo, long hi);
  virtual unsigned long ExtendBuffer(unsigned long n, long relative);
  virtual void* Data() = 0;
  virtual void Lock() {}
  virtual void Unlock() {}
  virtual long IsLocked() const { return 0; }
  virtual long Int() const = 0;
  virtual unsigned long UInt() const = 0;
  virtual short Short() const = 0;
  virtual unsigned short UShort() const = 0;
  virtual char Char() const = 0;
  virtual unsigned char UChar() const = 0;
  virtual double Float() const = 0;
  virtual void String(ZKST_String& text) const = 0;
  virtual void Date(ZKDT_Date& date) const = 0;
  virtual const zk_rowid_t* RowId() const { return nullptr; }
  virtual const zk_hashid_t* HashId() const { return nullptr; }
  virtual void Set(const ZKVA_Binary&, const char* format = nullptr) { (void)format; }
  virtual void Set(const zk_hashid_t*, const char* format = nullptr) { (void)format; }
  virtual void Set(const zk_rowid_t*, const char* format = nullptr) { (void)format; }
  virtual void Set(const ZKDT_Date& date, const char* format = nullptr) = 0;
  virtual void Set(const ZKST_String& text, const char* format = nullptr) = 0;
  virtual void Set(double value, const char* format = nullptr) = 0;
  virtual void Set(unsigned char value, const char* format = nullptr) = 0;
  virtual void Set(char value, const char* format = nullptr) = 0;
  virtual void Set(unsigned short value, const char* format = nullptr) = 0;
  virtual void Set(short value, const char* format = nullptr) = 0;
  virtual void Set(unsigned long value, const char* format = nullptr) = 0;
  virtual void Set(long value, const char* format = nullptr) = 0;
  virtual long Compare(const ZKVA_BaseType& other) const = 0;

  zkva_type_t Datatype() const { return m_datatype; }
  void Datatype(zkva_type_t type) { m_datatype = type; }
  long Type() const { return m_flags; }
  void Type(long flags) { m_flags |= static_cast<int32_t>(flags); }
  long UseDefaulted() const { return (m_flags & ZKVA_USE_DEFAULTED) != 0; }
  long IsTrueFalse() const { return (m_flags & ZKVA_TRUE_FALSE) != 0; }
  long IsEnableDisable() const { return (m_flags & ZKVA_ENABLE_DISABLE) != 0; }
  long IsObjtype() const { return (m_flags & ZKVA_OBJTYPE) != 0; }
  long IsScale2() const { return (m_flags & ZKVA_SCALE2) != 0; }
  long IsScaleK() const { return (m_flags & ZKVA_SCALEK) != 0; }
  long IsInt() const { return m_datatype == ZKVA_INT; }
  long IsFloat() const { return m_datatype == ZKVA_FLOAT; }
  long IsString() const { return m_datatype == ZKVA_STRING; }
  long IsDate() const { return m_datatype == ZKVA_DATE; }
  long IsRowid() const { return m_datatype == ZKVA_ROWID; }
  long IsNumber() const { return m_datatype == ZKVA_NUMBER; }
  long IsHashid() const { return m_datatype == ZKVA_HASHID; }
  long IsBinary() const { return m_datatype == ZKVA_BINARY; }
  long IsUserDefined() const { return m_datatype == ZKVA_USERDEFINED; }

  long IsSafe() const { return m_unsafe ? 0 : 1; }
  void SetSafe() { m_unsafe = 0; }
  void SetUnsafe() { m_unsafe = 1; }

  void VariableName(const ZKST_String& name);
  ZKST_String& VariableName();

  long operator==(const ZKVA_BaseType& o) const { return Compare(o) == 0; }
  long operator!=(const ZKVA_BaseType& o) const { return Compare(o) != 0; }
  long operator<(const ZKVA_BaseType& o) const { return Compare(o) == -1; }
  long operator>(const ZKVA_BaseType& o) const { return Compare(o) == 1; }
  long operator<=(const ZKVA_BaseType& o) const { return Compare(o) != 1; }
  long operator>=(const ZKVA_BaseType& o) const { return Compare(o) != -1; }

 protected:
  explicit ZKVA_BaseType(zkva_type_t type) : m_datatype(type) {}
  ZKVA_BaseType(const ZKVA_BaseType& other);
  ZKVA_BaseType& operator=(const ZKVA_BaseType&) { return *this; }

  // Raises ZKEX_TypeMismatch while the value is safe.
  void RequireUnsafe() const;
  [[noreturn]] static void Mismatch();
  // The status of a range check that failed: 7060 both bounds, 7061 only the
  // lower, 7062 only the upper (a bound of -999 is absent).
  static long RangeStatus(long lo, long hi) { return lo == ZKVA_MISSING ? 7062 : hi == ZKVA_MISSING ? 7061 : 7060; }
  // Signals the range message with the bounds it names and throws it.
  [[noreturn]] static void RangeError(long lo, long hi);

 private:
  void DropName();
  zkva_type_t m_datatype;
  ZKST_String* m_name = nullptr;
  int32_t m_flags = 0;
  int32_t m_unsafe = 0;
};
