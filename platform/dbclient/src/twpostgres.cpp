// The PostgreSQL backend (libpq). Work runs in one transaction until a
// commit or rollback; each statement runs inside a savepoint, so that a
// failed statement leaves the transaction usable. Query results are read
// whole, so open cursors and updates share the connection.
// Built as the module plat_dbclient_pg (see twbackend.h).
#include <libpq-fe.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "plat/server/servererror.h"
#include "twbackend.h"

namespace plat::tw {
namespace {

using plat::srv::Raise;

std::string Upper(std::string_view s) {
  std::string out(s);
  // The cast matters: toupper is undefined for a negative value, and where char is signed a byte
  // above 0x7F is negative.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The whole state is compared, except in the prefix test: rfind("08", 0) looks at position 0
// alone, so "08006" gives 3113. A null or unlisted state gives 600. RaiseResult compares the
// results 1013 and 3113 again to set their texts, so those numbers must agree in both functions.
int MapState(const char* state) {
  if (!state) return 600;
  std::string s(state);
  if (s == "57014") return 1013;
  if (s == "42P01") return 942;
  if (s == "42703") return 904;
  if (s == "42601") return 900;
  if (s == "42P07") return 955;
  if (s == "23505") return 1;
  if (s == "23502") return 1400;
  if (s == "23503") return 2291;
  if (s == "23514") return 2290;
  if (s == "22P02") return 1722;
  if (s == "22007" || s == "22008") return 1841;
  if (s == "40P01") return 60;
  if (s == "28P01" || s == "28000") return 1017;
  if (s.rfind("08", 0) == 0 || s == "57P01" || s == "57P02" || s == "57P03") return 3113;
  return 600;
}

class PgSession;

// A value of the server's JSON plan output, as far as a plan needs it.
struct Json {
  enum class Kind { Null, Text, Number, Bool, Array, Object } kind = Kind::Null;
  std::string text;                                  // a text's or a number's characters
  std::vector<Json> items;       // an array's, or an object's values
  // keys[k] names items[k]. An array leaves keys empty, so Member finds nothing in it.
  std::vector<std::string> keys;  // an object's names, one per value
  // Searches in order, so the first of two equal names wins. The result points into items and dies
  // with it; ExecuteExplain holds such pointers while it walks the plan, so the document must not
  // change meanwhile.
  const Json* Member(std::string_view name) const {
    for (size_t k = 0; k < keys.size(); ++k)
      if (keys[k] == name) return &items[k];
    return nullptr;
  }
  // An absent name, a null, a bool or a nested value gives an empty string, which ExecuteExplain
  // reads as "not given" when it picks the options or stores a null cost.
  std::string Text(std::string_view name) const {
    const Json* v = Member(name);
    return v && (v->kind == Kind::Text || v->kind == Kind::Number) ? v->text : std::string();
  }
};

// Reads the JSON text the server gives for a plan; throws on a malformed
// one or one nested deeper than any plan is.
class JsonReader {
 public:
  // Keeps a view, not a copy, so the text must stay alive until Read returns.
  explicit JsonReader(std::string_view s) : s_(s) {}
  Json Read() {
    Json v = Value(0);
    Blanks();
    if (i_ != s_.size()) Bad();
    return v;
  }

 private:
  [[noreturn]] static void Bad() { Raise(600, "internal error: the server's plan could not be read"); }
  void Blanks() {
    while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
  }
  // Takes c only when it is the next character after blanks. On false, nothing but blanks has been
  // passed, so the caller can test for another character at the same place.
  bool Eat(char c) {
    Blanks();
    if (i_ < s_.size() && s_[i_] == c) return ++i_, true;
    return false;
  }
  std::string String() {
    if (!Eat('"')) Bad();
    std::string out;
    while (i_ < s_.size() && s_[i_] != '"') {
      char c = s_[i_++];
      if (c == '\\') {
        if (i_ >= s_.size()) Bad();
        c = s_[i_++];
        switch (c) {
          case 'n': c = '\n'; break;
          case 't': c = '\t'; break;
          case 'r': c = '\r'; break;
          case 'b': c = '\b'; break;
          case 'f': c = '\f'; break;
          case 'u': {
            if (s_.size() - i_ < 4) Bad();
            const unsigned long u = std::strtoul(std::string(s_.substr(i_, 4)).c_str(), nullptr, 16);
            i_ += 4;
            // The code point is written as UTF-8. For 00E9, below 0x800, the bytes are 0xC0 | 3 =
            // 0xC3 and 0x80 | 0x29 = 0xA9.
            if (u < 0x80) {
              out += static_cast<char>(u);
            } else if (u < 0x800) {
              out += static_cast<char>(0xC0 | (u >> 6));
              out += static_cast<char>(0x80 | (u & 0x3F));
            } else {
              out += static_cast<char>(0xE0 | (u >> 12));
              out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
              out += static_cast<char>(0x80 | (u & 0x3F));
            }
            // The bytes are already in out, so the append after the switch is passed over.
            continue;
          }
          default: break;  // '"', '\\', '/'
        }
      }
      out += c;
    }
    if (i_ >= s_.size()) Bad();
    ++i_;
    return out;
  }
  Json Value(int depth) {
    // The outermost value has depth 0, so depth 256 is still read and 257 is refused. The limit
    // bounds the recursion, and with it the stack.
    if (depth > 256) Bad();
    Blanks();
    if (i_ >= s_.size()) Bad();
    Json v;
    const char c = s_[i_];
    if (c == '{') {
      ++i_;
      v.kind = Json::Kind::Object;
      if (Eat('}')) return v;
      // After a comma another member must follow, so a trailing comma fails in String, as it does
      // in Value for an array.
      do {
        Blanks();
        v.keys.push_back(String());
        if (!Eat(':')) Bad();
        v.items.push_back(Value(depth + 1));
      } while (Eat(','));
      if (!Eat('}')) Bad();
    } else if (c == '[') {
      ++i_;
      v.kind = Json::Kind::Array;
      if (Eat(']')) return v;
      do v.items.push_back(Value(depth + 1));
      while (Eat(','));
      if (!Eat(']')) Bad();
    } else if (c == '"') {
      v.kind = Json::Kind::Text;
      v.text = String();
    } else {
      // A number keeps its characters and is never converted, so a cost of 35.50 reaches the plan
      // code exactly as the server wrote it.
      size_t e = i_;
      while (e < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[e])) || std::strchr("+-.", s_[e]))) ++e;
      if (e == i_) Bad();
      v.text.assign(s_.substr(i_, e - i_));
      i_ = e;
      if (v.text == "true" || v.text == "false") v.kind = Json::Kind::Bool;
      else if (v.text == "null") v.kind = Json::Kind::Null;
      else v.kind = Json::Kind::Number;
    }
    return v;
  }
  std::string_view s_;
  size_t i_ = 0;
};

