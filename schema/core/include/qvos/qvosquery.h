// The rows of a named data query of the session, owned by the caller: the one
// way the schema objects read the dictionary.
#pragma once

#include <initializer_list>
#include <memory>

#include "plat/sql/cowubses.h"
#include "plat/sql/qvedataset.h"
#include "plat/ui/cstring.h"
#include "qvos/qvos_api.h"

namespace qvos {

// Fails (std::runtime_error) without a session; the session's own failures pass on.
QVOS_API std::unique_ptr<QveDataSet> Query(CoWubSes* session, const char* action, QveParamSet& params);
QVOS_API std::unique_ptr<QveDataSet> Query(CoWubSes* session, const char* action, std::initializer_list<CString> params);

// The schema a new object is made in unless another is chosen: the program's
// own record of the user (defaultSchema), else the user the server names
// ("CheckUser"); empty when neither knows. Fails as Query does.
QVOS_API CString OwnSchemaName(CoWubSes* session, const CString& defaultSchema);

}  // namespace qvos
