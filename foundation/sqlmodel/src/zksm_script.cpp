// Runs an SQL script file statement by statement in one transaction.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "zkdb_txn.h"
#include "zkfl_file_channel.h"
#include "zkex_exception.h"
#include "zkfl_fileservices.h"
#include "zkfl_hash.h"
#include "zkmm_message.h"
#include "zkpr_parser_mwro.h"
#include "zksm_sql.h"
#include "zkut_wiprouter.h"
#include "zkut_workbench.h"

namespace {

constexpr long kScriptFailed = 7837;
constexpr long kSqlError = 7031;
constexpr long kTraceStatement = 7836;

// Character count and byte offset of the first n characters of UTF-8 text.
size_t Chars(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

size_t Byte_of_char(const std::string& s, size_t chars) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (n == chars) return i;
      ++n;
    }
  }
  return s.size();
}

void Trim_left(std::string& s) {
  size_t b = 0;
  while (b < s.size() && (s[b] == ' ' || s[b] == '\t' || s[b] == '\n' || s[b] == '\r' || s[b] == '\f' || s[b] == '\v'))
    ++b;
  s.erase(0, b);
}

// Where the first word of a statement's text starts, past the blanks and the
// comments ("--" to the end of the line, "/*" to "*/") before it.
size_t Keyword_at(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
      ++i;
    } else if (s.compare(i, 2, "--") == 0) {
      const size_t end = s.find('\n', i);
      i = end == std::string::npos ? s.size() : end + 1;
    } else if (s.compare(i, 2, "/*") == 0) {
      const size_t end = s.find("*/", i + 2);
      i = end == std::string::npos ? s.size() : end + 2;
    } else {
      break;
    }
  }
  return i;
}

// Signals 7031 with the text of 7837 for the script and answers the status.
long Signal_script_failed(const ZKST_String& file) {
  ZKST_String text;
  text.Format(static_cast<unsigned long>(kScriptFailed), ZKST_Arg(file));
  ZKMM_Message* m = ZKMM_Message::NewMessage(kSqlError);
  m->AddArg(text);
  return m->Signal();
}

// The file channel hands a line longer than a piece over in pieces, which the
// scanner would take for separate lines: such a line would run as a changed
// statement. Answers the number of the first such line, 0 when there is none.
long First_overlong_line(const std::string& name) {
  std::FILE* f = std::fopen(name.c_str(), "rb");
  if (!f) return 0;
  long line = 1;
  size_t length = 0;
  char buf[65536];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) {
    for (size_t i = 0; i < n; ++i) {
      if (buf[i] == '\n') {
        ++line;
        length = 0;
      } else if (++length > ZKFL_File_Channel::kPiece) {
        std::fclose(f);
        return line;
      }
    }
  }
  std::fclose(f);
  return 0;
}

}  // namespace

void ZKSM_Sql::ScriptSettings(ZKPR_Parser& parser) {
  parser.Default_file(".sql");
  parser.Prompt("sql> ");
  parser.Start_comment("/*");
  parser.End_comment("*/");
  parser.Start_comment2("--");
  parser.Set_save_source();
  parser.Set_quoted_idents();
  parser.Set_upcase_data();
  parser.Set_hints();
  parser.Set_remarks();
  parser.Set_nesting();
  parser.Set_split_statements();
  parser.Terminators(Terminators());
  parser.Operators(Operators());
}

void ZKSM_Sql::ExecuteCommand(ZKDB_ReadWriteTxn& txn, const ZKST_String& text) {
  txn.ExecuteSql(text, nullptr, nullptr, 0);
}

