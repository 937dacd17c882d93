/*
 * Holds the choices for one register, backup or restore job and turns them into a parameter file,
 * a Tcl job script and, if wanted, a saved job. Init first checks console, repository, catalog and
 * logon and reads the target's state. WriteParamFile then builds the text from the fields, stores
 * it and writes the script; SubmitJob sends the job and may save it. A saved job is a library row
 * plus a blob, and SaveFields and RestoreFields must agree on the blob's order. The database state
 * flags decide whether names are read from the target or from the catalog.
 */
#include "wvkobject.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxacredential.h"
#include "plat/admin/qvxcdib.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/admin/qvxxutility.h"
#include "plat/ole/coledispatchdriver.h"
#include "plat/sql/cowubses.h"
#include "plat/sql/cowubstmt.h"
#include "plat/sql/qvedataset.h"
#include "plat/sql/qveparamset.h"
#include "plat/tempfile.h"
#include "plat/ui/cwnd.h"
#include "plat/ui/waitcursor.h"
#include "wvkcatalog.h"
#include "wvkjobfiles.h"
#include "qvrsavedjobrows.h"
#include "wvkwiz.h"

namespace {

const char kCrLf[] = "\r\n";
const char kQuote[] = "\"";
const char kSix[] = "      ";
// The saved job's blob type.
const short kBlobType = 13;

QvxnString Msg(UINT n) { return GetAppMessage(n); }

// Builds a failed result that carries the text of the numbered message, for callers that show or
// pass on the error.
QvoResult Failure(UINT number, int cause) {
  QvoResult r;
  r.SetFailure(GetAppMessage(number).GetString(), cause, 0);
  return r;
}

// A failure with empty text: Init returns it when the user has cancelled or has already been told
// the reason, so there is nothing more to show.
QvoResult Declined() {
  QvoResult r;
  r.SetFailure("", 2, 0);
  return r;
}

bool Contains(const CStringList& list, const CString& name) {
  for (POSITION p = list.GetHeadPosition(); p;)
    if (list.GetNext(p) == name) return true;
  return false;
}

void RemoveAllEqual(CStringList& list, const CString& name) {
  for (POSITION p = list.GetHeadPosition(); p;) {
    // The position is kept before GetNext moves p on, so removing the element does not disturb the
    // walk.
    POSITION at = p;
    if (list.GetNext(p) == name) list.RemoveAt(at);
  }
}

// Formats in the local time zone of the machine the console runs on; the result has to fit the 64
// bytes of buf, which the formats used here do with 19 characters.
CString LocalTime(time_t t, const char* format) {
  struct tm tm {};
  localtime_r(&t, &tm);
  char buf[64] = {};
  strftime(buf, sizeof buf, format, &tm);
  return CString(buf);
}

// A failure of a job library or backup-set statement.
template <typename Fn>
QvoResult RunStatement(Fn fn) {
  return QvrRunLibraryStatement(fn);
}

// A query's data set, deleted when it goes.
struct Rows {
  // The query call fills this pointer. The destructor frees the set also when a statement throws
  // halfway, and deleting null does nothing.
  QveDataSet* set = nullptr;
  ~Rows() { delete set; }
  int Count() const { return set ? set->NumRows() : 0; }
  // Needs a set that is not null, so callers look at Count first, which is 0 without a set.
  CString At(int row, int col) const { return CString(set->GetItem(row, col).c_str()); }
};

// Overwrites the characters but keeps the length, so a wiped string is still not empty. Callers
// therefore work out whether a logon is stored before they wipe.
void Wipe(CString& s) { std::fill(s.str().begin(), s.str().end(), '\0'); }

}  // namespace

void WvkObject::ShowDialog(const QvxnString& text) { QvxnMsgDlg(text).DoModal(); }

// Construction

WvkObject::WvkObject() { SetDefaults(); }

// The defaults come first because SetDefaults itself sets the job name and clears reopened_; in
// the other order both arguments would be lost.
WvkObject::WvkObject(int reopened, LPCTSTR jobName) {
  SetDefaults();
  SetJobName(jobName);
  reopened_ = reopened;
}

WvkObject::WvkObject(QvoType type) : QvoSessObject(type) { SetDefaults(); }

// Starts from defaults so that fields CopyFrom does not touch still get the values SetDefaults
// gives.
WvkObject::WvkObject(WvkObject* source) : QvoSessObject(*source) {
  SetDefaults();
  CopyFrom(source);
}

// The groups and datafile entries are held as plain pointers that this object owns, so they are
// freed one by one here.
WvkObject::~WvkObject() {
  SetHeadingBitmap(nullptr, nullptr);
  ClearMuxGroups();
  ClearDatafileEntries();
}

// Every constructor runs this before it takes over other values. It also empties the name lists
// and frees the groups, but it leaves the datafile entries alone.
void WvkObject::SetDefaults() {
  jobName_ = "HXK";
  deleteArchivedLogs_ = 0;
  archiveLogMode_ = 0;
  offline_ = 0;
  catalog_ = 0;
  controlFile_ = 1;
  paramFile_ = 1;
  useStartLogSequence_ = 0;
  startLogSequence_ = 0;
  useArchiveDestination_ = 0;
  archiveDestination_ = "";
  useBackupHost_ = 0;
  backupHost_ = "";
  useToTime_ = 0;
  recover_ = 0;
  recoverUntilTime_ = 0;
  options_ = Options();
  test_ = 0;
  checksum_ = 0;
  reserved1_ = reserved2_ = 0;
  multiplexing_ = 0;
  saveJob_ = 0;
  submitJob_ = 1;
  initParamFiles_ = "";
  untilMode_ = 0;
  untilText_ = "";
  useUntilText_ = 0;
  propertySheetMode_ = 1;
  backupJob_ = 1;
  reopened_ = 0;
  databaseStarted_ = databaseDown_ = databaseMounted_ = databaseOpen_ = 0;
  datafiles_.RemoveAll();
  tablespaces_.RemoveAll();
  ClearMuxGroups();
  jobDescription_ = Msg(13028);
  // Both times start as the same moment, now; they count only once useToTime_ or recoverUntilTime_
  // is set.
  toTime_ = recoverTime_ = std::time(nullptr);
  // The agent's Tcl libraries a register job installs.
  scriptLibraries_.RemoveAll();
  CString dir;
  dir.Format("%s/fenrod/scripts/tcl/", QvxxUtility::GetTamberHome().GetString());
  // The order matters only in that the job's input files and the script's install section both
  // walk this one list, and so pair each file with its own target name.
  for (const char* lib : {"scommon.tcl", "common.tcl", "wvk.tcl"}) {
    CString path;
    path.Format("%s%s", dir.GetString(), lib);
    scriptLibraries_.AddTail(path);
  }
}

// Copies the names into a new group on the heap; muxGroups_ owns it from here on, and the caller
// keeps its own list.
void WvkObject::AddMuxGroup(const CStringList& files) {
  auto* group = new CWvkStringList;
  group->AddTail(files);
  muxGroups_.AddTail(group);
}

// A negative or too large index is ignored. The group is deleted before its position goes, because
// the position is the only way to reach the pointer.
void WvkObject::RemoveMuxGroupAt(int index) {
  if (index < 0) return;
  POSITION p = muxGroups_.FindIndex(index);
  if (!p) return;
  delete static_cast<CWvkStringList*>(muxGroups_.GetAt(p));
  muxGroups_.RemoveAt(p);
}

void WvkObject::ClearMuxGroups() {
  for (POSITION p = muxGroups_.GetHeadPosition(); p;) delete static_cast<CWvkStringList*>(muxGroups_.GetNext(p));
  muxGroups_.RemoveAllGroups();
}

// Init

