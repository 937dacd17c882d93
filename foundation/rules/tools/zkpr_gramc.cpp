// zkpr_gramc: the grammar compiler of the table-driven parser.
//
// Reads a grammar text (see foundation/rules/grammar/kbl.grammar for the
// layout) and writes a C++ source that defines one ZKPR_Tables object holding
// the LL(1) tables, the symbol names, the FIRST sets and the error-repair
// tables. A grammar that is not LL(1) is refused with a message naming the
// nonterminal, the lookahead and both productions, unless the grammar text
// says how that nonterminal's conflicts resolve (%prefer-nonempty,
// %prefer-first).
//
// Usage: zkpr_gramc GRAMMAR OUTPUT.cpp VARIABLE [--stats]

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "zkpr_gramc.h"
#include "zkpr_runs.h"
#include "zkpr_word_index.h"

namespace {

struct GrammarError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Production {
  int lhs = 0;
  std::vector<int> rhs;  // full right side, selecting terminal included
  int type = 0;
  int preceding = 0;
  int line = 0;
};

using Bits = std::vector<bool>;

class Grammar {
 public:
  std::string file;
  std::vector<std::string> names{"<ERROR: TOKEN = 0>"};
  std::vector<bool> semantic{false};
  std::map<std::string, int> terminal_by_spelling;  // "\"x\"" or "<x>"
  std::map<std::string, int> nonterminal_by_name;
  int nt = 0;   // last terminal
  int nsy = 0;  // last symbol
  std::vector<Production> prods{Production{}};  // production 0: placeholder
  std::set<int> prefer_nonempty, prefer_first;
  std::set<int> unreserved;  // keywords that still name things where a name is expected
  std::string goal_name;
  int eofile = 0, ident = 0, intconst = 0, strings = 0, integer = 0;

  void Read(std::istream& in, const std::string& path);
  int Nt1() const { return nt + 1; }
  bool IsTerminal(int s) const { return s >= 1 && s <= nt; }

 private:
  [[noreturn]] void Fail(int line, const std::string& what) const {
    throw GrammarError(file + ":" + std::to_string(line) + ": " + what);
  }
  int TerminalRef(const std::string& tok, int line) const {
    auto it = terminal_by_spelling.find(tok);
    if (it == terminal_by_spelling.end()) Fail(line, "unknown terminal " + tok);
    return it->second;
  }
  int SymbolRef(const std::string& tok, int line) const {
    if (!tok.empty() && (tok[0] == '"' || tok[0] == '<')) return TerminalRef(tok, line);
    auto it = nonterminal_by_name.find(tok);
    if (it == nonterminal_by_name.end()) Fail(line, "unknown nonterminal " + tok);
    return it->second;
  }
  static std::vector<std::string> Words(const std::string& text, int line, const Grammar& g);
  void Production_line(const std::string& text, int line);
};

std::vector<std::string> Grammar::Words(const std::string& text, int line, const Grammar& g) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ' || text[i] == '\t') {
      ++i;
      continue;
    }
    size_t j = i;
    if (text[i] == '"') {
      j = text.find('"', i + 1);
      if (j == std::string::npos) g.Fail(line, "unterminated quoted name");
      ++j;
    } else if (text[i] == '[') {
      j = text.find(']', i);
      if (j == std::string::npos) g.Fail(line, "unterminated node type");
      ++j;
    } else {
      while (j < text.size() && text[j] != ' ' && text[j] != '\t') ++j;
    }
    out.push_back(text.substr(i, j - i));
    i = j;
  }
  return out;
}

