/*
 * Lists, loads, saves and deletes scripts kept in the recovery catalog, and moves script text to
 * and from files. Work on a single script is sent to the catalog as one block: Preamble asks the
 * target database about itself and opens the block, the method appends its calls and the closing
 * end, and RunBlock runs it and shows an error. Loading takes a detour through a scratch table
 * whose rows are then read back. Failures are mostly shown to the user where they occur, so
 * callers of these helpers just return FALSE. The object holds one script name and text, which the
 * editor sheet works on.
 */
#include "qvrstoredscript.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxadbapp.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/sql/cowubses.h"
#include "plat/sql/cowubstmt.h"
#include "plat/ui/crichedit.h"
#include "qvrapp.h"
#include "qvrbackupsheet.h"
#include "qvrdoc.h"
#include "qvrmessages.h"
#include "qvrstoredscriptpage.h"

namespace {

const char kSource[] = "qvrstscr";

// The inside of a literal of a block.
CString Q(const CString& value) { return QvrLiteralInside(value); }

void ShowBox(const CString& text) { AppMessageBox(text, MB_OK, 0); }
void ShowBox(UINT number) { AppMessageBox(GetAppMessage(number), MB_OK, 0); }
void ShowDescription(const COleDispatchException& e) { ShowBox(CString(e.m_strDescription.c_str())); }

// Splits the error code: bits 16 to 28 are the facility and the low 16 bits the server's own
// number. Both must match, since another facility may use the same number.
BOOL IsServerError(const COleDispatchException& e, uint32_t number) {
  const uint32_t sc = uint32_t(e.m_scError);
  return ((sc >> 16) & 0x1FFF) == plat::ole::kServerErrorFacility && (sc & 0xFFFF) == number;
}

// The text up to its first CR LF, with one CR LF after it.
CString KeepFirstLineEnd(const CString& text) {
  // "a\r\nb" becomes "a\r\n"; text without a CR LF stays unchanged.
  const int at = text.Find("\r\n");
  return at < 0 ? text : text.Left(at) + "\r\n";
}

}  // namespace

QvrStoredScript::QvrStoredScript() = default;
QvrStoredScript::~QvrStoredScript() = default;

QvoResult QvrStoredScript::Init(LPCTSTR name, CoWubSes* session, long flags) {
  SetJobType(12);
  SetCheckChannels(FALSE);
  QvoResult r = QvrObject::Init(name, session, flags);
  if (r.Failed()) return r;
  // Puts a prefix before the caption the object already has, so this follows the base Init.
  SetDialogCaption(CString(GetAppMessage(14056)) + GetDialogCaption());
  SetJobName(GetAppMessage(14205));
  SetJobBaseName(GetAppMessage(14219));
  return QvoResult::SUCCESS;
}

QvoResult QvrStoredScript::Reinit(long flags) {
  QvoResult r = QvoSessObject::Reinit(flags);
  if (r.Failed()) return r;
  return QvoResult::SUCCESS;
}

QvoResult QvrStoredScript::Commit() {
  // A refusal counts once: the flag is cleared here, so the next Commit succeeds. The empty
  // message leaves the failure without a text. Commit itself writes no script; SaveScript does
  // that.
  if (commitRefused_) {
    commitRefused_ = FALSE;
    QvoResult r;
    r.SetFailure("", 2, 0);
    return r;
  }
  return QvoResult::SUCCESS;
}

QvoPropertyPage* QvrStoredScript::GetPageAt(int index) { return index == 0 ? new QvrStoredScriptPage(this) : nullptr; }

// ---- the target and the blocks ----

QveDataSet* QvrStoredScript::TargetInfo(CoWubSes* session) {
  // A null session stands for the current document's. The caller owns the returned data set; on
  // null the user has already seen a message.
  if (!session) {
    QvrDoc* doc = GetCurrentQvrDoc();
    session = doc ? doc->GetSession() : nullptr;
  }
  if (!session) {
    ShowBox(12059);
    return nullptr;
  }
  QveDataSet* info = nullptr;
  try {
    session->DoDataSQLAction("GetInfoForSetdatabase", &info, nullptr, nullptr);
  } catch (const COleDispatchException& e) {
    // The query may have set info before it threw; deleting null is harmless.
    delete info;
    ShowDescription(e);
    return nullptr;
  }
  if (!info || info->NumRows() == 0) {
    // A target that tells nothing of itself: no block can name it.
    delete info;
    ShowBox(12016);
    return nullptr;
  }
  return info;
}

