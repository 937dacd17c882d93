/*
 * Turns the choices made on the wizard's pages into a summary, a backup definition file and a Tcl
 * job script. Commit drives the work: it has the summary confirmed, sets the state words, loads
 * the datafiles, sets the destination and method word, and only then writes files and submits.
 * These steps hand their results on through the fields of the base object, so the two text
 * builders give a complete text only after them. Much of the code is Tcl quoting, because the
 * script evaluates each argument several times before the copy job receives it. The checking and
 * writing steps that Commit calls show their own message before they return FALSE, and Commit then
 * ends with Quiet(2).
 */
#include "qvbbkwiz.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvopropertysheet.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/admin/qvxxutility.h"
#include "plat/ole/coledispatchdriver.h"
#include "plat/sql/cowubses.h"
#include "plat/sql/qvedataset.h"
#include "plat/sql/qveparamset.h"
#include "plat/tempfile.h"
#include "plat/ui/messagebox.h"
#include "qvbbkwizpages.h"
#include "qvbschedulepg.h"
#include "qvrdoc.h"
#include "qvrmessages.h"
#include "qvrschedulesummary.h"
#include "qvrscriptconfirmdlg.h"
#include "wvkjobfiles.h"

namespace {

const char* const kSource = "qvbbkwiz";
const char kCrLf[] = "\r\n";
const char kSix[] = "      ";

CString Msg(UINT n) { return CString(GetAppMessage(n)); }

// ---- the words of the job's arguments ----
//
// Every value stands in the arguments as a Tcl list element. A name is
// written between braces, as the copy job's arguments have it, whenever the
// braces keep it as it is (no brace or line end in it, no backslash at its
// end): inside them "$", "[" and ";" are plain characters through every
// evaluation of the script. Any other name is written with each special
// character behind a backslash, which gives the same element and cannot end
// the braces around it.

bool BraceSafe(const std::string& s) {
  // A backslash at the end would escape the closing brace that Element adds. An empty name passes
  // and becomes "{}", which is still one list element.
  return s.find_first_of("{}\r\n") == std::string::npos && (s.empty() || s.back() != '\\');
}

std::string Escaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\v':
        out += "\\v";
        break;
      case '\f':
        out += "\\f";
        break;
      case ' ':
      case '{':
      case '}':
      case '\\':
      case '$':
      case '[':
      case ']':
      case ';':
      case '"':
        out.push_back('\\');
        out.push_back(c);
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

// A name of a list: "{name}" or its escaped form.
std::string Element(const std::string& s) { return BraceSafe(s) ? "{" + s + "}" : Escaped(s); }

// Used for the job script only: there a backslash in a path would be read as a Tcl escape. The
// definition file keeps names as they were chosen.
std::string Slashed(std::string s) {
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

// A destination of the tape or directory method is evaluated once more as a
// bare word inside the job and then braced: written as it is when nothing in
// it is special, else escaped; its braces must pair.
bool Plain(const std::string& s) { return s.find_first_of("{}\\$[];\" \t\r\n\v\f") == std::string::npos; }

// Checks order as well as number: "a{b}" passes, while "}{" fails at its first character because
// the depth drops to -1.
bool BracesPair(const std::string& s) {
  int depth = 0;
  for (char c : s) {
    if (c == '{') ++depth;
    if (c == '}' && --depth < 0) return false;
  }
  return depth == 0;
}

// Every "\n" of the text as "\r\n", as a text-mode write puts it.
std::string TextMode(const std::string& s) {
  std::string out;
  out.reserve(s.size() + s.size() / 16);
  for (char c : s) {
    // A "\r" already in front of the "\n" is kept, so "\r\n" comes out as "\r\r\n".
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

// The copy command as its method's destination: "{{" + command + "}}", the
// command the one element of its list; an escaped one stands alone.
std::string CommandDestination(const std::string& c) { return BraceSafe(c) ? "{{" + c + "}}" : "{" + Escaped(c) + "}"; }

// Owns the data set that DoDataSQLAction hands back through its address, and frees it on every way
// out of the scope, including an exception.
struct Rows {
  QveDataSet* set = nullptr;
  ~Rows() { delete set; }
};

}  // namespace

QvbBackupWizard::QvbBackupWizard() : QvbObject() {}

QvbBackupWizard::QvbBackupWizard(BOOL reopened, LPCTSTR jobName) : QvbObject(reopened, jobName) {}

QvbBackupWizard::~QvbBackupWizard() = default;

QvoResult QvbBackupWizard::Init(LPCTSTR name, CoWubSes* session, long flags) {
  if (QvrDoc* doc = GetCurrentQvrDoc()) {
    // The state is refreshed before it is asked for, so that the test does not rest on an earlier
    // one. Without a current document the test is skipped.
    RefreshDatabaseState();
    if (!doc->IsDatabaseOpen()) {
      QvoResult r;
      r.SetFailure(GetAppMessage(14173).GetString(), 3, 0);
      return r;
    }
  }
  QvoResult r = QvbObject::Init(name, session, flags);
  if (r.Failed()) return r;
  // Made only once the base Init has succeeded. Until then PushVisitedPage does nothing, and the
  // other two stack methods report a failed assertion.
  pageStack_ = std::make_unique<std::vector<UINT>>();
  SetPropertySheetMode(0);
  SetJobType(9);
  // A reopened job keeps the name it was opened with; only a new one gets the default name.
  if (!IsReopened()) SetJobName(Msg(12077));
  SetSheetMode(1);
  return QvoResult::SUCCESS;
}

int QvbBackupWizard::ShowWizard() { return QvbObject::ShowWizard(); }

// Each call makes a new page, and the wizard keeps no pointer to it here. The cases must stay in
// step with GetNumPages, which promises indexes 0 to 4.
QvoPropertyPage* QvbBackupWizard::GetPageAt(int index) {
  switch (index) {
    case 0:
      return new QvbBackupScopePg(this);
    case 1:
      return new QvbTablespacePg(this);
    case 2:
      return new QvbCopyMethodPg(this);
    case 3:
      return new QvbSchedulePg(this);
    case 4:
      return new QvbSaveSubmitPg(this);
    default:
      return nullptr;
  }
}

// ---- the page stack ----

void QvbBackupWizard::PushVisitedPage(UINT id) {
  if (pageStack_) pageStack_->push_back(id);
}

// Only looks at the top of the stack; PopVisitedPage removes it. With nothing on the stack the
// result is UINT(-1), which is no page to go to.
UINT QvbBackupWizard::GetPreviousPageId() {
  if (!pageStack_ || pageStack_->empty()) {
    QmrAssertFailedLine(kSource, __LINE__);
    return UINT(-1);
  }
  return pageStack_->back();
}

void QvbBackupWizard::PopVisitedPage() {
  if (!pageStack_ || pageStack_->empty()) {
    QmrAssertFailedLine(kSource, __LINE__);
    return;
  }
  pageStack_->pop_back();
}

// Appends to the list without clearing it. A failed query is shown to the user and otherwise looks
// to the caller like a target without tablespaces, as nothing is returned.
void QvbBackupWizard::QueryTablespaces(CStringList& list) {
  CoWubSes* session = GetSession();
  if (!session) {
    QvxnMsgDlg(GetAppMessage(12059)).DoModal();
    return;
  }
  try {
    Rows rows;
    session->DoDataSQLAction("HXKGetTablespaces", &rows.set, nullptr, nullptr);
    for (int i = 0; rows.set && i < rows.set->NumRows(); ++i) list.AddTail(CString(rows.set->GetItem(i, 0).c_str()));
  } catch (const COleDispatchException& e) {
    QvxnMsgDlg(e.m_strDescription.c_str()).DoModal();
  }
}

// ---- the commit ----

void QvbBackupWizard::ShowMessage(UINT number) { QvxnMsgDlg(GetAppMessage(number)).DoModal(); }

void QvbBackupWizard::GetScheduleSummary(CString& text) { QvrGetScheduleSummary(GetSchedule(), text); }

void QvbBackupWizard::BuildSummaryText() {
  CString s = Msg(12089) + "\t\t" + GetUniqueJobName() + kCrLf;
  if (!GetJobDescription().IsEmpty()) s += Msg(12090) + "\t" + GetJobDescription() + kCrLf + kCrLf;
  s += Msg(12091) + "\t\t";
  s += Msg(12092);
  if (GetSubmitJob()) s += Msg(12093);
  // The wording depends on whether the submit phrase was added just before: 12094 follows it,
  // 12095 stands alone.
  if (GetSaveInLibrary()) s += Msg(GetSubmitJob() ? 12094 : 12095);
  if (GetSaveScript()) {
    // The first operand has to be a CString, since two plain character arrays cannot be joined
    // with "+".
    s += CString(kCrLf) + kCrLf + Msg(12096) + kCrLf;
    s += CString("The script is:") + "\t" + GetDefinitionFile() + kCrLf;
  }
  s += CString(kCrLf) + Msg(12097) + kCrLf;
  s += CString(kCrLf) + kSix + Msg(12098) + kCrLf;
  s += "\t";
  CString lines;
  GetTablespaceLinesText(lines);
  s += lines;
  AppendStateText(s);
  CString schedule;
  GetScheduleSummary(schedule);
  s += CString(kCrLf) + schedule;
  // Stored only when complete; GetScriptText and GetSummaryText give the earlier summary until
  // then.
  summary_ = s;
}

BOOL QvbBackupWizard::CheckScriptFile() {
  // A path confirmed already is taken as it stands, with neither the suffix nor the question.
  if (definitionFileConfirmed_) return TRUE;
  CString path = GetDefinitionFile();
  const int last = path.str().rfind(".bdf") == std::string::npos ? -1 : int(path.str().rfind(".bdf"));
  // The suffix must be at the very end: "a.bdf" has it at 1 = 5 - 4, but "a.bdf.txt" has it at 1,
  // not 5, and gets another. The test for last < 0 matters for a path of three characters, where
  // length - 4 is -1 and would equal the "not found" value.
  if (last < 0 || last != path.GetLength() - 4) {
    path += ".bdf";
    SetDefinitionFile(path);
  }
  struct stat st {};
  // lstat looks at the name itself, so a symbolic link counts as existing even when its target is
  // gone.
  if (lstat(path.GetString(), &st) == 0) {
    CString text;
    text.FormatMessage(GetAppMessage(10010), path.GetString());
    plat::ui::MessageBoxRequest box;
    box.text = text.GetString();
    // The second button, No, is the default, so a hasty Enter does not replace the file.
    box.style = MB_YESNO | MB_DEFBUTTON2;
    box.messageNumber = 10010;
    if (plat::ui::ShowMessageBox(box) != IDYES) return FALSE;
  }
  return TRUE;
}

BOOL QvbBackupWizard::LoadDatafilesOfTablespaces() {
  // Everything from an earlier attempt is dropped first; otherwise a second Finish would add the
  // same datafiles again.
  RemoveAllDatafileEntries();
  ClearDatafileSelection();
  RemoveAllDatafiles();
  CStringList spaces;
  GetTablespaces(spaces);
  CoWubSes* session = GetSession();
  if (!session) {
    ShowMessage(12059);
    return FALSE;
  }
  try {
    for (POSITION p = spaces.GetHeadPosition(); p;) {
      const CString tablespace = spaces.GetNext(p);
      // Declared inside the loop so that each tablespace's rows are freed before the next query.
      Rows rows;
      QveParamSet params;
      params.AddItem(tablespace.str());
      session->DoDataSQLAction("NavDatafiles", &rows.set, &params, nullptr);
      for (int i = 0; rows.set && i < rows.set->NumRows(); ++i) {
        const CString file(rows.set->GetItem(i, 0).c_str());
        // Each file is recorded twice: alone, and paired with its tablespace. GetNameElements
        // later needs both the list of files and a count for each tablespace.
        AddDatafile(file);
        AddDatafileEntry(file, tablespace);
      }
    }
  } catch (const COleDispatchException& e) {
    // A copy of only some of the files is no backup of the tablespaces.
    QvxnMsgDlg(e.m_strDescription.c_str()).DoModal();
    return FALSE;
  }
  return TRUE;
}

// SYSTEM cannot be taken offline in a running database, so that one combination is refused. With
// the database down, or with the tablespaces left online, it may be copied.
BOOL QvbBackupWizard::CheckSystemTablespace() {
  CStringList spaces;
  GetTablespaces(spaces);
  for (POSITION p = spaces.GetHeadPosition(); p;) {
    if (spaces.GetNext(p) == "SYSTEM" && GetDatabaseUp() && !GetTablespacesOnline()) {
      ShowMessage(10008);
      return FALSE;
    }
  }
  return TRUE;
}

BOOL QvbBackupWizard::SetDestinationOfMethod() {
  auto refuse = [](const char* what, const CString& value) {
    CString text;
    text.FormatMessage(GetAppMessage(14930), what, value.GetString());
    plat::ui::MessageBoxRequest box;
    box.text = text.GetString();
    box.style = MB_OK | MB_ICONSTOP;
    box.messageNumber = 14930;
    plat::ui::ShowMessageBox(box);
    return FALSE;
  };
  switch (GetCopyMethod()) {
    case 0:
      if (GetTapeDevice().IsEmpty()) {
        ShowMessage(10002);
        return FALSE;
      }
      // The path ends up between braces that are evaluated again, so an unpaired brace would
      // change where the argument ends: "/b/{x}" is accepted, "/b/{x" is refused.
      if (!BracesPair(GetTapeDevice().str())) return refuse("tape device", GetTapeDevice());
      SetDestination(GetTapeDevice());
      SetMethodWord("CopyFilesToTape");
      break;
    case 1:
      if (GetDirectory().IsEmpty()) {
        ShowMessage(10003);
        return FALSE;
      }
      if (!BracesPair(GetDirectory().str())) return refuse("directory", GetDirectory());
      SetDestination(GetDirectory());
      SetMethodWord("CopyFilesToDirectory");
      break;
    case 2: {
      const CString command = GetCopyCommand();
      if (command.IsEmpty() || command.Find("%s") < 0) {
        ShowMessage(10004);
        return FALSE;
      }
      // For this method the stored destination is already quoted, "cp %s /b" being kept as "{{cp
      // %s /b}}", whereas the other two store the bare path. Both text builders treat method 2
      // apart for this reason.
      SetDestination(CommandDestination(command.str()).c_str());
      SetMethodWord("CopyFilesUsingCommand");
      break;
    }
    default:
      break;
  }
  return TRUE;
}

// The order matters: nothing is written until the user has confirmed and every check has passed,
// and the state words, datafiles and destination must be set before the files are built from them.
QvoResult QvbBackupWizard::Commit() {
  if (GetSaveInLibrary() && IsReopened()) {
    QvoResult r = GetJobLibInfo();
    if (r.Failed()) return r;
  }
  BuildSummaryText();
  // A confirmation set by SetConfirmation replaces the dialog, which lets the commit run without
  // one.
  const BOOL confirmed = confirm_ ? confirm_(summary_) : QvbScriptConfirmDlg(this).DoModal() == IDOK;
  if (!confirmed) return Quiet(2);
  if (GetDatabaseUp()) {
    SetDatabaseStateWord("UP");
    SetTablespaceStateWord(GetTablespacesOnline() ? "ONLINE" : "OFFLINE");
  } else {
    SetDatabaseStateWord("DOWN");
    // With the database down the choice of online or offline has no meaning, so the word is
    // OFFLINE whatever was chosen.
    SetTablespaceStateWord("OFFLINE");
  }
  CStringList spaces;
  GetTablespaces(spaces);
  if (spaces.IsEmpty()) {
    ShowMessage(10000);
    return Quiet(2);
  }
  if (!LoadDatafilesOfTablespaces()) return Quiet(2);
  if (!SetDestinationOfMethod()) return Quiet(2);
  if (GetDefinitionFile().IsEmpty()) {
    ShowMessage(10005);
    return Quiet(2);
  }
  if (!CheckSystemTablespace()) return Quiet(2);
  if (GetSaveScript() && !WriteDefinitionFile()) return Quiet(2);
  if (GetSubmitJob() && !WriteJobScript()) return Quiet(2);
  // Saving in the library goes through SubmitJob too, even when the job is not to run; no script
  // has been written in that case.
  if (GetSaveInLibrary() || GetSubmitJob()) {
    if (!SubmitJob()) {
      // The console refused the job (it said why): nothing runs, and the
      // wizard stays open rather than closing as if the job were there.
      const CString script = GetJob().GetScriptFile();
      if (!script.IsEmpty()) unlink(script.GetString());
      // The path is cleared along with the file, so that a further attempt does not start with the
      // name of a deleted script.
      GetJob().SetScriptFile("");
      return Quiet(2);
    }
  }
  return QvoSessObject::Commit();
}

// ---- the two files ----

void QvbBackupWizard::GetNameElements(std::string& names, std::string& counts, std::string& datafiles,
                                      bool slashed) {
  // Names and counts correspond by position: tablespace A with two files and B with one give "{A}
  // {B} " and "{2} {1} ". The three strings are appended to, so callers pass them empty.
  CStringList spaces, files;
  GetTablespaces(spaces);
  GetDatafiles(files);
  for (POSITION p = spaces.GetHeadPosition(); p;) {
    const CString t = spaces.GetNext(p);
    names += Element(t.str()) + " ";
    counts += "{" + std::to_string(CountDatafilesOfTablespace(t)) + "} ";
  }
  for (POSITION p = files.GetHeadPosition(); p;) {
    const std::string file = files.GetNext(p).str();
    datafiles += Element(slashed ? Slashed(file) : file) + " ";
  }
}

// The meaning of each line lies in its position, so all ten are written even when a value is
// empty; without a session the second line is blank.
CString QvbBackupWizard::GetDefinitionFileText() {
  std::string names, counts, datafiles;
  GetNameElements(names, counts, datafiles, false);
  const std::string destination = GetDestination().str();
  const std::string connection = GetSession() ? GetSession()->GetConnectionName() : std::string();
  std::string t;
  t += "QR Wizard Backup Tcl Script Ver. 1.1\n";
  t += connection + "\n";
  // Written literally: the line holds the names of the three variables, not their values.
  t += "$KYB_USER/$KYB_PASSWORD@$KYB_SERVICE\n";
  t += "\"" + GetDatabaseStateWord().str() + "\"\n";
  t += "{\\\"" + GetTablespaceStateWord().str() + "\\\"}\n";
  t += "{{ " + names + "}}\n";
  t += "{{ " + counts + "}}\n";
  t += "{{ " + datafiles + "}}\n";
  // An empty destination becomes a pair of escaped quotes, so that the line still holds a value. A
  // command is already quoted and takes one more pair of braces, as does a brace-safe path; any
  // other path is escaped and stands without braces.
  if (destination.empty())
    t += "{\\\"\\\"}\n";
  else if (GetCopyMethod() == 2 || BraceSafe(destination))
    t += "{" + destination + "}\n";
  else
    t += Escaped(destination) + "\n";
  t += GetMethodWord().str() + "\n";
  return CString(TextMode(t).c_str());
}

// Builds nine arguments, each with enough braces to survive the evaluations in the loop below. A
// change to the number of evaluations or to the braces must be matched by the other.
CString QvbBackupWizard::GetJobScriptText() {
  std::string names, counts, datafiles;
  GetNameElements(names, counts, datafiles, true);
  // The command is quoted afresh from its raw text, because turning slashes in the stored
  // destination would also turn the backslashes that escape its characters: "{c\}d}" would become
  // "{c/}d}".
  const std::string destination = GetCopyMethod() == 2 && !GetDestination().IsEmpty()
                                      ? CommandDestination(Slashed(GetCopyCommand().str()))
                                      : Slashed(GetDestination().str());
  std::string d;
  if (destination.empty())
    d = "{\\\"\\\"}";
  else if (GetCopyMethod() == 2 || Plain(destination))
    d = "{" + destination + "}";
  else
    d = "{" + Escaped(destination) + "}";
  std::string argv;
  // The outer braces keep "$" from being replaced when argv is set; the variables are read later,
  // by the eval in the loop.
  argv += "{$KYB_USER/$KYB_PASSWORD@$KYB_SERVICE}";
  argv += " {\"" + GetDatabaseStateWord().str() + "\"}";
  argv += " {{\\\"" + GetTablespaceStateWord().str() + "\\\"}}";
  argv += " {{{ " + names + "}}}";
  argv += " {{{ " + counts + "}}}";
  argv += " {{{ " + datafiles + "}}}";
  argv += " {" + d + "}";
  argv += " {" + GetMethodWord().str() + "}";
  argv += " {}";
  std::string t;
  t += "set argv {" + argv + "}\r\n";
  // Must agree with the nine arguments above, the last of them empty, and with the range 0 to 8 at
  // the end.
  t += "set argc 9\r\n\r\n";
  t += "set qmrkyb_OrigArgs $argv \r\n";
  t += "set qmrkyb_NewBackArgs \"\" \r\n";
  t += "foreach qmrkyb_Param $qmrkyb_OrigArgs { \r\n";
  // The reset is needed for the empty ninth argument: "set qmrkyb_tmp1" without a value reads the
  // variable, which would otherwise still hold the method word of the turn before.
  t += "\tset qmrkyb_tmp \"\" \r\n";
  t += "\tset qmrkyb_tmp1 \"\" \r\n";
  t += "\tset qmrkyb_tmp2 \"\" \r\n";
  t += "\tset x [eval set qmrkyb_tmp1 $qmrkyb_Param] \r\n";
  t += "\tset qmrkyb_x [eval set qmrkyb_tmp [eval set qmrkyb_tmp1 $qmrkyb_Param]] \r\n";
  // The added braces are used up by this third evaluation, so the value is appended unchanged and
  // as one element, even with blanks in it.
  t += "\tlappend qmrkyb_NewBackArgs [eval set qmrkyb_tmp2 \"{$qmrkyb_x}\"] \r\n";
  t += "\tset qmrkyb_x [eval set qmrkyb_tmp [eval set qmrkyb_tmp1 $qmrkyb_Param]] \r\n";
  t += "} \r\n";
  t += "set argv [lrange $qmrkyb_NewBackArgs 0 8]\r\n";
  t += "qmrjob /tamber/rdbms/backup/backupts";
  return CString(TextMode(t).c_str());
}

BOOL QvbBackupWizard::WriteDefinitionFile() {
  const std::string path = GetDefinitionFile().str();
  const std::string text = GetDefinitionFileText().str();
  // Written beside the file and then put in its place, so that a write that
  // fails leaves the earlier file as it was.
  const size_t slash = path.rfind('/');
  // The temporary file goes in the target's own directory, because rename cannot move a file to
  // another file system. A path without a slash uses the current directory.
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  plat::TempFile temp;
  try {
    temp = plat::CreateTempFile(dir, "." + base + ".", "", true);
  } catch (const std::exception&) {
    ShowMessage(10006);
    return FALSE;
  }
  if (!WvkWriteWhole(temp.fd, temp.path, text)) {
    ShowMessage(10007);
    return FALSE;
  }
  // Set before the rename, so that the file already has its final permissions when it appears
  // under its real name.
  chmod(temp.path.c_str(), 0644);
  if (rename(temp.path.c_str(), path.c_str()) != 0) {
    unlink(temp.path.c_str());
    ShowMessage(10006);
    return FALSE;
  }
  ShowMessage(12012);
  return TRUE;
}

BOOL QvbBackupWizard::WriteJobScript() {
  const std::string dir = std::string(QvxxUtility::GetTamberHome().str()) + "/fenrod/temp/";
  char* made = _tempnam(dir.c_str(), "qvbt");
  if (!made) {
    // Saved at once, as the trace call may change errno before the message is chosen.
    const int error = errno;
    QmrTrace("QvbBackupWizard: no temporary file in %s: %s", dir.c_str(), strerror(error));
    QvxnMsgDlg(GetAppMessage(error == EEXIST || error == EINVAL ? 14013 : 10006)).DoModal();
    return FALSE;
  }
  const std::string path = made;
  free(made);
  // The file was made for us alone (exclusive, 0600); it is opened again only as itself.
  const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    unlink(path.c_str());
    ShowMessage(10006);
    return FALSE;
  }
  if (!WvkWriteWhole(fd, path, GetJobScriptText().str())) {
    ShowMessage(10007);
    return FALSE;
  }
  // Recorded only after the whole text is written. From here on Commit removes the file if the job
  // is refused.
  GetJob().SetScriptFile(path.c_str());
  return TRUE;
}