void Grammar::Production_line(const std::string& text, int line) {
  auto words = Words(text, line, *this);
  if (words.size() < 3 || words[1] != "->") Fail(line, "expected \"lhs -> right side\"");
  auto lhs = nonterminal_by_name.find(words[0]);
  if (lhs == nonterminal_by_name.end()) Fail(line, "unknown nonterminal " + words[0]);
  Production p;
  p.lhs = lhs->second;
  p.line = line;
  bool empty = false;
  for (size_t k = 2; k < words.size(); ++k) {
    const std::string& w = words[k];
    if (w == "(empty)") {
      empty = true;
    } else if (w[0] == '[') {
      if (k + 1 != words.size()) Fail(line, "node type must end the production");
      std::istringstream in(w.substr(1, w.size() - 2));
      if (!(in >> p.type) || p.type <= 0 || p.type > 65535) Fail(line, "bad node type " + w);
      std::string plus;
      if (in >> plus) {
        if (plus != "+1") Fail(line, "bad operand count " + w);
        p.preceding = 1;
      }
    } else {
      p.rhs.push_back(SymbolRef(w, line));
    }
  }
  if (empty && !p.rhs.empty()) Fail(line, "(empty) with symbols");
  if (!empty && p.rhs.empty()) Fail(line, "empty right side must be written (empty)");
  prods.push_back(p);
}

void Grammar::Read(std::istream& in, const std::string& path) {
  file = path;
  std::string raw;
  std::string section;
  int line = 0;
  std::vector<std::pair<std::string, int>> pending_nts;
  struct Directive {
    std::string key, value;
    int line;
  };
  std::vector<Directive> directives;
  std::vector<std::pair<std::string, int>> productions;
  while (std::getline(in, raw)) {
    ++line;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    size_t b = raw.find_first_not_of(" \t");
    if (b == std::string::npos || raw[b] == '#') continue;
    std::string text = raw.substr(b);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    if (text[0] == '%') {
      size_t sp = text.find(' ');
      std::string key = text.substr(0, sp);
      std::string value = sp == std::string::npos ? "" : text.substr(sp + 1);
      if (key == "%terminals" || key == "%nonterminals" || key == "%productions") {
        section = key;
      } else {
        directives.push_back({key, value, line});
      }
      continue;
    }
    if (section == "%terminals") {
      bool cls = text.size() > 2 && text.front() == '<' && text.back() == '>';
      bool lit = text.size() > 2 && text.front() == '"' && text.back() == '"';
      if (!cls && !lit) Fail(line, "a terminal is \"name\" or <class>");
      std::string name = text.substr(1, text.size() - 2);
      if (!terminal_by_spelling.emplace(text, static_cast<int>(names.size())).second)
        Fail(line, "terminal declared twice: " + text);
      names.push_back(name);
      semantic.push_back(cls);
    } else if (section == "%nonterminals") {
      pending_nts.emplace_back(text, line);
    } else if (section == "%productions") {
      productions.emplace_back(text, line);
    } else {
      Fail(line, "text outside a section");
    }
  }
  nt = static_cast<int>(names.size()) - 1;
  if (nt < 1) throw GrammarError(path + ": no terminals");
  for (auto& [name, l] : pending_nts) {
    if (!nonterminal_by_name.emplace(name, static_cast<int>(names.size())).second)
      Fail(l, "nonterminal declared twice: " + name);
    names.push_back(name);
    semantic.push_back(false);
  }
  nsy = static_cast<int>(names.size()) - 1;
  if (nsy == nt) throw GrammarError(path + ": no nonterminals");
  for (size_t t = 2; t <= static_cast<size_t>(nt); ++t)
    if (names[t].size() < names[t - 1].size())
      throw GrammarError(path + ": terminal \"" + names[t] + "\" is shorter than the one before it; terminals go by name length");
  for (auto& [text, l] : productions) Production_line(text, l);
  for (auto& d : directives) {
    if (d.key == "%goal") {
      if (!nonterminal_by_name.count(d.value)) Fail(d.line, "unknown goal " + d.value);
      goal_name = d.value;
    } else if (d.key == "%eofile") {
      eofile = TerminalRef(d.value, d.line);
    } else if (d.key == "%ident") {
      ident = TerminalRef(d.value, d.line);
    } else if (d.key == "%intconst") {
      intconst = TerminalRef(d.value, d.line);
    } else if (d.key == "%strings") {
      strings = TerminalRef(d.value, d.line);
    } else if (d.key == "%integer") {
      integer = TerminalRef(d.value, d.line);
    } else if (d.key == "%unreserved") {
      std::istringstream words(d.value);
      std::string w;
      while (words >> w) {
        const int t = TerminalRef(w, d.line);
        const std::string& n = names[t];
        if (semantic[t] || n.empty() || n[0] < 'A' || n[0] > 'Z') Fail(d.line, "not a keyword: " + w);
        unreserved.insert(t);
      }
    } else if (d.key == "%prefer-nonempty" || d.key == "%prefer-first") {
      std::istringstream words(d.value);
      std::string w;
      while (words >> w) {
        auto it = nonterminal_by_name.find(w);
        if (it == nonterminal_by_name.end()) Fail(d.line, "unknown nonterminal " + w);
        (d.key == "%prefer-first" ? prefer_first : prefer_nonempty).insert(it->second);
      }
    } else {
      Fail(d.line, "unknown directive " + d.key);
    }
  }
  if (goal_name.empty()) throw GrammarError(path + ": no %goal");
  if (!eofile) throw GrammarError(path + ": no %eofile");
  if (!ident || !intconst || !strings) throw GrammarError(path + ": %ident, %intconst and %strings are needed");
}

