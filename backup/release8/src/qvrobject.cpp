/*
 * Turns the settings of one backup object into command text for a command-line tool, and into the
 * Tcl job script that runs it or the block that stores it in the recovery catalog. Channel data
 * comes from the repository session into the object's own fields, which the generators then read.
 * GetAllocateChannelCommands clears refused_ at the start of a command list, Lit and CheckNumber
 * set it, and WriteJobScript or StoreScriptInCatalog takes it through TakeRefusal before writing
 * anything. SaveAll and RestoreAll move the settings through a buffer that is kept as a blob in
 * the repository.
 */
#include "qvrobject.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <system_error>
#include <string>
#include <vector>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/admin/qvxxutility.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/sql/cowubses.h"
#include "plat/sql/cowubstmt.h"
#include "plat/tempfile.h"
#include "qvrclassfactory.h"
#include "qvrdoc.h"
#include "qvrmainframe.h"
#include "qvrmessages.h"

namespace {

const char* const kSource = "qvr_obj";

CString Q(const CString& value) { return QvrLiteralInside(value); }

void ShowDialog(const QvxnString& text) { QvxnMsgDlg(text).DoModal(); }

QvoResult Failure(UINT number, int cause) {
  QvoResult r;
  r.SetFailure("QVR", number, cause, 0);
  return r;
}

// A channel name as the tool reads it unquoted: a letter, then letters,
// digits, "_", "$" or "#", 30 characters at most.
bool IsChannelName(const CString& name) {
  // The empty test must come before n[0] is read. The casts to unsigned char keep isalpha and
  // isalnum defined for bytes above 127, which are negative where char is signed.
  const std::string& n = name.str();
  if (n.empty() || n.size() > 30 || !std::isalpha(static_cast<unsigned char>(n[0]))) return false;
  for (char c : n)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '$' && c != '#') return false;
  return true;
}

// A whole decimal number from lo to hi, digits only.
bool IsWholeNumber(const CString& value, long long lo, long long hi) {
  const std::string& v = value.str();
  // Ten digits at most keep stoll from overflowing, and the range test does the rest: with hi at
  // INT_MAX, 2147483647 passes and 2147483648 is turned down. A sign or a blank fails the digit
  // test.
  if (v.empty() || v.size() > 10) return false;
  for (char c : v)
    if (c < '0' || c > '9') return false;
  const long long n = std::stoll(v);
  return n >= lo && n <= hi;
}

bool HasLineEnd(const CString& value) { return value.str().find_first_of("\r\n") != std::string::npos; }

// The format must take a string and then an int, in that order, because both arguments go through
// a printf-style call.
CString Number(const char* format, const char* word, int n) {
  CString s;
  s.Format(format, word, n);
  return s;
}

}  // namespace

// Makes a value fit between single quotes by doubling the quotes in it, so it's becomes it''s. The
// surrounding quotes are left to the caller, and line ends pass through unchanged; Lit is the one
// that refuses those.
CString QvrLiteralInside(const CString& value) {
  CString out;
  for (char c : value.str()) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out;
}

QvrObject::QvrObject() = default;
QvrObject::QvrObject(QvoType type) : QvrBackupObject(type) {}
QvrObject::QvrObject(BOOL reopened, LPCTSTR uniqueJobName) : QvrBackupObject(reopened, uniqueJobName) {}

// A copy constructor written by hand copies what it names, so a member of this class that is not
// listed starts with its default in the copy. LoadJobBlob depends on this constructor for its
// trial object.
QvrObject::QvrObject(const QvrObject& o) : QvrBackupObject(o) {
  formatDirectory_ = o.formatDirectory_;
  formatPattern_ = o.formatPattern_;
  deviceType_ = o.deviceType_;
  channelNameOption_ = o.channelNameOption_;
  deviceTypeText_ = o.deviceTypeText_;
  channelParams_ = o.channelParams_;
  kbytes_ = o.kbytes_;
  readRate_ = o.readRate_;
  maxOpenFiles_ = o.maxOpenFiles_;
  kbytesOn_ = o.kbytesOn_;
  readRateOn_ = o.readRateOn_;
  maxOpenFilesOn_ = o.maxOpenFilesOn_;
  defaultChannel_ = o.defaultChannel_;
  noChecksum_ = o.noChecksum_;
  deleteInput_ = o.deleteInput_;
  maxCorruptOn_ = o.maxCorruptOn_;
  filesPerSetOn_ = o.filesPerSetOn_;
  includeControlfile_ = o.includeControlfile_;
  switchAfterRestore_ = o.switchAfterRestore_;
  filesPerSet_ = o.filesPerSet_;
  maxCorrupt_ = o.maxCorrupt_;
  backupParams_ = o.backupParams_;
  tag_ = o.tag_;
  incrementalLevel_ = o.incrementalLevel_;
  copyDestination_ = o.copyDestination_;
  switchChoice_ = o.switchChoice_;
  untilMode_ = o.untilMode_;
  untilText_ = o.untilText_;
  untilOn_ = o.untilOn_;
  archivedLogFromText_ = o.archivedLogFromText_;
  archivedLogFromOn_ = o.archivedLogFromOn_;
  wizardDeleteInput_ = o.wizardDeleteInput_;
  tapeChannel_ = o.tapeChannel_;
}

QvrObject::~QvrObject() = default;

// Values the generators refuse to write: the refusal is shown, nothing of the
// value reaches the command, and the job that the command list was for is not
// written (WriteJobScript, StoreScriptInCatalog).

CString QvrObject::Lit(const CString& value, const char* what) const {
  // A line end inside a quoted value would split the command, so such a value is refused rather
  // than escaped. The caller gets an empty text and carries on building; refused_ is what later
  // stops the whole list.
  if (!HasLineEnd(value)) return Q(value);
  CString text;
  text.FormatMessage(GetAppMessage(14902), what, value.GetString());
  AppMessageBox(text, MB_OK | MB_ICONSTOP, 0, 14902);
  refused_ = TRUE;
  return CString();
}

// Numbers are written into the commands without quotes, so they have to be checked instead of
// escaped. On failure the message names the value and its bounds, and refused_ marks the command
// list.
BOOL QvrObject::CheckNumber(const CString& value, const char* what, long long lo, long long hi) const {
  if (IsWholeNumber(value, lo, hi)) return TRUE;
  CString low, high, text;
  low.Format("%lld", lo);
  high.Format("%lld", hi);
  text.FormatMessage(GetAppMessage(14901), what, value.GetString(), low.GetString(), high.GetString());
  AppMessageBox(text, MB_OK | MB_ICONSTOP, 0, 14901);
  refused_ = TRUE;
  return FALSE;
}

// Reading the mark also clears it, so the first caller to ask gets the answer and a second call
// returns FALSE until something else is refused.
BOOL QvrObject::TakeRefusal() {
  const BOOL r = refused_;
  refused_ = FALSE;
  return r;
}

// Accessors that convert dates

void QvrObject::SetArchiveLogFromText(LPCTSTR text) {
  // A null text counts as empty, and an empty time makes the generators leave out the from clause.
  // Converting here means the generators can write the stored text as it is.
  archivedLogFromText_ = text ? text : "";
  ConvertDateText(archivedLogFromText_);
}
void QvrObject::SetUntilText(LPCTSTR text) {
  untilText_ = text ? text : "";
  ConvertDateText(untilText_);
}
void QvrObject::SetReportUntilText(LPCTSTR text) {
  reportUntilText_ = text ? text : "";
  ConvertDateText(reportUntilText_);
}
void QvrObject::SetReportAtText(LPCTSTR text) {
  reportAtText_ = text ? text : "";
  ConvertDateText(reportAtText_);
}
void QvrObject::SetCopyDestination(LPCTSTR file) {
  copyDestination_ = file ? file : "";
  SetModified(TRUE);
}

namespace {
// Returns 0 for anything that is not a plain size: empty text, trailing characters, a negative or
// too large number. The bound INT_MAX / 1000 is 2147483, so the product of at most 2147483000
// still fits an int. A megabyte counts as 1000 KB here: "5" gives 5000 with megabytes set and 5
// without.
int SizeInKB(const CString& text, int megabytes) {
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(text.GetString(), &end, 10);
  if (end == text.GetString() || *end != '\0' || errno == ERANGE || v < 0 || v > INT_MAX / 1000) return 0;
  return int(megabytes ? v * 1000 : v);
}
}  // namespace

// Hands back the text and unit as they were entered and returns the size in KB, which is what the
// setsize clause and the summary print.
int QvrObject::GetSetSize(CString& text, int& megabytes) const {
  text = setSize_;
  megabytes = setSizeInMegabytes_;
  return SizeInKB(setSize_, setSizeInMegabytes_);
}

int QvrObject::GetArchiveLogSetSize(CString& text, int& megabytes) const {
  text = archivedLogSetSize_;
  megabytes = archivedLogSetSizeInMegabytes_;
  return SizeInKB(archivedLogSetSize_, archivedLogSetSizeInMegabytes_);
}