QvoResult WvkObject::Init(LPCTSTR name, CoWubSes* session, long flags) {
  // Each check below returns at once on failure, so the later steps can rely on a running console,
  // a repository session and an open catalog.
  QvoResult r = QvoSessObject::Init(name, session, flags);
  if (r.Failed()) return r;
  if (!QvrJob::IsConsoleRunning()) {
    QvxnMsgDlg(GetAppMessage(13018)).DoModal();
    return Failure(13018, 3);
  }
  CheckRepositorySession(r);
  if (r.Failed()) {
    AppMessageBox(GetAppMessage(12059), MB_OK, 0);
    return r;
  }
  QvrDoc* doc = GetCurrentQvrDoc();
  if (doc) {
    CString connect;
    // Only whether a connect string is stored matters here. The text holds a password, so it is
    // wiped as soon as that is known.
    const BOOL stored = doc->GetCatalogConnectString(connect) && !connect.IsEmpty();
    Wipe(connect);
    if (!stored) {
      const int answer = AppMessageBox(GetAppMessage(13019), MB_OKCANCEL, 0);
      if (answer == IDOK) {
        // Even when the user agrees to give the logon, Init ends without success; the stored logon
        // is read when Init is called again.
        doc->OnCatalogConnect();
        return Declined();
      }
      if (answer == IDCANCEL) return Declined();
    }
  }
  WvkCatalog& catalog = GetWvkCatalog();
  if (!catalog.OpenSession()) return Declined();
  catalog.WarnOldVersion();
  // From catalog version 5 on, using the catalog and recovering after a restore become the
  // defaults. This runs before a saved job is loaded, so the saved catalog_ still wins.
  if (catalog.WVKGetVersion() >= 5) {
    catalog_ = 1;
    recover_ = 1;
  }
  if (doc) {
    // The target's logon must administer the database; without a logon the
    // job could not be set up either, so the check fails closed.
    QvxaCredential* credential = doc->GetCredential(GetSession());
    if (!credential) {
      ShowDialog(Msg(14082));
      return Declined();
    }
    if (credential->GetRole() != QVXA_ROLE_ADMINISTRATOR) {
      AppMessageBox(Msg(14096) + "\r" + Msg(14184), 0x4030, 7513, 14096);
      return Declined();
    }
  }
  // GetArchiveInfo leaves its argument alone when it gets no answer, so the earlier destination is
  // the fallback. Only the directory is kept: "/arch/log1" becomes "/arch".
  CString destination = archiveDestination_;
  GetArchiveInfo(destination);
  archiveDestination_ = GetDirectoryPart(QvxnString(destination.GetString()));
  CString caption;
  BuildDialogCaption(caption);
  SetDialogCaption(caption);
  // Only a reopened job has saved choices. The key has the same form as ConnectKey, job name, "@"
  // and connect string, so a job is found only for the target it was saved for.
  if (reopened_ && doc) LoadJobBlob(GetJobName() + "@" + doc->RetrieveConnectString());
  if (doc) {
    // Comes after the blob on purpose: the blob brings back the archive log mode of the day the
    // job was saved, and the target's present mode must replace it.
    RefreshDatabaseState();
    archiveLogMode_ = doc->IsArchiveLogMode() ? 1 : 0;
  }
  return QvoResult::SUCCESS;
}

void WvkObject::CheckRepositorySession(QvoResult& result) {
  result = GetRepositorySession() ? QvoResult(QvoResult::SUCCESS) : Failure(12059, 3);
}

CoWubSes* WvkObject::GetRepositorySession() { return QvrJob::GetRepositorySession(); }

// Runs the property sheet on this object, as a wizard or as a modal sheet, and returns the sheet's
// own result. An unknown mode is traced and gives 0.
int WvkObject::Backup(WvkDialogDisplayMode mode) {
  WvkPropertySheet sheet("", nullptr, 0);
  switch (mode) {
    case WVK_DISPLAY_WIZARD:
      return sheet.DoWizard(this);
    case WVK_DISPLAY_MODAL:
      return sheet.DoModal(this, nullptr);
  }
  QmrTrace("WvkObject::Backup got an unknown WvkDialogDisplayMode type");
  QmrAssertFailedLine("wvk_obj", __LINE__);
  return 0;
}

// Accepts any name; there is no check at this level.
QvoResult WvkObject::AcceptName(LPCTSTR) { return QvoResult::SUCCESS; }
QvoResult WvkObject::AcceptOwnName() { return AcceptName(GetName()); }

// With the prefix "HXK" and the id "0007" the name is "HXK0007". When no id could be had the name
// is the prefix alone.
void WvkObject::MakeJobName(LPCTSTR prefix) {
  CString id;
  GetNextUniqueID(id);
  SetJobName(CString(prefix ? prefix : "") + id);
}

// An unknown kind leaves text as the caller passed it.
void WvkObject::GetJobKindText(int kind, CString& text) {
  switch (kind) {
    case WVK_JOB_REGISTER:
      text = Msg(13000);
      break;
    case WVK_JOB_BACKUP:
      text = Msg(12062);
      break;
    case WVK_JOB_RESTORE:
      text = Msg(12063);
      break;
    default:
      break;
  }
}

// The caption depends on the type of the object the job was started from; a type not listed gives
// an empty caption.
void WvkObject::BuildDialogCaption(CString& caption) {
  const CString name = GetName();
  switch (GetType()) {
    case 2:
      caption = Msg(14099);
      break;
    case 11:
      caption = Msg(14062);
      break;
    case 18:
      caption = Msg(14098) + name;
      break;
    case 19: {
      // Shows only the file's name: "/u/data/a.dbf" gives "a.dbf". The backslash is tried only
      // when there is no slash, and with neither at is -1, so Mid(0) gives the whole name.
      int at = name.ReverseFind('/');
      if (at < 0) at = name.ReverseFind('\\');
      caption = Msg(13020) + name.Mid(at + 1);
      break;
    }
    case 16387:
      caption = Msg(14097) + RetrieveConnectString();
      break;
    default:
      caption = "";
      break;
  }
}

// The parameter file

BOOL WvkObject::TakeRefusal() {
  // Reading the flag also clears it, so one refusal stops one file and not the next.
  const BOOL r = refused_;
  refused_ = FALSE;
  return r;
}

// A value with a double quote or a line break would end its quoted string early and change the
// meaning of the parameter file. Such a value sets refused_ and yields an empty pair of quotes;
// WriteParamFile then drops the whole text.
CString WvkObject::Quoted(const CString& value, const char* what) {
  if (value.FindOneOf("\"\r\n") < 0) return kQuote + value + kQuote;
  // Only the first refusal of a text shows a box, so a list with several bad names does not raise
  // one for each.
  if (!refused_) {
    CString text;
    text.FormatMessage(Msg(14920), what, value.GetString());
    AppMessageBox(text, MB_OK | MB_ICONSTOP, 0, 14920);
  }
  refused_ = TRUE;
  return kQuote + CString(kQuote);
}

// Splits at blanks, tabs, line breaks and commas and quotes each piece. For "/a, /b" the comma
// ends the first token, the blank is trimmed, and the result is "/a", "/b" with each name in its
// own quotes. It does not look for quotes inside a token; callers do that first.
CString WvkObject::QuotedTokenList(const CString& text) {
  static const char kSeparators[] = " \r\n\t,";
  CString rest = text;
  rest.Trim(" \t\r\n");
  CString out;
  while (!rest.IsEmpty()) {
    int end = rest.FindOneOf(kSeparators);
    CString token = end < 0 ? rest : rest.Left(end);
    out += kQuote + token + kQuote;
    rest = end < 0 ? CString() : rest.Mid(end + 1);
    rest.Trim(" \t\r\n");
    if (!rest.IsEmpty()) out += ", ";
  }
  return out;
}

