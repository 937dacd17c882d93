#include "plat/sql/catalogue.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <sstream>

#include "plat/server/servererror.h"
#include "plat/server/statementcheck.h"

namespace plat::sql {

namespace actions {
// Compiled-in catalogue files (generated): pairs of file name and text, ending with nulls.
extern const char* const kFiles[];
}  // namespace actions

using plat::srv::Bind;
using plat::srv::InstanceState;
using plat::srv::Raise;
namespace err = plat::srv::err;

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::string_view NextWord(std::string_view& s) {
  s = Trim(s);
  size_t e = 0;
  while (e < s.size() && s[e] != ' ' && s[e] != '\t') ++e;
  std::string_view w = s.substr(0, e);
  s = Trim(s.substr(e));
  return w;
}

bool IsNameStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80; }
bool IsNameChar(unsigned char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#';
}

constexpr size_t kMaxName = 30;

// Appends a quoted literal: 'text' with inner quotes doubled.
void AppendLiteral(std::string& out, std::string_view v) {
  out.push_back('\'');
  for (char c : v) {
    if (c == '\'') out.push_back('\'');
    out.push_back(c);
  }
  out.push_back('\'');
}

bool StartsNoCase(std::string_view name, const char* lowerPrefix) {
  size_t n = std::strlen(lowerPrefix);
  if (name.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(name[i])) != lowerPrefix[i]) return false;
  return true;
}

// The simulator's own tables are out of reach of every action.
bool IsReserved(std::string_view name) { return StartsNoCase(name, "sim_") || StartsNoCase(name, "sqlite_"); }

// The console's tables (jobs, saved jobs, blobs, channels, credentials, the
// recovery tool's records) belong to the repository's owner: no scratch-table
// action reaches them.
bool IsConsoleTable(std::string_view name) { return StartsNoCase(name, "kyb_") || StartsNoCase(name, "plov_"); }

// A name as the server reads it: in double quotes exactly as written,
// otherwise folded to upper case.
bool ParseName(std::string_view in, std::string& name) {
  if (in.size() >= 2 && in.front() == '"' && in.back() == '"') {
    std::string_view inner = in.substr(1, in.size() - 2);
    if (inner.empty() || inner.size() > kMaxName) return false;
    for (unsigned char c : inner)
      if (c == '"' || c < 0x20 || c == 0x7f) return false;
    name.assign(inner);
    return true;
  }
  if (!IsValidName(in)) return false;
  name.assign(in);
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return true;
}

}  // namespace

bool IsValidName(std::string_view name) {
  if (name.empty() || name.size() > kMaxName || !IsNameStart(static_cast<unsigned char>(name[0]))) return false;
  for (unsigned char c : name)
    if (!IsNameChar(c)) return false;
  return true;
}

// ---- parsing ----

