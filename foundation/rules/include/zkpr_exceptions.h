// Exceptions of the parser. Each carries a status that is a message number.
//
// All derive from the family's ZKEX_Exception. ZKPR_Warning and
// ZKPR_File_error stand in for the family's warning and file error until
// those exist; they are the only places to change when the parser moves
// onto them.
#pragma once

#include "zkfc_api.h"

#include "zkex_exception.h"

enum : long {
  ZKPR_STATUS_AMBIGUOUS = 7000,    // an abbreviation fits several keywords
  ZKPR_STATUS_EOF = 7023,          // end of input
  ZKPR_STATUS_TOO_DEEP = 7063,     // more than 1000 pending nodes
  ZKPR_STATUS_SYNTAX = 7064,       // syntax error
  ZKPR_STATUS_OK = 7083,           // success, go on
  ZKPR_STATUS_CANCELLED = 7011,    // cancel pressed
  ZKPR_STATUS_LINE_TOO_LONG = 7194,
  ZKPR_STATUS_BAD_BYTE = 7198,     // NUL byte or invalid UTF-8
};

class ZKFC_API ZKPR_Exception : public ZKEX_Exception {
 public:
  explicit ZKPR_Exception(long status) : ZKEX_Exception(status) {}
};

class ZKFC_API ZKPR_Warning : public ZKPR_Exception {
 public:
  explicit ZKPR_Warning(long status) : ZKPR_Exception(status) {}
};

class ZKFC_API ZKPR_File_error : public ZKPR_Exception {
 public:
  explicit ZKPR_File_error(long status) : ZKPR_Exception(status) {}
};

class ZKFC_API ZKPR_End_of_file : public ZKPR_Exception {
 public:
  ZKPR_End_of_file() : ZKPR_Exception(ZKPR_STATUS_EOF) {}
};

class ZKFC_API ZKPR_Syntax_error : public ZKPR_Exception {
 public:
  explicit ZKPR_Syntax_error(long status = ZKPR_STATUS_SYNTAX) : ZKPR_Exception(status) {}
};