CString WvkObject::QuotedList(const CStringList& names) {
  CString out;
  for (POSITION p = names.GetHeadPosition(); p;) {
    out += Quoted(names.GetNext(p), "name");
    // GetNext has already moved p on, so p is null after the last name and no comma follows it.
    if (p) out += ", ";
  }
  return out;
}

void WvkObject::GetQuotedDatafiles(CString& text) { text = QuotedList(datafiles_); }
void WvkObject::GetQuotedTablespaces(CString& text) { text = QuotedList(tablespaces_); }
// The call to Quoted serves only to set refused_ and tell the user; its result is not used.
void WvkObject::GetQuotedArchiveDestinations(CString& text) {
  // The destinations are split at blanks and commas; a quote inside one is refused.
  if (CString(archiveDestination_).Find('"') >= 0) Quoted(archiveDestination_, "archive destination");
  text = QuotedTokenList(archiveDestination_);
}

// Gives "=" and the quoted destinations, or nothing when no destination is chosen or the text is
// empty. The callers put it straight after the archivelog keyword.
CString WvkObject::ArchiveSuffix() {
  if (!useArchiveDestination_ || archiveDestination_.IsEmpty()) return CString();
  CString list;
  GetQuotedArchiveDestinations(list);
  return "=" + list;
}

// Names the initialisation parameter files only when some are given; a text of blanks alone counts
// as none.
void WvkObject::GetRegisterLines(CString& text) {
  text += CString("register") + kCrLf;
  CString files = initParamFiles_;
  files.Trim(" \t\r\n");
  if (!files.IsEmpty()) {
    if (files.Find('"') >= 0) Quoted(files, "initialisation parameter file");
    text += "pfile       = " + QuotedTokenList(files) + kCrLf;
  }
}

// Writes each group in parentheses with one file a line. Commas stand between files and between
// groups but not after the last, which is why p and g are tested after GetNext has moved them.
void WvkObject::GetMuxLines(CString& text) {
  text += CString("mux=") + kCrLf;
  for (POSITION g = muxGroups_.GetHeadPosition(); g;) {
    auto* group = static_cast<CWvkStringList*>(muxGroups_.GetNext(g));
    text += CString(kSix) + "(" + kCrLf;
    for (POSITION p = group->GetHeadPosition(); p;) {
      text += "            " + Quoted(group->GetNext(p), "file name");
      if (p) text += ",";
      text += kCrLf;
    }
    text += CString(kSix) + ")";
    if (g) text += ",";
    text += kCrLf;
  }
}

// Completes the line that the caller began with "backup" or "restore", so it must be called right
// after that keyword.
void WvkObject::GetScopeLine(CString& text, int scope) {
  switch (scope) {
    case 0:
      text += CString("database") + kCrLf;
      break;
    case 1:
      text += "tablespace=" + QuotedList(tablespaces_) + kCrLf;
      break;
    case 2:
      text += "dbfile=" + QuotedList(datafiles_) + kCrLf;
      break;
    default:
      break;  // archived logs only: the next keyword goes on this line
  }
}

// The text depends on the order of calls: the scope ends the first line, and the archive log
// keywords follow it.
void WvkObject::GetBackupLines(CString& text) {
  text += "backup ";
  text += offline_ ? "offline " : "online ";
  GetScopeLine(text, backupScope_);
  // An offline backup gets no archive log line at all. Online, a whole database without a chosen
  // destination gets none either, while tablespaces with the destination "/a" give
  // archivelog="/a".
  if (!offline_) {
    const CString suffix = ArchiveSuffix();
    if (!includeArchivedLogs_)
      text += CString("archivelog=NONE") + kCrLf;
    else if (!(backupScope_ == 0 && suffix.IsEmpty()))
      text += "archivelog" + suffix + kCrLf;
    if (deleteArchivedLogs_ && !test_) text += CString("archdelete") + kCrLf;
  }
  // The keyword is written only for catalog version 5 or later; before that neither form appears.
  if (GetWvkCatalog().WVKGetVersion() >= 5) text += CString(catalog_ ? "catalog" : "catalog=none") + kCrLf;
  if (multiplexing_) GetMuxLines(text);
  GetOptionLines(text);
}

// Writes the scope, archived logs, start sequence, renames, time limits and host in this order,
// each only when it is set; the archive log line alone always appears, as a destination or as
// NONE.
void WvkObject::GetRestoreLines(CString& text) {
  text += "restore ";
  GetScopeLine(text, restoreScope_);
  if (includeArchivedLogs_)
    text += "archivelog" + ArchiveSuffix() + kCrLf;
  else
    text += CString("archivelog=NONE") + kCrLf;
  if (useStartLogSequence_) {
    CString line;
    line.Format("start_lsn=%d", startLogSequence_);
    text += line + kCrLf;
  }
  // The list holds two strings for each rename, the new name first, so the loop takes two at a
  // time and writes them the other way round: old name, "to", new name.
  CStringList pairs;
  GetRenamedDatafilePairs(pairs);
  if (!pairs.IsEmpty()) {
    text += "remap=";
    for (POSITION p = pairs.GetHeadPosition(); p;) {
      const CString newName = pairs.GetNext(p);
      const CString oldName = p ? pairs.GetNext(p) : CString();
      text += Quoted(oldName, "datafile") + " to " + Quoted(newName, "new datafile name");
      if (p) text += ",";
      text += kCrLf;
    }
  }
  // The chosen time goes before the free text: when both are set, only the time is written. An
  // empty free text counts as not set.
  const BOOL untilText = useUntilText_ && !untilText_.IsEmpty();
  if (useToTime_)
    text += "to=" + CString(kQuote) + LocalTime(toTime_, "%m/%d/%Y %H:%M:%S") + kQuote + kCrLf;
  else if (untilText)
    text += "to=" + Quoted(untilText_, "until time") + kCrLf;
  // Recovery is written only for catalog version 5 or later. Its time limit is chosen separately
  // from the "to" line, so the two can differ when recoverUntilTime_ is set.
  if (GetWvkCatalog().WVKGetVersion() >= 5 && recover_) {
    text += "recover";
    if (recoverUntilTime_)
      text += "=" + CString(kQuote) + LocalTime(recoverTime_, "%m/%d/%Y %H:%M:%S") + kQuote;
    else if (untilText)
      text += "=" + Quoted(untilText_, "until time");
    text += kCrLf;
  }
  if (useBackupHost_) text += "backup_host=" + Quoted(backupHost_, "backup host") + kCrLf;
  GetOptionLines(text);
}

// Shared by backup and restore. It reads backupJob_ and not jobKind_ to pick the scope, so the two
// fields have to agree.
void WvkObject::GetOptionLines(CString& text) {
  const BOOL whole = backupJob_ ? backupScope_ == 0 : restoreScope_ == 0;
  auto number = [&](const char* format, int value) {
    CString line;
    line.Format(format, value);
    text += line + kCrLf;
  };
  // The control file and parameter file are asked for by keyword only when the scope is less than
  // the whole database; with scope 0 both lines are left out, whatever the flags say.
  if (controlFile_ && !whole) text += CString("control_file") + kCrLf;
  if (paramFile_ && !whole) text += CString("pfile") + kCrLf;
  number("parallel=%d", options_.parallel);
  number("disk_priority=%d", options_.diskPriority);
  number("disk_io_size=%d", options_.diskIoSize);
  if (backupJob_) number("tape_io_size=%d", options_.tapeIoSize);
  number("buffer_size=%d", options_.bufferSize);
  number("taperetry_period=%d", options_.tapeRetryPeriod);
  number("taperetry_count=%d", options_.tapeRetryCount);
  if (test_) text += CString("test") + kCrLf;
  if (checksum_) text += CString("checksum") + kCrLf;
}

