// The worksheet session: the command language a worksheet program runs
// through ExecuteBuffer, and its callbacks.
//
// A run reads its text line by line. A line that begins a command is one of
// "connect [user][@service][ AS SYSDBA| AS SYSOPER]", "@file", "SPOOL file",
// "SPOOL OFF" or "EXIT"/"QUIT"; anything else starts a statement, which ends
// with a ";" at the end of a line (outside literals and comments) or with a
// line holding only "/". A procedural block (BEGIN, DECLARE, CREATE ...
// PROCEDURE/FUNCTION/PACKAGE/TRIGGER) ends only with "/" or the end of the
// text, so its inner semicolons do not end it. Query rows are written in
// pages as aligned columns, never all held; server errors show their
// "QMR-nnnnn: text" with the line the statement began on.
//
// A run goes forward in slices of bounded work. With an asynchronous-event
// callback the session hands it a record after each slice and runs the next
// one when ProcessAsyncEvent is called with that record, so the worksheet's
// event loop keeps running during a long query; without one the whole run
// happens inside ExecuteBuffer.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <utility>

#include "plat/server/database.h"
#include "plat/server/sequence.h"
#include "plat/server/servererror.h"
#include "plat/server/serversession.h"
#include "plat/server/statementcheck.h"
#include "plat/sql/adminstatement.h"
#include "plat/sql/cowubses.h"
#include "plat/twdialect.h"
#include "worksheettext.h"

using plat::srv::ServerError;
using plat::srv::ServerSession;

struct CoWubSes::Worksheet {
  WubAsyncEventProc asyncEvent = nullptr;
  void* context = nullptr;
  WubOutputProc output = nullptr;
  WubOutputEndProc outputEnd = nullptr;
  WubSpoolStateProc spoolState = nullptr;
  WubPromptProc prompt = nullptr;
  WubLogonProc logon = nullptr;
  CoWubCallbackData cbData;
  int spoolFd = -1;
  std::string spoolPath;
  void* storedEvent = nullptr;
  // The run going on, its completion and the cancel asked for it.
  std::unique_ptr<plat::sql::WorksheetRun> run;
  WubCompletionProc completion = nullptr;
  void* completionContext = nullptr;
  bool cancel = false;
  // The record of the asynchronous event that asks for the run's next slice.
  char nextSlice = 0;
  bool awaiting = false;      // the run waits for ProcessAsyncEvent
  bool inAsyncEvent = false;  // inside the asynchronous-event callback
  bool pumped = false;        // ProcessAsyncEvent was asked from inside it
  // Errors the runs have shown (statements, commands, scripts), all runs together.
  uint32_t failures = 0;
  // The file that holds what the user typed (SetTypedTextFile).
  std::string typedTextFile;
  // The connection on which the dialect's DUAL and SYSDATE were made.
  sqlite3* dialectConn = nullptr;
};

namespace plat::sql {

using namespace wstext;

namespace {

constexpr size_t kPageRows = 200;   // rows formatted and written at a time
// The work of one slice of a run: a query row counts 1, a statement or command 20.
constexpr size_t kSliceWork = 1000;
constexpr size_t kStatementWork = 20;
constexpr int kMaxScriptDepth = 20;  // nested "@" files
constexpr size_t kMaxColumnWidth = 4000;
constexpr size_t kDigits = 24;  // room for a 64-bit integer's text

// Characters of UTF-8 text (bytes that do not continue a character).
size_t Chars(std::string_view v) {
  size_t n = 0;
  for (char ch : v) n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
  return n;
}

// The end of n characters of v from byte offset from (never inside a character).
size_t CharsEnd(std::string_view v, size_t from, size_t n) {
  size_t i = from;
  while (i < v.size() && n > 0) {
    ++i;
    while (i < v.size() && (static_cast<unsigned char>(v[i]) & 0xC0) == 0x80) ++i;
    --n;
  }
  return i;
}

// The display size a column's declared type gives: its length for
// character types, 19 for dates, precision and room for sign and point for
// numbers of a given precision; 0 when the type says nothing.
size_t DisplaySize(const char* decl) {
  if (!decl) return 0;
  const std::string t = Upper(decl);
  if (t.find("DATE") != std::string::npos || t.find("TIMESTAMP") != std::string::npos) return 19;
  const size_t open = t.find('(');
  if (open == std::string::npos) return 0;
  const size_t size = static_cast<size_t>(std::strtoul(t.c_str() + open + 1, nullptr, 10));
  if (t.find("CHAR") != std::string::npos) return size;
  if (t.find("NUM") != std::string::npos || t.find("DEC") != std::string::npos) {
    const size_t comma = t.find(',', open);
    const long scale = comma == std::string::npos ? 0 : std::strtol(t.c_str() + comma + 1, nullptr, 10);
    return size == 0 ? 0 : size + 1 + (scale > 0 ? 1 : 0);
  }
  return 0;
}

// Whether a statement may hold a form of the server dialect that the
// client's rewrite changes (a word that starts one of them); most do not.
bool NeedsRewrite(std::string_view sql) {
  // A number of more digits than a double holds (the dialect keeps it as its text).
  for (size_t i = 0, digits = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    if (c >= '0' && c <= '9') {
      if (++digits > 15) return true;
    } else if (c != '.') {
      digits = 0;
    }
  }
  static const char* const kWords[] = {"sysdate", "user", "rownum", "nvl", "nextval", "currval", "sequence"};
  // ASCII letters compared in lower case ("| 0x20" folds them).
  auto lower = [](char c) { return static_cast<char>(c | 0x20); };
  for (size_t i = 0; i < sql.size(); ++i) {
    const char c = lower(sql[i]);
    if (c != 's' && c != 'u' && c != 'r' && c != 'n' && c != 'c') continue;
    for (const char* w : kWords) {
      if (w[0] != c) continue;
      size_t k = 1;
      while (w[k] && i + k < sql.size() && lower(sql[i + k]) == w[k]) ++k;
      if (!w[k]) return true;
    }
  }
  return false;
}

// SYSDATE of the server dialect: the local time as "YYYY-MM-DD HH:MM:SS".
void Sysdate(sqlite3_context* ctx, int, sqlite3_value**) {
  const std::time_t now = std::time(nullptr);
  std::tm lt{};
  localtime_r(&now, &lt);
  char buf[32];
  const size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &lt);
  sqlite3_result_text(ctx, buf, int(n), SQLITE_TRANSIENT);
}

// Gives a connection what the dialect's rewritten statements use: the
// function SYSDATE and the one-row table DUAL. True once both are there
// for good (outside a transaction, which could take the view back).
bool InstallDialect(sqlite3* conn) {
  const bool outside = sqlite3_get_autocommit(conn) != 0;
  sqlite3_create_function(conn, "sysdate", 0, SQLITE_UTF8, nullptr, Sysdate, nullptr, nullptr);
  const int rc =
      sqlite3_exec(conn, "CREATE TEMP VIEW IF NOT EXISTS dual AS SELECT 'X' AS DUMMY", nullptr, nullptr, nullptr);
  return outside && rc == SQLITE_OK;
}

void Wipe(char* p, size_t n) {
  volatile char* v = p;
  for (size_t i = 0; i < n; ++i) v[i] = 0;
}

struct Stmt {
  sqlite3_stmt* st = nullptr;
  Stmt() = default;
  Stmt(Stmt&& o) noexcept : st(std::exchange(o.st, nullptr)) {}
  Stmt& operator=(Stmt&&) = delete;
  ~Stmt() {
    if (st) sqlite3_finalize(st);
  }
};

}  // namespace