BOOL QvrStoredScript::Preamble(CString& block) {
  std::unique_ptr<QveDataSet> info(TargetInfo(nullptr));
  if (!info) return FALSE;
  // The preamble has to open the block and declare line, for the callers append only statements
  // and the final end.
  block = CatalogBlockPreamble(info->GetItem(0, 0), info->GetItem(0, 1), info->GetItem(0, 2), info->GetItem(0, 3));
  return TRUE;
}

BOOL QvrStoredScript::RunBlock(CoWubSes* catalog, const CString& block) {
  CoWubStmt stmt;
  stmt.SetSession(catalog);
  stmt.SetSQLText(block.str());
  // Only a return of 1 counts as failure; then the server's text is fetched and shown.
  if (stmt.DoSQL() != 1) return TRUE;
  short code = 0, number = 0;
  std::string error;
  stmt.GetError(&code, &number, &error);
  ShowBox(CString(error.c_str()));
  return FALSE;
}

BOOL QvrStoredScript::CatalogReady(CoWubSes* catalog) {
  if (!catalog) {
    ShowBox(14210);
    return FALSE;
  }
  QvrDoc* doc = GetCurrentQvrDoc();
  if (!doc || !doc->UseRecoveryCatalog()) {
    ShowBox(14211);
    QmrAssertFailedLine(kSource, __LINE__);
    return FALSE;
  }
  return TRUE;
}

// A table name goes into the block as bare text, where no quoting protects it, so only a plain
// identifier passes: a letter first, then letters, digits, _, $ or #, at most 30 in all. "TMP_1"
// passes; "1TMP" and "A B" do not. The casts matter, as isalpha and isalnum are undefined for
// negative values.
BOOL QvrStoredScript::IsPlainTableName(const std::string& name) {
  if (name.empty() || name.size() > 30 || !std::isalpha(static_cast<unsigned char>(name[0]))) return FALSE;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '$' && c != '#') return FALSE;
  return TRUE;
}

// The length includes the line end, because callers add it before they ask: 10 characters with CR
// LF count as 12. The number is the one shown to the user and starts at 1.
BOOL QvrStoredScript::LineFits(const CString& line, int number) {
  if (line.GetLength() <= kMostLine) return TRUE;
  CString what, most, text;
  what.Format("line %d of the script", number);
  most.Format("%d", kMostLine);
  text.FormatMessage(CString(GetAppMessage(14905)).GetString(), what.GetString(), most.GetString());
  AppMessageBox(text, MB_OK | MB_ICONSTOP, 0, 14905);
  return FALSE;
}

// ---- listing ----

template <typename Each>
void QvrStoredScript::ForEachName(Each each, BOOL plainBox) {
  // Two sessions work together: the target says which database it is, and the first column of its
  // answer selects that database's script names in the catalog. The callback gets the names one by
  // one and ends the walk by returning false. If either session is lacking, it is never called and
  // no message appears.
  CoWubSes* catalog = GetCatalogSession();
  if (!catalog) return;
  QvrDoc* doc = GetCurrentQvrDoc();
  CoWubSes* target = GetSession() ? GetSession() : doc ? doc->GetSession() : nullptr;
  if (!target) return;
  QveDataSet* info = nullptr;
  QveDataSet* names = nullptr;
  try {
    target->DoDataSQLAction("GetInfoForSetdatabase", &info, nullptr, nullptr);
    if (info && info->NumRows() > 0) {
      QveParamSet params;
      params.AddItem(info->GetItem(0, 0));
      catalog->DoDataSQLAction("GetListSoredOfScript", &names, &params, nullptr);
      for (int r = 0; names && r < names->NumRows(); ++r)
        if (!each(CString(names->GetItem(r, 0).c_str()))) break;
    }
  } catch (const COleDispatchException& e) {
    if (plainBox)
      ShowDescription(e);
    else
      QvxnMsgDlg(e.m_strDescription.c_str()).DoModal(MB_OK);
  }
  // Placed after the catch so that both data sets are freed whether or not a query threw.
  delete info;
  delete names;
}

void QvrStoredScript::ListCatalogScripts(CStringList& list) {
  ForEachName(
      [&](const CString& name) {
        list.AddTail(name);
        return true;
      },
      FALSE);
}

// The comparison is exact, case included, and the walk stops at the first match. FALSE also comes
// back when the names could not be read, so it does not prove that the script is absent.
BOOL QvrStoredScript::IsScriptInCatalog(LPCTSTR name) {
  BOOL found = FALSE;
  const CString wanted = name ? name : "";
  ForEachName(
      [&](const CString& n) {
        if (n == wanted) found = TRUE;
        return !found;
      },
      TRUE);
  return found;
}