// Asks the document's session, not the object's own, and answers FALSE when there is no document
// or session. SaveAll and RestoreAll use the answer to decide how long the saved layout is.
BOOL QvrObject::IsDBVersion7() {
  QvrDoc* doc = GetCurrentQvrDoc();
  CoWubSes* s = doc ? doc->GetSession() : nullptr;
  if (!s) return FALSE;
  short a = 0, b = 0, c = 0;
  return s->GetVersion(&a, &b, &c) == 7;
}

CoWubSes* QvrObject::GetCatalogSession() {
  QvrDoc* doc = GetCurrentQvrDoc();
  return doc ? doc->GetCatalogSession() : nullptr;
}

// The object's own session is a fallback for when there is no document at all; a document without
// a session means the option is not supported.
BOOL QvrObject::OptionSupported(short option) {
  QvrDoc* doc = GetCurrentQvrDoc();
  CoWubSes* s = doc ? doc->GetSession() : GetSession();
  return s && s->IsOptionSupported(option) == 1;
}

// Channels

void QvrObject::AddChannel(LPCTSTR name) {
  // A null or empty name and a name already in the list are ignored. The result of the load is not
  // looked at, so the name stays in the list even when the repository cannot supply its
  // parameters.
  if (!name || !*name) return;
  for (POSITION p = channels_.GetHeadPosition(); p;)
    if (channels_.GetNext(p) == name) return;
  channels_.AddTail(name);
  LoadChannelParams(name);
}

void QvrObject::RemoveChannel(LPCTSTR name) {
  for (POSITION p = channels_.GetHeadPosition(); p;) {
    // GetNext moves p on before the entry is removed, so p never points at a removed entry. The
    // position of the entry itself is kept in at.
    POSITION at = p;
    if (channels_.GetNext(p) == (name ? name : "")) channels_.RemoveAt(at);
  }
}

// Besides filling the list, this switches tapeChannel_ to disk unless the job was reopened, in
// which case the restored choice has to stay. A caller that wants just the names must save
// tapeChannel_ first, as Init does.
void QvrObject::GetDiskChannelNames(CStringList& list) {
  GetChannelNamesByDevice("DISK", list);
  if (!IsReopened()) tapeChannel_ = 0;
}

void QvrObject::GetTapeChannelNames(CStringList& list) {
  GetChannelNamesByDevice("TAPE", list);
  if (!IsReopened()) tapeChannel_ = 1;
}

// Appends to the list without emptying it. The channels are those recorded under the current
// connect string, and a failure is shown to the user and leaves the list with what it has.
void QvrObject::GetChannelNamesByDevice(LPCTSTR device, CStringList& list) {
  CoWubSes* repository = GetRepositorySession();
  if (!repository) {
    ShowDialog(GetAppMessage(12059));
    return;
  }
  QveParamSet params;
  params.AddItem(device ? device : "");
  params.AddItem(RetrieveConnectString().str());
  QveDataSet* rows = nullptr;
  try {
    repository->DoDataSQLAction("ChannelsName-ChannelDevice", &rows, &params, nullptr);
    for (int i = 0; rows && i < rows->NumRows(); ++i) list.AddTail(CString(rows->GetItem(i, 0)));
  } catch (const COleDispatchException& e) {
    QvxnMsgDlg(e.what()).DoModal();
  }
  delete rows;
}

// Loads one channel's row into the object's fields, overwriting whatever channel was there before.
// It also runs GetDefaultChannel, which changes tapeChannel_.
QvoResult QvrObject::LoadChannelParams(LPCTSTR channel) {
  CoWubSes* repository = GetRepositorySession();
  if (!repository) return Failure(12059, 3);
  QveParamSet params;
  params.AddItem(channel ? channel : "");
  params.AddItem(RetrieveConnectString().str());
  QveDataSet* rows = nullptr;
  try {
    repository->DoDataSQLAction("ChannelsParamInfo", &rows, &params, nullptr);
  } catch (const COleDispatchException& e) {
    delete rows;
    QvoResult r;
    r.SetFailure(e.what(), 3, 0);
    return r;
  }
  // A channel the repository does not know is a failed load.
  if (!rows || rows->NumRows() == 0) {
    delete rows;
    return Failure(12059, 3);
  }
  // The columns are read by position, so the order of the assignments below has to match the
  // columns of the named query.
  auto col = [&](int c) { return CString(rows->GetItem(0, c)); };
  channelName_ = col(0);
  SetFormatPattern(col(1));
  SetFormatDirectory(col(2));
  deviceType_ = col(3);
  channelNameOption_ = col(4);
  deviceTypeText_ = col(5);
  channelParams_ = col(6);
  kbytes_ = col(7);
  readRate_ = col(8);
  maxOpenFiles_ = col(9);
  channelDatabase_ = col(10);
  // The repository holds no separate switches for the limits: a limit counts as on when its text
  // is not empty.
  kbytesOn_ = !kbytes_.IsEmpty();
  readRateOn_ = !readRate_.IsEmpty();
  maxOpenFilesOn_ = !maxOpenFiles_.IsEmpty();
  delete rows;
  CString def;
  // The channel's own fields are already set at this point, so a failure of this second lookup
  // returns a failed result without undoing them.
  QvoResult r = GetDefaultChannel(def);
  defaultChannel_ = !def.IsEmpty() && def == channelName_;
  if (r.Failed()) return r;
  return QvoResult::SUCCESS;
}

QvoResult QvrObject::LoadOwnChannelParams() { return LoadChannelParams(GetName()); }

// Success with an empty name means that no default channel is recorded; failure means that the
// question could not be asked. When there is a default, a second query finds its device and sets
// tapeChannel_.
QvoResult QvrObject::GetDefaultChannel(CString& name) {
  name.Empty();
  CoWubSes* repository = GetRepositorySession();
  if (!repository) return Failure(12059, 3);
  QveDataSet* rows = nullptr;
  try {
    QveParamSet params;
    params.AddItem(RetrieveConnectString().str());
    repository->DoDataSQLAction("GetDefaultChannel", &rows, &params, nullptr);
    if (rows && rows->NumRows() > 0) name = rows->GetItem(0, 0);
    delete rows;
    // Clearing the pointer matters because the second query can throw before it sets rows, and the
    // handler would then delete the first result twice.
    rows = nullptr;
    if (!name.IsEmpty()) {
      QveParamSet p2;
      p2.AddItem(name.str());
      p2.AddItem(RetrieveConnectString().str());
      repository->DoDataSQLAction("ChannelsParamInfo", &rows, &p2, nullptr);
      // Column 3 is the device type, the same column that LoadChannelParams reads; any value other
      // than DISK counts as tape.
      if (rows && rows->NumRows() > 0) tapeChannel_ = rows->GetItem(0, 3) != "DISK";
    }
  } catch (const COleDispatchException&) {
    delete rows;
    return Failure(12016, 6);
  }
  delete rows;
  return QvoResult::SUCCESS;
}

QvoResult QvrObject::GetDefaultChannelDevice(CString& device) {
  device.Empty();
  CoWubSes* repository = GetRepositorySession();
  // A missing repository is not an error here: the device stays empty and the result is success,
  // unlike in GetDefaultChannel, which fails with message 12059.
  if (!repository) return QvoResult::SUCCESS;
  QveDataSet* rows = nullptr;
  try {
    QveParamSet params;
    params.AddItem(RetrieveConnectString().str());
    repository->DoDataSQLAction("GetDefaultChannelDevice", &rows, &params, nullptr);
    if (rows && rows->NumRows() > 0) device = rows->GetItem(0, 0);
  } catch (const COleDispatchException&) {
    delete rows;
    return Failure(12016, 6);
  }
  delete rows;
  return QvoResult::SUCCESS;
}

// Selections and summaries

void QvrObject::GetChannelListText(CString& text) const {
  for (POSITION p = channels_.GetHeadPosition(); p;) text += channels_.GetNext(p) + "\r\n\t";
}

// Names come from the object's database session, not from the repository. A failure is only
// traced, and entries added before it stay.
void QvrObject::LoadDatafileTablespaceNames() {
  CoWubSes* session = GetSession();
  if (!session) return;
  QveDataSet* rows = nullptr;
  try {
    session->DoDataSQLAction("Datafile-Tablespace-Names", &rows, nullptr, nullptr);
    for (int i = 0; rows && i < rows->NumRows(); ++i)
      AddDatafileEntry(rows->GetItem(i, 0).c_str(), rows->GetItem(i, 1).c_str());
  } catch (const std::exception& e) {
    QmrTrace("QvrObject: the datafile names cannot be read: %s", e.what());
  }
  delete rows;
}

// Both ends of the range start at the same moment, so SaveTime has real times to write even if no
// range is chosen.
void QvrObject::SetRangeTimesToNow() { archivedLogFromTime_ = untilTime_ = std::time(nullptr); }

void QvrObject::GetRenamedNewNamesText(CString& text) const {
  CStringList pairs;
  GetRenamedDatafilePairs(pairs);
  text = OpenList(pairs);
}

namespace {

void SummaryLine(CString& text, const CString& line) { text += "\r\n      " + line + "\r\n"; }

}  // namespace