// Clears refused_ before it builds, so that TakeRefusal afterwards speaks of this text only. The
// database name is written last for every job kind, and a null name becomes an empty quoted
// string.
CString WvkObject::GetParamFileText(LPCTSTR databaseName) {
  refused_ = FALSE;
  CString text;
  switch (jobKind_) {
    case WVK_JOB_REGISTER:
      GetRegisterLines(text);
      break;
    case WVK_JOB_BACKUP:
      GetBackupLines(text);
      break;
    case WVK_JOB_RESTORE:
      GetRestoreLines(text);
      break;
    default:
      break;
  }
  text += "db_name = " + Quoted(databaseName ? databaseName : "", "database name") + kCrLf;
  return text;
}

// Returns 0 without creating a file when the name is missing or a value was refused; the user has
// been told in both cases. Otherwise the result is that of storing the file and the script.
int WvkObject::WriteParamFile() {
  CWaitCursor wait;
  CString name;
  GetDbName(name);
  // A job without its database's name could only fail (GetDbName said why).
  if (name.IsEmpty()) return 0;
  const CString text = GetParamFileText(name);
  // Must follow GetParamFileText at once, since building the text is what sets the flag.
  if (TakeRefusal()) return 0;
  return StoreParamFile(text);
}

// Writes the text to a new temporary file, gives that file to the job as input, and then writes
// the script that uses it. It returns 1 only when both files are written.
int WvkObject::StoreParamFile(const CString& text) {
  const std::string dir = std::string(QvxxUtility::GetTamberHome().GetString()) + "/fenrod/temp";
  plat::TempFile file;
  // The handler for system_error stands before the one for its base class std::exception, because
  // only the first can read an error code and pick the message by it.
  try {
    file = plat::CreateTempFile(dir, "wvke", "", true);
  } catch (const std::system_error& e) {
    QmrTrace("WvkObject: no parameter file in %s: %s", dir.c_str(), e.what());
    ShowDialog(Msg(e.code().value() == EEXIST ? 13021 : 10006));
    return 0;
  } catch (const std::exception& e) {
    QmrTrace("WvkObject: no parameter file in %s: %s", dir.c_str(), e.what());
    ShowDialog(Msg(13021));
    return 0;
  }
  // This call also closes the descriptor, and removes the file when it fails, so nothing is left
  // to tidy up before the return.
  if (!WvkWriteWhole(file.fd, file.path, text.str())) {
    ShowDialog(Msg(10007));
    return 0;
  }
  if (jobKind_ == WVK_JOB_REGISTER) {
    // The libraries first: the script's install section takes them off the
    // input list, so that the parameter file is the first for the utility.
    job_.ClearInputFiles();
    for (POSITION p = scriptLibraries_.GetHeadPosition(); p;) job_.AddInputFile(scriptLibraries_.GetNext(p), FALSE);
    job_.AddInputFile(file.path.c_str(), TRUE);
  } else {
    job_.SetInputFile(file.path.c_str());
  }
  return WriteJobScript() ? 1 : 0;
}

// Only builds text and reads no session or document; what depends on them comes in as arguments.
// The install section is part of register jobs alone.
CString WvkObject::GetJobScriptText(BOOL withService, BOOL debug, unsigned catalogVersion) {
  CString s;
  auto line = [&](const char* l) {
    s += l;
    s += kCrLf;
  };
  line("#Tamber7 Vaultkeep");
  line("#Tcl script to invoke TAMBER7 WVK in batch mode");
  line("set env(NLS_LANG) american");
  line("set env(NLS_DATE_FORMAT) {MM/DD/YYYY HH24:MI:SS}");
  if (jobKind_ == WVK_JOB_REGISTER) {
    for (const char* l : {"",
                          "# BEGIN INSTALL SECTION",
                          "",
                          "proc unix {} {",
                          "   if { [ file exists /tmp ] } {",
                          "       return 1",
                          "   }",
                          "   return 0",
                          "}",
                          "proc nt {} {",
                          "   if { [ file exists C:\\ ] } {",
                          "       return 1",
                          "   }",
                          "   return 0",
                          "}",
                          "proc fixpath {path} {",
                          "    if { [nt] }  {",
                          "        regsub -all {/} $path {\\\\} p",
                          "        regsub -all {\\\\\\\\} $p {\\\\} p",
                          "        regsub -all {\\\\} $p {\\\\\\\\} p",
                          "        return \"$p\"",
                          "    }",
                          "    return \"$path\"",
                          "}",
                          "proc copyfile { old new } {",
                          "    # $new can be a directory",
                          "    if { [nt] } {",
                          "        exec copy [fixpath $old] [fixpath $new]",
                          "        return",
                          "    }",
                          "    if { [unix] } {",
                          "        exec cp [fixpath $old] [fixpath $new]",
                          "        return",
                          "    }",
                          "    file copy $old $new",
                          "}",
                          "",
                          "if { [catch {set env(TAMBER_HOME)}] } {",
                          "    set env(TAMBER_HOME) $qmrmsg(qmrhome)",
                          "}"})
      line(l);
    // Each pass handles input file 0 and then takes it off the list. With three libraries and a
    // parameter file, the list shrinks from four entries to one, and the parameter file is then at
    // index 0.
    for (POSITION p = scriptLibraries_.GetHeadPosition(); p;) {
      const CString path = scriptLibraries_.GetNext(p);
      const int at = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
      CString dst;
      dst.Format("set dst $env(TAMBER_HOME)/[NETWORK]/agent/jobs/tamber/rdbms/backup/%s", path.Mid(at + 1).GetString());
      line("set file [lindex $qmrmsg(qmrinput) 0]");
      line(dst);
      // A library already in place is not overwritten. The removal from the input list stands
      // outside this test, so the positions stay right whether or not a copy was made.
      line("if { [file exists $dst] == 0 } {");
      line("    puts \"Copying $file to $dst\"");
      line("    copyfile $file $dst");
      line("}");
      line("set qmrmsg(qmrinput) [lrange $qmrmsg(qmrinput) 1 end]");
    }
    line("# END INSTALL SECTION");
    line("");
  }
  line("set notifytype event");
  // The logons come at run time from the job's own variables: no password
  // is in this file.
  line("set env(WPD_CAT_LOGIN) \"$KYB_RC_USER/$KYB_RC_PASSWORD@$KYB_RC_SERVICE\"");
  // Without a service the "@" has to go too, so the whole line is chosen and not just its end.
  line(withService ? "set env(WPD_DB_LOGIN) \"$KYB_USER/$KYB_PASSWORD@$KYB_SERVICE\""
                   : "set env(WPD_DB_LOGIN) \"$KYB_USER/$KYB_PASSWORD\"");
  // The variables for debug output depend on the catalog version: one mask before version 5, two
  // from version 5 on.
  if (debug) {
    line("set DEBUG on");
    if (catalogVersion < 5) {
      line("set env(WPD_DEVDBG) 0xffffffbf");
    } else {
      line("set env(WPD_DEVDBG) 0xffffffff");
      line("set env(WVK_DEBUG) 0xffffffff");
    }
  }
  line("qmrjob /tamber/rdbms/backup/wvk");
  return s;
}

