// The parser of the server's SQL dialect: the generic parser with the SQL
// grammar's tables (grammar/sql.grammar, compiled by zkpr_gramc).
#pragma once

#include "zkfc_api.h"

#include <cstdint>

#include "zkpr_parser.h"

ZKFC_API extern const ZKPR_Tables zkpr_mwro_tables;

// Node types of the statement level that the model tests.
enum : int32_t {
  SQN_EXECUTE_IMMEDIATE = 299,
  SQN_EXECUTE_CALL = 300,
  SQN_STATEMENT = 401,
  SQN_DROP = 402,
  SQN_BLOCK = 403,
  SQN_CREATE = 405,
  SQN_TRIGGER = 414,
  SQN_FUNCTION = 774,
  SQN_PROCEDURE = 775,
  SQN_PACKAGE = 822,
};

class ZKFC_API ZKPR_Parser_mwro : public ZKPR_Parser {
 public:
  // Room for one byte per symbol of the dialect's full grammar.
  static constexpr long Blob_size = 1756;

  explicit ZKPR_Parser_mwro(zkpr_src_enum source = ZKPR_SRC_NONE);

 private:
  uint8_t m_blob_vector[Blob_size];
};