// ---- the editor sheet ----

int QvrStoredScript::NewScript() {
  // Clears what an earlier script left in the object, so the editor starts blank.
  SetStoredScriptName("");
  SetStoredScriptText("");
  QvrStoredScriptSheet sheet("", nullptr, 0);
  return sheet.DoModal(this, nullptr);
}

int QvrStoredScript::OpenScript() {
  CoWubSes* catalog = GetCatalogSession();
  if (!catalog) return 0;
  // The text must be in the object before the sheet opens. A return of 0 means that no sheet was
  // shown.
  if (!LoadScript(GetStoredScriptName(), catalog)) return 0;
  QvrStoredScriptSheet sheet("", nullptr, 0);
  return sheet.DoModal(this, nullptr);
}

// ---- reading back ----

BOOL QvrStoredScript::CopyScriptToTempTable(LPCTSTR name, LPCTSTR table, CoWubSes* catalog) {
  if (!catalog) return FALSE;
  const std::string t = table ? table : "";
  // Checked here as well as in LoadScript, because this method puts the name into the block
  // itself.
  if (!IsPlainTableName(t)) {
    QmrTrace("QvrStoredScript: the scratch table name \"%s\" is not a plain name", t.c_str());
    ShowBox(12016);
    return FALSE;
  }
  CString block;
  if (!Preamble(block)) return FALSE;
  // getScript selects the script and getLine then hands out its lines until it returns null, which
  // ends the loop. The name passes through Q, or a quote in it would end the literal early.
  block += "stw_ledger.getScript('" + Q(name ? name : "") + "');\n";
  block += "loop\t\n";
  block += "line := stw_ledger.getLine();\t\n";
  block += "if line is null then \n";
  block += "exit;\n";
  block += CString("else insert into ") + t.c_str() + " (name) values (line);\n";
  block += "\tend if;\n";
  block += "end loop;\n";
  block += "commit;\n";
  block += "end;\n";
  return RunBlock(catalog, block);
}

// A block returns no rows to its caller, so the script travels through a table: create it, let a
// block copy the lines in, select them, drop it.
BOOL QvrStoredScript::LoadScript(LPCTSTR name, CoWubSes* catalog) {
  QvrDoc* doc = GetCurrentQvrDoc();
  if (!doc || !doc->UseRecoveryCatalog()) {
    ShowBox(14211);
    QmrAssertFailedLine(kSource, __LINE__);
    return FALSE;
  }
  if (!catalog) {
    ShowBox(14210);
    return FALSE;
  }
  QvxnString setting;
  if (auto* app = dynamic_cast<QvrApp*>(QvxaDBApp::Current())) app->GetTmpTableNameForStoredScript(setting);
  // The application's setting wins; an empty setting, or an application of another class, falls
  // back on the default name.
  const CString table = setting.IsEmpty() ? CString(kDefaultTempTable) : CString(setting);
  const BOOL isDefault = table == kDefaultTempTable;
  if (!IsPlainTableName(table.str())) {
    QmrTrace("QvrStoredScript: the scratch table name \"%s\" is not a plain name", table.GetString());
    ShowBox(12016);
    return FALSE;
  }
  QveParamSet params;
  params.AddItem(table.str());
  try {
    catalog->DoVoidSQLAction("CreateKybStoredScriptTempTable", &params, nullptr);
  } catch (const COleDispatchException& e) {
    // Number 955 is handled as a table of that name being there already. Under the default name it
    // is left alone and the user is told; under a configured name it is dropped and created
    // afresh.
    if (IsServerError(e, 955)) {
      if (isDefault) {
        CString text;
        text.Format(CString(GetAppMessage(14215)).GetString(), table.GetString());
        AppMessageBox(CString(e.m_strDescription.c_str()) + text, MB_OK | MB_HELP, 103);
        return FALSE;
      }
      try {
        catalog->DoVoidSQLAction("DropKybStoredScriptTempTable", &params, nullptr);
        catalog->DoVoidSQLAction("CreateKybStoredScriptTempTable", &params, nullptr);
      } catch (const COleDispatchException& again) {
        ShowDescription(again);
        return FALSE;
      }
    } else {
      // Any other failure is only traced; if the table cannot be used, the copy below fails and
      // shows its own error.
      QmrTrace("QvrStoredScript: creating the scratch table: %s", e.m_strDescription.c_str());
    }
  }
  if (!CopyScriptToTempTable(name, table, catalog)) return FALSE;
  QveDataSet* raw = nullptr;
  try {
    catalog->DoDataSQLAction("GetListStoredScriptFromTempTable", &raw, &params, nullptr);
    std::unique_ptr<QveDataSet> rows(raw);
    // The unique_ptr now owns the rows. Without this reset, a throw further down would make the
    // catch delete them a second time.
    raw = nullptr;
    CString text;
    for (int r = 0; rows && r < rows->NumRows(); ++r) {
      const CString line = rows->GetItem(r, 0).c_str();
      text += line;
      // SaveScript stores each line with its CR LF, so one is added only where it is lacking: "run
      // {" becomes "run {\r\n", while "run {\r\n" stays.
      if (line.Find("\r\n") < 0) text += "\r\n";
    }
    SetStoredScriptText(text);
    catalog->DoVoidSQLAction("DropKybStoredScriptTempTable", &params, nullptr);
  } catch (const COleDispatchException& e) {
    delete raw;
    ShowDescription(e);
    return FALSE;
  }
  return TRUE;
}

