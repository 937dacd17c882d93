// A value turned into text, handed to Format and to message inserts.
#pragma once

#include "zkfc_api.h"

#include "zkst_string.h"

// Turns text, numbers, dates and ids into inserts for Format. The constructors are implicit, so a
// call can pass a plain value, and a temporary holds its text until the call ends. The class adds
// no fields; the base holds the text.
class ZKFC_API ZKST_Arg : public ZKST_String {
 public:
  ZKST_Arg() = default;
  ZKST_Arg(const char* text, const char* format = nullptr);
  ZKST_Arg(const std::string& text) : ZKST_String(text) {}
  ZKST_Arg(const ZKST_String& text, const char* format = nullptr);
  // By default a char prints as a character and an unsigned char as a number: 'A' gives "A", an
  // unsigned 65 gives "65".
  ZKST_Arg(char value, const char* format = "%c");
  ZKST_Arg(unsigned char value, const char* format = "%u");
  ZKST_Arg(unsigned long value, const char* format = "%lu");
  ZKST_Arg(unsigned short value, const char* format = "%u");
  ZKST_Arg(unsigned int value, const char* format = "%u");
  ZKST_Arg(long value, const char* format = "%ld");
  ZKST_Arg(short value, const char* format = "%d");
  ZKST_Arg(int value, const char* format = "%d");
  ZKST_Arg(double value, const char* format = "%f");
  ZKST_Arg(const ZKDT_Date& date, const char* format = nullptr);
  ZKST_Arg(const zk_rowid_t* id, const char* format = nullptr);
  ZKST_Arg(const zk_hashid_t* id, const char* format = nullptr);
  ZKST_Arg(const ZKST_Arg& other) : ZKST_String(other) {}
  ZKST_Arg& operator=(const ZKST_Arg& other) {
    Copy(other);
    return *this;
  }
  ~ZKST_Arg() override = default;
  // The caller owns the new object.
  ZKEL_Element* Clone() const override { return new ZKST_Arg(*this); }
};