// An explained statement's parts (ReadExplainPlan) with its verb.
bool ReadPlanAndVerb(const std::string& sql, ExplainPlan& out) {
  // False tells Prepare that the text is an ordinary statement, to be sent to the server as it is.
  if (!ReadExplainPlan(sql, out)) return false;
  size_t v = 0;
  while (v < out.statement.size() && std::isspace(static_cast<unsigned char>(out.statement[v]))) ++v;
  size_t ve = v;
  while (ve < out.statement.size() && std::isalpha(static_cast<unsigned char>(out.statement[ve]))) ++ve;
  // The verb is the leading run of letters: "  select * from t" gives v = 2, ve = 8 and "SELECT".
  // It names the first row of the plan.
  out.verb = Upper(std::string_view(out.statement).substr(v, ve - v));
  if (out.verb.empty()) Raise(900, "invalid SQL statement");
  return true;
}

// Throws the server error of a failed result (and frees it).
[[noreturn]] void RaiseResult(PGconn* conn, PGresult* res) {
  // The message is copied and the state mapped before PQclear, because both point into the result.
  // A null result has no fields, so the connection's message stands in for them.
  std::string msg = res ? PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY) ? PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY) : ""
                        : PQerrorMessage(conn);
  const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
  int code = MapState(state);
  if (msg.empty()) msg = PQerrorMessage(conn);
  if (res) PQclear(res);
  // A failure that the server did not classify is the client's: the
  // connection is gone.
  if (PQstatus(conn) == CONNECTION_BAD || !state) code = 3113;
  while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
  if (code == 1013) msg = "user requested cancel of current operation";
  if (code == 3113) msg = "end-of-file on communication channel (" + msg + ")";
  Raise(code, msg);
}

