// The formatter: an entity tree back into SQL text, pretty-printed or on one line.
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "zksm_entity.h"
#include "zksm_sql.h"
#include "zkut_lock.h"

namespace {

// State of the running pass (passes never overlap: ZKSM_Sql::Format holds the
// process lock).
ZKST_String* g_formatted = nullptr;
// Counts the Expression nodes begun in this pass and is not lowered again, so only the first one
// sees 0. Format resets it.
long g_level = 0;
// 1 while writing on one line: margins are ignored and a line break becomes a blank.
long g_nopretty = 0;

// Counts characters, not bytes: UTF-8 continuation bytes (10xxxxxx) are skipped, so a letter
// stored as C3 A9 counts as 1.
long Chars(std::string_view s) {
  long n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Whether a name can be written as a bare word: a letter, then letters,
// digits, "_", "$" or "#". A name read from a quoted text may be anything.
bool Plain_word(const std::string& n) {
  // The cast is needed because isalpha is undefined for a negative char. A name such as _A fails
  // here, since the first character must be a letter.
  if (n.empty() || !std::isalpha(static_cast<unsigned char>(n[0]))) return false;
  for (char c : n)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '$' && c != '#') return false;
  return true;
}

ZKST_String Name_of(const ZKST_String& name) {
  ZKST_String out;
  return ZKSM_Sql::BuildName(out, name, 0, ZKSM_Entity::Flags());
}

// The shortest plain decimal text that reads back to the same value.
std::string Float_text(double x) {
  // Catches negative zero too, which would otherwise come out as "-0".
  if (x == 0) return "0";
  // Fixed notation has no exponent, so 1e-7 becomes 0.0000001. The shortest fixed form of a finite
  // double stays well under 512 characters, even at the ends of its range.
  char buf[512];
  auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
  std::string s(buf, r.ptr);
  // Zeros are cut only behind a decimal point; 100 has none and keeps its zeros.
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  return s;
}

// A link ("@L.D@C"): each part in name case, or quoted when it needs quotes.
std::string Link_text(const std::string& link) {
  std::string out, part;
  // Writes the part gathered so far and starts a new one. For "@L.D@C" the first "@" finds an
  // empty part and writes none.
  auto flush = [&] {
    if (!part.empty()) {
      const ZKST_String name(part);
      out += ZKSM_Sql::IsQuoted(name, 0) ? Name_of(name).Text() : ZKSM_Entity::NameAttributes(name).Text();
    }
    part.clear();
  };
  for (char c : link) {
    if (c == '@' || c == '.') {
      flush();
      out += c;
    } else {
      part += c;
    }
  }
  // The last part has no separator behind it, so the loop has not written it yet.
  flush();
  return out;
}

bool Is_operator(const ZKSM_Entity* e) { return e && (e->IsOperator() || e->IsRelOperator()); }

}  // namespace

// Flag 0x02 puts keywords in lower case, and NameAttributes reads 0x01 for names. The bits are
// independent: 0x03 lowers both, 0 gives capitals for both.
ZKST_String ZKSM_Entity::KeyWordAttributes(const ZKST_String& text) {
  ZKST_String out(text);
  if (FlagIsSet(0x02))
    out.DownCase();
  else
    out.UpCase();
  return out;
}

ZKST_String ZKSM_Entity::NameAttributes(const ZKST_String& text) {
  ZKST_String out(text);
  if (FlagIsSet(0x01))
    out.DownCase();
  else
    out.UpCase();
  return out;
}

