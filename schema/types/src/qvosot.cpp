/*
 * Holds an object type with its attributes and methods, reads it from the dictionary, and writes
 * changes back as SQL. Load reads the catalogue and SaveState then records the baseline; the
 * setters call UpdateSQLText, which compares with that baseline and renders the statements as text
 * without running them. Commit uses the same ApplySpec and ApplyBody to run them, the
 * specification before the body, and AcceptCommit makes the result the new baseline. The builders
 * throw on a refused name or a missing session, and Guarded turns that into a QvoResult. The
 * attribute and method lists own their members.
 */
#include "qvos/qvosot.h"

#include <cctype>
#include <cstring>
#include <memory>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/waitcursor.h"
#include "qvos/qvosident.h"
#include "qvos/qvosotpg.h"
#include "qvos/qvosquery.h"
#include "qvostypetext.h"
#include "qvosobjectsupport.h"

namespace {

constexpr const char* kSource = "qvosot";
constexpr QvoType kObjectTypeKind = 70;
constexpr UINT kCaption = 42375;
constexpr UINT kMsgBadName = 1000, kMsgDrop = 6077, kMsgCreateErrors = 6097,
               kMsgChangeErrors = 6098, kMsgStatementFailed = 1200;

// Returns the element at p and moves p on. The cast is unchecked, so T must be the class the list
// was filled with.
template <class T>
T* At(const CObList& list, POSITION& p) {
  return static_cast<T*>(list.GetNext(p));
}

using qvos::detail::Failure;

template <class F>
QvoResult Guarded(F&& body, int otherCause = 3) {
  return qvos::detail::GuardedTypeStatement(std::forward<F>(body), otherCause);
}

// A missing result or a row past its end reads as an empty string, so callers need no test of
// their own.
CString Cell(const std::unique_ptr<QveDataSet>& rows, int row, int col) {
  return rows && row < rows->NumRows() ? CString(rows->GetItem(row, col)) : CString();
}

// Column 1 of every row, joined in row order.
QvxnString Joined(const std::unique_ptr<QveDataSet>& rows) {
  QvxnString out;
  // The source text comes in pieces, one per row, so the result depends on the row order of the
  // query.
  for (int r = 0; rows && r < rows->NumRows(); ++r) out += rows->GetItem(r, 1).c_str();
  return out;
}

QvxnString Upper(CString s) {
  s.MakeUpper();
  return s;
}

// The cast to unsigned char is needed because isspace is undefined for negative values, which a
// char above 127 can have.
int LeadingBlanks(const CString& s) {
  int n = 0;
  while (n < s.GetLength() && std::isspace(static_cast<unsigned char>(s[n]))) ++n;
  return n;
}

// The name as the dictionary will hold it once the statement ran: one read
// from there and unchanged stays as it is, a typed one is normalised.
CString StoredMemberName(const CString& name, const CString& loaded, int existsInDB) {
  // A name that cannot be normalised is kept as it was typed.
  if (existsInDB && name == loaded) return name;
  CString stored;
  return qvos::NormaliseTypedName(name, stored) ? stored : name;
}

// Says what may follow the type name. In the table a type with mandatory or precision set also has
// length set: VARCHAR2 needs a length, NUMBER may take a length and a precision, FLOAT a length
// only.
struct Predefined {
  const char* name;
  bool length, mandatory, precision;
};

constexpr Predefined kPredefined[] = {{"VARCHAR2", true, true, false},
                                      {"NUMBER", true, false, true},
                                      {"DATE", false, false, false},
                                      {"RAW", true, true, false},
                                      {"CHAR", true, true, false},
                                      {"CHARACTER", true, true, false},
                                      {"CHARACTER VARYING", true, true, false},
                                      {"CHAR VARYING", true, true, false},
                                      {"NUMERIC", true, false, true},
                                      {"DECIMAL", true, false, true},
                                      {"DEC", true, false, true},
                                      {"INTEGER", false, false, false},
                                      {"INT", false, false, false},
                                      {"SMALLINT", false, false, false},
                                      {"FLOAT", true, false, false},
                                      {"DOUBLE PRECISION", false, false, false},
                                      {"REAL", false, false, false},
                                      {"BLOB", false, false, false},
                                      {"CLOB", false, false, false},
                                      {"BFILE", false, false, false}};

// The match is exact and the table is in upper case, so "number" does not count as predefined;
// null and unknown names give null.
const Predefined* FindPredefined(LPCTSTR name) {
  if (!name) return nullptr;
  const CString n(name);
  for (const Predefined& p : kPredefined)
    if (n == p.name) return &p;
  return nullptr;
}

}  // namespace

