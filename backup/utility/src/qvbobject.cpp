/*
 * Holds the settings of an operating-system-copy backup and takes them through submitting, saving
 * in the job library, restoring and the summary text. It also recovers a datafile or tablespace in
 * place. SaveAll and RestoreAll are a pair that write and read the same untagged sequence of
 * values. Recovery sends its SQL through RunStatement; server errors 279 and 288 lead to a dialog
 * that goes on log by log, and success is reported only when that ends with the recovery
 * completed.
 */
#include "qvbobject.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "plat/admin/qvopropertysheet.h"
#include "plat/admin/qvxnstring.h"
#include "plat/admin/qvxxutility.h"
#include "plat/ole/coledispatchdriver.h"
#include "plat/sql/cowubses.h"
#include "plat/sql/cowubstmt.h"
#include "plat/sql/qvedataset.h"
#include "plat/sql/qveparamset.h"
#include "qvbrecoverdlg.h"
#include "qvrdoc.h"
#include "qvrsavedjobrows.h"
#include "qvrmessages.h"
#include "qvrwizardsheet.h"
#include "wvkjobfiles.h"

namespace {

// Storing and loading must use the same type, or a saved job would not be found again.
const short kBlobType = 12;
const char kCrLf[] = "\r\n";
const char kSix[] = "      ";

// A job library or record statement: a dispatch exception gives its
// description, anything else message 12016, both with cause 3.
template <typename Fn>
QvoResult RunLibrary(Fn fn) {
  return QvrRunLibraryStatement(fn);
}

struct Rows {
  QveDataSet* set = nullptr;
  ~Rows() { delete set; }
  int Count() const { return set ? set->NumRows() : 0; }
};

void Box(const CString& text) { AppMessageBox(text, MB_OK, 0); }

// The sheet the object's wizard runs in: the release-8 wizards' button row;
// its pages commit on Finish themselves, so the sheet closes once a page let
// Finish through.
class QvbWizardSheet : public QvrWizardSheet {};

// A name written into a statement as an identifier: as it is when it is a
// plain name, else between double quotes with its own doubled.
CString Identifier(const CString& name) {
  // USERS stays as it is, my-ts becomes "my-ts", and a"b becomes "a""b". An empty name is not
  // plain either and gives a pair of quotes.
  const std::string& s = name.str();
  // The cast is needed because isalpha and isalnum are undefined for negative values, which a
  // signed char holds for bytes above 127.
  bool plain = !s.empty() && std::isalpha(static_cast<unsigned char>(s[0]));
  for (char c : s) plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#');
  if (plain) return name;
  std::string out = "\"";
  for (char c : s) {
    out.push_back(c);
    if (c == '"') out.push_back('"');
  }
  out.push_back('"');
  return CString(out.c_str());
}

}  // namespace

QvbObject::QvbObject() : QvrBackupObject() {
  directory_ = QvxxUtility::GetTamberHome();
  // The message text is joined to the home directory as it stands, with no separator added here.
  definitionFile_ = QvxxUtility::GetTamberHome() + GetAppMessage(12067);
}

QvbObject::QvbObject(BOOL reopened, LPCTSTR jobName) : QvrBackupObject(reopened, jobName) {
  directory_ = QvxxUtility::GetTamberHome();
  definitionFile_ = QvxxUtility::GetTamberHome() + GetAppMessage(12067);
}

QvbObject::~QvbObject() = default;

QvoResult QvbObject::Init(LPCTSTR name, CoWubSes* session, long flags) {
  QvoResult r = QvrBackupObject::Init(name, session, flags);
  if (r.Failed()) return r;
  return QvoResult::SUCCESS;
}

int QvbObject::ShowWizard() {
  QvbWizardSheet sheet;
  return sheet.DoWizard(this);
}

// ---- submitting and saving ----

BOOL QvbObject::SubmitJob() {
  // A failed submission ends the method before anything is recorded or saved. The backup set is
  // recorded after Submit because the row carries the job's ID. A failed library save shows
  // message 12068, but the method still returns TRUE.
  if (GetSubmitJob()) {
    if (!GetJob().Submit(GetUniqueJobName(), TRUE)) return FALSE;
    InsertBackupsetData();
  }
  if (GetSaveInLibrary()) {
    QvoResult r;
    if (!SaveJob(r)) AppMessageBox(GetAppMessage(12068), MB_OK, 0);
  }
  QvrDoc* doc = GetCurrentQvrDoc();
  if (doc && doc->GetFocusedObjType() == 4) doc->UpdateAllViews(nullptr, 1, nullptr);
  return TRUE;
}