// One run of ExecuteBuffer. It goes forward in slices: each slice runs
// statements and writes query rows until it has done a bounded amount of
// work, so that a worksheet with an event loop handles its events between
// slices (the session's asynchronous event asks for the next one).
class WorksheetRun {
 public:
  WorksheetRun(CoWubSes& s, std::string text) : s_(s), ws_(*s.ws_) {
    frames_.push_back(std::make_unique<Frame>());
    frames_.back()->text = std::move(text);
  }

  // Runs one slice; answers true when the run has ended.
  bool Slice();
  // Runs slices until the run ends or, with an asynchronous-event callback,
  // until the next slice is left to ProcessAsyncEvent; a run that ends calls
  // the output-end and completion callbacks.
  static void Drive(CoWubSes& s);
  // Stops the run where it stands: an open query is closed and reported as
  // cancelled, the rest of the text is not run.
  void Cancel();

 private:
  // A text being read: the buffer itself or a script it called.
  struct Frame {
    std::string text;
    std::string where;  // the script's path; empty for the buffer
    int depth = 0;
    size_t pos = 0;
    int lineNo = 0;
    std::string pending;  // the statement read so far
    int startLine = 0;
    bool block = false;
    ScanState scan;
    // The statements after the first of a line that held several, with their lines.
    std::vector<std::pair<std::string, int>> queued;
    size_t nextQueued = 0;
  };
  // A query whose rows are being written.
  struct Cursor {
    Stmt s;
    size_t entry = 0;  // its statement-log entry
    int line = 0;
    std::string where;
    int cols = 0;
    std::vector<std::string> headings;
    std::vector<size_t> width;
    std::vector<bool> numeric;
    std::vector<std::string> cells;  // the page being filled
    std::vector<uint8_t> isNum;
    std::string out;            // the rows of a later page, formatted
    std::vector<size_t> chars;  // a row's values' characters
    std::vector<std::array<char, kDigits>> digits;  // a row's integers as text
    // A wrapped row's line: each column's piece, its characters, and how far each value has gone.
    std::vector<std::string_view> piece;
    std::vector<size_t> pieceChars, at;
    size_t total = 0;
    bool first = true;
  };
  enum class Step { kRan, kEnded, kStop };

  Step Advance(Frame& f);
  void Emit(std::string_view text);
  void Error(const std::string& text, int line, const std::string& where);
  bool Command(std::string_view line, int lineNo, const std::string& where, int depth);
  // false when the connect was cancelled or failed
  bool Connect(std::string_view args, int lineNo, const std::string& where);
  void Spool(std::string_view args, int lineNo, const std::string& where);
  void Script(std::string_view path, int lineNo, const std::string& where, int depth);
  void RunStatement(std::string text, int line, const std::string& where, bool block);
  void RunOne(ServerSession& ss, const std::string& sql, int line, const std::string& where, bool quiet);
  bool RunKeptInsert(ServerSession& ss, const std::string& sql, bool quiet);
  void Done(const std::string& sql, int changes);
  void OpenQuery(Stmt&& s, size_t entry, int line, const std::string& where);
  // Writes up to one page of the open query's rows; answers the rows read.
  size_t Page();
  void Flush(bool done);
  // Writes one row (its values as texts) in the query's columns.
  void FormatRow(std::string& out, const std::string_view* row);
  // The headings and their dashes at the columns' widths.
  void Headings(std::string& out);
  void SpoolOff();

  CoWubSes& s_;
  CoWubSes::Worksheet& ws_;
  std::vector<std::unique_ptr<Frame>> frames_;
  std::unique_ptr<Cursor> cursor_;
  // The text and values of the last INSERT read for RunKeptInsert (kept for their room).
  std::string insertShape_;
  std::vector<wstext::InsertValue> insertValues_;
};

void WorksheetRun::Emit(std::string_view text) {
  if (text.empty()) return;
  if (ws_.spoolFd >= 0) {
    const char* p = text.data();
    size_t n = text.size();
    while (n > 0) {
      ssize_t w = ::write(ws_.spoolFd, p, n);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        const std::string why = std::strerror(errno);
        const std::string path = ws_.spoolPath;
        SpoolOff();
        Emit("Writing the spool file \"" + path + "\" failed (" + why + "); spooling stopped.\n");
        break;
      }
      p += w;
      n -= static_cast<size_t>(w);
    }
  }
  if (ws_.output) ws_.output(&ws_.cbData, text.data(), static_cast<uint32_t>(text.size()), ws_.context, 0);
}

void WorksheetRun::Error(const std::string& text, int line, const std::string& where) {
  std::string head = "Error at line " + std::to_string(line);
  if (!where.empty()) head += " of " + where;
  ++ws_.failures;
  Emit(head + ":\n" + text + "\n\n");
}