// A null result counts as failed too, since PQresultStatus reports PGRES_FATAL_ERROR for it.
// Callers can therefore test a result without a null check of their own.
bool Ok(PGresult* res) {
  ExecStatusType st = PQresultStatus(res);
  return st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
}

// One connection, shared by the session's cursors. inTxn_ tells whether a BEGIN is outstanding:
// InStatement sets it, Commit and Rollback clear it. Cursors hold a reference to the session, so
// they must be destroyed first.
class PgSession final : public Session {
 public:
  PgSession(PGconn* conn, std::string u, std::string svc) : conn_(conn) {
    user = Upper(u);
    service = std::move(svc);
    cancel_ = PQgetCancel(conn_);
    // These commands run with no transaction open, so each one commits by itself and a later
    // ROLLBACK takes away neither the settings nor the views.
    Exec("SET client_min_messages = warning");
    // With the ISO style the server writes dates year first, whatever its own default is; MDY
    // makes it read an ambiguous date month first.
    Exec("SET datestyle = 'ISO, MDY'");
    Exec("CREATE TEMP VIEW dual AS SELECT 'X'::varchar(1) AS dummy");
    Exec("CREATE TEMP VIEW \"v$version\" AS SELECT"
         " 'Tamber8 Enterprise Edition Release 8.0.5.0.0 - Production'::varchar(80) AS banner");
  }
  ~PgSession() override {
    if (cancel_) PQfreeCancel(cancel_);
    if (conn_) PQfinish(conn_);
  }

  std::unique_ptr<Cursor> NewCursor() override;
  void Commit() override {
    if (!inTxn_) return;
    // The flag is cleared before the command, so that if COMMIT raises, the next statement still
    // starts with a BEGIN of its own.
    inTxn_ = false;
    Exec("COMMIT");
  }
  void Rollback() override {
    if (!inTxn_) return;
    inTxn_ = false;
    Exec("ROLLBACK");
  }
  void Interrupt() override {
    // PQcancel works from the PGcancel object and not from the connection, so another thread may
    // call this while a statement is blocking. The cancelled statement then fails in its own
    // thread.
    char buf[256];
    if (cancel_) PQcancel(cancel_, buf, sizeof buf);
  }
  bool IsPostgres() const override { return true; }

  void Exec(const char* sql) {
    PGresult* res = PQexec(conn_, sql);
    if (!Ok(res)) RaiseResult(conn_, res);
    PQclear(res);
  }
  // Runs f inside the transaction and a savepoint of its own.
  template <class F>
  void InStatement(F&& f) {
    if (!inTxn_) {
      // The transaction starts with the first statement and stays open over the following ones
      // until Commit or Rollback.
      Exec("BEGIN");
      inTxn_ = true;
    }
    Exec("SAVEPOINT zk_statement");
    try {
      f();
    } catch (...) {
      // Plain PQexec is used here because Exec could throw and replace the error being passed on.
      // ROLLBACK TO undoes the work but keeps the savepoint, so it must be released as well. On a
      // dead connection there is nothing to undo.
      if (PQstatus(conn_) != CONNECTION_BAD) {
        PGresult* r = PQexec(conn_, "ROLLBACK TO SAVEPOINT zk_statement");
        PQclear(r);
        r = PQexec(conn_, "RELEASE SAVEPOINT zk_statement");
        PQclear(r);
      }
      throw;
    }
    // Without the release, savepoints of the same name would pile up for as long as the
    // transaction lasts.
    Exec("RELEASE SAVEPOINT zk_statement");
  }
  PGconn* conn() { return conn_; }
  int NextCursorId() { return ++cursors_; }