// ---- analysis ----

class Tables {
 public:
  explicit Tables(const Grammar& g) : g_(g) {}
  void Build();
  void Write(std::ostream& out, const std::string& variable) const;
  void Stats(std::ostream& out) const;

 private:
  const Grammar& g_;
  int nnt_ = 0;                        // number of nonterminals
  std::vector<bool> nullable_;         // by nonterminal index
  std::vector<Bits> first_, follow_, last_, within_nt_;
  // The terminals (0..nt) a production's right side holds, itself or within its nonterminals.
  Bits Within(const Production& pr, int nt) const;
  std::vector<std::vector<int>> table_;  // [nonterminal][terminal] -> production or 0
  // outputs
  std::vector<uint16_t> v_index_, entries_, init_, fin_, ptr_, prod_num_;
  std::vector<uint16_t> operator_token_, preceding_, pr_ptr_, rhs_;
  std::vector<uint8_t> nonempty_, terminal_, pr_length_, semantic_, reserved_, produces_empty_;
  std::vector<uint16_t> heads_index_, heads_, prodn_index_, prodn_to_apply_, within_symb_, contig_;
  int reserved_limit_ = 0;
  int words_per_row_ = 0;

  int Ix(int nonterminal) const { return nonterminal - g_.Nt1(); }
  bool Nullable(const std::vector<int>& syms, size_t from) const;
  void FirstOf(const std::vector<int>& syms, size_t from, Bits& out) const;
  std::string Show(int p) const;
};

bool Tables::Nullable(const std::vector<int>& syms, size_t from) const {
  for (size_t k = from; k < syms.size(); ++k) {
    if (g_.IsTerminal(syms[k]) || !nullable_[Ix(syms[k])]) return false;
  }
  return true;
}

void Tables::FirstOf(const std::vector<int>& syms, size_t from, Bits& out) const {
  for (size_t k = from; k < syms.size(); ++k) {
    int s = syms[k];
    if (g_.IsTerminal(s)) {
      out[s] = true;
      return;
    }
    const Bits& f = first_[Ix(s)];
    for (int t = 1; t <= g_.nt; ++t)
      if (f[t]) out[t] = true;
    if (!nullable_[Ix(s)]) return;
  }
}

std::string Tables::Show(int p) const {
  const Production& pr = g_.prods[p];
  std::string s = "production " + std::to_string(p) + " (line " + std::to_string(pr.line) + ": " + g_.names[pr.lhs] + " ->";
  if (pr.rhs.empty()) s += " (empty)";
  for (int x : pr.rhs) s += " " + (g_.IsTerminal(x) ? "\"" + g_.names[x] + "\"" : g_.names[x]);
  return s + ")";
}