void Catalogue::Parse(const std::string& text, const std::string& file) {
  std::istringstream in(text);
  std::string raw;
  int n = 0;
  std::unique_ptr<Action> cur;
  // The text the next "+" line continues.
  std::string* cont = nullptr;
  std::string serverText;
  struct PendingStep {
    std::string sql;
    std::string foreachName;
    int ifnone = 0;
    std::string ifnoneText;
    int line = 0;
  };
  std::vector<PendingStep> steps;
  auto fail = [&](const std::string& why) -> void {
    throw CatalogueError(file + ":" + std::to_string(n) + ": " + why);
  };
  auto paramIndex = [&](std::string_view name) -> int {
    for (size_t i = 0; i < cur->params.size(); ++i)
      if (cur->params[i].name == name) return static_cast<int>(i);
    return -1;
  };
  auto split = [&](const std::string& t) {
    std::vector<TemplatePiece> out;
    size_t pos = 0;
    while (pos < t.size()) {
      size_t b = t.find('{', pos);
      if (b == std::string::npos) {
        out.push_back({t.substr(pos), -1});
        break;
      }
      size_t e = t.find('}', b);
      if (e == std::string::npos) fail("unclosed { in \"" + t + "\"");
      if (b > pos) out.push_back({t.substr(pos, b - pos), -1});
      std::string_view inner = std::string_view(t).substr(b + 1, e - b - 1);
      size_t k = 0;
      while (k < inner.size() && !std::isalnum(static_cast<unsigned char>(inner[k])) && inner[k] != '_') ++k;
      int p = paramIndex(inner.substr(k));
      if (p < 0) fail("unknown parameter {" + std::string(inner) + "}");
      out.push_back({std::string(inner.substr(0, k)), p});
      pos = e + 1;
    }
    return out;
  };
  auto finish = [&]() {
    if (steps.empty()) fail("action " + cur->name + " has no step");
    if (cur->params.size() > 32) fail("an action takes at most 32 parameters");
    for (const PendingStep& ps : steps)
      if (ps.line < 0) serverText = ps.sql;  // "sql": one text for both
    cur->server = split(serverText);
    for (PendingStep& ps : steps) {
      SimStep st;
      st.pieces = split(ps.sql);
      for (const TemplatePiece& pc : st.pieces) {
        if (pc.param < 0) {
          st.fixedSql += pc.text;
          continue;
        }
        auto t = cur->params[pc.param].type;
        if (t == ActionParam::Type::Ident || t == ActionParam::Type::QName || t == ActionParam::Type::Table ||
            t == ActionParam::Type::Fragment)
          st.spliced = true;
        st.fixedSql += cur->params[pc.param].bindName;
      }
      if (!ps.foreachName.empty()) {
        st.foreachParam = paramIndex(ps.foreachName);
        if (st.foreachParam < 0 || !(cur->params[st.foreachParam].rest ||
                                     cur->params[st.foreachParam].type == ActionParam::Type::Literals))
          fail("foreach needs a rest or literals parameter: " + ps.foreachName);
      }
      st.ifnoneNumber = ps.ifnone;
      if (ps.ifnone) st.ifnoneText = split(ps.ifnoneText);
      cur->steps.push_back(std::move(st));
    }
    for (const ActionParam& p : cur->params) cur->hasPassword = cur->hasPassword || p.type == ActionParam::Type::Password;
    if (cur->kind != Action::Kind::Statement && cur->steps.back().foreachParam >= 0)
      fail("the last step of a query must not be a foreach");
    if (byName_.count(cur->name)) fail("action " + cur->name + " defined twice");
    byName_[cur->name] = cur.get();
    actions_.push_back(std::move(cur));
    steps.clear();
    serverText.clear();
    cont = nullptr;
  };
  while (std::getline(in, raw)) {
    ++n;
    std::string_view line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '+') {
      if (!cont) fail("\"+\" continues nothing");
      std::string_view rest = Trim(line.substr(1));
      if (!cont->empty()) cont->push_back(' ');
      cont->append(rest);
      continue;
    }
    std::string_view rest = line;
    std::string_view word = NextWord(rest);
    if (word == "action") {
      if (cur) fail("\"end\" missing before the next action");
      cur = std::make_unique<Action>();
      cur->file = file;
      cur->line = n;
      cur->name = std::string(NextWord(rest));
      std::string_view kind = NextWord(rest);
      if (cur->name.empty()) fail("action name missing");
      if (kind == "query")
        cur->kind = Action::Kind::Query;
      else if (kind == "function")
        cur->kind = Action::Kind::Function;
      else if (kind == "statement")
        cur->kind = Action::Kind::Statement;
      else
        fail("kind must be query, function or statement");
      continue;
    }
    if (!cur) fail("\"" + std::string(word) + "\" outside an action");
    cont = nullptr;
    if (word == "end") {
      finish();
    } else if (word == "param") {
      if (!cur->params.empty() && cur->params.back().rest) fail("a rest parameter must be the last");
      ActionParam p;
      p.name = std::string(NextWord(rest));
      if (p.name.empty() || paramIndex(p.name) >= 0) fail("parameter name missing or repeated");
      p.bindName = ":" + p.name;
      p.indexBindName = ":" + p.name + "_index";
      p.textBindName = ":" + p.name + "_text";
      std::string_view type = NextWord(rest);
      static const std::pair<const char*, ActionParam::Type> kTypes[] = {
          {"value", ActionParam::Type::Value},       {"number", ActionParam::Type::Number},
          {"ident", ActionParam::Type::Ident},       {"qname", ActionParam::Type::QName},
          {"table", ActionParam::Type::Table},
          {"pattern", ActionParam::Type::Pattern},   {"password", ActionParam::Type::Password},
          {"fragment", ActionParam::Type::Fragment}, {"literals", ActionParam::Type::Literals},
          {"clause", ActionParam::Type::Clause}, {"code", ActionParam::Type::Code}};
      bool known = false;
      for (auto& [w, t] : kTypes)
        if (type == w) p.type = t, known = true;
      if (!known) fail("unknown parameter type \"" + std::string(type) + "\"");
      if (rest.substr(0, 4) == "rest") {
        p.rest = true;
        NextWord(rest);
      }
      if (p.type == ActionParam::Type::Fragment) {
        // "alt" | "alt" ...
        while (!rest.empty()) {
          if (rest[0] != '"') fail("fragment texts are written in double quotes");
          size_t e = rest.find('"', 1);
          if (e == std::string_view::npos) fail("unclosed fragment text");
          p.allowed.emplace_back(rest.substr(1, e - 1));
          rest = Trim(rest.substr(e + 1));
          if (!rest.empty()) {
            if (rest[0] != '|') fail("fragment texts are separated by |");
            rest = Trim(rest.substr(1));
          }
        }
        if (p.allowed.empty()) fail("a fragment parameter lists its texts");
      } else if (!rest.empty()) {
        fail("unexpected text after the parameter type");
      }
      cur->params.push_back(std::move(p));
    } else if (word == "requires") {
      std::string_view s = NextWord(rest);
      if (s == "none")
        cur->needs = InstanceState::Down;
      else if (s == "started")
        cur->needs = InstanceState::Started;
      else if (s == "mounted")
        cur->needs = InstanceState::Mounted;
      else if (s == "open")
        cur->needs = InstanceState::Open;
      else
        fail("requires none, started, mounted or open");
    } else if (word == "privilege" || word == "public") {
      // NAME [| NAME ...]; a name may have blanks ("ALTER SYSTEM").
      std::vector<std::string>& names = word == "privilege" ? cur->privileges : cur->publicPrivileges;
      if (word == "public" && paramIndex("public") < 0) fail("public needs a parameter named public");
      names.clear();
      for (std::string_view r = rest; !r.empty();) {
        size_t bar = r.find('|');
        std::string_view one = Trim(r.substr(0, bar));
        if (one.empty()) fail("privilege names are separated by |");
        names.emplace_back(one);
        if (bar == std::string_view::npos) break;
        r = r.substr(bar + 1);
        if (Trim(r).empty()) fail("privilege names are separated by |");
      }
      if (names.empty()) fail(std::string(word) + " needs a name");
    } else if (word == "schema") {
      const std::string name(NextWord(rest));
      cur->schemaParam = paramIndex(name);
      if (cur->schemaParam < 0) fail("schema names a parameter: " + name);
      const auto t = cur->params[cur->schemaParam].type;
      if (t != ActionParam::Type::Ident && t != ActionParam::Type::QName && t != ActionParam::Type::Value &&
          t != ActionParam::Type::Clause)
        fail("the schema parameter is an ident, qname, value or clause: " + name);
      for (std::string_view r = rest; !Trim(r).empty();) {
        size_t bar = r.find('|');
        std::string_view one = Trim(r.substr(0, bar));
        if (one.empty()) fail("privilege names are separated by |");
        cur->ownPrivileges.emplace_back(one);
        if (bar == std::string_view::npos) break;
        r = r.substr(bar + 1);
      }
    } else if (word == "server") {
      serverText = std::string(rest);
      cont = &serverText;
    } else if (word == "sim" || word == "sql") {
      steps.push_back({std::string(rest), "", 0, "", n});
      cont = &steps.back().sql;
      if (word == "sql") steps.back().line = -n;
    } else if (word == "foreach") {
      std::string name(NextWord(rest));
      steps.push_back({std::string(rest), name, 0, "", n});
      cont = &steps.back().sql;
    } else if (word == "ifnone") {
      if (steps.empty()) fail("ifnone follows a step");
      std::string num(NextWord(rest));
      int v = std::atoi(num.c_str());
      if (v <= 0) fail("ifnone needs a server error number");
      steps.back().ifnone = v;
      steps.back().ifnoneText = std::string(rest);
    } else {
      fail("unknown line \"" + std::string(word) + "\"");
    }
  }
  if (cur) fail("\"end\" missing at the end of the file");
}

