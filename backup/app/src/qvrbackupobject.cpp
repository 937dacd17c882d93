/*
 * Holds what a backup job needs between the dialogs and its submission: the job's names, the
 * chosen tablespaces and datafiles, the database state, and the command text on its way to a file.
 * Init must succeed first, since it checks the role and fills the connect string and the archive
 * settings. RunScript then wraps the commands, writes them to a temporary file, has the job script
 * written, submits and commits; a failed step ends the chain and removes the files made so far.
 * Several virtual steps have only defaults here that report success, so the real work depends on a
 * derived class. Message boxes are shown where a failure happens, which is why some failure
 * results carry an empty text.
 */
#include "qvrbackupobject.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxcdib.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/admin/qvxxutility.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/sql/cowubses.h"
#include "plat/sql/cowubstmt.h"
#include "plat/tempfile.h"
#include "plat/ui/cwnd.h"
#include "plat/ui/waitcursor.h"
#include "qvrbackupsheet.h"
#include "qvrdoc.h"
#include "qvrmessages.h"

namespace {

const char* const kSource = "qvrbkobj";

void ShowDialog(const CString& text) { QvxnMsgDlg(text.GetString()).DoModal(); }
// A loaded message keeps its number.
void ShowDialog(const QvxnString& message) { QvxnMsgDlg(message).DoModal(); }

// Every LF of the text as CR LF, the text otherwise as it is.
std::string WithCrLf(const std::string& text) {
  // "a\nb" becomes the four bytes a, CR, LF, b. The text should come with bare LF, as a CR already
  // there is kept and would be doubled.
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// write may take fewer bytes than asked, so the loop goes on from what is done. An interrupted
// call is repeated; a result of 0 counts as failure, or the loop might never end.
bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

bool Contains(const CStringList& list, const CString& name) {
  for (POSITION p = list.GetHeadPosition(); p;)
    if (list.GetNext(p) == name) return true;
  return false;
}

void RemoveEvery(CStringList& list, const CString& name) {
  for (POSITION p = list.GetHeadPosition(); p;) {
    // The position is kept before GetNext steps on, so that removing this element does not disturb
    // the walk.
    POSITION at = p;
    if (list.GetNext(p) == name) list.RemoveAt(at);
  }
}

// 'A', 'B', 'C (open: no closing quote).
void AppendOpenList(const CStringList& names, CString& text) {
  bool first = true;
  for (POSITION p = names.GetHeadPosition(); p;) {
    if (!first) text += "', ";
    text += "'";
    text += names.GetNext(p);
    first = false;
  }
}

// 'A', 'B' and one blank (closed).
void CloseList(CString& text) {
  // Cuts the last comma and blank: "'A', 'B', " becomes "'A', 'B' ". The text must therefore be
  // empty or end in that separator; any other ending would lose two characters of content.
  if (!text.IsEmpty()) text = text.Left(text.GetLength() - 2) + " ";
}

void AppendLines(const CStringList& names, CString& text) {
  // The separator also follows the last name, so the text ends on a fresh indented line.
  for (POSITION p = names.GetHeadPosition(); p;) {
    text += names.GetNext(p);
    text += "\r\n\t";
  }
}

void AppendSummaryLine(CString& text, const CString& line) {
  text += "\r\n      ";
  text += line;
  text += "\r\n";
}

}  // namespace

// Construction

QvrBackupObject::QvrBackupObject() { jobDescription_ = GetAppMessage(14095); }

QvrBackupObject::QvrBackupObject(QvoType type) : QvoSessObject(type) { jobDescription_ = GetAppMessage(14095); }

// A null name becomes an empty one. The reopened flag makes Init load the stored job instead of
// reading the database state.
QvrBackupObject::QvrBackupObject(BOOL reopened, LPCTSTR uniqueJobName) : QvrBackupObject() {
  reopened_ = reopened ? 1 : 0;
  uniqueJobName_ = uniqueJobName ? uniqueJobName : "";
}

// Copies the settings but not the selections, the job files, the long text or the picture. The
// datafile entries are held as bare pointers that the destructor deletes, so copying them would
// delete each one twice.
QvrBackupObject::QvrBackupObject(const QvrBackupObject& other)
    : QvoSessObject(other),
      QvxcBuffer(),
      saveInLibrary_(other.saveInLibrary_),
      submitJob_(other.submitJob_),
      storeAsScript_(other.storeAsScript_),
      uniqueJobName_(other.uniqueJobName_),
      jobDescription_(other.jobDescription_),
      archivedLogMode_(other.archivedLogMode_),
      archiveLogModeOn_(other.archiveLogModeOn_),
      connectString_(other.connectString_),
      archivedLogDestination_(other.archivedLogDestination_),
      propertySheetMode_(other.propertySheetMode_),
      continueAfterChannels_(other.continueAfterChannels_),
      reopened_(other.reopened_) {}

// The object owns its datafile entries (a copy starts without any).
QvrBackupObject::~QvrBackupObject() { RemoveAllDatafileEntries(); }

// Initialisation and display

QvoResult QvrBackupObject::Init(LPCTSTR name, CoWubSes* session, long flags) {
  // The base class comes first, because the session and name read below are set up there.
  QvoResult r = QvoSessObject::Init(name, session, flags);
  if (r.Failed()) return r;
  QvrDoc* doc = GetCurrentQvrDoc();
  CoWubSes* own = GetSession();
  if (doc) {
    QvxaCredential* credential = doc->GetCredential(own);
    if (credential && credential->GetRole() != QVXA_ROLE_ADMINISTRATOR) {
      CString text = GetAppMessage(14096) + "\r" + GetAppMessage(14184);
      AppMessageBox(text, MB_OK | MB_ICONEXCLAMATION | MB_HELP, 7513, 14096);
      // The user has already seen the reason in the box, so the failure carries no text of its
      // own.
      QvoResult refused;
      refused.SetFailure("", 2, 0);
      return refused;
    }
  }
  if (own) {
    int mode = 0, automatic = 0;
    unsigned long oldest = 0, next = 0, current = 0;
    std::string destination;
    // A failure here is only reported: Init goes on and the archive destination keeps the value it
    // had.
    try {
      own->GetArchiveInfo(&mode, &automatic, &destination, &oldest, &next, &current);
      archivedLogDestination_ = destination.c_str();
    } catch (const COleDispatchException&) {
      AppMessageBox(GetAppMessage(14102), MB_OK, 0);
    }
  }
  const CString objectName = GetName();
  switch (GetType()) {
    case 2: SetDialogCaption(GetAppMessage(14099)); break;
    case 11: SetDialogCaption(GetAppMessage(14062)); break;
    case 18: SetDialogCaption("Tablespace - " + objectName); break;
    case 19: {
      // Only the last path part goes into the caption: "/u01/data/sys01.dbf" gives "Datafile -
      // sys01.dbf". The backslash is tried only when no slash is found, and a bare name is shown
      // whole.
      int cut = objectName.ReverseFind('/');
      if (cut < 0) cut = objectName.ReverseFind('\\');
      SetDialogCaption("Datafile - " + (cut < 0 ? objectName : objectName.Mid(cut + 1)));
      break;
    }
    case 16387: SetDialogCaption(GetAppMessage(14097) + RetrieveConnectString()); break;
    default: SetDialogCaption(""); break;
  }
  connectString_ = RetrieveConnectString();
  if (reopened_) {
    // The stored job is found under "name@connect string", here with the document's connect
    // string. DropJob builds its key in the same form, so the two must change together.
    CString blob = uniqueJobName_ + "@" + (doc ? doc->RetrieveConnectString() : CString());
    LoadJobBlob(blob);
  }
  // A reopened job skips this, so its state flags and archive log mode are not refreshed here.
  if (doc && !reopened_) {
    RefreshDatabaseState();
    archiveLogModeOn_ = doc->IsArchiveLogMode() ? 1 : 0;
  }
  return QvoResult::SUCCESS;
}

int QvrBackupObject::Backup(QvrDialogDisplayMode mode) {
  if (mode != QVR_DISPLAY_WIZARD && mode != QVR_DISPLAY_MODAL) {
    QmrTrace("QvrBackupObject::Backup got an unknown QvrDialogDisplayMode type");
    QmrAssertFailedLine(kSource, __LINE__);
    return 0;
  }
  // The sheet lives only for this call, while the choices made in it are kept in this object,
  // which is passed in.
  QvrBackupSheet sheet("", nullptr, 0);
  return mode == QVR_DISPLAY_WIZARD ? sheet.DoWizard(this) : sheet.DoModal(this, nullptr);
}

// Default slots

BOOL QvrBackupObject::SaveJob(QvoResult& result) {
  // The library record goes first, and no blob is stored when it fails. A blob that fails gives
  // FALSE while result still says success, so a caller has to look at both.
  result = SaveJobLibInfo();
  if (result.Failed()) return FALSE;
  return StoreJobBlob();
}

BOOL QvrBackupObject::DropJob(LPCTSTR jobName) {
  QvrDoc* doc = GetCurrentQvrDoc();
  // The backup method picks both the SQL action and the blob type, which must belong together: 11
  // for PLOV, 13 for UTILITY, 12 for the rest. Without a document PLOV is assumed.
  const int method = doc ? doc->GetBackupMethod() : QVR_METHOD_PLOV;
  const char* action = method == QVR_METHOD_PLOV     ? "HXKDropSavedJobs"
                       : method == QVR_METHOD_UTILITY ? "WvkDropSavedJobs"
                                                      : "QvbDropSavedJobs";
  const short blobType = method == QVR_METHOD_PLOV ? 11 : method == QVR_METHOD_UTILITY ? 13 : 12;
  const CString connect = RetrieveConnectString();
  QvoResult r;
  CoWubSes* repository = GetRepositorySession();
  try {
    // Thrown into the handler below, so that a missing session ends in the same message box as
    // other failures. Past that point the repository is therefore not null.
    if (!repository) throw std::runtime_error("no repository session");
    QveParamSet params;
    params.AddItem(jobName ? jobName : "");
    params.AddItem(connect.str());
    repository->DoVoidSQLAction(action, &params, nullptr);
  } catch (const COleDispatchException& e) {
    // This handler stands before the one for std::exception so that the description sent with the
    // error is shown and not the general message 12016.
    r.SetFailure(e.m_strDescription.c_str(), 3, 0);
  } catch (const std::exception&) {
    r.SetFailure("QVR", 12016, 3, 0);
  }
  if (r.Failed()) {
    AppMessageBox(r.GetErrorText(), MB_OK, 0);
    return FALSE;
  }
  // The blob goes only after the saved job was dropped; if the action above fails, the blob stays
  // with it.
  const CString blob = CString(jobName ? jobName : "") + "@" + connect;
  return CoWubStmt::DeleteBlob(blobType, repository, blob.GetString()) ? TRUE : FALSE;
}

// The default submits nothing, yet its TRUE lets RunScript go on to the commit. A class that runs
// jobs has to override it.
BOOL QvrBackupObject::SubmitJob() {
  QmrAssertFailedLine(kSource, __LINE__);
  return TRUE;
}

QvoResult QvrBackupObject::InsertBackupsetData() {
  QmrAssertFailedLine(kSource, __LINE__);
  return QvoResult::SUCCESS;
}

// Unlike most of the other defaults this one raises no assertion, so a class without a blob can
// leave it as it is.
BOOL QvrBackupObject::StoreJobBlob() { return TRUE; }

QvoResult QvrBackupObject::SaveJobLibInfo() {
  QmrAssertFailedLine(kSource, __LINE__);
  return QvoResult::SUCCESS;
}

QvoResult QvrBackupObject::GetJobLibInfo() {
  QmrAssertFailedLine(kSource, __LINE__);
  return QvoResult::SUCCESS;
}

BOOL QvrBackupObject::LoadJobBlob(LPCTSTR) { return TRUE; }

QvoResult QvrBackupObject::LoadChannelParams(LPCTSTR) {
  QmrAssertFailedLine(kSource, __LINE__);
  return QvoResult::SUCCESS;
}

QvoResult QvrBackupObject::LoadOwnChannelParams() {
  QmrAssertFailedLine(kSource, __LINE__);
  return QvoResult::SUCCESS;
}

BOOL QvrBackupObject::SaveAll() {
  QmrAssertFailedLine(kSource, __LINE__);
  return TRUE;
}

BOOL QvrBackupObject::RestoreAll() {
  QmrAssertFailedLine(kSource, __LINE__);
  return TRUE;
}

void QvrBackupObject::QueryDatafiles(CStringList& list) {
  CoWubSes* session = GetSession();
  if (!session) {
    AppMessageBox(GetAppMessage(12059), MB_OK, 0);
    return;
  }
  // Null from the start, so that the delete at the end is harmless when the action throws before
  // giving any rows. Names are appended; what the list already held stays.
  QveDataSet* rows = nullptr;
  try {
    session->DoDataSQLAction("HXKGetDatafiles", &rows, nullptr, nullptr);
    for (int i = 0; rows && i < rows->NumRows(); ++i) list.AddTail(CString(rows->GetItem(i, 0)));
  } catch (const COleDispatchException& e) {
    ShowDialog(CString(e.what()));
  }
  delete rows;
}

// The command file

QvoResult QvrBackupObject::RunScript(LPCTSTR commandList) {
  QvoResult result;
  // Failure is assumed from the start, and both early exits return it as it stands.
  result.SetFailure("", 2, 0);
  if (!WriteRunBlock(commandList)) return result;
  if (!SubmitJob()) {
    // Nothing was committed: the files written for the job go again.
    job_.DeleteOwnFiles();
    return result;
  }
  return QvoSessObject::Commit();
}

BOOL QvrBackupObject::WriteRunBlock(LPCTSTR commandList) {
  CWaitCursor wait;
  // For "sql;" the text becomes "run {  ", "sql;" and "} " on three lines. Bare LF is right here,
  // because WriteScriptFiles turns each one into CR LF. Null commands give an empty block.
  CString text = "run {  ";
  text += "\n";
  text += commandList ? commandList : "";
  text += "\n";
  text += "} ";
  return WriteScriptFiles(text);
}

BOOL QvrBackupObject::WriteScriptFiles(LPCTSTR text) {
  const std::string dir = std::string(QvxxUtility::GetTamberHome().str()) + "/fenrod/temp/";
  char* made = _tempnam(dir.c_str(), "hxkr");
  if (!made) {
    // errno is saved at once, since the trace call may change it before the message is chosen.
    const int error = errno;
    QmrTrace("QvrBackupObject: no temporary file in %s: %s", dir.c_str(), strerror(error));
    // The name and the file are made together: no free name is 14013, a
    // folder in which no file can be created is 10006.
    ShowDialog(GetAppMessage(error == EEXIST || error == EINVAL ? 14013 : 10006));
    return FALSE;
  }
  const std::string path = made;
  // _tempnam allocates the name, so it is freed once the path has been copied.
  free(made);
  // The file was made for us alone (exclusive, 0600); it is opened again only as itself.
  int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    unlink(path.c_str());
    ShowDialog(GetAppMessage(10006));
    return FALSE;
  }
  const bool written = WriteAll(fd, WithCrLf(text ? text : ""));
  // close runs even after a failed write, so that the descriptor is not leaked. Its own result
  // counts too, as some write errors are reported only on closing.
  const bool closed = close(fd) == 0;
  if (!written || !closed) {
    unlink(path.c_str());
    ShowDialog(GetAppMessage(10007));
    return FALSE;
  }
  // From here on job_ knows the file and DeleteOwnFiles removes it. Up to this line each failure
  // has to unlink the path itself.
  job_.SetInputFile(path.c_str());
  if (!WriteJobScript()) {
    job_.DeleteOwnFiles();
    return FALSE;
  }
  return TRUE;
}

