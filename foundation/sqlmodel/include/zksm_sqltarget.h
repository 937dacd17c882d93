// The statement object that resolves names against the target database.
#pragma once

#include "zkfc_api.h"

#include "zksm_sql.h"

class ZKFC_API ZKSM_SqlTarget : public ZKSM_Sql {
 public:
  // Flag 0x100 is set in the statement's flags and in the entities' flags.
  explicit ZKSM_SqlTarget(zkpr_tree* tree = nullptr);
  ZKSM_SqlTarget(const ZKSM_SqlTarget& other) : ZKSM_Sql(other) {}
  ZKSM_Sql* Clone() const override { return new ZKSM_SqlTarget(*this); }
  // Tables and functions by LookupObject; columns by the dictionary's column
  // query, or valid at once while flag 0x100 is set.
  long ValidateEntity(ZKSM_Entity* entity, ZKSM_Entity* table) override;
  // The object by its owner, else under each user of the UserList, else
  // under PUBLIC; synonyms followed to their targets, views checked by their
  // text. 1 when found; a synonym or view met again inside its own
  // resolution is not found.
  long LookupObject(ZKSM_SqlObject& object) override;
};