// Runs one pass over this subtree into out, whose old text is dropped. The target pointer is put
// back on both ways out, so that it does not stay on a string of the caller that may soon be gone.
void ZKSM_Entity::Format(ZKST_String& out, long left_margin, long right_margin) {
  ZKST_String* saved = g_formatted;
  g_formatted = &out;
  g_level = 0;
  out = ZKST_String();
  try {
    // Flag 0x40 chooses the one-line form; the margins passed in then play no part.
    if (FlagIsSet(0x40)) {
      g_nopretty = 1;
      out.DisableFormatting();
    } else {
      if (FlagIsSet(0x08)) out.EnableAddCR(); else out.DisableAddCR();
      // A right margin of 0 asks for the defaults and overrides the left one as well: Format(out,
      // 10, 0) runs from 0 to 76.
      if (right_margin == 0) {
        left_margin = 0;
        right_margin = 76;
      }
      out.RightMargin(right_margin);
      out.LeftMargin(left_margin);
      out.EnableFormatting();
      g_nopretty = 0;
    }
    FormatEntity();
  } catch (...) {
    g_formatted = saved;
    throw;
  }
  g_formatted = saved;
}

// Appends one token and breaks the line first if the token would reach the right margin: at length
// 70 with margin 76, six characters give 76 >= 76 and go to a new line. The overload for
// ZKST_String follows the same steps.
void ZKSM_Entity::AppendToken(const char* text) {
  ZKST_String& out = *g_formatted;
  if (g_nopretty) {
    out += text;
    return;
  }
  const unsigned long r = out.RightMargin();
  if (r != 0) {
    // Deep nesting can push the left margin up to the right one, which leaves no room at all. The
    // right margin then moves 80 further for this token: 76 becomes 156.
    if (out.LeftMargin() >= r) out.RightMargin(static_cast<long>(r + 80));
    const unsigned long chars = Chars(text);
    if (static_cast<unsigned long>(static_cast<long>(out.LineLength()) + chars) >= out.RightMargin() &&
        out.LineLength() > out.LeftMargin())
      NewLine(0);
    // A token longer than a line gets a margin just behind its end, so the string does not break
    // it: 100 characters on an empty line raise the margin to 101.
    if (out.LineLength() + chars >= out.RightMargin()) out.RightMargin(static_cast<long>(out.LineLength() + chars + 1));
  }
  out += text;
  // The wider margin served this token only; the next one is measured against the old margin
  // again.
  if (out.RightMargin() != r) out.RightMargin(static_cast<long>(r));
}

// Skips the string conversion when the word is already in the wanted case. Blanks and punctuation
// count as capitals here, so "FROM " takes the short way.
void ZKSM_Entity::AppendKeyword(const char* text) {
  // A keyword in ASCII capitals is its own upper case.
  if (!FlagIsSet(0x02)) {
    bool capitals = true;
    for (const char* c = text; *c && capitals; ++c)
      capitals = static_cast<unsigned char>(*c) < 0x80 && !(*c >= 'a' && *c <= 'z');
    if (capitals) {
      AppendToken(text);
      return;
    }
  }
  AppendToken(KeyWordAttributes(ZKST_String(text)));
}

void ZKSM_Entity::AppendToken(const ZKST_String& text) {
  ZKST_String& out = *g_formatted;
  if (g_nopretty) {
    out += text;
    return;
  }
  const unsigned long r = out.RightMargin();
  if (r != 0) {
    if (out.LeftMargin() >= r) out.RightMargin(static_cast<long>(r + 80));
    const unsigned long chars = Chars(text.Text());
    // The second test spares a line that holds nothing beyond its indentation: breaking it again
    // would gain no room and leave an empty line.
    if (static_cast<unsigned long>(static_cast<long>(out.LineLength()) + chars) >= out.RightMargin() &&
        out.LineLength() > out.LeftMargin())
      NewLine(0);
    // A token longer than a line (a long number or name) goes on whole: the
    // line is never broken inside a token, which would make two of it.
    if (out.LineLength() + chars >= out.RightMargin()) out.RightMargin(static_cast<long>(out.LineLength() + chars + 1));
  }
  out += text;
  if (out.RightMargin() != r) out.RightMargin(static_cast<long>(r));
}

// The indent is a lasting change of the left margin, not one for this line only, so a caller must
// take it back later. On one line a blank stands in for the break, which keeps neighbouring words
// apart.
void ZKSM_Entity::NewLine(long indent) {
  if (g_nopretty) {
    AppendToken(" ");
    return;
  }
  AdjustMargin(indent);
  *g_formatted += "\n";
}