// Checks both logons before it makes a file, so a missing one leaves no script behind. A missing
// document returns 0 without a message.
int WvkObject::WriteJobScript() {
  QvrDoc* doc = GetCurrentQvrDoc();
  CString connect;
  // The tests run from left to right, so a null document is never used; when stored is true, doc
  // is not null for the rest of the method.
  const BOOL stored = doc && doc->GetCatalogConnectString(connect) && !connect.IsEmpty();
  Wipe(connect);
  if (!stored) {
    // The utility cannot run without its catalog: said, not silently dropped.
    if (doc) ShowDialog(Msg(14921));
    return 0;
  }
  QvxaCredential* credential = doc->GetCredential(doc->GetSession());
  if (!credential) {
    ShowDialog(Msg(14082));
    return 0;
  }
  const std::string dir = std::string(QvxxUtility::GetTamberHome().GetString()) + "/fenrod/temp";
  plat::TempFile file;
  try {
    file = plat::CreateTempFile(dir, "wvkt", "", true);
  } catch (const std::system_error& e) {
    QmrTrace("WvkObject: no job script in %s: %s", dir.c_str(), e.what());
    ShowDialog(Msg(e.code().value() == EEXIST ? 13022 : 10006));
    return 0;
  } catch (const std::exception& e) {
    QmrTrace("WvkObject: no job script in %s: %s", dir.c_str(), e.what());
    ShowDialog(Msg(13022));
    return 0;
  }
  // Whether the target's logon names a service decides the form of the login line; neither the
  // user name nor the password goes into the text.
  const CString text =
      GetJobScriptText(!credential->GetService().IsEmpty(), doc->GetDebugMode(), GetWvkCatalog().WVKGetVersion());
  if (!WvkWriteWhole(file.fd, file.path, text.str())) {
    ShowDialog(Msg(10007));
    return 0;
  }
  job_.SetScriptFile(file.path.c_str());
  // The console hands the utility catalog's logon to the job as its variables.
  job_.SetSendCatalogLogon(TRUE);
  return 1;
}

// Sends the job, saves it, or does both, as the two flags say. A failed submission returns 0
// before anything is recorded or saved.
int WvkObject::SubmitJob() {
  if (submitJob_) {
    if (!job_.Submit(GetJobName(), TRUE)) return 0;
    // Comes after the submission because the record is keyed by the job id.
    InsertBackupsetData();
  }
  if (saveJob_) {
    QvoResult r;
    // A failed save is reported but does not change the result: the job may already be submitted
    // by then.
    if (!SaveJob(r)) AppMessageBox(GetAppMessage(12068), MB_OK, 0);
  }
  QvrDoc* doc = GetCurrentQvrDoc();
  if (doc && doc->GetFocusedObjType() == 4) doc->UpdateAllViews(nullptr, 1, nullptr);
  return 1;
}

// Saved jobs and records

CString WvkObject::ConnectKey() { return GetJobName() + "@" + RetrieveConnectString(); }

// Writes the library row first and the blob second. rowInserted_ is cleared before, so that after
// a failed blob it tells a row made in this call from one that existed already.
int WvkObject::SaveJob(QvoResult& result) {
  rowInserted_ = FALSE;
  result = SaveJobLibInfo();
  if (result.Failed()) return 0;
  if (!StoreJobBlob()) {
    // A library row without its saved choices would reopen as defaults: a
    // row made just now goes again (an updated one keeps its older blob).
    if (rowInserted_) DropJobLibInfo(GetJobName());
    return 0;
  }
  return result.Succeeded() ? 1 : 0;
}

// The row is looked up, then updated or inserted by the named statements; rowInserted_ reports
// which of the two happened.
QvoResult WvkObject::SaveJobLibInfo() {
  return QvrStoreSavedJobRow(GetRepositorySession(), RetrieveConnectString(), "WvkGetJobLibInfo", "WvkUpdateSavedJobs", "WvkInsertSavedJobs", GetJobName(),
                          GetJobDescription(), &rowInserted_);
}

QvoResult WvkObject::CheckSavedJobName() { return QvrConfirmSavedJobReplaced(GetRepositorySession(), RetrieveConnectString(), "WvkGetJobLibInfo", GetJobName(), 0); }

// The job name and the connect string together pick the row, so a job of the same name saved for
// another target stays.
QvoResult WvkObject::DropJobLibInfo(LPCTSTR jobName) {
  CoWubSes* repository = GetRepositorySession();
  if (!repository) return Failure(12059, 3);
  return RunStatement([&] {
    QveParamSet p;
    p.AddItem(jobName ? jobName : "");
    p.AddItem(RetrieveConnectString().str());
    repository->DoVoidSQLAction("WvkDropSavedJobs", &p, nullptr);
  });
}

// The row goes before the blob. When the row cannot be deleted the blob is kept, so the job that
// is still listed keeps its choices.
int WvkObject::DropJob(LPCTSTR jobName) {
  QvoResult r = DropJobLibInfo(jobName);
  if (r.Failed()) {
    AppMessageBox(r.GetErrorText(), MB_OK, 0);
    return 0;
  }
  return DeleteJobBlob(CString(jobName ? jobName : "") + "@" + RetrieveConnectString());
}

int WvkObject::StoreJobBlob() {
  // The fields have to be in the buffer before GetUsed and GetBuf are read in the next call.
  if (!DoSaveAll()) return 0;
  return CoWubStmt::StoreBlob(kBlobType, GetUsed(), GetBuf(), GetRepositorySession(), ConnectKey().GetString()) ? 1 : 0;
}

void WvkObject::LoadJobBlob(LPCTSTR key) {
  WvkLoadJobBlob(*this, probing_, kBlobType, GetRepositorySession(), key);
}

int WvkObject::DeleteJobBlob(LPCTSTR key) {
  return CoWubStmt::DeleteBlob(kBlobType, GetRepositorySession(), key ? key : "") ? 1 : 0;
}

BOOL WvkObject::SaveAll() { return SaveFields(); }
BOOL WvkObject::RestoreAll() { return RestoreFields(); }

// The order of these calls is the layout of the blob. A field added, dropped or moved here needs
// the same change in RestoreFields, and blobs stored earlier keep the old layout.
BOOL WvkObject::SaveFields() {
  Save(jobKind_);
  Save(ConnectKey());
  Save(backupScope_);
  // Each list is preceded by its count, as the reader has no other mark for where the list ends.
  Save(datafiles_.GetCount());
  for (POSITION p = datafiles_.GetHeadPosition(); p;) Save(datafiles_.GetNext(p));
  Save(tablespaces_.GetCount());
  for (POSITION p = tablespaces_.GetHeadPosition(); p;) Save(tablespaces_.GetNext(p));
  Save(controlFile_);
  Save(job_.GetScheduleText());
  for (int v : {archiveLogMode_, offline_, catalog_, paramFile_, includeArchivedLogs_, useStartLogSequence_,
                startLogSequence_, useArchiveDestination_})
    Save(v);
  Save(CString(archiveDestination_));
  for (int v : {deleteArchivedLogs_, options_.parallel, options_.diskIoSize, options_.tapeIoSize, options_.bufferSize,
                options_.tapeRetryCount, options_.tapeRetryPeriod, options_.diskPriority, test_, checksum_, reserved1_,
                reserved2_, multiplexing_})
    Save(v);
  // Groups are nested the same way: the number of groups, then for each group its number of files
  // and the names.
  Save(muxGroups_.GetCount());
  for (POSITION g = muxGroups_.GetHeadPosition(); g;) {
    auto* group = static_cast<CWvkStringList*>(muxGroups_.GetNext(g));
    Save(group->GetCount());
    for (POSITION p = group->GetHeadPosition(); p;) Save(group->GetNext(p));
  }
  return TRUE;
}

