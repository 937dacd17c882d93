/*
 * Puts bytes on disk as a whole file or leaves none, and restores a saved job in two passes over
 * one copy of its blob. The two functions share no state.
 */
#include "wvkjobfiles.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "plat/sql/cowubstmt.h"
#include "qvrmessages.h"

BOOL WvkWriteWhole(int fd, const std::string& path, const std::string& bytes) {
  size_t done = 0;
  BOOL written = TRUE;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    // An interrupted write has put nothing out, so the same range is tried again; a count of zero
    // ends the loop as a failure, since repeating it could go on forever.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      written = FALSE;
      break;
    }
    done += size_t(n);
  }
  const bool closed = close(fd) == 0;
  if (written && closed) return TRUE;
  unlink(path.c_str());
  return FALSE;
}

BOOL WvkLoadJobBlob(QvxcBuffer& buffer, BOOL& probing, short blobType, CoWubSes* repository, LPCTSTR key) {
  long size = 0;
  unsigned char* bytes = nullptr;
  if (!repository || !CoWubStmt::LoadBlob(blobType, &size, &bytes, repository, key ? key : "") || size <= 0 ||
      !bytes) {
    free(bytes);
    return FALSE;
  }
  const std::vector<BYTE> data(bytes, bytes + size);
  free(bytes);
  probing = TRUE;
  buffer.SetBuf(data.data(), int(data.size()));
  const BOOL readable = buffer.DoRestoreAll();
  probing = FALSE;
  if (!readable) {
    CString text = GetAppMessage(14904);
    text.Replace("%1", key ? key : "");
    AppMessageBox(text, MB_OK | MB_ICONSTOP, 0, 14904);
    return FALSE;
  }
  // The probe has read through the buffer, so the same bytes are set again for the real pass.
  buffer.SetBuf(data.data(), int(data.size()));
  return buffer.DoRestoreAll();
}