QvoResult QvbObject::SaveJobLibInfo() {
  // The base name is the library's kind of the job; a job saved before it was
  // kept gets the copy wizard's.
  const CString base = GetJobBaseName().IsEmpty() ? GetAppMessage(12077) : GetJobBaseName();
  return QvrStoreSavedJobRow(GetRepositorySession(), RetrieveConnectString(), "QvbGetJobLibInfo", "QvbUpdateSavedJobs",
                             "QvbInsertSavedJobs", GetUniqueJobName(), GetJobDescription(), nullptr, &base);
}

QvoResult QvbObject::GetJobLibInfo() { return QvrConfirmSavedJobReplaced(GetRepositorySession(), RetrieveConnectString(), "QvbGetJobLibInfo", GetUniqueJobName(), 12069); }

QvoResult QvbObject::InsertBackupsetData() {
  CoWubSes* repository = GetRepositorySession();
  // Without a repository session there is nowhere to record the job, and that counts as success.
  if (!repository) return QvoResult::SUCCESS;
  RunLibrary([&] {
    CString id, kind;
    id.Format("%lu", static_cast<unsigned long>(GetJob().GetJobId()));
    GetJobTypeText(GetJobType(), kind);
    // The parameters carry no names, so they have to be added in the order the statement expects:
    // ID, job name, kind.
    QveParamSet p;
    p.AddItem(id.str());
    p.AddItem(GetUniqueJobName().str());
    p.AddItem(kind.str());
    repository->DoVoidSQLAction("QvbInsertBackupsetData", &p, nullptr);
    QvrJob::RecordOperation(*repository, GetJob().GetJobId(), kind);
  });
  return QvoResult::SUCCESS;
}

// Job NIGHTLY on PROD gives NIGHTLY@PROD. RestoreAll gets the name back by cutting at the first @,
// which is why the save page refuses that character in a name.
CString QvbObject::BlobKey() const { return GetUniqueJobName() + "@" + RetrieveConnectString(); }

BOOL QvbObject::StoreJobBlob() {
  // The settings have to be written to the buffer first, as GetUsed and GetBuf then describe what
  // goes into the blob.
  if (!DoSaveAll()) return FALSE;
  return CoWubStmt::StoreBlob(kBlobType, GetUsed(), GetBuf(), GetRepositorySession(), BlobKey().GetString()) ? TRUE
                                                                                                             : FALSE;
}

BOOL QvbObject::LoadJobBlob(LPCTSTR blobName) {
  return WvkLoadJobBlob(*this, probing_, kBlobType, GetRepositorySession(), blobName);
}

// The values carry no tags, so their order and types are the format. A change here needs the same
// change in RestoreAll, and jobs already stored keep the old layout.
BOOL QvbObject::SaveAll() {
  Save(GetJobType());
  Save(BlobKey());
  Save(databaseUp_);
  Save(tablespacesOnline_);
  CStringList spaces;
  GetTablespaces(spaces);
  // The count goes ahead of the names so that RestoreAll knows how many to read.
  Save(int(spaces.GetCount()));
  for (POSITION p = spaces.GetHeadPosition(); p;) Save(spaces.GetNext(p));
  Save(copyMethod_);
  Save(CString(directory_));
  Save(CString(tapeDevice_));
  Save(CString(copyCommand_));
  Save(CString(definitionFile_));
  Save(GetJob().GetScheduleText());
  return TRUE;
}

