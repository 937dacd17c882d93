#include "zkut_logwriter.h"

#include <cerrno>

#include "zkex_exception.h"
#include "zkmm_message.h"

ZKUT_FileLogWriter::~ZKUT_FileLogWriter() { Close(); }

void ZKUT_FileLogWriter::StandardHeader(const ZKST_String& title, const ZKST_String& subtitle,
                                        const ZKST_String& margin, const Pair (&pairs)[3],
                                        const ZKST_String& separator) {
  std::string h;
  if (margin.IsNotEmpty()) h += margin.Text() + "  ";
  h += title.Text() + "\n";
  if (subtitle.IsNotEmpty()) h += subtitle.Text() + "\n";
  size_t width = 0;
  for (const Pair& p : pairs)
    if (p.label.IsNotEmpty()) width = std::max(width, p.label.Text().size() + (p.label.Text().back() == ':' ? 0 : 1));
  for (const Pair& p : pairs) {
    if (!p.label.IsNotEmpty()) continue;
    std::string label = p.label.Text();
    if (label.back() != ':') label += ':';
    label.resize(width, ' ');
    h += label + " " + p.value.Text() + "\n";
  }
  std::string sep = separator.IsNotEmpty() ? separator.Text() : "-";
  std::string line;
  while (line.size() + sep.size() <= 80) line += sep;
  h += line + "\n";
  m_header = std::move(h);
}

void ZKUT_FileLogWriter::Open() {
  Close();
  m_file = std::fopen(m_file_name.c_str(), "w");
  if (!m_file) {
    const int err = errno;
    const long number = zkmm_xlate_c_error(static_cast<unsigned long>(err));
    zkex_signal(number, m_file_name);
    throw ZKEX_FileError(number);
  }
  if (!m_header.empty()) Put(m_header);
}

void ZKUT_FileLogWriter::Put(const std::string& text) {
  if (!m_file) return;
  std::fwrite(text.data(), 1, text.size(), m_file);
  std::fflush(m_file);
}

void ZKUT_FileLogWriter::Write(const ZKST_String& text) { Put(text.Text() + "\n"); }

void ZKUT_FileLogWriter::Close() {
  if (m_file) {
    std::fclose(m_file);
    m_file = nullptr;
  }
}
