/*
 * Implements assignment, the empty test and text conversion once for both identifier kinds, row
 * ids and hash ids.
 */
#include "zkva_rowid.h"

#include "zkex_exception.h"
#include "zkst_string.h"

template <zkva_type_t Kind, class Id>
ZKVA_Identifier<Kind, Id>& ZKVA_Identifier<Kind, Id>::operator=(const ZKVA_BaseType& other) {
  if (other.Datatype() != Kind) Mismatch();
  if (&other != this) m_id = static_cast<const ZKVA_Identifier&>(other).m_id;
  return *this;
}

template <zkva_type_t Kind, class Id>
long ZKVA_Identifier<Kind, Id>::Is_empty() const {
  // An identifier is empty when its first 16 bytes are zero, so Id must be at least that large.
  static const unsigned char zero[16] = {};
  return std::memcmp(&m_id, zero, sizeof zero) == 0 ? 1 : 0;
}

template <zkva_type_t Kind, class Id>
void ZKVA_Identifier<Kind, Id>::String(ZKST_String& text) const {
  text.Set(&m_id);
}

// The template bodies live in this source file, so other files can link only against the kinds
// instantiated here.
template class ZKVA_Identifier<ZKVA_ROWID, zk_rowid_t>;
template class ZKVA_Identifier<ZKVA_HASHID, zk_hashid_t>;
