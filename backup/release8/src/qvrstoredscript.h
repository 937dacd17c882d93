// The stored scripts of the recovery catalog: the object of type 6 that lists
// the target database's scripts, reads one back through a scratch table,
// replaces and deletes them with the catalog package's blocks, reads and
// writes them as plain text files, and runs one as a console job through the
// release-8 base.
//
// Every name and line is a literal of its block with its quotes doubled; a
// scratch table name that is not a plain identifier is refused.
#pragma once

#include <string>

#include "plat/ui/collections.h"
#include "qvrobject.h"

class CoWubSes;
class CRichEditCtrl;
class QveDataSet;

class QvrStoredScript : public QvrObject {
 public:
  static constexpr const char* kDefaultTempTable = "QRM_Kyb_Tmp_StoredScriptTable";
  // The catalog holds a line of at most this many characters, its line end included.
  static constexpr int kMostLine = 1024;

  QvrStoredScript();
  ~QvrStoredScript() override;

  using QvrObject::Init;
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;
  QvoResult Reinit(long flags = 0) override;
  // Nothing is written here: the editor page saves and runs. After
  // RefuseNextCommit the next commit fails once, without a message.
  QvoResult Commit() override;
  int GetNumPages() override { return 1; }
  QvoPropertyPage* GetPageAt(int index) override;

  // The names of the target database's scripts, appended in the catalog's order.
  void ListCatalogScripts(CStringList& names);
  BOOL IsScriptInCatalog(LPCTSTR name);
  // The editor sheet on an empty script, or on the script of the stored-script
  // name read from the catalog (0 when it cannot be read); the sheet's result.
  int NewScript();
  int OpenScript();
  BOOL LoadScript(LPCTSTR name, CoWubSes* catalog);
  BOOL CopyScriptToTempTable(LPCTSTR name, LPCTSTR table, CoWubSes* catalog);
  // Replaces the script with the editor's lines, once every line was read.
  BOOL SaveScript(LPCTSTR name, CRichEditCtrl* editor, CoWubSes* catalog);
  BOOL DeleteScript(LPCTSTR name);
  void RefuseNextCommit() { commitRefused_ = TRUE; }
  BOOL IsCommitRefused() const { return commitRefused_; }
  // Text files: one script line per line. An import that is refused (the file
  // cannot be read, is empty, is not text or has a line the catalog cannot
  // hold) shows why and leaves the script as it was.
  BOOL ImportScript(LPCTSTR path, LPCTSTR scriptName);
  BOOL ExportScript(LPCTSTR path, CRichEditCtrl* editor);

  // Line i of the editor as the catalog keeps it: its text with its line end,
  // the last line with one only when the text ends with one; empty when the
  // editor has no such line or it holds nothing.
  static CString EditorLine(CRichEditCtrl* editor, int line, BOOL textEndsWithLineEnd);
  static BOOL EndsWithLineEnd(CRichEditCtrl* editor);
  // A plain identifier of at most 30 characters: a letter, then letters,
  // digits, _, $ or #.
  static BOOL IsPlainTableName(const std::string& name);

 private:
  // The row of "GetInfoForSetdatabase" on the session (null: the document's);
  // null when it failed (shown) or gave no row.
  QveDataSet* TargetInfo(CoWubSes* session);
  // The twelve lines that open every block, or FALSE (shown).
  BOOL Preamble(CString& block);
  // Runs the block on the catalog; the server's text is shown on failure.
  BOOL RunBlock(CoWubSes* catalog, const CString& block);
  // The catalog session and the use flag, as saving and deleting need them.
  BOOL CatalogReady(CoWubSes* catalog);
  // The catalog's names of the target, for listing and looking up.
  template <typename Each>
  void ForEachName(Each each, BOOL plainBox);
  // Whether the line fits the catalog's line; else shown (line counted from 1).
  static BOOL LineFits(const CString& line, int number);

  BOOL commitRefused_ = FALSE;
};