// ---- the predefined datatypes ----

void QvosObjectType::GetPredefinedTypes(CStringArray& names) {
  for (const Predefined& p : kPredefined) names.Add(p.name);
}

int QvosObjectType::IsPredefinedType(LPCTSTR name) { return FindPredefined(name) ? 1 : 0; }

int QvosObjectType::IsLengthType(LPCTSTR name) {
  const Predefined* p = FindPredefined(name);
  return p && p->length ? 1 : 0;
}

int QvosObjectType::IsLengthMandatoryType(LPCTSTR name) {
  const Predefined* p = FindPredefined(name);
  return p && p->mandatory ? 1 : 0;
}

int QvosObjectType::IsPrecisionType(LPCTSTR name) {
  const Predefined* p = FindPredefined(name);
  return p && p->precision ? 1 : 0;
}

// ---- construction ----

QvosObjectType::QvosObjectType() : QvosObjectBase(kObjectTypeKind) {
  CString caption;
  caption.LoadString(kCaption);
  SetDialogCaption(caption);
}

// Copies the members one by one, because the lists own them, and ties the copies to this type. The
// recorded baseline and the removal marks are not taken over; Load sets them for the copy.
QvosObjectType::QvosObjectType(const QvosObjectType& other)
    : QvosObjectBase(other),
      body_(other.body_),
      wnds_(other.wnds_),
      wnps_(other.wnps_),
      rnds_(other.rnds_),
      rnps_(other.rnps_) {
  for (POSITION p = other.attrs_.GetHeadPosition(); p;) {
    auto* a = new QvosObjectTypeAttr(*At<QvosObjectTypeAttr>(other.attrs_, p), this);
    a->Init("", GetSession(), 0);
    attrs_.AddTail(a);
  }
  for (POSITION p = other.meths_.GetHeadPosition(); p;) {
    auto* m = new QvosObjectTypeMeth(*At<QvosObjectTypeMeth>(other.meths_, p), this);
    m->Init("", GetSession(), 0);
    meths_.AddTail(m);
  }
  CString caption;
  caption.LoadString(kCaption);
  SetDialogCaption(caption);
}

QvosObjectType::~QvosObjectType() { ClearMembers(); }

void QvosObjectType::ClearMembers() {
  while (!attrs_.IsEmpty()) delete static_cast<QvosObjectTypeAttr*>(attrs_.RemoveHead());
  while (!meths_.IsEmpty()) delete static_cast<QvosObjectTypeMeth*>(meths_.RemoveHead());
}

QvoResult QvosObjectType::Init(LPCTSTR name, CoWubSes* session, long flags) {
  QvoResult r = QvoSchemaObject::Init(name, session, flags);
  if (r.Failed()) return r;
  return Load();
}

// For an existing type this drops unsaved edits, since ReadCatalogue rebuilds the members. For a
// new type the members stay and just the baseline moves.
QvoResult QvosObjectType::Reinit(long flags) {
  QvoResult r = QvoSessObject::Reinit(flags);
  if (r.Failed()) return r;
  return Load();
}

// The advanced page is built too, though the type counts only the general page.
QvoPropertyPage* QvosObjectType::GetPageAt(int index) {
  if (index == 0) return new QvosOTGeneralPage(this);
  if (index == 1) return new QvosOTAdvancedPage(this);
  return nullptr;
}

// ---- loading ----

QvoResult QvosObjectType::Load() {
  QvoResult r = Guarded([&] { ReadCatalogue(); });
  // Taken even when the reading failed, so that a partly read type does not look edited.
  SaveState();
  // Nothing of a new type is in the database yet: a body it starts with (a
  // type made like another) is sent with it.
  if (IsCreating()) loadedBody_.Empty();
  UpdateSQLText();
  return r;
}

// Methods are matched by number because overloaded methods share a name.
QvosObjectTypeMeth* QvosObjectType::FindMeth(const CString& number) const {
  for (POSITION p = meths_.GetHeadPosition(); p;) {
    auto* m = At<QvosObjectTypeMeth>(meths_, p);
    if (m->GetMethNumber() == number) return m;
  }
  return nullptr;
}