void QvrObject::GetBackupSummaryText(CString& text) {
  if (includeControlfile_) SummaryLine(text, "Controlfiles are included");
  if (OptionSupported(8)) SummaryLine(text, "The Incremental level is:\t" + incrementalLevel_);
  if (deleteInput_) SummaryLine(text, "Delete the archive logs after they have been backed up");
  if (filesPerSetOn_) {
    SummaryLine(text, "Maximum files per set are:" + filesPerSet_);
  } else if (IsDBVersion7()) {
    CString size;
    int mb = 0;
    // The size is printed in KB whatever unit was entered: "5" in megabytes reads "Maximum size of
    // a backupset is:5000KB".
    text += Number("%s%d", "Maximum size of a backupset is:", GetSetSize(size, mb)) + "KB";
  }
  if (!tag_.IsEmpty()) SummaryLine(text, "The tag is:\t\t" + tag_);
}

void QvrObject::GetRestoreSummaryText(CString& text) const {
  if (untilOn_) text += "\r\n      Restore database until time: " + untilText_;
}

// Initialisation

QvoResult QvrObject::Init(LPCTSTR name, CoWubSes* session, long flags) {
  // The checks run from the general to the particular: the base object, the repository, the
  // channels, then the catalog logon. The channel check reads the repository, so it has to come
  // after CheckRepositorySession.
  QvoResult r = QvrBackupObject::Init(name, session, flags);
  if (r.Failed()) return r;
  SetRangeTimesToNow();
  r = CheckRepositorySession();
  if (r.Failed()) {
    AppMessageBox(GetAppMessage(12059), MB_OK, 0);
    return r;
  }
  // A failure with an empty text and cause 2 stands for a stop that the user has already been told
  // about. GetJobLibInfo returns the same pair when the user cancels.
  QvoResult stop;
  stop.SetFailure("", 2, 0);
  if (!GetNoChannelStep() && !catalogCommand_ && GetCheckChannels()) {
    CStringList disk, tape;
    // The two lookups below set tapeChannel_ as a side effect; the value is put back so that
    // merely checking for channels does not change the job's device.
    const int keep = tapeChannel_;
    GetDiskChannelNames(disk);
    GetTapeChannelNames(tape);
    tapeChannel_ = keep;
    const QvoType kind = GetType();
    UINT ask = 0;
    // These are the three kinds that GetCopyCommand writes a copy for, and they need a disk
    // channel; a tape channel alone is not enough. Other kinds accept either device, and kind 3 is
    // not checked.
    if (kind == 2 || kind == 19 || kind == 12) {
      if (disk.IsEmpty()) ask = 14079;
    } else if (kind != 3 && disk.IsEmpty() && tape.IsEmpty()) {
      ask = 14233;
    }
    if (ask) {
      // Yes: the main window's create command for a new channel.
      if (AppMessageBox(GetAppMessage(ask), MB_YESNO, 0) == IDYES) {
        if (QvrMainFrame* frame = GetQvrMainFrame()) frame->OnObjectCreate(3, 0, "", "");
      }
      // The object stops whichever answer was given, because the create command is a separate
      // action of the main window; the user starts again once a channel exists.
      return stop;
    }
  }
  QvrDoc* doc = GetCurrentQvrDoc();
  // The logon is asked for just when the document works with a recovery catalog; otherwise the
  // object is ready without one.
  if (doc && doc->UseRecoveryCatalog()) {
    CString connect;
    if (!doc->GetCatalogConnectString(connect) || connect.IsEmpty()) {
      // OK: the main window's catalog logon command.
      if (AppMessageBox(GetAppMessage(14080), MB_OKCANCEL, 0) == IDOK) {
        if (QvrMainFrame* frame = GetQvrMainFrame()) frame->OnCatalogConnect();
      }
      return stop;
    }
  }
  return QvoResult::SUCCESS;
}

// FALSE means that the submission itself failed, and then nothing is saved either. A job that
// cannot be saved in the library is reported but still gives TRUE, since it may already have been
// submitted.
BOOL QvrObject::SubmitJob() {
  if (GetSubmitJob()) {
    if (!GetJob().Submit(GetUniqueJobName(), TRUE)) return FALSE;
    // This has to follow Submit because it records the job under the id that GetJob returns. Its
    // result is dropped, so a failed record does not undo the submission.
    InsertBackupsetData();
  }
  if (GetSaveInLibrary()) {
    QvoResult r;
    if (!SaveJob(r)) AppMessageBox("Unknown error: Job cannot be saved", MB_OK, 0);
  }
  QvrDoc* doc = GetCurrentQvrDoc();
  // The views are refreshed when the focused object is of type 4, the same condition that
  // StoreScriptInCatalog uses.
  if (doc && doc->GetFocusedObjType() == 4) doc->UpdateAllViews(nullptr, 1, nullptr);
  return TRUE;
}

// Saved jobs and backup-set data

namespace {

// A failure of a named action: the server's text, or message 12016.
template <typename Fn>
QvoResult RunAction(Fn fn) {
  // Both kinds of failure come back with cause 3, and a result that nothing touched is returned
  // when fn does not throw.
  QvoResult r;
  try {
    fn();
  } catch (const COleDispatchException& e) {
    r.SetFailure(e.m_strDescription.c_str(), 3, 0);
  } catch (const std::exception&) {
    r.SetFailure("QVR", 12016, 3, 0);
  }
  return r;
}

// Whether the job library holds a saved job of that name under connect; a
// failure of the query is thrown on.
bool SavedJobExists(CoWubSes* repository, const std::string& job, const std::string& connect) {
  // It is called inside RunAction, which turns the rethrown failure into a result. The rows are
  // deleted before the rethrow because nothing else owns them.
  QveDataSet* rows = nullptr;
  QveParamSet ask;
  ask.AddItem(job);
  ask.AddItem(connect);
  try {
    repository->DoDataSQLAction("HXKGetJobLibInfo", &rows, &ask, nullptr);
  } catch (...) {
    delete rows;
    throw;
  }
  const bool exists = rows && rows->NumRows() > 0;
  delete rows;
  return exists;
}

// Writes local time as six ints from year to second, with the year and month in their everyday
// form: 5 March 2021 14:07:09 becomes 2021, 3, 5, 14, 7, 9. RestoreTime reads them in the same
// order.
void SaveTime(QvxcBuffer& b, time_t t) {
  struct tm tm {};
  localtime_r(&t, &tm);
  for (int v : {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec}) b.Save(v);
}

BOOL RestoreTime(QvxcBuffer& b, time_t& t) {
  int v[6] = {};
  BOOL ok = TRUE;
  // Restore stands before ok in the condition, so all six numbers are read even after one of them
  // fails.
  for (int& x : v) ok = b.Restore(x) && ok;
  if (!ok) return FALSE;
  // A time this program saved: a date of the calendar and a time of the day.
  if (v[0] < 1900 || v[0] > 9999 || v[1] < 1 || v[1] > 12 || v[2] < 1 || v[2] > 31 || v[3] < 0 || v[3] > 23 ||
      v[4] < 0 || v[4] > 59 || v[5] < 0 || v[5] > 59)
    return FALSE;
  struct tm tm {};
  tm.tm_year = v[0] - 1900;
  tm.tm_mon = v[1] - 1;
  tm.tm_mday = v[2];
  tm.tm_hour = v[3];
  tm.tm_min = v[4];
  tm.tm_sec = v[5];
  tm.tm_isdst = -1;  // the system decides on daylight saving
  t = mktime(&tm);
  // No day that the month lacks (31 February would move into March).
  struct tm back {};
  // mktime normalises an impossible date instead of refusing it, so the result is turned back into
  // a date and compared. For 31 April it gives 1 May; the day 1 differs from 31 and the time is
  // refused.
  return t != time_t(-1) && localtime_r(&t, &back) && back.tm_mday == v[2] && back.tm_mon == v[1] - 1 ? TRUE : FALSE;
}

// The count goes first because the buffer has no end mark for a list; RestoreList reads that many
// names.
void SaveList(QvxcBuffer& b, const CStringList& list) {
  b.Save(int(list.GetCount()));
  for (POSITION p = list.GetHeadPosition(); p;) b.Save(list.GetNext(p));
}

// Reads a list item, handing each name to add.
template <typename Add>
BOOL RestoreList(QvxcBuffer& b, Add add) {
  // A negative count is refused, while zero is a valid empty list. Names handed to add before a
  // later read fails are not taken back, one reason why LoadJobBlob tries the bytes on a copy.
  int n = 0;
  if (!b.Restore(n) || n < 0) return FALSE;
  for (int i = 0; i < n; ++i) {
    CString name;
    if (!b.Restore(name)) return FALSE;
    add(name);
  }
  return TRUE;
}

}  // namespace