void WorksheetRun::SpoolOff() {
  if (ws_.spoolFd < 0) return;
  ::close(ws_.spoolFd);
  ws_.spoolFd = -1;
  ws_.spoolPath.clear();
  if (ws_.spoolState) ws_.spoolState(&ws_.cbData, 0, ws_.context);
}

bool WorksheetRun::Slice() {
  size_t work = 0;
  while (work < kSliceWork) {
    if (cursor_) {
      work += Page() + 1;
      continue;
    }
    if (frames_.empty()) return true;
    switch (Advance(*frames_.back())) {
      case Step::kRan: work += kStatementWork; break;
      case Step::kEnded: frames_.pop_back(); break;
      case Step::kStop: frames_.clear(); return true;
    }
  }
  return !cursor_ && frames_.empty();
}

void WorksheetRun::Cancel() {
  const std::string text = plat::srv::ErrorText(1013, "user requested cancel of current operation");
  if (cursor_) {
    Flush(true);
    std::unique_ptr<Cursor> c = std::move(cursor_);
    if (s_.server_) s_.server_->Completed(c->entry, 1013);
    Error(text, c->line, c->where);
  } else if (!frames_.empty()) {
    const Frame& f = *frames_.back();
    Error(text, f.lineNo, f.where);
  }
  frames_.clear();
  s_.SetError(1, 1013, nullptr, text.c_str());
}

// Reads the frame's text up to the next command or statement and runs it.
WorksheetRun::Step WorksheetRun::Advance(Frame& f) {
  const std::string_view text = f.text;
  if (f.nextQueued < f.queued.size()) {
    auto& [stmt, line] = f.queued[f.nextQueued++];
    RunStatement(std::move(stmt), line, f.where, false);
    if (f.nextQueued == f.queued.size()) f.queued.clear(), f.nextQueued = 0;
    return Step::kRan;
  }
  auto run = [&] {
    std::string stmt = f.block ? std::move(f.pending) : WithoutTerminator(std::move(f.pending));
    f.pending.clear();
    if (!f.block && stmt.find(';') != std::string::npos) {
      // Several statements on a line run one after another.
      auto parts = SplitStatements(stmt, f.startLine);
      if (parts.size() > 1) {
        f.queued.assign(std::make_move_iterator(parts.begin() + 1), std::make_move_iterator(parts.end()));
        f.nextQueued = 0;
        RunStatement(std::move(parts[0].first), parts[0].second, f.where, false);
        return Step::kRan;
      }
    }
    RunStatement(std::move(stmt), f.startLine, f.where, f.block);
    return Step::kRan;
  };
  while (f.pos <= text.size()) {
    size_t nl = text.find('\n', f.pos);
    if (nl == std::string_view::npos) nl = text.size();
    std::string_view line = text.substr(f.pos, nl - f.pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const bool last = nl >= text.size();
    f.pos = nl + 1;
    ++f.lineNo;
    if (last && line.empty()) break;
    const std::string_view t = Trim(line);
    if (f.pending.empty()) {
      if (t.empty() || t.substr(0, 2) == "--" || t == "/") continue;
      size_t e = 0;
      const std::string w = FirstWord(t, &e);
      if (w == "REM") continue;
      if (t[0] == '@' || w == "CONNECT" || w == "CONN" || w == "SPOOL" || w == "EXIT" || w == "QUIT")
        return Command(t, f.lineNo, f.where, f.depth) ? Step::kRan : Step::kStop;
      f.startLine = f.lineNo;
      f.block = (w == "BEGIN" || w == "DECLARE" || w == "CREATE") && IsBlockHead(t);
      f.scan = ScanState{};
      f.pending.assign(line);
    } else if (t == "/" && !f.scan.inQuote && !f.scan.inName && !f.scan.inComment) {
      return run();
    } else {
      f.pending += '\n';
      f.pending.append(line);
    }
    const bool ends = ScanLine(line, f.scan);
    if (!f.block && ends) return run();
  }
  if (!Trim(f.pending).empty()) return run();
  return Step::kEnded;
}

bool WorksheetRun::Command(std::string_view t, int lineNo, const std::string& where, int depth) {
  if (t[0] == '@') {
    Script(Trim(t.substr(1)), lineNo, where, depth);
    return true;
  }
  size_t e = 0;
  const std::string w = FirstWord(t, &e);
  std::string_view args = Trim(t.substr(e));
  while (!args.empty() && args.back() == ';') args = Trim(args.substr(0, args.size() - 1));
  if (w == "CONNECT" || w == "CONN") {
    // A connect that was cancelled or failed ends the run: what follows was
    // written for the user it names.
    return Connect(args, lineNo, where);
  } else if (w == "SPOOL") {
    Spool(args, lineNo, where);
  } else {  // EXIT, QUIT
    if (s_.server_) {
      try {
        if (s_.server_->db().InTransaction()) s_.server_->db().Commit();
      } catch (const ServerError& x) {
        Error(x.what(), lineNo, where);
      }
    }
    s_.SetError(1, 66, nullptr, "exit requested");
    return false;
  }
  return true;
}

bool WorksheetRun::Connect(std::string_view args, int lineNo, const std::string& where) {
  // user[/password][@service][ AS SYSDBA| AS SYSOPER]
  int32_t role = 0;
  std::string logon(args);
  {
    auto w = Words(args, 64);
    if (w.size() >= 3 && w[w.size() - 2] == "AS" && (w.back() == "SYSDBA" || w.back() == "SYSOPER")) {
      role = w.back() == "SYSDBA" ? 2 : 1;
      std::string up = Upper(logon);
      size_t as = up.rfind(" AS ");
      logon = std::string(Trim(std::string_view(logon).substr(0, as)));
    }
  }
  std::string user = logon, service;
  size_t at = logon.rfind('@');
  if (at != std::string::npos) {
    user = logon.substr(0, at);
    service = logon.substr(at + 1);
  }
  size_t slash = user.find('/');
  if (slash != std::string::npos) {
    // A password is never taken from the text: it would reach the display,
    // the spool file and the history. The logon dialog asks for it.
    user.erase(slash);
    Emit("A password in the connect text is not used; give it in the logon dialog.\n");
  }
  user = std::string(Trim(user));
  service = std::string(Trim(service));
  if (!ws_.logon) {
    Error(plat::srv::ErrorText(1017, "no logon dialog to ask for the password; logon denied"), lineNo, where);
    return false;
  }
  char ub[kWubUserBufferSize] = {}, pb[kWubPasswordBufferSize] = {}, sb[kWubServiceBufferSize] = {};
  std::snprintf(ub, sizeof ub, "%s", user.c_str());
  std::snprintf(sb, sizeof sb, "%s", service.c_str());
  char* bufs[3] = {ub, pb, sb};
  uint32_t lens[3] = {static_cast<uint32_t>(std::strlen(ub)), 0, static_cast<uint32_t>(std::strlen(sb))};
  struct WipeGuard {
    char* p;
    size_t n;
    ~WipeGuard() { Wipe(p, n); }
  } guard{pb, sizeof pb};
  if (ws_.logon(&ws_.cbData, bufs, lens, &role, ws_.context) != 0) {
    ++ws_.failures;
    Emit("Logon cancelled.\n");
    return false;
  }
  ub[sizeof ub - 1] = pb[sizeof pb - 1] = sb[sizeof sb - 1] = 0;
  try {
    auto next = ServerSession::Logon(ub, pb, sb);
    if (role != 0 && !next->dba()) plat::srv::Raise(1031, "insufficient privileges");
    if (s_.server_) {
      try {
        if (s_.server_->db().InTransaction()) s_.server_->db().Commit();
      } catch (const ServerError&) {
      }
    }
    s_.server_ = std::move(next);
    ws_.dialectConn = nullptr;
    s_.SetError(0, 0, "");
    Emit("Connected.\n");
    return true;
  } catch (const ServerError& x) {
    s_.SetError(1, static_cast<short>(x.number()), x.what());
    Error(x.what(), lineNo, where);
    return false;
  }
}

void WorksheetRun::Spool(std::string_view args, int lineNo, const std::string& where) {
  if (args.empty()) {
    Emit(ws_.spoolFd >= 0 ? "Spooling to \"" + ws_.spoolPath + "\".\n" : std::string("Not spooling.\n"));
    return;
  }
  if (Upper(args) == "OFF") {
    SpoolOff();
    return;
  }
  std::string path(args);
  if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
  struct stat sb{};
  if (::stat(path.c_str(), &sb) == 0 && !S_ISREG(sb.st_mode)) {
    Error("Cannot spool to \"" + path + "\": not a regular file.", lineNo, where);
    return;
  }
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) {
    Error("Cannot spool to \"" + path + "\": " + std::strerror(errno) + ".", lineNo, where);
    return;
  }
  if (ws_.spoolFd >= 0) ::close(ws_.spoolFd);
  const bool was = ws_.spoolFd >= 0;
  ws_.spoolFd = fd;
  ws_.spoolPath = path;
  if (!was && ws_.spoolState) ws_.spoolState(&ws_.cbData, 1, ws_.context);
}

