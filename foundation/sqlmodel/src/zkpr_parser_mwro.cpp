/*
 * Sets up a parser: clears its work block, installs the tables on it, initializes the symbols.
 */
#include "zkpr_parser_mwro.h"

#include <cstring>

ZKPR_Parser_mwro::ZKPR_Parser_mwro(zkpr_src_enum source) : ZKPR_Parser(source) {
  static_assert(sizeof(m_blob_vector) == 1756);
  std::memset(m_blob_vector, 0, sizeof m_blob_vector);
  Install(zkpr_mwro_tables, m_blob_vector);
  Init_symbols();
}