static bool Merge(Bits& into, const Bits& from) {
  bool changed = false;
  for (size_t k = 0; k < into.size(); ++k)
    if (from[k] && !into[k]) into[k] = changed = true;
  return changed;
}

Bits Tables::Within(const Production& pr, int nt) const {
  Bits w(nt + 1);
  for (int s : pr.rhs) {
    if (g_.IsTerminal(s))
      w[s] = true;
    else
      Merge(w, within_nt_[Ix(s)]);
  }
  return w;
}

void Tables::Build() {
  const int nt = g_.nt;
  nnt_ = g_.nsy - g_.nt;
  const size_t np = g_.prods.size();
  nullable_.assign(nnt_, false);
  first_.assign(nnt_, Bits(nt + 1));
  follow_.assign(nnt_, Bits(nt + 1));
  last_.assign(nnt_, Bits(nt + 1));
  within_nt_.assign(nnt_, Bits(nt + 1));

  for (bool changed = true; changed;) {
    changed = false;
    for (size_t p = 1; p < np; ++p) {
      const Production& pr = g_.prods[p];
      if (!nullable_[Ix(pr.lhs)] && Nullable(pr.rhs, 0)) nullable_[Ix(pr.lhs)] = changed = true;
    }
  }
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t p = 1; p < np; ++p) {
      const Production& pr = g_.prods[p];
      Bits f(nt + 1);
      FirstOf(pr.rhs, 0, f);
      changed |= Merge(first_[Ix(pr.lhs)], f);
      // LAST: the terminals that can end the right side
      Bits l(nt + 1);
      for (size_t k = pr.rhs.size(); k-- > 0;) {
        int s = pr.rhs[k];
        if (g_.IsTerminal(s)) {
          l[s] = true;
          break;
        }
        Merge(l, last_[Ix(s)]);
        if (!nullable_[Ix(s)]) break;
      }
      changed |= Merge(last_[Ix(pr.lhs)], l);
      changed |= Merge(within_nt_[Ix(pr.lhs)], Within(pr, nt));
    }
  }
  auto goal = g_.nonterminal_by_name.at(g_.goal_name);
  follow_[Ix(goal)][g_.eofile] = true;
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t p = 1; p < np; ++p) {
      const Production& pr = g_.prods[p];
      for (size_t k = 0; k < pr.rhs.size(); ++k) {
        int s = pr.rhs[k];
        if (g_.IsTerminal(s)) continue;
        Bits f(nt + 1);
        FirstOf(pr.rhs, k + 1, f);
        if (Nullable(pr.rhs, k + 1)) Merge(f, follow_[Ix(pr.lhs)]);
        changed |= Merge(follow_[Ix(s)], f);
      }
    }
  }

  // the prediction table, with the declared resolutions
  table_.assign(nnt_, std::vector<int>(nt + 1, 0));
  std::vector<std::vector<bool>> by_follow(nnt_, std::vector<bool>(nt + 1, false));
  std::ostringstream conflicts;
  int nconf = 0;
  for (size_t p = 1; p < np; ++p) {
    const Production& pr = g_.prods[p];
    const int a = Ix(pr.lhs);
    Bits sel(nt + 1);
    FirstOf(pr.rhs, 0, sel);
    Bits fol(nt + 1);
    if (Nullable(pr.rhs, 0)) fol = follow_[a];
    for (int t = 1; t <= nt; ++t) {
      if (!sel[t] && !fol[t]) continue;
      const bool via_follow = !sel[t];
      int& cell = table_[a][t];
      if (cell == 0) {
        cell = static_cast<int>(p);
        by_follow[a][t] = via_follow;
        continue;
      }
      const bool old_follow = by_follow[a][t];
      if (old_follow != via_follow && g_.prefer_nonempty.count(pr.lhs)) {
        if (old_follow) {
          cell = static_cast<int>(p);
          by_follow[a][t] = false;
        }
        continue;
      }
      if (!old_follow && !via_follow && g_.prefer_first.count(pr.lhs)) continue;
      if (++nconf <= 20)
        conflicts << "  " << g_.names[pr.lhs] << " on \"" << g_.names[t] << "\": " << Show(cell) << " and " << Show(p) << "\n";
    }
  }
  if (nconf) {
    throw GrammarError(g_.file + ": the grammar is not LL(1); " + std::to_string(nconf) + " conflict(s):\n" + conflicts.str());
  }

  // symbol tables
  size_t maxlen = 0;
  for (int t = 1; t <= nt; ++t) maxlen = std::max(maxlen, g_.names[t].size());
  v_index_.assign(maxlen + 2, 0);
  for (size_t len = 1; len <= maxlen + 1; ++len) {
    int first = nt + 1;
    for (int t = 1; t <= nt; ++t)
      if (g_.names[t].size() >= len) {
        first = t;
        break;
      }
    v_index_[len - 1] = static_cast<uint16_t>(first);
  }
  v_index_[maxlen + 1] = 0;  // unused trailer
  semantic_.assign(nt + 1, 0);
  reserved_.assign(nt + 1, 0);
  for (int t = 1; t <= nt; ++t) {
    semantic_[t] = g_.semantic[t] ? 1 : 0;
    const std::string& n = g_.names[t];
    if (!g_.semantic[t] && !n.empty() && n[0] >= 'A' && n[0] <= 'Z') {
      reserved_[t] = g_.unreserved.count(t) ? 0 : 1;
      reserved_limit_ = std::max(reserved_limit_, static_cast<int>(n.size()));
    }
  }

  // LL(1) rows: maximal runs of terminals that select a production
  for (int a = 0; a < nnt_; ++a) {
    entries_.push_back(static_cast<uint16_t>(init_.size()));
    int t = 1;
    while (t <= nt) {
      if (!table_[a][t]) {
        ++t;
        continue;
      }
      int u = t;
      while (u + 1 <= nt && table_[a][u + 1]) ++u;
      init_.push_back(static_cast<uint16_t>(t));
      fin_.push_back(static_cast<uint16_t>(u));
      ptr_.push_back(static_cast<uint16_t>(prod_num_.size()));
      for (int k = t; k <= u; ++k) prod_num_.push_back(static_cast<uint16_t>(table_[a][k]));
      t = u + 1;
    }
  }
  entries_.push_back(static_cast<uint16_t>(init_.size()));
  if (init_.size() > 65535 || prod_num_.size() > 65535) throw GrammarError(g_.file + ": tables exceed 16-bit indexes");

  // productions
  for (size_t p = 0; p < np; ++p) {
    const Production& pr = g_.prods[p];
    const bool lead = !pr.rhs.empty() && g_.IsTerminal(pr.rhs[0]);
    operator_token_.push_back(static_cast<uint16_t>(pr.type));
    preceding_.push_back(static_cast<uint16_t>(pr.preceding));
    nonempty_.push_back(pr.rhs.empty() ? 0 : 1);
    terminal_.push_back(lead ? 1 : 0);
    pr_ptr_.push_back(static_cast<uint16_t>(rhs_.size()));
    pr_length_.push_back(static_cast<uint8_t>(pr.rhs.size() - (lead ? 1 : 0)));
    for (size_t k = lead ? 1 : 0; k < pr.rhs.size(); ++k) rhs_.push_back(static_cast<uint16_t>(pr.rhs[k]));
  }
  for (int a = 0; a < nnt_; ++a) {
    produces_empty_.push_back(nullable_[a] ? 1 : 0);
    heads_index_.push_back(static_cast<uint16_t>(heads_.size()));
    for (int t = 1; t <= nt; ++t)
      if (first_[a][t]) heads_.push_back(static_cast<uint16_t>(t));
  }
  heads_index_.push_back(static_cast<uint16_t>(heads_.size()));

  // error-repair tables
  words_per_row_ = nt / 16 + 1;
  for (int a = 0; a < nnt_; ++a) {
    prodn_index_.push_back(static_cast<uint16_t>(prodn_to_apply_.size()));
    for (size_t p = 1; p < np; ++p) {
      const Production& pr = g_.prods[p];
      if (Ix(pr.lhs) != a || pr.rhs.empty()) continue;
      prodn_to_apply_.push_back(static_cast<uint16_t>(p));
      const Bits w = Within(pr, nt);
      size_t base = within_symb_.size();
      within_symb_.resize(base + words_per_row_, 0);
      for (int t = 0; t <= nt; ++t)
        if (w[t]) within_symb_[base + t / 16] |= static_cast<uint16_t>(1u << (t % 16));
    }
  }
  prodn_index_.push_back(static_cast<uint16_t>(prodn_to_apply_.size()));

  std::vector<Bits> follows_t(nt + 1, Bits(nt + 1));
  auto last_of = [&](int s) -> Bits {
    if (g_.IsTerminal(s)) {
      Bits b(nt + 1);
      b[s] = true;
      return b;
    }
    return last_[Ix(s)];
  };
  for (size_t p = 1; p < np; ++p) {
    const Production& pr = g_.prods[p];
    for (size_t k = 0; k < pr.rhs.size(); ++k) {
      Bits after(nt + 1);
      FirstOf(pr.rhs, k + 1, after);
      if (Nullable(pr.rhs, k + 1)) Merge(after, follow_[Ix(pr.lhs)]);
      Bits ends = last_of(pr.rhs[k]);
      for (int a = 1; a <= nt; ++a)
        if (ends[a]) Merge(follows_t[a], after);
    }
  }
  contig_.assign(static_cast<size_t>(nt) * words_per_row_, 0);
  for (int a = 1; a <= nt; ++a)
    for (int t = 0; t <= nt; ++t)
      if (follows_t[a][t]) contig_[(a - 1) * words_per_row_ + t / 16] |= static_cast<uint16_t>(1u << (t % 16));
}