// Without a repository there is nowhere to record the job, and that counts as success. The job id
// must already exist, so this belongs after a submission.
QvoResult QvrObject::InsertBackupsetData() {
  CoWubSes* repository = GetRepositorySession();
  if (!repository) return QvoResult::SUCCESS;
  return RunAction([&] {
    CString kind;
    GetJobTypeText(GetJobType(), kind);
    // A job type without a text is recorded under the unique job name, so the kind is not left
    // blank.
    if (kind.IsEmpty()) kind = GetUniqueJobName();
    CString id;
    id.Format("%lu", static_cast<unsigned long>(GetJob().GetJobId()));
    QveParamSet params;
    params.AddItem(id.str());
    params.AddItem(GetUniqueJobName().str());
    params.AddItem(kind.str());
    repository->DoVoidSQLAction("HXKInsertBackupsetData", &params, nullptr);
    QvrJob::RecordOperation(*repository, GetJob().GetJobId(), kind);
  });
}

BOOL QvrObject::StoreJobBlob() {
  // The buffer has to be filled before GetUsed and GetBuf are read for the blob.
  if (!DoSaveAll()) return FALSE;
  // The blob's name joins job and connect string, so the same job name can be kept for two
  // databases. LoadJobBlob must be given this full name, and both sides use blob number 11.
  const CString name = GetUniqueJobName() + "@" + RetrieveConnectString();
  return CoWubStmt::StoreBlob(11, GetUsed(), GetBuf(), GetRepositorySession(), name.GetString()) ? TRUE : FALSE;
}

// Looks first whether the job is in the library and then updates or inserts its row. The query and
// the write share one RunAction, so a failure of either gives the same kind of result.
QvoResult QvrObject::SaveJobLibInfo() {
  CoWubSes* repository = GetRepositorySession();
  if (!repository) return Failure(12059, 3);
  return RunAction([&] {
    const std::string job = GetUniqueJobName().str(), connect = RetrieveConnectString().str();
    const bool exists = SavedJobExists(repository, job, connect);
    QveParamSet params;
    if (exists) {
      // Parameters go by position: the first three are the new values, and job and connect at the
      // end pick out the row. That is why job appears twice.
      for (const std::string& v : {job, std::string(GetJobDescription().str()), std::string(GetJobBaseName().str()),
                                   job, connect})
        params.AddItem(v);
      repository->DoVoidSQLAction("HXKUpdateSavedJobs", &params, nullptr);
    } else {
      // The insert takes connect before the base name, an order that differs from the update's;
      // the two lists cannot be merged.
      for (const std::string& v : {job, std::string(GetJobDescription().str()), connect,
                                   std::string(GetJobBaseName().str())})
        params.AddItem(v);
      repository->DoVoidSQLAction("HXKInsertSavedJobs", &params, nullptr);
    }
  });
}

QvoResult QvrObject::GetJobLibInfo() {
  CoWubSes* repository = GetRepositorySession();
  if (!repository) return Failure(12059, 3);
  bool exists = false;
  QvoResult r = RunAction([&] {
    exists = SavedJobExists(repository, GetUniqueJobName().str(), RetrieveConnectString().str());
  });
  if (r.Failed()) return r;
  // The question comes up when a saved job of this name exists for this connect string. Cancel
  // gives the silent stop result, and any other answer lets the caller go on.
  if (exists && AppMessageBox(GetAppMessage(14084), MB_OKCANCEL, 0) == IDCANCEL) {
    QvoResult cancelled;
    cancelled.SetFailure("", 2, 0);
    return cancelled;
  }
  return QvoResult::SUCCESS;
}

BOOL QvrObject::LoadJobBlob(LPCTSTR blobName) {
  const CString name = blobName ? blobName : "";
  long size = 0;
  unsigned char* bytes = nullptr;
  CoWubSes* repository = GetRepositorySession();
  if (!CoWubStmt::LoadBlob(11, &size, &bytes, repository, name.GetString())) {
    // The bytes are released with free on each way out, also after a failed load; free accepts the
    // null that bytes starts with.
    free(bytes);
    std::string why = "there is no session to the repository";
    if (repository) repository->GetError(nullptr, nullptr, &why);
    CString text = GetAppMessage(14903);
    text.Replace("%1", name);
    // Without a session there is no server error to ask for, so the wording prepared above stays.
    text.Replace("%2", why.c_str());
    ShowDialog(text);
    return FALSE;
  }
  // An empty blob is not an error: the object keeps its present settings and the load succeeds.
  if (size <= 0 || !bytes) {
    free(bytes);
    return TRUE;
  }
  // Read into a copy first: a blob that is cut short, too long or not this
  // layout is refused before any field of the object changed.
  const std::vector<BYTE> data(bytes, bytes + size);
  free(bytes);
  // The trial restore runs all of RestoreAll on the copy, including AddChannel with its repository
  // queries, so loading a job with channels asks for their parameters twice.
  QvrObject probe(*this);
  probe.SetJobBaseName(GetJobBaseName());  // which layout the bytes have
  probe.SetBuf(data.data(), int(data.size()));
  if (!probe.DoRestoreAll()) {
    CString text = GetAppMessage(14904);
    text.Replace("%1", name);
    ShowDialog(text);
    return FALSE;
  }
  // The same bytes have just been read in full by the copy, so this second pass is the one that
  // changes the object.
  SetBuf(data.data(), int(data.size()));
  return DoRestoreAll();
}

// The base name decides which of the two layouts a buffer has, so it must be set before saving or
// restoring. The comparison is with a message text, which ties existing blobs to the wording of
// message 14218.
BOOL QvrObject::IsReportLayout() const { return GetJobBaseName() == GetAppMessage(14218); }

// Writes the fields in a fixed order with no tags or names between them. RestoreAll reads by
// position, so a field added, moved or removed here needs the same change there, and blobs saved
// before that no longer fit.
BOOL QvrObject::SaveAll() {
  if (!QvxcBuffer::SaveAll()) return FALSE;
  CStringList datafiles, tablespaces;
  GetDatafiles(datafiles);
  GetTablespaces(tablespaces);
  // The key carries the connect string too, but RestoreAll takes just the job name from it.
  const CString key = GetUniqueJobName() + "@" + RetrieveConnectString();
  if (IsReportLayout()) {
    Save(key);
    Save(GetReportType());
    Save(GetReportObjectKind());
    SaveList(*this, datafiles);
    SaveList(*this, tablespaces);
    for (int v : {needBackupCriterion_, reportDays_, reportIncremental_, obsoleteCriterion_, reportRedundancy_,
                  reportPointInTime_, reportUntilKind_, reportUntilScn_, reportUntilLogSeq_})
      Save(v);
    SaveTime(*this, reportUntilTime_);
    for (int v : {reportAtKind_, reportAtScn_, reportAtLogSeq_}) Save(v);
    SaveTime(*this, reportAtTime_);
    return TRUE;
  }
  // In this layout the key comes third, after the channel name and job type, while the report
  // layout starts with it.
  Save(channelName_);
  Save(GetJobType());
  Save(key);
  Save(GetBackupKind());
  SaveList(*this, datafiles);
  SaveList(*this, tablespaces);
  Save(includeControlfile_);
  Save(tapeChannel_);
  SaveList(*this, channels_);
  Save(GetArchiveLogMode());
  Save(archivedLogFromOn_);
  SaveTime(*this, archivedLogFromTime_);
  SaveTime(*this, untilTime_);
  Save(wizardDeleteInput_);
  Save(tag_);
  Save(incrementalLevel_);
  Save(filesPerSetOn_);
  Save(filesPerSet_);
  Save(formatPattern_);
  Save(formatDirectory_);
  Save(GetSchedule());
  Save(IsArchiveLogModeOn());
  // The size fields are a tail that exists just for a version 7 database. RestoreAll makes the
  // same test, so a job has to be read under the same kind of database as it was saved from.
  if (IsDBVersion7()) {
    Save(archivedLogSetSizeOn_);
    Save(setSizeOn_);
    Save(setSize_);
    Save(archivedLogSetSize_);
    Save(setSizeInMegabytes_);
    Save(archivedLogSetSizeInMegabytes_);
  }
  return TRUE;
}

