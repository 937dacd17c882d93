/*
 * Keeps a process-wide list of trace lines with passwords masked. AfxTrace and TraceV format their
 * arguments and pass the text to Trace, which masks it, echoes it to stderr if the environment
 * asks for that, and stores it. Masking comes before both outputs, and a mutex guards the list.
 */
#include "plat/ui/trace.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "plat/ui/cstring.h"

namespace plat::ui {
namespace {
std::mutex& Mu() {
  static std::mutex m;
  return m;
}
std::vector<std::string>& Lines() {
  static std::vector<std::string> v;
  return v;
}
bool WordChar(char c) { return std::isalnum((unsigned char)c) || c == '_' || c == '$' || c == '#'; }
// Only the text is folded to lower case, so word must already be lower case.
bool MatchNoCase(const std::string& s, size_t at, const char* word) {
  for (size_t i = 0; word[i]; ++i)
    if (at + i >= s.size() || std::tolower((unsigned char)s[at + i]) != word[i]) return false;
  return true;
}
}  // namespace

std::string MaskSecrets(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    // "identified by <secret>"
    if (MatchNoCase(text, i, "identified") && (i == 0 || !WordChar(text[i - 1]))) {
      // 10 is the length of "identified". At least one space must follow it, and again after "by".
      size_t j = i + 10;
      size_t k = j;
      while (k < text.size() && std::isspace((unsigned char)text[k])) ++k;
      if (k > j && MatchNoCase(text, k, "by")) {
        size_t m = k + 2;
        size_t v = m;
        while (v < text.size() && std::isspace((unsigned char)text[v])) ++v;
        if (v > m && v < text.size()) {
          size_t e = v;
          // A quoted secret may contain spaces and runs to its closing quote, or to the end of the
          // text if there is none. An unquoted one stops at a space or semicolon.
          if (text[v] == '"') {
            e = text.find('"', v + 1);
            e = e == std::string::npos ? text.size() : e + 1;
          } else {
            while (e < text.size() && !std::isspace((unsigned char)text[e]) && text[e] != ';') ++e;
          }
          // Copies the matched words as they were written, so IDENTIFIED BY abc; becomes
          // IDENTIFIED BY ****; with its case and spacing kept.
          out.append(text, i, v - i);
          out += "****";
          i = e;
          continue;
        }
      }
    }
    // "user/password@service": mask between '/' and '@' when both sit inside one token
    if (text[i] == '/' && i > 0 && WordChar(text[i - 1])) {
      size_t e = i + 1;
      while (e < text.size() && !std::isspace((unsigned char)text[e]) && text[e] != '@' && text[e] != '/' && text[e] != '"' &&
             text[e] != '\'')
        ++e;
      if (e < text.size() && text[e] == '@' && e > i + 1) {
        out += "/****";
        i = e;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

void Trace(const std::string& text) {
  std::string masked = MaskSecrets(text);
  // Read once, on the first call, so later changes to the environment have no effect.
  static const bool echo = std::getenv("TAMBER_TRACE") != nullptr;
  std::lock_guard<std::mutex> g(Mu());
  // The newline is added to the echo only; the stored line keeps its text.
  if (echo) std::fprintf(stderr, "%s%s", masked.c_str(), masked.empty() || masked.back() != '\n' ? "\n" : "");
  Lines().push_back(std::move(masked));
}

std::vector<std::string> TraceLines() {
  std::lock_guard<std::mutex> g(Mu());
  return Lines();
}

void ClearTrace() {
  std::lock_guard<std::mutex> g(Mu());
  Lines().clear();
}

void TraceV(const char* format, va_list args) {
  CString s;
  s.FormatV(format, args);
  Trace(s.str());
}

}  // namespace plat::ui

void AfxTrace(const char* format, ...) {
  va_list args;
  va_start(args, format);
  plat::ui::TraceV(format, args);
  va_end(args);
}