const Action* Catalogue::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const Catalogue& Catalogue::Builtin() {
  static const Catalogue c = [] {
    Catalogue c;
    for (const char* const* f = actions::kFiles; *f; f += 2) c.Parse(f[1], f[0]);
    return c;
  }();
  return c;
}

// ---- validation and rendering ----

namespace {

// The characters a clause is checked at: controls, quotes and those that
// may end a statement or begin a comment.
constexpr std::array<bool, 256> kClauseMark = [] {
  std::array<bool, 256> m{};
  for (int c = 0; c < 0x20; ++c) m[size_t(c)] = true;
  for (const char* c = "\x7f'\";-/"; *c; ++c) m[static_cast<unsigned char>(*c)] = true;
  return m;
}();

// Scans v[from, to) for what may end the statement, comment out the rest of
// it or stand outside a printable text, from inside `quote` (0: outside any
// quote), which it leaves as the scan ends; a character may look at the one
// after it, past `to`. False at the first character refused.
bool ScanClause(std::string_view v, size_t from, size_t to, char& quote) {
  for (size_t i = from; i < to; ++i) {
    // Plain characters pass in a run; the lines below see the others.
    while (i < to && !kClauseMark[static_cast<unsigned char>(v[i])]) ++i;
    if (i == to) break;
    const unsigned char c = static_cast<unsigned char>(v[i]);
    if (c < 0x20 || c == 0x7f) return false;
    if (quote) {
      if (c == static_cast<unsigned char>(quote)) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = static_cast<char>(c);
    } else if (c == ';') {
      return false;
    } else if ((c == '-' || c == '/') && i + 1 < v.size() && v[i + 1] == (c == '-' ? '-' : '*')) {
      return false;
    }
  }
  return true;
}

// A long clause checked in this thread is kept with the quote state at the
// start of each of its steps: the same parameter checked again (a statement
// rendered again after each edit) is scanned from the step where it stops
// agreeing with the clause kept, the rest compared as memory. Shorter
// clauses are scanned whole.
constexpr size_t kClauseStep = 512;
constexpr size_t kClauseKept = 4 * kClauseStep;

struct KeptClause {
  const Action* action = nullptr;
  size_t pos = 0;
  std::string text;
  std::vector<char> quotes;  // quotes[k]: the state as the scan reaches k * kClauseStep
};

size_t CommonPrefix(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  size_t i = 0;
  while (i + kClauseStep <= n && std::memcmp(a.data() + i, b.data() + i, kClauseStep) == 0) i += kClauseStep;
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

// One piece of one statement: nothing may end it, comment out the rest of it
// or leave a quote open for the next piece.
bool ClauseAllowed(const Action& a, size_t pos, std::string_view v) {
  char quote = 0;
  if (v.size() < kClauseKept) return ScanClause(v, 0, v.size(), quote) && !quote;
  // The kept states follow from the kept text alone: whichever slot serves,
  // the scan resumed gives what a whole scan would.
  thread_local std::array<KeptClause, 4> kept;
  thread_local size_t victim = 0;
  KeptClause* k = nullptr;
  for (KeptClause& slot : kept)
    if (slot.action == &a && slot.pos == pos) k = &slot;
  if (!k) {
    k = &kept[victim++ % kept.size()];
    k->action = &a;
    k->pos = pos;
    k->text.clear();
    k->quotes.clear();
  }
  // A step that starts before the first character changed was scanned with
  // the same characters (its last one looks at most at the next step's first).
  const size_t same = CommonPrefix(k->text, v);
  const size_t from = same == 0 || k->quotes.empty() ? 0 : std::min((same - 1) / kClauseStep, k->quotes.size() - 1);
  quote = from < k->quotes.size() ? k->quotes[from] : 0;
  std::vector<char> states;
  states.reserve((v.size() - from * kClauseStep) / kClauseStep + 1);
  for (size_t at = from * kClauseStep; at < v.size(); at += kClauseStep) {
    states.push_back(quote);
    if (!ScanClause(v, at, std::min(at + kClauseStep, v.size()), quote)) return false;
  }
  if (quote) return false;
  k->quotes.resize(from);
  k->quotes.insert(k->quotes.end(), states.begin(), states.end());
  // The kept text agrees up to `same`: only the rest is copied.
  k->text.resize(same);
  k->text.append(v.substr(same));
  return true;
}

ParamValue Validate(const Action& a, const ActionParam& p, size_t pos, const std::string& v) {
  ParamValue out;
  auto where = [&] { return " in parameter " + std::to_string(pos + 1) + " of " + a.name; };
  switch (p.type) {
    case ActionParam::Type::Value:
    case ActionParam::Type::Pattern:
      out.text = v;
      AppendLiteral(out.shown, v);
      break;
    case ActionParam::Type::Password:
      // An empty password shows as nothing, so "{ p}" leaves no mask behind.
      out.text = v;
      out.shown = v.empty() ? "" : "******";
      break;
    case ActionParam::Type::Code:
      // The program text is the statement's own body; only a NUL byte, which
      // would end it early on the server, is refused.
      if (v.find('\0') != std::string::npos) Raise(911, "invalid character" + where());
      out.shown = v;
      out.textIsShown = true;
      break;
    case ActionParam::Type::Number: {
      size_t i = (!v.empty() && v[0] == '-') ? 1 : 0;
      bool ok = v.size() > i && v.size() - i <= 18;
      for (size_t k = i; ok && k < v.size(); ++k) ok = v[k] >= '0' && v[k] <= '9';
      if (!ok) Raise(1722, "invalid number" + where());
      out.text = v;
      out.shown = v;
      out.number = std::stoll(v);
      break;
    }
    case ActionParam::Type::Ident:
    case ActionParam::Type::Table: {
      if (!ParseName(v, out.text)) Raise(904, "invalid identifier" + where());
      if (IsReserved(out.text) || (p.type == ActionParam::Type::Table && IsConsoleTable(out.text)))
        Raise(err::kInsufficientPrivileges, "insufficient privileges" + where());
      out.shown = "\"" + out.text + "\"";
      break;
    }
    case ActionParam::Type::QName: {
      // owner.name; a dot inside double quotes belongs to the name.
      size_t dot = std::string::npos;
      bool inQuote = false;
      for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '"') inQuote = !inQuote;
        if (v[i] == '.' && !inQuote) {
          dot = i;
          break;
        }
      }
      std::string owner, name;
      bool ok = dot == std::string::npos
                    ? ParseName(v, name)
                    : ParseName(std::string_view(v).substr(0, dot), owner) &&
                          ParseName(std::string_view(v).substr(dot + 1), name);
      if (!ok) Raise(904, "invalid identifier" + where());
      if (IsReserved(name) || IsReserved(owner)) Raise(err::kInsufficientPrivileges, "insufficient privileges" + where());
      out.text = owner.empty() ? name : owner + "." + name;
      out.shown = owner.empty() ? "\"" + name + "\"" : "\"" + owner + "\".\"" + name + "\"";
      break;
    }
    case ActionParam::Type::Literals: {
      // 'a', 'b' or ('a', 'b'); a quote inside an item is written twice.
      std::string_view t = v;
      const bool parens = t.size() >= 2 && t.front() == '(' && t.back() == ')';
      if (parens) t = t.substr(1, t.size() - 2);
      size_t i = 0;
      auto bad = [&] { Raise(err::kSyntax, "invalid SQL statement (a list of quoted texts is expected" + where() + ")"); };
      while (i < t.size()) {
        if (t[i] != '\'') bad();
        ParamValue item;
        for (++i;; ++i) {
          if (i >= t.size()) bad();
          unsigned char c = t[i];
          if (c == '\0' || c == '\r' || c == '\n') bad();
          if (c == '\'') {
            if (i + 1 < t.size() && t[i + 1] == '\'') {
              item.text.push_back('\'');
              ++i;
              continue;
            }
            break;
          }
          item.text.push_back(static_cast<char>(c));
        }
        ++i;  // the closing quote
        AppendLiteral(item.shown, item.text);
        out.items.push_back(std::move(item));
        if (i == t.size()) break;
        if (t.compare(i, 2, ", ") != 0) bad();
        i += 2;
        if (i == t.size()) bad();
      }
      if (out.items.empty()) bad();
      if (parens) out.shown.push_back('(');
      for (size_t k = 0; k < out.items.size(); ++k) {
        if (k) out.shown += ", ";
        out.shown += out.items[k].shown;
      }
      if (parens) out.shown.push_back(')');
      out.textIsShown = true;
      break;
    }
    case ActionParam::Type::Clause: {
      if (!ClauseAllowed(a, pos, v)) Raise(err::kSyntax, "invalid SQL statement (clause not allowed" + where() + ")");
      out.shown = v;
      out.textIsShown = true;
      break;
    }
    case ActionParam::Type::Fragment: {
      bool ok = false;
      for (const std::string& alt : p.allowed) {
        if (alt == v) {
          ok = true;
          out.text = v;
          break;
        }
        size_t w = alt.find_first_of("*#");
        if (w == std::string::npos) continue;
        const std::string_view pre = std::string_view(alt).substr(0, w), post = std::string_view(alt).substr(w + 1);
        if (v.size() < pre.size() + post.size() || v.compare(0, pre.size(), pre) != 0 ||
            v.compare(v.size() - post.size(), post.size(), post) != 0)
          continue;
        std::string_view mid = std::string_view(v).substr(pre.size(), v.size() - pre.size() - post.size());
        bool good = alt[w] == '*' || !mid.empty();
        for (unsigned char c : mid)
          good = good && (alt[w] == '#' ? (c >= '0' && c <= '9') : (c != '\'' && c != '"' && c >= 0x20 && c != 0x7f));
        if (good) {
          ok = true;
          out.text = std::string(mid);
          break;
        }
      }
      if (!ok) Raise(err::kSyntax, "invalid SQL statement (clause not allowed" + where() + ")");
      out.shown = v;
      break;
    }
  }
  return out;
}

