/*
 * Packs integers and texts into a byte buffer and reads them back. DoSaveAll and DoRestoreAll
 * reset the state and run SaveAll and RestoreAll, which must handle the same fields in the same
 * order.
 */
#include "plat/admin/qvxcbuffer.h"

#include <cstring>

void QvxcBuffer::Save(int value) {
  uint32_t v = uint32_t(value);
  // Low byte first whatever the host's order: 258 becomes 2, 1, 0, 0.
  for (int i = 0; i < 4; ++i) buf_.push_back(BYTE((v >> (8 * i)) & 0xFF));
}

void QvxcBuffer::Save(const CString& text) {
  Save(text.GetLength());
  buf_.insert(buf_.end(), text.GetString(), text.GetString() + text.GetLength());
}

BOOL QvxcBuffer::Restore(int& value) {
  if (pos_ + 4 > buf_.size()) {
    damaged_ = true;
    return FALSE;
  }
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t(buf_[pos_ + size_t(i)]) << (8 * i);
  pos_ += 4;
  value = int32_t(v);
  return TRUE;
}

BOOL QvxcBuffer::Restore(CString& text) {
  int len = 0;
  size_t start = pos_;
  if (!Restore(len)) return FALSE;
  if (len < 0 || pos_ + size_t(len) > buf_.size()) {
    // Back to before the length, so a failed read consumes nothing.
    pos_ = start;
    damaged_ = true;
    return FALSE;
  }
  text = CString(reinterpret_cast<const char*>(buf_.data() + pos_), len);
  pos_ += size_t(len);
  return TRUE;
}

BOOL QvxcBuffer::DoSaveAll() {
  buf_.clear();
  pos_ = 0;
  damaged_ = false;
  return SaveAll();
}

BOOL QvxcBuffer::DoRestoreAll() {
  pos_ = 0;
  damaged_ = false;
  BOOL ok = RestoreAll();
  // Bytes left over also count as failure: they mean the data has another layout.
  return ok && !damaged_ && pos_ == buf_.size();
}

void QvxcBuffer::SetBuf(const BYTE* data, int length) {
  buf_.assign(data, data + (length > 0 ? length : 0));
  pos_ = 0;
  damaged_ = false;
}