// Mirrors SaveAll field by field. The small helpers below leave their outcome in ok, and the steps
// test it first, so reading stops at the first field that fails and the method returns FALSE.
BOOL QvrObject::RestoreAll() {
  if (!QvxcBuffer::RestoreAll()) return FALSE;
  BOOL ok = TRUE;
  auto name = [&]() {
    CString key;
    ok = Restore(key);
    // The job name is what stands before the first @: NIGHTLY@PROD gives NIGHTLY. A key without @
    // gives an empty name.
    const int at = key.Find('@');
    SetUniqueJobName(at < 0 ? CString() : key.Left(at));
  };
  auto number = [&](int& v) { ok = Restore(v); };
  auto text = [&](CString& v) { ok = Restore(v); };
  auto datafiles = [&]() { ok = RestoreList(*this, [&](const CString& n) { AddDatafile(n); }); };
  auto tablespaces = [&]() { ok = RestoreList(*this, [&](const CString& n) { AddTablespace(n); }); };
  int v = 0;
  if (IsReportLayout()) {
    name();
    if (ok) number(v), SetReportType(v);
    if (ok) number(v), SetReportObjectKind(v);
    if (ok) datafiles();
    if (ok) tablespaces();
    for (int* f : {&needBackupCriterion_, &reportDays_, &reportIncremental_, &obsoleteCriterion_, &reportRedundancy_,
                   &reportPointInTime_, &reportUntilKind_, &reportUntilScn_, &reportUntilLogSeq_})
      if (ok) number(*f);
    if (ok) ok = RestoreTime(*this, reportUntilTime_);
    for (int* f : {&reportAtKind_, &reportAtScn_, &reportAtLogSeq_})
      if (ok) number(*f);
    if (ok) ok = RestoreTime(*this, reportAtTime_);
    return ok;
  }
  text(channelName_);
  if (ok) number(v), SetJobType(v);
  if (ok) name();
  if (ok) number(v), SetBackupKind(v);
  if (ok) datafiles();
  if (ok) tablespaces();
  if (ok) number(includeControlfile_);
  if (ok) number(tapeChannel_);
  // AddChannel loads the channel's parameters into this object, including a format pattern and
  // directory. The saved pattern and directory are read further down, so they replace the loaded
  // ones.
  if (ok) ok = RestoreList(*this, [&](const CString& n) { AddChannel(n); });
  if (ok) number(v), SetArchiveLogMode(v);
  if (ok) number(archivedLogFromOn_);
  if (ok) ok = RestoreTime(*this, archivedLogFromTime_);
  if (ok) ok = RestoreTime(*this, untilTime_);
  if (ok) number(wizardDeleteInput_);
  if (ok) text(tag_);
  if (ok) text(incrementalLevel_);
  if (ok) number(filesPerSetOn_);
  if (ok) text(filesPerSet_);
  if (ok) text(formatPattern_);
  if (ok) text(formatDirectory_);
  CString schedule;
  if (ok) text(schedule), SetSchedule(schedule);
  if (ok) number(v), SetArchiveLogModeOn(v);
  // As in SaveAll, the tail is expected just for version 7; for other databases the layout ends
  // with the archive log switch.
  if (ok && IsDBVersion7()) {
    number(archivedLogSetSizeOn_);
    if (ok) number(setSizeOn_);
    if (ok) text(setSize_);
    if (ok) text(archivedLogSetSize_);
    if (ok) number(setSizeInMegabytes_);
    if (ok) number(archivedLogSetSizeInMegabytes_);
  }
  return ok;
}

// Command generation

CString QvrObject::OpenList(const CStringList& names) const {
  // The quote after the last name is left open: A and B give 'A', 'B and the caller adds the
  // closing quote together with what follows. An empty list gives an empty text, which the recover
  // commands test for.
  CString text;
  bool first = true;
  for (POSITION p = names.GetHeadPosition(); p;) {
    if (!first) text += "', ";
    text += "'";
    text += Lit(names.GetNext(p), "name");
    first = false;
  }
  return text;
}

CString QvrObject::TablespaceList() const {
  CStringList l;
  GetTablespaces(l);
  return OpenList(l);
}

CString QvrObject::DatafileList() const {
  CStringList l;
  GetDatafiles(l);
  return OpenList(l);
}

CString QvrObject::RenamedNewNamesList() const {
  CStringList pairs, names;
  GetRenamedDatafilePairs(pairs);
  bool isNew = true;
  // The pairs lie flat in one list, new name first and old name second, so each second entry is
  // skipped. StartRestoreCommand reads the list in the same order.
  for (POSITION p = pairs.GetHeadPosition(); p; isNew = !isNew) {
    const CString& n = pairs.GetNext(p);
    if (isNew) names.AddTail(n);
  }
  return OpenList(names);
}

void QvrObject::GetSetCommandIdCommand(CString& text, int part, int parts) {
  text.Format("%d:%d", part, parts);
  // For part 2 of 3 of a job called NIGHTLY the line reads set command id to '2:3NIGHTLY'; with
  // nothing between the count and the name.
  text = "set command id to '" + text + Lit(GetUniqueJobName(), "job name") + "';" + "\n";
}

// Has to be the first generator called for a command list, because it clears the refusal mark that
// later ones set. It writes an allocate command, and where needed a setlimit command, for the
// channels in the list; one with an unusable value is left out while the rest are still checked,
// so the user sees the other refusals too.
int QvrObject::GetAllocateChannelCommands(CString& text) {
  // A command list starts here: no refusal of an earlier list counts.
  refused_ = FALSE;
  if (channels_.IsEmpty()) return 0;
  for (POSITION p = channels_.GetHeadPosition(); p;) {
    const CString name = channels_.GetNext(p);
    // The name is written unquoted: only an identifier can be.
    if (!IsChannelName(name)) {
      CString why;
      why.FormatMessage(GetAppMessage(14900), name.GetString());
      AppMessageBox(why, MB_OK | MB_ICONSTOP, 0, 14900);
      refused_ = TRUE;
      continue;
    }
    // The load overwrites the object's channel fields, so all that follows in this turn describes
    // this channel. After the loop the fields hold the last channel loaded.
    if (LoadChannelParams(name).Failed()) {
      AppMessageBox(GetAppMessage(12059), MB_OK, 0);
      continue;
    }
    const long long kMost = INT_MAX;
    // The tests stop at the first bad limit, so a channel shows one number message at most. A
    // limit that is switched off is not checked, as it is not written either.
    if ((maxOpenFilesOn_ && !CheckNumber(maxOpenFiles_, "maxopenfiles", 1, kMost)) ||
        (readRateOn_ && !CheckNumber(readRate_, "readrate", 1, kMost)) ||
        (kbytesOn_ && !CheckNumber(kbytes_, "kbytes", 1, kMost)))
      continue;
    // The mark is set aside so that the Lit calls below show whether this very channel was
    // refused. If an earlier channel was refused and this one is fine, its command is still
    // written and the mark is set again afterwards.
    const BOOL before = refused_;
    refused_ = FALSE;
    CString command = "allocate channel " + name;
    // The device is chosen in this order: disk, then the channel name option if there is one, and
    // last the quoted device type text.
    if (deviceType_ == "DISK")
      command += " type disk";
    else if (!channelNameOption_.IsEmpty())
      command += " name '" + Lit(channelNameOption_, "channel name option") + "'";
    else
      command += " type '" + Lit(deviceTypeText_, "device type") + "'";
    if (!formatDirectory_.IsEmpty() && !formatPattern_.IsEmpty()) {
      // A tape format is the pattern alone. For disk the directory and pattern are joined with
      // nothing between them, so the directory must bring its own closing separator.
      if (tapeChannel_)
        command += " format '" + Lit(formatPattern_, "format") + "'";
      else
        command += " format '" + Lit(formatDirectory_ + formatPattern_, "format") + "'";
    }
    if (!channelParams_.IsEmpty()) command += " params '" + Lit(channelParams_, "channel parameters") + "'";
    const BOOL thisRefused = refused_;
    refused_ = before || thisRefused;
    if (thisRefused) continue;
    // The limits go into a command of their own after the allocation, since it refers to the
    // channel by name. With 8 open files and a read rate of 100 for channel c1 it reads setlimit
    // channel c1 maxopenfiles 8 readrate 100;
    CString limits;
    if (maxOpenFilesOn_) limits += " maxopenfiles " + maxOpenFiles_;
    if (readRateOn_) limits += " readrate " + readRate_;
    if (kbytesOn_) limits += " kbytes " + kbytes_;
    text += command + "; " + "\n";
    if (!limits.IsEmpty()) text += "setlimit channel " + name + limits + "; " + "\n";
  }
  // 1 says that the list had channels, not that a command was written; refusals are known through
  // refused_.
  return 1;
}

// Returns whether an until clause was written, not whether anything was. That clause ends in a
// blank and the from clause does not, which AppendRestoredLogRange needs to know for its spacing.
BOOL QvrObject::AppendArchivedLogRange(CString& text, BOOL untilApplies) {
  if (archivedLogFromOn_ && !archivedLogFromText_.IsEmpty())
    text += " from time '" + Lit(archivedLogFromText_, "from time") + "'";
  if (untilApplies && !untilText_.IsEmpty()) {
    text += " until time '" + Lit(untilText_, "until time") + "' ";
    return TRUE;
  }
  return FALSE;
}

BOOL QvrObject::CheckPageNumbers(BOOL incremental) const {
  const long long kMost = INT_MAX;
  BOOL ok = TRUE;
  // The three checks are separate statements so that each bad number gets its own message, instead
  // of the first one hiding the others. The level is checked just when the command will contain
  // it.
  if (incremental && !CheckNumber(incrementalLevel_, "incremental level", 0, 4)) ok = FALSE;
  if (maxCorruptOn_ && !CheckNumber(maxCorrupt_, "maxcorrupt", 0, kMost)) ok = FALSE;
  if (filesPerSetOn_ && !CheckNumber(filesPerSet_, "filesperset", 1, kMost)) ok = FALSE;
  return ok;
}

// Writes its numbers unquoted and unchecked, so CheckPageNumbers must have passed with the same
// incremental value. It opens a parenthesis that the caller closes after adding the object and
// options.
void QvrObject::StartBackupCommand(CString& text, BOOL incremental) {
  if (incremental)
    text = "backup incremental level " + incrementalLevel_;
  else
    text = "backup full ";
  if (maxCorruptOn_) text += " maxcorrupt " + maxCorrupt_;
  if (noChecksum_) text += " nochecksum ";
  text += "\n";
  text += "   (";
}

