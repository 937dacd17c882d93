// The library's debug trace.
//
// Trace texts are kept in a small in-memory journal (the latest 1000), where
// tests and tools read them.
#pragma once

#include "yuq/yuq_api.h"

#include <string>
#include <vector>

namespace yuq {

YUQ_API void Trace(const std::string& text);
YUQ_API std::vector<std::string> TraceJournal();
YUQ_API void ClearTraceJournal();

}  // namespace yuq