// Everything is read into local variables first, and the object changes only after the last value
// has arrived, so a short or damaged blob leaves it as it was. A negative count is refused as
// well.
BOOL QvbObject::RestoreAll() {
  int type = 0, up = 0, online = 0, count = 0, method = 0;
  CString key, directory, tape, command, definition, schedule;
  if (!Restore(type) || !Restore(key) || !Restore(up) || !Restore(online) || !Restore(count) || count < 0) return FALSE;
  std::vector<CString> spaces;
  for (int i = 0; i < count; ++i) {
    CString s;
    if (!Restore(s)) return FALSE;
    spaces.push_back(s);
  }
  if (!Restore(method) || !Restore(directory) || !Restore(tape) || !Restore(command) || !Restore(definition) ||
      !Restore(schedule))
    return FALSE;
  // When probing, it is enough that the whole blob could be read; the object is not touched.
  if (probing_) return TRUE;
  SetJobType(type);
  // For NIGHTLY@PROD the @ is at 7, and Left(7) gives NIGHTLY. A key without an @ gives an empty
  // name.
  const int at = key.Find('@');
  SetUniqueJobName(at < 0 ? CString() : key.Left(at));
  databaseUp_ = up;
  tablespacesOnline_ = online;
  for (const CString& s : spaces) AddTablespace(s);
  copyMethod_ = method;
  directory_ = directory;
  tapeDevice_ = tape;
  copyCommand_ = command;
  definitionFile_ = definition;
  GetJob().SetScheduleText(schedule);
  return TRUE;
}

// ---- summary ----

void QvbObject::AppendStateText(CString& text) const {
  // Each entry begins and ends with a line break, so an empty line separates it from the next.
  auto line = [&](UINT label, const char* tabs, const CString& value) {
    text += CString(kCrLf) + kSix + GetAppMessage(label) + tabs + value + kCrLf;
  };
  line(12070, "\t", databaseUp_ ? "UP" : "DOWN");
  line(12071, "\t", tablespacesOnline_ ? "ONLINE" : "OFFLINE");
  // Only the destination of the chosen method is listed; an unknown method adds no line.
  switch (copyMethod_) {
    case 1:
      line(12072, "\t\t", directory_);
      break;
    case 0:
      line(12073, "\t\t\t", tapeDevice_);
      break;
    case 2:
      line(12074, "\t\t\t", copyCommand_);
      break;
    default:
      break;
  }
}

// ---- recovery ----

CString QvbObject::ExtractLogSuggestion(const CString& message) {
  const CString marker = GetAppMessage(12075);
  // An empty marker counts as not found; otherwise it could match at the start and the whole first
  // line would pass for a log name.
  const int at = marker.IsEmpty() ? -1 : message.Find(marker);
  if (at < 0) return CString();
  CString rest = message.Mid(at + marker.GetLength());
  // The rest of the marker's line is the suggestion. From "/a/1.arc\r\nmore" the first cut leaves
  // "/a/1.arc\r" and the second removes the carriage return.
  int end = rest.Find('\n');
  if (end >= 0) rest = rest.Left(end);
  end = rest.Find('\r');
  if (end >= 0) rest = rest.Left(end);
  return rest;
}

CString QvbObject::QuotedLiteral(const CString& value) {
  // it's.dbf becomes 'it''s.dbf'. Without the doubling the inner quote would end the literal early
  // and break the statement.
  std::string out = "'";
  for (char c : value.str()) {
    out.push_back(c);
    if (c == '\'') out.push_back('\'');
  }
  out.push_back('\'');
  return CString(out.c_str());
}

BOOL QvbObject::RunStatement(const CString& sql, int& serverError, CString& errorText) {
  // Both results are cleared first because callers use the same variables for several statements,
  // and an old error must not outlast a success.
  serverError = 0;
  errorText.Empty();
  CoWubStmt stmt;
  stmt.SetSession(GetSession());
  stmt.SetSQLText(sql.str());
  // With no session the statement is not run; serverError stays 0, so callers do not take this for
  // one of the recovery errors they handle.
  if (!GetSession()) {
    errorText = GetAppMessage(12059);
    return FALSE;
  }
  // A return of 1 is the failure; any other value counts as success.
  if (stmt.DoSQL() != 1) return TRUE;
  short code = 0, number = 0;
  std::string text;
  stmt.GetError(&code, &number, &text);
  serverError = number;
  errorText = text.c_str();
  // A failure without a text of its own still says what it was.
  if (errorText.IsEmpty()) errorText = GetAppMessage(12016);
  return FALSE;
}