void QvrObject::GetBackupCommand(CString& text) {
  const QvoType kind = GetType();
  // The two archive log kinds are backed up in full whatever level is set. For other kinds the
  // level is used when the database supports option 8.
  const BOOL incremental = kind != 12 && kind != 11 && OptionSupported(8);
  // A value that is no whole number is not written: the job is refused.
  if (!CheckPageNumbers(incremental)) {
    // The text is emptied so that no half command is left; the mark set by CheckNumber keeps the
    // job from being written.
    text.Empty();
    return;
  }
  StartBackupCommand(text, incremental);
  const CString name = Lit(GetName(), "name");
  switch (kind) {
    case 16387: text += " database "; break;
    case 18: text += " tablespace '" + name + "' "; break;
    case 19: text += " datafile '" + name + "' "; break;
    case 11: text += " archivelog all "; break;
    case 12:
      // Mode 1 backs up the range given by the from and until texts, and mode 0 takes all logs.
      if (GetArchiveLogMode() == 1) {
        text += " archivelog ";
        AppendArchivedLogRange(text, TRUE);
      } else if (GetArchiveLogMode() == 0) {
        text += " archivelog all ";
      }
      break;
    default: break;
  }
  if (!tag_.IsEmpty() && kind != 12) text += " tag '" + Lit(tag_, "tag") + "' ";
  if (!backupParams_.IsEmpty()) text += " params '" + Lit(backupParams_, "backup parameters") + "' ";
  if (includeControlfile_) text += " include current controlfile ";
  if (deleteInput_) text += " delete input ";
  if (filesPerSetOn_) text += " filesperset " + filesPerSet_ + " ";
  text += ");";
}

void QvrObject::GetWizardBackupCommand(CString& text, int k) {
  // Here k picks the object: 0 the database, 1 tablespaces, 2 datafiles, 4 all archive logs and 5
  // a range of them. The log choices get neither an incremental level nor a tag nor the control
  // file.
  const bool logs = k == 4 || k == 5;
  if (!CheckPageNumbers(!logs && OptionSupported(8))) {
    text.Empty();
    return;
  }
  StartBackupCommand(text, !logs && OptionSupported(8));
  switch (k) {
    case 0: text += " database "; break;
    // The list ends with its last quote open, so the quote added here closes the last name; the
    // datafile list below works the same way.
    case 1: text += " tablespace " + TablespaceList() + "' "; break;
    case 2: text += " datafile " + DatafileList() + "' "; break;
    case 4: text += " archivelog all "; break;
    case 5:
      text += " archivelog ";
      if (archivedLogFromOn_ && !archivedLogFromText_.IsEmpty())
        text += " from time '" + Lit(archivedLogFromText_, "from time") + "'";
      if ((untilOn_ || GetArchiveLogMode() == 1) && !untilText_.IsEmpty())
        text += " until time '" + Lit(untilText_, "until time") + "' all";
      break;
    default: break;
  }
  if (!logs && !tag_.IsEmpty()) text += " tag '" + Lit(tag_, "tag") + "' ";
  if (!backupParams_.IsEmpty()) text += " params '" + Lit(backupParams_, "backup parameters") + "' ";
  if (!logs && includeControlfile_) text += " include current controlfile ";
  // The wizard has its own delete switch, apart from the deleteInput_ that GetBackupCommand reads,
  // and it applies to logs alone.
  if (logs && wizardDeleteInput_) text += " delete input ";
  const bool v7 = IsDBVersion7();
  CString sizeText;
  int mb = 0;
  if (k == 0 || k == 1 || k == 2) {
    if (!v7) {
      if (filesPerSetOn_) text += " filesperset " + filesPerSet_ + " ";
    } else if (setSizeOn_) {
      if (filesPerSetOn_)
        text += " filesperset " + filesPerSet_ + " ";
      else
        text += Number("%s%d ", " setsize ", GetSetSize(sizeText, mb));
    }
  } else {
    // A size limit is a version 7 matter, and for logs it wins over the number of files. "200" in
    // megabytes gives setsize 200000, because GetArchiveLogSetSize returns KB.
    if (v7 && archivedLogSetSizeOn_)
      text += Number("%s%d ", " setsize ", GetArchiveLogSetSize(sizeText, mb));
    else if (filesPerSetOn_)
      text += " filesperset " + filesPerSet_ + " ";
  }
  text += ");";
}

void QvrObject::GetCopyCommand(CString& text) {
  const QvoType kind = GetType();
  text.Empty();
  if (kind == 19) text = " copy datafile ";
  else if (kind == 2) text = " copy current controlfile ";
  else if (kind == 12) text = " copy archivelog ";
  // The current control file is not copied by name, so kind 2 gets no source; its command goes
  // straight on to the destination.
  if (kind != 2) text += " '" + Lit(GetName(), "name") + "'";
  text += " to '" + Lit(copyDestination_, "copy destination") + "'";
  if (!tag_.IsEmpty()) text += " tag '" + Lit(tag_, "tag") + "' ";
  text += " ;";
}

void QvrObject::GetSwitchCommand(CString& text) {
  text = "switch datafile '" + Lit(GetName(), "name") + "' to datafilecopy ";
  // Choice 1 finds the copy by its tag and choice 2 by its file name. Both branches also write the
  // closing semicolon.
  if (switchChoice_ == 1) text += " tag '" + Lit(tag_, "tag") + "';";
  else if (switchChoice_ == 2) text += "'" + Lit(switchCopyName_, "datafile copy") + "';";
}

void QvrObject::GetRecoverCommand(CString& text) {
  const QvoType kind = GetType();
  text.Empty();
  // A point in time is set for a whole database alone, and the set command must stand before the
  // recover command that it governs.
  if (kind == 16387 && untilOn_ && !untilText_.IsEmpty())
    text += "set until time '" + Lit(untilText_, "until time") + "';" + "\r\n";
  text += "recover ";
  if (kind == 16387) {
    text += " database; ";
  } else if (kind == 18) {
    text += " tablespace '" + Lit(GetName(), "name") + "';";
  } else if (kind == 19) {
    CString list = RenamedNewNamesList();
    // Renamed datafiles take the place of the object's own name. The fallback leaves its quote
    // open just as OpenList does, so the closing quote on the next line fits both cases.
    if (list.IsEmpty()) list = "'" + Lit(GetName(), "name");
    text += " datafile " + list + "';";
  }
}

// Writes the set commands that must come before restore: new names, archive destination and until
// time. It empties the text first, so it has to be the first step, and it returns whether there
// are renamed files that a switch command may follow.
BOOL QvrObject::StartRestoreCommand(CString& text, BOOL archiveDestination, BOOL untilTime) {
  text.Empty();
  CStringList pairs;
  GetRenamedDatafilePairs(pairs);
  for (POSITION p = pairs.GetHeadPosition(); p;) {
    const CString newName = pairs.GetNext(p);
    // The list holds the new name first, while the command wants the old one first, hence the
    // crossed order below. The test of p keeps a list with an odd count from being read past its
    // end.
    const CString oldName = p ? pairs.GetNext(p) : CString();
    text += "set newname for datafile '" + Lit(oldName, "name") + "' to '" + Lit(newName, "new name") + "'; \n\r";
  }
  const CString destination = GetArchiveLogDestination();
  if (!destination.IsEmpty() && archiveDestination)
    text += "set archivelog destination '" + Lit(destination, "archive destination") + "';\n\r";
  if (untilTime && untilOn_ && !untilText_.IsEmpty())
    text += "set until time '" + Lit(untilText_, "until time") + "';" + "\r\n";
  return pairs.IsEmpty() ? FALSE : TRUE;
}

BOOL QvrObject::AppendRestoredLogRange(CString& text) {
  // FALSE tells the caller that no range is in use and that it has to name the archive log itself.
  // TRUE means that the range has been written.
  if (GetArchiveLogMode() != 1) return FALSE;
  text += " archivelog ";
  // The until clause ends in a blank; without it one separates the words.
  const BOOL until = AppendArchivedLogRange(text, TRUE);
  if (wizardDeleteInput_) text += until ? "delete input" : " delete input";
  return TRUE;
}

void QvrObject::GetRestoreCommand(CString& text) {
  const QvoType kind = GetType();
  // The archive destination matters just for logs, and the until time just for the database and
  // the control file.
  const BOOL renamed = StartRestoreCommand(text, kind == 12, kind == 16387 || kind == 2);
  text += "restore ( ";
  const CString name = Lit(GetName(), "name");
  switch (kind) {
    case 16387: text += " database"; break;
    // This case closes the parenthesis itself because a replicate command follows in the same
    // text. The end of the command below therefore adds just a semicolon for kind 2.
    case 2: text += "controlfile to '" + name + "');\n\r" + "replicate controlfile from '" + name + "'"; break;
    case 18: text += " tablespace '" + name + "'"; break;
    case 19: text += " datafile '" + name + "'"; break;
    case 12:
      if (!AppendRestoredLogRange(text)) text += " archivelog '" + name + "'";
      break;
    default: break;
  }
  if (!tag_.IsEmpty()) text += " from tag '" + Lit(tag_, "tag") + "' ";
  text += kind == 2 ? ";\n\r" : " );\n\r";
  // Switching takes a rename and the user's choice here; GetWizardRestoreCommand switches whenever
  // files were renamed.
  if (renamed && switchAfterRestore_) text += "switch datafile all; \n\r";
}

