// The fixed rewrites of the server dialect for the backends. Only words
// outside literals, quoted names and comments are touched.
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "plat/server/servererror.h"
#include "twbackend.h"

namespace plat::tw {
namespace {

// "$" and "#" count as part of a name, so a rewrite that needs a whole word does not fire inside
// ZK$DATE or T#1.
bool WordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#';
}

// Only the first text is folded, so the second must be written in upper case or the two can never
// match.
bool Same(std::string_view a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
  return true;
}

// The result may be s.size(), so a caller has to compare it with the length before it reads the
// character there.
size_t SkipBlanks(std::string_view s, size_t i) {
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  return i;
}

// It looks at the text already written, not at the source. Once Rewrite drops "OWNER." the dot is
// not in the output, and the name behind it is treated as unqualified. An empty or blank output
// gives a NUL, which equals none of the characters tested for.
char PrevNonBlank(const std::string& out) {
  for (size_t i = out.size(); i > 0; --i)
    if (!std::isspace(static_cast<unsigned char>(out[i - 1]))) return out[i - 1];
  return '\0';
}

// Literals are folded along with everything else, so the result serves to recognise a whole
// statement and never to run one. Trailing semicolons go too, which is how "commit;" is recognised
// as COMMIT.
std::string TrimUpper(std::string_view t) {
  size_t b = 0, e = t.size();
  while (b < e && std::isspace(static_cast<unsigned char>(t[b]))) ++b;
  while (e > b && (std::isspace(static_cast<unsigned char>(t[e - 1])) || t[e - 1] == ';')) --e;
  std::string out(t.substr(b, e - b));
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// "CREATE SEQUENCE name [START WITH n] [INCREMENT BY n]" and "DROP SEQUENCE
// name" for the embedded backend, whose sequences are rows of zk_sequence.
// The name must be a plain identifier; anything else is left to fail.
bool SequenceStatement(const std::string& head, std::string& out) {
  // The words are split at blanks alone, from text that TrimUpper has already folded. The output
  // is assigned only on the paths that return true, so after a false Rewrite still has an empty
  // string to fill.
  std::vector<std::string> w;
  for (size_t i = 0; i < head.size();) {
    while (i < head.size() && std::isspace(static_cast<unsigned char>(head[i]))) ++i;
    size_t j = i;
    while (j < head.size() && !std::isspace(static_cast<unsigned char>(head[j]))) ++j;
    if (j > i) w.emplace_back(head.substr(i, j - i));
    i = j;
  }
  if (w.size() < 3 || w[1] != "SEQUENCE" || (w[0] != "CREATE" && w[0] != "DROP")) return false;
  const std::string& name = w[2];
  // The first letter exists because empty words are never stored. The name is put between quotes
  // below without escaping, which works because a quote is not a word character and ends the
  // attempt here.
  if (!std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name)
    if (!WordChar(c)) return false;
  if (w[0] == "DROP") {
    if (w.size() != 3) return false;
    out = "DELETE FROM zk_sequence WHERE name = '" + name + "'";
    return true;
  }
  // Both clauses are optional and may come in either order; a repeated clause overwrites the
  // earlier one.
  long start = 1, step = 1;
  // Each clause is exactly three words, so the loop steps by three. "START WITH 5 INCREMENT"
  // leaves an incomplete group at the second step and the statement is refused.
  for (size_t k = 3; k < w.size(); k += 3) {
    if (k + 2 >= w.size()) return false;
    const std::string& v = w[k + 2];
    size_t d = v[0] == '-' ? 1 : 0;
    if (d == v.size() || v.size() > 12) return false;
    for (size_t q = d; q < v.size(); ++q)
      if (!std::isdigit(static_cast<unsigned char>(v[q]))) return false;
    if (w[k] == "START" && w[k + 1] == "WITH") start = std::stol(v);
    else if (w[k] == "INCREMENT" && w[k + 1] == "BY") step = std::stol(v);
    else return false;
  }
  // The row holds the number one step before the first. START WITH 10 INCREMENT BY 5 stores value
  // 5 and increment 5, and adding one step gives 10.
  out = "INSERT INTO zk_sequence (name, value, increment) VALUES ('" + name + "', " + std::to_string(start - step) +
        ", " + std::to_string(step) + ")";
  return true;
}

// The owner of "OWNER.name" at i (a plain or a quoted name directly before
// a "." and a name), as a statement folds it; empty when there is none.
std::string OwnerAt(std::string_view sql, size_t i, size_t& end) {
  // The caller passes an i inside the text. The end is set only when an owner is found, and then
  // points just past the dot, at the first character of the name that follows.
  std::string name;
  size_t j = i;
  if (sql[i] == '"') {
    const size_t close = sql.find('"', i + 1);
    // The quoted name ends at the first quote. In "A""B".T the next character is then a quote
    // instead of a dot, so the test below reports no owner.
    if (close == std::string_view::npos || close == i + 1) return {};
    name.assign(sql.substr(i + 1, close - i - 1));
    if (name.find('"') != std::string::npos) return {};
    j = close + 1;
  } else {
    while (j < sql.size() && WordChar(sql[j])) ++j;
    name.assign(sql.substr(i, j - i));
    // An unquoted name is folded to upper case, while a quoted one keeps its case, so scott.emp
    // gives SCOTT and "scott".emp gives scott.
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  }
  if (j + 1 >= sql.size() || sql[j] != '.' || !(WordChar(sql[j + 1]) || sql[j + 1] == '"')) return {};
  end = j + 1;
  return name;
}

// The server's dictionary views of the connected user's tables and their
// columns, as derived tables over each backend's own catalogue. Returns the
// view's replacement text, or null when the name at i is not one of them.
const char* DictionaryView(std::string_view sql, size_t i, bool pg, size_t& end, const char*& alias) {
  static const struct {
    // The name has to be upper case for Same and has to begin with "SYS.": Rewrite tries this
    // table only at a word starting with S, and the alias is taken by skipping four characters.
    const char* name;
    const char* sqlite;
    const char* postgres;
  } views[] = {
      {"SYS.USER_TABLES", "(SELECT TABLE_NAME FROM main.sim_v_user_tables)",
       "(SELECT upper(table_name)::text AS TABLE_NAME FROM information_schema.tables"
       " WHERE table_schema = current_schema() AND table_type = 'BASE TABLE')"},
      {"SYS.ALL_TABLES", "(SELECT OWNER, TABLE_NAME FROM main.sim_v_tables)",
       "(SELECT upper(table_schema)::text AS OWNER, upper(table_name)::text AS TABLE_NAME"
       " FROM information_schema.tables WHERE table_type = 'BASE TABLE')"},
      {"SYS.USER_TAB_COLUMNS",
       "(SELECT TABLE_NAME, COLUMN_NAME, COLUMN_ID, DATA_TYPE FROM main.sim_v_user_tab_columns)",
       "(SELECT upper(table_name)::text AS TABLE_NAME, upper(column_name)::text AS COLUMN_NAME,"
       " ordinal_position::integer AS COLUMN_ID, upper(data_type)::text AS DATA_TYPE"
       " FROM information_schema.columns WHERE table_schema = current_schema())"},
      // The whole dictionary's objects, synonyms, views and columns (read with SELECT ANY DICTIONARY).
      {"SYS.DBA_OBJECTS",
       "(SELECT OWNER, OBJECT_NAME, OBJECT_TYPE, ROW_NUMBER() OVER (ORDER BY OWNER, OBJECT_NAME, OBJECT_TYPE)"
       " AS OBJECT_ID FROM (SELECT OWNER, TABLE_NAME AS OBJECT_NAME, 'TABLE' AS OBJECT_TYPE FROM main.sim_v_tables"
       " UNION SELECT owner, name, type FROM main.sim_named_object))",
       "(SELECT upper(table_schema)::text AS OWNER, upper(table_name)::text AS OBJECT_NAME,"
       " CASE table_type WHEN 'VIEW' THEN 'VIEW' ELSE 'TABLE' END::text AS OBJECT_TYPE,"
       " (row_number() OVER (ORDER BY table_schema, table_name))::integer AS OBJECT_ID"
       " FROM information_schema.tables)"},
      {"SYS.DBA_SYNONYMS",
       "(SELECT owner AS OWNER, name AS SYNONYM_NAME, table_owner AS TABLE_OWNER, table_name AS TABLE_NAME,"
       " db_link AS DB_LINK FROM main.sim_synonym)",
       "(SELECT ''::text AS OWNER, ''::text AS SYNONYM_NAME, ''::text AS TABLE_OWNER, ''::text AS TABLE_NAME,"
       " ''::text AS DB_LINK WHERE false)"},
      {"SYS.DBA_VIEWS", "(SELECT owner AS OWNER, name AS VIEW_NAME, text AS TEXT FROM main.sim_view)",
       "(SELECT upper(table_schema)::text AS OWNER, upper(table_name)::text AS VIEW_NAME,"
       " view_definition::text AS TEXT FROM information_schema.views)"},
      {"SYS.DBA_TAB_COLUMNS",
       "(SELECT OWNER, TABLE_NAME, COLUMN_NAME, COLUMN_ID FROM main.sim_v_tab_columns"
       " UNION SELECT owner, table_name, name, position FROM main.sim_column"
       " UNION SELECT v.owner, v.name, tw_view_column(v.text, n.k), n.k FROM main.sim_view v,"
       " (WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 1000) SELECT k FROM n) n"
       " WHERE tw_view_column(v.text, n.k) IS NOT NULL"
       " AND NOT EXISTS (SELECT 1 FROM main.sim_column c WHERE c.owner = v.owner AND c.table_name = v.name))",
       "(SELECT upper(table_schema)::text AS OWNER, upper(table_name)::text AS TABLE_NAME,"
       " upper(column_name)::text AS COLUMN_NAME, ordinal_position::integer AS COLUMN_ID"
       " FROM information_schema.columns)"},
  };
  for (const auto& v : views) {
    const size_t n = std::strlen(v.name);
    if (sql.size() - i < n || !Same(sql.substr(i, n), v.name)) continue;
    // Without this test a longer name such as SYS.DBA_VIEWS2 would be cut after its first part and
    // replaced.
    if (i + n < sql.size() && WordChar(sql[i + n])) continue;
    end = i + n;
    // Skipping "SYS." leaves USER_TABLES and the like. The pointer leads into the static table, so
    // it stays valid after the return.
    alias = v.name + 4;
    return pg ? v.postgres : v.sqlite;
  }
  return nullptr;
}

// Whether the word at i starts a clause rather than naming a table's alias.
bool ClauseWord(std::string_view sql, size_t i) {
  size_t e = i;
  while (e < sql.size() && WordChar(sql[e])) ++e;
  // With no word at i there is no alias either, so the answer is the same as for a clause word.
  if (e == i) return true;
  const std::string_view w = sql.substr(i, e - i);
  for (const char* k : {"WHERE", "ORDER", "GROUP", "HAVING", "UNION", "MINUS", "INTERSECT", "EXCEPT", "JOIN",
                        "INNER", "LEFT", "RIGHT", "FULL", "CROSS", "NATURAL", "ON", "FOR", "LIMIT", "CONNECT",
                        "START", "WINDOW"})
    if (Same(w, k)) return true;
  return false;
}

// The end of the number that starts at i: digits, a fraction, an exponent.
size_t NumberEnd(std::string_view sql, size_t i) {
  // An exponent is taken only when a digit follows it: "1e5" ends after the 5, but "1e" ends after
  // the 1 and leaves the letter for the caller to judge. A text starting with the point, such as
  // ".5", works because the first run of digits may be empty.
  const size_t n = sql.size();
  auto digits = [&](size_t k) {
    while (k < n && std::isdigit(static_cast<unsigned char>(sql[k]))) ++k;
    return k;
  };
  size_t j = digits(i);
  if (j < n && sql[j] == '.') j = digits(j + 1);
  if (j < n && (sql[j] == 'e' || sql[j] == 'E')) {
    size_t k = j + 1;
    if (k < n && (sql[k] == '+' || sql[k] == '-')) ++k;
    if (k < n && std::isdigit(static_cast<unsigned char>(sql[k]))) j = digits(k);
  }
  return j;
}

// The end of a number of days added to or taken from a date: a number, or a
// parenthesised expression of numbers, then "*" or "/" and another such;
// npos when the text from i is not one (a name, a bind, a literal).
size_t DaysEnd(std::string_view sql, size_t i) {
  const size_t n = sql.size();
  // Reads one operand, after any blanks, and returns the position behind it or npos. Inside
  // parentheses it checks the characters and the nesting only, not whether they form a proper
  // expression.
  auto primary = [&](size_t k) -> size_t {
    k = SkipBlanks(sql, k);
    if (k < n && (std::isdigit(static_cast<unsigned char>(sql[k])) ||
                  (sql[k] == '.' && k + 1 < n && std::isdigit(static_cast<unsigned char>(sql[k + 1]))))) {
      const size_t e = NumberEnd(sql, k);
      // A word character directly behind the digits means this is not a plain number, so the
      // operand is refused instead of being cut short.
      return e < n && WordChar(sql[e]) ? std::string_view::npos : e;
    }
    if (k >= n || sql[k] != '(') return std::string_view::npos;
    int depth = 0;
    for (size_t e = k; e < n; ++e) {
      const char c = sql[e];
      if (c == '(') ++depth;
      else if (c == ')' && --depth == 0) return e + 1;
      else if (!std::isdigit(static_cast<unsigned char>(c)) && !std::isspace(static_cast<unsigned char>(c)) &&
               std::strchr(".+-*/eE", c) == nullptr)
        return std::string_view::npos;
    }
    return std::string_view::npos;
  };
  size_t e = primary(i);
  // Takes further factors from left to right, so in "1/24/60" the end moves behind 1, then 24,
  // then 60. A "+" or "-" ends the run, which leaves it to the surrounding expression.
  while (e != std::string_view::npos) {
    const size_t k = SkipBlanks(sql, e);
    if (k >= n || (sql[k] != '*' && sql[k] != '/') || (k + 1 < n && (sql[k + 1] == '*' || sql[k + 1] == '/'))) break;
    const size_t f = primary(k + 1);
    if (f == std::string_view::npos) break;
    e = f;
  }
  return e;
}

// Whether a "-" written after this text is a sign rather than a subtraction.
bool SignFollows(const std::string& out) {
  // Decides from the last thing written. After "A =" or WHERE a minus is a sign; after a column
  // name, a number or a closing parenthesis it subtracts. At the very start of the text it is a
  // sign.
  size_t k = out.size();
  while (k > 0 && std::isspace(static_cast<unsigned char>(out[k - 1]))) --k;
  if (k == 0) return true;
  const char p = out[k - 1];
  if (std::strchr("(,=<>*/+-", p)) return true;
  if (!WordChar(p)) return false;
  size_t b = k;
  while (b > 0 && WordChar(out[b - 1])) --b;
  const std::string_view w(out.data() + b, k - b);
  for (const char* key : {"SELECT", "WHERE", "AND", "OR", "NOT", "THEN", "ELSE", "WHEN", "VALUES", "BETWEEN", "IN",
                          "IS", "LIKE", "SET", "BY", "RETURN"})
    if (Same(w, key)) return true;
  return false;
}

// A number of the statement's text for the embedded backend. SQLite reads a
// number literal as a 64-bit integer or a double; one that neither holds
// digit for digit is written as its text's bytes instead, the form in which
// a bound number of that text is kept, so that no digit is lost.
void AppendNumber(std::string_view literal, std::string& out) {
  Decimal d;
  int64_t integer = 0;
  double real = 0;
  // Text that does not parse, and numbers SQLite can hold exactly, go out as written.
  // 12345678901234567890 has 20 digits and no double gives all of them back, so it goes on to the
  // byte form.
  if (!ParseDecimal(literal, d) || KeepDecimal(literal, d, &integer, &real) != DecimalKeep::Text) {
    out.append(literal);
    return;
  }
  std::string text(literal);
  size_t k = out.size();
  while (k > 0 && std::isspace(static_cast<unsigned char>(out[k - 1]))) --k;
  // A minus left in front of the bytes would be arithmetic on them, so a sign is taken back out of
  // the output and written as the first byte. SignFollows gets the text before the minus, since it
  // must judge what the minus follows. The resize also removes blanks between sign and number.
  if (k > 0 && out[k - 1] == '-' && SignFollows(out.substr(0, k - 1))) {  // the sign belongs to the number
    out.resize(k - 1);
    text.insert(text.begin(), '-');
  }
  static const char hex[] = "0123456789ABCDEF";
  out += "X'";
  for (unsigned char b : text) {
    out += hex[b >> 4];
    out += hex[b & 15];
  }
  out += '\'';
}

}  // namespace

// One pass over the text: each branch recognises what starts at i, writes its replacement, moves i
// behind it and continues. The order of the branches matters. Dictionary views come before owners,
// or a known owner SYS would be dropped first, and owners come before quoted text, or a quoted
// owner would be copied as a plain name. Literals and comments are copied whole, so no later
// branch sees their contents.
Rewritten Rewrite(std::string_view sql, bool pg, const OwnerCheck& knownOwner) {
  Rewritten r;
  const std::string head = TrimUpper(sql);
  if (!pg && SequenceStatement(head, r.sql)) return r;
  // For these two the SQL text stays empty and only the end field tells the caller what to do.
  if (head == "COMMIT" || head == "COMMIT WORK") {
    r.end = Rewritten::End::Commit;
    return r;
  }
  if (head == "ROLLBACK" || head == "ROLLBACK WORK") {
    r.end = Rewritten::End::Rollback;
    return r;
  }
  std::string& out = r.sql;
  out.reserve(sql.size() + 16);
  // Negative means that no ROWNUM predicate has been met; zero is a real limit that returns no
  // rows.
  long limit = -1;
  size_t i = 0;
  const size_t n = sql.size();
  while (i < n) {
    char c = sql[i];
    if ((c == 'S' || c == 's') && !(i > 0 && WordChar(sql[i - 1])) && PrevNonBlank(out) != '.') {
      size_t end = 0;
      const char* alias = nullptr;
      if (const char* view = DictionaryView(sql, i, pg, end, alias)) {
        out += view;
        // The derived table takes the view's name unless the statement names it.
        const size_t next = SkipBlanks(sql, end);
        // "FROM SYS.USER_TABLES T" keeps T as the alias, while "FROM SYS.USER_TABLES WHERE" gets
        // USER_TABLES inserted before WHERE, so that columns qualified with the view's name still
        // resolve.
        if (next >= n || !std::isalpha(static_cast<unsigned char>(sql[next])) || ClauseWord(sql, next)) {
          out += ' ';
          out += alias;
        }
        i = end;
        continue;
      }
    }
    // OWNER.name: the tables of every user are the one set of the embedded
    // backend, so a known owner is dropped.
    if (!pg && knownOwner && (c == '"' || std::isalpha(static_cast<unsigned char>(c))) &&
        PrevNonBlank(out) != '.' && !(i > 0 && WordChar(sql[i - 1]))) {
      size_t end = 0;
      const std::string owner = OwnerAt(sql, i, end);
      if (!owner.empty()) {
        // The word behind the dot is read first because SEQ.NEXTVAL has the same shape as
        // OWNER.name. If a user had the sequence's name, dropping it would lose the sequence.
        size_t tail = end;
        while (tail < n && WordChar(sql[tail])) ++tail;
        const std::string_view after = sql.substr(end, tail - end);  // X.NEXTVAL names a sequence
        if (!Same(after, "NEXTVAL") && !Same(after, "CURRVAL") && knownOwner(owner)) {
          // Nothing is written for the owner, so SCOTT.EMP becomes EMP and the next round starts
          // at EMP as an unqualified word.
          i = end;
          continue;
        }
      }
    }
    if (c == '\'' || c == '"') {  // literal or quoted name, doubled quotes inside
      size_t j = i + 1;
      for (; j < n; ++j) {
        if (sql[j] == c) {
          // A doubled quote stands for one quote inside the text, so 'it''s' is skipped as a
          // single literal and not as two.
          if (j + 1 < n && sql[j + 1] == c) {
            ++j;
            continue;
          }
          break;
        }
      }
      // A literal without its closing quote runs to the end of the statement and is copied as it
      // stands.
      j = j < n ? j + 1 : n;
      // TO_CHAR's and TO_DATE's third argument names the language of month
      // and day names; PostgreSQL takes two arguments and writes them in
      // English, so ", 'NLS_DATE_LANGUAGE=American'" is dropped.
      if (pg && c == '\'' && PrevNonBlank(out) == ',' && SkipBlanks(sql, j) < n && sql[SkipBlanks(sql, j)] == ')' &&
          Same(TrimUpper(sql.substr(i + 1, j - i - 2)), "NLS_DATE_LANGUAGE=AMERICAN")) {
        while (!out.empty() && out.back() != ',') out.pop_back();
        // The loop above stops at the comma that PrevNonBlank has already found, so there is a
        // character to remove. TO_CHAR(D, 'MON', 'NLS_DATE_LANGUAGE=American') ends up as
        // TO_CHAR(D, 'MON').
        out.pop_back();
        i = j;
        continue;
      }
      out.append(sql.substr(i, j - i));
      i = j;
      continue;
    }
    if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      // The newline is not part of the copied piece; the main loop writes it next, which keeps the
      // following line outside the comment.
      size_t j = sql.find('\n', i);
      j = j == std::string_view::npos ? n : j;
      out.append(sql.substr(i, j - i));
      i = j;
      continue;
    }
    if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      size_t j = sql.find("*/", i + 2);
      j = j == std::string_view::npos ? n : j + 2;
      out.append(sql.substr(i, j - i));
      i = j;
      continue;
    }
    // The test on the character before keeps PostgreSQL's "::" cast from being read as a bind: in
    // X::TEXT the first colon has no name behind it and the second has a colon before it.
    if (c == ':' && i + 1 < n && (std::isalnum(static_cast<unsigned char>(sql[i + 1])) || sql[i + 1] == '_') &&
        !(i > 0 && sql[i - 1] == ':')) {
      size_t j = i + 1;
      while (j < n && (std::isalnum(static_cast<unsigned char>(sql[j])) || sql[j] == '_')) ++j;
      std::string name(sql.substr(i, j - i));
      // Names are kept with their colon, compared with case, and listed in order of first use.
      // PostgreSQL's numbers are positions in that list, so ":a, :b, :a" becomes "$1, $2, $1" with
      // two names. The list is filled for both backends.
      size_t k = 0;
      while (k < r.names.size() && r.names[k] != name) ++k;
      if (k == r.names.size()) r.names.push_back(name);
      if (pg)
        out += "$" + std::to_string(k + 1);
      else
        out += name;
      i = j;
      continue;
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      size_t j = i;
      while (j < n && WordChar(sql[j])) ++j;
      std::string_view w = sql.substr(i, j - i);
      const char before = PrevNonBlank(out);
      const size_t after = SkipBlanks(sql, j);
      const char next = after < n ? sql[after] : '\0';
      // A word behind a dot is a column or an object of something else, so T.USER stays as it is
      // while a bare USER is rewritten.
      const bool qualified = before == '.';
      // X.NEXTVAL, X.CURRVAL
      if (!qualified && j < n && sql[j] == '.') {
        size_t k = j + 1, e = k;
        while (e < n && WordChar(sql[e])) ++e;
        std::string_view tail = sql.substr(k, e - k);
        const bool nextval = Same(tail, "NEXTVAL"), currval = Same(tail, "CURRVAL");
        if (nextval || currval) {
          std::string seq(w);
          // PostgreSQL folds unquoted names to lower case, hence nextval('seq'). The embedded
          // backend gets upper case, the form in which SequenceStatement stores the name.
          for (char& ch : seq)
            ch = static_cast<char>(pg ? std::tolower(static_cast<unsigned char>(ch))
                                      : std::toupper(static_cast<unsigned char>(ch)));
          if (pg)
            out += std::string(nextval ? "nextval('" : "currval('") + seq + "')";
          else
            out += std::string(nextval ? "zk_nextval('" : "zk_currval('") + seq + "')";
          i = e;
          continue;
        }
      }
      if (!qualified && Same(w, "SYSDATE") && next != '(') {
        // SYSDATE + n and SYSDATE - n count n in days, as on the server.
        if ((next == '+' || next == '-') && !(after + 1 < n && sql[after + 1] == next)) {
          // For SYSDATE + 7 PostgreSQL gets (LOCALTIMESTAMP(0) + (7) * INTERVAL '1 day'). For
          // SYSDATE - 1/24 SQLite gets datetime(julianday(sysdate()) - (1*1.0/24)), where the
          // factor 1.0 prevents an integer division that would give 0.
          const size_t e = DaysEnd(sql, after + 1);
          if (e != std::string_view::npos) {
            std::string_view d = sql.substr(after + 1, e - after - 1);
            while (!d.empty() && std::isspace(static_cast<unsigned char>(d.front()))) d.remove_prefix(1);
            std::string days;
            // Days divide as the server divides, never as whole numbers.
            for (char ch : d) {
              if (!pg && ch == '/')
                days += "*1.0/";
              else
                days += ch;
            }
            if (pg)
              out += std::string("(LOCALTIMESTAMP(0) ") + next + " (" + days + ") * INTERVAL '1 day')";
            else
              out += std::string("datetime(julianday(sysdate()) ") + next + " (" + days + "))";
            i = e;
            continue;
          }
        }
        out += pg ? "LOCALTIMESTAMP(0)" : "sysdate()";
        i = j;
        continue;
      }
      // With a dot behind it the word qualifies a column and is no call for the user's name.
      if (!qualified && Same(w, "USER") && next != '(' && next != '.') {
        out += pg ? "UPPER(CURRENT_USER)" : "user()";
        i = j;
        continue;
      }
      if (pg && !qualified && Same(w, "TO_DATE") && next == '(') {  // a date has its time
        out += "to_timestamp";
        i = j;
        continue;
      }
      if (!qualified && Same(w, "NVL") && next == '(') {
        out += pg ? "COALESCE" : "ifnull";
        i = j;
        continue;
      }
      // Type names of the server dialect in table definitions.
      if (pg && !qualified && next != '\'') {
        const char* type = nullptr;
        // Where reading resumes. It moves only for LONG RAW, whose second word would otherwise be
        // read again and produce a second type.
        size_t skip = j;
        if (Same(w, "VARCHAR2")) type = "varchar";
        else if (Same(w, "NUMBER")) type = "numeric";
        else if (Same(w, "DATE") && next != '(') type = "timestamp(0)";
        else if (Same(w, "RAW")) type = "bytea";
        else if (Same(w, "LONG")) {
          size_t e = after;
          while (e < n && WordChar(sql[e])) ++e;
          if (Same(sql.substr(after, e - after), "RAW")) {
            type = "bytea";
            skip = e;
          } else {
            type = "text";
          }
        }
        if (type) {
          out += type;
          i = skip;
          if (Same(w, "RAW") && next == '(') {  // RAW(n): bytea takes no size
            size_t e = sql.find(')', after);
            if (e != std::string_view::npos) i = e + 1;
          }
          continue;
        }
      }
      // Unlike the words above, this one is replaced behind a dot as well, so that T.ROWID becomes
      // T.ctid.
      if (pg && Same(w, "ROWID") && next != '(') {
        out += "ctid";
        i = j;
        continue;
      }
      if (!qualified && Same(w, "ROWNUM")) {
        // ROWNUM = n, ROWNUM <= n, ROWNUM < n: the predicate becomes true and
        // the statement gets a LIMIT.
        size_t k = after;
        std::string op;
        while (k < n && (sql[k] == '<' || sql[k] == '=')) op += sql[k++];
        k = SkipBlanks(sql, k);
        size_t e = k;
        while (e < n && std::isdigit(static_cast<unsigned char>(sql[e]))) ++e;
        // Fewer than ten digits always fit a long. Any other comparison, such as ROWNUM > 5 or a
        // bound number, falls through to the window function below.
        if (e > k && (op == "=" || op == "<=" || op == "<") && e - k < 10) {
          long v = std::stol(std::string(sql.substr(k, e - k)));
          // The server numbers rows as it returns them, so "= 1" gives one row and "= 5" none,
          // because a fifth row needs a first. "<= 5" gives 5 and "< 5" gives 4.
          long lim = op == "=" ? (v == 1 ? 1 : 0) : op == "<=" ? v : (v > 0 ? v - 1 : 0);
          // Of several predicates the strictest counts: ROWNUM <= 10 AND ROWNUM < 5 gives a limit
          // of 4.
          limit = limit < 0 ? lim : std::min(limit, lim);
          // A condition has to remain for the WHERE or AND around it: "WHERE ROWNUM <= 10 AND A =
          // 1" becomes "WHERE 1=1 AND A = 1 LIMIT 10".
          out += "1=1";
          i = e;
          continue;
        }
        // Elsewhere (the select list, ORDER BY) the number of the row in the
        // order the rows are read.
        out += "row_number() OVER ()";
        i = j;
        continue;
      }
      out.append(w);
      i = j;
      continue;
    }
    if (!pg && (std::isdigit(static_cast<unsigned char>(c)) ||
                (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(sql[i + 1])))) &&
        !(i > 0 && WordChar(sql[i - 1]))) {
      const size_t j = NumberEnd(sql, i);
      if (j < n && WordChar(sql[j])) {  // not a number: left as written
        out.append(sql.substr(i, j - i));
        i = j;
        continue;
      }
      AppendNumber(sql.substr(i, j - i), out);
      i = j;
      continue;
    }
    out.push_back(c);
    ++i;
  }
  // Trailing semicolons have to go first, since a LIMIT behind one would lie outside the
  // statement.
  if (limit >= 0) {
    while (!out.empty() && (std::isspace(static_cast<unsigned char>(out.back())) || out.back() == ';')) out.pop_back();
    out += " LIMIT " + std::to_string(limit);
  }
  return r;
}