// Runs twice for each load: the probe goes through all the reading and stops before the first
// assignment, so a blob that breaks off halfway leaves the object as it was.
BOOL WvkObject::RestoreFields() {
  // Read into locals; the object changes only when this is not a probe.
  int kind = 0, scope = 0, count = 0;
  CString key, schedule, destination;
  BOOL ok = Restore(kind) && Restore(key) && Restore(scope) && Restore(count);
  // A negative count can only come from bytes of another layout, so it is refused; zero is an
  // empty list.
  if (!ok || count < 0) return FALSE;
  std::vector<CString> files(size_t(0)), spaces;
  for (int i = 0; i < count && ok; ++i) {
    CString s;
    ok = Restore(s);
    files.push_back(s);
  }
  ok = ok && Restore(count);
  if (!ok || count < 0) return FALSE;
  for (int i = 0; i < count && ok; ++i) {
    CString s;
    ok = Restore(s);
    spaces.push_back(s);
  }
  // Holds the plain numbers in the order they were saved: v[0] is the control file flag, v[1] to
  // v[8] come after the schedule text, and v[9] to v[21] after the archive destination.
  int v[22] = {};
  ok = ok && Restore(v[0]) && Restore(schedule);
  for (int i = 1; i <= 8 && ok; ++i) ok = Restore(v[i]);
  ok = ok && Restore(destination);
  for (int i = 9; i <= 21 && ok; ++i) ok = Restore(v[i]);
  int groups = 0;
  if (!ok || !Restore(groups) || groups < 0) return FALSE;
  std::vector<std::vector<CString>> mux;
  for (int g = 0; g < groups; ++g) {
    int n = 0;
    if (!Restore(n) || n < 0) return FALSE;
    mux.emplace_back();
    for (int i = 0; i < n; ++i) {
      CString s;
      if (!Restore(s)) return FALSE;
      mux.back().push_back(s);
    }
  }
  if (probing_) return TRUE;
  jobKind_ = kind;
  // The stored key is job name, "@" and connect string, and only the part before the first "@" is
  // wanted: "HXK0007@prod" gives "HXK0007". Without an "@" the name becomes empty.
  const int at = key.Find('@');
  SetJobName(at < 0 ? CString() : key.Left(at));
  backupScope_ = scope;
  // Added through AddDatafile, which skips empty names and those already in the list; the names
  // join what the list holds at this point.
  for (const CString& s : files) AddDatafile(s);
  for (const CString& s : spaces) AddTablespace(s);
  controlFile_ = v[0];
  job_.SetScheduleText(schedule);
  archiveLogMode_ = v[1];
  offline_ = v[2];
  catalog_ = v[3];
  paramFile_ = v[4];
  includeArchivedLogs_ = v[5];
  useStartLogSequence_ = v[6];
  startLogSequence_ = v[7];
  useArchiveDestination_ = v[8];
  archiveDestination_ = destination;
  deleteArchivedLogs_ = v[9];
  options_.parallel = v[10];
  options_.diskIoSize = v[11];
  options_.tapeIoSize = v[12];
  options_.bufferSize = v[13];
  options_.tapeRetryCount = v[14];
  options_.tapeRetryPeriod = v[15];
  options_.diskPriority = v[16];
  test_ = v[17];
  checksum_ = v[18];
  reserved1_ = v[19];
  reserved2_ = v[20];
  multiplexing_ = v[21];
  // AddMuxGroup makes its own copy, so the local list can go at the end of each pass.
  for (const auto& group : mux) {
    CStringList names;
    for (const CString& s : group) names.AddTail(s);
    AddMuxGroup(names);
  }
  return TRUE;
}

// Without a repository the record is skipped and success is returned.
QvoResult WvkObject::InsertBackupsetData() {
  CoWubSes* repository = GetRepositorySession();
  if (!repository) return QvoResult::SUCCESS;
  return RunStatement([&] {
    CString id, kind;
    id.Format("%lu", static_cast<unsigned long>(job_.GetJobId()));
    GetJobKindText(jobKind_, kind);
    QveParamSet p;
    p.AddItem(id.str());
    p.AddItem(GetJobName().str());
    p.AddItem(kind.str());
    repository->DoVoidSQLAction("WvkInsertBackupsetData", &p, nullptr);
    // Runs only when the insert above has not thrown, so an operation is not recorded after a
    // failed insert.
    QvrJob::RecordOperation(*repository, job_.GetJobId(), kind);
  });
}

// Pads the id with zeros to four characters: "7" becomes "0007", while "12345" stays as it is. An
// empty id is not padded and means that none could be had, which the caller has to allow for.
void WvkObject::GetNextUniqueID(CString& id) {
  id.Empty();
  CoWubSes* repository = GetRepositorySession();
  if (!repository) return;
  try {
    Rows rows;
    QveParamSet none;
    repository->DoDataSQLAction("GetNextUniqueID", &rows.set, &none, nullptr);
    if (rows.Count() > 0) id = rows.At(0, 0);
    while (!id.IsEmpty() && id.GetLength() < 4) id = "0" + id;
  } catch (const COleDispatchException& e) {
    ShowDialog(CString(e.m_strDescription.c_str()));
    id.Empty();
  }
}

// Reading the target

void WvkObject::GetArchiveInfo(CString& destination) {
  // Changes destination only when the query returns 0. A missing session is passed over silently
  // and a failed query shows a message; both leave the caller's value in place.
  CoWubSes* session = GetSession();
  if (!session) return;
  try {
    int mode = 0, automatic = 0;
    unsigned long oldest = 0, next = 0, current = 0;
    std::string dest;
    if (session->GetArchiveInfo(&mode, &automatic, &dest, &oldest, &next, &current) == 0) destination = dest.c_str();
  } catch (const COleDispatchException&) {
    AppMessageBox(GetAppMessage(14102), MB_OK, 0);
  }
}

void WvkObject::GetDbName(CString& name) {
  name.Empty();
  // A database that is neither mounted nor open cannot be asked, so the catalog gives the name.
  // The flags must be current, which is why Init refreshes them first.
  if (!databaseMounted_ && !databaseOpen_) {
    name = GetWvkCatalog().WVKGetDbName();
    return;
  }
  CString error;
  CoWubSes* session = GetSession();
  if (!session) {
    error = Msg(13027);
  } else {
    try {
      Rows rows;
      QveParamSet p;
      // The query differs with the catalog version: before 5 the name is read as the
      // initialisation parameter db_name, from 5 on by a query of its own that takes no parameter.
      if (GetWvkCatalog().WVKGetVersion() < 5) {
        p.AddItem("db_name");
        session->DoDataSQLAction("InitParamGet", &rows.set, &p, nullptr);
      } else {
        session->DoDataSQLAction("HXKGetDbName", &rows.set, &p, nullptr);
      }
      // Exactly one row is accepted; none or several count as an error, and the name then stays
      // empty.
      if (rows.Count() == 1)
        name = rows.At(0, 0);
      else
        error = Msg(13026);
    } catch (const COleDispatchException& e) {
      error.Format("%s: %s", Msg(13026).GetString(), e.m_strDescription.c_str());
    }
  }
  if (!error.IsEmpty()) {
    ShowDialog(error);
    name.Empty();
  }
}

void WvkObject::LoadDatafileEntries() {
  // Reading the files from the target needs an open database, where the name query is content with
  // a mounted one. Otherwise the catalog's records are used.
  if (!databaseOpen_) {
    GetWvkCatalog().LoadDatafileEntries(*this);
    return;
  }
  CString error;
  CoWubSes* session = GetSession();
  if (!session) {
    error.FormatMessage(Msg(13027) + " (%1)", "Datafile-Tablespace-Names");
  } else {
    try {
      Rows rows;
      QveParamSet none;
      session->DoDataSQLAction("Datafile-Tablespace-Names", &rows.set, &none, nullptr);
      // Entries are added to those already held, in the order of the rows; the name lists built
      // later depend on that order.
      for (int i = 0; i < rows.Count(); ++i) AddDatafileEntry(rows.At(i, 0), rows.At(i, 1));
    } catch (const COleDispatchException& e) {
      error.FormatMessage(Msg(13015), "Datafile-Tablespace-Names", e.m_strDescription.c_str());
    }
  }
  if (!error.IsEmpty()) ShowDialog(error);
}