// RestoreSpec sends this text back if a later change fails, so it must be read again after each
// successful commit.
void QvosObjectType::ReadSpecification() {
  spec_ = Joined(qvos::Query(GetSession(), "GetOTSpecification", {GetSchemaName(), GetObjectName()}));
}

void QvosObjectType::ReadCatalogue() {
  // A new type has nothing to read; it only gets the user's own schema when none is set.
  if (IsCreating()) {
    if (!GetSchemaName().IsEmpty()) return;
    SetObjectTypeSchema(qvos::OwnSchemaName(GetSession(), GetDefaultSchemaName()));
    return;
  }
  CoWubSes* session = GetSession();
  const QvxnString schema = GetSchemaName(), name = GetObjectName();

  body_ = Joined(qvos::Query(session, "GetOTBody", {schema, name}));
  StripBodyHeading();
  ReadSpecification();

  // Body and specification were read first, so a failure there leaves the old members in place.
  // Without the clearing, a reload would double them.
  ClearMembers();
  auto rows = qvos::Query(session, "GetOTAttrInfo", {schema, name});
  for (int r = 0; rows && r < rows->NumRows(); ++r) {
    auto* a = new QvosObjectTypeAttr(this);
    // In the list before it is filled, so the type owns it and frees it if a later step throws.
    attrs_.AddTail(a);
    a->Init(Cell(rows, r, 0), session, 0);
    a->SetExistsInDB(1);
    a->SetAttrName(Cell(rows, r, 1));
    a->SetTypeSchema(Cell(rows, r, 2));
    const CString typeName = Cell(rows, r, 3);
    a->SetTypeName(typeName);
    a->SetTypeRef(Cell(rows, r, 4));
    // For a precision type such as NUMBER the length comes from column 6 and the precision from
    // column 7; for others, such as VARCHAR2, the two are columns 5 and 6.
    const int first = IsPrecisionType(typeName) ? 6 : 5;
    a->SetTypeLength(Cell(rows, r, first));
    a->SetTypePrecision(Cell(rows, r, first + 1));
  }

  rows = qvos::Query(session, "GetOTMethBasicInfo", {schema, name});
  for (int r = 0; rows && r < rows->NumRows(); ++r) {
    auto* m = new QvosObjectTypeMeth(this);
    meths_.AddTail(m);
    m->Init(Cell(rows, r, 0), session, 0);
    m->SetExistsInDB(1);
    m->SetMethName(Cell(rows, r, 1));
    m->SetMethNumber(Cell(rows, r, 2));
    const CString kind = Cell(rows, r, 3);
    // PUBLIC only says that the method is neither MAP nor ORDER, so column 4 then tells what it
    // is; any other kind is the method type itself.
    m->SetMethType(kind == "PUBLIC" ? Cell(rows, r, 4) : kind);
  }

  rows = qvos::Query(session, "GetOTMethParamInfo", {schema, name});
  for (int r = 0; rows && r < rows->NumRows(); ++r) {
    // The pointer owns the parameter until a method takes it; one whose method number is not found
    // is freed here. The methods have to be loaded before this loop, as FindMeth searches them.
    auto param = std::make_unique<QvosOTMethParameter>();
    param->m_existsInDB = 1;
    param->m_name = Cell(rows, r, 2);
    param->m_position = Cell(rows, r, 3);
    param->m_typeSchema = Cell(rows, r, 4);
    param->m_typeName = Cell(rows, r, 5);
    param->m_ref = Cell(rows, r, 6);
    param->m_mode = Cell(rows, r, 7);
    if (QvosObjectTypeMeth* m = FindMeth(Cell(rows, r, 1)))
      m->AddParam(param.release());
    else
      QmrAssertFailedLine(kSource, __LINE__);
  }

  rows = qvos::Query(session, "GetOTMethReturnInfo", {schema, name});
  for (int r = 0; rows && r < rows->NumRows(); ++r) {
    QvosObjectTypeMeth* m = FindMeth(Cell(rows, r, 1));
    if (!m) {
      QmrAssertFailedLine(kSource, __LINE__);
      continue;
    }
    m->SetRetTypeSchema(Cell(rows, r, 2));
    m->SetRetTypeName(Cell(rows, r, 3));
    m->SetRetTypeRef(Cell(rows, r, 4));
  }

  // The pragmas are in a view of the administrators only; other users see them off.
  if (session && session->GetDBA()) {
    rows = qvos::Query(session, "GetOTMethPragmaInfo", {schema, name});
    for (int r = 0; rows && r < rows->NumRows(); ++r) {
      QvosObjectTypeMeth* m = FindMeth(Cell(rows, r, 1));
      if (!m) {
        QmrAssertFailedLine(kSource, __LINE__);
        continue;
      }
      // A value other than TRUE, also an empty one, switches the flag off.
      m->SetPragmaWNDS(Cell(rows, r, 2) == "TRUE");
      m->SetPragmaWNPS(Cell(rows, r, 3) == "TRUE");
      m->SetPragmaRNDS(Cell(rows, r, 4) == "TRUE");
      m->SetPragmaRNPS(Cell(rows, r, 5) == "TRUE");
    }
  }
  GetErrorsFromDB();
}