// Names and repository

void QvrBackupObject::SetJobName(LPCTSTR baseName) {
  jobBaseName_ = baseName ? baseName : "";
  CString id;
  GetNextUniqueID(id);
  // Base "nightly" and number 42 give "nightly0042". When no number could be had, id is empty and
  // the unique name is the base name alone.
  uniqueJobName_ = jobBaseName_ + id;
}

void QvrBackupObject::GetNextUniqueID(CString& id) {
  id.Empty();
  CoWubSes* repository = GetRepositorySession();
  if (!repository) return;
  QveDataSet* rows = nullptr;
  try {
    repository->DoDataSQLAction("GetNextUniqueID", &rows, nullptr, nullptr);
    if (rows && rows->NumRows() > 0) {
      const CString v = rows->GetItem(0, 0);
      // Pads to four digits: "42" gets the left two characters of "0000" and becomes "0042", while
      // "12345" is kept whole.
      id = v.GetLength() < 4 ? CString("0000").Left(4 - v.GetLength()) + v : v;
    } else {
      QmrTrace("QvrBackupObject: GetNextUniqueID gave no number");
    }
  } catch (const COleDispatchException& e) {
    ShowDialog(CString(e.what()));
    id.Empty();
  }
  delete rows;
}

CoWubSes* QvrBackupObject::GetRepositorySession() {
  QvrDoc* doc = GetCurrentQvrDoc();
  if (!doc) return nullptr;
  CoWubSes* repository = doc->GetRepositorySession();
  // Falls back on the console's repository connection when the document has no session of its own.
  // The answer can still be null, so callers must test it.
  return repository ? repository : doc->GetConsoleRepositoryConnection();
}

