// The release-8 report wizard's object: one report command of the recovery
// tool (what needs a backup, what is unrecoverable, which backups are
// obsolete, the database's schema), run as a console job and optionally
// kept in the job library. Its commit writes the report command alone: no
// channel and no run block.
#pragma once

#include <functional>
#include <vector>

#include "qvrwizardobject.h"

class QvrReportWizard : public QvrWizardObject {
 public:
  QvrReportWizard();
  // Reopened from the job library's saved job of that name.
  QvrReportWizard(BOOL reopened, LPCTSTR jobName);
  ~QvrReportWizard() override;

  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;
  QvoResult Commit() override;
  int GetNumPages() override { return 10; }
  QvoPropertyPage* GetPageAt(int index) override;

  void BuildSummaryText() override;
  void GetScheduleSummary(CString& text);

  UINT GetSchedulePageId() override { return 30346; }
  UINT GetTablespacePageId() override { return 30359; }
  UINT GetDatafilePageId() override { return 30358; }
  UINT GetReportTypePageId() { return 30357; }
  static constexpr UINT kObjectPageId = 30360;
  static constexpr UINT kOptionsPageId = 30361;
  static constexpr UINT kObsoletePageId = 30362;
  static constexpr UINT kUntilPageId = 30363;
  static constexpr UINT kAtTimePageId = 30364;
  static constexpr UINT kSaveSubmitPageId = 30365;

  // Where Next leads from the report type page, the object page and the
  // selection pages, by the report type and object kind.
  UINT NextAfterType() const;
  UINT NextAfterObject() const;
  UINT NextAfterSelection() const;

  // Who confirms the summary: the confirm dialog, or this function.
  void SetConfirmation(std::function<BOOL(const CString& summary)> confirm) { confirm_ = std::move(confirm); }
 private:
  std::function<BOOL(const CString&)> confirm_;
};