// Keeps the member definitions of the body text: the heading up to IS or AS
// and the closing END (with or without the type's name) and its semicolon go.
void QvosObjectType::StripBodyHeading() {
  // For a type T, "TYPE BODY T IS MEMBER ... END; END T;" becomes "MEMBER ... END; ".
  CString b = body_;
  b.Trim();
  if (b.IsEmpty()) {
    body_ = b;
    return;
  }
  // b keeps the original case and u is its upper-case twin for comparing. cut shortens both
  // together, so a position found in u is also valid in b.
  CString u = Upper(b);
  auto cut = [&](int n) {
    b = b.Mid(n);
    u = u.Mid(n);
  };
  auto trimLeft = [&] { cut(LeadingBlanks(u)); };
  auto word = [&](const char* w) {
    // A mismatch is only reported: the same number of characters is cut all the same.
    if (u.Left(int(std::strlen(w))) != w) QmrAssertFailedLine(kSource, __LINE__);
    cut(int(std::strlen(w)));
    trimLeft();
  };
  word("TYPE");
  word("BODY");
  const CString name = Upper(GetObjectName());
  if (u.Left(1) != "\"") {
    if (u.Left(name.GetLength()) != name) QmrAssertFailedLine(kSource, __LINE__);
    cut(name.GetLength());
  } else {
    if (u.Mid(1, name.GetLength()) != name || u.Mid(1 + name.GetLength(), 1) != "\"")
      QmrAssertFailedLine(kSource, __LINE__);
    cut(name.GetLength() + 2);
  }
  trimLeft();
  if (u.Left(2) == "IS" || u.Left(2) == "AS") cut(2);
  trimLeft();

  const std::string& us = u.str();
  const size_t end = us.rfind("END");
  // The last END must stand alone on its left side, so a word that ends in it, such as WEEKEND, is
  // not taken for the closing one.
  if (end != std::string::npos && (end == 0 || std::isspace(static_cast<unsigned char>(us[end - 1])))) {
    size_t i = end + 3;
    auto blanks = [&] {
      while (i < us.size() && std::isspace(static_cast<unsigned char>(us[i]))) ++i;
    };
    blanks();
    // The closing END may name the type: END T; or END "T";
    const std::string& n = name.str();
    // The name must end here too: for a type T, the T of "END TOTAL;" does not match.
    if (us.compare(i, n.size(), n) == 0 && (i + n.size() == us.size() || us[i + n.size()] == ';' ||
                                            std::isspace(static_cast<unsigned char>(us[i + n.size()])))) {
      i += n.size();
      blanks();
    } else if (us.compare(i, n.size() + 2, "\"" + n + "\"") == 0) {
      i += n.size() + 2;
      blanks();
    }
    bool closing = i < us.size() && us[i] == ';';
    if (closing) {
      ++i;
      blanks();
      // A second semicolon is accepted. If anything else follows, this is not the end of the body
      // and nothing is cut.
      if (i < us.size() && us[i] == ';') {
        ++i;
        blanks();
      }
      closing = i == us.size();
    }
    if (closing) b = b.Left(int(end));
  }
  body_ = b;
}

// ---- values ----

void QvosObjectType::SetObjectTypeName(LPCTSTR name) {
  SetObjectName(QvxnString(name ? name : ""));
  UpdateSQLText();
}

void QvosObjectType::SetObjectTypeSchema(LPCTSTR schema) {
  SetSchemaName(schema ? schema : "");
  UpdateSQLText();
}

void QvosObjectType::SetTypeBody(LPCTSTR text) {
  body_ = text ? text : "";
  UpdateSQLText();
}

// For display on the body page; ApplyBody builds the heading of the real statement itself, with
// quoted names.
QvxnString QvosObjectType::GetTypeBodyHeading() const {
  return "TYPE BODY " + GetSchemaName() + "." + GetObjectName() + " IS ";
}

