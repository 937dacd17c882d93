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
};
