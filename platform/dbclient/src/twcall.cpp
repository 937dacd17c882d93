// The cursor interface and the handle interface over the backends: the
// module plat_dbclient_tw, whose one entry hands the calls of qmr804.h to
// the forwarders in plat_dbclient (twcalltable.h).
#include "plat/qmr804.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <type_traits>

#include "plat/module.h"
#include "plat/server/servererror.h"
#include "plat/server/services.h"
#include "twbackend.h"
#include "twcalltable.h"

using plat::srv::ServerError;

namespace plat::tw {

// What a backend that does not override this answers: all 16 bytes zero, so the caller's array is
// filled in either case.
void Cursor::RowId(int, unsigned char out[16]) { std::memset(out, 0, 16); }

namespace {

[[maybe_unused]] std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Lengths are compared first, so the loop can index both texts with one counter. The casts to
// unsigned char are needed because toupper is undefined for negative values, which bytes above 127
// give where char is signed.
bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool LostCode(int code) { return code == 3113 || code == 3114 || code == 1034 || code == 12203 || code == 12547; }

// One output column as the caller defined it. All pointers are the caller's arrays with one
// element per row: row r's cell starts at buf + r * bufl and its indicator is ind[r]. The arrays
// must outlive every fetch that fills them. A default-built entry, with buf null, stands for a
// column that was never defined.
struct Define {
  char* buf = nullptr;
  int bufl = 0;
  int ftype = TW_STRING;
  short* ind = nullptr;
  uint16_t* rlen = nullptr;
  uint16_t* rcode = nullptr;
};

// What hangs behind tw_cda::cursor from twopen to twclose. The session is borrowed from the logon
// area, the backend cursor is owned. The flags enforce the call order: parsed opens binds, defines
// and execution, executed opens twfen, haveRow opens twflng.
struct CursorState {
  Session* session = nullptr;
  std::unique_ptr<Cursor> cur;
  Rewritten rw;
  bool parsed = false;
  bool executed = false;
  bool ended = false;   // the query's rows ran out
  bool haveRow = false; // a current row for twflng
  // values, bound and rw.names run in parallel: index k is the same variable in all three. twparse
  // sizes them together, and values and bound stay as they are between executions, so a statement
  // can run again without new binds.
  std::vector<Value> values;
  std::vector<char> bound;
  // Indexed by select-list position minus one. It grows only as far as the highest position
  // defined, so it may be shorter than the column list and may have gaps.
  std::vector<Define> defines;
};

// The areas carry their state as an untyped pointer. Null comes back both for a null area and for
// one that was zeroed and never opened, so callers need one test for the two cases.
Session* SessionOf(tw_lda* lda) { return lda ? static_cast<Session*>(lda->session) : nullptr; }
CursorState* StateOf(tw_cda* cda) { return cda ? static_cast<CursorState*>(cda->cursor) : nullptr; }

// Brackets a call for the interrupt.
class CallScope {
 public:
  // Takes the session's mutex only to count the call in and out, not for its duration; otherwise
  // twbreak on another thread would wait for the very call it has to interrupt.
  explicit CallScope(Session* s) : s_(s) {
    std::lock_guard<std::mutex> l(s_->callMu);
    ++s_->inCall;
  }
  ~CallScope() {
    std::lock_guard<std::mutex> l(s_->callMu);
    // The flag is cleared when the last running call leaves, so a break cannot turn a failure of a
    // later call into a cancellation. Guard must therefore run inside the scope, as it does
    // wherever a method declares the scope first.
    if (--s_->inCall == 0) s_->interrupted = false;
  }