void QvosObjectType::SetDefPragmaWNDS(int on) {
  wnds_ = on;
  UpdateSQLText();
}
void QvosObjectType::SetDefPragmaWNPS(int on) {
  wnps_ = on;
  UpdateSQLText();
}
void QvosObjectType::SetDefPragmaRNDS(int on) {
  rnds_ = on;
  UpdateSQLText();
}
void QvosObjectType::SetDefPragmaRNPS(int on) {
  rnps_ = on;
  UpdateSQLText();
}

// The attribute belongs to the unique_ptr while its dialog is open, so a failed or cancelled
// dialog frees it and leaves the type unchanged. Afterwards the list owns it, and the caller gets
// a pointer it must not delete.
QvosObjectTypeAttr* QvosObjectType::AddNewAttr() {
  auto a = std::make_unique<QvosObjectTypeAttr>(this);
  a->SetCreating(TRUE);
  a->Init("", GetSession(), 1);
  if (a->LaunchDialog().Failed()) return nullptr;
  attrs_.AddTail(a.get());
  UpdateSQLText();
  return a.release();
}

QvosObjectTypeMeth* QvosObjectType::AddNewMeth() {
  auto m = std::make_unique<QvosObjectTypeMeth>(this);
  m->SetCreating(TRUE);
  m->Init("", GetSession(), 1);
  if (m->LaunchDialog().Failed()) return nullptr;
  meths_.AddTail(m.get());
  UpdateSQLText();
  return m.release();
}

BOOL QvosObjectType::RemoveAttr(QvosObjectTypeAttr* attr) {
  POSITION p = attrs_.Find(attr);
  if (p) {
    attrs_.RemoveAt(p);
    // Only an attribute the database knows leaves a mark; one added and removed again before a
    // commit needs no statement. The mark also rules out an alteration in CanAlter.
    if (attr->GetExistsInDB()) attrRemoved_ = 1;
    delete attr;
  }
  UpdateSQLText();
  return p != nullptr;
}

BOOL QvosObjectType::RemoveMeth(QvosObjectTypeMeth* meth) {
  POSITION p = meths_.Find(meth);
  if (p) {
    meths_.RemoveAt(p);
    if (meth->GetExistsInDB()) methRemoved_ = 1;
    delete meth;
  }
  UpdateSQLText();
  return p != nullptr;
}

// Compares without regard to case and with the whole list, so an attribute already in it finds its
// own name and gets 0.
int QvosObjectType::AttrNameUnique(LPCTSTR name) const {
  const CString wanted = Upper(CString(name ? name : ""));
  for (POSITION p = attrs_.GetHeadPosition(); p;)
    if (Upper(At<QvosObjectTypeAttr>(attrs_, p)->GetAttrName()) == wanted) return 0;
  return 1;
}

// ---- change tracking ----

void QvosObjectType::SaveState() {
  for (POSITION p = attrs_.GetHeadPosition(); p;) At<QvosObjectTypeAttr>(attrs_, p)->SaveState();
  for (POSITION p = meths_.GetHeadPosition(); p;) At<QvosObjectTypeMeth>(meths_, p)->SaveState();
  loadedWnds_ = wnds_;
  loadedWnps_ = wnps_;
  loadedRnds_ = rnds_;
  loadedRnps_ = rnps_;
  attrRemoved_ = 0;
  methRemoved_ = 0;
  loadedBody_ = body_;
}

// The body is not looked at here; UpdateSQLText and Commit test it separately with IsBodyModified.
BOOL QvosObjectType::IsSpecModified() const {
  for (POSITION p = attrs_.GetHeadPosition(); p;)
    if (At<QvosObjectTypeAttr>(attrs_, p)->IsStateModified()) return TRUE;
  for (POSITION p = meths_.GetHeadPosition(); p;)
    if (At<QvosObjectTypeMeth>(meths_, p)->IsStateModified()) return TRUE;
  return wnds_ != loadedWnds_ || wnps_ != loadedWnps_ || rnds_ != loadedRnds_ || rnps_ != loadedRnps_ || attrRemoved_ ||
         methRemoved_;
}