void ZKSM_Entity::AdjustMargin(long indent) {
  if (g_nopretty || indent == 0) return;
  ZKST_String& out = *g_formatted;
  const long left = static_cast<long>(out.LeftMargin()) + indent;
  // The margin stops at 0, so a step back and forth need not cancel out: from 2, -4 gives 0 and +4
  // then gives 4.
  out.LeftMargin(left < 0 ? 0 : left);
}

// Written with formatting off, so the comma stays behind its item instead of opening the next
// line, even if it passes the right margin. Formatting is switched on again only if it was on
// before.
void ZKSM_Entity::AppendComma() {
  ZKST_String& out = *g_formatted;
  if (g_nopretty || !out.IsFormatting()) {
    out += ", ";
    return;
  }
  out.DisableFormatting();
  out += ", ";
  out.EnableFormatting();
}

// The same for a single character: a bracket stays attached to the text before it.
void ZKSM_Entity::AppendChar(char c) {
  ZKST_String& out = *g_formatted;
  if (g_nopretty || !out.IsFormatting()) {
    out += c;
    return;
  }
  out.DisableFormatting();
  out += c;
  out.EnableFormatting();
}

// Breaks only when the line holds text beyond its margin; otherwise just the margin moves, so no
// empty line arises.
void ZKSM_Entity::OptionalNewLine(long indent) {
  if (g_nopretty) return;
  ZKST_String& out = *g_formatted;
  if (out.IsNotEmpty() && out.LineLength() > out.LeftMargin())
    NewLine(indent);
  else
    AdjustMargin(indent);
}

void ZKSM_Entity::OptionalBlank() {
  ZKST_String& out = *g_formatted;
  const std::string& s = out.Text();
  if (!g_nopretty && (s.empty() || s.back() == ' ' || s.back() == '\n' || s.back() == '\t' || s.back() == '('))
    return;
  AppendToken(" ");
}

// Breaks ahead of a stretch of the given length that would pass the margin. Ending exactly on the
// margin still fits here, unlike in AppendToken.
void ZKSM_Entity::CheckLength(long length) {
  if (g_nopretty) return;
  ZKST_String& out = *g_formatted;
  if (out.RightMargin() != 0 && static_cast<long>(out.LineLength()) + length > static_cast<long>(out.RightMargin()))
    NewLine(0);
}

// The separator stands before each child but the first written. A plain "," goes through
// AppendComma, anything else is a keyword such as " AND ". A start above 0 leaves out operands
// that the caller has written itself.
void ZKSM_Entity::FormatChildren(long from, const char* separator) {
  for (long i = from; i < ChildCount(); ++i) {
    if (i > from && separator) {
      if (separator[0] == ',' && separator[1] == 0)
        AppendComma();
      else
        AppendKeyword(separator);
    }
    Child(i)->FormatEntity();
  }
}

namespace {
// A construct the formatter has no text for is an error, never dropped.
[[noreturn]] void Cannot_format() { throw ZKSM_Error(7031); }
}  // namespace