void Render(const std::vector<TemplatePiece>& pieces, const std::vector<ParamValue>& values, std::string& out) {
  for (const TemplatePiece& pc : pieces) {
    if (pc.param < 0) {
      out += pc.text;
      continue;
    }
    const ParamValue& v = values[pc.param];
    const bool empty = v.items.empty() && (v.shown.empty() || v.shown == "''");
    if (!pc.text.empty()) {
      if (empty) continue;
      out += pc.text;
    }
    if (v.items.empty() || !v.shown.empty() || v.joined) {
      out += v.shown;
    } else {
      for (size_t i = 0; i < v.items.size(); ++i) {
        if (i) out += ", ";
        out += v.items[i].shown;
      }
    }
  }
}

}  // namespace

std::vector<ParamValue> ValidateParams(const Action& a, const std::vector<std::string>& texts) {
  const size_t fixed = a.params.size() - ((!a.params.empty() && a.params.back().rest) ? 1 : 0);
  const bool hasRest = fixed != a.params.size();
  if (texts.size() < fixed || (!hasRest && texts.size() != fixed))
    throw plat::srv::ClientFault("the action " + a.name + " takes " + std::to_string(a.params.size()) +
                                 (hasRest ? " or more" : "") + " parameters, not " + std::to_string(texts.size()));
  std::vector<ParamValue> out;
  out.reserve(a.params.size());
  for (size_t i = 0; i < fixed; ++i) out.push_back(Validate(a, a.params[i], i, texts[i]));
  if (hasRest) {
    ParamValue r;
    for (size_t i = fixed; i < texts.size(); ++i) r.items.push_back(Validate(a, a.params.back(), i, texts[i]));
    if (a.params.back().type == ActionParam::Type::Clause || a.params.back().type == ActionParam::Type::Fragment) {
      r.joined = true;
      for (const ParamValue& item : r.items) r.shown += item.shown;
    }
    out.push_back(std::move(r));
  }
  return out;
}