BOOL QvosObjectType::CanAlter() const {
  if (IsCreating() || attrRemoved_ || methRemoved_) return FALSE;
  for (POSITION p = attrs_.GetHeadPosition(); p;)
    if (At<QvosObjectTypeAttr>(attrs_, p)->IsStateModified()) return FALSE;
  for (POSITION p = meths_.GetHeadPosition(); p;) {
    const auto* m = At<QvosObjectTypeMeth>(meths_, p);
    if (m->GetExistsInDB() && m->IsNonPragmaStateModified()) return FALSE;
  }
  return TRUE;
}

// Only previews: execute is 0 throughout. The body is appended just when the specification could
// be built, since after a failure the SQL text is a message and not a statement. A new type is
// marked unmodified, and Commit therefore tests IsCreating before IsModified.
void QvosObjectType::UpdateSQLText() {
  if (IsCreating()) {
    if (ApplySpec(0).Succeeded() && IsBodyModified()) ApplyBody(0, 1);
    SetModified(FALSE);
  } else if (IsSpecModified()) {
    if (ApplySpec(0).Succeeded() && IsBodyModified()) ApplyBody(0, 1);
    SetModified(TRUE);
  } else if (IsBodyModified()) {
    ApplyBody(0, 0);
    SetModified(TRUE);
  } else {
    SetSQLText("");
    SetModified(FALSE);
  }
}

// ---- statements ----

CString QvosObjectType::QuotedName() const {
  // A new type is named as typed; an existing one as the dictionary holds it.
  const CString id = IsCreating() ? QvxnString::GetTamberId(GetObjectName()) : CString(GetObjectName());
  CString quoted;
  // Throws for a name that cannot be quoted, so it may only be called inside Guarded, as ApplySpec
  // and ApplyBody do.
  if (!qvos::QuoteStoredName(id, quoted)) throw qvos::RefusedValue(kMsgBadName);
  return quoted;
}

std::vector<QvxnString> QvosObjectType::SpecClauses() const {
  using namespace qvos::detail;
  QvxnString attrClause;
  for (POSITION p = attrs_.GetHeadPosition(); p;) {
    const auto* a = At<QvosObjectTypeAttr>(attrs_, p);
    if (a->GetAttrName().IsEmpty()) QmrAssertFailedLine(kSource, __LINE__);
    if (!attrClause.IsEmpty()) attrClause += ", ";
    attrClause += WrittenMemberName(a->GetAttrName(), a->GetLoadedAttrName(), a->GetExistsInDB()) + " " +
                  WrittenDatatype(a->GetTypeSchema(), a->GetTypeName(), a->GetTypeRef(), a->GetTypeLength(),
                                  a->GetTypePrecision());
  }

  QvxnString methClause;
  for (POSITION p = meths_.GetHeadPosition(); p;) {
    const auto* m = At<QvosObjectTypeMeth>(meths_, p);
    const QvxnString name = WrittenMemberName(m->GetMethName(), m->GetLoadedMethName(), m->GetExistsInDB());
    if (!methClause.IsEmpty()) methClause += ", ";
    methClause += MethodKind(m->GetMethType()) + name + " ";
    if (!m->GetParamList().IsEmpty()) {
      QvxnString params;
      for (POSITION q = m->GetParamList().GetHeadPosition(); q;) {
        const auto* param = At<QvosOTMethParameter>(m->GetParamList(), q);
        // The mode goes into the statement as it is, so just the known modes are let through.
        if (!IsParameterMode(param->m_mode)) throw qvos::RefusedValue(6094);
        if (!params.IsEmpty()) params += ", ";
        params += WrittenMemberName(param->m_name, param->m_loadedName, param->m_existsInDB) + " " + param->m_mode +
                  " " + WrittenDatatype(param->m_typeSchema, param->m_typeName, param->m_ref, "", "");
      }
      methClause += "(" + params + ") ";
    }
    if (m->GetMethType() != "PROCEDURE") {
      methClause += "RETURN " + WrittenDatatype(m->GetRetTypeSchema(), m->GetRetTypeName(), m->GetRetTypeRef(), "", "");
      if (!IsPredefinedType(m->GetRetTypeName())) methClause += " ";
    } else if (!m->GetRetTypeSchema().IsEmpty() || !m->GetRetTypeName().IsEmpty() || !m->GetRetTypeRef().IsEmpty()) {
      QmrAssertFailedLine(kSource, __LINE__);
    }
    if (m->GetPragmaWNDS() || m->GetPragmaWNPS() || m->GetPragmaRNDS() || m->GetPragmaRNPS()) {
      methClause += ", PRAGMA RESTRICT_REFERENCES (" + name;
      if (m->GetPragmaWNDS()) methClause += ",WNDS";
      if (m->GetPragmaWNPS()) methClause += ",WNPS";
      if (m->GetPragmaRNDS()) methClause += ",RNDS";
      if (m->GetPragmaRNPS()) methClause += ",RNPS";
      methClause += ")";
    }
  }

  const bool anyDefault = wnds_ || wnps_ || rnds_ || rnps_;
  QvxnString defaults;
  if (anyDefault) {
    defaults = " PRAGMA RESTRICT_REFERENCES (DEFAULT";
    if (wnds_) defaults += ",WNDS";
    if (wnps_) defaults += ",WNPS";
    if (rnds_) defaults += ",RNDS";
    if (rnps_) defaults += ",RNPS";
    defaults += ")";
  }
  const bool anyMember = !attrs_.IsEmpty() || !meths_.IsEmpty();
  return {attrClause, !attrs_.IsEmpty() && !meths_.IsEmpty() ? "," : " ", methClause,
          anyMember && anyDefault ? "," : " ", defaults};
}

