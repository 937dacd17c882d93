// The server dialect's rewrites for a backend, as the call interface applies
// them to every statement; the worksheet session applies them too.
#pragma once

#include "plat/api.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plat::tw {

struct Rewritten {
  std::string sql;
  std::vector<std::string> names;  // placeholders in order of first appearance
  enum class End { None, Commit, Rollback } end = End::None;
};
// Rewrites the server dialect's forms for a backend: placeholders (":name"
// becomes "$n" on PostgreSQL), SYSDATE, USER, ROWNUM, NVL, X.NEXTVAL /
// X.CURRVAL, ROWID; recognises "COMMIT" and "ROLLBACK" sent as statements.
// When knownOwner is given, the owner of "OWNER.name" is dropped when it
// says the name is a user's (the embedded backend's server resolves users'
// schemas itself and gives none).
using OwnerCheck = std::function<bool(std::string_view)>;
PLAT_API Rewritten Rewrite(std::string_view sql, bool postgres, const OwnerCheck& knownOwner = {});

}  // namespace plat::tw