QvoResult QvrBackupObject::CheckRepositorySession() {
  if (GetRepositorySession()) return QvoResult::SUCCESS;
  QvoResult r;
  r.SetFailure("QVR", 12059, 3, 0);
  return r;
}

void QvrBackupObject::RefreshDatabaseState() {
  QvrDoc* doc = GetCurrentQvrDoc();
  if (!doc) return;
  doc->RefreshDatabaseStatus();
  const short status = doc->GetDatabaseStatus();
  // At most one of the four flags is set, as each status belongs to a single flag. A status
  // outside 0 to 4 clears them all; without a document they keep their old values.
  databaseStarted_ = status == 1;
  databaseDown_ = status == 4 || status == 0;
  databaseMounted_ = status == 2;
  databaseOpen_ = status == 3;
}

QvoResult QvrBackupObject::LoadLongText(LPCTSTR idText) {
  // Emptied before anything can fail, so that a failed load does not leave the text of an earlier
  // one.
  longText_.Empty();
  QvoResult failed;
  failed.SetFailure("QVR", 14101, 3, 0);
  CoWubSes* repository = GetRepositorySession();
  if (!repository) return failed;
  // Only the converted number goes into the SQL text, whatever else the string holds: "12abc" asks
  // for ID 12, and text without a leading number for ID 0.
  const long id = atoi(idText ? idText : "");
  CoWubStmt stmt(repository);
  stmt.SetSQLText("SELECT LEN FROM KYB_LONG_TEXT WHERE ID = " + std::to_string(id));
  if (stmt.DoSQL() == 1) return failed;
  QveDataSet* rows = stmt.GetData();
  if (!rows || rows->NumRows() == 0) {
    delete rows;
    return failed;
  }
  // The length is taken out before the rows are deleted; the second statement needs it to fetch
  // the data.
  const long length = atol(rows->GetItem(0, 0).c_str());
  delete rows;
  CoWubStmt data(repository);
  data.SetSQLText("SELECT DATA FROM KYB_LONG_TEXT WHERE ID =" + std::to_string(id));
  unsigned char* bytes = nullptr;
  if (data.GetLongData(length, &bytes) == 1) {
    // Bytes may have been allocated before the failure, and free accepts null, so both paths
    // release them.
    free(bytes);
    return failed;
  }
  longText_ = bytes ? reinterpret_cast<const char*>(bytes) : "";
  free(bytes);
  return QvoResult::SUCCESS;
}