QvoResult QvosObjectType::ApplySpec(int execute) {
  QvoResult r = Guarded([&] {
    CoWubSes* session = GetSession();
    if (!session) throw std::runtime_error("no session");
    // Replacing is the fallback for an existing type that CanAlter refuses. A new type without
    // members is created as an incomplete type, which takes the schema and name alone.
    const char* action = "ObjectTypeReplace";
    if (IsCreating())
      action = attrs_.IsEmpty() && meths_.IsEmpty() ? "IncompleteTypeCreate" : "ObjectTypeCreate";
    else if (CanAlter())
      action = "ObjectTypeAlter";
    QveParamSet p;
    p.AddItem(GetSchemaName().str());
    p.AddItem(QuotedName().str());
    if (std::string(action) != "IncompleteTypeCreate")
      for (const QvxnString& clause : SpecClauses()) p.AddItem(clause.str());
    qvos::detail::RunOrShow(*this, action, p, execute);
  });
  if (r.Failed()) qvos::detail::ShowStatementFailed(*this);
  return r;
}

QvoResult QvosObjectType::ApplyBody(int execute, int append) {
  QvoResult r = Guarded([&] {
    CoWubSes* session = GetSession();
    if (!session) throw std::runtime_error("no session");
    QveParamSet p;
    // The body is code: the names before it are checked here, as no parameter check sees them.
    CString schema;
    if (!qvos::QuoteStoredName(GetSchemaName(), schema)) throw qvos::RefusedValue(kMsgBadName);
    // Puts back what StripBodyHeading took off: a body "MEMBER ... END;" is sent with the heading
    // in front and " end; " behind it.
    p.AddItem(("TYPE BODY " + schema + "." + QuotedName() + " is " + body_ + " end; ").str());
    if (execute) {
      session->DoVoidSQLAction("ObjectTypeBodyCreate", &p, nullptr);
    } else {
      std::string text;
      session->DoSQLActionText("ObjectTypeBodyCreate", &text, &p, nullptr);
      // With append the text follows the specification that ApplySpec has just shown.
      SetSQLText(append ? GetSQLText() + text.c_str() : CString(text.c_str()));
    }
  });
  if (r.Failed()) {
    QvxnString m;
    m.LoadMessage(kMsgStatementFailed, "QVX", 0);
    SetSQLText(m);
  }
  return r;
}

QvoResult QvosObjectType::RestoreSpec() {
  CString spec = spec_;
  spec.Trim();
  // Called in any other state, this asserts and reports success without sending anything.
  if (IsCreating() || !GetHasTypeSpecErrors() || spec.IsEmpty()) {
    QmrAssertFailedLine(kSource, __LINE__);
    return QvoResult::SUCCESS;
  }
  // Gives the same answer as in ApplySpec only while the baseline is untouched, so this has to run
  // before AcceptCommit.
  if (CanAlter()) return QvoResult::SUCCESS;  // the failed alteration changed nothing
  return Guarded([&] {
    CoWubSes* session = GetSession();
    if (!session) throw std::runtime_error("no session");
    QveParamSet p;
    p.AddItem(spec_.str());
    session->DoVoidSQLAction("ObjectTypeReplaceUsingSpec", &p, nullptr);
  });
}

QvoResult QvosObjectType::ValidateName() const {
  if (IsCreating() && !QvxnString::IsValidTamberID(GetObjectName())) return Failure(kMsgBadName, 11);
  return QvoResult::SUCCESS;
}