// ---- replacing and deleting ----

CString QvrStoredScript::EditorLine(CRichEditCtrl* editor, int line, BOOL textEndsWithLineEnd) {
  if (!editor || line < 0 || line >= editor->GetLineCount()) return CString();
  CString text = editor->GetLineText(line);
  if (line < editor->GetLineCount() - 1 || textEndsWithLineEnd) text += "\r\n";
  return text;
}

BOOL QvrStoredScript::EndsWithLineEnd(CRichEditCtrl* editor) {
  if (!editor) return FALSE;
  CString all;
  editor->GetWindowText(all);
  return all.GetLength() > 0 && (all.Right(1) == "\n" || all.Right(1) == "\r");
}

// The whole block is built before any of it runs, so a line that is refused leaves the stored
// script as it was.
BOOL QvrStoredScript::SaveScript(LPCTSTR name, CRichEditCtrl* editor, CoWubSes* catalog) {
  if (!CatalogReady(catalog)) return FALSE;
  CString block;
  if (!Preamble(block)) return FALSE;
  block += "stw_ledger.replaceScript('" + Q(name ? name : "") + "');\n";
  const BOOL endsWithLineEnd = EndsWithLineEnd(editor);
  BOOL complete = TRUE;
  for (int i = 0; editor && i < editor->GetLineCount(); ++i) {
    CString line = EditorLine(editor, i, endsWithLineEnd);
    // An empty editor still counts one line, which comes back empty, so an empty script is refused
    // here.
    if (line.IsEmpty()) {
      ShowBox(12016);
      complete = FALSE;
      break;
    }
    line = KeepFirstLineEnd(line);
    if (!LineFits(line, i + 1)) {
      complete = FALSE;
      break;
    }
    // The CR LF goes into the literal and is stored with the line, which LoadScript relies on. The
    // length was tested before Q, since quoting lengthens the block's text but not the value
    // stored.
    block += "line := '" + Q(line) + "';" + "stw_ledger.putLine(line);\n";
  }
  if (!complete) return FALSE;
  // Has to follow the last putLine, so that the replacement is committed with all its lines.
  block += "stw_ledger.commitChanges;\t\n";
  block += "end;\n";
  const BOOL result = RunBlock(catalog, block);
  QvrDoc* doc = GetCurrentQvrDoc();
  if (doc && doc->GetFocusedObjType() == 4) doc->UpdateAllViews(nullptr, 1, nullptr);
  return result;
}

BOOL QvrStoredScript::DeleteScript(LPCTSTR name) {
  CoWubSes* catalog = GetCatalogSession();
  if (!CatalogReady(catalog)) return FALSE;
  CString block;
  if (!Preamble(block)) return FALSE;
  block += "stw_ledger.deleteScript('" + Q(name ? name : "") + "');\n";
  block += "stw_ledger.commitChanges;\t\n";
  block += "end;\n";
  return RunBlock(catalog, block);
}

// ---- text files ----