std::string RenderServerText(const Action& a, const std::vector<ParamValue>& values) {
  // Room for every piece at once: a long clause is copied once.
  size_t room = 0;
  for (const TemplatePiece& pc : a.server) room += pc.text.size();
  for (const ParamValue& v : values) {
    room += v.shown.size();
    for (const ParamValue& item : v.items) room += item.shown.size() + 2;
  }
  std::string out;
  out.reserve(room);
  Render(a.server, values, out);
  return out;
}

void CheckPrivilege(const Action& a, const std::vector<ParamValue>& values, const plat::srv::ServerSession& s) {
  const std::vector<std::string>* need = &a.privileges;
  if (a.schemaParam >= 0) {
    // The owner of the object: the parameter's name, or the owner part of owner.name.
    const ParamValue& v = values[a.schemaParam];
    std::string owner = v.Text();
    if (a.params[a.schemaParam].type == ActionParam::Type::QName) {
      const size_t dot = v.shown.find("\".\"");
      owner = dot == std::string::npos ? s.user() : v.shown.substr(1, dot - 1);
    } else if (a.params[a.schemaParam].type == ActionParam::Type::Clause) {
      // An owner with its "." ("\"SALES\"." or "SALES."); none is the user's own.
      std::string_view t = v.Text();
      if (!t.empty() && t.back() == '.') t.remove_suffix(1);
      owner.clear();
      if (!t.empty() && !ParseName(t, owner)) Raise(904, "invalid identifier");
      if (owner.empty()) owner = s.user();
    } else if (a.params[a.schemaParam].type == ActionParam::Type::Value) {
      for (char& c : owner)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (owner.empty()) owner = s.user();
    }
    if (owner == s.user()) need = &a.ownPrivileges;
  }
  if (!a.publicPrivileges.empty())
    for (size_t i = 0; i < a.params.size(); ++i)
      if (a.params[i].name == "public" && values[i].Text() == "PUBLIC ") need = &a.publicPrivileges;
  if (need->empty()) return;
  for (const std::string& p : *need)
    if (s.HasPrivilege(p)) return;
  Raise(err::kInsufficientPrivileges, "insufficient privileges");
}

