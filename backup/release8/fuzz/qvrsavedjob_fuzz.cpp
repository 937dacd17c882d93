// libFuzzer target for saved jobs: any bytes as the blob a saved backup or
// restore job is read back from. The object either refuses the blob or
// takes its fields; a blob it takes is written back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "qvrobject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return -1;
  QvrObject job;
  job.SetBuf(data, int(size));
  if (!job.DoRestoreAll()) return 0;
  if (!job.DoSaveAll()) abort();  // what was read cannot be written
  if (size_t(job.GetUsed()) != size || (size && std::memcmp(job.GetBuf(), data, size) != 0)) abort();
  return 0;
}
