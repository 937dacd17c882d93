// The writer of a client's log on the report writer: pages of 80 columns,
// one continuous report under the standard header, every line flushed.
// Installed as the workbench's log writer factory when the library loads.
#pragma once

#include "zkfc_api.h"

#include <memory>

#include "zkut_logwriter.h"
#include "zkwr_report_writer.h"

class ZKFC_API ZKWR_ReportLog : public ZKUT_LogWriter {
 public:
  explicit ZKWR_ReportLog(const ZKST_String& file_name);
  ~ZKWR_ReportLog() override;
  void StandardHeader(const ZKST_String& title, const ZKST_String& subtitle, const ZKST_String& margin,
                      const Pair (&pairs)[3], const ZKST_String& separator) override;
  void Open() override;
  void Write(const ZKST_String& text) override;
  void Close() override;
  const ZKST_String& FileName() const override { return m_writer.Filename(); }
  ZKWR_Report_writer& Writer() { return m_writer; }

 private:
  ZKWR_Report_writer m_writer;
};