 private:
  PGconn* conn_;
  PGcancel* cancel_ = nullptr;
  bool inTxn_ = false;
  int cursors_ = 0;
};

// Turns a column's type number and modifier into the client's description. PgCursor::Get relies on
// the type 24 set here to know which values need unescaping.
Column DescribePg(const PGresult* res, int i) {
  Column c;
  const char* n = PQfname(res, i);
  c.name = Upper(n ? n : "");
  const Oid t = PQftype(res, i);
  const int mod = PQfmod(res, i);
  switch (t) {
    case 1082: case 1114: case 1184:
      c.type = 12, c.size = 7, c.display = 19, c.date = true;
      break;
    case 20: case 21: case 23: case 700: case 701: case 1700:
      c.type = 2, c.size = 22, c.display = 40;
      break;
    case 25:
      c.type = 1, c.size = 0, c.display = 0;
      break;
    case 1043: case 1042:
      // The modifier of these types is the declared length plus 4, so varchar(80) has 84 and gives
      // 80. A column without a length has -1 and gives 0.
      c.type = 1, c.size = c.display = mod >= 4 ? mod - 4 : 0;
      break;
    case 17:
      c.type = 24;
      break;
    case 27:
      c.type = 11, c.size = c.display = 18;
      break;
    default:
      c.type = 1, c.size = c.display = 255;
      break;
  }
  return c;
}

class PgCursor final : public Cursor {
 public:
  // The session's counter makes each cursor's statement name its own, so several prepared
  // statements can exist on the connection at once.
  explicit PgCursor(PgSession& s) : s_(s), name_("zk_cursor_" + std::to_string(s.NextCursorId())) {}
  ~PgCursor() override { Close(); }

  void Prepare(const std::string& sql, const std::vector<std::string>& names) override {
    // The cursor uses the same statement name again, so the previous statement must be deallocated
    // first or the server would refuse the duplicate.
    Close();
    explain_.reset();
    ExplainPlan plan;
    if (ReadPlanAndVerb(sql, plan)) {
      explain_ = std::make_unique<ExplainPlan>(std::move(plan));
      cols_.clear();
      nparams_ = 0;
      return;
    }
    nparams_ = static_cast<int>(names.size());
    auto prepare = [&] {
      PGresult* res = PQprepare(s_.conn(), name_.c_str(), sql.c_str(), nparams_, nullptr);
      if (!Ok(res)) RaiseResult(s_.conn(), res);
      PQclear(res);
      // Set before the describe step: if that fails, the statement still exists on the server,
      // since a rollback does not remove prepared statements, and the next Close has to deallocate
      // it.
      prepared_ = true;
      res = PQdescribePrepared(s_.conn(), name_.c_str());
      if (!Ok(res)) RaiseResult(s_.conn(), res);
      cols_.clear();
      for (int i = 0; i < PQnfields(res); ++i) cols_.push_back(DescribePg(res, i));
      PQclear(res);
    };
    s_.InStatement(prepare);
  }
  const std::vector<Column>& Columns() override { return cols_; }