// Brings a number to one normal form, so that equal values compare equal: the digits without
// leading or trailing zeros, and the power of ten of the last digit. "-012.50" becomes negative,
// digits 125, exponent -1. The whole text must be a number, blanks included in the refusal, and
// the output is written only on success.
bool ParseDecimal(std::string_view t, Decimal& out) {
  Decimal d;
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) d.negative = t[i++] == '-';
  size_t seen = 0;
  long point = 0;
  for (bool fraction = false; i < t.size(); ++i) {
    if (t[i] == '.' && !fraction) {
      fraction = true;
    } else if (std::isdigit(static_cast<unsigned char>(t[i]))) {
      // Zeros count here although leading ones are not stored, which tells "0" (a number) from "."
      // (none).
      ++seen;
      if (!(d.digits.empty() && t[i] == '0')) d.digits += t[i];
      // A dropped leading zero still moves the point: "0.05" gives digits 5 and exponent -2.
      if (fraction) --point;
    } else {
      break;
    }
  }
  if (seen == 0) return false;
  long e = 0;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    bool minus = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) minus = t[i++] == '-';
    size_t from = i;
    // Once the value reaches 100000 further digits are read but no longer added, so a very long
    // exponent cannot overflow.
    for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i)
      if (e < 100000) e = e * 10 + (t[i] - '0');
    if (i == from) return false;
    if (minus) e = -e;
  }
  if (i != t.size()) return false;
  d.exponent = point + e;
  while (!d.digits.empty() && d.digits.back() == '0') {
    d.digits.pop_back();
    ++d.exponent;
  }
  if (d.digits.empty()) d = Decimal{};  // zero, whatever its sign and scale
  out = std::move(d);
  return true;
}