namespace {

// Passwords are masked in the journal as in the text.
std::vector<std::string> Journal(const Action& a, const std::vector<std::string>& texts) {
  std::vector<std::string> out = texts;
  for (size_t i = 0; i < out.size(); ++i) {
    size_t p = std::min(i, a.params.size() - 1);
    if (!a.params.empty() && a.params[p].type == ActionParam::Type::Password && !out[i].empty()) out[i] = "******";
  }
  return out;
}

}  // namespace

plat::srv::Rows RunAction(plat::srv::ServerSession& s, const Action& a, const std::vector<std::string>& texts,
                          bool headings) {
  auto values = ValidateParams(a, texts);
  // A text without parameters is its template's one piece as it stands.
  std::string rendered;
  std::string_view text;
  if (a.server.size() == 1 && a.server[0].param < 0) {
    text = a.server[0].text;
  } else {
    rendered = RenderServerText(a, values);
    text = rendered;
  }
  const bool query = a.kind != Action::Kind::Statement;
  plat::srv::Rows rows;
  rows.withHeadings = headings;
  size_t entry = static_cast<size_t>(-1);
  try {
    s.Require(a.needs);
    if (a.hasPassword) {
      const auto journal = Journal(a, texts);
      entry = s.Announce(a.name, text, &journal, query);
    } else {
      entry = s.Announce(a.name, text, &texts, query);
    }
    CheckPrivilege(a, values, s);  // the server refuses what the user may not do
    RunSteps(a, values, s, query ? &rows : nullptr);
    // A query that ran while another connection changed the database is
    // answered only when the instance still is in the state it requires.
    if (query && s.StateMayHaveChanged()) s.Require(a.needs);
  } catch (const plat::srv::ServerError& e) {
    if (entry != static_cast<size_t>(-1)) s.Completed(entry, e.number());
    throw;
  }
  if (a.kind == Action::Kind::Statement) plat::srv::SecurityChanged();  // it may have changed grants or owners
  s.Completed(entry, 0);
  return rows;
}

