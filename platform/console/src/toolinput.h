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

// Replaces arguments by the records of the standard input: "arg N LEN", a
// line, then LEN bytes and a line end, up to "end". FALSE for a record that
// is malformed, names no argument after the program's, or runs past the text.
inline bool ApplyStdinArgs(std::vector<std::string>* argv, const std::string& text) {
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t nl = text.find('\n', pos);
    if (nl == std::string::npos) return false;
    const std::string line = text.substr(pos, nl - pos);
    pos = nl + 1;
    if (line == "end") return true;
    unsigned long idx = 0, len = 0;
    char word[8] = {};
    if (std::sscanf(line.c_str(), "%7s %lu %lu", word, &idx, &len) != 3 || std::string(word) != "arg" || idx == 0 ||
        idx >= argv->size() || len > text.size() - pos)  // a length past the end (or "negative") is refused
      return false;
    (*argv)[idx] = text.substr(pos, len);
    pos += len + 1;
  }
  return false;
}

}  // namespace plat::console
