// The byte buffer through which objects save and restore their fields. An
// int is 4 bytes little-endian; a string is its byte length as a 4-byte int
// followed by its bytes.
#pragma once

#include "plat/api.h"

#include <cstdint>
#include <vector>

#include "plat/ui/cstring.h"

class PLAT_API QvxcBuffer {
 public:
  QvxcBuffer() = default;
  virtual ~QvxcBuffer() = default;

  void Save(const CString& text);
  void Save(LPCTSTR text) { Save(CString(text)); }
  void Save(int value);
  // FALSE (and the buffer marked damaged) when the data ends too early.
  BOOL Restore(CString& text);
  BOOL Restore(int& value);

  // Empties the buffer and calls SaveAll.
  BOOL DoSaveAll();
  // Reads from the start with RestoreAll; FALSE when RestoreAll failed, any
  // item was damaged, or bytes are left over.
  BOOL DoRestoreAll();

  void SetBuf(const BYTE* data, int length);
  const BYTE* GetBuf() const { return buf_.data(); }
  int GetUsed() const { return int(buf_.size()); }
  BOOL IsDamaged() const { return damaged_; }

 protected:
  virtual BOOL SaveAll() { return TRUE; }
  virtual BOOL RestoreAll() { return TRUE; }

 private:
  std::vector<BYTE> buf_;
  size_t pos_ = 0;
  bool damaged_ = false;
};