void QvrObject::GetWizardRestoreCommand(CString& text, int s) {
  // The wizard's s is 0 for the database, 1 for tablespaces, 2 for datafiles and 3 for archive
  // logs. These are not the k values of GetWizardBackupCommand, where logs are 4 and 5.
  const BOOL renamed = StartRestoreCommand(text, s == 3, s == 0);
  text += "restore (";
  switch (s) {
    case 0: text += " database"; break;
    case 1: text += " tablespace " + TablespaceList() + "'"; break;
    case 2: text += " datafile " + DatafileList() + "'"; break;
    case 3:
      if (!AppendRestoredLogRange(text)) text += " archivelog '" + Lit(GetName(), "name") + "'";
      break;
    default: break;
  }
  if (!tag_.IsEmpty()) text += " from tag '" + Lit(tag_, "tag") + "' ";
  text += ");\n\r";
  if (renamed) text += "switch datafile all; \n\r";
}

void QvrObject::GetWizardRecoverCommand(CString& text, int s) {
  text.Empty();
  if (s == 0 && untilOn_ && !untilText_.IsEmpty())
    text += "set until time '" + Lit(untilText_, "until time") + "';" + "\r\n";
  text += "recover ";
  if (s == 0) {
    text += " database ;";
  } else if (s == 1) {
    text += " tablespace " + TablespaceList() + "';";
  } else if (s == 2) {
    CString list = RenamedNewNamesList();
    // Without renamed files the datafiles chosen in the wizard are used. Both lists leave the last
    // quote open, so one closing quote serves either.
    if (list.IsEmpty()) list = DatafileList();
    text += " datafile " + list + "';";
  }
}

void QvrObject::GetReportCommand(CString& text) {
  text = "report ";
  // Need backup and unrecoverable reports go on to name a database, tablespaces or datafiles.
  // Obsolete and schema reports write their own semicolon and clear this flag, which ends the
  // method after the first switch.
  bool objectPart = true;
  switch (GetReportType()) {
    case 0:
      text += "need backup ";
      // A days criterion of 7 on the whole database gives report need backup days 7 database; once
      // the object part is added. These values are ints already, so they need no CheckNumber.
      if (needBackupCriterion_ == 0) text += Number("%s %d ", "incremental", reportIncremental_);
      else if (needBackupCriterion_ == 1) text += Number("%s %d ", "days", reportDays_);
      break;
    case 1: text += "unrecoverable "; break;
    case 2:
      objectPart = false;
      text += "obsolete ";
      if (obsoleteCriterion_ == 0) text += Number("%s %d ", "redundancy", reportRedundancy_);
      else if (obsoleteCriterion_ == 1) text += "orphan ";
      if (reportPointInTime_) {
        if (reportUntilKind_ == 0) text += "until time '" + Lit(reportUntilText_, "until time") + "';";
        else if (reportUntilKind_ == 1) text += Number("%s %d;", "until scn ", reportUntilScn_);
        else if (reportUntilKind_ == 2) text += Number("%s %d ", "until logseq", reportUntilLogSeq_) + "thread 1;";
        else QmrAssertFailedLine(kSource, __LINE__);
      } else {
        text += ";";
      }
      break;
    case 3:
      objectPart = false;
      text += "schema ";
      if (reportAtKind_ == 0) text += "at time '" + Lit(reportAtText_, "at time") + "';";
      else if (reportAtKind_ == 1) text += Number("%s %d;", "at scn ", reportAtScn_);
      else if (reportAtKind_ == 2) text += Number("%s %d ", "at logseq", reportAtLogSeq_) + "thread 1;";
      else QmrAssertFailedLine(kSource, __LINE__);
      break;
    default: QmrAssertFailedLine(kSource, __LINE__); break;
  }
  if (!objectPart) return;
  switch (GetReportObjectKind()) {
    case 0: text += "database;"; break;
    case 1: text += "tablespace " + TablespaceList() + "';"; break;
    case 2: text += "datafile " + DatafileList() + "';"; break;
    default: break;
  }
}

void QvrObject::GetExecuteScriptCommand(CString& text) {
  text = "execute script '" + Lit(storedScriptName_, "stored script name") + "';" + "\n";
}

namespace {

// A column read as a signed 32-bit integer, as the blocks write it.
int32_t Int32(const std::string& text) { return int32_t(std::strtoll(text.c_str(), nullptr, 10)); }

}  // namespace

// Opens a block that the caller has to complete with its own statements and an end. It declares
// the variable line for the caller's use and sets the database in the ledger before any script
// call.
CString QvrObject::CatalogBlockPreamble(const std::string& dbId, const std::string& dbName, const std::string& resetScn,
                                        const std::string& resetTime) {
  CString b;
  b += "declare\n";
  b += "db_name     varchar2(8);\n";
  b += "reset_scn   number;\n";
  b += "reset_time  date;\n";
  b += "db_id       number;\n";
  b += "line\t\t\tvarchar2(1024);\n";
  b += "begin\n";
  b += "db_name := '" + Q(dbName.c_str()) + "';\n";
  // The ids pass through Int32 and are printed as numbers, so no other characters of the column
  // text can reach the block.
  CString n;
  n.Format("%s%d%s", "db_id := ", Int32(dbId), ";");
  b += n + "\n";
  n.Format("%s%d%s", "reset_scn := ", Int32(resetScn), ";");
  b += n + "\n";
  // The format in to_date has to match the way the named query writes the reset time.
  b += "reset_time := to_date('" + Q(resetTime.c_str()) + "','MM-DD-YYYY HH24:MI:SS');\n";
  b += "stw_ledger.setDatabase(db_name, reset_scn, reset_time ,db_id);\n";
  return b;
}

BOOL QvrObject::StoreScriptInCatalog(LPCTSTR scriptName, LPCTSTR commandText) {
  // A refused value (shown) keeps the list out of the catalog too.
  if (TakeRefusal()) return FALSE;
  CoWubSes* catalog = GetCatalogSession();
  if (!catalog) {
    AppMessageBox(GetAppMessage(14210), MB_OK, 0);
    return FALSE;
  }
  QvrDoc* doc = GetCurrentQvrDoc();
  if (!doc || !doc->UseRecoveryCatalog()) {
    AppMessageBox(GetAppMessage(14211), MB_OK, 0);
    QmrAssertFailedLine(kSource, __LINE__);
    return FALSE;
  }
  BOOL result = FALSE;
  QveDataSet* info = nullptr;
  try {
    // The database's identity is read from the target session, while the finished block runs on
    // the catalog session.
    CoWubSes* target = doc->GetSession();
    if (target) target->DoDataSQLAction("GetInfoForSetdatabase", &info, nullptr, nullptr);
    if (!info || info->NumRows() == 0) {
      // This way out skips the delete at the end of the method, so the rows are released here.
      delete info;
      AppMessageBox(GetAppMessage(12016), MB_OK, 0);
      return FALSE;
    }
    CString block = CatalogBlockPreamble(info->GetItem(0, 0), info->GetItem(0, 1), info->GetItem(0, 2),
                                         info->GetItem(0, 3));
    // The name is a literal of the block like every other value: its quotes are doubled.
    block += "stw_ledger.replaceScript('" + Q(scriptName ? scriptName : "") + "');\n";
    // The command text is cut at its LFs and each piece gets a CR LF of its own. For "a;\nb;\n"
    // the cuts are at 2 and 5, which gives the lines a; and b;. A line is written when its LF is
    // found, so text after the last LF is not stored.
    const std::string text = commandText ? commandText : "";
    size_t from = 0;
    for (size_t lf = text.find('\n'); lf != std::string::npos; from = lf + 1, lf = text.find('\n', from)) {
      const CString piece = (text.substr(from, lf - from) + "\r\n").c_str();
      block += "line := '" + Q(piece) + "';" + "stw_ledger.putLine(line);\n";
    }
    block += "stw_ledger.commitChanges;\t\n";
    block += "end;\n";
    CoWubStmt stmt;
    stmt.SetSession(catalog);
    stmt.SetSQLText(block.str());
    // DoSQL reports a failed statement by returning 1 rather than by throwing, so both ways of
    // failing are handled.
    if (stmt.DoSQL() == 1) {
      short code = 0, number = 0;
      std::string error;
      stmt.GetError(&code, &number, &error);
      AppMessageBox(CString(error.c_str()), MB_OK, 0);
      result = FALSE;
    } else {
      result = TRUE;
    }
  } catch (const COleDispatchException& e) {
    AppMessageBox(CString(e.m_strDescription.c_str()), MB_OK, 0);
    result = FALSE;
  }
  delete info;
  if (doc->GetFocusedObjType() == 4) doc->UpdateAllViews(nullptr, 1, nullptr);
  return result;
}