// Copies the document's view of the database into the flags, after asking the document to renew
// it. Without a document the flags keep their values.
void WvkObject::RefreshDatabaseState() {
  QvrDoc* doc = GetCurrentQvrDoc();
  if (!doc) return;
  doc->RefreshDatabaseStatus();
  databaseStarted_ = doc->IsDatabaseStarted() ? 1 : 0;
  databaseDown_ = doc->IsDatabaseDown() ? 1 : 0;
  databaseMounted_ = doc->IsDatabaseMounted() ? 1 : 0;
  databaseOpen_ = doc->IsDatabaseOpen() ? 1 : 0;
}

// Datafile entries

void WvkObject::AddDatafileEntry(LPCTSTR datafile, LPCTSTR tablespace) {
  // The entry is allocated here and belongs to datafileEntries_ until ClearDatafileEntries deletes
  // it.
  datafileEntries_.AddTail(new WvkDatafileEntry(datafile, tablespace));
}

void WvkObject::ClearDatafileEntries() {
  // GetNext returns the entry and moves p on before delete runs, and the emptied pointers are
  // removed from the list afterwards.
  for (POSITION p = datafileEntries_.GetHeadPosition(); p;) delete datafileEntries_.GetNext(p);
  datafileEntries_.RemoveAll();
}

namespace {
// Calls fn for one entry after another; a return of false ends the walk, which the lookups by
// datafile name use to stop at the first match.
template <typename Fn>
void EachEntry(const CObList& list, Fn fn) {
  for (POSITION p = list.GetHeadPosition(); p;)
    if (!fn(*static_cast<WvkDatafileEntry*>(list.GetNext(p)))) return;
}
}  // namespace

void WvkObject::SelectDatafile(LPCTSTR datafile) {
  EachEntry(datafileEntries_, [&](WvkDatafileEntry& e) {
    if (e.GetDatafileName() != datafile) return true;
    e.SetSelected(1);
    return false;
  });
}

// Adds to the selection without clearing it, so calls for two tablespaces select the files of
// both.
void WvkObject::SelectDatafilesOfTablespace(LPCTSTR tablespace) {
  EachEntry(datafileEntries_, [&](WvkDatafileEntry& e) {
    if (e.GetTablespaceName() == tablespace) e.SetSelected(1);
    return true;
  });
}

void WvkObject::SelectAllDatafiles() {
  EachEntry(datafileEntries_, [](WvkDatafileEntry& e) {
    e.SetSelected(1);
    return true;
  });
}

void WvkObject::DeselectAllDatafiles() {
  EachEntry(datafileEntries_, [](WvkDatafileEntry& e) {
    e.SetSelected(0);
    return true;
  });
}

// An empty or null new name takes the rename back. The flag and the text are set together, as the
// readers of renames go by the flag.
void WvkObject::SetDatafileNewName(LPCTSTR datafile, LPCTSTR newName) {
  const CString name = newName ? newName : "";
  EachEntry(datafileEntries_, [&](WvkDatafileEntry& e) {
    if (e.GetDatafileName() != datafile) return true;
    e.SetHasNewName(name.IsEmpty() ? 0 : 1);
    e.SetNewName(name);
    return false;
  });
}

// Leaves out a name only when it equals the one just before: entries a, a, b, a give a, b, a. With
// no entries the list is emptied; otherwise the names are added to what it holds.
void WvkObject::GetDatafileNames(CStringList& list) {
  if (datafileEntries_.IsEmpty()) {
    list.RemoveAll();
    return;
  }
  CString previous;
  EachEntry(datafileEntries_, [&](WvkDatafileEntry& e) {
    if (e.GetDatafileName() != previous || previous.IsEmpty()) list.AddTail(e.GetDatafileName());
    previous = e.GetDatafileName();
    return true;
  });
}

// Works on neighbours too, so each tablespace appears once only when its files stand together in
// the entries. The caller's list is not cleared first.
void WvkObject::GetTablespaceNames(CStringList& list) {
  CString previous;
  EachEntry(datafileEntries_, [&](WvkDatafileEntry& e) {
    if (e.GetTablespaceName() != previous || previous.IsEmpty()) list.AddTail(e.GetTablespaceName());
    previous = e.GetTablespaceName();
    return true;
  });
}

// Puts two strings in the list for each selected entry, the datafile first and the new name
// second, which is empty when there is none.
void WvkObject::GetSelectedDatafileRenames(CStringList& list) {
  if (datafileEntries_.IsEmpty()) {
    list.RemoveAll();
    return;
  }
  EachEntry(datafileEntries_, [&](WvkDatafileEntry& e) {
    if (e.IsSelected()) {
      list.AddTail(e.GetDatafileName());
      list.AddTail(e.HasNewName() ? e.GetNewName() : CString());
    }
    return true;
  });
}

// Takes every entry with a new name, selected or not, and puts the new name first. That is the
// reverse of GetSelectedDatafileRenames, and GetRestoreLines relies on it.
void WvkObject::GetRenamedDatafilePairs(CStringList& list) {
  EachEntry(datafileEntries_, [&](WvkDatafileEntry& e) {
    if (e.HasNewName()) {
      list.AddTail(e.GetNewName());
      list.AddTail(e.GetDatafileName());
    }
    return true;
  });
}

// Name lists

void WvkObject::AddDatafile(LPCTSTR name) {
  // Null, empty and repeated names are ignored, so callers need not check before they add.
  if (name && *name && !Contains(datafiles_, name)) datafiles_.AddTail(CString(name));
}
void WvkObject::AddTablespace(LPCTSTR name) {
  if (name && *name && !Contains(tablespaces_, name)) tablespaces_.AddTail(CString(name));
}
void WvkObject::RemoveDatafile(LPCTSTR name) { RemoveAllEqual(datafiles_, name ? name : ""); }
void WvkObject::RemoveTablespace(LPCTSTR name) { RemoveAllEqual(tablespaces_, name ? name : ""); }

void WvkObject::GetDatafileLines(CString& text) const {
  // Ends each name with a line break and a tab, so the next name is indented; the text also ends
  // with that tab.
  for (POSITION p = datafiles_.GetHeadPosition(); p;) text += datafiles_.GetNext(p) + kCrLf + "\t";
}
void WvkObject::GetTablespaceLines(CString& text) const {
  for (POSITION p = tablespaces_.GetHeadPosition(); p;) text += tablespaces_.GetNext(p) + kCrLf + "\t";
}

// Summary texts

void WvkObject::GetBackupSummaryOptions(CString& text) {
  if (controlFile_) text += kCrLf + CString(kSix) + Msg(13023) + kCrLf;
  if (deleteArchivedLogs_) text += kCrLf + CString(kSix) + Msg(13024) + kCrLf;
  GetOptionsSummary(text);
}

void WvkObject::GetRestoreSummaryOptions(CString& text) {
  if (useUntilText_) text += kCrLf + CString(kSix) + Msg(13025) + untilText_;
  GetOptionsSummary(text);
}

// Lists only what departs from the numbers compared here, so a parallel value of 1 is left out and
// 4 gets a line. Whoever changes a default in Options has to change the number here as well.
void WvkObject::GetOptionsSummary(CString& text) {
  text += CString(kCrLf) + kCrLf + kSix + Msg(13029) + kCrLf;
  auto line = [&](UINT n, const CString& value) { text += "\t" + Msg(n) + value + kCrLf; };
  auto num = [](long v) { return CString(FormatNumber(v).GetString()); };
  if (useBackupHost_) line(13030, backupHost_);
  if (!recover_) line(13031, "");
  if (useToTime_) {
    struct tm tm {};
    localtime_r(&toTime_, &tm);
    CString t;
    // tm counts months from 0 and years from 1900, hence the additions: tm_mon 0 and tm_year 100
    // print as 01 and 2000.
    t.Format("%.2d/%.2d/%.4d %.2d:%.2d:%.2d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900, tm.tm_hour, tm.tm_min,
             tm.tm_sec);
    line(13032, t);
  }
  if (options_.parallel != 1) line(13033, num(options_.parallel));
  if (options_.diskIoSize != 16) line(13034, num(options_.diskIoSize));
  if (options_.tapeIoSize != 32) line(13035, num(options_.tapeIoSize));
  if (options_.bufferSize != 128) line(13036, num(options_.bufferSize));
  if (options_.tapeRetryCount != 100) line(13037, num(options_.tapeRetryCount));
  if (options_.tapeRetryPeriod != 30) line(13038, num(options_.tapeRetryPeriod));
  if (options_.diskPriority != 0) line(13039, num(options_.diskPriority));
  if (test_) line(13040, "");
  if (checksum_) line(13041, "");
  if (!muxGroups_.IsEmpty()) {
    CString groups;
    groups.FormatMessage(Msg(13042), FormatNumber(muxGroups_.GetCount()).GetString());
    text += "\t" + groups + kCrLf;
  }
}

