// The sequences of the users' schemas (sim_sequence), for every program:
// the sequence statements a user sends as text and the NEXTVAL and CURRVAL
// of a statement. The schema actions keep the same rows.
#pragma once

#include "plat/api.h"

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;

namespace plat::srv {

class ServerSession;

// Whether the text is a sequence statement ("CREATE SEQUENCE ...",
// "DROP SEQUENCE ...").
PLAT_API bool IsSequenceStatement(std::string_view sql);
// Runs it on conn as the server does, for the session's user: CREATE
// SEQUENCE [OWNER.]NAME with INCREMENT BY, START WITH, MAXVALUE, NOMAXVALUE,
// MINVALUE, NOMINVALUE, CYCLE, NOCYCLE, CACHE, NOCACHE, ORDER, NOORDER, and
// DROP SEQUENCE [OWNER.]NAME. In the user's own schema CREATE SEQUENCE
// suffices, in another's the ANY privilege is needed (1031). Throws
// ServerError (955, 2289, 1918, 900 ...).
PLAT_API void RunSequenceStatement(sqlite3* conn, const ServerSession& session, std::string_view sql);
// The next number of the owner's sequence (2289 when there is none; 8004
// past its bound unless it cycles).
PLAT_API int64_t NextSequenceValue(sqlite3* conn, std::string_view owner, std::string_view name);

}  // namespace plat::srv
