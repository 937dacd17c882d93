/*
 * Builds the text of a message insert from a value of one of several types by passing it to the
 * matching Set overload with an optional format. Text given without a format goes through Copy
 * instead, so no format check takes place.
 */
#include "zkst_arg.h"

ZKST_Arg::ZKST_Arg(const char* text, const char* format) {
  if (format)
    Set(ZKST_String(text), format);
  else
    Copy(text);
}
ZKST_Arg::ZKST_Arg(const ZKST_String& text, const char* format) {
  if (format)
    Set(text, format);
  else
    Copy(text.Text());
}
ZKST_Arg::ZKST_Arg(char value, const char* format) { Set(value, format); }
ZKST_Arg::ZKST_Arg(unsigned char value, const char* format) { Set(value, format); }
ZKST_Arg::ZKST_Arg(unsigned long value, const char* format) { Set(value, format); }
ZKST_Arg::ZKST_Arg(unsigned short value, const char* format) { Set(value, format); }
// The cast names the unsigned long overload of Set outright; the int constructor below does the
// same with long.
ZKST_Arg::ZKST_Arg(unsigned int value, const char* format) { Set(static_cast<unsigned long>(value), format); }
ZKST_Arg::ZKST_Arg(long value, const char* format) { Set(value, format); }
ZKST_Arg::ZKST_Arg(short value, const char* format) { Set(value, format); }
ZKST_Arg::ZKST_Arg(int value, const char* format) { Set(static_cast<long>(value), format); }
ZKST_Arg::ZKST_Arg(double value, const char* format) { Set(value, format); }
ZKST_Arg::ZKST_Arg(const ZKDT_Date& date, const char* format) { Set(date, format); }
ZKST_Arg::ZKST_Arg(const zk_rowid_t* id, const char* format) { Set(id, format); }
ZKST_Arg::ZKST_Arg(const zk_hashid_t* id, const char* format) { Set(id, format); }
