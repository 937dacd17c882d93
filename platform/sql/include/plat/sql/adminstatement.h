// The administration statements a user may send as text ("ALTER SYSTEM
// SWITCH LOGFILE", "ALTER DATABASE ARCHIVELOG", "ALTER TABLESPACE USERS
// OFFLINE" ...): the server runs each as the named action whose server text
// it is, with that action's privileges, instance state and effects.
#pragma once

#include "plat/api.h"

#include <string_view>

namespace plat::srv {
class ServerSession;
}

namespace plat::sql {

// Whether the text begins as an administration statement does (ALTER
// SYSTEM, ALTER DATABASE, ALTER TABLESPACE).
PLAT_API bool IsAdminStatement(std::string_view text);
// Runs the text when it is the server text of a named action; throws the
// action's ServerError. Answers false, running nothing, for any other text.
PLAT_API bool RunAdminStatement(plat::srv::ServerSession& s, std::string_view text);

}  // namespace plat::sql