void WorksheetRun::Script(std::string_view path, int lineNo, const std::string& where, int depth) {
  std::string p(path);
  while (!p.empty() && p.back() == ';') p.pop_back();
  if (p.empty()) {
    Error("\"@\" needs the name of a script file.", lineNo, where);
    return;
  }
  if (depth >= kMaxScriptDepth) {
    Error("Scripts are nested too deeply (more than " + std::to_string(kMaxScriptDepth) + ").", lineNo, where);
    return;
  }
  struct stat sb{};
  if (::stat(p.c_str(), &sb) != 0) {
    Error("Cannot open script \"" + p + "\": " + std::strerror(errno) + ".", lineNo, where);
    return;
  }
  if (!S_ISREG(sb.st_mode)) {
    Error("Cannot open script \"" + p + "\": not a regular file.", lineNo, where);
    return;
  }
  std::ifstream in(p, std::ios::binary);
  if (!in) {
    Error("Cannot open script \"" + p + "\": " + std::strerror(errno) + ".", lineNo, where);
    return;
  }
  std::ostringstream buf;
  buf << in.rdbuf();
  const std::string text = buf.str();
  if (text.find('\0') != std::string::npos) {
    Error("Cannot run script \"" + p + "\": it is not a text file.", lineNo, where);
    return;
  }
  // The script is read next; EXIT inside it ends the whole run.
  frames_.push_back(std::make_unique<Frame>());
  Frame& f = *frames_.back();
  f.text = text;
  // What the user typed, run through the program's file, names its lines alone.
  if (p != ws_.typedTextFile) f.where = p;
  f.depth = depth + 1;
}

