/*
 * Spells names, datatypes and member kinds for a type's statement. Apart from predefined
 * datatypes, names end up in WrittenStoredName, which decides on the quotes; typed names are
 * normalised first. A part that cannot be spelled throws RefusedValue with its message number, so
 * callers get whole text or none.
 */
#include "qvostypetext.h"

#include <cctype>
#include <string>

#include "qvos/qvosident.h"
#include "qvos/qvosot.h"

namespace qvos::detail {
namespace {

constexpr UINT kMsgBadName = 1000, kMsgNeedsLength = 6082, kMsgBadPrecision = 6083, kMsgNoParamType = 6094;

// Words that the type's statement gives a meaning of its own: a member of
// that name is written between double quotes.
bool IsKeyword(const std::string& s) {
  static const char* const kWords[] = {
      "AND",  "AS",     "BEGIN",  "BODY",     "CHAR",  "CONSTRUCTOR", "CREATE",  "DATE",     "DEFAULT",   "DELETE",
      "DROP", "END",    "FROM",   "FUNCTION", "IN",    "INSERT",      "INTEGER", "IS",       "MAP",       "MEMBER",
      "NOT",  "NULL",   "NUMBER", "OBJECT",   "OR",    "ORDER",       "OUT",     "PRAGMA",   "PRECISION", "PROCEDURE",
      "REF",  "RETURN", "SELECT", "STATIC",   "TABLE", "TYPE",        "UPDATE",  "VARCHAR2", "VARYING",   "WHERE"};
  for (const char* w : kWords)
    if (s == w) return true;
  return false;
}

// Up to 30 characters, starting with an upper-case letter: A1_$ is plain, while 1A, a1 and the
// keyword DATE are not and get quoted. The cast to unsigned char is needed because isupper is
// undefined for negative values.
bool IsPlain(const std::string& s) {
  if (s.empty() || s.size() > 30 || !std::isupper(static_cast<unsigned char>(s[0]))) return false;
  for (unsigned char c : s)
    if (!std::isupper(c) && !std::isdigit(c) && c != '_' && c != '$' && c != '#') return false;
  return !IsKeyword(s);
}

}  // namespace

QvxnString MethodKind(const CString& methType) {
  // The comparison is exact; any other method type, an empty one included, becomes MEMBER
  // FUNCTION.
  if (methType == "MAP") return "MAP MEMBER FUNCTION ";
  if (methType == "ORDER") return "ORDER MEMBER FUNCTION ";
  if (methType == "PROCEDURE") return "MEMBER PROCEDURE ";
  return "MEMBER FUNCTION ";
}

QvxnString WrittenStoredName(const CString& stored) {
  if (IsPlain(stored.str())) return stored;
  CString quoted;
  if (!qvos::QuoteStoredName(stored, quoted)) throw qvos::RefusedValue(kMsgBadName);
  return quoted;
}

QvxnString WrittenTypedName(const CString& typed) {
  CString stored;
  if (!qvos::NormaliseTypedName(typed, stored)) throw qvos::RefusedValue(kMsgBadName);
  return WrittenStoredName(stored);
}

QvxnString WrittenMemberName(const CString& name, const CString& loaded, int existsInDB) {
  return existsInDB && name == loaded ? WrittenStoredName(name) : WrittenTypedName(name);
}

QvxnString WrittenDatatype(const CString& schema, const CString& name, const CString& ref, const CString& length,
                           const CString& precision) {
  if (QvosObjectType::IsPredefinedType(name)) {
    QvxnString out = name;
    // Without a length the precision is not looked at: NUMBER with precision 2 alone gives NUMBER.
    if (length.IsEmpty()) return out;
    CString len, prec;
    if (!qvos::UnsignedNumber(length, len)) throw qvos::RefusedValue(kMsgNeedsLength);
    out += "(" + len;
    if (!precision.IsEmpty()) {
      if (!qvos::UnsignedNumber(precision, prec)) throw qvos::RefusedValue(kMsgBadPrecision);
      out += ", " + prec;
    }
    return out + ")";
  }
  if (name.IsEmpty()) throw qvos::RefusedValue(kMsgNoParamType);
  QvxnString out;
  if (ref == "REF") out += "REF ";
  if (!schema.IsEmpty()) out += WrittenStoredName(schema) + ".";
  return out + WrittenStoredName(name);
}

bool IsParameterMode(const CString& mode) {
  CString m(mode);
  // Trim takes blanks from the ends only: " in out " passes, but two blanks between the words do
  // not.
  m.Trim();
  m.MakeUpper();
  return m.IsEmpty() || m == "IN" || m == "OUT" || m == "IN OUT";
}

}  // namespace qvos::detail
