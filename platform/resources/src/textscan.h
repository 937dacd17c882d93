// Helpers shared by the message-file and resource-script parsers.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "plat/resources.h"

namespace plat::res::detail {

// Throws ResourceError "file:line: what".
[[noreturn]] void Fail(const std::string& file, int line, const std::string& what);

// Walks the lines of a text: LF or CR LF endings, a leading UTF-8 byte-order
// mark skipped. Each line is checked to be valid UTF-8.
class LineReader {
 public:
  LineReader(std::string_view text, const std::string& file);
  // The next line without its ending; false at the end of the text.
  bool Next(std::string_view& line);
  int line() const { return line_; }

 private:
  std::string_view text_;
  const std::string& file_;
  size_t pos_ = 0;
  int line_ = 0;
};

// Decodes the escapes \n \t \r \\ (and \" when quoteEscape) of raw into out,
// appending. Raw control characters other than TAB are refused. On error
// answers false with a description in err.
bool Unescape(std::string_view raw, bool quoteEscape, std::string& out, std::string& err);

// Whether raw holds a backslash or a control character other than TAB (the
// bytes Unescape stops at); else its text is raw itself.
bool NeedsUnescape(std::string_view raw);

// A character as shown in messages: 'x' when printable, else its hex code.
std::string ShowChar(char c);

// Names that may become part of a path: letters, digits, '_', '.', '-', no "..".
bool IsBareName(std::string_view name);

// The whole file; false when it does not exist. Throws ResourceError when it
// exists but cannot be read.
bool ReadFile(const std::string& path, std::string& out);

// A library's strings.msg: the file's text and where each message's text
// lies in it; each text is decoded when first asked for.
struct StringsFile {
  struct Entry {
    int id;
    int line;
    size_t pos, size;  // the text as written
    bool plain;        // without escapes: the text as written is the text
  };
  std::string text;
  std::vector<Entry> entries;      // in file order
  std::vector<uint64_t> byNumber;  // number << 32 | entry, ascending

  // Checks every line as a message file, a number also in the script (rc
  // names it) being an error too, and fills the entries; throws
  // ResourceError "file:line: ..." for the first bad line.
  void Index(const std::string& file, const std::map<int, std::string>& script, const std::string& rc);
  // The text of a number, nullptr when it is not in the file.
  const std::string* Find(int id) const;

 private:
  mutable std::mutex mu;
  mutable std::map<int, std::string> decoded;
};

// Drops the loaded message files.
void ClearMessageCache();

// Parses the message-file form, calling add(number, text, line) for each
// message. Duplicates are the caller's to detect.
template <class Add>
void ParseMessageLines(std::string_view text, const std::string& file, Add&& add);

// Implementation of the template, here so that both users inline it.
uint32_t ParseMessageNumber(std::string_view line, size_t& tab, const std::string& file, int lineNo);

template <class Add>
void ParseMessageLines(std::string_view text, const std::string& file, Add&& add) {
  LineReader lines(text, file);
  std::string_view line;
  std::string value, err;
  while (lines.Next(line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    size_t tab = 0;
    uint32_t number = ParseMessageNumber(line, tab, file, lines.line());
    value.clear();
    if (!Unescape(line.substr(tab + 1), false, value, err)) Fail(file, lines.line(), err);
    add(number, value, lines.line());
  }
}

}  // namespace plat::res::detail