void WorksheetRun::RunStatement(std::string text, int line, const std::string& where, bool block) {
  if (Trim(text).empty()) return;
  if (!s_.server_) {
    Error(plat::srv::ErrorText(1012, "not logged on"), line, where);
    return;
  }
  ServerSession& ss = *s_.server_;
  // COMMIT [WORK] and ROLLBACK [WORK] are short.
  const std::string_view trimmed = Trim(text);
  const std::string head = trimmed.size() <= 13 ? Upper(trimmed) : std::string();
  if (head == "COMMIT" || head == "COMMIT WORK" || head == "ROLLBACK" || head == "ROLLBACK WORK") {
    const bool commit = head[0] == 'C';
    size_t entry = ss.Announce("", head, nullptr, false);
    try {
      if (ss.db().InTransaction()) commit ? ss.db().Commit() : ss.db().Rollback();
      ss.Completed(entry, 0);
      Emit(commit ? "Commit complete.\n\n" : "Rollback complete.\n\n");
    } catch (const ServerError& x) {
      ss.Completed(entry, x.number());
      Error(x.what(), line, where);
    }
    return;
  }
  if (!block) {
    RunOne(ss, text, line, where, false);
    return;
  }
  // A block goes to the server whole; the server runs the statements of its
  // body as one unit: all of them or, on an error, none.
  size_t entry = ss.Announce("", text, nullptr, false);
  std::string_view body = Trim(text);
  while (!body.empty() && (body.back() == ';' || std::isspace(static_cast<unsigned char>(body.back()))))
    body.remove_suffix(1);
  const std::string up = Upper(body);
  int bodyLine = line;
  try {
    if (FirstWord(up) != "BEGIN" || up.size() < 8 || up.substr(up.size() - 3) != "END" ||
        !std::isspace(static_cast<unsigned char>(up[up.size() - 4])))
      plat::srv::Raise(6550, "only blocks of the form BEGIN statements; END; are supported");
    std::string_view inner = body.substr(5, body.size() - 8);
    auto parts = SplitStatements(inner, bodyLine);
    plat::srv::Database& db = ss.db();
    const bool outer = db.InTransaction();
    db.Execute(outer ? "SAVEPOINT wks_block" : "BEGIN DEFERRED");
    try {
      for (auto& [stmt, l] : parts) {
        const std::string w = FirstWord(stmt);
        if (w == "NULL") continue;
        if (w == "BEGIN" || w == "DECLARE" || w == "COMMIT" || w == "ROLLBACK")
          plat::srv::Raise(6550, "nested blocks and transaction control are not supported inside a block");
        bodyLine = l;
        RunOne(ss, stmt, l, where, true);
      }
      db.Execute(outer ? "RELEASE wks_block" : "COMMIT");
    } catch (...) {
      if (outer) {
        db.Execute("ROLLBACK TO wks_block");
        db.Execute("RELEASE wks_block");
      } else {
        db.Rollback();
      }
      throw;
    }
    ss.Completed(entry, 0);
    Emit("Block completed.\n\n");
  } catch (const ServerError& x) {
    ss.Completed(entry, x.number());
    Error(x.what(), bodyLine, where);
  }
}

// One statement; in a block (quiet) errors are thrown and nothing is shown.
void WorksheetRun::RunOne(ServerSession& ss, const std::string& sql, int line, const std::string& where, bool quiet) {
  if (plat::sql::IsAdminStatement(sql)) {
    // The server runs its administration statements as their actions do.
    try {
      if (plat::sql::RunAdminStatement(ss, sql)) {
        const std::string w = Words(sql, 2).back();
        if (!quiet)
          Emit(w == "SYSTEM" ? "System altered.\n\n" : w == "DATABASE" ? "Database altered.\n\n" : "Tablespace altered.\n\n");
        return;
      }
    } catch (const ServerError& x) {
      if (quiet) throw;
      Error(x.what(), line, where);
      return;
    }
  }
  size_t entry = quiet ? 0 : ss.Announce("", sql, nullptr, false);
  try {
    plat::srv::Database& db = ss.db();
    sqlite3* conn = db.Connection();
    if (plat::srv::IsSequenceStatement(sql)) {
      // The server keeps sequences in its dictionary, as the schema actions do.
      if (!quiet && !db.InTransaction()) db.BeginRead();
      plat::srv::RunSequenceStatement(conn, ss, sql);
      if (!quiet) {
        Done(sql, 0);
        ss.Completed(entry, 0);
      }
      return;
    }
    if (ws_.dialectConn != conn && InstallDialect(conn)) ws_.dialectConn = conn;
    // The server dialect (DUAL, SYSDATE, ROWNUM ...) as the client rewrites it.
    std::string rewritten;
    if (NeedsRewrite(sql)) rewritten = plat::tw::Rewrite(sql, false).sql;
    const std::string& given = rewritten.empty() ? sql : rewritten;
    plat::srv::StatementCheck& check = db.Check();
    if (rewritten.empty() && RunKeptInsert(ss, sql, quiet)) {
      if (!quiet) ss.Completed(entry, 0);
      return;
    }
    Stmt s;
    const char* tail = nullptr;
    int rc;
    std::string text;
    {
      // The user's text: within the user's privileges and schema.
      plat::srv::StatementCheck::Scope scope(check, ss, given);
      text = check.Resolve(given);
      rc = sqlite3_prepare_v2(conn, text.data(), static_cast<int>(text.size()), &s.st, &tail);
    }
    if (rc != SQLITE_OK) plat::srv::RaiseSqlite(conn, rc);
    if (!s.st) plat::srv::Raise(plat::srv::err::kSyntax, "invalid SQL statement");
    for (const char* p = tail; p && p < text.data() + text.size(); ++p)
      if (!std::isspace(static_cast<unsigned char>(*p)) && *p != ';')
        plat::srv::Raise(plat::srv::err::kSyntax, "invalid SQL statement (one statement at a time)");
    if (sqlite3_column_count(s.st) > 0) {
      if (quiet) {
        while ((rc = sqlite3_step(s.st)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) plat::srv::RaiseSqlite(conn, rc);
      } else {
        // The rows are written page by page from the slices that follow.
        OpenQuery(std::move(s), entry, line, where);
        if (text != sql) {
          // A heading the server took from a rewritten expression is the
          // expression as the user wrote it.
          const std::vector<std::string_view> written = SelectItems(sql), sent = SelectItems(text);
          std::vector<std::string>& headings = cursor_->headings;
          if (written.size() == headings.size() && sent.size() == headings.size())
            for (size_t c = 0; c < headings.size(); ++c)
              if (headings[c] == sent[c] && sent[c] != written[c]) {
                headings[c] = std::string(written[c]);
                cursor_->width[c] = std::min(
                    std::max(Chars(headings[c]), DisplaySize(sqlite3_column_decltype(cursor_->s.st, int(c)))),
                    kMaxColumnWidth);
              }
        }
        return;
      }
    } else {
      // Changes wait for COMMIT or ROLLBACK, as on the server.
      if (!quiet && !db.InTransaction()) db.BeginRead();
      rc = sqlite3_step(s.st);
      if (rc != SQLITE_DONE && rc != SQLITE_ROW) plat::srv::RaiseSqlite(conn, rc);
      const int changed = sqlite3_changes(conn);
      // What a definition made, altered or dropped is the dictionary's too.
      if (check.HasDefinitions()) check.RecordDefinitions();
      if (!quiet) Done(sql, changed);
    }
    if (!quiet) ss.Completed(entry, 0);
  } catch (const ServerError& x) {
    if (quiet) throw;
    ss.Completed(entry, x.number());
    Error(x.what(), line, where);
  }
}

// What a statement that returns no rows shows, by its first word.
void WorksheetRun::Done(const std::string& sql, int n) {
  const std::string w = FirstWord(sql);
  auto rows = [&](const char* verb) { return std::to_string(n) + (n == 1 ? " row " : " rows ") + verb + ".\n\n"; };
  if (w == "INSERT")
    Emit(rows("created"));
  else if (w == "UPDATE")
    Emit(rows("updated"));
  else if (w == "DELETE")
    Emit(rows("deleted"));
  else if (w == "CREATE")
    Emit("Created.\n\n");
  else if (w == "DROP")
    Emit("Dropped.\n\n");
  else if (w == "ALTER")
    Emit("Altered.\n\n");
  else
    Emit("Statement processed.\n\n");
}

// An INSERT of literal values, prepared once for its text with the values
// as parameters and run again with the values of each statement of that
// text (a script of single-row INSERTs prepares one statement). The store
// keeps it only while the checks it passed still hold; the first of a text,
// or one after anything changed, is checked and prepared as any statement.
// False, with nothing run, where the statement takes the general path (it
// is of another form, or its text with parameters does not prepare: the
// general path then gives its own error).
bool WorksheetRun::RunKeptInsert(ServerSession& ss, const std::string& sql, bool quiet) {
  std::string& shape = insertShape_;
  std::vector<InsertValue>& values = insertValues_;
  if (!InsertShape(sql, shape, values)) return false;
  plat::srv::Database& db = ss.db();
  sqlite3* conn = db.Connection();
  Stmt s;
  s.st = db.KeptUserStatement(ss.user(), shape);
  const bool checked = !s.st;
  if (checked) {
    plat::srv::StatementCheck& check = db.Check();
    plat::srv::StatementCheck::Scope scope(check, ss, shape);
    const std::string text = check.Resolve(shape);
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(conn, text.data(), static_cast<int>(text.size()), &s.st, &tail) != SQLITE_OK || !s.st ||
        sqlite3_bind_parameter_count(s.st) != static_cast<int>(values.size()))
      return false;
    for (const char* p = tail; p && p < text.data() + text.size(); ++p)
      if (!std::isspace(static_cast<unsigned char>(*p)) && *p != ';') return false;
    if (sqlite3_column_count(s.st) != 0 || sqlite3_stmt_readonly(s.st)) return false;
  }
  for (size_t k = 0; k < values.size(); ++k) {
    const InsertValue& v = values[k];
    const int at = static_cast<int>(k + 1);
    const int rc = v.text ? sqlite3_bind_text(s.st, at, v.s.data(), static_cast<int>(v.s.size()), SQLITE_STATIC)
                          : sqlite3_bind_int64(s.st, at, v.i);
    if (rc != SQLITE_OK) plat::srv::RaiseSqlite(conn, rc);
  }
  // Changes wait for COMMIT or ROLLBACK, as on the server.
  if (!quiet && !db.InTransaction()) db.BeginRead();
  const int rc = sqlite3_step(s.st);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) plat::srv::RaiseSqlite(conn, rc);
  const int n = sqlite3_changes(conn);
  sqlite3_reset(s.st);
  sqlite3_clear_bindings(s.st);
  db.KeepUserStatement(ss.user(), shape, std::exchange(s.st, nullptr), checked);
  if (!quiet) Done(sql, n);
  return true;
}