void QvrBackupObject::LoadHeadingBitmap(LPCTSTR fileName, CWnd* window) {
  if (!fileName || !*fileName) return;
  const CString path = QvxxUtility::GetTamberHome() + "/fenrod/admin/" + fileName;
  // The picture is loaded into a separate object and replaces the old one only on success, so a
  // failed load leaves the earlier heading in place.
  auto dib = std::make_unique<QvxcDib>();
  if (!dib->CreateDib(path)) {
    AppMessageBox(GetAppMessage(14103) + path, MB_OK, 0, 14103);
    return;
  }
  headingBitmap_ = std::move(dib);
  if (window) {
    headingBitmap_->RealizePalette(window);
    window->Invalidate();
    window->Invalidate();
    window->UpdateWindow();
  }
}

// Selections

void QvrBackupObject::AddTablespace(LPCTSTR name) {
  // Null, empty and already listed names are ignored without a message, so each name stands once
  // in the selection.
  if (name && *name && !Contains(tablespaces_, name)) tablespaces_.AddTail(CString(name));
}

void QvrBackupObject::AddDatafile(LPCTSTR name) {
  if (name && *name && !Contains(datafiles_, name)) datafiles_.AddTail(CString(name));
}

void QvrBackupObject::RemoveTablespace(LPCTSTR name) { RemoveEvery(tablespaces_, name ? name : ""); }
void QvrBackupObject::RemoveDatafile(LPCTSTR name) { RemoveEvery(datafiles_, name ? name : ""); }

