// Internals of the workbench shared by its sources and tests.
#pragma once

#include "zkfc_api.h"

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace plat::res {
struct ResourceLibrary;
}

namespace zkut {

// The decimal text of value with sep before every group of three digits.
ZKFC_API std::string GroupDigits(long value, std::string_view sep);
// A command line split into words at blanks and tabs; double quotes group a
// word (the quotes are dropped) and a backslash before a quote keeps it.
ZKFC_API std::vector<std::string> SplitCommandLine(std::string_view line);
// Every word of the form user/password@service becomes user@service, so that
// no password of a connect string reaches a log or a message.
ZKFC_API void MaskConnectStrings(std::string& text);
// The process-exit and the error-channel notice used by the lookup.
ZKFC_API void Notice(const std::string& text);
// The workbench's language resource library; null without a workbench.
ZKFC_API const plat::res::ResourceLibrary* WorkbenchResources();

// (g_client_count, g_cancelled_entries and g_environment_replaced, what
// Refresh has to do, are declared with the workbench.)

}  // namespace zkut