QvoResult QvosObjectType::AcceptCommit() {
  // From now on every name is written as the dictionary holds it.
  if (IsCreating()) SetObjectName(QvxnString(QvxnString::GetTamberId(GetObjectName())));
  // The comparison with the loaded names needs the old baseline, so the names are settled before
  // SaveState. The baseline then holds the dictionary's spelling, and the next comparison finds no
  // change in them.
  for (POSITION p = attrs_.GetHeadPosition(); p;) {
    auto* a = At<QvosObjectTypeAttr>(attrs_, p);
    a->SetAttrName(StoredMemberName(a->GetAttrName(), a->GetLoadedAttrName(), a->GetExistsInDB()));
  }
  for (POSITION p = meths_.GetHeadPosition(); p;) {
    auto* m = At<QvosObjectTypeMeth>(meths_, p);
    for (POSITION q = m->GetParamList().GetHeadPosition(); q;) {
      auto* param = At<QvosOTMethParameter>(m->GetParamList(), q);
      param->m_name = StoredMemberName(param->m_name, param->m_loadedName, param->m_existsInDB);
    }
    m->SetMethName(StoredMemberName(m->GetMethName(), m->GetLoadedMethName(), m->GetExistsInDB()));
  }
  SaveState();
  for (POSITION p = attrs_.GetHeadPosition(); p;) At<QvosObjectTypeAttr>(attrs_, p)->CommitFromOT();
  for (POSITION p = meths_.GetHeadPosition(); p;) At<QvosObjectTypeMeth>(meths_, p)->CommitFromOT();
  QvoResult r = Guarded([&] { ReadSpecification(); });
  UpdateSQLText();
  if (r.Failed()) return r;
  return QvoSessObject::Commit();
}

QvoResult QvosObjectType::Commit() {
  CWaitCursor wait;
  // AcceptCommit overwrites loadedBody_ through SaveState; this copy is what a failed body needs
  // to stay a pending change.
  const QvxnString loadedBody = loadedBody_;
  QvoResult body;
  if (IsCreating()) {
    QvoResult r = ValidateName();
    if (r.Failed()) return r;
    r = ApplySpec(1);
    if (r.Failed()) return r;
    GetErrorsFromDB();
    if (GetHasTypeSpecErrors()) return Failure(kMsgCreateErrors, 8);
    // Reached only when the specification has no errors, since a body cannot be compiled against a
    // broken one.
    if (IsBodyModified()) {
      body = ApplyBody(1, 1);
      GetErrorsFromDB();
    }
  } else if (!IsModified()) {
    return QvoSessObject::Commit();
  } else if (IsSpecModified()) {
    QvoResult r = ValidateName();
    if (r.Failed()) return r;
    r = ApplySpec(1);
    if (r.Failed()) return r;
    GetErrorsFromDB();
    if (GetHasTypeSpecErrors()) {
      // The errors of the refused change stay for the error list.
      if (RestoreSpec().Failed()) QmrAssertFailedLine(kSource, __LINE__);
      return Failure(kMsgChangeErrors, 8);
    }
    if (IsBodyModified()) {
      body = ApplyBody(1, 1);
      GetErrorsFromDB();
    }
  } else if (IsBodyModified()) {
    body = ApplyBody(1, 0);
    GetErrorsFromDB();
  } else {
    QmrAssertFailedLine(kSource, __LINE__);
  }
  const BOOL created = IsCreating();
  // Runs even when the body failed, because a specification sent before it is already in the
  // database.
  QvoResult r = AcceptCommit();
  if (body.Failed()) {
    // The body did not reach the server: it stays a change to send, to the
    // type that now exists.
    if (created) SetCreating(FALSE);
    // An empty baseline makes the body of a just created type count as changed; an existing type
    // gets its former baseline back.
    loadedBody_ = created ? QvxnString() : loadedBody;
    UpdateSQLText();
    return body;
  }
  return r;
}

QvoResult QvosObjectType::Drop() {
  // The question shows the plain name, while the statement gets schema and name through
  // StoredName, the schema first as in ApplySpec.
  return qvos::detail::DropAfterQuestion(GetSession(), kMsgDrop, GetObjectName(), "ObjectTypeDrop",
                                         [&](QveParamSet& p) {
                                           p.AddItem(qvos::detail::StoredName(GetSchemaName()).str());
                                           p.AddItem(qvos::detail::StoredName(GetObjectName()).str());
                                         });
}