// Keeps a query open for its rows. A column is as wide as its heading, its
// declared display size and the values of the first page; a later value
// that is wider wraps within its column, so every line keeps the heading's
// layout.
void WorksheetRun::OpenQuery(Stmt&& s, size_t entry, int line, const std::string& where) {
  auto c = std::make_unique<Cursor>();
  c->entry = entry;
  c->line = line;
  c->where = where;
  c->cols = sqlite3_column_count(s.st);
  c->headings.resize(c->cols);
  c->width.assign(c->cols, 0);
  c->numeric.assign(c->cols, true);
  for (int i = 0; i < c->cols; ++i) {
    const char* h = sqlite3_column_name(s.st, i);
    c->headings[i] = h ? h : "";
    c->width[i] = std::min(std::max(Chars(c->headings[i]), DisplaySize(sqlite3_column_decltype(s.st, i))),
                           kMaxColumnWidth);
  }
  c->cells.reserve(kPageRows * c->cols);
  c->digits.resize(c->cols);
  c->piece.resize(c->cols);
  c->pieceChars.resize(c->cols);
  c->at.resize(c->cols);
  c->s.st = std::exchange(s.st, nullptr);
  cursor_ = std::move(c);
}

namespace {

// Pads v (n characters) to w characters.
void Pad(std::string& out, std::string_view v, size_t n, size_t w, bool right) {
  if (n >= w) {
    out += v;
    return;
  }
  if (right) out.append(w - n, ' ');
  out += v;
  if (!right) out.append(w - n, ' ');
}

void EndLine(std::string& out, size_t lineStart) {
  while (out.size() > lineStart && out.back() == ' ') out.pop_back();
  out += '\n';
}

// Writes one line in place: each value (of n[c] characters) padded to its
// column's width, on the left where the column holds numbers, one blank
// between columns and none at the line's end; as Pad and EndLine would.
void WriteLine(std::string& out, int cols, const std::string_view* v, const size_t* n,
               const std::vector<size_t>& width, const std::vector<bool>& numeric) {
  const size_t lineStart = out.size();
  size_t bytes = static_cast<size_t>(cols);  // the blanks between and the line end
  for (int c = 0; c < cols; ++c) bytes += v[c].size() + (width[c] > n[c] ? width[c] - n[c] : 0);
  // All blanks at first: the values go over them.
  out.append(bytes, ' ');
  char* const start = out.data() + lineStart;
  char* p = start;
  for (int c = 0; c < cols; ++c) {
    if (c) ++p;
    const size_t pad = width[c] > n[c] ? width[c] - n[c] : 0;
    const bool right = numeric[c];
    if (right) p += pad;
    if (!v[c].empty()) std::memcpy(p, v[c].data(), v[c].size());
    p += v[c].size();
    if (!right) p += pad;
  }
  while (p > start && p[-1] == ' ') --p;
  *p++ = '\n';
  out.resize(static_cast<size_t>(p - out.data()));
}

// Whether a value is a number as the server writes one (sign, digits, point,
// exponent): such a value is never split over lines.
bool NumberText(std::string_view v) {
  size_t i = 0;
  if (i < v.size() && (v[i] == '-' || v[i] == '+')) ++i;
  bool digits = false;
  while (i < v.size() && v[i] >= '0' && v[i] <= '9') ++i, digits = true;
  if (i < v.size() && v[i] == '.') {
    ++i;
    while (i < v.size() && v[i] >= '0' && v[i] <= '9') ++i, digits = true;
  }
  if (!digits) return false;
  if (i < v.size() && (v[i] == 'e' || v[i] == 'E')) {
    ++i;
    if (i < v.size() && (v[i] == '-' || v[i] == '+')) ++i;
    const size_t from = i;
    while (i < v.size() && v[i] >= '0' && v[i] <= '9') ++i;
    if (i == from) return false;
  }
  return i == v.size();
}

}  // namespace

