// The parser of the rule language kbl.
#pragma once

#include <cstdint>

#include "zkpr_parser.h"

// The tables that zkpr_gramc writes from grammar/kbl.grammar.
extern const ZKPR_Tables zkpr_kbl_tables;

// Node types of kbl (the operation codes the interpreter dispatches on).
enum : int32_t {
  // A production's operator_token becomes the type of the node it builds. There 0 means no node
  // and in a tree it marks a leaf, so no constant here may be 0.
  KBN_STATEMENT_LIST = 1, KBN_STATEMENT = 2, KBN_NULL = 3, KBN_REPLACE = 45, KBN_DEFINE = 46,
  KBN_QUALIFIED_NAME = 47, KBN_RULE = 48, KBN_PROCEDURE = 49, KBN_DUMMY_ARGS = 50, KBN_END_PROC = 51,
  KBN_DROP_RULES = 53, KBN_COMPILE = 61, KBN_SHOW_RULES = 66, KBN_SHOW_STACK = 67, KBN_PRINT = 69,
  KBN_EXECUTE_SOURCE_FILE = 95, KBN_DEPENDS_RULE = 104, KBN_DECLARE = 119, KBN_IF = 124,
  KBN_VARIABLE = 128, KBN_WHILE = 129, KBN_FOR = 130, KBN_BLOCK = 132, KBN_DECLARATION = 136,
  KBN_CALL_STATEMENT = 137, KBN_ASSIGN = 138, KBN_ADD = 149, KBN_SUBTRACT = 150, KBN_MULTIPLY = 160,
  KBN_SHIFT_RIGHT_ZERO = 164, KBN_NEGATE = 168, KBN_EXIT = 260, KBN_FUNCTION_CALL = 262,
  KBN_ARGUMENTS = 265, KBN_ARG_VALUE = 267, KBN_TYPE_INT = 268, KBN_TYPE_VOID = 284,
};

class ZKPR_Parser_kbl : public ZKPR_Parser {
 public:
  // Symbol numbers up to NT are terminals and those from NT1 to NSY nonterminals. Tables with a
  // row per nonterminal subtract NT1, so Goal_symbol 257 has row 2.
  static constexpr long NT = 254, NT1 = 255, NSY = 522, Reserved_limit = 21;
  static constexpr uint16_t Eofile = 50, Ident = 65, Intconst = 245, Strings = 240, Integer = 0;
  static constexpr long Goal_symbol = 257, String_blob = 355, Node_types = 284;

  explicit ZKPR_Parser_kbl(zkpr_src_enum source = ZKPR_SRC_NONE);

 private:
  // Room for symbol numbers 0 to NSY inclusive, hence the extra byte.
  uint8_t m_blob_vector[NSY + 1];
};
