#include "wvkrswiz.h"

#include "plat/admin/qvxnmsgdlg.h"
#include "qvrmessages.h"
#include "wvkbkwizpages.h"
#include "wvkcatalog.h"
#include "wvkoptwiz.h"
#include "wvkrswizpages.h"

namespace {
const char* const kCrLf = "\r\n";
const char* const kSix = "      ";
CString Msg(UINT n) { return CString(GetAppMessage(n)); }
}  // namespace

WvkRestoreWizard::WvkRestoreWizard() = default;

WvkRestoreWizard::~WvkRestoreWizard() { ClearDatafileEntries(); }

QvoPropertyPage* WvkRestoreWizard::GetPageAt(int index) {
  switch (index) {
    case 0:
      return new WvkRestoreScopePg(index, this);
    case 1:
      return new WvkTablespaceSelPg(index, this);
    case 2:
      return new WvkDatafileSelPg(index, this);
    case 3:
      return new WvkRestoreRenamePg(index, this);
    case 4:
      return new WvkArchivedLogPg(index, this);
    case 5:
      return new WvkUntilPg(index, this);
    case 6:
      return new WvkFilterPg(index, this);
    default:
      return nullptr;
  }
}

UINT WvkRestoreWizard::GetScopePageId() const {
  if (!GetArchiveLogMode()) return WVK_IDD_RESTORESCOPE_NOARCHIVING;
  return IsDatabaseOpen() ? WVK_IDD_RESTORESCOPE_OPEN : WVK_IDD_RESTORESCOPE_ARCHIVING;
}

QvoResult WvkRestoreWizard::Init(LPCTSTR name, CoWubSes* session, long flags) {
  QvoResult r = InitRegistered(name, session, flags);
  if (r.Failed()) return r;
  if (IsDatabaseOpen() && !GetArchiveLogMode()) {
    QvoResult refused;
    refused.SetFailure(Msg(13001) + Msg(13002) + Msg(13003), 3, 0);
    return refused;
  }
  SetJobKind(WVK_JOB_RESTORE);
  MakeJobName(Msg(12088));
  SetBackupJob(0);
  if (!IsReopened()) {
    SetParamFileFlag(0);
    SetCatalog(0);
    SetControlFile(0);
  }
  LoadDatafileEntries();
  return QvoResult::SUCCESS;
}

void WvkRestoreWizard::BuildSummaryText() {
  CString s = Msg(13048) + kCrLf + Msg(13049) + kCrLf + kCrLf + Msg(12097) + kCrLf;
  s += CString(kSix) + Msg(14104) + kCrLf;
  CString lines;
  switch (GetRestoreScope()) {
    case 0:
      s += "\t" + Msg(14105) + kCrLf;
      break;
    case 1:
      GetTablespaceLines(lines);
      s += "\t" + Msg(14106) + kCrLf + kCrLf + kSix + Msg(12098) + kCrLf + "\t" + lines + kCrLf;
      break;
    case 2:
      GetDatafileLines(lines);
      s += "\t" + Msg(14107) + kCrLf + kCrLf + kSix + Msg(14109) + kCrLf + "\t" + lines + kCrLf;
      break;
    default:
      break;
  }
  s += CString(kSix) + Msg(GetIncludeArchivedLogs() && GetUseStartLogSequence() ? 14108 : 14062) + kCrLf;
  CString options;
  GetRestoreSummaryOptions(options);
  s += CString(kCrLf) + kSix + options;
  CStringList pairs;
  GetRenamedDatafilePairs(pairs);
  if (!pairs.IsEmpty()) {
    s += CString(kCrLf) + Msg(13050) + kCrLf;
    for (POSITION p = pairs.GetHeadPosition(); p;) {
      const CString newName = pairs.GetNext(p);
      const CString oldName = p ? pairs.GetNext(p) : CString();
      s += CString(kSix) + "\"" + oldName + "\" to \"" + newName + "\"" + kCrLf;
    }
  }
  SetSummaryText(s);
}