// Turns a month number at the front into its name: 03/15/1999 10:00 becomes Mar 15 1999 10:00, the
// form of the date format set in the job script. The text is replaced only at the very end, so one
// that does not fit is left as it was, and a converted text without separators passes through
// unchanged.
void QvrObject::ConvertDateText(CString& text) {
  static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::string rest = text.str(), prefix;
  for (int pass = 0; pass < 2; ++pass) {
    // A slash is looked for first, and a dash counts just when no slash is left in the rest. The
    // day in the second pass is taken over without a check.
    size_t cut = rest.find('/');
    if (cut == std::string::npos) cut = rest.find('-');
    if (cut == std::string::npos) return;
    const std::string part = rest.substr(0, cut);
    rest.erase(0, cut + 1);
    if (pass == 0) {
      char* end = nullptr;
      long n = std::strtol(part.c_str(), &end, 10);
      // The month must be a number from 1 to 12 with nothing after it; the range also keeps the
      // index into kMonths valid.
      if (part.empty() || *end != '\0' || n < 1 || n > 12) return;
      prefix += std::string(kMonths[n - 1]) + " ";
    } else {
      prefix += part + " ";
    }
  }
  text = prefix + rest;
}

// The job script

CString QvrObject::JobScriptText(BOOL catalog, BOOL debug) {
  // The two tables differ in how many backslashes stand before the quotes around the script file.
  // kExecA is written into the branch for a missing plov, which runs plov80, and kExecB into the
  // branch for plov itself.
  static const char* const kExecA[2][2] = {
      // [catalog][debug]
      {"set outx [exec $PLovexe target $TargetConnectStr  cmdfile \\\\\"$PLovScriptFile\\\\\" nocatalog]",
       "set outx [exec $PLovexe target $TargetConnectStr cmdfile \\\\\"$PLovScriptFile\\\\\" nocatalog debug]"},
      {"set outx [exec $PLovexe target $TargetConnectStr rcvcat $PLovConnectStr cmdfile \\\\\"$PLovScriptFile\\\\\"]",
       "set outx [exec $PLovexe target $TargetConnectStr rcvcat \\\\\"$PLovConnectStr\\\\\" cmdfile "
       "\\\\\"$PLovScriptFile\\\\\"  debug]"}};
  static const char* const kExecB[2][2] = {
      {"set outx [exec $PLovexe target $TargetConnectStr  cmdfile \\\"$PLovScriptFile\\\" nocatalog]",
       "set outx [exec $PLovexe target $TargetConnectStr cmdfile \\\"$PLovScriptFile\\\" nocatalog debug]"},
      {"set outx [exec $PLovexe target $TargetConnectStr rcvcat $PLovConnectStr cmdfile \\\"$PLovScriptFile\\\"]",
       "set outx [exec $PLovexe target $TargetConnectStr rcvcat $PLovConnectStr cmdfile \\\"$PLovScriptFile\\\" "
       "debug]"}};
  const int c = catalog ? 1 : 0, d = debug ? 1 : 0;
  CString s;
  auto line = [&](const char* l) {
    s += l;
    s += "\n";
  };
  line("#Tamber Restore Steward");
  line("#Tcl script to invoke Tamber8 PLov in batch mode");
  line("set env(NLS_LANG) american");
  // This format matches what ConvertDateText makes of the entered dates; changing one without the
  // other would make the times in the commands unreadable to the tool.
  line("set env(NLS_DATE_FORMAT) \"MON DD YYYY HH24:MI:SS\"");
  // The command list is expected as the first input file of the job, the same file that
  // WriteJobScript removes after a refusal.
  line("set PLovScriptFile [lindex $qmrmsg(qmrinput) 0]");
  // The catalog logon arrives as job variables: no password is in this file.
  if (catalog) line("set PLovConnectStr \"$KYB_RC_USER/$KYB_RC_PASSWORD@$KYB_RC_SERVICE\"");
  line("set TargetConnectStr \"$KYB_USER/$KYB_PASSWORD@$KYB_SERVICE\"");
  line("if [info exists env(TAMBER_HOME)] {");
  line("set env(TAMBER_HOME) [TAMBER_HOME]");
  line("}");
  line("set PLovexe [concatname [list $qmrmsg(qmrhome) bin plov]]");
  line("set result -1");
  // The outcome of this test picks the program: 0 leads to plov80 and 1 keeps plov. Both branches
  // leave the tool's output in outx.
  line("set result [file exists $PLovexe]");
  line("if {$result <= 0} {");
  line("set PLovexe [concatname [list $qmrmsg(qmrhome) bin plov80]]");
  line(kExecA[c][d]);
  line("}");
  line("if {$result > 0} {");
  line(kExecB[c][d]);
  line("}");
  // The script judges by the output text: when it contains PLOV-00569 the job is failed with that
  // output, and otherwise the output is printed.
  line("if {[regexp {PLOV-00569} $outx] == 1} {");
  line("\tqmrfail $outx ");
  line("} else {");
  line("puts $outx");
  line("}");
  return s;
}

// Writes the Tcl script to a temporary file and hands its path to the job. The job learns the path
// only after the file is complete and closed, so no failure on the way leaves it pointing at a
// partial script.
BOOL QvrObject::WriteJobScript() {
  if (TakeRefusal()) {
    // A value of the command list was refused (shown): the command file just
    // written goes, and no job is set up.
    const CWvkStringList& inputs = GetJob().GetInputFiles();
    if (!inputs.IsEmpty()) unlink(inputs.GetHead().GetString());
    return FALSE;
  }
  QvrDoc* doc = GetCurrentQvrDoc();
  CString connect;
  BOOL catalog = FALSE;
  // The catalog form of the script needs both the document's choice and a logon that is not empty;
  // otherwise the nocatalog form is written.
  if (doc) catalog = doc->UseRecoveryCatalog() && doc->GetCatalogConnectString(connect) && !connect.IsEmpty();
  // Only the presence of the logon was of interest, so its characters are overwritten as soon as
  // that is known.
  std::fill(connect.str().begin(), connect.str().end(), '\0');
  CoWubSes* session = doc ? doc->GetSession() : nullptr;
  // The script takes its target logon from job variables, so a credential must be on record for
  // the session before a job is set up.
  if (!doc || !session || !doc->GetCredential(session)) {
    ShowDialog(GetAppMessage(14082));
    return FALSE;
  }
  const BOOL debug = doc->GetPLovDebug() != 0;
  const std::string dir = std::string(QvxxUtility::GetTamberHome().str()) + "/fenrod/temp";
  plat::TempFile file;
  try {
    file = plat::CreateTempFile(dir, "hxkt", "", true);
  } catch (const std::system_error& e) {
    // The name and the file are made together: no free name is 14083, a
    // folder in which no file can be created is 10006.
    QmrTrace("QvrObject: no job script in %s: %s", dir.c_str(), e.what());
    ShowDialog(GetAppMessage(e.code().value() == EEXIST ? 14083 : 10006));
    return FALSE;
  } catch (const std::exception& e) {
    QmrTrace("QvrObject: no job script in %s: %s", dir.c_str(), e.what());
    ShowDialog(GetAppMessage(14083));
    return FALSE;
  }
  // Text mode: every line ends with CR LF on disk.
  const CString text = JobScriptText(catalog, debug);
  std::string bytes;
  for (char ch : text.str()) {
    // A CR is put before each LF, so "a\nb\n" grows from 4 to 6 bytes. The length to write is
    // therefore that of bytes, not of the text.
    if (ch == '\n') bytes += '\r';
    bytes += ch;
  }
  size_t done = 0;
  bool ok = true;
  while (done < bytes.size()) {
    // write may take fewer bytes than asked, so the loop goes on from done: if 1000 of 1500 bytes
    // are taken, the next call offers 500. An interrupted call is repeated, and a return of zero
    // counts as a failure so that the loop cannot spin.
    ssize_t n = write(file.fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += size_t(n);
  }
  // An error of an earlier write may be reported only on close, so a failed close also makes the
  // script unusable.
  if (close(file.fd) != 0) ok = false;
  if (!ok) {
    // The partly written script goes: no job could run it.
    unlink(file.path.c_str());
    ShowDialog(GetAppMessage(10007));
    return FALSE;
  }
  GetJob().SetScriptFile(file.path.c_str());
  return TRUE;
}

namespace {

// The document's catalog jobs ("register database;") are release-8 objects
// of type 0 marked as catalog commands; the document makes them by this name.
[[maybe_unused]] const bool kCatalogCommandRegistered = [] {
  // The lambda runs once during static initialisation, so the name is registered without any call
  // from elsewhere. The variable exists for that effect alone.
  QvrClassEntry entry;
  entry.create = []() -> QvoSessObject* {
    // Each call makes a new object and passes the pointer out, so whoever asks the factory for it
    // takes over its lifetime.
    auto* o = new QvrObject(QvoType(0));
    o->SetCatalogCommand(1);
    return o;
  };
  QvrClassFactory::Register("QvrCatalogCommand", std::move(entry));
  return true;
}();

}  // namespace
