/*
 * A thin log on top of the report writer, set to continuous output 80 columns wide. Call
 * StandardHeader() before Open(), because the header is printed when the first line after opening
 * starts page one.
 */
#include "zkwr_report_log.h"

#include "zkut_workbench.h"

ZKWR_ReportLog::ZKWR_ReportLog(const ZKST_String& file_name)
    : m_writer(file_name, 0, 80, 0, ZKWR_Report_writer::OPT_CONTINUOUS) {}

ZKWR_ReportLog::~ZKWR_ReportLog() = default;

void ZKWR_ReportLog::StandardHeader(const ZKST_String& title, const ZKST_String& subtitle, const ZKST_String& margin,
                                    const Pair (&pairs)[3], const ZKST_String& separator) {
  const ZKST_String labels[3] = {pairs[0].label, pairs[1].label, pairs[2].label};
  const ZKST_String values[3] = {pairs[0].value, pairs[1].value, pairs[2].value};
  m_writer.Standard_header_texts(title, subtitle, margin, labels, values, separator);
}

void ZKWR_ReportLog::Open() { m_writer.Open(); }

void ZKWR_ReportLog::Write(const ZKST_String& text) {
  m_writer.Writeln(text);
  // Flushing after each line makes it visible in the file before Close().
  m_writer.Flush();
}

void ZKWR_ReportLog::Close() { m_writer.Close(); }
