/*
 * Supplies text line by line, from a string in memory or from a file. Both sources end a line at
 * LF, CR or CR LF, strip the ending, count the line and return false when nothing is left. A file
 * must be opened before reading, and failures are signalled as a message and then thrown as
 * ZKPR_File_error.
 */
#include "zkpr_input.h"

#include <cerrno>
#include <cstdlib>

#include "zkpr_exceptions.h"
#include "zkpr_messages.h"

void ZKPR_Buffer_input::Buffer(std::string text) {
  m_text = std::move(text);
  m_pos = 0;
  m_line = 0;
}

bool ZKPR_Buffer_input::Read(const std::string&, std::string& line) {
  // A final line ending adds no empty line: "a\n" gives one line, while "a\n\nb" gives three.
  if (m_pos >= m_text.size()) return false;
  size_t end = m_text.find_first_of("\r\n", m_pos);
  if (end == std::string::npos) end = m_text.size();
  line.assign(m_text, m_pos, end - m_pos);
  m_pos = end;
  if (m_pos < m_text.size()) {
    if (m_text[m_pos] == '\r' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '\n') ++m_pos;
    ++m_pos;
  }
  ++m_line;
  return true;
}

namespace {

// 32-bit FNV-1a, with a result of 0 changed to 1 so that 0 is never returned.
uint32_t Name_hash(const std::string& name) {
  uint32_t h = 2166136261u;
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return h ? h : 1;
}

}  // namespace

ZKPR_File_input::~ZKPR_File_input() {
  if (m_file) std::fclose(m_file);
}

void ZKPR_File_input::Open(const std::string& name) {
  std::string path = name;
  size_t slash = path.find_last_of('/');
  size_t base = slash == std::string::npos ? 0 : slash + 1;
  // Defaults apply only to a name without an extension. With the default lib/x.txt, rules becomes
  // lib/rules.txt and sub/rules becomes sub/rules.txt, but rules.dat stays as it is.
  if (path.find('.', base) == std::string::npos && !m_default.empty()) {
    size_t dslash = m_default.find_last_of('/');
    size_t dot = m_default.find('.', dslash == std::string::npos ? 0 : dslash + 1);
    if (dot != std::string::npos && m_default.compare(dot, std::string::npos, ".*") != 0)
      path += m_default.substr(dot);
    if (slash == std::string::npos && dslash != std::string::npos) path = m_default.substr(0, dslash + 1) + path;
  }
  if (m_file) std::fclose(m_file);
  m_file = std::fopen(path.c_str(), "rb");
  if (!m_file) {
    ZKPR_Messages::Signal({7029, {path}});
    throw ZKPR_File_error(7029);
  }
  m_name = path;
  m_hash = Name_hash(path);
  m_line = 0;
  m_pending_cr = false;
}

bool ZKPR_File_input::Read(const std::string&, std::string& line) {
  if (!m_file) return false;
  line.clear();
  int c = std::getc(m_file);
  // The previous line ended at a CR, so an LF here is the second half of that ending, not an empty
  // line.
  if (m_pending_cr && c == '\n') c = std::getc(m_file);
  m_pending_cr = false;
  if (c == EOF) {
    if (std::ferror(m_file)) {
      ZKPR_Messages::Signal({7003, {m_name}});
      throw ZKPR_File_error(7003);
    }
    return false;
  }
  while (c != EOF && c != '\n' && c != '\r') {
    line.push_back(static_cast<char>(c));
    c = std::getc(m_file);
  }
  if (c == '\r') m_pending_cr = true;
  ++m_line;
  return true;
}
