// libFuzzer target for saved jobs: any bytes as the blob a saved backup or
// restore job is read back from. The object either refuses the blob or
// takes its fields; a blob it takes is written back (a name given twice is
// kept once) to one that reads again and is written back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "qvrobject.h"

namespace {

// The blob the job writes.
std::string Saved(QvrObject& job) {
  if (!job.DoSaveAll()) abort();  // what was read cannot be written
  return std::string(reinterpret_cast<const char*>(job.GetBuf()), size_t(job.GetUsed()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return -1;
  QvrObject job;
  job.SetBuf(data, int(size));
  if (!job.DoRestoreAll()) return 0;
  const std::string once = Saved(job);
  QvrObject again;
  again.SetBuf(reinterpret_cast<const uint8_t*>(once.data()), int(once.size()));
  if (!again.DoRestoreAll()) abort();  // what was written cannot be read
  if (Saved(again) != once) abort();
  return 0;
}
