// Error repair: the cheap repairs, the expected terminals and their text.
#include <algorithm>
#include <cstdint>

#include "zkpr_parser.h"

namespace {

// Walks the parse stack to find which terminals could come next, then uses them to repair a wrong
// token or to build the text that lists them. Diagnose_error leaves its answer in m_expected and
// m_expected_mark, and Recoverable and Build_expected_list call it before they read those.
// Is_expected_token and Syntactically_complete walk the same stack but store nothing, so the
// scanner can ask them in the middle of a token.
std::string Upper(const std::string& s) {
  std::string u = s;
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return u;
}

}  // namespace

bool ZKPR_Parser::In_first(long nonterminal, long terminal) const {
  const long x = nonterminal - m_t.nt1;
  // With the bit table each nonterminal has a row of m_first_words words; terminal 70 is bit 6 of
  // word 1 in its row. Without the table the head list is searched in turn.
  if (m_first_bits && terminal >= 0 && terminal <= m_t.nt) {
    const size_t t = static_cast<size_t>(terminal);
    return (m_first_bits[static_cast<size_t>(x) * m_first_words + t / 64] >> (t % 64)) & 1;
  }
  for (uint16_t k = m_t.terminal_heads_index[x]; k < m_t.terminal_heads_index[x + 1]; ++k)
    if (m_t.terminal_heads[k] == terminal) return true;
  return false;
}

void ZKPR_Parser::Diagnose_error() {
  // Clears just the marks that the last list set, so m_expected must not be changed without its
  // marks.
  for (uint16_t t : m_expected) m_expected_mark[t] = 0;
  m_expected.clear();
  for (size_t pos = m_stack.size(); pos-- > 0;) {
    const long s = m_stack[pos];
    if (s >= 1 && s <= m_t.nt) {
      m_expected.push_back(static_cast<uint16_t>(s));  // no duplicate test at the bottom
      m_expected_mark[s] = 1;
      break;
    }
    if (s <= m_t.nt) break;  // symbol 0: a missing goal
    const long x = s - m_t.nt1;
    for (uint16_t k = m_t.terminal_heads_index[x]; k < m_t.terminal_heads_index[x + 1]; ++k) {
      const uint16_t t = m_t.terminal_heads[k];
      if (!m_expected_mark[t]) {
        m_expected_mark[t] = 1;
        m_expected.push_back(t);
      }
    }
    // A nonterminal that cannot be empty hides whatever lies below it on the stack.
    if (!m_t.produces_empty[x]) break;
  }
}

long ZKPR_Parser::Is_expected_token(long terminal, long depth) const {
  if (terminal < 1 || terminal > m_t.nt || depth < 1) return 0;
  // Position 0 is never examined, and a depth past the top is cut back to the top.
  for (long pos = std::min<long>(depth, static_cast<long>(m_stack.size()) - 1); pos >= 1; --pos) {
    const long s = m_stack[pos];
    if (s <= m_t.nt) return s == terminal;
    if (In_first(s, terminal)) return 1;
    if (!m_t.produces_empty[s - m_t.nt1]) return 0;
  }
  return 0;
}

long ZKPR_Parser::Syntactically_complete() const {
  for (size_t pos = m_stack.size(); pos-- > 1;) {
    const long s = m_stack[pos];
    if (s <= m_t.nt || !m_t.produces_empty[s - m_t.nt1]) return 0;
  }
  return 1;
}

long ZKPR_Parser::Recoverable() {
  long result = ZKPR_STATUS_SYNTAX;
  const bool keyword = Is_keyword(m_token) != 0;  // reserved or not
  if (m_token == m_t.intconst) {
    Diagnose_error();
    if (m_t.integer && m_expected_mark[m_t.integer]) {
      m_token = m_t.integer;
      if (m_kind == ZKPR_LEAF_DOUBLE) {
        // Limits the value before the cast, because converting an out-of-range double is
        // undefined: 3e9 gives 2147483647, and 2.7 gives 2.
        m_long = m_double >= 2147483647.0 ? 2147483647 : m_double <= -2147483648.0 ? INT32_MIN : static_cast<int32_t>(m_double);
        m_kind = ZKPR_LEAF_LONG;
      }
      result = ZKPR_STATUS_OK;
    }
  } else if (keyword || m_token == m_t.ident || m_token == m_t.strings) {
    Diagnose_error();
    if ((keyword || m_token == m_t.strings) && m_expected_mark[m_t.ident]) {
      m_token = m_t.ident;
      m_kind = ZKPR_LEAF_STRING;
      result = ZKPR_STATUS_OK;
    } else if ((keyword || m_token == m_t.ident) && m_abbreviations) {
      const std::string up = Upper(m_text);
      long found = 0;
      for (uint16_t t : m_expected) {
        if (!up.empty() && Is_prefix_of(up, m_t.v[t])) {
          if (found) {
            result = ZKPR_STATUS_AMBIGUOUS;
            // -1 keeps the repair below from running once a second terminal has matched.
            found = -1;
            break;
          }
          found = t;
        }
      }
      if (found > 0) {
        m_token = found;
        m_text = m_t.v[found];
        result = ZKPR_STATUS_OK;
      }
    }
  }
  return result;
}

void ZKPR_Parser::Build_expected_list(long status) {
  Diagnose_error();
  const std::string up = status == ZKPR_STATUS_AMBIGUOUS ? Upper(m_text) : std::string();
  std::string result;
  std::string line = "  ";
  bool first = true;
  auto flush = [&] {
    if (!result.empty()) result += '\n';
    result += line;
  };
  for (uint16_t t : m_expected) {
    if (status == ZKPR_STATUS_AMBIGUOUS && !Is_prefix_of(up, m_t.v[t])) continue;
    if (!first) line += ", ";
    const std::string name = t == m_t.eofile ? Message_text(7190) : std::string(m_t.v[t]);
    // The 75 counts the indent and the ", " already added, so a full line keeps its trailing
    // separator.
    if (line.size() + name.size() > 75) {
      flush();
      line = "    ";
    }
    line += name;
    first = false;
  }
  flush();
  m_expected_list = result;
}
