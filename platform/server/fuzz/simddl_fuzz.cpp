// libFuzzer target for the simulated server's readers of statement texts that
// run when a statement executes: sim_ddl (the column lists and constraints of
// CREATE TABLE and ALTER TABLE), sim_type (type specifications and bodies),
// sim_clause_word and sim_clause_parallel (the cluster and index clauses) and
// sim_index_parts (an index's global partitions), called as the dictionary
// steps call them, through SQL on a database in memory. The first byte picks
// the reader and the item asked for; the rest is the statement's text. Every
// call gives a text, a number, nothing, or an SQL error, and a count agrees
// with the items it counts.
#include <sqlite3.h>
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "../src/simclause.h"
#include "../src/simddl.h"
#include "../src/simtype.h"

namespace {

void Check(bool ok) {
  if (!ok) abort();
}

// One argument of a call: a text or a number.
struct Arg {
  Arg(const char* t) : text(t) {}  // NOLINT: the calls read as SQL does
  Arg(const std::string& t) : text(t) {}  // NOLINT
  Arg(int n) : number(n), isNumber(true) {}  // NOLINT
  std::string text;
  int number = 0;
  bool isNumber = false;
};

class Calls {
 public:
  Calls() {
    Check(sqlite3_open(":memory:", &db_) == SQLITE_OK);
    const int f = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db_, "sim_ddl", -1, f, nullptr, plat::srv::SimDdl, nullptr, nullptr);
    sqlite3_create_function(db_, "sim_type", -1, f, nullptr, plat::srv::SimType, nullptr, nullptr);
    sqlite3_create_function(db_, "sim_clause_word", 3, f, nullptr, plat::srv::SimClauseWord, nullptr, nullptr);
    sqlite3_create_function(db_, "sim_clause_parallel", 3, f, nullptr, plat::srv::SimClauseParallel, nullptr,
                            nullptr);
    sqlite3_create_function(db_, "sim_index_parts", -1, f, nullptr, plat::srv::SimIndexParts, nullptr, nullptr);
  }

  // The value of fn(args...) as a text ("" for NULL); false on an SQL error.
  bool Call(const char* fn, std::initializer_list<Arg> args, std::string* out = nullptr) {
    sqlite3_stmt* st = Statement(fn, args.size());
    int i = 1;
    for (const Arg& a : args) {
      if (a.isNumber)
        sqlite3_bind_int(st, i, a.number);
      else
        sqlite3_bind_text(st, i, a.text.data(), int(a.text.size()), SQLITE_STATIC);
      ++i;
    }
    const int rc = sqlite3_step(st);
    bool ok = rc == SQLITE_ROW;
    if (ok && out) {
      const unsigned char* t = sqlite3_column_text(st, 0);
      *out = t ? std::string(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(st, 0))) : "";
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return ok;
  }
  // A count: a number of no more items than the text has bytes.
  int Count(const char* fn, std::initializer_list<Arg> args, size_t bytes) {
    std::string v;
    if (!Call(fn, args, &v)) return 0;
    const long n = v.empty() ? 0 : std::strtol(v.c_str(), nullptr, 10);
    Check(n >= 0 && size_t(n) <= bytes + 1);
    return int(n);
  }

 private:
  sqlite3_stmt* Statement(const char* fn, size_t n) {
    const std::string key = std::string(fn) + "/" + std::to_string(n);
    for (auto& [k, st] : statements_)
      if (k == key) return st;
    std::string sql = std::string("SELECT ") + fn + "(";
    for (size_t i = 1; i <= n; ++i) sql += (i > 1 ? ", ?" : "?") + std::to_string(i);
    sql += ")";
    sqlite3_stmt* st = nullptr;
    Check(sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) == SQLITE_OK);
    statements_.emplace_back(key, st);
    return st;
  }
  sqlite3* db_ = nullptr;
  std::vector<std::pair<std::string, sqlite3_stmt*>> statements_;
};

Calls& Db() {
  static Calls* calls = new Calls();  // kept for the process: made once
  return *calls;
}

