// The library's debug trace.
//
// Trace texts are kept in a small in-memory journal (the latest 1000), where
// tests and tools read them.
#pragma once

#include <string>
#include <vector>

namespace yuq {

void Trace(const std::string& text);
std::vector<std::string> TraceJournal();
void ClearTraceJournal();

}  // namespace yuq