QvoResult QvbObject::ApplyRecoveryStep(const CString& logName, CString& errorText, BOOL automatic) {
  const CString sql = automatic ? CString("ALTER DATABASE RECOVER CONTINUE DEFAULT")
                                : CString("ALTER DATABASE RECOVER LOGFILE ") + QuotedLiteral(logName);
  int number = 0;
  CString text;
  if (RunStatement(sql, number, text)) return QvoResult::SUCCESS;
  // With these two numbers the recovery is not finished. The caller gets the new text in
  // errorText; other failures leave errorText unchanged.
  if (number == 279 || number == 288) {
    errorText = text;
    Box(text);
    return Quiet(2);
  }
  // Cause 97 stands for a new datafile, as it does when RecoverStepByStep ends that way.
  if (text.Find("QMR-01244") >= 0) return Quiet(97);
  // Any other failure, one without a server number too, is shown: the step
  // did not apply its log.
  Box(text);
  return Quiet(2);
}

QvoResult QvbObject::RecoverStepByStep(CString& errorText) {
  const CString suggestion = ExtractLogSuggestion(errorText);
  QvbRecoverDlg dlg(this, nullptr);
  dlg.SetMessage(QvxnString::InsertCR(errorText));
  dlg.SetLogName(suggestion);
  const INT_PTR end = dlg.DoModal();
  if (end == IDCANCEL) {
    // Closing the dialog does not end the recovery on the server, so CANCEL is sent. errorText
    // stays empty unless that statement fails too, and the result is a failure either way, so the
    // caller stops.
    errorText.Empty();
    int number = 0;
    CString text;
    if (!RunStatement("ALTER DATABASE RECOVER CANCEL", number, text)) {
      errorText = text;
      Box(text);
    }
    return Quiet(2);
  }
  if (end == QVB_RECOVER_NEW_DATAFILE) return Quiet(97);
  // The dialog ends only by completing the recovery, by a new datafile or
  // by Cancel; anything else (it could not be shown) recovered nothing.
  if (end != QVB_RECOVER_APPLY_LOG && end != QVB_RECOVER_CONTINUE_DEFAULT) return Quiet(2);
  return QvoResult::SUCCESS;
}

void QvbObject::RecoverTablespace(LPCTSTR name) {
  const CString tablespace = Identifier(name ? name : "");
  int number = 0;
  CString text;
  // TEMPORARY is tried only when NORMAL fails. RunStatement overwrites the text each time, so the
  // message shown is that of the second attempt.
  if (!RunStatement("ALTER TABLESPACE " + tablespace + " OFFLINE NORMAL", number, text) &&
      !RunStatement("ALTER TABLESPACE " + tablespace + " OFFLINE TEMPORARY", number, text)) {
    Box(text);
    return;
  }
  if (!RunStatement("ALTER DATABASE RECOVER AUTOMATIC TABLESPACE " + tablespace, number, text)) {
    // Errors other than 279 and 288 cannot be continued with a log: the text is shown and the
    // tablespace stays offline.
    if (number != 279 && number != 288) {
      Box(text);
      return;
    }
    // Only a recovery that completed brings the tablespace back and is
    // reported as done; a cancelled one leaves it offline.
    if (RecoverStepByStep(text).Failed()) return;
  }
  if (!RunStatement("ALTER TABLESPACE " + tablespace + " ONLINE", number, text)) {
    Box(text);
    return;
  }
  AppMessageBox(GetAppMessage(14172), MB_OK, 0, 14172);
}

// The file name goes into the statement as a quoted literal, while a tablespace name goes in as an
// identifier. No OFFLINE or ONLINE is sent here, so the datafile's state is left to the user. A
// null name is treated as empty.
void QvbObject::RecoverDatafile(LPCTSTR name) {
  const CString file = name ? name : "";
  int number = 0;
  CString text;
  if (!RunStatement("ALTER DATABASE RECOVER AUTOMATIC DATAFILE " + QuotedLiteral(file), number, text)) {
    if (number != 279 && number != 288) {
      Box(text);
      return;
    }
    if (RecoverStepByStep(text).Failed()) return;
  }
  AppMessageBox(GetAppMessage(14172), MB_OK, 0, 14172);
}

// Makes a failure without text, for cases where the user has cancelled or has already seen the
// message. Callers test Failed() and stop without showing a second one.
QvoResult QvbObject::Quiet(int cause) {
  QvoResult r;
  r.SetFailure("", cause, 0);
  return r;
}