template <typename T>
void Array(std::ostream& out, const char* type, const std::string& name, const std::vector<T>& v) {
  out << "static const " << type << " " << name << "[" << std::max<size_t>(v.size(), 1) << "] = {";
  for (size_t k = 0; k < v.size(); ++k) {
    if (k % 16 == 0) out << "\n ";
    out << " " << static_cast<unsigned>(v[k]) << ",";
  }
  if (v.empty()) out << "0";
  out << "\n};\n";
}

std::string Quote(const std::string& s) {
  std::string q = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  return q + "\"";
}

void Tables::Write(std::ostream& out, const std::string& variable) const {
  out << "// Generated by zkpr_gramc from " << g_.file << ". Do not edit.\n";
  out << "#include \"zkpr_tables.h\"\n\nnamespace {\n\n";
  out << "static const char* const v[" << g_.names.size() << "] = {\n";
  for (const auto& n : g_.names) out << "  " << Quote(n) << ",\n";
  out << "};\n";
  Array(out, "uint16_t", "v_index", v_index_);
  Array(out, "uint16_t", "entries", entries_);
  Array(out, "uint16_t", "init", init_);
  Array(out, "uint16_t", "fin", fin_);
  Array(out, "uint16_t", "ptr", ptr_);
  Array(out, "uint16_t", "prod_num", prod_num_);
  Array(out, "uint16_t", "operator_token", operator_token_);
  Array(out, "uint16_t", "preceding_operands", preceding_);
  Array(out, "uint8_t", "nonempty", nonempty_);
  Array(out, "uint8_t", "terminal", terminal_);
  Array(out, "uint8_t", "pr_length", pr_length_);
  Array(out, "uint16_t", "pr_ptr", pr_ptr_);
  Array(out, "uint16_t", "rhs", rhs_);
  Array(out, "uint8_t", "is_semantic_token", semantic_);
  Array(out, "uint8_t", "reserved_words", reserved_);
  Array(out, "uint8_t", "produces_empty", produces_empty_);
  Array(out, "uint16_t", "terminal_heads_index", heads_index_);
  Array(out, "uint16_t", "terminal_heads", heads_);
  Array(out, "uint16_t", "prodn_index", prodn_index_);
  Array(out, "uint16_t", "prodn_to_apply", prodn_to_apply_);
  Array(out, "uint16_t", "within_symb", within_symb_);
  Array(out, "uint16_t", "contig", contig_);
  // The rows spread into one cell per (nonterminal, terminal), so that a
  // program does not build them at its start.
  const size_t width = static_cast<size_t>(g_.nt) + 1;
  std::vector<uint16_t> dense(static_cast<size_t>(nnt_) * width, 0);
  for (size_t x = 0; x < static_cast<size_t>(nnt_); ++x)
    for (uint16_t r = entries_[x]; r < entries_[x + 1]; ++r)
      for (uint16_t k = init_[r]; k <= fin_[r]; ++k) dense[x * width + k] = prod_num_[ptr_[r] + k - init_[r]];
  Array(out, "uint16_t", "dense", dense);
  // The cells followed through the productions that only replace their
  // nonterminal by another, so that the parse loop applies at once the
  // production that does more (a way that ends in no production is kept).
  const auto only_replaces = [this](uint16_t p) {
    return p > 0 && nonempty_[p] && !terminal_[p] && !operator_token_[p] && pr_length_[p] == 1 &&
           rhs_[pr_ptr_[p]] > g_.nt;
  };
  std::vector<uint16_t> through(dense.size(), 0);
  for (size_t x = 0; x < static_cast<size_t>(nnt_); ++x)
    for (size_t k = 0; k < width; ++k) {
      uint16_t p = dense[x * width + k];
      for (size_t steps = 0; only_replaces(p) && steps <= static_cast<size_t>(nnt_); ++steps) {
        const size_t y = static_cast<size_t>(rhs_[pr_ptr_[p]] - g_.Nt1());
        p = y < static_cast<size_t>(nnt_) ? dense[y * width + k] : 0;
      }
      through[x * width + k] = p && !only_replaces(p) ? p : dense[x * width + k];
    }
  Array(out, "uint16_t", "through", through);
  // The parser's runs, so that a program does not find them at its start.
  const zkpr::Runs runs = zkpr::Build_runs(
      {through.data(), static_cast<size_t>(nnt_), width, g_.nt, g_.Nt1(), g_.prods.size(), operator_token_.data(),
       preceding_.data(), nonempty_.data(), terminal_.data(), pr_length_.data(), pr_ptr_.data(), rhs_.data()});
  Array(out, "uint16_t", "run_steps", runs.steps);
  Array(out, "uint32_t", "run_start", runs.start);
  Array(out, "uint16_t", "run_pool", runs.pool);
  // The terminals of each name length grouped by first character, in terminal
  // order: the scanner's keyword index.
  std::vector<uint16_t> word_order;
  std::vector<uint32_t> word_start;
  zkpr::Build_word_index(
      v_index_.data(), v_index_.size() - 1, [this](uint16_t t) { return static_cast<unsigned char>(g_.names[t][0]); },
      word_order, word_start);
  Array(out, "uint16_t", "word_order", word_order);
  Array(out, "uint32_t", "word_start", word_start);
  out << "\n}  // namespace\n\n";
  // Exported: the tables are part of the library that compiles them in.
  out << "extern const ZKPR_Tables " << variable << " __attribute__((visibility(\"default\")));\n";
  out << "const ZKPR_Tables " << variable << " = {\n";
  out << "  v, v_index, " << v_index_.size() << ",\n";
  out << "  entries, init, fin, ptr, prod_num, " << init_.size() << ", " << prod_num_.size() << ",\n";
  out << "  operator_token, preceding_operands, nonempty, terminal, pr_length, pr_ptr, rhs, " << g_.prods.size()
      << ", " << rhs_.size() << ",\n";
  out << "  is_semantic_token, reserved_words, produces_empty,\n";
  out << "  terminal_heads_index, terminal_heads, prodn_index, prodn_to_apply, within_symb, contig,\n";
  out << "  " << g_.nt << ", " << g_.Nt1() << ", " << g_.nsy << ", " << reserved_limit_ << ",\n";
  out << "  " << g_.eofile << ", " << g_.ident << ", " << g_.intconst << ", " << g_.strings << ", " << g_.integer << ",\n";
  out << "  " << Quote(g_.goal_name) << ",\n";
  out << "  dense, word_order, word_start, through, run_steps, run_start, run_pool,\n";
  out << "};\n";
}