// Tries the exact forms in order: integer, then double, then text. The decimal must come from
// ParseDecimal on the same text. Only the output that matches the returned kind may be used; the
// double can have been written even when the answer is Text.
DecimalKeep KeepDecimal(std::string_view text, const Decimal& d, int64_t* integer, double* real) {
  // No 64-bit integer has more than 19 digits, and from_chars refuses those of 19 that are still
  // too large. "1e3" has digit 1 and exponent 3, is spelled out as 1000 and kept as an integer.
  if (d.exponent >= 0 && d.digits.size() + static_cast<size_t>(d.exponent) <= 19) {
    std::string whole = (d.negative ? "-" : "") + (d.digits.empty() ? "0" : d.digits) +
                        std::string(static_cast<size_t>(d.exponent), '0');
    const auto r = std::from_chars(whole.data(), whole.data() + whole.size(), *integer);
    if (r.ec == std::errc() && r.ptr == whole.data() + whole.size()) return DecimalKeep::Integer;
  }
  // std::from_chars does not accept a leading plus, which ParseDecimal does.
  const char* from = text.data() + (!text.empty() && text[0] == '+' ? 1 : 0);
  const auto r = std::from_chars(from, text.data() + text.size(), *real);
  if (r.ec == std::errc() && std::isfinite(*real)) {
    char buf[40];
    Decimal back;
    // The double is good enough only if its shortest text is the same decimal again. 0.1 passes;
    // 0.1234567890123456789 comes back with fewer digits and stays text.
    if (ParseDecimal(std::string_view(buf, RealText(*real, buf, sizeof buf)), back) && back == d)
      return DecimalKeep::Double;
  }
  return DecimalKeep::Text;
}

