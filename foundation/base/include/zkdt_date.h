// The family's date and time value: a typed value (data type 4) over the
// window framework's date, with the three textual masks of the family.
#pragma once

#include "zkfc_api.h"

#include "plat/ui/coledatetime.h"
#include "zkst_string.h"

class ZKFC_API ZKDT_Date : public ZKVA_BaseType {
 public:
  ZKDT_Date();
  explicit ZKDT_Date(const COleDateTime& date);
  ZKDT_Date(const ZKST_String& text, const ZKST_String& mask);
  ZKDT_Date(const ZKDT_Date& other);
  ~ZKDT_Date() override = default;
  ZKDT_Date& operator=(const ZKDT_Date& other);

  ZKEL_Element* Clone() const override { return new ZKDT_Date(*this); }
  long IsMissing() const override { return m_date.GetStatus() == COleDateTime::null ? 1 : 0; }
  long SetMissing() override;
  unsigned long BufferSize() const override;
  unsigned long DataSize() const override;
  void Display(ZKST_String& text) override { String(text); }
  void Validate(const ZKST_String& text) override { Set(text); }
  void ValidateRange(const ZKST_String&, long, long) override {}
  using ZKVA_BaseType::ExtendBuffer;
  void* Data() override;
  void Lock() override;
  void Unlock() override;
  long IsLocked() const override;
  long Int() const override;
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
  virtual unsigned long ExtendBuffer();
  virtual unsigned long ExtendString();

  long operator==(const ZKDT_Date& o) const;
  long operator!=(const ZKDT_Date& o) const { return !(*this == o); }
  long operator<(const ZKDT_Date& o) const;
  long operator>(const ZKDT_Date& o) const;
  long operator<=(const ZKDT_Date& o) const { return !(*this > o); }
  long operator>=(const ZKDT_Date& o) const { return !(*this < o); }

  ZKST_String* Format(const ZKST_String& mask) const;
  void String(ZKST_String& text, const ZKST_String& mask) const;
  ZKST_String LocaleTimestampFormat() const;
  const COleDateTime& OleDate() const { return m_date; }
  void SetOleDate(const COleDateTime& date) { m_date = date; }

  static ZKST_String CurrentTime();
  static COleDateTimeSpan DiffTime(const ZKDT_Date& first, const ZKDT_Date& second);
  static ZKST_String& ToLocaleString(const ZKST_String& in, ZKST_String& out);
  static ZKST_String GetCDateMask();
  static ZKST_String GetCDateScanMask();
  static ZKST_String GetODateMask();
  static ZKST_String& MissingDateText();

 private:
  [[noreturn]] static void DateError();

  COleDateTime m_date;
};