void ZKSM_Sql::ExecuteFile(ZKDB_ReadWriteTxn& txn, const ZKST_String& file) {
  ZKPR_Parser_mwro parser(ZKPR_SRC_FILE);
  // The caller's callback when it is a file callback (it learns the parser and
  // the transaction), else one of our own; another kind of callback is handed on as it is.
  ZKSM_FileCallback default_cb;
  auto* own = dynamic_cast<ZKSM_FileCallback*>(m_ast_cb);
  ZKSM_FileCallback* cb = own ? own : &default_cb;
  cb->Parse(parser);
  cb->Transaction(txn);
  if (m_ast_cb && !own)
    parser.Ast_cb(*m_ast_cb);
  else
    parser.Ast_cb(*cb);
  if (m_optimize_cb) parser.Optimize_cb(*m_optimize_cb);
  if (m_error_cb) parser.Error_cb(*m_error_cb);

  ScriptSettings(parser);

  ZKST_String full;
  ZKFL_FileServices::ConstructFilename(full, file, ZKST_String(".sql"), 0);
  if (const long line = First_overlong_line(full.Text())) {
    ZKMM_Message* m = ZKMM_Message::NewMessage(ZKPR_STATUS_LINE_TOO_LONG);
    m->AddArg(ZKST_String(std::to_string(line)));
    m->AddArg(ZKST_String(std::to_string(ZKFL_File_Channel::kPiece)));
    m->Signal();
    Signal_script_failed(full);
    throw ZKEX_Warning(ZKPR_STATUS_LINE_TOO_LONG);
  }
  parser.Input_file(full.Text());
  parser.Goal("sql_statement");
  try {
    parser.Parse();
  } catch (const ZKEX_Exception& e) {
    // a text the scanner refused names its line and column; this names the file
    if (e.Status() == ZKPR_STATUS_LINE_TOO_LONG || e.Status() == ZKPR_STATUS_BAD_BYTE ||
        e.Status() == ZKPR_STATUS_SYNTAX)
      Signal_script_failed(full);
    throw;
  }
}

std::string ZKSM_FileCallback::StatementText(const zkpr_tree* tree, const std::string& src, size_t* chars) {
  std::string text;
  text.reserve(src.size() + 2);
  size_t n = Chars(src);
  if (n != 0) {
    if (src.back() == ';') {
      text = src.substr(0, src.size() - 1);
      --n;
    } else {
      text = src;
    }
  }
  if (tree->type == SQN_EXECUTE_CALL) {
    // The keyword itself goes, wherever blanks and comments before it put it.
    Trim_left(text);
    const size_t at = Keyword_at(text);
    std::string call = text.substr(std::min(at + 7, text.size()));
    Trim_left(call);
    text = "BEGIN\n" + text.substr(0, at) + call + ";\nEND;";
  } else if (!tree->Is_leaf()) {
    for (uint16_t k = 0; k < tree->count; ++k) {
      const int32_t type = tree->u.child[k]->type;
      if (type == SQN_TRIGGER || type == SQN_FUNCTION || type == SQN_PROCEDURE || type == SQN_PACKAGE) {
        ZKST_String postfix;
        ZKUT_Workbench::Getenv(ZKST_String("plsql_postfix"), postfix, ZKST_String(""));
        text += postfix.Text();
      }
    }
  }
  *chars = n;
  return text;
}

void ZKSM_FileCallback::ProcessAst(zkpr_tree* tree) {
  const std::string src = m_parser ? m_parser->Saved_source() : std::string();
  ZKUT_Workbench::Refresh();
  size_t n = 0;
  const std::string text = StatementText(tree, src, &n);
  if (n == 0) return;
  if (ZKUT_Workbench::IsDebugFlag('V')) {
    const std::string head = text.substr(0, Byte_of_char(text, n < 30 ? n : 30));
    ZKUT_WipRouter::WipMessage(static_cast<unsigned long>(kTraceStatement), ZKST_Arg(ZKST_String(head)),
                               ZKST_Arg(ZKST_String(std::to_string(static_cast<unsigned long>(tree->line)))),
                               ZKST_Arg(ZKST_String("")), ZKST_Arg(ZKST_String("")), ZKST_Arg(ZKST_String("")));
  }
  try {
    m_txn->ExecuteSql(ZKST_String(text), nullptr, nullptr, 0);
  } catch (const ZKEX_DatabaseException&) {
    if (tree->type == SQN_DROP) {
      ZKMM_Message::Purge();
      return;
    }
    m_txn->Commit();
    ZKST_String file;
    if (ZKFL_Hash* h = ZKFL_FileServices::Filename_by_hash(tree->hash)) file = h->Filename();
    throw ZKEX_Error(Signal_script_failed(file));
  }
}