// Writes the shortest text that reads back as the same double, with a terminating NUL that the
// returned length leaves out. If the room is too small the result is an empty string and 0.
size_t RealText(double d, char* out, size_t room) {
  if (room == 0) return 0;
  const auto r = std::to_chars(out, out + room - 1, d);
  const size_t n = r.ec == std::errc() ? static_cast<size_t>(r.ptr - out) : 0;
  out[n] = '\0';
  return n;
}

// "2024-03-05" becomes "03/05/2024 00:00:00". The output takes 19 characters and the NUL, and is
// not touched when the answer is false.
bool IsoToDisplay(const char* p, size_t n, char out[20]) {
  // YYYY-MM-DD[ HH:MM:SS[.fff]] or YYYY-MM-DDTHH:MM:SS
  auto digit = [](char c) { return static_cast<unsigned char>(c - '0') < 10; };
  if (n < 10 || p[4] != '-' || p[7] != '-' || !digit(p[0]) || !digit(p[1]) || !digit(p[2]) || !digit(p[3]) ||
      !digit(p[5]) || !digit(p[6]) || !digit(p[8]) || !digit(p[9]))
    return false;
  // Behind the date there must be a full time or nothing, so lengths 11 to 18 are refused. A
  // fraction is accepted but not copied, because just eight characters are taken.
  if (n > 10 && (n < 19 || (p[10] != ' ' && p[10] != 'T') || p[13] != ':' || p[16] != ':')) return false;
  out[0] = p[5], out[1] = p[6], out[2] = '/', out[3] = p[8], out[4] = p[9], out[5] = '/';
  std::memcpy(out + 6, p, 4);
  out[10] = ' ';
  std::memcpy(out + 11, n > 10 ? p + 11 : "00:00:00", 8);
  out[19] = '\0';
  return true;
}

