// How names and numbers reach statement text: only as validated, double-quoted
// identifiers, as paths of valid identifiers, or as whole numbers. Nothing
// else a user or the dictionary hands in is ever pasted into a statement.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "plat/admin/qvxnstring.h"
#include "qvos/qvos_api.h"

namespace qvos {

// Thrown by a clause builder asked to write a value that fails its check:
// the statement is not built. `message` is the check's message of "QVS".
class QVOS_API RefusedValue : public std::runtime_error {
 public:
  explicit RefusedValue(UINT message) : std::runtime_error("value refused"), message_(message) {}
  UINT message() const { return message_; }

 private:
  UINT message_;
};

// A name as the dictionary stores it (exact case, no quotes): 1 to 30
// characters, no double quote, no control character. On success `quoted`
// is the name between double quotes.
QVOS_API bool QuoteStoredName(const CString& stored, CString& quoted);

// A name as a user types it ("orders", "\"Order Items\""), normalised the way
// the server reads it: unquoted upper-cased, quoted kept exactly. FALSE for a
// name that is not a valid identifier.
QVOS_API bool NormaliseTypedName(const CString& typed, CString& stored);

// A path of identifiers joined by "." (each unquoted and valid, or between
// double quotes and valid), e.g. "\"DOC\".BODY": safe to paste as it is.
QVOS_API bool IsIdentifierPath(const CString& path);

// The position of the first "." outside double quotes, or -1.
QVOS_API int FindNameSeparator(const CString& qualified);

// A whole number (blanks around allowed) that may stand in a statement as typed.
QVOS_API bool IsWholeNumber(const CString& text);

// A count or size as a statement writes it: digits only, blanks around
// allowed and removed (no sign, no other character, at most 2147483647).
// On success `digits` is the trimmed text.
QVOS_API bool UnsignedNumber(const CString& text, CString& digits);

// SQL text that is the feature (a CHECK condition, a DEFAULT expression):
// it may stand in a statement only as one piece of that statement, so it
// holds no ";", "--" or "/*" outside quoted text, no control character but
// line ends and tabs outside quoted text, every quote closed and its
// parentheses balanced.
QVOS_API bool IsSingleFragment(const CString& text);

// One expression or condition (a DEFAULT, a CHECK or WHEN condition, a
// date): a single fragment with no comma and no constraint keyword
// (CONSTRAINT, PRIMARY, UNIQUE, REFERENCES, CHECK, DEFAULT, ENABLE,
// DISABLE, SCOPE, and NULL or NOT NULL after an operand) outside its
// parentheses and quotes, so that nothing it holds becomes another item of
// the list it stands in.
QVOS_API bool IsSingleExpression(const CString& text);

// The text with each line end ("\r\n", "\r" or "\n") and tab outside its
// quotes written as one blank: a clause of a statement stays on one line.
QVOS_API CString BlankLineEnds(const CString& text);

// How a query typed in full ends, read outside its quotes and comments.
struct QueryEnding {
  bool openQuote = false;     // a quote left open
  bool openComment = false;   // a "/*" never closed
  bool lineComment = false;   // the last line ends in a "--" comment
  bool semicolon = false;     // the last character outside comments is ";"
};
QVOS_API QueryEnding ReadQueryEnding(const CString& text);

// A partition bound as it may stand in VALUES LESS THAN or a split's AT:
// MAXVALUE, a number, a quoted text ('' doubled inside, no control
// character), or TO_DATE of one to three quoted texts.
QVOS_API bool IsBoundLiteral(const CString& value);

// Splits at the commas outside quotes and parentheses; blanks around each
// item removed.
QVOS_API std::vector<std::string> SplitTopLevel(const std::string& text);

}  // namespace qvos