  void Execute(const std::vector<const Value*>& values) override {
    // Besides freeing the old rows this sets changes_ to 0, from where ExecuteExplain counts its
    // inserts.
    ClearResult();
    if (explain_) return ExecuteExplain();
    // The vectors have their full size from the start, so the strings never move and the pointers
    // in ptr stay good. values must hold one entry per name given to Prepare, because the server
    // call reads nparams_ of them.
    std::vector<std::string> text(values.size());
    std::vector<const char*> ptr(values.size());
    std::vector<int> len(values.size()), fmt(values.size());
    for (size_t k = 0; k < values.size(); ++k) {
      const Value& v = *values[k];
      switch (v.kind) {
        case Value::Kind::Null: ptr[k] = nullptr; continue;
        case Value::Kind::Int: text[k] = std::to_string(v.i); break;
        case Value::Kind::Real: {
          char buf[40];
          // Seventeen significant digits are enough for any double to be read back as the same
          // value.
          std::snprintf(buf, sizeof buf, "%.17g", v.d);
          text[k] = buf;
          break;
        }
        case Value::Kind::Blob:
          // A blob is sent in binary format (1) straight from the caller's value; the other kinds
          // go as text (0).
          ptr[k] = v.s.data();
          len[k] = static_cast<int>(v.s.size());
          fmt[k] = 1;
          continue;
        default: text[k] = v.s; break;
      }
      ptr[k] = text[k].c_str();
      len[k] = static_cast<int>(text[k].size());
    }
    s_.InStatement([&] {
      PGresult* res = PQexecPrepared(s_.conn(), name_.c_str(), nparams_, ptr.data(), len.data(), fmt.data(), 0);
      if (!Ok(res)) RaiseResult(s_.conn(), res);
      if (PQresultStatus(res) == PGRES_TUPLES_OK) {
        res_ = res;
        rows_ = PQntuples(res);
      } else {
        // PQcmdTuples gives an empty string for a command that has no row count, which becomes 0
        // changes.
        const char* n = PQcmdTuples(res);
        changes_ = n && *n ? std::atoll(n) : 0;
        PQclear(res);
      }
    });
    row_ = -1;
  }

  bool Next() override {
    // With 3 rows row_ goes from -1 through 0, 1 and 2. The next call returns false and leaves
    // row_ on the last row.
    if (!res_ || row_ + 1 >= rows_) return false;
    ++row_;
    return true;
  }