bool DisplayToIso(std::string_view text, std::string& out) {
  int M = 0, D = 0, Y = 0, h = 0, m = 0, s = 0;
  std::string t(text);
  int got = std::sscanf(t.c_str(), "%d/%d/%d %d:%d:%d", &M, &D, &Y, &h, &m, &s);
  // Either the date alone or date and time with seconds. "03/05/2024 12:30" yields five numbers
  // and is refused.
  if (got != 3 && got != 6) return false;
  if (M < 1 || M > 12 || D < 1 || D > 31 || Y < 1 || Y > 9999 || h < 0 || h > 23 || m < 0 || m > 59 || s < 0 ||
      s > 59)
    return false;
  char buf[32];
  // The zero padding gives all results one width, so that comparing the texts compares the times:
  // "3/5/2024" becomes "2024-03-05 00:00:00".
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", Y, M, D, h, m, s);
  out = buf;
  return true;
}

// False means some other kind of statement. Once the opening words match, a mistake further on
// raises an error instead, and parts of the output may be filled by then.
bool ReadExplainPlan(const std::string& sql, ExplainPlan& out) {
  static const char kHead[] = "EXPLAIN PLAN SET STATEMENT_ID = '";
  size_t i = 0;
  while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
  // The array's size includes its NUL, hence the subtraction. The length test must come before the
  // loop, which indexes without checking.
  if (sql.size() - i < sizeof kHead - 1) return false;
  for (size_t k = 0; k + 1 < sizeof kHead; ++k)
    if (std::toupper(static_cast<unsigned char>(sql[i + k])) != kHead[k]) return false;
  i += sizeof kHead - 1;
  const size_t quote = sql.find('\'', i);
  if (quote == std::string::npos) plat::srv::Raise(905, "missing keyword (EXPLAIN PLAN SET STATEMENT_ID = '...')");
  out.id = sql.substr(i, quote - i);
  // Returns the next word up to a blank and moves the position behind it; at the end of the text
  // it returns an empty word, which the test on INTO and FOR then catches.
  auto word = [&](size_t& at) {
    while (at < sql.size() && std::isspace(static_cast<unsigned char>(sql[at]))) ++at;
    size_t e = at;
    while (e < sql.size() && !std::isspace(static_cast<unsigned char>(sql[e]))) ++e;
    std::string w = sql.substr(at, e - at);
    at = e;
    return w;
  };
  auto upper = [](std::string w) {
    for (char& c : w) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return w;
  };
  size_t at = quote + 1;
  const std::string into = upper(word(at));
  out.table = word(at);
  const std::string for_ = upper(word(at));
  if (into != "INTO" || out.table.empty() || for_ != "FOR")
    plat::srv::Raise(905, "missing keyword (INTO table FOR statement)");
  // The dot is allowed so that the table may be given as OWNER.NAME.
  for (char c : out.table)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '$' && c != '#' && c != '.')
      plat::srv::Raise(903, "invalid table name");
  // Everything behind FOR, including the blank before it. "... = 'A1' INTO PLAN_TABLE FOR SELECT 1
  // FROM DUAL" gives id A1, table PLAN_TABLE and the statement from that blank on.
  out.statement = sql.substr(at);
  return true;
}

}  // namespace plat::tw
