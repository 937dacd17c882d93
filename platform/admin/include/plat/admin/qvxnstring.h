// The base library's string: a CString that loads numbered messages, plus
// the identifier, number and line-end helpers.
#pragma once

#include "plat/api.h"

#include "plat/ui/collections.h"
#include "plat/ui/cstring.h"

class PLAT_API QvxnString : public CString {
 public:
  using CString::CString;
  QvxnString() = default;
  QvxnString(const CString& s) : CString(s) {}
  QvxnString& operator=(const CString& s) {
    CString::operator=(s);
    number_ = 0;
    return *this;
  }
  QvxnString& operator=(const char* s) {
    CString::operator=(s);
    number_ = 0;
    return *this;
  }

  // Loads message number of catalogue ("QVR", "QVS", "QVW", "QVX") in the
  // client's language. Flag 1 (the leading message of a box) puts
  // "CODE-NNNNN: " in front. A missing message gives "CODE-NNNNN" and FALSE.
  BOOL LoadMessage(UINT number, LPCTSTR catalogue, int flag);
  // The number of the message last loaded into this string (0: none).
  UINT GetMessageNumber() const { return number_; }

  // A carriage return before every line feed that has none. Both take the
  // whole text, NUL bytes included, so nothing after one is lost.
  static CString InsertCR(const CString& text);
  // Every CR LF becomes LF.
  static CString StripCR(const CString& text);
  // The identifier as the server stores it: a name between double quotes
  // keeps its letters inside the quotes, any other name is upper-cased (blanks
  // around it removed).
  static CString GetTamberId(LPCTSTR name);
  // A valid identifier: 1 to 30 characters; unquoted it starts with a letter
  // and holds letters, digits, "_", "$" and "#"; between double quotes it holds
  // anything but double quotes and control characters.
  static BOOL IsValidTamberID(LPCTSTR name);
  // A whole decimal integer in 32 bits, blanks around it allowed.
  static BOOL ConvertToInteger(LPCTSTR text, int& value);
  // Two hexadecimal digits per byte; FALSE for an odd length or another character.
  static BOOL HexToRaw(LPCTSTR hex, CByteArray& bytes);
  static CString RawToHex(const BYTE* bytes, int length);

 private:
  UINT number_ = 0;
};