void Ddl(Calls& c, const std::string& text, int list, int item) {
  static const char* const kLists[] = {"create", "add", "modify"};
  const char* l = kLists[list % 3];
  const size_t n = text.size();
  const int ncol = c.Count("sim_ddl", {text, l, "ncol"}, n);
  const int i = ncol ? 1 + item % ncol : 1 + item % 3;  // now and then one past the end
  for (const char* f : {"name", "type", "length", "precision", "scale", "default", "nullable", "has_default"})
    c.Call("sim_ddl", {text, l, "col", i, f});
  const int ncons = c.Count("sim_ddl", {text, l, "ncons"}, n);
  const int k = ncons ? 1 + item % ncons : 1 + item % 3;
  for (const char* f : {"name", "sysname", "type", "check", "r_owner", "r_table", "delete_rule", "status"})
    c.Call("sim_ddl", {text, l, "cons", k, f});
  const int ncolumns = c.Count("sim_ddl", {text, l, "cons", k, "ncolumns"}, n);
  for (int j = 1; j <= ncolumns + 1 && j <= 4; ++j) c.Call("sim_ddl", {text, l, "cons", k, "column", j});
}

void Named(Calls& c, const std::string& text, int item) {
  static const char* const kWords[] = {"DROP", "ENABLE", "DISABLE"};
  const char* w = kWords[item % 3];
  const int n = c.Count("sim_ddl", {text, "", "nnamed", 0, w}, text.size());
  for (int i = 1; i <= n + 1 && i <= 4; ++i) c.Call("sim_ddl", {text, "", "named", i, w});
}

void Type(Calls& c, const std::string& text, int item) {
  const size_t n = text.size();
  for (const char* f : {"owner", "name", "error", "collection", "upper_bound", "body_owner", "body_name", "body_rest"})
    c.Call("sim_type", {text, f});
  const int nattr = c.Count("sim_type", {text, "nattr"}, n);
  const int a = nattr ? 1 + item % nattr : 1;
  for (const char* f : {"name", "type_owner", "type_name", "ref", "length", "precision", "scale"})
    c.Call("sim_type", {text, "attr", a, f});
  const int nmeth = c.Count("sim_type", {text, "nmeth"}, n);
  const int m = nmeth ? 1 + item % nmeth : 1;
  for (const char* f : {"name", "kind", "flavour", "ret_owner", "ret_name", "ret_ref", "wnds", "wnps", "rnds", "rnps"})
    c.Call("sim_type", {text, "meth", m, f});
  const int nparam = c.Count("sim_type", {text, "nparam", m}, n);
  const int p = nparam ? 1 + item % nparam : 1;
  for (const char* f : {"name", "mode", "type_owner", "type_name", "ref"}) c.Call("sim_type", {text, "param", m, f, p});
  for (const char* f : {"type_owner", "type_name", "ref", "length", "precision", "scale"})
    c.Call("sim_type", {text, "elem", 1, f});
  const int nref = c.Count("sim_type", {text, "nref"}, n);
  const int r = nref ? 1 + item % nref : 1;
  for (const char* f : {"owner", "name", "position"}) c.Call("sim_type", {text, "ref", r, f});
}

void Clause(Calls& c, const std::string& text) {
  c.Call("sim_clause_word", {text, " HASH IS ", "expr"});
  c.Call("sim_clause_word", {text, " HASHKEYS ", "number"});
  c.Call("sim_clause_word", {text, " SIZE ", "size"});
  c.Call("sim_clause_word", {text, " TABLESPACE ", "name"});
  c.Call("sim_clause_parallel", {text, "degree", "1"});
  c.Call("sim_clause_parallel", {text, "instances", "1"});
}

void Parts(Calls& c, const std::string& text, int item) {
  const size_t n = text.size();
  const int ncol = c.Count("sim_index_parts", {text, "ncol"}, n);
  for (int i = 0; i <= ncol + 1 && i <= 4; ++i) c.Call("sim_index_parts", {text, "col", i});
  const int npart = c.Count("sim_index_parts", {text, "npart"}, n);
  const int k = npart ? 1 + item % npart : 1;
  c.Call("sim_index_parts", {text, "name", k});
  c.Call("sim_index_parts", {text, "bound", k});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 2048) return -1;
  const uint8_t choice = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  Calls& c = Db();
  const int item = choice >> 3;
  switch (choice % 6) {
    case 0:
    case 1:
      Ddl(c, text, choice % 2 ? item : 0, item >> 1);
      break;
    case 2:
      Named(c, text, item);
      break;
    case 3:
      Type(c, text, item);
      break;
    case 4:
      Clause(c, text);
      break;
    default:
      Parts(c, text, item);
      break;
  }
  return 0;
}
