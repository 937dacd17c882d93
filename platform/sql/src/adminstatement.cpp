#include "plat/sql/adminstatement.h"

#include <cctype>
#include <string>
#include <vector>

#include "plat/server/database.h"
#include "plat/server/serversession.h"
#include "plat/sql/catalogue.h"

namespace plat::sql {

namespace {

// The text as the templates are written: blanks outside quotes made single,
// letters outside quotes in upper case, no final ";".
std::string Normalise(std::string_view t) {
  std::string out;
  char quote = 0;
  for (char c : t) {
    if (quote) {
      out.push_back(c);
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
      out.push_back(c);
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      if (!out.empty() && out.back() != ' ') out.push_back(' ');
    } else {
      out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == ';')) out.pop_back();
  return out;
}

bool NameChar(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c == '#'; }

// Matches the pieces of an action's server text from piece k at position
// pos of the text, filling the parameters' texts.
bool Match(const Action& a, size_t k, const std::string& t, size_t pos, std::vector<std::string>& texts) {
  if (k == a.server.size()) return pos == t.size();
  const TemplatePiece& pc = a.server[k];
  if (pc.param < 0) return t.compare(pos, pc.text.size(), pc.text) == 0 && Match(a, k + 1, t, pos + pc.text.size(), texts);
  const ActionParam& p = a.params[pc.param];
  // A prefixed piece ("{ target}") shows its prefix only with a value.
  auto withValue = [&](auto&& rest) {
    if (t.compare(pos, pc.text.size(), pc.text) != 0) return false;
    return rest(pos + pc.text.size());
  };
  switch (p.type) {
    case ActionParam::Type::Fragment:
      for (const std::string& alt : p.allowed) {
        if (alt.empty()) {
          texts[pc.param].clear();
          if (Match(a, k + 1, t, pos, texts)) return true;
          continue;
        }
        const bool ok = withValue([&](size_t at) {
          const size_t w = alt.find_first_of("*#");
          if (w == std::string::npos) {
            texts[pc.param] = alt;
            return t.compare(at, alt.size(), alt) == 0 && Match(a, k + 1, t, at + alt.size(), texts);
          }
          // A wildcard: every length the rest of the text allows.
          const std::string pre = alt.substr(0, w), post = alt.substr(w + 1);
          if (t.compare(at, pre.size(), pre) != 0) return false;
          for (size_t end = at + pre.size(); end + post.size() <= t.size(); ++end) {
            if (t.compare(end, post.size(), post) != 0) continue;
            texts[pc.param] = t.substr(at, end + post.size() - at);
            if (Match(a, k + 1, t, end + post.size(), texts)) return true;
          }
          return false;
        });
        if (ok) return true;
      }
      return false;
    case ActionParam::Type::Ident:
      return withValue([&](size_t at) {
        size_t e = at;
        if (e < t.size() && t[e] == '"') {
          e = t.find('"', e + 1);
          if (e == std::string::npos) return false;
          ++e;
        } else {
          while (e < t.size() && NameChar(static_cast<unsigned char>(t[e]))) ++e;
        }
        if (e == at) return false;
        texts[pc.param] = t.substr(at, e - at);
        return Match(a, k + 1, t, e, texts);
      });
    case ActionParam::Type::Value:
      return withValue([&](size_t at) {
        if (at >= t.size() || t[at] != '\'') return false;
        std::string v;
        size_t e = at + 1;
        for (;; ++e) {
          if (e >= t.size()) return false;
          if (t[e] == '\'') {
            if (e + 1 < t.size() && t[e + 1] == '\'') {
              v.push_back('\'');
              ++e;
              continue;
            }
            break;
          }
          v.push_back(t[e]);
        }
        texts[pc.param] = v;
        return Match(a, k + 1, t, e + 1, texts);
      });
    case ActionParam::Type::Number:
      return withValue([&](size_t at) {
        size_t e = at;
        while (e < t.size() && std::isdigit(static_cast<unsigned char>(t[e]))) ++e;
        if (e == at) return false;
        texts[pc.param] = t.substr(at, e - at);
        return Match(a, k + 1, t, e, texts);
      });
    default:
      return false;  // lists, clauses and code are sent by the programs, not typed
  }
}

bool StartsWith(const std::string& t, const char* w) { return t.rfind(w, 0) == 0; }

bool IsAdminHead(const std::string& t) {
  return StartsWith(t, "ALTER SYSTEM ") || StartsWith(t, "ALTER DATABASE ") || StartsWith(t, "ALTER TABLESPACE ");
}

}  // namespace

bool IsAdminStatement(std::string_view text) {
  // Every head begins with ALTER: most statements are told by their first letter.
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  if (i == text.size() || (text[i] != 'A' && text[i] != 'a')) return false;
  std::string head(text.substr(0, 40));
  return IsAdminHead(Normalise(head) + " ");
}

bool RunAdminStatement(plat::srv::ServerSession& s, std::string_view text) {
  const std::string t = Normalise(text);
  if (!IsAdminHead(t)) return false;
  for (const auto& a : Catalogue::Builtin().actions()) {
    if (a->kind != Action::Kind::Statement || a->server.empty() || a->server[0].param >= 0 ||
        !IsAdminHead(a->server[0].text))
      continue;
    std::vector<std::string> texts(a->params.size());
    bool rest = false;
    for (const ActionParam& p : a->params) rest = rest || p.rest;
    if (rest || !Match(*a, 0, t, 0, texts)) continue;
    // It ends the work in progress, as every statement that alters the database does.
    if (s.db().InTransaction()) s.db().Commit();
    RunAction(s, *a, texts);
    return true;
  }
  return false;
}

}  // namespace plat::sql
