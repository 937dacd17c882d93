/*
 * Holds what a wizard gathers while its pages run: the stack of visited pages and the summary
 * text. The stack and query methods pass their work to the free functions of qvrwizardsupport,
 * handing over visited_ and the wizard's source name. At a commit ConfirmSummary has the derived
 * class rebuild summary_ through BuildSummaryText and then asks the user. The Append helpers add
 * to the string they are given, so the order in which they are called is the order of the
 * summary's lines.
 */
#include "qvrwizardobject.h"

#include "qvrmessages.h"
#include "qvrscriptconfirmdlg.h"
#include "qvrwizardsheet.h"
#include "qvrwizardsupport.h"

QvrWizardObject::QvrWizardObject(const char* source) : source_(source) {}
QvrWizardObject::QvrWizardObject(const char* source, BOOL reopened, LPCTSTR jobName)
    : QvrObject(reopened, jobName), source_(source) {}
QvrWizardObject::~QvrWizardObject() = default;

int QvrWizardObject::ShowWizard() {
  QvrWizardSheet sheet;
  return sheet.DoWizard(this);
}

void QvrWizardObject::PushVisitedPage(UINT id) { visited_.push_back(id); }

void QvrWizardObject::PopVisitedPage() { QvrPopVisitedPage(visited_, source_); }

UINT QvrWizardObject::GetPreviousPageId() { return QvrPreviousVisitedPage(visited_, source_); }

void QvrWizardObject::RunQuery(const char* action, CStringList& list) { QvrRunListQuery(GetSession(), action, list); }

void QvrWizardObject::QueryTablespaces(CStringList& list) { RunQuery("HXKGetTablespaces", list); }

namespace {
const char* const kCrLf = "\r\n";
const char* const kTab = "\t";
const char* const kInd = "      ";

CString Msg(UINT n) { return CString(GetAppMessage(n)); }
}  // namespace

QvoResult QvrWizardObject::ConfirmSummary(const std::function<BOOL(const CString&)>& confirm) {
  QvoResult result;
  if (GetSaveInLibrary() && IsReopened()) {
    result = GetJobLibInfo();
    if (result.Failed()) return result;
  }
  BuildSummaryText();
  const BOOL confirmed = confirm ? confirm(summary_) : QvrScriptConfirmDlg(this).DoModal() == IDOK;
  // Empty text with cause 2 lets a caller tell the user's refusal from an error that has to be
  // shown.
  if (!confirmed) result.SetFailure("", 2, 0);
  return result;
}

void QvrWizardObject::AppendJobLines(CString& s, BOOL scriptLine) {
  s += Msg(14220) + kTab + kTab + GetUniqueJobName() + kCrLf;
  if (!GetJobDescription().IsEmpty()) s += Msg(14221) + kTab + GetJobDescription() + kCrLf + kCrLf;
  s += Msg(14222) + kTab + kTab + kCrLf;
  if (GetSubmitJob()) s += kInd + Msg(14225) + kCrLf;
  if (GetSaveInLibrary()) s += kInd + Msg(14223) + kCrLf;
  if (scriptLine && GetStoreAsScript()) s += kInd + Msg(14224) + kCrLf;
}

void QvrWizardObject::AppendScopeLine(CString& s, int scope) {
  // Scope 1 gives message 14105 + 1 = 14106; a scope outside 0 to 2 adds no line.
  if (scope >= 0 && scope <= 2) s += kTab + Msg(14105 + UINT(scope)) + kCrLf;
}

void QvrWizardObject::AppendScopeNames(CString& s, int scope) {
  if (scope == 1) {
    s += CString(kCrLf) + kInd + Msg(12098) + kCrLf + kTab;
    GetTablespaceLinesText(s);
  } else if (scope == 2) {
    s += CString(kCrLf) + kInd + Msg(14109) + kCrLf + kTab;
    GetDatafileLinesText(s);
  }
}