void Tables::Stats(std::ostream& out) const {
  int empties = 0, unselected = 0, typed = 0, maxtype = 0;
  std::vector<bool> selected(g_.prods.size(), false);
  for (uint16_t p : prod_num_) selected[p] = true;
  for (size_t p = 0; p < g_.prods.size(); ++p) {
    if (!selected[p]) ++unselected;
    if (g_.prods[p].type) ++typed;
    maxtype = std::max(maxtype, g_.prods[p].type);
  }
  for (bool n : nullable_) empties += n;
  int kw = 0;
  for (uint8_t r : reserved_) kw += r;
  out << "terminals " << g_.nt << ", nonterminals " << nnt_ << ", productions " << g_.prods.size() << " (" << unselected
      << " selected by no cell), rows " << init_.size() << ", cells " << prod_num_.size() << ", nullable " << empties
      << ", keywords " << kw << ", reserved limit " << reserved_limit_ << ", node types 1.." << maxtype << " built by "
      << typed << " productions\n";
}

}  // namespace

bool ZkprCompileGrammar(std::istream& in, const std::string& name, const std::string& variable, std::string& source,
                        std::string& error, std::ostream* stats) {
  try {
    Grammar g;
    g.Read(in, name);
    Tables t(g);
    t.Build();
    std::ostringstream text;
    t.Write(text, variable);
    source = text.str();
    if (stats) t.Stats(*stats);
  } catch (const GrammarError& e) {
    error = e.what();
    return false;
  }
  return true;
}