void WorksheetRun::Headings(std::string& out) {
  Cursor& q = *cursor_;
  const size_t lineStart = out.size();
  for (int c = 0; c < q.cols; ++c) {
    if (c) out += ' ';
    Pad(out, q.headings[c], Chars(q.headings[c]), q.width[c], q.numeric[c]);
  }
  EndLine(out, lineStart);
  for (int c = 0; c < q.cols; ++c) {
    if (c) out += ' ';
    out.append(q.width[c], '-');
  }
  out += '\n';
}

void WorksheetRun::FormatRow(std::string& out, const std::string_view* row) {
  Cursor& q = *cursor_;
  const int cols = q.cols;
  size_t lines = 1;
  size_t* chars = q.chars.data();
  for (int c = 0; c < cols; ++c) {
    chars[c] = Chars(row[c]);
    const size_t w = std::max<size_t>(q.width[c], 1);
    if (chars[c] > w) lines = std::max(lines, (chars[c] + w - 1) / w);
  }
  if (lines > 1) {
    // A number wider than its column widens the column: the rows from here
    // on stand under the headings again at the new widths.
    bool widened = false;
    for (int c = 0; c < cols; ++c)
      if (chars[c] > q.width[c] && chars[c] <= kMaxColumnWidth && NumberText(row[c])) {
        q.width[c] = chars[c];
        widened = true;
      }
    if (widened) {
      out += '\n';
      Headings(out);
      lines = 1;
      for (int c = 0; c < cols; ++c) {
        const size_t w = std::max<size_t>(q.width[c], 1);
        if (chars[c] > w) lines = std::max(lines, (chars[c] + w - 1) / w);
      }
    }
  }
  if (lines == 1) {
    WriteLine(out, cols, row, chars, q.width, q.numeric);
    return;
  }
  // A value wider than its column goes on over the next lines, a column's
  // width of it on each.
  std::string_view* piece = q.piece.data();
  size_t* pieceChars = q.pieceChars.data();
  std::fill(q.at.begin(), q.at.end(), 0);
  for (size_t k = 0; k < lines; ++k) {
    for (int c = 0; c < cols; ++c) {
      const std::string_view v = row[c];
      const size_t w = std::max<size_t>(q.width[c], 1);
      if (chars[c] <= w) {
        piece[c] = k == 0 ? v : std::string_view();
        pieceChars[c] = k == 0 ? chars[c] : 0;
        continue;
      }
      const size_t from = q.at[c], to = CharsEnd(v, from, w);
      q.at[c] = to;
      piece[c] = v.substr(from, to - from);
      pieceChars[c] = Chars(piece[c]);
    }
    WriteLine(out, cols, piece, pieceChars, q.width, q.numeric);
  }
}

// Writes the first page: the widths and alignments come from it, then the
// headings and their dashes, then its rows.
void WorksheetRun::Flush(bool done) {
  Cursor& q = *cursor_;
  const int cols = q.cols;
  if (!q.first) {
    Emit(q.out);
    q.out.clear();
    return;
  }
  if (q.cells.empty() && done) return;
  std::string out;
  // Numbers are right-aligned when the whole first page holds numbers.
  const size_t rowsHere = q.cells.size() / cols;
  for (int c = 0; c < cols; ++c) {
    bool any = false;
    for (size_t r = 0; r < rowsHere; ++r) {
      const std::string& v = q.cells[r * cols + c];
      q.width[c] = std::max(q.width[c], std::min(Chars(v), kMaxColumnWidth));
      if (!v.empty()) any = true, q.numeric[c] = q.numeric[c] && q.isNum[r * cols + c];
    }
    if (!any) q.numeric[c] = false;
  }
  Headings(out);
  q.first = false;
  q.chars.assign(cols, 0);
  std::vector<std::string_view> row(cols);
  for (size_t r = 0; r < rowsHere; ++r) {
    for (int c = 0; c < cols; ++c) row[c] = q.cells[r * cols + c];
    FormatRow(out, row.data());
  }
  q.cells.clear();
  q.cells.shrink_to_fit();
  q.isNum.clear();
  Emit(out);
}

