/*
 * Assembles the backup wizard from its pages, prepares its job and writes the summary text. The
 * constructor registers the pages, Init loads the datafile entries and marks the job as a backup,
 * and the destructor clears those entries. BuildSummaryText reads the choices held by the wizard,
 * so it must run again after they change.
 */
#include "wvkbkwiz.h"

#include "plat/admin/qvxnmsgdlg.h"
#include "qvrmessages.h"
#include "qvrschedulesummary.h"
#include "wvkbkwizpages.h"
#include "wvkcatalog.h"
#include "wvkoptwiz.h"
#include "wvkschedulepg.h"

namespace {
const char* const kCrLf = "\r\n";
const char* const kSix = "      ";
CString Msg(UINT n) { return CString(GetAppMessage(n)); }
}  // namespace

WvkBackupWizard::WvkBackupWizard(int reopened, LPCTSTR jobName) : WvkWiz(reopened, jobName) {
  auto add = [this](auto make) {
    // The index is taken before AddPage raises the count, so the order of the calls below sets the
    // page numbers.
    const int index = GetNumPages();
    AddPage([index, make]() -> QvoPropertyPage* { return make(index); });
  };
  add([this](int i) { return new WvkDbStatePg(i, this); });
  add([this](int i) { return new WvkBackupScopePg(i, this); });
  add([this](int i) { return new WvkTablespaceSelPg(i, this); });
  add([this](int i) { return new WvkDatafileSelPg(i, this); });
  add([this](int i) { return new WvkArchivedLogPg(i, this); });
  add([this](int i) { return new WvkFilterPg(i, this); });
  add([this](int i) { return new WvkSchedulePg(this, i); });
  add([this](int i) { return new WvkSaveSubmitPg(i, this); });
}

WvkBackupWizard::~WvkBackupWizard() { ClearDatafileEntries(); }

QvoResult WvkBackupWizard::Init(LPCTSTR name, CoWubSes* session, long flags) {
  QvoResult r = InitRegistered(name, session, flags);
  if (r.Failed()) return r;
  LoadDatafileEntries();
  SetJobKind(WVK_JOB_BACKUP);
  // A reopened job keeps its name; only a new one gets a generated name.
  if (!IsReopened()) MakeJobName(Msg(12083));
  SetBackupJob(1);
  return r;
}

void WvkBackupWizard::BuildSummaryText() {
  CString s = GetJobSummaryLines();
  s += CString(kCrLf) + kCrLf + Msg(12097) + kCrLf;
  s += CString(kSix) + Msg(14104) + kCrLf;
  const int scope = GetBackupScope();
  // The scope picks the message by offset: 2 gives 14105 + 2 = 14107. A scope outside 0 to 2 adds
  // no line.
  if (scope >= 0 && scope <= 2) s += "\t" + Msg(14105 + UINT(scope)) + kCrLf;
  // Message 14108 needs both settings on; otherwise 14062 is used.
  s += CString(kSix) + Msg(GetIncludeArchivedLogs() && GetUseStartLogSequence() ? 14108 : 14062) + kCrLf;
  CString lines;
  if (scope == 1) {
    GetTablespaceLines(lines);
    s += CString(kCrLf) + kSix + Msg(12098) + kCrLf + "\t" + lines;
  }
  if (scope == 2) {
    lines = "";
    GetDatafileLines(lines);
    s += CString(kCrLf) + kSix + Msg(14109) + kCrLf + "\t" + lines;
  }
  CString options;
  GetBackupSummaryOptions(options);
  s += CString(kCrLf) + kSix + options;
  CString schedule;
  QvrGetScheduleSummary(GetSchedule(), schedule);
  s += kCrLf + schedule;
  SetSummaryText(s);
}