void QvrBackupObject::CopyTablespacesTo(CStringList& list) const {
  if (!tablespaces_.IsEmpty()) list.AddTail(tablespaces_);
}

void QvrBackupObject::CopyDatafilesTo(CStringList& list) const {
  if (!datafiles_.IsEmpty()) list.AddTail(datafiles_);
}

// The last name's quote is left open, so the caller has to close it. The datafile entry lists
// further down are closed by CloseList instead.
void QvrBackupObject::GetTablespaceListText(CString& text) const { AppendOpenList(tablespaces_, text); }
void QvrBackupObject::GetDatafileListText(CString& text) const { AppendOpenList(datafiles_, text); }

void QvrBackupObject::GetTablespaceNamesJoined(CString& text) const {
  // Names are joined without quotes: A and B give "A, B ".
  for (POSITION p = tablespaces_.GetHeadPosition(); p;) {
    text += tablespaces_.GetNext(p);
    text += ", ";
  }
  CloseList(text);
}

void QvrBackupObject::GetTablespaceLinesText(CString& text) const { AppendLines(tablespaces_, text); }
void QvrBackupObject::GetDatafileLinesText(CString& text) const { AppendLines(datafiles_, text); }

// Datafile entries

template <typename Fn>
void QvrBackupObject::ForEachEntry(Fn fn) const {
  // The callback answers false to end the walk. The method is const, yet it hands out entries that
  // can be changed, which the selecting methods rely on.
  for (POSITION p = datafileEntries_.GetHeadPosition(); p;)
    if (!fn(*static_cast<QvrDatafileEntry*>(datafileEntries_.GetNext(p)))) break;
}

