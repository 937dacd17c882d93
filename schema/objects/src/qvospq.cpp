/*
 * Loads, edits, creates, compiles and drops stored functions, procedures, packages and package
 * bodies. The base class does the work and asks small subclasses for keyword, display name and
 * query name. source_ is the edited text and loadedSource_ the text it is compared with; their
 * difference drives the modified state and the statement preview. RunCreate builds that preview or
 * executes the statement, and Commit and Compile both go through it. Session errors are turned
 * into results instead of leaving these methods.
 */
#include "qvos/qvospq.h"

#include "qvos/qvosquery.h"

#include <cctype>
#include <memory>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvopropertysheet.h"
#include "plat/admin/qvxndate.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/waitcursor.h"
#include "qvos/qvospqge.h"
#include "qvosobjectsupport.h"

using qvos::Query;
using qvos::detail::StatementName;

namespace {

// Numbers of the "QVS" facility except where noted.
constexpr UINT kMsgBadName = 1000;
constexpr UINT kMsgDrop = 1801;
constexpr UINT kMsgRecompileFailed = 1802;
constexpr UINT kMsgLoadFailed = 1803;
constexpr UINT kMsgSourcePlaceholder = 1901;
constexpr UINT kMsgUnexpected = 4001;
constexpr UINT kMsgNoStatement = 1200;  // of "QVX"

// Callers receive a reference, so the empty text has to be static to outlive the call.
const QvxnString& Empty() {
  static const QvxnString s;
  return s;
}

QvxnString Message(UINT number, LPCTSTR facility) {
  QvxnString m;
  m.LoadMessage(number, facility, 0);
  return m;
}

CString Upper(const CString& s) {
  CString u(s);
  u.MakeUpper();
  return u;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The owner and name as a statement takes them: a new unit's as typed (the
// server reads them), a stored unit's quoted where the server would read
// them otherwise, so that a name created quoted reaches its replace, compile
// and drop unchanged.
void AddNames(QveParamSet& p, const QvosPLSQLObject& unit) {
  if (unit.IsCreating()) {
    p.AddItem(unit.GetSchemaName().str());
    p.AddItem(unit.GetObjectName().str());
  } else {
    p.AddItem(StatementName(unit.GetSchemaName()).str());
    p.AddItem(StatementName(unit.GetObjectName()).str());
  }
}

// A session failure as a result: the server's text with cause 8, anything
// else message 4001 with the given cause.
QvoResult Failure(std::exception_ptr e, int otherCause) {
  QvoResult r;
  try {
    std::rethrow_exception(e);
  } catch (const COleDispatchException& x) {
    r.SetFailure(x.m_strDescription.c_str(), 8, 0);
  } catch (const std::exception&) {
    r.SetFailure("QVS", kMsgUnexpected, otherCause, 0);
  } catch (...) {
    QmrAssertFailedLine("qvospq", __LINE__);
    r.SetFailure("QVS", kMsgUnexpected, otherCause, 0);
  }
  return r;
}

}  // namespace

QvosPLSQLObject::QvosPLSQLObject(QvoType type) : QvoSchemaObject(type) {
  source_ = loadedSource_;
  sourceModified_ = 0;
}

// The copy takes the text without the old name after its closing END and starts unmodified. The
// loaded flag is copied too: if it is set, Load keeps this text instead of reading the source from
// the server.
QvosPLSQLObject::QvosPLSQLObject(const QvosPLSQLObject& other)
    : QvoSchemaObject(other),
      compressed_(other.compressed_),
      wrapped_(other.wrapped_),
      sourceLoaded_(other.sourceLoaded_) {
  CopySource(other.source_, other.GetObjectName());
  source_ = loadedSource_;
  sourceModified_ = 0;
}

QvosPLSQLObject::~QvosPLSQLObject() = default;

// Kinds whose recompile words differ from their keyword override these two; the others recompile
// under their own keyword with an empty second word.
const QvxnString& QvosPLSQLObject::GetRecompileType() const { return GetPLSQLObjectType(0); }
const QvxnString& QvosPLSQLObject::GetRecompileWhat() const { return Empty(); }

// Compares the display name, not the upper-case keyword. Whatever matches none of the three counts
// as a package.
UINT QvosPLSQLObject::KindNameMessage() const {
  const QvxnString& n = GetPLSQLObjectType(1);
  if (n == "Function") return 1500;
  if (n == "Package Body") return 2100;
  if (n == "Procedure") return 2300;
  return 1900;  // "Package"
}

QvxnString QvosPLSQLObject::KindName() const { return Message(KindNameMessage(), "QVS"); }

QvoResult QvosPLSQLObject::Init(LPCTSTR name, CoWubSes* session, long flags) {
  CString caption;
  caption.LoadString(GetPLSQLTypeStringID());
  SetDialogCaption(caption);
  QvoResult r = QvoSchemaObject::Init(name, session, flags);
  if (r.Failed()) return r;
  // A unit without a name has nothing to look up in the dictionary.
  if (!GetObjectName().IsEmpty()) {
    r = Load();
    if (r.Failed()) return r;
  }
  // Set after Load, which would otherwise overwrite it with the empty date of a unit not yet
  // stored.
  if (IsCreating()) created_ = QvxnDate::GetDate(COleDateTime::GetCurrentTime());
  return r;
}

// Drops unsaved edits first. Load then finds both texts equal, and if the source was read before,
// it refreshes only dates and status.
QvoResult QvosPLSQLObject::Reinit(long flags) {
  source_ = loadedSource_;
  sourceModified_ = 0;
  QvoResult r = QvoSessObject::Reinit(flags);
  if (r.Failed()) return r;
  return Load();
}

// Reads dates and status each time, but the source only while sourceLoaded_ is 0. Later calls take
// the current text as the stored one, which fits a call right after RunCreate has executed it. A
// failed source read is reported in a message box and also returned.
QvoResult QvosPLSQLObject::Load() {
  QvoResult r;
  {
    CWaitCursor wait;
    QveParamSet p;
    p.AddItem(GetSchemaName().str());
    p.AddItem(GetObjectName().str());
    p.AddItem(QvxnDate::GetDateTimeFormat().str());
    bool detailsRead = false;
    try {
      auto rows = Query(GetSession(), GetPLSQLDetailsQuery(), p);
      // A unit the dictionary does not hold reads as empty texts.
      created_ = CString(rows->GetItem(0, 3));
      modifiedDate_ = CString(rows->GetItem(0, 4));
      status_ = CString(rows->GetItem(0, 5));
      detailsRead = true;
    } catch (...) {
      r = Failure(std::current_exception(), 3);
    }
    if (detailsRead) {
      if (!sourceLoaded_) {
        r = LoadSource();
        // Recompile resets this flag to force a fresh read.
        sourceLoaded_ = 1;
      } else {
        loadedSource_ = source_;
        sourceModified_ = 0;
      }
      if (r.Succeeded()) {
        source_ = loadedSource_;
        sourceModified_ = 0;
      } else {
        QvxnString text;
        text.LoadMessage(kMsgLoadFailed, "QVS", 1);
        CString shown;
        shown.Format(text, KindName().GetString(), GetObjectName().GetString());
        QvxnString box(shown);
        QvxnMsgDlg(box).DoModal(MB_OK | MB_ICONEXCLAMATION);
      }
    }
  }
  // Both texts are equal from here on, so UpdateModified finds no change and, for a stored unit,
  // clears the statement text.
  loadedSource_ = source_;
  sourceModified_ = 0;
  UpdateModified();
  return r;
}

// Shortens header to end right after the unit's name and returns that position, or -1 with header
// unchanged. With the name F, "FUNCTION F RETURN" searches from 8, finds F at 9 and returns 10,
// leaving "FUNCTION F".
int QvosPLSQLObject::CutAfterName(QvxnString& header) const {
  const CString up = Upper(header);
  const CString name = Upper(GetObjectName());
  if (name.IsEmpty()) return -1;
  // The name counts after the keyword (and an owner before it), so that a
  // unit named "F" is not cut inside "FUNCTION".
  int from = up.Find(Upper(GetPLSQLObjectType(0)));
  from = from >= 0 ? from + GetPLSQLObjectType(0).GetLength() : 0;
  int at = up.Find(name, from);
  // Falls back to the whole line when the name does not follow the keyword.
  if (at < 0) at = up.Find(name);
  if (at < 0) return -1;
  int end = at + name.GetLength();
  // Includes the closing quote of a quoted name, so it does not end up at the start of the source
  // text.
  if (end < header.GetLength() && header[end] == '"') ++end;
  header = header.Left(end);
  return end;
}

// A wrapped unit gets only its header line and an empty source, and still counts as success. For a
// readable unit the first row is split after the name: "FUNCTION F RETURN NUMBER IS" leaves
// "FUNCTION F" in firstLine_ and starts the source with "RETURN NUMBER IS".
QvoResult QvosPLSQLObject::LoadSource() {
  CoWubSes* s = GetSession();
  const QvxnString& kind = GetPLSQLObjectType(0);
  try {
    QveParamSet p;
    p.AddItem(GetSchemaName().str());
    p.AddItem(GetObjectName().str());
    p.AddItem(kind.str());
    p.AddItem("%WRAPPED%");
    p.AddItem("0%");
    auto wrappedRows = Query(s, "GetIsSourceWrapped", p);
    if (wrappedRows->NumRows() > 0) {
      wrapped_ = 1;
      QveParamSet q;
      q.AddItem(GetSchemaName().str());
      q.AddItem(GetObjectName().str());
      q.AddItem(kind.str());
      // The first query's result tells the second one up to which line to read.
      q.AddItem(wrappedRows->GetItem(0, 0));
      auto header = Query(s, "GetSourceToLine", q);
      if (header->NumRows() > 0) {
        firstLine_ = CString(header->GetItem(0, 0));
        if (CutAfterName(firstLine_) < 0) firstLine_.TrimRight();
      }
      loadedSource_ = "";
      return QvoResult::SUCCESS;
    }
    QveParamSet q;
    q.AddItem(GetSchemaName().str());
    q.AddItem(GetObjectName().str());
    q.AddItem(kind.str());
    auto rows = Query(s, "GetSource", q);
    if (rows->NumRows() > 0) {
      QvxnString header(rows->GetItem(0, 0));
      const std::string row0 = header.str();
      const int cut = CutAfterName(header);
      std::string rest = cut >= 0 ? row0.substr(size_t(cut)) : row0;
      size_t i = 0;
      while (i < rest.size() && IsBlank(rest[i])) ++i;
      rest.erase(0, i);
      // The rows are joined as they come, with no separator added between them.
      for (int r = 1; r < rows->NumRows(); ++r) rest += rows->GetItem(r, 0);
      firstLine_ = header;
      if (cut < 0) firstLine_.TrimRight();
      loadedSource_ = QvxnString::InsertCR(rest.c_str());
    }
    return QvoResult::SUCCESS;
  } catch (...) {
    return Failure(std::current_exception(), 3);
  }
}

void QvosPLSQLObject::CopySource(const QvxnString& text, const QvxnString& name) {
  // A closing "END name;" becomes "END;", so that a copy no longer names the
  // unit it was copied from. Only the closing END counts: a call, variable
  // or comment that mentions the name elsewhere keeps it.
  std::string t = text.str();
  // Positions found in the upper-case text are used to erase from t, so the conversion must keep
  // the length.
  const std::string up = Upper(CString(t)).str();
  const std::string n = Upper(name).str();
  size_t end = up.size();
  while (end > 0 && IsBlank(up[end - 1])) --end;
  // A text that does not end in a semicolon, or an empty name, is copied unchanged.
  if (!n.empty() && end > 0 && up[end - 1] == ';') {
    size_t k = end - 1;
    while (k > 0 && IsBlank(up[k - 1])) --k;
    size_t nameEnd = k;
    size_t nameLen = n.size();
    // The length test comes first so that the subtractions below it cannot wrap around. For END
    // "F"; the semicolon is at 7, the quotes at 6 and 4, and the name starts at 4 with its quote.
    bool quoted = nameEnd >= nameLen + 2 && up[nameEnd - 1] == '"' && up.compare(nameEnd - 1 - nameLen, nameLen, n) == 0 &&
                  up[nameEnd - 2 - nameLen] == '"';
    size_t nameStart = std::string::npos;
    if (quoted)
      nameStart = nameEnd - nameLen - 2;
    else if (nameEnd >= nameLen && up.compare(nameEnd - nameLen, nameLen, n) == 0)
      nameStart = nameEnd - nameLen;
    if (nameStart != std::string::npos) {
      size_t b = nameStart;
      while (b > 0 && IsBlank(up[b - 1])) --b;
      // Requires a blank between END and the name, and no letter, digit or underscore before END,
      // so that a word such as APPEND does not count. b == 3 means END opens the text and nothing
      // precedes it.
      const bool afterEnd = b < nameStart && b >= 3 && up.compare(b - 3, 3, "END") == 0 &&
                            (b == 3 || !(std::isalnum(static_cast<unsigned char>(up[b - 4])) || up[b - 4] == '_'));
      // Removes from just after END up to the semicolon: in "BEGIN NULL; END F;" two characters go
      // from position 15, leaving "BEGIN NULL; END;".
      if (afterEnd) t.erase(b, (end - 1) - b);
    }
  }
  source_ = CString(t);
  loadedSource_ = CString(t);
}

// A null name becomes an empty one. The preview contains the name, so it is rebuilt after a
// successful change.
QvoResult QvosPLSQLObject::SetPLSQLName(LPCTSTR name) {
  QvoResult r = SetObjectName(QvxnString(name ? name : ""));
  if (r.Succeeded()) UpdateModified();
  return r;
}

QvoResult QvosPLSQLObject::SetSchema(LPCTSTR schema) {
  QvoResult r = SetSchemaName(schema);
  if (r.Succeeded()) UpdateModified();
  return r;
}

void QvosPLSQLObject::SetSource(LPCTSTR text) {
  source_ = text ? text : "";
  // Compared with the loaded text each time, so typing a change and undoing it makes the unit
  // unmodified again.
  sourceModified_ = source_ != loadedSource_ ? 1 : 0;
  UpdateModified();
}

// Checks the name only for a new unit; a stored unit's name is already in the dictionary and is
// accepted as it stands.
QvoResult QvosPLSQLObject::Validate() const {
  QvoResult r;
  if (IsCreating() && !QvxnString::IsValidTamberID(GetObjectName())) r.SetFailure("QVS", kMsgBadName, 11, 0);
  return r;
}

// Null without a sheet, with an empty sheet, or when the first page is of another type.
QvosPQGeneralPage* QvosPLSQLObject::FirstPage() const {
  QvoPropertySheet* sheet = GetPropertySheet();
  if (!sheet || sheet->GetPageCount() == 0) return nullptr;
  return dynamic_cast<QvosPQGeneralPage*>(sheet->GetPage(0));
}

// With execute it runs the statement; without, it only composes the preview, with a placeholder in
// place of the source. The parameter order is fixed: replace clause, keyword, owner, name, source.
QvoResult QvosPLSQLObject::RunCreate(bool execute) {
  QveParamSet p;
  p.AddItem(IsCreating() ? "" : " OR REPLACE");
  p.AddItem(GetPLSQLObjectType(0).str());
  AddNames(p, *this);
  CoWubSes* s = GetSession();
  try {
    // Caught below like a session error, so a missing session comes back as a failed result.
    if (!s) throw std::runtime_error("no session");
    if (execute) {
      // Takes out the carriage returns that LoadSource put in for display.
      p.AddItem(QvxnString::StripCR(source_).str());
      CWaitCursor wait;
      s->DoVoidSQLAction("CreatePLSQLObject", &p, nullptr);
    } else {
      p.AddItem(Message(kMsgSourcePlaceholder, "QVS").str());
      std::string text;
      s->DoSQLActionText("CreatePLSQLObject", &text, &p, nullptr);
      SetSQLText(text.c_str());
    }
  } catch (...) {
    // Replaces the statement text, so that no earlier statement stays on show after a failure.
    SetSQLText(Message(kMsgNoStatement, "QVX"));
    return Failure(std::current_exception(), 3);
  }
  // Only an executed statement leads here. Load ends in UpdateModified, which calls
  // RunCreate(false), so this condition also keeps the two from calling each other without end.
  if (execute && GetPropertySheet()) {
    Load();  // status, dates and errors as the server now has them; its result is not passed on
    if (QvosPQGeneralPage* page = FirstPage(); page && page->Initialized()) {
      page->DestroyErrorMsgDialog();
      page->InitializeDialog();
    }
  }
  return QvoResult::SUCCESS;
}

// A new unit is never marked modified, but its preview is still built; Commit therefore tests for
// creation separately. An unchanged stored unit has no statement to show.
void QvosPLSQLObject::UpdateModified() {
  const int modified = IsCreating() ? 0 : sourceModified_;
  if (!modified && !IsCreating())
    SetSQLText("");
  else
    RunCreate(false);
  SetModified(modified);
}

QvoResult QvosPLSQLObject::Commit() {
  // Read before the statement runs and used again at the end to decide about the name.
  const bool created = IsCreating();
  if (IsModified() || created) {
    QvoResult r = Validate();
    if (r.Failed()) return r;
    r = RunCreate(true);
    if (r.Failed()) return r;
  }
  // Without a property sheet RunCreate does not reload, so the saved text is made the new
  // reference here.
  loadedSource_ = source_;
  sourceModified_ = 0;
  UpdateModified();
  // From now on the unit is the stored one: its name as the dictionary holds it.
  if (created) SetObjectName(QvxnString::GetTamberId(GetObjectName()));
  return QvoResult::SUCCESS;
}

// Unlike Commit, it sends the source even when nothing was changed.
QvoResult QvosPLSQLObject::Compile() {
  QvoResult r = Validate();
  if (r.Failed()) return r;
  r = RunCreate(true);
  if (r.Failed()) return r;
  return Load();
}

// Asks the server to compile the stored text, so unsaved edits play no part and are lost on
// success. On failure the edits stay and the server's text is shown. The inner block ends the wait
// cursor before a message box can open.
QvoResult QvosPLSQLObject::Recompile() {
  QvoResult r;
  {
    CWaitCursor wait;
    QveParamSet p;
    p.AddItem(GetRecompileType().str());
    AddNames(p, *this);
    p.AddItem(GetRecompileWhat().str());
    try {
      if (!GetSession()) throw std::runtime_error("no session");
      GetSession()->DoVoidSQLAction("RecompilePLSQLObject", &p, nullptr);
    } catch (...) {
      r = Failure(std::current_exception(), 6);
    }
  }
  if (r.Succeeded()) {
    sourceLoaded_ = 0;  // read the source again: the stored text replaces unsaved edits
    Load();
  } else {
    QvxnString text;
    text.LoadMessage(kMsgRecompileFailed, "QVS", 1);
    CString shown;
    shown.Format(text, KindName().GetString(), GetObjectName().GetString(), r.GetErrorText().GetString());
    QvxnMsgDlg(QvxnString(shown)).DoModal(MB_OK | MB_ICONEXCLAMATION);
  }
  return r;
}

QvoResult QvosPLSQLObject::Drop() {
  QvxnString question;
  question.LoadMessage(kMsgDrop, "QVS", 0);
  CString shown;
  shown.Format(question, KindName().GetString(), GetObjectName().GetString());
  QvxnString box(shown);
  QvoResult r;
  if (QvxnMsgDlg(box).DoModal(MB_YESNO | MB_ICONQUESTION) != IDYES) {
    // Declining is a failure with cause 7 and an empty text, which sets it apart from an error of
    // the server.
    r.SetFailure("", 7, 0);
    return r;
  }
  CWaitCursor wait;
  QveParamSet p;
  p.AddItem(GetPLSQLObjectType(0).str());
  AddNames(p, *this);
  try {
    if (!GetSession()) throw std::runtime_error("no session");
    GetSession()->DoVoidSQLAction("DropPLSQLObject", &p, nullptr);
  } catch (...) {
    return Failure(std::current_exception(), 6);
  }
  return QvoResult::SUCCESS;
}

// ---- the four kinds ----

namespace {

// The texts that distinguish one kind of unit from another, kept together so that a subclass only
// has to pick its row.
struct KindWords {
  QvxnString keyword, display, details, recompileType, recompileWhat;
};

// The index is the row: 0 function, 1 procedure, 2 package, 3 package body. It is not checked. The
// table is static, so the references returned by the subclasses stay valid.
const KindWords& Words(int kind) {
  static const KindWords words[] = {
      {"FUNCTION", "Function", "GetFunctionDetails", "FUNCTION", ""},
      {"PROCEDURE", "Procedure", "GetProcedureDetails", "PROCEDURE", ""},
      {"PACKAGE", "Package", "GetPackageDetails", "PACKAGE", "PACKAGE"},
      {"PACKAGE BODY", "Package Body", "GetPackageBodyDetails", "PACKAGE", "BODY"},
  };
  return words[kind];
}

}  // namespace

QvosFunction::QvosFunction() : QvosPLSQLObject(47) {}
QvosFunction::QvosFunction(const QvosFunction& other) : QvosPLSQLObject(other) {}
QvosFunction::~QvosFunction() = default;
// Each call for index 0 creates a new page; any other index gives null, as the unit has a single
// page.
QvoPropertyPage* QvosFunction::GetPageAt(int index) { return index == 0 ? new QvosFNGeneralPage(this) : nullptr; }
UINT QvosFunction::GetPLSQLTypeStringID() const { return 42303; }
const QvxnString& QvosFunction::GetPLSQLDetailsQuery() const { return Words(0).details; }
// 0 asks for the keyword used in statements, any other value for the display name that
// KindNameMessage compares.
const QvxnString& QvosFunction::GetPLSQLObjectType(int which) const {
  return which == 0 ? Words(0).keyword : Words(0).display;
}

QvosProcedure::QvosProcedure() : QvosPLSQLObject(46) {}
QvosProcedure::QvosProcedure(const QvosProcedure& other) : QvosPLSQLObject(other) {}
QvosProcedure::~QvosProcedure() = default;
QvoPropertyPage* QvosProcedure::GetPageAt(int index) { return index == 0 ? new QvosPCGeneralPage(this) : nullptr; }
UINT QvosProcedure::GetPLSQLTypeStringID() const { return 42302; }
const QvxnString& QvosProcedure::GetPLSQLDetailsQuery() const { return Words(1).details; }
const QvxnString& QvosProcedure::GetPLSQLObjectType(int which) const {
  return which == 0 ? Words(1).keyword : Words(1).display;
}

QvosPackage::QvosPackage() : QvosPLSQLObject(44) {}
QvosPackage::QvosPackage(const QvosPackage& other) : QvosPLSQLObject(other) {}
QvosPackage::~QvosPackage() = default;
QvoPropertyPage* QvosPackage::GetPageAt(int index) { return index == 0 ? new QvosPKGeneralPage(this) : nullptr; }
UINT QvosPackage::GetPLSQLTypeStringID() const { return 42300; }
const QvxnString& QvosPackage::GetPLSQLDetailsQuery() const { return Words(2).details; }
// Recompiling a package passes PACKAGE twice, as type and as part. The type needs no override
// because it equals the keyword.
const QvxnString& QvosPackage::GetRecompileWhat() const { return Words(2).recompileWhat; }
const QvxnString& QvosPackage::GetPLSQLObjectType(int which) const {
  return which == 0 ? Words(2).keyword : Words(2).display;
}

QvosPackageBody::QvosPackageBody() : QvosPLSQLObject(45) {}
QvosPackageBody::QvosPackageBody(const QvosPackageBody& other) : QvosPLSQLObject(other) {}
QvosPackageBody::~QvosPackageBody() = default;
QvoPropertyPage* QvosPackageBody::GetPageAt(int index) {
  return index == 0 ? new QvosPBGeneralPage(this) : nullptr;
}
UINT QvosPackageBody::GetPLSQLTypeStringID() const { return 42301; }
const QvxnString& QvosPackageBody::GetPLSQLDetailsQuery() const { return Words(3).details; }
// The keyword "PACKAGE BODY" does not fit the recompile statement, which takes PACKAGE as the type
// and BODY as the part after the name.
const QvxnString& QvosPackageBody::GetRecompileType() const { return Words(3).recompileType; }
const QvxnString& QvosPackageBody::GetRecompileWhat() const { return Words(3).recompileWhat; }
const QvxnString& QvosPackageBody::GetPLSQLObjectType(int which) const {
  return which == 0 ? Words(3).keyword : Words(3).display;
}