  Cell Get(int col) override {
    Cell c;
    if (!res_ || row_ < 0 || PQgetisnull(res_, row_, col)) return c;
    const char* p = PQgetvalue(res_, row_, col);
    const size_t n = static_cast<size_t>(PQgetlength(res_, row_, col));
    // The text in the result is the escaped form, so the bytes are decoded into blob_. The cell
    // points there and is overwritten by the next blob read. A text cell points into the result
    // itself and lasts until ClearResult.
    if (cols_[static_cast<size_t>(col)].type == 24) {
      size_t m = 0;
      unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(p), &m);
      blob_.assign(reinterpret_cast<const char*>(raw), m);
      PQfreemem(raw);
      c.kind = Cell::Kind::Blob;
      c.p = blob_.data();
      c.n = blob_.size();
      return c;
    }
    c.kind = Cell::Kind::Text;
    c.p = p;
    c.n = n;
    return c;
  }
  int64_t Changes() override { return changes_; }
  void Close() override {
    ClearResult();
    // Deallocating is pointless on a broken connection, where the statement went with the server
    // session. The result is ignored, as the destructor also comes this way and must not throw.
    if (prepared_ && PQstatus(s_.conn()) == CONNECTION_OK) {
      std::string sql = "DEALLOCATE " + name_;
      PGresult* r = PQexec(s_.conn(), sql.c_str());
      PQclear(r);
    }
    prepared_ = false;
  }

 private:
  // The server explains the statement (without running it); each step of
  // its plan becomes a row of the plan table, numbered in the order the
  // steps are met, under a first row for the statement itself.
  void ExecuteExplain() {
    const ExplainPlan& e = *explain_;
    // The plan and all its inserts share one savepoint, so a failure at the fifth row also removes
    // the four before it.
    s_.InStatement([&] {
      const std::string explain = "EXPLAIN (FORMAT JSON, VERBOSE) " + e.statement;
      // One statement only: the extended protocol refuses a text of several.
      PGresult* res = PQexecParams(s_.conn(), explain.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0);
      if (PQresultStatus(res) != PGRES_TUPLES_OK || PQntuples(res) < 1) RaiseResult(s_.conn(), res);
      Json doc;
      try {
        doc = JsonReader(std::string_view(PQgetvalue(res, 0, 0), static_cast<size_t>(PQgetlength(res, 0, 0)))).Read();
      } catch (...) {
        PQclear(res);
        throw;
      }
      PQclear(res);
      // A table name cannot be a parameter, so it is part of the text. LOCALTIMESTAMP is the
      // transaction's start time, so the rows of one plan carry the same timestamp.
      const std::string insert = "INSERT INTO " + e.table +
                                 " (statement_id, timestamp, operation, options, object_owner, object_name, id,"
                                 " parent_id, position, cost, cardinality)"
                                 " VALUES ($1, LOCALTIMESTAMP(0), $2, $3, $4, $5, $6, $7, $8, $9, $10)";
      auto put = [&](const std::string& operation, const std::string& options, const std::string& owner,
                     const std::string& object, long id, long parent, long position, const std::string& cost,
                     const std::string& rows) {
        const std::string ids[] = {std::to_string(id), std::to_string(parent), std::to_string(position)};
        // The order must follow $1 to $10 above. A negative parent, an empty cost and an empty row
        // count are stored as NULL.
        const char* v[] = {e.id.c_str(),   operation.c_str(),
                           options.c_str(), owner.c_str(),
                           object.c_str(),  ids[0].c_str(),
                           parent < 0 ? nullptr : ids[1].c_str(), ids[2].c_str(),
                           cost.empty() ? nullptr : cost.c_str(), rows.empty() ? nullptr : rows.c_str()};
        PGresult* r = PQexecParams(s_.conn(), insert.c_str(), 10, nullptr, v, nullptr, nullptr, 0);
        if (!Ok(r)) RaiseResult(s_.conn(), r);
        PQclear(r);
        ++changes_;
      };
      const Json* top = doc.kind == Json::Kind::Array && !doc.items.empty() ? doc.items[0].Member("Plan") : nullptr;
      if (!top || top->kind != Json::Kind::Object) Raise(600, "internal error: the server gave no plan");
      // Cuts a cost at its point without rounding: "35.50" becomes "35".
      auto whole = [](const std::string& n) {
        const size_t dot = n.find('.');
        return dot == std::string::npos ? n : n.substr(0, dot);
      };
      put(e.verb + " STATEMENT", "", "", "", 0, -1, 0, whole(top->Text("Total Cost")), top->Text("Plan Rows"));
      // Row 0 is the statement, so steps count from 1. For a join of two scans the rows are: join
      // 1 (parent 0), first scan 2 and second scan 3 (both parent 1, positions 1 and 2).
      long next = 1;
      // depth first, as the server nests them: (node, parent's id, position)
      std::vector<std::tuple<const Json*, long, long>> todo{{top, 0, 1}};
      while (!todo.empty()) {
        // The entry is copied out before pop_back destroys it.
        auto [node, parent, position] = todo.back();
        todo.pop_back();
        const long id = next++;
        std::string options = node->Text("Index Name");
        if (options.empty()) options = node->Text("Join Type");
        if (options.empty()) options = node->Text("Strategy");
        put(Upper(node->Text("Node Type")), Upper(options), Upper(node->Text("Schema")),
            Upper(node->Text("Relation Name")), id, parent, position, whole(node->Text("Total Cost")),
            node->Text("Plan Rows"));
        // The stack gives back the last entry first, so children are pushed from last to first.
        // The first child and everything below it are then numbered before the second.
        if (const Json* kids = node->Member("Plans"); kids && kids->kind == Json::Kind::Array)
          for (size_t k = kids->items.size(); k-- > 0;)
            if (kids->items[k].kind == Json::Kind::Object)
              todo.emplace_back(&kids->items[k], id, static_cast<long>(k) + 1);
      }
    });
  }

  void ClearResult() {
    if (res_) PQclear(res_);
    res_ = nullptr;
    rows_ = 0;
    row_ = -1;
    changes_ = 0;
  }

  PgSession& s_;
  std::string name_;
  bool prepared_ = false;
  int nparams_ = 0;
  std::vector<Column> cols_;
  PGresult* res_ = nullptr;
  int rows_ = 0, row_ = -1;
  int64_t changes_ = 0;
  std::string blob_;
  std::unique_ptr<ExplainPlan> explain_;  // set while the prepared statement is an EXPLAIN PLAN
};