#ifndef ZKPR_GRAMC_NO_MAIN
int main(int argc, char** argv) {
  static const char kUsage[] = "usage: zkpr_gramc GRAMMAR OUTPUT.cpp VARIABLE [--stats]\n";
  std::vector<std::string> files;
  bool stats = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (a == "--stats") {
      stats = true;
    } else if (a.size() > 1 && a[0] == '-') {
      std::cerr << "zkpr_gramc: unknown option " << a << "\n" << kUsage;
      return 2;
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 3) {
    std::cerr << kUsage;
    return 2;
  }
  std::ifstream in(files[0]);
  std::string source, error;
  std::ostringstream counts;
  if (!in) {
    error = files[0] + ": cannot open";
  } else if (ZkprCompileGrammar(in, files[0], files[2], source, error, stats ? &counts : nullptr)) {
    const std::string tmp = files[1] + ".tmp";
    {
      std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
      out << source;
      if (!out.flush()) error = tmp + ": cannot write";
    }
    if (error.empty() && std::rename(tmp.c_str(), files[1].c_str()) != 0) error = files[1] + ": cannot replace";
    if (error.empty()) std::cout << counts.str();
  }
  if (!error.empty()) {
    std::cerr << "zkpr_gramc: " << error << "\n";
    return 1;
  }
  return 0;
}
#endif
