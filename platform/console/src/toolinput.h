// What the console's stand-in tools (plov, wvk, backupts) share for their
// input: a process file of NUL-separated words read as one line, and the
// arguments the standard input's records replace. Private to this folder.
#pragma once

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace plat::console {

// The file's words (a /proc cmdline or environ) with blanks for their NULs,
// without trailing blanks; empty when it cannot be read.
inline std::string ReadProcWords(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (char& c : s)
    if (c == '\0') c = ' ';
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Reads the records of the standard input up to "end": each a header line
// and then its value, a value's length of bytes and a line end. header reads
// a header line into the value's length (false: a malformed record); value
// takes the value. FALSE for a malformed record, a length past the text, or
// a text without "end".
template <class Header, class Value>
bool ReadStdinRecords(const std::string& text, Header&& header, Value&& value) {
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t nl = text.find('\n', pos);
    if (nl == std::string::npos) return false;
    const std::string line = text.substr(pos, nl - pos);
    pos = nl + 1;
    if (line == "end") return true;
    unsigned long len = 0;
    // a length past the end (or "negative") is refused
    if (!header(line, len) || len > text.size() - pos) return false;
    value(text.substr(pos, len));
    pos += len + 1;
  }
  return false;
}

// Replaces arguments by the records "arg N LEN" of the standard input; FALSE
// also for one that names no argument after the program's.
inline bool ApplyStdinArgs(std::vector<std::string>* argv, const std::string& text) {
  unsigned long idx = 0;
  return ReadStdinRecords(
      text,
      [&](const std::string& line, unsigned long& len) {
        char word[8] = {};
        return std::sscanf(line.c_str(), "%7s %lu %lu", word, &idx, &len) == 3 && std::string(word) == "arg" &&
               idx != 0 && idx < argv->size();
      },
      [&](std::string v) { (*argv)[idx] = std::move(v); });
}

}  // namespace plat::console