namespace {

void ShowFileMessage(LPCTSTR path) {
  CString text;
  text.Format(CString(GetAppMessage(14212)).GetString(), path ? path : "");
  QvxnMsgDlg(LPCTSTR(text)).DoModal(MB_OK);
}

// Text: UTF-8 without NUL or other control characters than tab, CR, LF and form feed.
bool IsText(const std::string& bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) {
      // Refusing NUL matters later: ImportScript turns each line into a CString through c_str,
      // which would cut it at a NUL.
      if (c < 0x20 && c != '\t' && c != '\r' && c != '\n' && c != '\f') return false;
      if (c == 0x7F) return false;
      ++i;
      continue;
    }
    // The lead byte tells how many bytes follow: 0xC3 one, 0xE2 two, 0xF0 three. A byte such as
    // 0x80, which can only continue a character, gives -1.
    const int more = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    // 0xC0 and 0xC1 could only start overlong forms, and a lead above 0xF4 lies beyond the Unicode
    // range. The last test catches a character cut off at the end: with 2 bytes, a two-byte lead
    // at index 1 gives 2 >= 2 and fails.
    if (more < 0 || c == 0xC0 || c == 0xC1 || c > 0xF4 || i + size_t(more) >= bytes.size()) return false;
    for (int k = 1; k <= more; ++k)
      if ((static_cast<unsigned char>(bytes[i + size_t(k)]) & 0xC0) != 0x80) return false;
    i += size_t(more) + 1;
  }
  return true;
}

}  // namespace

// The object changes only at the very end, so an import that fails leaves the script it held
// untouched.
BOOL QvrStoredScript::ImportScript(LPCTSTR path, LPCTSTR scriptName) {
  const std::string p = path ? path : "";
  // O_NONBLOCK keeps the open from hanging on a pipe that has no writer.
  const int fd = open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat st {};
  // The type is checked on the open descriptor, not the path, so the file tested is the file read.
  // Directories, pipes and devices are refused.
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (fd >= 0) close(fd);
    ShowFileMessage(p.c_str());
    return FALSE;
  }
  // More than the catalog could ever hold as lines is not read at all.
  constexpr off_t kMostFile = 16 * 1024 * 1024;
  std::string bytes;
  bool ok = st.st_size <= kMostFile;
  char buffer[65536];
  while (ok) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    // A signal interrupted the read before it got any data; it is simply tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    bytes.append(buffer, size_t(n));
    // The size was tested before the loop, but a file can grow while it is read, so the limit is
    // applied again to what has arrived.
    if (bytes.size() > size_t(kMostFile)) ok = false;
  }
  close(fd);
  if (!ok) {
    ShowFileMessage(p.c_str());
    return FALSE;
  }
  if (!IsText(bytes)) {
    CString text;
    text.FormatMessage(CString(GetAppMessage(14907)).GetString(), p.c_str());
    QvxnMsgDlg(LPCTSTR(text)).DoModal(MB_OK);
    return FALSE;
  }
  CString script;
  int number = 0;
  size_t from = 0;
  while (from < bytes.size()) {
    size_t lf = bytes.find('\n', from);
    std::string line = bytes.substr(from, lf == std::string::npos ? std::string::npos : lf - from);
    from = lf == std::string::npos ? bytes.size() : lf + 1;
    // LF and CR LF files come out alike: "a\nb\r\n" becomes "a\r\nb\r\n". A last line without an
    // end gets one too.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const CString kept = (line + "\r\n").c_str();
    if (!LineFits(kept, ++number)) return FALSE;
    script += kept;
  }
  // Even a blank line adds a CR LF, so only a file of no bytes ends up here.
  if (script.IsEmpty()) {
    ShowBox(14207);
    return FALSE;
  }
  SetStoredScriptText(script);
  SetStoredScriptName(scriptName);
  return TRUE;
}

BOOL QvrStoredScript::ExportScript(LPCTSTR path, CRichEditCtrl* editor) {
  const std::string p = path ? path : "";
  // Binary mode writes each CR LF as it stands. Opening empties an existing file, so its old
  // contents are gone even if a later step fails.
  FILE* file = std::fopen(p.c_str(), "wb");
  if (!file) {
    ShowFileMessage(p.c_str());
    return FALSE;
  }
  const BOOL endsWithLineEnd = EndsWithLineEnd(editor);
  BOOL result = TRUE;
  for (int i = 0; editor && i < editor->GetLineCount(); ++i) {
    const CString line = EditorLine(editor, i, endsWithLineEnd);
    if (line.IsEmpty()) {
      ShowBox(12016);
      result = FALSE;
      break;
    }
    const CString kept = KeepFirstLineEnd(line);
    if (std::fwrite(kept.GetString(), 1, size_t(kept.GetLength()), file) != size_t(kept.GetLength())) {
      ShowFileMessage(p.c_str());
      result = FALSE;
      break;
    }
  }
  // fclose writes out what is still buffered, so a full disk may show only here. It runs in each
  // case, being the first operand; testing result after it avoids a second message when one was
  // already shown.
  if (std::fclose(file) != 0 && result) {
    ShowFileMessage(p.c_str());
    result = FALSE;
  }
  return result;
}
