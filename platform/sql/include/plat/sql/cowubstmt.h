// An explicit statement on a session, and the repository's typed blobs.
#pragma once

#include "plat/api.h"

#include <memory>
#include <string>
#include <vector>

#include "plat/sql/cowubses.h"

class PLAT_API CoWubStmt {
 public:
  CoWubStmt() = default;
  explicit CoWubStmt(CoWubSes* session) : session_(session) {}

  void SetSession(CoWubSes* session) { session_ = session; }
  void SetSQLText(const std::string& text);
  // Runs the text: 0 success, 1 failure (GetError tells why). Rows it gives
  // are kept for GetData.
  short DoSQL();
  void GetError(short* code, short* serverError, std::string* text) const;
  // The rows of the last run (the caller deletes them); null when none.
  QveDataSet* GetData();
  // Runs the text and hands out up to count bytes of the first column of the
  // first row in a buffer of count + 1 bytes, zero-terminated, that the
  // caller releases with free(). 0 success, 1 failure.
  short GetLongData(long count, unsigned char** buffer);

  // With binds: positions count the distinct placeholders of the text from 0
  // in the order they first appear; they are bound by name.
  short Parse();
  short SetStrBind(int position, const std::string& text);
  short SetRawBind(int position, long length, const unsigned char* bytes);
  short Bind();
  short Execute();

  // Typed byte blobs of the console repository, keyed by name. The bytes of
  // LoadBlob come in a buffer the caller releases with free(). A stored row
  // whose size or checksum does not match is reported in the session's error
  // and not handed out.
  static bool StoreBlob(short type, long size, const unsigned char* bytes, CoWubSes* session, const char* name);
  static bool LoadBlob(short type, long* size, unsigned char** bytes, CoWubSes* session, const char* name);
  static bool DeleteBlob(short type, CoWubSes* session, const char* name);

 private:
  struct BindValue {
    bool set = false;
    bool raw = false;
    std::string bytes;
  };
  short Run(bool keepRows, plat::srv::Rows* rows);
  short Fail(int number, const std::string& text);

  CoWubSes* session_ = nullptr;
  bool own_ = false;  // a statement of the library itself (the blobs), not the caller's text
  std::string text_;
  std::vector<std::string> placeholders_;  // ":name" in order of first appearance
  std::vector<BindValue> binds_;
  bool parsed_ = false;
  std::unique_ptr<QveDataSet> data_;
  short errCode_ = 0, errNumber_ = 0;
  std::string errText_;
};
