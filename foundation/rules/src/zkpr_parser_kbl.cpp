/*
 * Readies a parser's blob and tables, then its symbols.
 */
#include "zkpr_parser_kbl.h"

#include <cstring>

ZKPR_Parser_kbl::ZKPR_Parser_kbl(zkpr_src_enum source) : ZKPR_Parser(source) {
  static_assert(sizeof(m_blob_vector) == 523);
  // Install must receive the blob already zeroed.
  std::memset(m_blob_vector, 0, sizeof m_blob_vector);
  Install(zkpr_kbl_tables, m_blob_vector);
  Init_symbols();
}