void QvrBackupObject::AddDatafileEntry(LPCTSTR datafile, LPCTSTR tablespace) {
  // The list takes ownership; RemoveAllDatafileEntries deletes the entry. Duplicates are not
  // looked for, and a search by name that stops at a match finds the first.
  datafileEntries_.AddTail(new QvrDatafileEntry(datafile, tablespace));
}

void QvrBackupObject::AddDatafileEntryWithStatus(LPCTSTR datafile, LPCTSTR tablespace, LPCTSTR status) {
  datafileEntries_.AddTail(new QvrDatafileEntry(datafile, tablespace, status));
}

void QvrBackupObject::RemoveAllDatafileEntries() {
  while (!datafileEntries_.IsEmpty()) delete datafileEntries_.RemoveHead();
}

void QvrBackupObject::SelectDatafilesOfTablespace(LPCTSTR tablespace) {
  // Adds to the selection and leaves other entries as they are. For a fresh choice
  // ClearDatafileSelection has to run before.
  ForEachEntry([&](QvrDatafileEntry& e) {
    if (e.GetTablespaceName() == tablespace) e.SetSelected(1);
    return true;
  });
}

void QvrBackupObject::SelectDatafile(LPCTSTR datafile) {
  ForEachEntry([&](QvrDatafileEntry& e) {
    if (e.GetDatafileName() != datafile) return true;
    e.SetSelected(1);
    return false;
  });
}