void RunSteps(const Action& a, const std::vector<ParamValue>& values, plat::srv::ServerSession& s,
              plat::srv::Rows* out) {
  plat::srv::Database& db = s.db();
  // Binds: every parameter by its name, and the session's user (kept per
  // thread: a query's binds cost no allocation).
  thread_local std::vector<Bind> bindStore(72);
  Bind* binds = bindStore.data();
  const size_t np = std::min<size_t>(a.params.size(), 32);
  size_t nb = 0;
  for (size_t i = 0; i < np; ++i) {
    const ActionParam& p = a.params[i];
    if (p.rest) {
      // A rest of clause pieces or fragments is also bound whole, as the statement joins them.
      if (p.type == ActionParam::Type::Clause || p.type == ActionParam::Type::Fragment)
        binds[nb++] = Bind::Text(p.textBindName, values[i].shown);
      continue;
    }
    binds[nb++] = p.type == ActionParam::Type::Number ? Bind::Int(p.bindName, values[i].number)
                                                      : Bind::Text(p.bindName, values[i].Text());
    if (p.type == ActionParam::Type::Fragment) binds[nb++] = Bind::Text(p.textBindName, values[i].shown);
  }
  binds[nb++] = Bind::Text(":session_user", s.user());
  const bool transaction = a.steps.size() > 1 || a.steps[0].ifnoneNumber || a.steps[0].foreachParam >= 0;
  if (transaction) db.Begin();
  try {
    std::string sql;
    for (size_t k = 0; k < a.steps.size(); ++k) {
      const SimStep& st = a.steps[k];
      std::string_view text = st.fixedSql;
      if (st.spliced) {
        sql.clear();
        for (const TemplatePiece& pc : st.pieces) {
          if (pc.param < 0) {
            sql += pc.text;
            continue;
          }
          const ActionParam& p = a.params[pc.param];
          if (p.type == ActionParam::Type::Ident || p.type == ActionParam::Type::QName ||
              p.type == ActionParam::Type::Table || p.type == ActionParam::Type::Fragment)
            sql += values[pc.param].shown;  // validated above
          else
            sql += p.bindName;
        }
        text = sql;
      }
      const bool last = k + 1 == a.steps.size();
      if (st.foreachParam >= 0) {
        const ActionParam& p = a.params[st.foreachParam];
        const auto& items = values[st.foreachParam].items;
        for (size_t i = 0; i < items.size(); ++i) {
          binds[nb] = p.type == ActionParam::Type::Number ? Bind::Int(p.bindName, items[i].number)
                                                          : Bind::Text(p.bindName, items[i].Text());
          binds[nb + 1] = Bind::Int(p.indexBindName, static_cast<int64_t>(i + 1));
          db.Execute(text, binds, nb + 2, nullptr);
        }
      } else {
        db.Execute(text, binds, nb, last ? out : nullptr);
      }
      if (st.ifnoneNumber && db.Changes() == 0) {
        std::string msg;
        Render(st.ifnoneText, values, msg);
        Raise(st.ifnoneNumber, msg);
      }
    }
    if (transaction) db.Commit();
  } catch (...) {
    if (transaction) db.Rollback();
    throw;
  }
}

}  // namespace plat::sql
