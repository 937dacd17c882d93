// Exceptions of the parser. Each carries a status that is a message number.
//
// End of input and syntax errors are the parser's own; warnings (cancel, the
// recovery step's verdict, limits) are the family's ZKEX_Warning and file
// errors the channel's ZKEX_FileError.
#pragma once

#include "zkfc_api.h"

#include "zkex_exception.h"

enum : long {
  ZKPR_STATUS_AMBIGUOUS = 7000,    // an abbreviation fits several keywords
  ZKPR_STATUS_EOF = 7023,          // end of input
  ZKPR_STATUS_TOO_DEEP = 7063,     // more than 1000 pending nodes
  ZKPR_STATUS_TREE_TOO_DEEP = 7065,  // a tree of more than ZKPR_Parser::kMaxTreeLevels levels
  ZKPR_STATUS_SYNTAX = 7064,       // syntax error
  ZKPR_STATUS_OK = 7083,           // success, go on
  ZKPR_STATUS_CANCELLED = 7011,    // cancel pressed
  ZKPR_STATUS_LINE_TOO_LONG = 7194,
  ZKPR_STATUS_BAD_BYTE = 7198,     // NUL byte or invalid UTF-8
};

class ZKFC_API ZKPR_End_of_file : public ZKEX_Exception {
 public:
  ZKPR_End_of_file() : ZKEX_Exception(ZKPR_STATUS_EOF) {}
};

class ZKFC_API ZKPR_Syntax_error : public ZKEX_Exception {
 public:
  explicit ZKPR_Syntax_error(long status = ZKPR_STATUS_SYNTAX) : ZKEX_Exception(status) {}
};