// Writes the node and, by recursion, its subtree. The same Int and String slot means something
// else in each kind, so read a slot only under its case. A case that shifts the margin shifts it
// back by the same amount or restores the saved value before it returns.
void ZKSM_Entity::FormatEntity() {
  ZKST_String& out = *g_formatted;
  auto kw = [&](const char* text) { AppendKeyword(text); };
  auto need = [&](long n) {
    if (ChildCount() < n) Cannot_format();
  };
  // The indent equals the length of the word, so further lines start behind it. "FROM " at margin
  // 0: the line starts at 4, the list at 9, and -(5 + 4) leads back to 0.
  auto clause = [&](const char* word, long indent, const char* sep) {
    NewLine(4);
    kw(word);
    AdjustMargin(indent);
    FormatChildren(0, sep);
    AdjustMargin(-(indent + 4));
  };
  switch (Type()) {
    case TopEntity: FormatChildren(0, nullptr); return;
    case TableList: clause("FROM ", 5, ","); return;
    case Where: {
      if (Int(0) != 1) {
        clause("WHERE ", 6, nullptr);
        return;
      }
      // the ON condition of a join, its continuation lines under its first word
      need(1);
      kw(" ON ");
      const unsigned long left = out.LeftMargin();
      if (!g_nopretty) out.LeftMargin(static_cast<long>(out.LineLength()));
      FormatChildren(0, nullptr);
      if (!g_nopretty) out.LeftMargin(static_cast<long>(left));
      return;
    }
    case GroupBy: clause("GROUP BY ", 9, ","); return;
    case Having: clause("HAVING ", 7, nullptr); return;
    case ConnectBy: clause("CONNECT BY ", 11, nullptr); return;
    case StartWith: clause("START WITH ", 10, nullptr); return;
    case OrderBy: {
      ZKSM_Entity* p = ParentEntity();
      ZKSM_Entity* first = p && p->ChildCount() ? p->Child(0) : nullptr;
      // Behind UNION, INTERSECT or MINUS the ORDER BY sorts the combined result, so it lines up
      // with the queries instead of being indented like a clause of one of them.
      const long d = first && (first->IsSetUnion() || first->IsSetIntersect() || first->IsSetMinus()) ? 0 : 4;
      NewLine(d);
      kw("ORDER BY ");
      AdjustMargin(9);
      FormatChildren(0, ",");
      AdjustMargin(-(d + 9));
      return;
    }
    case SelectList: {
      const unsigned long left = out.LeftMargin();
      // The current column becomes the margin, so columns on further lines stand under the first
      // one.
      if (!g_nopretty) out.LeftMargin(static_cast<long>(out.LineLength()));
      FormatChildren(0, ",");
      if (!g_nopretty) out.LeftMargin(static_cast<long>(left));
      return;
    }
    case InsertList:
      NewLine(4);
      AppendChar('(');
      AdjustMargin(1);
      FormatChildren(0, ",");
      AppendChar(')');
      AdjustMargin(-5);
      return;
    case ValueList: {
      if (Int(0) == 1) {
        // the USING columns of a join
        need(1);
        kw(" USING ");
        AppendChar('(');
        FormatChildren(0, ",");
        AppendChar(')');
        return;
      }
      const unsigned long left = out.LeftMargin();
      ZKSM_Entity* p = ParentEntity();
      // Only the list directly under an INSERT gets the word VALUES and a line of its own; any
      // other, such as the right side of IN, is just a list in brackets.
      if (p && p->IsExpression() && p->Int(0) == 3) {
        NewLine(4);
        kw("VALUES ");
        AdjustMargin(6);
      }
      AppendChar('(');
      AdjustMargin(2);
      FormatChildren(0, ",");
      AppendChar(')');
      // Restored from the saved value because the two ways here moved the margin by different
      // amounts, 12 or 2.
      if (!g_nopretty) out.LeftMargin(static_cast<long>(left));
      return;
    }
    case UpdateList:
      // Int(1) tells the two uses apart: FOR UPDATE of a query, where Int(0) adds NOWAIT, or the
      // SET list of an UPDATE with one assignment per line.
      if (Int(1)) {
        NewLine(4);
        kw("FOR UPDATE");
        // the columns the statement named are all written (OF x keeps x)
        if (ChildCount()) {
          kw(" OF ");
          FormatChildren(0, ",");
        }
        if (Int(0)) kw(" NOWAIT");
        AdjustMargin(-4);
      } else {
        NewLine(4);
        kw("SET ");
        AdjustMargin(4);
        for (long i = 0; i < ChildCount(); ++i) {
          if (i) {
            AppendComma();
            NewLine(0);
          }
          Child(i)->FormatEntity();
        }
        AdjustMargin(-8);
      }
      return;
    case SortItem:
      for (long i = 0; i < ChildCount(); ++i) {
        if (i) AppendComma();
        Child(i)->FormatEntity();
        // DESC follows each expression of the item, since in SQL it applies only to the one before
        // it.
        if (Int(0)) kw(" DESC");
      }
      return;
    case Statement:
      for (long i = 0; i < ChildCount(); ++i) {
        if (i) NewLine(0);
        Child(i)->FormatEntity();
      }
      return;
    case SetUnion:
    case SetIntersect:
    case SetMinus:
      need(2);
      Child(0)->FormatEntity();
      NewLine(0);
      if (IsSetUnion()) {
        kw("UNION ");
        if (Int(0)) kw("ALL");
      } else {
        kw(IsSetIntersect() ? "INTERSECT" : "MINUS");
      }
      NewLine(0);
      Child(1)->FormatEntity();
      return;
    case QuerySpec: {
      ZKSM_Entity* p = ParentEntity();
      // Under an Expression the brackets are left to that node. Elsewhere, as for an operand of
      // UNION, the query brackets itself, which keeps its clauses apart from those of its
      // neighbour.
      const bool bare = !(p && p->IsExpression());
      if (bare) AppendToken("(");
      kw("SELECT ");
      for (long i = 0; i < ChildCount(); ++i) {
        if (Child(i)->IsSelectList() && Int(0)) kw("DISTINCT ");
        Child(i)->FormatEntity();
      }
      if (bare) AppendChar(')');
      return;
    }
    case HintList: {
      // An empty list leaves no empty comment behind.
      if (!ChildCount()) return;
      AppendToken("/*+");
      const unsigned long left = out.LeftMargin();
      if (!g_nopretty) out.LeftMargin(static_cast<long>(out.LineLength() + 1));
      for (long i = 0; i < ChildCount(); ++i) {
        AppendToken(" ");
        Child(i)->FormatEntity();
      }
      AppendToken(" */ ");
      if (!g_nopretty) out.LeftMargin(static_cast<long>(left));
      return;
    }
    case Expression: {
      const unsigned long left = out.LeftMargin();
      const long level = g_level++;
      // Int(0) is the statement's kind: 2 UPDATE, 3 INSERT, 4 DELETE, 5 a query; 1 has no word of
      // its own. Any other value is rejected.
      switch (Int(0)) {
        case 1: FormatChildren(0, nullptr); break;
        case 2:
          kw("UPDATE ");
          FormatChildren(0, nullptr);
          break;
        case 3:
          kw("INSERT INTO ");
          for (long i = 0; i < ChildCount(); ++i) {
            // The query of an INSERT ... SELECT starts on its own indented line; the margin saved
            // above undoes the step.
            if (Child(i)->IsExpression()) NewLine(4);
            Child(i)->FormatEntity();
          }
          break;
        case 4:
          kw("DELETE ");
          for (long i = 0; i < ChildCount(); ++i) {
            // FROM goes directly before the table, so a hint list ahead of it still follows
            // DELETE.
            if (Child(i)->IsTableRef()) kw("FROM ");
            Child(i)->FormatEntity();
          }
          break;
        case 5:
          // The first expression of the pass stands bare; a later query is a subquery and needs
          // its brackets.
          if (level) AppendToken("(");
          FormatChildren(0, nullptr);
          if (Int(1)) {
            NewLine(0);
            kw(" WITH READ ONLY");
          }
          if (level) AppendChar(')');
          break;
        default: Cannot_format();
      }
      if (!g_nopretty) out.LeftMargin(static_cast<long>(left));
      return;
    }
    case TableRef: {
      if (static_cast<ZKSM_TableRef&>(*this).JoinKind()) {
        // a join: each JOIN starts a line under FROM; the joined table follows it
        const std::string words = static_cast<ZKSM_TableRef&>(*this).JoinText();
        if (words.empty()) Cannot_format();
        need(2);
        Child(0)->FormatEntity();
        // Takes back the 5 columns that the FROM clause added for its word.
        NewLine(-5);
        kw((words + " ").c_str());
        // a joined subquery lays its clauses out under its own parenthesis
        const unsigned long left = out.LeftMargin();
        if (!g_nopretty) out.LeftMargin(static_cast<long>(out.LineLength()));
        Child(1)->FormatEntity();
        if (!g_nopretty) out.LeftMargin(static_cast<long>(left));
        AdjustMargin(5);
        // Whatever follows the two tables, the ON condition or the USING columns, writes its own
        // keyword.
        for (long i = 2; i < ChildCount(); ++i) Child(i)->FormatEntity();
        return;
      }
      // A derived table: the only text of its own is the alias in String(1), behind the subquery.
      if (Int(1)) {
        need(1);
        Child(0)->FormatEntity();
        if (String(1).IsNotEmpty()) AppendToken(ZKST_String(" " + Name_of(String(1)).Text()));
        return;
      }
      // Owner, table, link and alias are joined into one token, so a line break cannot fall
      // between them.
      std::string t;
      if (String(0).IsNotEmpty()) t += Name_of(String(0)).Text() + ".";
      t += Name_of(Name()).Text();
      if (String(4).IsNotEmpty()) t += Link_text(String(4).Text());
      if (String(1).IsNotEmpty()) t += " " + Name_of(String(1)).Text();
      AppendToken(ZKST_String(t));
      return;
    }
    case ColumnRef: {
      // An expression with an alias: the child is written first, then the name behind a blank.
      if (Int(2)) {
        need(1);
        Child(0)->FormatEntity();
        AppendToken(ZKST_String(" " + Name_of(Name()).Text()));
        return;
      }
      std::string t;
      if (String(0).IsNotEmpty()) t += Name_of(String(0)).Text() + ".";
      if (String(2).IsNotEmpty()) t += Name_of(String(2)).Text() + ".";
      // Three ways to write the name: with Int(12) only its case is set, with Int(6) or Int(3) it
      // goes out exactly as stored, and otherwise BuildName decides.
      if (Int(12))
        t += NameAttributes(Name()).Text();
      else if (Int(6) || Int(3))
        t += Name().Text();
      else
        t += Name_of(Name()).Text();
      if (Int(4)) t += " (+)";
      AppendToken(ZKST_String(t));
      return;
    }
    case Parameter: {
      // A bind's name: a plain one (letters, digits, "_", "$", "#") as a
      // name; any other (read from ":'...'", its text as it stood between
      // the quotes) in its quotes again, so that it reads back the same.
      const std::string& n = Name().Text();
      // The second test admits numbered binds such as :1, which fail Plain_word for want of a
      // leading letter. A name like 1a passes neither test and is quoted.
      if (Plain_word(n) || (!n.empty() && n.find_first_not_of("0123456789") == std::string::npos)) {
        AppendToken(ZKST_String(":" + NameAttributes(Name()).Text()));
        return;
      }
      AppendToken(ZKST_String(":'" + n + "'"));
      return;
    }
    case Function: {
      if (Int(5)) {
        // CASE [operand] WHEN w THEN t ... [ELSE e] END
        const long first = Int(6) ? 1 : 0, last = ChildCount() - (Int(7) ? 1 : 0);
        // What lies between operand and ELSE must be whole WHEN/THEN pairs, at least one. CASE x
        // WHEN 1 THEN a ELSE b END has 4 children: first is 1, last is 3, one pair.
        if (last - first < 2 || (last - first) % 2 != 0) Cannot_format();
        kw("CASE ");
        if (first) {
          Child(0)->FormatEntity();
          AppendToken(" ");
        }
        for (long i = first; i < last; i += 2) {
          kw("WHEN ");
          Child(i)->FormatEntity();
          kw(" THEN ");
          Child(i + 1)->FormatEntity();
          AppendToken(" ");
        }
        if (Int(7)) {
          kw("ELSE ");
          Child(last)->FormatEntity();
          AppendToken(" ");
        }
        kw("END");
        return;
      }
      if (Int(8)) {
        // CAST (value AS type)
        if (ChildCount() != 1 || !String(2).IsNotEmpty()) Cannot_format();
        kw("CAST");
        AppendChar('(');
        Child(0)->FormatEntity();
        kw(" AS ");
        AppendToken(KeyWordAttributes(String(2)));
        AppendChar(')');
        return;
      }
      std::string t;
      if (String(0).IsNotEmpty()) t += Name_of(String(0)).Text() + ".";
      if (String(1).IsNotEmpty()) t += Name_of(String(1)).Text() + ".";
      // A name that is no bare word (one read from a quoted text) in quotes.
      t += Plain_word(Name().Text()) ? KeyWordAttributes(Name()).Text() : Name_of(Name()).Text();
      // the early break is a layout aid of the pretty form only
      if (!g_nopretty && out.RightMargin() != 0 &&
          static_cast<unsigned long>(static_cast<long>(out.LineLength()) + Chars(t) + 5) >= out.RightMargin() &&
          out.LineLength() > out.LeftMargin())
        NewLine(0);
      AppendToken(ZKST_String(t));
      // Without arguments no brackets are written, so a function such as SYSDATE stays a bare
      // word.
      if (ChildCount()) {
        AppendChar('(');
        if (Int(1)) kw("DISTINCT ");
        FormatChildren(0, ",");
        AppendChar(')');
      }
      return;
    }
    case Literal:
      switch (Int(0)) {
        case 1: {
          std::string t = "'";
          // A quote inside the text is doubled, as SQL requires: it's becomes 'it''s'.
          for (char c : String(0).Text()) {
            t += c;
            if (c == '\'') t += '\'';
          }
          AppendToken(ZKST_String(t + "'"));
          return;
        }
        case 2: AppendToken(String(0)); return;
        // With Int(2) set the stored text is written unchanged; otherwise the text is made anew
        // from the number, not from the rounded string.
        case 3: AppendToken(Int(2) ? String(0) : ZKST_String(Float_text(Flt(0)))); return;
        default: Cannot_format();
      }
    case Hint: {
      AppendToken(KeyWordAttributes(String(0)));
      auto& h = static_cast<ZKSM_Hint&>(*this);
      if (!h.NameCount()) return;
      AppendToken(" (");
      for (long i = 0; i < h.NameCount(); ++i) {
        if (i) AppendToken(" ");
        AppendToken(NameAttributes(*h.GetName(i)));
      }
      // Up to two numbers follow the names for this hint: 0 ends them, a negative one is written
      // as DEFAULT. Int(1) = 4 and Int(2) = -1 give ", 4, DEFAULT".
      if (Int(0) == 19) {
        // a parameter that was not given is not written (no empty ", ")
        for (long k = 1; k <= 2; ++k) {
          const long p = Int(k);
          if (p == 0) break;
          AppendComma();
          if (p > 0)
            AppendToken(ZKST_String(std::to_string(static_cast<int>(p))));
          else
            kw("DEFAULT");
        }
      }
      AppendChar(')');
      return;
    }
    case Operator: {
      const long code = Int(0);
      auto op = [&] { AppendToken(KeyWordAttributes(ZKST_String(" " + Name().Text() + " "))); };
      if (code == 24) {
        need(1);
        AppendToken(Name());
        // A prefix operator would otherwise take only the first part of its operand: -(a + b) must
        // not become -a + b. The brackets also keep two minus signs from meeting and starting a
        // comment.
        const bool paren = Is_operator(Child(0));
        if (paren) AppendChar('(');
        Child(0)->FormatEntity();
        if (paren) AppendChar(')');
        return;
      }
      need(2);
      if (code == 13 || code == 14 || code == 26) {
        // a left operand that is itself * or / reads back the same without parentheses
        const long left_code = Is_operator(Child(0)) ? Child(0)->Int(0) : 0;
        const bool paren1 = Is_operator(Child(0)) && !(Child(0)->IsOperator() && (left_code == 13 || left_code == 14));
        if (paren1) AppendChar('(');
        Child(0)->FormatEntity();
        if (paren1) AppendChar(')');
        op();
        // A right operand that is an operator is always bracketed here, because these operators
        // group from the left: a / (b * c) is not a / b * c.
        const bool paren2 = Is_operator(Child(1));
        if (paren2) AppendToken("(");
        Child(1)->FormatEntity();
        if (paren2) AppendToken(")");
        return;
      }
      Child(0)->FormatEntity();
      op();
      Child(1)->FormatEntity();
      return;
    }
    case RelOperator: {
      const long code = Int(0);
      auto op = [&] { AppendToken(KeyWordAttributes(ZKST_String(" " + Name().Text() + " "))); };
      auto enclosed = [&](ZKSM_Entity* c) {
        // OR binds weaker than AND, so (a OR b) AND c needs its brackets; an AND inside an AND
        // does not.
        const bool paren = c->IsRelOperator() && c->Int(0) == 10;
        if (paren) AppendChar('(');
        c->FormatEntity();
        if (paren) AppendChar(')');
      };
      switch (code) {
        case 7:
        case 8:
          need(1);
          Child(0)->FormatEntity();
          kw(code == 7 ? " IS NULL" : " IS NOT NULL");
          return;
        case 9:
          need(2);
          enclosed(Child(0));
          // Steps back by the width of "AND ", so the conditions line up. With WHERE at column 4
          // the first condition starts at 10, AND at 6 and the next condition at 10 again.
          NewLine(-4);
          kw("AND ");
          AdjustMargin(4);
          enclosed(Child(1));
          return;
        case 10:
          need(2);
          Child(0)->FormatEntity();
          NewLine(-4);
          // The second blank makes OR as wide as "AND ", for the same alignment.
          kw("OR  ");
          AdjustMargin(4);
          Child(1)->FormatEntity();
          return;
        case 15: {
          need(1);
          AppendToken(KeyWordAttributes(ZKST_String(Name().Text() + " ")));
          // NOT binds tighter than AND and OR: such an operand keeps its brackets
          const bool paren = Child(0)->IsRelOperator() && (Child(0)->Int(0) == 9 || Child(0)->Int(0) == 10);
          if (paren) AppendChar('(');
          Child(0)->FormatEntity();
          if (paren) AppendChar(')');
          return;
        }
        case 16:
          need(2);
          Child(0)->FormatEntity();
          kw(" IN ");
          // The right side brings its own brackets, whether it is a value list or a subquery.
          FormatChildren(1, ",");
          return;
        case 17:
          need(3);
          Child(0)->FormatEntity();
          kw(" BETWEEN ");
          // Writes both bounds with the word between them: x BETWEEN 1 AND 5 has x, 1 and 5 as its
          // three children.
          FormatChildren(1, " AND ");
          return;
        case 18:
          need(2);
          Child(0)->FormatEntity();
          op();
          Child(1)->FormatEntity();
          if (ChildCount() > 2) {
            kw(" ESCAPE ");
            Child(2)->FormatEntity();
          }
          return;
        case 19:
        case 20:
        case 21:
        case 27:
          // These stand before their operand and take none on the left; the brackets come from the
          // operand itself.
          AppendToken(KeyWordAttributes(ZKST_String(Name().Text() + " ")));
          FormatChildren(0, ",");
          return;
        default:
          need(2);
          Child(0)->FormatEntity();
          op();
          Child(1)->FormatEntity();
          return;
      }
    }
    // A kind without a case here has no text of its own; its children are written one after the
    // other.
    default: FormatChildren(0, nullptr); return;
  }
}

void ZKSM_Sql::Format(long left_margin, long right_margin) {
  MakeRoot();
  // Held for the whole pass, because the flags and the state of the pass are shared by the
  // process; a second pass in another thread waits here.
  ZKUT_Lock hold;
  ZKSM_Entity::Flags(m_flags);
  ZKST_String text;
  m_query_tree->Format(text, left_margin, right_margin);
  // Assigned only after the whole tree was written, so a construct that throws leaves the old
  // statement text in place.
  m_statement = ZKST_String(text.Text());
}