std::unique_ptr<Cursor> PgSession::NewCursor() { return std::make_unique<PgCursor>(*this); }

}  // namespace

std::unique_ptr<Session> LogonPostgres(const std::string& user, const std::string& password,
                                       const std::string& service, const std::string& conninfo) {
  char* err = nullptr;
  PQconninfoOption* opts = PQconninfoParse(conninfo.c_str(), &err);
  if (!opts) {
    std::string why = err ? err : "bad connection info";
    PQfreemem(err);
    Raise(12154, "the service \"" + service + "\" has bad connection info (" + why + ")");
  }
  std::vector<const char*> keys, vals;
  const std::string u = Lower(user);
  // Options that the text does not set have a null value and are skipped. User and password are
  // skipped as well, so the caller's own are the ones used.
  for (PQconninfoOption* o = opts; o->keyword; ++o) {
    if (!o->val || !std::strcmp(o->keyword, "user") || !std::strcmp(o->keyword, "password")) continue;
    keys.push_back(o->keyword);
    vals.push_back(o->val);
  }
  keys.push_back("user");
  vals.push_back(u.c_str());
  keys.push_back("password");
  vals.push_back(password.c_str());
  // Added after the service's options on purpose: for a repeated keyword libpq takes the last
  // value, so 10 seconds applies even when the text sets another timeout.
  keys.push_back("connect_timeout");
  vals.push_back("10");
  keys.push_back(nullptr);
  vals.push_back(nullptr);
  PGconn* conn = PQconnectdbParams(keys.data(), vals.data(), 0);
  // keys and vals point into opts, so it can be freed only after the connection attempt.
  PQconninfoFree(opts);
  if (!conn) Raise(4030, "out of process memory");
  if (PQstatus(conn) != CONNECTION_OK) {
    std::string why = PQerrorMessage(conn);
    PQfinish(conn);
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
    // A failed connection has no result to take a state from, so the message text decides between
    // refused credentials (1017) and an unreachable server (1034).
    if (why.find("authentication failed") != std::string::npos || why.find("does not exist") != std::string::npos ||
        why.find("no password supplied") != std::string::npos)
      Raise(1017, "invalid user name or password; logon denied");
    Raise(1034, "the server of service \"" + service + "\" is not available (" + why + ")");
  }
  return std::make_unique<PgSession>(conn, user, service);
}

}  // namespace plat::tw

// The module's entry: a new session, owned by the caller; raises
// plat::srv::ServerError as LogonPostgres does.
extern "C" PLAT_API plat::tw::Session* tw_postgres_logon(const char* user, const char* password, const char* service,
                                                         const char* conninfo) {
  return plat::tw::LogonPostgres(user, password, service, conninfo).release();
}
// A change to the entry's parameters or result must be matched in PostgresLogonFn, or the build
// stops here.
static_assert(std::is_same_v<decltype(&tw_postgres_logon), plat::tw::PostgresLogonFn>);