size_t WorksheetRun::Page() {
  Cursor& q = *cursor_;
  sqlite3_stmt* st = q.s.st;
  size_t rows = 0;
  int rc = SQLITE_ROW;
  std::vector<std::string_view> row(q.cols);
  while (rows < kPageRows && (rc = sqlite3_step(st)) == SQLITE_ROW) {
    if (q.first) {
      // The first page is kept until it is complete: it gives the widths.
      for (int c = 0; c < q.cols; ++c) {
        const int type = sqlite3_column_type(st, c);
        const unsigned char* t = sqlite3_column_text(st, c);
        const int n = sqlite3_column_bytes(st, c);
        q.cells.emplace_back(t ? reinterpret_cast<const char*>(t) : "", t ? static_cast<size_t>(n) : 0);
        q.isNum.push_back(type == SQLITE_INTEGER || type == SQLITE_FLOAT);
      }
    } else {
      for (int c = 0; c < q.cols; ++c) {
        if (sqlite3_column_type(st, c) == SQLITE_INTEGER) {
          // An integer written here as the server would write it, without its text conversion.
          char* b = q.digits[c].data();
          row[c] = std::string_view(b, static_cast<size_t>(
                                           std::to_chars(b, b + kDigits, sqlite3_column_int64(st, c)).ptr - b));
          continue;
        }
        const unsigned char* t = sqlite3_column_text(st, c);
        row[c] = t ? std::string_view(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(st, c)))
                   : std::string_view();
      }
      FormatRow(q.out, row.data());
    }
    ++q.total;
    ++rows;
  }
  if (rc == SQLITE_ROW) {
    Flush(false);
    return rows;
  }
  // The query has ended, with its last rows or with an error.
  Flush(true);
  std::unique_ptr<Cursor> done = std::move(cursor_);
  ServerSession* ss = s_.server_.get();
  if (rc != SQLITE_DONE) {
    sqlite3* conn = sqlite3_db_handle(st);
    try {
      plat::srv::RaiseSqlite(conn, rc);
    } catch (const ServerError& x) {
      if (ss) ss->Completed(done->entry, x.number());
      Error(x.what(), done->line, done->where);
    }
    return rows;
  }
  if (ss) ss->Completed(done->entry, 0);
  if (done->total == 0)
    Emit("no rows selected\n\n");
  else
    Emit("\n" + std::to_string(done->total) + (done->total == 1 ? " row selected.\n\n" : " rows selected.\n\n"));
  return rows;
}


void WorksheetRun::Drive(CoWubSes& s) {
  CoWubSes::Worksheet& ws = *s.ws_;
  for (;;) {
    bool ended = true;
    try {
      if (ws.cancel)
        ws.run->Cancel();
      else
        ended = ws.run->Slice();
    } catch (const std::exception& e) {
      // A failure that is not the server's still ends the run with its text.
      ++ws.failures;
      const std::string t = std::string("The run ended: ") + e.what() + "\n";
      if (ws.output) ws.output(&ws.cbData, t.data(), static_cast<uint32_t>(t.size()), ws.context, 0);
    }
    if (ended) break;
    if (!ws.asyncEvent) continue;  // nobody to come back through: the run goes on here
    ws.pumped = false;
    ws.awaiting = true;
    ws.inAsyncEvent = true;
    ws.asyncEvent(&ws.cbData, ws.context, &ws.nextSlice);
    ws.inAsyncEvent = false;
    if (!ws.pumped) return;  // the next slice runs from ProcessAsyncEvent
  }
  ws.run.reset();
  ws.cancel = false;
  if (ws.outputEnd) ws.outputEnd(&ws.cbData, ws.context);
  if (ws.completion) ws.completion(&ws.cbData, ws.completionContext, nullptr);
}

}  // namespace plat::sql

CoWubSes::CoWubSes() : ws_(std::make_unique<Worksheet>()) {}

CoWubSes::~CoWubSes() {
  AbandonWorksheetRun();
  if (ws_ && ws_->spoolFd >= 0) ::close(ws_->spoolFd);
  CloseSession();
}

short CoWubSes::InitializeWorkSheet(WubAsyncEventProc asyncEvent, void* context, WubOutputProc output,
                                    WubOutputEndProc outputEnd, WubSpoolStateProc spoolState, WubPromptProc prompt,
                                    WubLogonProc logon) {
  ws_->asyncEvent = asyncEvent;
  ws_->context = context;
  ws_->output = output;
  ws_->outputEnd = outputEnd;
  ws_->spoolState = spoolState;
  ws_->prompt = prompt;
  ws_->logon = logon;
  return 0;
}

short CoWubSes::ExecuteBuffer(std::string_view text, WubCompletionProc completion, void* context) {
  if (ws_->run) return 1;  // one run at a time
  m_nBusy = 1;
  SetError(0, 0, "");
  ws_->cancel = false;
  ws_->completion = completion;
  ws_->completionContext = context;
  ws_->run = std::make_unique<plat::sql::WorksheetRun>(*this, std::string(text));
  plat::sql::WorksheetRun::Drive(*this);
  return 0;
}

void CoWubSes::StoreAsyncEvent(void* event) { ws_->storedEvent = event; }

short CoWubSes::ProcessAsyncEvent() {
  // The record is the session's own; a run that waits for its next slice
  // gets it, any other call does nothing.
  ws_->storedEvent = nullptr;
  if (!ws_->run || !ws_->awaiting) return 0;
  ws_->awaiting = false;
  if (ws_->inAsyncEvent) {
    ws_->pumped = true;  // asked from inside the callback: the run goes on when it returns
    return 0;
  }
  plat::sql::WorksheetRun::Drive(*this);
  return 0;
}

void CoWubSes::CancelRun() {
  if (ws_->run) ws_->cancel = true;
}

bool CoWubSes::IsRunning() const { return ws_->run != nullptr; }

void CoWubSes::AbandonWorksheetRun() {
  if (!ws_->run) return;
  ws_->run.reset();
  ws_->storedEvent = nullptr;
  ws_->awaiting = false;
  m_nBusy = 0;
}

void CoWubSes::SetError(int32_t code, int32_t number, void* /*reserved*/, const char* text) {
  SetError(static_cast<short>(code), static_cast<short>(number), std::string(text ? text : ""));
}

void CoWubSes::GetServiceFromWuvcn(std::string* service) const {
  if (service) *service = server_ ? server_->service() : std::string();
}

uint32_t CoWubSes::GetFailureCount() const { return ws_->failures; }

void CoWubSes::SetTypedTextFile(const std::string& path) { ws_->typedTextFile = path; }

std::string CoWubSes::GetBanner() const {
  return "Tamber SQL worksheet session, release 8.0\n"
         "Commands: connect user@service, @file, SPOOL file, SPOOL OFF, EXIT; "
         "SQL ends with \";\" or a line holding \"/\".\n";
}