// Heading bitmap

void WvkObject::LoadHeadingBitmap(LPCTSTR fileName, CWnd* window) {
  // Without a file name the present bitmap stays. A file that cannot be read is reported with its
  // path and also leaves the present bitmap in place.
  if (!fileName || !*fileName) return;
  const CString path = QvxxUtility::GetTamberHome() + "/fenrod/admin/" + fileName;
  auto dib = std::make_unique<QvxcDib>();
  if (!dib->CreateDib(path)) {
    AppMessageBox(Msg(14103) + path, MB_OK, 0, 14103);
    return;
  }
  SetHeadingBitmap(std::move(dib), window);
  if (window) {
    window->Invalidate(TRUE);
    window->UpdateWindow();
  }
}

// Takes ownership of the bitmap and frees the one before. A null bitmap just clears it and returns
// 0, which is how the destructor uses it.
int WvkObject::SetHeadingBitmap(std::unique_ptr<QvxcDib> dib, CWnd* window) {
  headingBitmap_ = std::move(dib);
  if (headingBitmap_) {
    RealizeHeadingPalette(window);
    if (window) window->Invalidate(TRUE);
  }
  return headingBitmap_ ? 1 : 0;
}

// Does nothing without a bitmap or a window. When the palette cannot be realised this is only
// traced, and the window is not redrawn here.
void WvkObject::RealizeHeadingPalette(CWnd* window) {
  if (!headingBitmap_ || !window) return;
  if (!headingBitmap_->RealizePalette(window)) {
    QmrTrace("\tSelectPalette failed in CDibView::OnPaletteChanged\n");
    return;
  }
  window->Invalidate(FALSE);
  window->UpdateWindow();
}

// Checks

int WvkObject::IsOnlineBackupAllowed() {
  // True when the database is up but does not archive its logs. With the database mounted and
  // archiveLogMode_ 0 the answer is 0; with it down, a backup not marked offline gives 1.
  const BOOL u = (databaseMounted_ || databaseOpen_) && !archiveLogMode_;
  if (u) return 0;
  return backupJob_ && offline_ ? 0 : 1;
}

int WvkObject::IsWholeDatabaseAllowed() {
  const BOOL u = (databaseMounted_ || databaseOpen_) && !archiveLogMode_;
  // The scope checked is that of the kind of job, backup or restore, and 0 stands for the whole
  // database.
  return !u && (backupJob_ ? backupScope_ : restoreScope_) == 0 ? 1 : 0;
}

// Copy

void WvkObject::CopyFrom(WvkObject* s) {
  // Copying onto itself has to stop here, since the lists below are emptied before they are filled
  // from the source.
  if (!s || s == this) return;
  jobKind_ = s->jobKind_;
  backupScope_ = s->backupScope_;
  controlFile_ = s->controlFile_;
  untilText_ = s->untilText_;
  untilMode_ = s->untilMode_;
  useUntilText_ = s->useUntilText_;
  saveJob_ = s->saveJob_;
  submitJob_ = s->submitJob_;
  jobName_ = s->jobName_;
  jobDescription_ = s->jobDescription_;
  reopened_ = s->reopened_;
  deleteArchivedLogs_ = s->deleteArchivedLogs_;
  backupJob_ = s->backupJob_;
  archiveLogMode_ = s->archiveLogMode_;
  databaseStarted_ = s->databaseStarted_;
  databaseDown_ = s->databaseDown_;
  databaseMounted_ = s->databaseMounted_;
  databaseOpen_ = s->databaseOpen_;
  // Uses the reopened_ copied just above. For a reopened job the source's state flags may be out
  // of date, so they are read anew from the document and replace the copied ones.
  if (QvrDoc* doc = GetCurrentQvrDoc(); doc && reopened_) {
    RefreshDatabaseState();
    archiveLogMode_ = doc->IsArchiveLogMode() ? 1 : 0;
  }
  offline_ = s->offline_;
  catalog_ = s->catalog_;
  checksum_ = s->checksum_;
  paramFile_ = s->paramFile_;
  includeArchivedLogs_ = s->includeArchivedLogs_;
  useArchiveDestination_ = s->useArchiveDestination_;
  archiveDestination_ = s->archiveDestination_;
  useStartLogSequence_ = s->useStartLogSequence_;
  startLogSequence_ = s->startLogSequence_;
  useBackupHost_ = s->useBackupHost_;
  backupHost_ = s->backupHost_;
  useToTime_ = s->useToTime_;
  toTime_ = s->toTime_;
  recover_ = s->recover_;
  recoverUntilTime_ = s->recoverUntilTime_;
  recoverTime_ = s->recoverTime_;
  options_ = s->options_;
  test_ = s->test_;
  reserved1_ = s->reserved1_;
  reserved2_ = s->reserved2_;
  ClearDatafileEntries();
  EachEntry(s->datafileEntries_, [&](WvkDatafileEntry& e) {
    // Entries are copied one by one, so that each object owns and deletes its own and later
    // changes of selection do not reach the source.
    auto* copy = new WvkDatafileEntry(e.GetDatafileName(), e.GetTablespaceName());
    copy->SetSelected(e.IsSelected());
    copy->SetHasNewName(e.HasNewName());
    copy->SetNewName(e.HasNewName() ? e.GetNewName() : CString());
    datafileEntries_.AddTail(copy);
    return true;
  });
  tablespaces_.RemoveAll();
  tablespaces_.AddTail(s->tablespaces_);
  datafiles_.RemoveAll();
  datafiles_.AddTail(s->datafiles_);
  multiplexing_ = s->multiplexing_;
  // Frees the groups this object owned before; without it their memory would be lost when the
  // source's groups come in.
  ClearMuxGroups();
  muxGroups_.Copy(s->muxGroups_);
}

// Text helpers

QvxnString WvkObject::FormatNumber(long n) {
  CString s;
  s.Format("%ld", n);
  return QvxnString(s.GetString());
}

namespace {
// Takes the later of the two kinds of separator, or -1 when the path has neither.
int LastSeparator(const CString& path) { return std::max(path.ReverseFind('\\'), path.ReverseFind('/')); }
}  // namespace

// "/a/b.log" gives "/a", and a name without a separator gives an empty string. When the only
// separator is the first character, as in "/b", the path comes back whole.
QvxnString WvkObject::GetDirectoryPart(const QvxnString& path) {
  const CString p = path.GetString();
  const int at = LastSeparator(p);
  if (at < 0) return QvxnString("");
  if (at == 0) return path;
  return QvxnString(p.Left(at).GetString());
}

// "/a/b.log" gives "b.log"; without a separator the path is already a file name, and a path that
// ends in a separator gives an empty string.
QvxnString WvkObject::GetFileNamePart(const QvxnString& path) {
  const CString p = path.GetString();
  const int at = LastSeparator(p);
  if (at < 0) return path;
  return QvxnString(p.Mid(at + 1).GetString());
}