void QvrBackupObject::SelectAllDatafiles() {
  ForEachEntry([](QvrDatafileEntry& e) {
    e.SetSelected(1);
    return true;
  });
}

void QvrBackupObject::ClearDatafileSelection() {
  ForEachEntry([](QvrDatafileEntry& e) {
    e.SetSelected(0);
    return true;
  });
}

int QvrBackupObject::CountDatafilesOfTablespace(LPCTSTR tablespace) const {
  int n = 0;
  ForEachEntry([&](QvrDatafileEntry& e) {
    if (e.GetTablespaceName() == tablespace) ++n;
    return true;
  });
  return n;
}

void QvrBackupObject::SetDatafileNewName(LPCTSTR datafile, LPCTSTR newName) {
  ForEachEntry([&](QvrDatafileEntry& e) {
    if (e.GetDatafileName() != datafile) return true;
    // A null or empty new name takes the renaming back, so flag and name change together.
    e.SetRenamed(newName && *newName ? 1 : 0);
    e.SetNewName(newName ? newName : "");
    return false;
  });
}

void QvrBackupObject::GetSelectedDatafileRenames(CStringList& list) const {
  ForEachEntry([&](QvrDatafileEntry& e) {
    if (!e.IsSelected()) return true;
    list.AddTail(e.GetDatafileName());
    // An entry that is not renamed still adds an empty string, so the list stays in pairs: a.dbf
    // renamed to b.dbf and an unchanged c.dbf give "a.dbf", "b.dbf", "c.dbf", "".
    list.AddTail(e.IsRenamed() ? e.GetNewName() : CString());
    return true;
  });
}

void QvrBackupObject::GetRenamedDatafilePairs(CStringList& list) const {
  ForEachEntry([&](QvrDatafileEntry& e) {
    if (!e.IsRenamed()) return true;
    // The pair is turned round compared with GetSelectedDatafileRenames: new name first, then the
    // old one. Selection plays no part here.
    list.AddTail(e.GetNewName());
    list.AddTail(e.GetDatafileName());
    return true;
  });
}

void QvrBackupObject::GetSelectedOfflineEntries(CObList& list) const {
  ForEachEntry([&](QvrDatafileEntry& e) {
    // The list receives pointers to entries this object still owns. They must not be deleted by
    // the caller, nor used after RemoveAllDatafileEntries.
    if (e.IsSelected() && e.IsOffline()) list.AddTail(&e);
    return true;
  });
}

