#include "yuq/yuqtrace.h"

#include <deque>
#include <mutex>

namespace yuq {
namespace {

constexpr size_t kKept = 1000;

struct Journal {
  std::mutex mutex;
  std::deque<std::string> lines;
};

Journal& J() {
  static Journal* j = new Journal;  // usable from the library's load and unload
  return *j;
}

}  // namespace

void Trace(const std::string& text) {
  std::lock_guard<std::mutex> lock(J().mutex);
  J().lines.push_back(text);
  if (J().lines.size() > kKept) J().lines.pop_front();
}

std::vector<std::string> TraceJournal() {
  std::lock_guard<std::mutex> lock(J().mutex);
  return {J().lines.begin(), J().lines.end()};
}

void ClearTraceJournal() {
  std::lock_guard<std::mutex> lock(J().mutex);
  J().lines.clear();
}

}  // namespace yuq
