/*
 * Holds a database view as loaded and as edited, and writes the CREATE statement that stores it.
 * LoadFromCatalog reads the pieces with separate queries, and SplitViewText cuts a closing
 * restriction clause off the stored text so that it can be edited as a flag. Setters are followed
 * by the change checks, which compare with the loaded values and refresh the statement text
 * through UpdateModified and Apply(0). Commit hands Validate, Apply(1) and the acceptance of the
 * edits to CommitChecked. Several names enter the statement as typed, which is why Validate
 * belongs before Apply(1).
 */
#include "qvos/qvosview.h"

#include <cctype>
#include <string>
#include <vector>

#include "plat/admin/qvxnmsgdlg.h"
#include "plat/ui/waitcursor.h"
#include "qvos/qvosident.h"
#include "qvos/qvosvwpg.h"
#include "qvosobjectsupport.h"

using qvos::detail::Cell;
using qvos::detail::Guarded;
using qvos::detail::Query;

namespace {

constexpr QvoType kViewKind = 54;
constexpr UINT kCaption = 42625;
constexpr UINT kMsgBadName = 1000;
constexpr UINT kMsgBadQuery = 3802;
constexpr UINT kMsgDropView = 3801;

// Bytes from 0x80 up count as letters, so a name with multi-byte characters stays one word. The
// unsigned parameter matters: isalnum is not defined for negative character values.
bool IsWordChar(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80; }
bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

struct Token {
  // Offset in the original text, by which SplitViewText cuts it.
  size_t begin;
  std::string upper;  // words upper-cased; a quoted name as it stands
};

// The words and quoted names of a text outside literals and comments, in one
// pass (an unclosed literal or comment runs to the end of the text).
std::vector<Token> Tokens(const std::string& s) {
  // Literals and comments are stepped over and leave no token, so a WITH READ ONLY inside them
  // cannot be taken for the clause. Each branch moves i forward, which is what ends the loop.
  std::vector<Token> out;
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    const unsigned char c = s[i];
    if (c == '\'') {
      for (++i; i < n; ++i) {
        if (s[i] == '\'') {
          // A doubled quote stays inside the literal: in 'it''s' the quotes at 3 and 4 are passed
          // together and the literal ends at 6.
          if (i + 1 < n && s[i + 1] == '\'') {
            ++i;
            continue;
          }
          ++i;
          break;
        }
      }
    } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
      while (i < n && s[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      const size_t e = s.find("*/", i + 2);
      i = e == std::string::npos ? n : e + 2;
    } else if (c == '"') {
      const size_t e = s.find('"', i + 1);
      const size_t end = e == std::string::npos ? n : e + 1;
      // Kept with its quotes, so a column named "WITH" does not equal the keyword WITH.
      out.push_back({i, s.substr(i, end - i)});
      i = end;
    } else if (IsWordChar(c)) {
      size_t e = i;
      while (e < n && IsWordChar(s[e])) ++e;
      std::string w = s.substr(i, e - i);
      for (char& ch : w) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      out.push_back({i, std::move(w)});
      i = e;
    } else if (IsBlank(c)) {
      ++i;
    } else {
      // Other characters become tokens of their own. A semicolon after ONLY is therefore the last
      // token, and the clause is not recognised.
      out.push_back({i, std::string(1, static_cast<char>(c))});
      ++i;
    }
  }
  return out;
}

bool TailIs(const std::vector<Token>& t, std::initializer_list<const char*> words, size_t& first) {
  if (t.size() < words.size()) return false;
  // Written before the words are compared, so it has a meaning only when true is returned. For
  // SELECT A FROM T WITH READ ONLY, 7 tokens less 3 give 4, the index of WITH.
  first = t.size() - words.size();
  size_t k = first;
  for (const char* w : words)
    if (t[k++].upper != w) return false;
  return true;
}

// Every alias, constraint, type name and attribute reaches the statement as
// typed, so each must be a valid identifier.
bool ValidNames(const CString& commaList) {
  // An empty list means that no names were given, and passes. "A, B" is cut at the comma into "A"
  // and " B", and the blank is trimmed before the check.
  if (commaList.IsEmpty()) return true;
  const std::string& s = commaList.str();
  size_t start = 0;
  for (;;) {
    const size_t comma = s.find(',', start);
    CString piece(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    piece.Trim();
    if (!QvxnString::IsValidTamberID(piece)) return false;
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

CString LoadedText(UINT number, const char* catalogue) {
  QvxnString m;
  m.LoadMessage(number, catalogue, 0);
  return m;
}

}  // namespace

namespace qvos {

// Looks at the last tokens alone. In "SELECT A FROM T WITH READ ONLY" the word WITH begins at 16,
// so the query becomes the first 16 characters, closing blank included, and readOnly is 1. A text
// without a recognised clause comes back whole. What follows the clause, such as a comment, is cut
// off with it.
ViewTextParts SplitViewText(const CString& stored) {
  ViewTextParts parts;
  parts.query = stored;
  const std::string& s = stored.str();
  const std::vector<Token> t = Tokens(s);
  size_t with = 0;
  if (TailIs(t, {"WITH", "READ", "ONLY"}, with)) {
    parts.readOnly = 1;
  } else if (TailIs(t, {"WITH", "CHECK", "OPTION"}, with)) {
    parts.checkOption = 1;
  } else if (t.size() >= 5 && t[t.size() - 5].upper == "WITH" && t[t.size() - 4].upper == "CHECK" &&
             t[t.size() - 3].upper == "OPTION" && t[t.size() - 2].upper == "CONSTRAINT" &&
             (t.back().upper[0] == '"' || IsWordChar(static_cast<unsigned char>(t.back().upper[0])))) {
    // The constraint name is recognised but not returned; LoadFromCatalog gets it from a query of
    // its own.
    with = t.size() - 5;
    parts.checkOption = 1;
  } else {
    return parts;
  }
  const size_t at = t[with].begin;
  // The clause stands after a blank: "x||WITH" or a text that starts with it is no clause.
  if (at == 0 || !IsBlank(static_cast<unsigned char>(s[at - 1]))) {
    parts.checkOption = parts.readOnly = 0;
    return parts;
  }
  parts.query = CString(s.substr(0, at));
  return parts;
}

}  // namespace qvos

QvosView::QvosView() : QvoSchemaObject(kViewKind) {
  RestoreLoaded();
  CString caption;
  caption.LoadString(kCaption);
  SetDialogCaption(caption);
}

// Working values of the source become loaded values here, and RestoreLoaded then clears the flags,
// so edits taken over this way do not show as changes in the copy.
QvosView::QvosView(const QvosView& other) : QvoSchemaObject(other) {
  loadedReplace_ = other.replace_;
  loadedForce_ = other.force_;
  loadedQueryText_ = other.queryText_;
  loadedCheckOption_ = other.checkOption_;
  loadedReadOnly_ = other.readOnly_;
  loadedConstraint_ = other.constraint_;
  loadedStatus_ = other.status_;
  loadedTypeSchema_ = other.typeSchema_;
  loadedTypeName_ = other.typeName_;
  loadedObjectIdDefault_ = other.objectIdDefault_;
  RestoreLoaded();
  CString caption;
  caption.LoadString(kCaption);
  SetDialogCaption(caption);
}

QvosView::~QvosView() = default;

QvoResult QvosView::Init(LPCTSTR name, CoWubSes* session, long flags) {
  QvoResult r = QvoSchemaObject::Init(name, session, flags);
  if (r.Failed()) return r;
  if (!IsCreating()) return LoadFromCatalog();
  return r;
}

QvoResult QvosView::Reinit(long flags) {
  QvoResult r = QvoSessObject::Reinit(flags);
  if (r.Failed()) return r;
  return LoadFromCatalog();
}

// Must agree with GetPageAt, which gives a page for index 1 in advanced mode alone.
int QvosView::GetNumPages() { return IsAdvMode() ? 2 : 1; }

// The aliases page is never handed out: a program that wants it makes it.
QvoPropertyPage* QvosView::GetPageAt(int index) {
  if (index == 0) return new QvosVWGeneralPage(this);
  if (index == 1 && IsAdvMode()) return new QvosVWAdvancedPage(this);
  return nullptr;
}

QvoResult QvosView::SetViewName(LPCTSTR name) {
  QvoResult r = SetObjectName(name ? name : "");
  if (r.Succeeded()) UpdateModified();
  return r;
}

QvoResult QvosView::SetViewSchema(LPCTSTR schema) {
  QvoResult r = SetSchemaName(schema);
  if (r.Succeeded()) UpdateModified();
  return r;
}

// Without a session this is 0, and AsObjectClause then leaves the object type out of the
// statement.
int QvosView::ObjectsOption() {
  CoWubSes* s = GetSession();
  return s && s->IsOptionSupported(1) == 1 ? 1 : 0;
}

int QvosView::IsObjectView() { return ObjectsOption() && !typeSchema_.IsEmpty() && !typeName_.IsEmpty() ? 1 : 0; }

int QvosView::ObjectIDSpecified() { return ObjectsOption() && (objectIdDefault_ || !objectIdAttrs_.IsEmpty()) ? 1 : 0; }

int QvosView::SameObjectIDAttrList(const CStringList& a, const CStringList& b) { return qvos::detail::SameList(a, b); }

// ---- loading ----

QvoResult QvosView::LoadFromCatalog() {
  CoWubSes* session = GetSession();
  const CString owner = GetSchemaName(), name = GetObjectName();
  auto params = [&] {
    QveParamSet p;
    p.AddItem(owner.str());
    p.AddItem(name.str());
    return p;
  };
  QvoResult first = QvoResult::SUCCESS;
  // Remembers the first failure while the remaining queries still run, so one refused query does
  // not keep the rest from loading.
  auto keep = [&](const QvoResult& r) {
    if (r.Failed() && first.Succeeded()) first = r;
  };
  keep(Guarded([&] {
    QveParamSet p = params();
    auto rows = Query(session, "GetGenViewDetails", p);
    loadedReplace_ = 1;
    loadedForce_ = 0;
    const qvos::ViewTextParts parts = qvos::SplitViewText(Cell(rows, 0, 2));
    loadedQueryText_ = parts.query;
    loadedCheckOption_ = parts.checkOption;
    loadedReadOnly_ = parts.readOnly;
  }));
  keep(Guarded([&] {
    QveParamSet p = params();
    loadedStatus_ = Cell(Query(session, "GetStatusOfView", p), 0, 0);
  }));
  keep(Guarded([&] {
    QveParamSet p = params();
    loadedConstraint_ = Cell(Query(session, "ConstraintList", p), 0, 0);
  }));
  keep(Guarded([&] {
    QveParamSet p = params();
    auto rows = Query(session, "ColumnList", p);
    CString joined;
    // Columns ID and NAME give "ID, NAME", the form that ValidNames takes apart and AliasesClause
    // puts in parentheses.
    for (int r = 0; rows && r < rows->NumRows(); ++r) {
      if (r) joined += ", ";
      joined += rows->GetItem(r, 0);
    }
    loadedAliases_ = joined;
  }));
  if (ObjectsOption()) {
    keep(Guarded([&] {
      QveParamSet p = params();
      auto rows = Query(session, "GetObjectViewDetails", p);
      loadedTypeSchema_ = Cell(rows, 0, 2);
      loadedTypeName_ = Cell(rows, 0, 3);
      loadedObjectIdDefault_ = 0;
      // Cleared first, as AddTail below would otherwise add to the list of an earlier load.
      loadedObjectIdAttrs_.RemoveAll();
      CString oid(Cell(rows, 0, 4));
      oid.Trim();
      // The cell holds either the word DEFAULT or attribute names: "A, B" is cut into A and B, and
      // each goes through GetTamberId. An empty cell leaves the flag at 0 and the list empty.
      if (oid == "DEFAULT") {
        loadedObjectIdDefault_ = 1;
      } else if (!oid.IsEmpty()) {
        const std::string& s = oid.str();
        size_t start = 0;
        for (;;) {
          const size_t comma = s.find(',', start);
          CString piece(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
          piece.TrimLeft();
          loadedObjectIdAttrs_.AddTail(QvxnString::GetTamberId(piece));
          if (comma == std::string::npos) break;
          start = comma + 1;
        }
      }
    }));
  }
  // Runs after failures too, and replaces unsaved edits with what the loaded fields now hold.
  RestoreLoaded();
  return first;
}

void QvosView::RestoreLoaded() {
  replace_ = loadedReplace_;
  force_ = loadedForce_;
  queryText_ = loadedQueryText_;
  checkOption_ = loadedCheckOption_;
  readOnly_ = loadedReadOnly_;
  constraint_ = loadedConstraint_;
  status_ = loadedStatus_;
  aliases_ = loadedAliases_;
  typeSchema_ = loadedTypeSchema_;
  typeName_ = loadedTypeName_;
  objectIdDefault_ = loadedObjectIdDefault_;
  qvos::detail::CopyList(loadedObjectIdAttrs_, objectIdAttrs_);
  replaceChanged_ = forceChanged_ = queryChanged_ = checkOptionChanged_ = readOnlyChanged_ = constraintChanged_ =
      aliasesChanged_ = objectTypeChanged_ = 0;
}

void QvosView::AcceptChanges() {
  loadedReplace_ = replace_;
  loadedForce_ = force_;
  loadedQueryText_ = queryText_;
  loadedCheckOption_ = checkOption_;
  loadedReadOnly_ = readOnly_;
  loadedConstraint_ = constraint_;
  loadedStatus_ = status_;
  loadedAliases_ = aliases_;
  loadedTypeSchema_ = typeSchema_;
  loadedTypeName_ = typeName_;
  loadedObjectIdDefault_ = objectIdDefault_;
  qvos::detail::CopyList(objectIdAttrs_, loadedObjectIdAttrs_);
  replaceChanged_ = forceChanged_ = queryChanged_ = checkOptionChanged_ = readOnlyChanged_ = constraintChanged_ =
      aliasesChanged_ = objectTypeChanged_ = 0;
}

// ---- change checks ----

void QvosView::CheckReplaceModified() {
  replaceChanged_ = replace_ != loadedReplace_;
  UpdateModified();
}
void QvosView::CheckForceModified() {
  forceChanged_ = force_ != loadedForce_;
  UpdateModified();
}
void QvosView::CheckQueryTextModified() {
  queryChanged_ = queryText_ != loadedQueryText_;
  UpdateModified();
}
void QvosView::CheckReadOnlyModified() {
  readOnlyChanged_ = readOnly_ != loadedReadOnly_;
  UpdateModified();
}
void QvosView::CheckCheckOptionModified() {
  checkOptionChanged_ = checkOption_ != loadedCheckOption_;
  UpdateModified();
}
void QvosView::CheckConstraintModified() {
  constraintChanged_ = constraint_ != loadedConstraint_;
  UpdateModified();
}
void QvosView::CheckAliasesModified() {
  aliasesChanged_ = aliases_ != loadedAliases_;
  UpdateModified();
}
void QvosView::CheckObjectTypeModified() {
  // Type and object identifier share one flag, since AsObjectClause writes them as one clause.
  objectTypeChanged_ = !(typeSchema_ == loadedTypeSchema_ && typeName_ == loadedTypeName_ &&
                         objectIdDefault_ == loadedObjectIdDefault_ &&
                         SameObjectIDAttrList(objectIdAttrs_, loadedObjectIdAttrs_));
  UpdateModified();
}

void QvosView::UpdateModified() {
  // Stays 0 for a new view, which still gets its statement text: the branch below empties the text
  // for an unchanged existing view alone.
  const int modified = !IsCreating() && (replaceChanged_ || forceChanged_ || queryChanged_ || checkOptionChanged_ ||
                                         readOnlyChanged_ || constraintChanged_ || aliasesChanged_ ||
                                         objectTypeChanged_);
  if (!modified && !IsCreating())
    SetSQLText("");
  else
    Apply(0);
  SetModified(modified);
}

// ---- clauses ----

QvxnString QvosView::ReplaceClause() { return replace_ ? "OR REPLACE " : ""; }

QvxnString QvosView::ForceClause() { return force_ ? "FORCE " : ""; }

// An existing view is re-created with its alias list: without it the columns
// would take the names of the query's expressions.
QvxnString QvosView::AliasesClause() {
  if (aliases_.IsEmpty()) return "";
  return " (" + aliases_ + ")";
}

// An existing object view keeps its OF clause: without it the view would be
// re-created as a plain view.
QvxnString QvosView::AsObjectClause() {
  if (!ObjectsOption() || typeSchema_.IsEmpty() || typeName_.IsEmpty()) return "";
  QvxnString out = " OF " + typeSchema_ + "." + typeName_;
  // Attributes win over the default flag when both are set: type S.T with attribute A gives " OF
  // S.T WITH OBJECT OID (A)".
  if (!objectIdAttrs_.IsEmpty())
    out += " WITH OBJECT OID (" + qvos::detail::JoinList(objectIdAttrs_) + ")";
  else if (objectIdDefault_)
    out += " WITH OBJECT OID DEFAULT";
  return out;
}

QvxnString QvosView::WithClause() {
  QvxnString out;
  if (readOnly_) out += " READ ONLY";
  if (checkOption_) out += " CHECK OPTION";
  // WITH is added only when an option follows it. The check option alone gives " WITH CHECK
  // OPTION", which ConstraintClause then continues.
  return out.IsEmpty() ? out : QvxnString(" WITH" + out);
}

QvxnString QvosView::ConstraintClause() {
  if (!checkOption_ || constraint_.IsEmpty()) return "";
  return " CONSTRAINT " + constraint_;
}

// ---- commit and drop ----

QvoResult QvosView::Validate() {
  QvoResult r;
  // An existing name is not tested, because Apply quotes it. The constraint and type tests further
  // down use the conditions of their clause methods, so a value that will not be written cannot
  // block the commit.
  bool ok = !IsCreating() || QvxnString::IsValidTamberID(GetObjectName());
  // Names the user typed reach the statement as they stand: each must be an identifier.
  ok = ok && QvxnString::IsValidTamberID(GetSchemaName()) && ValidNames(aliases_);
  ok = ok && (!checkOption_ || constraint_.IsEmpty() || QvxnString::IsValidTamberID(constraint_));
  if (ok && ObjectsOption() && !typeSchema_.IsEmpty() && !typeName_.IsEmpty()) {
    ok = QvxnString::IsValidTamberID(typeSchema_) && QvxnString::IsValidTamberID(typeName_);
    for (POSITION p = objectIdAttrs_.GetHeadPosition(); ok && p;)
      ok = QvxnString::IsValidTamberID(objectIdAttrs_.GetNext(p));
  }
  if (!ok) {
    r.SetFailure("QVS", kMsgBadName, 11, 0);
    return r;
  }
  // The restriction clauses follow the query: it must not end the statement
  // itself, nor leave a comment or a quote open that would swallow them.
  const qvos::QueryEnding end = qvos::ReadQueryEnding(queryText_);
  if (end.semicolon || end.openComment || end.openQuote) {
    r.SetFailure("QVS", kMsgBadQuery, 11, 0);
    return r;
  }
  return QvoResult::SUCCESS;
}

QvoResult QvosView::Apply(int execute) {
  QvoResult r = Guarded([&] {
    CoWubSes* session = GetSession();
    if (!session) throw std::runtime_error("no session");
    QveParamSet p;
    p.AddItem(ReplaceClause().str());
    p.AddItem(ForceClause().str());
    p.AddItem(GetSchemaName().str());
    CString name = GetObjectName();
    // A stored name has to match exactly and goes out quoted; a new one goes out as typed, having
    // passed Validate on a commit.
    if (!IsCreating()) {
      CString quoted;
      name = qvos::QuoteStoredName(name, quoted) ? quoted : CString("\"" + name + "\"");
    }
    p.AddItem(name.str());
    p.AddItem(AliasesClause().str());
    p.AddItem(AsObjectClause().str());
    const QvxnString with = WithClause(), constraint = ConstraintClause();
    // A query ending in a "--" comment gets a line end: the clauses after it stand on a line of their own.
    QvxnString query = queryText_;
    // The line end is added to a copy, so it does not enter queryText_ or count as an edit.
    if (!(with.IsEmpty() && constraint.IsEmpty()) && qvos::ReadQueryEnding(query).lineComment) query += "\n";
    p.AddItem(execute ? QvxnString::StripCR(query).str() : QvxnString::InsertCR(query).str());
    p.AddItem(with.str());
    p.AddItem(constraint.str());
    if (execute) {
      // Running the statement leaves the shown text alone; the other mode fetches the text without
      // creating the view.
      session->DoVoidSQLAction("CreateView", &p, nullptr);
    } else {
      std::string text;
      session->DoSQLActionText("CreateView", &text, &p, nullptr);
      SetSQLText(text.c_str());
    }
  });
  // In both modes a failure replaces the shown text with a message, and the caller still gets the
  // result.
  if (r.Failed()) SetSQLText(LoadedText(qvos::detail::kMsgStatementFailed, "QVX"));
  return r;
}

QvoResult QvosView::Commit() {
  return qvos::detail::CommitChecked(
      *this, [&] { return Validate(); }, [&] { return Apply(1); },
      [&] {
        // AcceptChanges has to come first: it clears the flags from which UpdateModified then
        // works out that nothing is modified and, for an existing view, empties the statement
        // text.
        AcceptChanges();
        UpdateModified();
      });
}

QvoResult QvosView::Drop() {
  return qvos::detail::DropAfterQuestion(GetSession(), kMsgDropView, GetObjectName(), "DropView", [&](QveParamSet& p) {
    p.AddItem(GetSchemaName().str());
    p.AddItem(qvos::detail::StoredName(GetObjectName()).str());
  });
}