void QvrBackupObject::GetDatafilesToBringOnline(CStringList& list) const {
  ForEachEntry([&](QvrDatafileEntry& e) {
    // Only entries that are offline now are listed, without quotes. GetOnlineDatafileListText
    // takes every entry marked to be put online, whatever its state.
    if (e.GetPutOnline() && e.IsOffline()) list.AddTail(e.GetEffectiveName());
    return true;
  });
}

void QvrBackupObject::GetRenameListsText(CString& oldText, CString& newText) const {
  ForEachEntry([&](QvrDatafileEntry& e) {
    if (!e.IsSelected() || !e.IsRenamed()) return true;
    // Both texts grow in the same step, so the n-th old name belongs to the n-th new name.
    // Skipping an entry in one of them would shift the pairs.
    oldText += "'" + e.GetDatafileName() + "', ";
    newText += "'" + e.GetNewName() + "', ";
    return true;
  });
  CloseList(oldText);
  CloseList(newText);
}

void QvrBackupObject::GetOnlineDatafileListText(CString& text) const {
  ForEachEntry([&](QvrDatafileEntry& e) {
    if (e.GetPutOnline()) text += "'" + e.GetEffectiveName() + "', ";
    return true;
  });
  CloseList(text);
}

void QvrBackupObject::GetSelectedDatafileListText(CString& text) const {
  ForEachEntry([&](QvrDatafileEntry& e) {
    if (e.IsSelected()) text += "'" + e.GetEffectiveName() + "', ";
    return true;
  });
  CloseList(text);
}

// Free functions

void GetJobTypeText(int code, CString& text) {
  // An unknown code returns before the text is touched, so the caller's text stays. Codes 7 and 9
  // share one message.
  UINT number = 0;
  switch (code) {
    case 0: number = 12050; break;
    case 1: number = 12051; break;
    case 2: number = 12052; break;
    case 3: number = 12054; break;
    case 6: number = 12053; break;
    case 7:
    case 9: number = 12062; break;
    case 8: number = 12063; break;
    case 10: number = 14100; break;
    default: return;
  }
  text = GetAppMessage(number);
}

void QvrAppendBackupSummary(const QvrBackupSummary& s, CString& text) {
  if (s.includeControlfile) AppendSummaryLine(text, "Controlfiles are included");
  if (s.incrementalSupported) {
    CString line;
    line.Format("The Incremental level is:\t%d", s.incrementalLevel);
    AppendSummaryLine(text, line);
  }
  if (s.deleteInput) AppendSummaryLine(text, "Delete the archive logs after they have been backed up");
  // The two limits exclude each other: the set size is mentioned only when no files-per-set limit
  // is on, and then only for version code 7.
  if (s.filesPerSetOn) {
    CString line;
    line.Format("Maximum files per set are:%d", s.filesPerSet);
    AppendSummaryLine(text, line);
  } else if (s.versionCode == 7) {
    CString line;
    line.Format("%s%d%s", "Maximum size of a backupset is:", s.setSizeKB, "KB");
    text += line;
  }
  if (!s.tag.IsEmpty()) AppendSummaryLine(text, "The tag is:\t\t" + s.tag);
}

void QvrAppendRestoreSummary(BOOL untilOn, LPCTSTR untilText, CString& text) {
  // Without a time limit nothing is appended. A null text leaves just the label.
  if (!untilOn) return;
  text += "\r\n      Restore database until time: ";
  text += untilText ? untilText : "";
}

void QvrDrawHeadingPicture(QvxcDib* dib, CWnd* area) {
  if (!dib || !area) return;
  CClientDC dc(area);
  CRect rect;
  // The picture is drawn into the whole client area. The device context is released when dc goes
  // out of scope.
  area->GetClientRect(&rect);
  dib->DrawBitmap(&dc, &rect);
}