 private:
  Session* s_;
};

// Keeps the last error for twerhms, which hands out this text when it is asked for the same code.
// The codes in LostCode also mark the session as lost for good, except 1034, which is recorded but
// leaves the session usable.
void Remember(Session* s, int code, const std::string& text) {
  if (!s) return;
  s->lastCode = code;
  s->lastText = text;
  if (LostCode(code) && code != 1034) s->lost = true;
}

// Runs f, turning a server error into the area's return code.
template <class Area, class F>
int Guard(Area* area, Session* s, F&& f) {
  int code = 0;
  std::string text;
  try {
    // A lost session fails here before f can touch the backend, so each later call on it gets the
    // same answer.
    if (s && s->lost) plat::srv::Raise(TW_LOST, "end-of-file on communication channel");
    f();
  } catch (const ServerError& e) {
    code = e.number();
    text = e.what();
  } catch (const plat::srv::ClientFault& e) {
    code = 600;
    text = plat::srv::ErrorText(600, e.what());
  } catch (const std::bad_alloc&) {
    // bad_alloc derives from std::exception, so its handler has to stand before the general one to
    // get its own code.
    code = 4030;
    text = plat::srv::ErrorText(4030, "out of process memory");
  } catch (const std::exception& e) {
    code = 600;
    text = plat::srv::ErrorText(600, e.what());
  }
  // A call that fails after a break is reported as cancelled, whatever number the backend raised
  // for the interruption. A call that finished in spite of the break keeps its success, since code
  // is then 0, and a session already marked lost keeps its own error.
  if (code && s && s->interrupted.load() && code != TW_CANCELLED && !s->lost) {
    code = TW_CANCELLED;
    text = plat::srv::ErrorText(TW_CANCELLED, "user requested cancel of current operation");
  }
  // Written on success too, so rc goes back to 0 and no earlier error stays visible in the area.
  if (area) area->rc = static_cast<uint16_t>(code);
  if (code) Remember(s, code, text);
  return code;
}

// For errors found before the backend is reached. The code goes to the area and, if a cursor is
// open, the detailed text goes to its session, where twerhms finds it. Both a null area and an
// unopened one are accepted.
int Fail(tw_cda* cda, int code, const char* detail) {
  if (cda) cda->rc = static_cast<uint16_t>(code);
  CursorState* st = StateOf(cda);
  if (st && st->session) Remember(st->session, code, plat::srv::ErrorText(code, detail));
  return code;
}

// Splits "user/password@service". The last '@' starts the service and the first '/' ends the user,
// so a password may contain both characters: "u/p@q/r@svc" gives user "u", password "p@q/r" and
// service "svc". Parts that are absent leave their strings untouched.
void SplitConnect(std::string_view whole, std::string& user, std::string& password, std::string& service) {
  size_t at = whole.rfind('@');
  std::string_view left = whole.substr(0, at == std::string_view::npos ? whole.size() : at);
  if (at != std::string_view::npos) service.assign(whole.substr(at + 1));
  size_t slash = left.find('/');
  user.assign(left.substr(0, slash));
  if (slash != std::string_view::npos) password.assign(left.substr(slash + 1));
}

// The length convention of the cursor interface: a negative length means zero-terminated,
// otherwise exactly n bytes are taken. A null pointer counts as an empty text.
std::string Arg(const char* p, int n) {
  if (!p) return {};
  return n < 0 ? std::string(p) : std::string(p, static_cast<size_t>(n));
}

// The PostgreSQL backend's entry, its module loaded on first use from the
// installation's library folder (plat/module.h). Once found the module stays
// loaded, since its sessions run its code; a module that is missing, broken
// or without the entry is the server's "not available" at each logon.
PostgresLogonFn PostgresLogon(const std::string& service) {
  static std::mutex mu;
  static PostgresLogonFn entry = nullptr;
  // Held across the load as well, so two first logons at once load the module one after the other,
  // and the second finds the entry set.
  std::lock_guard lock(mu);
  if (entry) return entry;
  HMODULE module = plat::LoadModule(kPostgresModule);
  FARPROC p = module ? plat::ModuleSymbol(module, kPostgresLogonEntry) : nullptr;
  // Nothing is stored on failure, so entry stays null and the next logon tries the module again.
  // The reason is fetched before the module is released, and the lock is given up as the exception
  // leaves.
  if (!p) {
    std::string why = plat::ModuleError();
    if (module) plat::ReleaseModule(module);
    plat::srv::Raise(plat::srv::err::kNotAvailable,
                     "the server of service \"" + service + "\" is not available (" + why + ")");
  }
  entry = reinterpret_cast<PostgresLogonFn>(p);
  return entry;
}

// The one way to a session for both interfaces. The service name is resolved first, because its
// kind picks the backend and its target becomes the connection text or the file. The PostgreSQL
// entry returns a bare pointer, which the unique_ptr takes over at once.
std::unique_ptr<Session> Logon(const std::string& user, const std::string& password, const std::string& service) {
  plat::srv::Service svc = plat::srv::ResolveService(service);
  if (svc.kind == plat::srv::Service::Kind::Postgresql)
    return std::unique_ptr<Session>(
        PostgresLogon(svc.name)(user.c_str(), password.c_str(), svc.name.c_str(), svc.target.c_str()));
  return LogonSqlite(user, password, svc.name, svc.target);
}

// ---- conversions into define buffers ----

// n bytes between buffers that do not overlap; a short text by two fixed
// moves that overlap in the middle, without a library call.
[[gnu::always_inline]] inline void CopyCell(char* out, const char* p, size_t n) {
  // The ranges by example: 11 bytes are moved as bytes 0-7 and 3-10, 5 bytes as 0-3 and 1-4. For 1
  // to 3 bytes the first, middle and last cover everything; with n = 2 the last byte is written
  // twice, with n = 1 the only byte three times.
  if (n > 16) {
    std::memcpy(out, p, n);
  } else if (n >= 8) {
    std::memcpy(out, p, 8);
    std::memcpy(out + n - 8, p + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(out, p, 4);
    std::memcpy(out + n - 4, p + n - 4, 4);
  } else if (n > 0) {
    out[0] = p[0];
    out[n / 2] = p[n / 2];
    out[n - 1] = p[n - 1];
  }
}

// Stores a zero-terminated text, so one byte of the cell is kept for the terminator. On truncation
// the indicator holds the full length and rlen the stored one: 19 characters into bufl 11 store
// 10, with ind 19, rlen 10 and rcode TW_TRUNCATED. A text that fits gives indicator 0.
[[gnu::always_inline]] inline void PutText(const Define& d, int row, const char* p, size_t n) {
  char* out = d.buf + static_cast<size_t>(row) * d.bufl;
  const size_t room = d.bufl > 0 ? static_cast<size_t>(d.bufl) - 1 : 0;
  uint16_t rc = 0;
  size_t m = n;
  if (n > room) {
    m = room;
    rc = TW_TRUNCATED;
  }
  if (d.bufl > 0) {
    CopyCell(out, p, m);
    out[m] = '\0';
  }
  // The indicator is a short, so a longer original length is reported as 32767; a caller can take
  // that value only as "at least this long".
  if (d.ind) d.ind[row] = rc ? static_cast<short>(n > 32767 ? 32767 : n) : 0;
  if (d.rlen) d.rlen[row] = static_cast<uint16_t>(m > 65535 ? 65535 : m);
  if (d.rcode) d.rcode[row] = rc;
}

// The counterpart of PutText for binary data: the whole cell is usable and no terminator is
// written, so the caller has to take the length from rlen.
void PutBytes(const Define& d, int row, const char* p, size_t n) {
  char* out = d.buf + static_cast<size_t>(row) * d.bufl;
  const size_t room = d.bufl > 0 ? static_cast<size_t>(d.bufl) : 0;
  uint16_t rc = 0;
  size_t m = n;
  if (n > room) {
    m = room;
    rc = TW_TRUNCATED;
  }
  std::memcpy(out, p, m);
  if (d.ind) d.ind[row] = rc ? static_cast<short>(n > 32767 ? 32767 : n) : 0;
  if (d.rlen) d.rlen[row] = static_cast<uint16_t>(m > 65535 ? 65535 : m);
  if (d.rcode) d.rcode[row] = rc;
}

// Gives any cell as text or bytes without copying where it can: *p points either into scratch or
// at the cell's own data. The result is therefore good only as long as both are, and it is not
// necessarily zero-terminated.
size_t CellText(const Cell& c, const Column& col, char* scratch, size_t room, const char** p) {
  switch (c.kind) {
    case Cell::Kind::Int:
      *p = scratch;
      return static_cast<size_t>(std::snprintf(scratch, room, "%" PRId64, c.i));
    case Cell::Kind::Real:
      *p = scratch;
      return RealText(c.d, scratch, room);
    case Cell::Kind::Text:
      // A date column's text that is not in the ISO form is not an error; it falls through and is
      // handed out unchanged. On success the display form has 19 characters, so scratch must have
      // room for at least 20.
      if (col.date && IsoToDisplay(c.p, c.n, scratch)) {
        *p = scratch;
        return 19;
      }
      [[fallthrough]];
    case Cell::Kind::Blob:
      *p = c.p;
      return c.n;
    case Cell::Kind::Null:
      break;
  }
  *p = "";
  return 0;
}

// Packs a row identifier into 16 bytes that ToValue can turn back into the same identifier. The
// layouts here and in its TW_ROWID case must be changed together. Cells of other kinds, or a text
// that does not parse, give all zeros.
void PackRowId(const Cell& c, bool pg, unsigned char out[16]) {
  std::memset(out, 0, 16);
  if (c.kind == Cell::Kind::Int) {
    uint64_t v = static_cast<uint64_t>(c.i);
    // Lowest byte first, by shifts, so the layout does not depend on the machine's byte order. Row
    // 258 becomes 02 01 followed by zeros.
    for (int k = 0; k < 8; ++k) out[k] = static_cast<unsigned char>(v >> (8 * k));
  } else if (c.kind == Cell::Kind::Text && pg) {
    unsigned long block = 0, offset = 0;
    std::string t(c.p, c.n);
    // PostgreSQL writes a row's place as "(block,offset)". The block goes into bytes 0-3 and the
    // offset into bytes 4-5: "(258,3)" becomes 02 01 00 00 03 00.
    if (std::sscanf(t.c_str(), "(%lu,%lu)", &block, &offset) == 2) {
      for (int k = 0; k < 4; ++k) out[k] = static_cast<unsigned char>(block >> (8 * k));
      out[4] = static_cast<unsigned char>(offset), out[5] = static_cast<unsigned char>(offset >> 8);
    }
  } else if (c.kind == Cell::Kind::Blob) {
    std::memcpy(out, c.p, c.n < 16 ? c.n : 16);
  }
}

// Puts one cell into the caller's arrays in the form the define asked for, whatever kind the
// backend delivered. Every path sets the indicator, length and return code arrays that were given,
// so nothing from an earlier fetch is left in them.
[[gnu::always_inline]] inline void Store(const Define& d, int row, const Cell& c, const Column& col, bool pg) {
  const bool null = c.kind == Cell::Kind::Null;
  if (null) {
    if (d.ind) d.ind[row] = -1;
    if (d.rlen) d.rlen[row] = 0;
    if (d.rcode) d.rcode[row] = TW_NULL;
    // The cell is zeroed for NULL, so a caller that ignores the indicator reads 0 or an empty text
    // and not the value of the previous fetch.
    if (d.buf && d.bufl > 0) std::memset(d.buf + static_cast<size_t>(row) * d.bufl, 0, static_cast<size_t>(d.bufl));
    return;
  }
  char scratch[64];
  switch (d.ftype) {
    case TW_FLOAT:
    case TW_INTEGER: {
      double v = 0;
      int64_t iv = 0;
      if (c.kind == Cell::Kind::Int) {
        v = static_cast<double>(c.i);
        iv = c.i;
      } else if (c.kind == Cell::Kind::Real) {
        v = c.d;
        // The fraction is cut off, not rounded: 2.9 is stored as 2.
        iv = static_cast<int64_t>(c.d);
      } else {
        // Copied first because strtod needs a terminating zero, which the cell's n bytes need not
        // have. Text that does not start with a number gives 0.
        std::string t(c.p, c.n);
        v = std::strtod(t.c_str(), nullptr);
        iv = static_cast<int64_t>(v);
      }
      char* out = d.buf + static_cast<size_t>(row) * d.bufl;
      if (d.ftype == TW_FLOAT) {
        // The width comes from the buffer length: 8 bytes or more take a double or 64-bit integer,
        // 4 to 7 a float or 32-bit integer. memcpy is used because the caller's buffer need not be
        // aligned for the type.
        if (d.bufl >= 8) std::memcpy(out, &v, 8);
        else if (d.bufl >= 4) {
          float f = static_cast<float>(v);
          std::memcpy(out, &f, 4);
        }
      } else if (d.bufl >= 8) {
        std::memcpy(out, &iv, 8);
      } else if (d.bufl >= 4) {
        int32_t i32 = static_cast<int32_t>(iv);
        std::memcpy(out, &i32, 4);
      }
      if (d.ind) d.ind[row] = 0;
      if (d.rlen) d.rlen[row] = static_cast<uint16_t>(d.bufl);
      if (d.rcode) d.rcode[row] = 0;
      return;
    }
    case TW_ROWID: {
      unsigned char id[16];
      PackRowId(c, pg, id);
      PutBytes(d, row, reinterpret_cast<const char*>(id), 16);
      return;
    }
    case TW_RAW:
    case TW_LONGRAW: {
      const char* p;
      size_t n = CellText(c, col, scratch, sizeof scratch, &p);
      PutBytes(d, row, p, n);
      return;
    }
    default: {
      if (c.kind == Cell::Kind::Text) {
        // A text goes as it is; a date's display form goes straight into a
        // cell with room for it.
        if (!col.date) return PutText(d, row, c.p, c.n);
        // 20 is the 19 characters of the display form plus a terminator. With a smaller cell, or a
        // text that is no ISO date, control goes on to the scratch buffer and PutText, which
        // truncates and reports it.
        if (d.bufl >= 20 && IsoToDisplay(c.p, c.n, d.buf + static_cast<size_t>(row) * d.bufl)) {
          if (d.ind) d.ind[row] = 0;
          if (d.rlen) d.rlen[row] = 19;
          if (d.rcode) d.rcode[row] = 0;
          return;
        }
      }
      const char* p;
      size_t n = CellText(c, col, scratch, sizeof scratch, &p);
      PutText(d, row, p, n);
      return;
    }
  }
}

// ---- binds ----

Value ToValue(const void* progv, int progvl, int ftype, const short* indp, bool pg) {
  Value v;
  // Tested before progv is looked at, so a NULL may be bound with a null data pointer.
  if (indp && *indp == -1) return v;
  const char* p = static_cast<const char*>(progv);
  switch (ftype) {
    case TW_INTEGER:
      v.kind = Value::Kind::Int;
      if (progvl == 8) {
        int64_t x;
        std::memcpy(&x, p, 8);
        v.i = x;
      } else if (progvl == 2) {
        int16_t x;
        std::memcpy(&x, p, 2);
        v.i = x;
      } else {
        // Any length other than 8 or 2 is read as 4 bytes, so the caller's variable must have at
        // least that many.
        int32_t x;
        std::memcpy(&x, p, 4);
        v.i = x;
      }
      return v;
    case TW_FLOAT:
      v.kind = Value::Kind::Real;
      if (progvl == 4) {
        float f;
        std::memcpy(&f, p, 4);
        v.d = f;
      } else {
        std::memcpy(&v.d, p, 8);
      }
      return v;
    case TW_DATE: {
      // A negative length means zero-terminated. Otherwise the text ends at the first zero or
      // after progvl bytes, which also suits fixed-size buffers that are filled to the end.
      std::string_view t(p, progvl < 0 ? std::strlen(p) : strnlen(p, static_cast<size_t>(progvl)));
      // An empty date text is bound as NULL: the kind is set to Date only after a successful
      // conversion, so v is still Null here.
      if (t.empty()) return v;
      if (!DisplayToIso(t, v.s)) plat::srv::Raise(1841, "a date value is not in the form MM/DD/YYYY HH24:MI:SS");
      v.kind = Value::Kind::Date;
      return v;
    }
    case TW_ROWID: {
      const unsigned char* b = static_cast<const unsigned char*>(progv);
      if (pg) {
        // Reads the bytes as PackRowId laid them out and builds the server's text again: 02 01 00
        // 00 03 00 becomes "(258,3)". For the other backend the first 8 bytes are the row number
        // itself.
        unsigned long block = 0, offset = b[4] | (b[5] << 8);
        for (int k = 0; k < 4; ++k) block |= static_cast<unsigned long>(b[k]) << (8 * k);
        v.kind = Value::Kind::Text;
        v.s = "(" + std::to_string(block) + "," + std::to_string(offset) + ")";
      } else {
        uint64_t x = 0;
        for (int k = 0; k < 8; ++k) x |= static_cast<uint64_t>(b[k]) << (8 * k);
        v.kind = Value::Kind::Int;
        v.i = static_cast<int64_t>(x);
      }
      return v;
    }
    case TW_RAW:
    case TW_LONGRAW:
      v.kind = Value::Kind::Blob;
      v.s.assign(p, progvl > 0 ? static_cast<size_t>(progvl) : 0);
      return v;
    case TW_DECIMAL:
      // Passed on as its digits and not as a double, so that no digit is changed on the way to the
      // backend.
      v.kind = Value::Kind::Decimal;
      v.s.assign(p, progvl < 0 ? std::strlen(p) : strnlen(p, static_cast<size_t>(progvl)));
      return v;
    default:  // text: up to its terminating zero within progvl
      v.kind = Value::Kind::Text;
      v.s.assign(p, progvl < 0 ? std::strlen(p) : strnlen(p, static_cast<size_t>(progvl)));
      return v;
  }
}

// The common end of both bind calls. The value is read from the caller's variable now, not at
// execution, so a variable that changes afterwards has to be bound again. Binding the same name
// twice replaces the earlier value.
int BindAt(tw_cda* cda, std::string_view name, const void* progv, int progvl, int ftype, const short* indp) {
  CursorState* st = StateOf(cda);
  if (!st) return Fail(cda, 1001, "invalid cursor");
  if (!st->parsed) return Fail(cda, 1003, "no statement parsed");
  size_t k = 0;
  while (k < st->rw.names.size() && !SameNoCase(st->rw.names[k], name)) ++k;
  if (k == st->rw.names.size()) return Fail(cda, 1036, "illegal variable name/number");
  // A null pointer is accepted only together with an indicator of -1; ToValue would otherwise read
  // through it.
  if (!progv && !(indp && *indp == -1)) return Fail(cda, 1036, "no value given");
  return Guard(cda, st->session, [&] {
    st->values[k] = ToValue(progv, progvl, ftype, indp, st->session->IsPostgres());
    st->bound[k] = 1;
  });
}

// Runs the prepared statement with the current binds and is shared by twexec and twexfet. It
// throws on failure, so it must be called inside Guard.
void RunExecute(CursorState* st, tw_cda* cda) {
  std::vector<const Value*> vals(st->values.size());
  for (size_t k = 0; k < st->values.size(); ++k) {
    // Checked for each variable before Execute, so a forgotten bind is reported with its name and
    // does not reach the server as a NULL.
    if (!st->bound[k]) plat::srv::Raise(1008, "not all variables bound (" + st->rw.names[k] + ")");
    vals[k] = &st->values[k];
  }
  cda->rpc = 0;
  // Reset before Execute, so a statement that fails has no current row left over from the run
  // before.
  st->ended = false;
  st->haveRow = false;
  st->cur->Execute(vals);
  st->executed = true;
  // No columns means the statement is no query, and rpc is the number of rows it changed. For a
  // query rpc stays 0 here and FetchRows counts it up.
  if (st->cur->Columns().empty()) cda->rpc = static_cast<uint32_t>(st->cur->Changes());
}

// Fills rows 0 to nrows-1 of the defined arrays; each call starts again at the arrays' first
// element. rpc runs on over the fetches while *got counts this call: 25 rows fetched by tens give
// rpc 10, 20, 25 and *got 10, 10, 5.
void FetchRows(CursorState* st, tw_cda* cda, int nrows, int* got) {
  *got = 0;
  const auto& cols = st->cur->Columns();
  const bool pg = st->session->IsPostgres();
  const size_t n = st->defines.size() < cols.size() ? st->defines.size() : cols.size();
  const Define* defines = st->defines.data();
  Cursor* cur = st->cur.get();
  for (int r = 0; r < nrows; ++r) {
    // ended is tested first, so Next is not called again once it has answered false. Reaching the
    // end also clears haveRow, even if this call delivered rows, so twflng has to be called before
    // the fetch that runs into the end.
    if (st->ended || !cur->Next()) {
      st->ended = true;
      st->haveRow = false;
      return;
    }
    st->haveRow = true;
    for (size_t c = 0; c < n; ++c) {
      const Define& d = defines[c];
      // Skips the gaps that twdefin leaves when positions are defined out of order or left out.
      if (!d.buf && !d.rcode) continue;
      Store(d, r, cur->Get(static_cast<int>(c)), cols[c], pg);
    }
    ++cda->rpc;
    ++*got;
  }
}

// ---- handles of the newer interface ----

struct ErrorInfo {
  int code = 0;
  std::string text;
};

// The error of this thread's last failed logon (no session holds it).
thread_local ErrorInfo t_logonError;

}  // namespace
}  // namespace plat::tw

// One struct serves all handle types; type decides which fields mean something. server and session
// are plain references to handles the caller owns and are checked with Live at each use. Only
// logon is owned, so deleting a session handle destroys its session.
struct TCXHandle {
  unsigned type = 0;
  plat::tw::ErrorInfo error;                       // error handles
  std::string service;                             // server handles
  bool attached = false;
  std::string user, password;                      // session handles (password kept until SessionBegin)
  TCXHandle* server = nullptr;                     // service contexts
  TCXHandle* session = nullptr;
  std::unique_ptr<plat::tw::Session> logon;        // session handles, once begun
};

using namespace plat::tw;

namespace {

std::mutex& HandleMutex() {
  static std::mutex m;
  return m;
}
// All handles given out and not yet freed. The functions below look a pointer up here before they
// follow it. Access is only allowed under HandleMutex.
std::set<TCXHandle*>& Handles() {
  static std::set<TCXHandle*> h;
  return h;
}
// The set lookup comes before h->type is read, so a null, freed or foreign pointer is refused
// without being followed. Type 0 accepts any handle. The lock ends with the check, so the caller
// must not free a handle on one thread while another is using it.
bool Live(TCXHandle* h, unsigned type) {
  std::lock_guard<std::mutex> l(HandleMutex());
  return h && Handles().count(h) && (type == 0 || h->type == type);
}

// Answers TCX_ERROR even if there is no live error handle to keep the text, so callers can return
// its result directly.
int SetError(TCXHandle* errhp, int code, const std::string& text) {
  if (Live(errhp, TCX_HTYPE_ERROR)) errhp->error = {code, text};
  return TCX_ERROR;
}

// The handle interface's counterpart of Guard: the error goes into the error handle instead of an
// area. A success leaves an earlier error in place, so the handle is only worth reading after a
// call that failed.
template <class F>
int TcxGuard(TCXHandle* errhp, F&& f) {
  try {
    f();
    return TCX_SUCCESS;
  } catch (const ServerError& e) {
    return SetError(errhp, e.number(), e.what());
  } catch (const std::exception& e) {
    return SetError(errhp, 600, plat::srv::ErrorText(600, e.what()));
  }
}

void SecureClear(std::string& s) {
  // Written through a volatile pointer, so the compiler cannot drop the writes as useless just
  // before the string is emptied.
  volatile char* p = s.data();
  for (size_t i = 0; i < s.size(); ++i) p[i] = 0;
  s.clear();
}

}  // namespace

namespace plat::tw::call {

// ---- the older cursor interface ----

int twpinit(int) { return 0; }

// Logs on and leaves the session in the area, which owns it until twlogof. The area is zeroed
// first, so one that is still logged on must not be passed. hda, if given, must have 256 bytes.
int twlog(tw_lda* lda, unsigned char* hda, const char* uid, int uidl, const char* pswd, int pswdl, const char* conn,
          int connl, int) {
  if (!lda) return TW_NOT_CONNECTED;
  std::memset(lda, 0, sizeof *lda);
  if (hda) std::memset(hda, 0, 256);
  std::string user, password, service;
  // With a password or a service given apart, the three texts are taken as they are. Only a user
  // text on its own is split as "user/password@service".
  if (pswd || conn) {
    user = Arg(uid, uidl);
    password = Arg(pswd, pswdl);
    service = Arg(conn, connl);
  } else {
    SplitConnect(Arg(uid, uidl), user, password, service);
  }
  std::unique_ptr<Session> s;
  std::string text;
  int code = 0;
  try {
    s = Logon(user, password, service);
  } catch (const ServerError& e) {
    code = e.number();
    text = e.what();
  } catch (const std::exception& e) {
    code = 600;
    text = plat::srv::ErrorText(600, e.what());
  }
  SecureClear(password);
  if (code) {
    lda->rc = static_cast<uint16_t>(code);
    t_logonError = {code, text};
    return code;
  }
  // The area takes ownership only after a successful logon; in every other case its session stays
  // null and later calls answer TW_NOT_CONNECTED.
  lda->session = s.release();
  return 0;
}

// Ends the session and drops its uncommitted work. Cursors opened on it keep a plain pointer to
// the session, so they have to be closed before.
int twlogof(tw_lda* lda) {
  Session* s = SessionOf(lda);
  if (!s) return lda ? (lda->rc = TW_NOT_CONNECTED) : int(TW_NOT_CONNECTED);
  // A failing rollback is ignored: the session goes away in any case, and the exception must not
  // leave this interface. A lost session has no server to roll back on.
  try {
    if (!s->lost) s->Rollback();
  } catch (...) {
  }
  delete s;
  lda->session = nullptr;
  lda->rc = 0;
  return 0;
}

int twcon(tw_lda* lda) {
  Session* s = SessionOf(lda);
  if (!s) return lda ? (lda->rc = TW_NOT_CONNECTED) : int(TW_NOT_CONNECTED);
  CallScope scope(s);
  return Guard(lda, s, [&] { s->Commit(); });
}

int twrol(tw_lda* lda) {
  Session* s = SessionOf(lda);
  if (!s) return lda ? (lda->rc = TW_NOT_CONNECTED) : int(TW_NOT_CONNECTED);
  CallScope scope(s);
  return Guard(lda, s, [&] { s->Rollback(); });
}

// Meant for another thread than the one whose call is running. With no call running it does
// nothing and still answers 0.
int twbreak(tw_lda* lda) {
  Session* s = SessionOf(lda);
  if (!s) return TW_NOT_CONNECTED;
  // Holding callMu keeps the running call from leaving its CallScope, so Interrupt cannot hit a
  // session that has meanwhile gone idle. The flag is set first, so the error the interrupt causes
  // is already seen as a cancellation by Guard.
  std::lock_guard<std::mutex> l(s->callMu);
  if (s->inCall > 0) {
    s->interrupted = true;
    s->Interrupt();
  }
  return 0;
}

int twopen(tw_cda* cda, tw_lda* lda, const char*, int, int, const char*, int) {
  if (!cda) return TW_NOT_CONNECTED;
  // Whatever the area held is overwritten without being closed, so a cursor area must go through
  // twclose before it is opened again.
  std::memset(cda, 0, sizeof *cda);
  Session* s = SessionOf(lda);
  if (!s) return cda->rc = TW_NOT_CONNECTED;
  if (s->lost) return cda->rc = TW_LOST;
  auto st = std::make_unique<CursorState>();
  st->session = s;
  int rc = Guard(cda, s, [&] { st->cur = s->NewCursor(); });
  if (rc) return rc;
  // Handed to the area only once the backend has made its cursor; on an error before this the
  // state is freed and the area stays unopened.
  cda->cursor = st.release();
  cda->lda = lda;
  return 0;
}

int twparse(tw_cda* cda, const char* sql, int sqll, int, int) {
  CursorState* st = StateOf(cda);
  if (!st) return Fail(cda, 1001, "invalid cursor");
  if (!sql) return Fail(cda, 900, "invalid SQL statement");
  CallScope scope(st->session);
  // Cleared before anything can fail, so after a parse error the cursor refuses binds and
  // execution. The defines go too, since they belong to the old statement's columns.
  st->parsed = false;
  st->executed = false;
  st->defines.clear();
  return Guard(cda, st->session, [&] {
    Session* s = st->session;
    st->rw = Rewrite(sqll < 0 ? std::string_view(sql) : std::string_view(sql, static_cast<size_t>(sqll)),
                     s->IsPostgres());
    st->values.assign(st->rw.names.size(), Value{});
    st->bound.assign(st->rw.names.size(), 0);
    // COMMIT and ROLLBACK are not prepared on the backend; twexec sends them to the session
    // itself, which is why other calls test rw.end before they ask the cursor for columns.
    if (st->rw.end == Rewritten::End::None) {
      st->cur->original.assign(sql, sqll < 0 ? std::strlen(sql) : static_cast<size_t>(sqll));
      st->cur->Prepare(st->rw.sql, st->rw.names);
    }
    st->parsed = true;
  });
}

int twbndrv(tw_cda* cda, const char* sqlvar, int sqlvl, const void* progv, int progvl, int ftype, int,
            const short* indp, const char*, int, int) {
  if (!sqlvar) return Fail(cda, 1036, "illegal variable name/number");
  std::string_view name = sqlvl < 0 ? std::string_view(sqlvar) : std::string_view(sqlvar, static_cast<size_t>(sqlvl));
  return BindAt(cda, name, progv, progvl, ftype, indp);
}

int twbndrn(tw_cda* cda, int sqlvn, const void* progv, int progvl, int ftype, int, const short* indp, const char*,
            int, int) {
  // A numbered variable is only a name made of digits: 3 looks for ":3" in the statement.
  const std::string name = ":" + std::to_string(sqlvn);
  return BindAt(cda, name, progv, progvl, ftype, indp);
}

int twdescr(tw_cda* cda, int pos, int* dbsize, short* dbtype, char* cbuf, int* cbufl, int* dsize, short* prec,
            short* scale, short* nullok) {
  CursorState* st = StateOf(cda);
  if (!st) return Fail(cda, 1001, "invalid cursor");
  if (!st->parsed) return Fail(cda, 1003, "no statement parsed");
  // Answered here because the backend cursor has no prepared statement in this case.
  if (st->rw.end != Rewritten::End::None) return Fail(cda, TW_END_OF_SELECT, "not a query");
  const auto& cols = st->cur->Columns();
  // Positions count from 1. Callers can describe 1, 2, 3 and so on until this code tells them that
  // the list is finished.
  if (pos < 1 || static_cast<size_t>(pos) > cols.size()) return Fail(cda, TW_END_OF_SELECT, "variable not in select list");
  const Column& c = cols[static_cast<size_t>(pos) - 1];
  if (dbsize) *dbsize = c.size;
  if (dbtype) *dbtype = c.type;
  if (dsize) *dsize = c.display;
  if (prec) *prec = 0;
  if (scale) *scale = 0;
  if (nullok) *nullok = 1;
  if (cbuf && cbufl) {
    // *cbufl is the room on the way in and the length on the way out. The name is cut to the room
    // and gets no terminating zero.
    int room = *cbufl > 0 ? *cbufl : 0;
    int n = static_cast<int>(c.name.size()) < room ? static_cast<int>(c.name.size()) : room;
    std::memcpy(cbuf, c.name.data(), static_cast<size_t>(n));
    *cbufl = n;
  }
  cda->rc = 0;
  return 0;
}

int twdefin(tw_cda* cda, int pos, void* buf, int bufl, int ftype, int, short* indp, const char*, int, int,
            uint16_t* rlen, uint16_t* rcode) {
  CursorState* st = StateOf(cda);
  if (!st) return Fail(cda, 1001, "invalid cursor");
  if (!st->parsed) return Fail(cda, 1003, "no statement parsed");
  if (pos < 1 || static_cast<size_t>(pos) > st->cur->Columns().size())
    return Fail(cda, TW_END_OF_SELECT, "variable not in select list");
  // A define always has a buffer, which is how FetchRows can tell it from a gap in the list.
  if (!buf || bufl <= 0) return Fail(cda, 1036, "no buffer for the column");
  // Grows only, so columns may be defined in any order; defining position 3 first leaves two empty
  // entries before it.
  if (st->defines.size() < static_cast<size_t>(pos)) st->defines.resize(static_cast<size_t>(pos));
  st->defines[static_cast<size_t>(pos) - 1] = {static_cast<char*>(buf), bufl, ftype, indp, rlen, rcode};
  cda->rc = 0;
  return 0;
}

int twexec(tw_cda* cda) {
  CursorState* st = StateOf(cda);
  if (!st) return Fail(cda, 1001, "invalid cursor");
  if (!st->parsed) return Fail(cda, 1003, "no statement parsed");
  CallScope scope(st->session);
  return Guard(cda, st->session, [&] {
    cda->rpc = 0;
    // These two do not set executed, so a fetch after them is refused as out of sequence.
    if (st->rw.end == Rewritten::End::Commit) return st->session->Commit();
    if (st->rw.end == Rewritten::End::Rollback) return st->session->Rollback();
    RunExecute(st, cda);
  });
}

int twexfet(tw_cda* cda, int nrows, int, int) {
  CursorState* st = StateOf(cda);
  if (!st) return Fail(cda, 1001, "invalid cursor");
  if (!st->parsed) return Fail(cda, 1003, "no statement parsed");
  CallScope scope(st->session);
  int got = 0;
  int rc = Guard(cda, st->session, [&] {
    RunExecute(st, cda);
    FetchRows(st, cda, nrows < 1 ? 1 : nrows, &got);
  });
  if (rc) return rc;
  // Fewer rows than asked for means the query ended during this call. The rows delivered are valid
  // all the same: with 5 rows left and 10 asked for, the caller gets TW_NO_DATA and 5 filled rows.
  // If exactly 10 were left, the end shows only at the next fetch.
  if (got < nrows) return cda->rc = TW_NO_DATA;
  return 0;
}

int twfen(tw_cda* cda, int nrows) {
  CursorState* st = StateOf(cda);
  if (!st) return Fail(cda, 1001, "invalid cursor");
  // Tests executed and not parsed: a prepared query has no rows before twexec or twexfet has run
  // it.
  if (!st->executed) return Fail(cda, 1002, "fetch out of sequence");
  CallScope scope(st->session);
  int got = 0;
  int rc = Guard(cda, st->session, [&] { FetchRows(st, cda, nrows < 1 ? 1 : nrows, &got); });
  if (rc) return rc;
  if (got < nrows) return cda->rc = TW_NO_DATA;
  return 0;
}

// Reads part of one column of the row fetched last, so that long values can be taken in pieces.
// After an array fetch that is the array's last row. No define is needed for the column.
int twflng(tw_cda* cda, int pos, void* buf, int bufl, int, unsigned* retl, int offset) {
  CursorState* st = StateOf(cda);
  if (retl) *retl = 0;
  if (!st) return Fail(cda, 1001, "invalid cursor");
  if (!st->haveRow) return Fail(cda, 1002, "fetch out of sequence");
  if (pos < 1 || static_cast<size_t>(pos) > st->cur->Columns().size())
    return Fail(cda, TW_END_OF_SELECT, "variable not in select list");
  Cell c = st->cur->Get(pos - 1);
  if (c.kind == Cell::Kind::Null) return cda->rc = TW_NULL;
  char scratch[64];
  const char* p;
  size_t n = CellText(c, st->cur->Columns()[static_cast<size_t>(pos) - 1], scratch, sizeof scratch, &p);
  size_t from = offset > 0 ? static_cast<size_t>(offset) : 0;
  // An offset at or beyond the end gives length 0 and success, not an error. For 100 bytes, offset
  // 90 and room for 20, m becomes 10.
  size_t m = from < n ? n - from : 0;
  if (bufl >= 0 && m > static_cast<size_t>(bufl)) m = static_cast<size_t>(bufl);
  if (m) std::memcpy(buf, p + from, m);
  if (retl) *retl = static_cast<unsigned>(m);
  cda->rc = 0;
  return 0;
}

int twclose(tw_cda* cda) {
  CursorState* st = StateOf(cda);
  if (!st) return cda ? (cda->rc = 1001) : 1001;
  // Errors on closing are ignored, because the state is deleted in any case and the area must end
  // up unopened.
  try {
    st->cur->Close();
  } catch (...) {
  }
  delete st;
  cda->cursor = nullptr;
  cda->rc = 0;
  return 0;
}

int twerhms(tw_lda* lda, int rcode, char* buf, int bufsiz) {
  if (!buf || bufsiz <= 0) return 0;
  Session* s = SessionOf(lda);
  std::string text;
  // The stored text is used only if it belongs to the code asked for; a newer error on the session
  // may have replaced it. It holds details, such as a variable's name, that the general texts
  // below lack.
  if (s && s->lastCode == rcode && !s->lastText.empty()) {
    // Without a session the code can only come from a logon, so this thread's last failed one is
    // consulted.
    text = s->lastText;
  } else if (!s && t_logonError.code == rcode && !t_logonError.text.empty()) {
    text = t_logonError.text;
  } else {
    const char* what = "unknown error";
    switch (rcode) {
      case 0: what = "normal, successful completion"; break;
      case TW_NO_DATA: what = "no data found"; break;
      case TW_NULL: what = "fetched column value is NULL"; break;
      case TW_TRUNCATED: what = "fetched column value was truncated"; break;
      case TW_END_OF_SELECT: what = "variable not in select list"; break;
      case TW_CANCELLED: what = "user requested cancel of current operation"; break;
      case TW_BAD_LOGON: what = "invalid user name or password; logon denied"; break;
      case TW_NOT_AVAILABLE: what = "the instance is not available"; break;
      case TW_LOST: what = "end-of-file on communication channel"; break;
      case TW_NOT_CONNECTED: what = "not connected to the server"; break;
      case TW_UNKNOWN_SERVICE: what = "the service name is not known"; break;
      case 942: what = "the table or view does not exist"; break;
      case 1008: what = "not all variables bound"; break;
      case 1036: what = "illegal variable name/number"; break;
      default: break;
    }
    text = plat::srv::ErrorText(rcode, what);
  }
  // Cut to the buffer and always terminated; the length answered is that of the text as stored,
  // not of the full message.
  std::snprintf(buf, static_cast<size_t>(bufsiz), "%s", text.c_str());
  return static_cast<int>(std::strlen(buf));
}

// ---- the newer handle interface ----

int TCXInitialize(unsigned, void*, void* (*)(void*, size_t), void* (*)(void*, void*, size_t), void (*)(void*, void*)) {
  // The allocation functions the caller passes are not used; handles are made with new and must be
  // returned through TCXHandleFree.
  return TCX_SUCCESS;
}

int TCXEnvInit(TCXHandle** envp, unsigned, size_t, void**) {
  if (!envp) return TCX_INVALID_HANDLE;
  auto* h = new TCXHandle;
  h->type = TCX_HTYPE_ENV;
  std::lock_guard<std::mutex> l(HandleMutex());
  Handles().insert(h);
  *envp = h;
  return TCX_SUCCESS;
}

int TCXHandleAlloc(TCXHandle* parent, TCXHandle** hndlpp, unsigned type, size_t, void**) {
  // The parent must be a live environment but is not recorded in the new handle. Freeing the
  // environment therefore does not free the others; each needs its own TCXHandleFree.
  if (!hndlpp || !Live(parent, TCX_HTYPE_ENV)) return TCX_INVALID_HANDLE;
  if (type != TCX_HTYPE_ERROR && type != TCX_HTYPE_SVCCTX && type != TCX_HTYPE_SERVER && type != TCX_HTYPE_SESSION)
    return TCX_INVALID_HANDLE;
  auto* h = new TCXHandle;
  h->type = type;
  std::lock_guard<std::mutex> l(HandleMutex());
  Handles().insert(h);
  *hndlpp = h;
  return TCX_SUCCESS;
}

int TCXHandleFree(TCXHandle* h, unsigned type) {
  {
    std::lock_guard<std::mutex> l(HandleMutex());
    if (!h || !Handles().count(h) || h->type != type) return TCX_INVALID_HANDLE;
    // Taken out of the set under the same lock as the check, and deleted only afterwards. If two
    // threads free one handle, the second gets TCX_INVALID_HANDLE, and Live can never find a
    // deleted one.
    Handles().erase(h);
  }
  SecureClear(h->password);
  delete h;
  return TCX_SUCCESS;
}

int TCXServerAttach(TCXHandle* srvhp, TCXHandle* errhp, const char* dblink, int dblink_len, unsigned) {
  if (!Live(srvhp, TCX_HTYPE_SERVER)) return TCX_INVALID_HANDLE;
  // Opens no connection: it only checks that the service is known and keeps its name. The logon
  // itself happens in TCXSessionBegin, where an unreachable server first shows.
  return TcxGuard(errhp, [&] {
    std::string name = Arg(dblink, dblink_len);
    plat::srv::ResolveService(name);  // an unknown service fails here
    srvhp->service = name;
    srvhp->attached = true;
  });
}

int TCXServerDetach(TCXHandle* srvhp, TCXHandle*, unsigned) {
  if (!Live(srvhp, TCX_HTYPE_SERVER)) return TCX_INVALID_HANDLE;
  srvhp->attached = false;
  return TCX_SUCCESS;
}

int TCXAttrSet(TCXHandle* trg, unsigned trgtype, const void* attr, unsigned size, unsigned attrtype, TCXHandle*) {
  if (!Live(trg, trgtype)) return TCX_INVALID_HANDLE;
  switch (attrtype) {
    case TCX_ATTR_SERVER:
      if (trgtype != TCX_HTYPE_SVCCTX) return TCX_ERROR;
      // For handle attributes attr is the handle itself, not a pointer to it. It is stored
      // unchecked and tested with Live when it is used, so the order in which attributes are set
      // does not matter.
      trg->server = static_cast<TCXHandle*>(const_cast<void*>(attr));
      return TCX_SUCCESS;
    case TCX_ATTR_SESSION:
      if (trgtype != TCX_HTYPE_SVCCTX) return TCX_ERROR;
      trg->session = static_cast<TCXHandle*>(const_cast<void*>(attr));
      return TCX_SUCCESS;
    case TCX_ATTR_USERNAME:
    case TCX_ATTR_PASSWORD: {
      if (trgtype != TCX_HTYPE_SESSION) return TCX_ERROR;
      const char* p = static_cast<const char*>(attr);
      // size is the text's length and has to be right; no terminating zero is looked for.
      std::string v = p ? std::string(p, size) : std::string();
      if (attrtype == TCX_ATTR_USERNAME)
        trg->user = std::move(v);
      else {
        SecureClear(trg->password);
        trg->password = std::move(v);
      }
      return TCX_SUCCESS;
    }
    default:
      return TCX_ERROR;
  }
}

int TCXSessionBegin(TCXHandle* svchp, TCXHandle* errhp, TCXHandle* usrhp, unsigned credt, unsigned) {
  if (!Live(svchp, TCX_HTYPE_SVCCTX) || !Live(usrhp, TCX_HTYPE_SESSION)) return TCX_INVALID_HANDLE;
  // Live answers false for null, so a service context that never got a server ends here as well.
  if (!Live(svchp->server, TCX_HTYPE_SERVER) || !svchp->server->attached)
    return SetError(errhp, TW_NOT_CONNECTED, plat::srv::ErrorText(TW_NOT_CONNECTED, "not attached to a server"));
  int rc = TcxGuard(errhp, [&] {
    // Only a logon by user name and password is supported; external credentials are refused like a
    // wrong password.
    if (credt == TCX_CRED_EXT)
      plat::srv::Raise(TW_BAD_LOGON, "invalid user name or password; logon denied");
    usrhp->logon = Logon(usrhp->user, usrhp->password, svchp->server->service);
  });
  // Cleared whether or not the logon worked, so another attempt needs TCX_ATTR_PASSWORD set again.
  SecureClear(usrhp->password);
  // Only a session that has begun is attached to the context, so a failed attempt leaves the one
  // attached before.
  if (rc == TCX_SUCCESS) svchp->session = usrhp;
  return rc;
}

int TCXSessionEnd(TCXHandle* svchp, TCXHandle* errhp, TCXHandle* usrhp, unsigned) {
  if (!Live(svchp, TCX_HTYPE_SVCCTX)) return TCX_INVALID_HANDLE;
  // A null session handle means the one attached to the service context.
  TCXHandle* s = usrhp ? usrhp : svchp->session;
  if (!Live(s, TCX_HTYPE_SESSION))
    return SetError(errhp, TW_NOT_CONNECTED, plat::srv::ErrorText(TW_NOT_CONNECTED, "no session"));
  if (s->logon) {
    try {
      if (!s->logon->lost) s->logon->Rollback();
    } catch (...) {
    }
    // Areas filled by TCXSvcCtxToLda point to this session and must not be used any more. The
    // handle itself stays live and may begin again once its password is set.
    s->logon.reset();
  }
  return TCX_SUCCESS;
}

int TCXSvcCtxToLda(TCXHandle* svchp, TCXHandle* errhp, tw_lda* ldap) {
  if (!Live(svchp, TCX_HTYPE_SVCCTX) || !ldap) return TCX_INVALID_HANDLE;
  if (!Live(svchp->session, TCX_HTYPE_SESSION) || !svchp->session->logon)
    return SetError(errhp, TW_NOT_CONNECTED, plat::srv::ErrorText(TW_NOT_CONNECTED, "no session"));
  std::memset(ldap, 0, sizeof *ldap);
  // Lets the older calls work on this session. The area only borrows it: the session handle still
  // owns it, so it has to be ended with TCXSessionEnd and not with twlogof, which would delete it.
  ldap->session = svchp->session->logon.get();
  return TCX_SUCCESS;
}

namespace {
int TransEnd(TCXHandle* svchp, TCXHandle* errhp, bool commit) {
  if (!Live(svchp, TCX_HTYPE_SVCCTX)) return TCX_INVALID_HANDLE;
  if (!Live(svchp->session, TCX_HTYPE_SESSION) || !svchp->session->logon)
    return SetError(errhp, TW_NOT_CONNECTED, plat::srv::ErrorText(TW_NOT_CONNECTED, "no session"));
  Session* s = svchp->session->logon.get();
  // Tested here because TcxGuard, unlike Guard, does not know the session and would let the call
  // through to the backend.
  if (s->lost) return SetError(errhp, TW_LOST, plat::srv::ErrorText(TW_LOST, "end-of-file on communication channel"));
  CallScope scope(s);
  return TcxGuard(errhp, [&] {
    if (commit)
      s->Commit();
    else
      s->Rollback();
  });
}
}  // namespace

int TCXTransCommit(TCXHandle* svchp, TCXHandle* errhp, unsigned) { return TransEnd(svchp, errhp, true); }
int TCXTransRollback(TCXHandle* svchp, TCXHandle* errhp, unsigned) { return TransEnd(svchp, errhp, false); }

int TCXErrorGet(TCXHandle* hndlp, unsigned, char* sqlstate, int* errcodep, char* bufp, unsigned bufsiz, unsigned type) {
  if (!Live(hndlp, type)) return TCX_INVALID_HANDLE;
  if (sqlstate) std::strcpy(sqlstate, "00000");
  if (errcodep) *errcodep = hndlp->error.code;
  if (bufp && bufsiz) std::snprintf(bufp, bufsiz, "%s", hndlp->error.text.c_str());
  // 100 says that the handle holds no error; it is not a failure of this call.
  return hndlp->error.code ? TCX_SUCCESS : 100;
}

}  // namespace plat::tw::call

extern "C" PLAT_API const plat::tw::CallTable* tw_call_table() {
  // Filled from the same TW_CALLS list by name, so a listed call without a function here does not
  // compile. The table is static, so the pointer stays good as long as the module is loaded.
  static const plat::tw::CallTable table = {
#define TW_CALL_ADDRESS(name) &plat::tw::call::name,
      TW_CALLS(TW_CALL_ADDRESS)
#undef TW_CALL_ADDRESS
  };
  return &table;
}
// A symbol looked up by name in a module carries no type, so a different signature would go
// unnoticed until the call. This check finds it when compiling.
static_assert(std::is_same_v<decltype(&tw_call_table), plat::tw::CallTableFn>);
