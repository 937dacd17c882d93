/*
 * Maps a server column type code to a value kind; unlisted codes become strings.
 */
#include "zkdb_variable.h"

void ZKDB_Variable::Datatype(int server_type) {
  switch (server_type) {
    case 2: m_datatype = ZKVA_FLOAT; break;
    case 12: m_datatype = ZKVA_DATE; break;
    case 23: case 24: case 105: m_datatype = ZKVA_BINARY; break;
    default: m_datatype = ZKVA_STRING; break;
  }
}
