/*
 * Drives a report job from the first page to the submitted command. The pages write their choices
 * into the object, and the NextAfter functions turn the report type and object kind into the id of
 * the page that follows. On commit the summary is built from those same choices and confirmed
 * before the command is made and the script files are written. Page ids appear both as named
 * constants and as plain numbers, so a changed id has to be changed in each place.
 */
#include "qvrrpwiz.h"

#include <cstring>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/sql/cowubses.h"
#include "qvrmessages.h"
#include "qvrrppages.h"
#include "qvrschedulepg.h"
#include "qvrwizardsheet.h"
#include "qvrschedulesummary.h"
#include "qvrwizardsupport.h"

namespace {

const char* const kSource = "qvrrpwiz";
const char* const kCrLf = "\r\n";
const char* const kTab = "\t";
const char* const kInd = "      ";

CString Msg(UINT n) { return CString(GetAppMessage(n)); }

// The format must take a string and then an int, in that order: "%s %d " with "Redundancy is:" and
// 2 gives "Redundancy is: 2 ".
CString Num(const char* format, const char* word, int n) {
  CString t;
  t.Format(format, word, n);
  return t;
}

}  // namespace

QvrReportWizard::QvrReportWizard() : QvrWizardObject(kSource) {}
QvrReportWizard::QvrReportWizard(BOOL reopened, LPCTSTR jobName) : QvrWizardObject(kSource, reopened, jobName) {}
QvrReportWizard::~QvrReportWizard() = default;

QvoResult QvrReportWizard::Init(LPCTSTR name, CoWubSes* session, long flags) {
  QvoResult r = QvrObject::Init(name, session, flags);
  // A failed base Init is handed back before any wizard state is set up.
  if (r.Failed()) return r;
  QvrStartWizard(*this, visited_, 11, 14188, 14218);
  // The schedule page reads this flag on Next: set, it leads to the save and submit page 30365
  // instead of the page 7312.
  SetNoChannelStep(1);
  return QvoResult::SUCCESS;
}

// The index only enumerates the pages; the order in which the user meets them comes from the ids
// given by the NextAfter functions. The cases 0 to 9 have to agree with the 10 of GetNumPages.
QvoPropertyPage* QvrReportWizard::GetPageAt(int index) {
  switch (index) {
    case 0:
      return new QvrRpTypePg(this);
    case 1:
      return new QvrRpObjectPg(this);
    case 2:
      return new QvrSchedulePg(this);
    case 3:
      return new QvrRpSaveSubmitPg(this);
    case 4:
      return new QvrRpTablespacePg(this);
    case 5:
      return new QvrRpDatafilePg(this);
    case 6:
      return new QvrRpUntilPg(this);
    case 7:
      return new QvrRpAtTimePg(this);
    case 8:
      return new QvrRpOptionsPg(this);
    case 9:
      return new QvrRpObsoletePg(this);
    default:
      return nullptr;
  }
}

// Types 2 and 3 ask for no object, so they skip the object page and the selection pages. Types 0
// and 1 start with the object.
UINT QvrReportWizard::NextAfterType() const {
  switch (GetReportType()) {
    case 2:
      return kObsoletePageId;
    case 3:
      return kAtTimePageId;
    default:
      return kObjectPageId;
  }
}

UINT QvrReportWizard::NextAfterSelection() const {
  switch (GetReportType()) {
    case 0:
      return kOptionsPageId;
    case 1:
      // The schedule page, the same number as GetSchedulePageId returns: type 1 has no options to
      // ask for.
      return 30346;
    case 2:
      return kObsoletePageId;
    default:
      return kAtTimePageId;
  }
}

// Kinds 1 and 2 first visit the tablespace or datafile page; any other kind has no names to pick
// and goes where those pages would lead. For type 1 with kind 0 that is the schedule page 30346,
// with kind 1 the tablespace page 30359.
UINT QvrReportWizard::NextAfterObject() const {
  switch (GetReportObjectKind()) {
    case 1:
      return 30359;
    case 2:
      return 30358;
    default:
      return NextAfterSelection();
  }
}

// Confirmation comes first, so a summary the user turns down leaves no script file and no job. The
// job is submitted only once the script files are written.
QvoResult QvrReportWizard::Commit() {
  QvoResult result = ConfirmSummary(confirm_);
  if (result.Failed()) return result;
  GetReportCommand(commandText_);
  if (WriteScriptFiles(commandText_)) SubmitJob();
  return QvoSessObject::Commit();
}

void QvrReportWizard::BuildSummaryText() {
  CString& s = summary_;
  // s is the member itself, so it is emptied first; otherwise a second call would add to the old
  // summary.
  s = "";
  AppendJobLines(s, FALSE);
  s += CString(kCrLf) + Msg(12097) + kCrLf;
  s += CString(kCrLf) + kInd + Msg(14189) + kCrLf;
  switch (GetReportType()) {
    case 0:
      s += kTab + Msg(14190) + kCrLf;
      if (GetNeedBackupCriterion() == 0)
        s += CString(kTab) + Num("%s %d ", "Incremental level is:", GetReportIncremental()) + kCrLf + kCrLf;
      else if (GetNeedBackupCriterion() == 1)
        s += CString(kTab) + Num("%s %d ", "Number of days is:", GetReportDays()) + kCrLf + kCrLf;
      break;
    case 1:
      s += kTab + Msg(14191) + kCrLf;
      break;
    case 2:
      // No line end here, because the criterion finishes the line: criterion 0 puts " Redundant "
      // after the message and the redundancy on the next line, criterion 1 puts " Orphan ".
      s += kTab + Msg(14192);
      if (GetObsoleteCriterion() == 0)
        s += CString(" Redundant ") + kCrLf + kTab + Num("%s %d ", "Redundancy is:", GetReportRedundancy()) + kCrLf;
      else if (GetObsoleteCriterion() == 1)
        s += CString(" Orphan ") + kCrLf;
      if (GetReportPointInTime()) {
        switch (GetReportUntilKind()) {
          case 0:
            // The CString around kTab is needed: two plain character pointers cannot be added.
            s += CString(kTab) + "Until time is: " + GetReportUntilText() + kCrLf;
            break;
          case 1:
            s += CString(kTab) + Num("%s %d ", "Until SCN is:", GetReportUntilScn()) + kCrLf;
            break;
          case 2:
            s += CString(kTab) + Num("%s %d ", "Until log sequence is:", GetReportUntilLogSeq()) + kCrLf;
            break;
          default:
            break;
        }
      }
      break;
    case 3:
      s += kTab + Msg(14193) + kCrLf;
      switch (GetReportAtKind()) {
        case 0:
          s += CString(kTab) + "At time: " + GetReportAtText() + kCrLf;
          break;
        case 1:
          s += CString(kTab) + Num("%s %d;", "At SCN:", GetReportAtScn()) + kCrLf;
          break;
        case 2:
          s += CString(kTab) + Num("%s %d ", "At logseq:", GetReportAtLogSeq()) + kCrLf;
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
  // Only these two types pass through the object page, so only they have a scope to show.
  if (GetReportType() == 0 || GetReportType() == 1) {
    s += kInd + Msg(14194) + kCrLf;
    AppendScopeLine(s, GetReportObjectKind());
    AppendScopeNames(s, GetReportObjectKind());
  }
  CString schedule;
  GetScheduleSummary(schedule);
  s += CString(kCrLf) + schedule;
}

void QvrReportWizard::GetScheduleSummary(CString& text) {
  QvrGetScheduleSummary(GetSchedule(), text, kQvrReportScheduleMessages);
}
