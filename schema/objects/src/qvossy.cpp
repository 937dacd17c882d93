/*
 * Implements a database synonym as a schema object together with the property page that edits it.
 * The object holds the target as owner, name and optional link. Its shown setters end in
 * UpdateModified, which rebuilds the CREATE statement text while the synonym is new. Commit
 * validates, then sends the statement through Apply. The page writes each choice straight into the
 * object and cascades its lists from type to target owner to target object, using the initialized_
 * flag to tell user edits from its own filling.
 */
#include "qvos/qvossy.h"

#include "plat/admin/qmrtrace.h"
#include "plat/ui/controls.h"
#include "plat/ui/waitcursor.h"
#include "qvosobjectsupport.h"

using qvos::detail::Cell;
using qvos::detail::Failure;
using qvos::detail::Guarded;
using qvos::detail::LoadedText;
using qvos::detail::Query;
using qvos::detail::StoredName;

namespace {

constexpr QvoType kSynonymKind = 52;
constexpr UINT kMsgBadName = 1000;
constexpr UINT kMsgDrop = 3201;
constexpr UINT kMsgNoOwner = 3202;
constexpr UINT kMsgNoObject = 3203;
// The text of this message doubles as a list entry and a marker: the page's lists show it when
// they have no rows, it can be stored in the synonym as if it were a name, and Validate compares
// the target owner and name against it.
constexpr UINT kMsgNone = 3500;
// Appended to public links in FillDBLinks and cut off again in OnDBLinkChange, so both must use
// this same text.
constexpr const char* kPublicMark = " (PUBLIC)";

// A name typed for a remote object or a link: it reaches the statement as
// typed, so it must be an identifier or a path of identifiers.
bool IsTypedPath(const CString& text) { return !text.IsEmpty() && qvos::IsIdentifierPath(text); }

}  // namespace

namespace qvos {

// Maps a target type to the number and list action used by the page. The name must match a row
// exactly. With objectsOption 1, TABLE keeps number 2 but gets NavSchemaAllTables instead of
// NavSchemaTables. An unknown or empty type raises the assertion and yields empty strings, which
// OnObjectSchemaChange recognises by the empty list action.
SynonymTargetType SynonymTypeInfo(const CString& t, int objectsOption) {
  struct Row {
    const char* name;
    const char* number;
    const char* action;
  };
  static const Row kRows[] = {
      {"INDEX", "1", "NavSchemaIndexes"},        {"TABLE", "2", "NavSchemaTables"},
      {"CLUSTER", "3", "NavSchemaClusters"},     {"VIEW", "4", "NavSchemaViews"},
      {"SYNONYM", "5", "NavSchemaSynonyms"},     {"SEQUENCE", "6", "NavSchemaSequences"},
      {"PROCEDURE", "7", "NavSchemaProcedures"}, {"FUNCTION", "8", "NavSchemaFunctions"},
      {"PACKAGE", "9", "NavSchemaPackages"},     {"PACKAGE BODY", "11", "NavSchemaPackageBodies"},
      {"TRIGGER", "12", "NavSchemaTriggers"},
  };
  for (const Row& r : kRows) {
    if (t != r.name) continue;
    if (t == "TABLE" && objectsOption == 1) return {r.number, "NavSchemaAllTables"};
    return {r.number, r.action};
  }
  QmrAssertFailedLine(__FILE__, __LINE__);
  return {};
}

}  // namespace qvos

QvosSynonym::QvosSynonym() : QvoSchemaObject(kSynonymKind) {}

// An empty type is replaced by FUNCTION here. That is the case for a synonym loaded with a link,
// because LoadFromCatalog blanks its type.
QvosSynonym::QvosSynonym(const QvosSynonym& other)
    : QvoSchemaObject(other),
      type_(other.type_.IsEmpty() ? QvxnString("FUNCTION") : other.type_),
      local_(other.local_),
      link_(other.link_),
      objOwner_(other.objOwner_),
      objName_(other.objName_) {}

QvosSynonym::~QvosSynonym() = default;

// The base class must succeed first, since LoadFromCatalog relies on the session and the names it
// works with.
QvoResult QvosSynonym::Init(LPCTSTR name, CoWubSes* session, long flags) {
  QvoResult r = QvoSchemaObject::Init(name, session, flags);
  if (r.Failed()) return r;
  return LoadFromCatalog();
}

QvoResult QvosSynonym::Reinit(long flags) {
  QvoResult r = QvoSessObject::Reinit(flags);
  if (r.Failed()) return r;
  return LoadFromCatalog();
}

// Only index 0 has a page; each call with 0 allocates a new one, and other indexes return null.
QvoPropertyPage* QvosSynonym::GetPageAt(int index) { return index == 0 ? new QvosSYGeneralPage(this) : nullptr; }

QvoResult QvosSynonym::SetName(LPCTSTR name) {
  QvoResult r = SetObjectName(name ? name : "");
  if (r.Succeeded()) UpdateModified();
  return r;
}

QvoResult QvosSynonym::SetSchema(LPCTSTR owner) {
  QvoResult r = SetSchemaName(owner);
  if (r.Succeeded()) UpdateModified();
  return r;
}

// The four target setters store the value unchecked and refresh the statement text, so
// half-finished input is allowed while editing. Validate does the checking at commit.
QvoResult QvosSynonym::SetSynObjectType(const QvxnString& v) {
  type_ = v;
  UpdateModified();
  return QvoResult::SUCCESS;
}
QvoResult QvosSynonym::SetSynDBLink(const QvxnString& v) {
  link_ = v;
  UpdateModified();
  return QvoResult::SUCCESS;
}
QvoResult QvosSynonym::SetSynObjectSchema(const QvxnString& v) {
  objOwner_ = v;
  UpdateModified();
  return QvoResult::SUCCESS;
}
QvoResult QvosSynonym::SetSynObjectName(const QvxnString& v) {
  objName_ = v;
  UpdateModified();
  return QvoResult::SUCCESS;
}

bool QvosSynonym::IsPublic() { return GetSchemaName() == "PUBLIC"; }

// A new synonym has no catalog row, so the queries are skipped and its fields stay as they are.
// Otherwise an empty link column marks the target as local, and only then is its type looked up,
// by owner and name. A remote target gets an empty type.
QvoResult QvosSynonym::LoadFromCatalog() {
  QvoResult r = QvoResult::SUCCESS;
  if (!IsCreating()) {
    r = Guarded([&] {
      auto rows = Query(GetSession(), "Get1SynonymDetails", {GetSchemaName(), GetObjectName()});
      objOwner_ = Cell(rows, 0, 0);
      objName_ = Cell(rows, 0, 1);
      link_ = Cell(rows, 0, 2);
      if (link_.IsEmpty()) {
        local_ = 1;
        type_ = Cell(Query(GetSession(), "GetObjectType", {objOwner_, objName_}), 0, 0);
      } else {
        local_ = 0;
        type_ = "";
      }
    });
  }
  UpdateModified();
  return r;
}

// Refreshes the statement text: Apply(0) builds it for a new synonym with a session, and in other
// cases it is cleared. The modified flag is reset at the end, so after a setter on an existing
// synonym Commit finds nothing to do.
void QvosSynonym::UpdateModified() {
  if (IsCreating() && GetSession())
    Apply(0);
  else
    SetSQLText("");
  SetModified(FALSE);
}

// Returns the six positional parts of CreateSynonym; unused parts stay as empty strings to keep
// the positions. A local target HR, EMPLOYEES gives "HR". and "EMPLOYEES" in double quotes plus an
// empty link part. The same target over link SALES gives HR. and EMPLOYEES unquoted, then @SALES.
// Target owner PUBLIC adds no prefix in either case. Quotes are only wrapped around the names
// here, so Validate has to rule out unsuitable names first.
std::vector<std::string> QvosSynonym::CreateParams() {
  const bool pub = IsPublic();
  std::vector<std::string> p;
  p.push_back(pub ? "PUBLIC " : "");
  p.push_back(pub ? "" : "\"" + GetSchemaName().str() + "\".");
  p.push_back("\"" + QvxnString::GetTamberId(GetObjectName()).str() + "\"");
  if (objOwner_ == "PUBLIC")
    p.push_back("");
  else if (local_)
    p.push_back("\"" + objOwner_.str() + "\".");
  else
    p.push_back(objOwner_.str() + ".");
  p.push_back(local_ ? "\"" + objName_.str() + "\"" : objName_.str());
  p.push_back(local_ ? "" : "@" + link_.str());
  return p;
}

// With execute 0 this only builds the text for display; otherwise it runs the statement and leaves
// the displayed text alone unless it fails. An existing synonym is never altered, so the call
// succeeds without running anything.
QvoResult QvosSynonym::Apply(int execute) {
  if (!IsCreating()) {
    if (!execute) SetSQLText("");
    return QvoResult::SUCCESS;
  }
  QvoResult r = Guarded([&] {
    CoWubSes* session = GetSession();
    // Thrown inside Guarded so that a missing session ends up as a failed result like other
    // errors.
    if (!session) throw std::runtime_error("no session");
    QveParamSet p;
    for (const std::string& s : CreateParams()) p.AddItem(s);
    std::string text;
    qvos::detail::RunAction(session, "CreateSynonym", p, execute, text);
    if (!execute) SetSQLText(text.c_str());
  });
  // On failure the failure message takes the place of the statement, for a preview as well as for
  // a real run.
  if (r.Failed()) SetSQLText(LoadedText(qvos::detail::kMsgStatementFailed, "QVX"));
  return r;
}

// Checks run from the synonym's own name to the presence of a target and then to the form of each
// name, and the first failure is returned. An empty target and the "none" list entry count alike
// as missing.
QvoResult QvosSynonym::Validate() {
  if (IsCreating() && !QvxnString::IsValidTamberID("\"" + QvxnString::GetTamberId(GetObjectName()) + "\""))
    return Failure(kMsgBadName, 11);
  const CString none = LoadedText(kMsgNone);
  if (objOwner_.IsEmpty() || objOwner_ == none) return Failure(kMsgNoOwner, 11);
  if (objName_.IsEmpty() || objName_ == none) return Failure(kMsgNoObject, 11);
  // Names that reach the statement between double quotes hold none; those
  // of a remote object and the link reach it as typed and must be identifiers.
  CString quoted;
  // Only the return value matters here; the quoted text is discarded. A public synonym skips the
  // check because CreateParams writes the PUBLIC keyword in place of its schema.
  if (!IsPublic() && !qvos::QuoteStoredName(GetSchemaName(), quoted)) return Failure(kMsgBadName, 11);
  if (local_) {
    if ((objOwner_ != "PUBLIC" && !qvos::QuoteStoredName(objOwner_, quoted)) ||
        !qvos::QuoteStoredName(objName_, quoted))
      return Failure(kMsgBadName, 11);
  } else if ((objOwner_ != "PUBLIC" && !QvxnString::IsValidTamberID(objOwner_)) ||
             !QvxnString::IsValidTamberID(objName_) || !IsTypedPath(link_)) {
    return Failure(kMsgBadName, 11);
  }
  return QvoResult::SUCCESS;
}

// Validation precedes Apply because CreateParams inserts the names without checking them.
QvoResult QvosSynonym::Commit() {
  if (!IsModified() && !IsCreating()) return QvoResult::SUCCESS;
  QvoResult r = Validate();
  if (r.Failed()) return r;
  r = Apply(1);
  if (r.Failed()) return r;
  // Takes over the name in the form that was sent to the database. SetObjectName is used rather
  // than SetName so the statement text is not rebuilt.
  SetObjectName(QvxnString::GetTamberId(GetObjectName()));
  return QvoResult::SUCCESS;
}

// The three parts mirror the start of CreateParams: a public synonym passes "PUBLIC " and an empty
// owner, a private one an empty first part and its owner followed by a dot.
QvoResult QvosSynonym::Drop() {
  const bool pub = IsPublic();
  return qvos::detail::DropAfterQuestion(GetSession(), kMsgDrop, GetObjectName(), "DropSynonym", [&](QveParamSet& p) {
    p.AddItem(pub ? "PUBLIC " : "");
    p.AddItem(pub ? std::string() : StoredName(GetSchemaName()).str() + ".");
    p.AddItem(StoredName(GetObjectName()).str());
  });
}

// ---- the page ----

QvosSYGeneralPage::QvosSYGeneralPage(QvosSynonym* synonym) : QvoPropertyPage(IDD_SY_GENERAL), synonym_(synonym) {}

QvosSYGeneralPage::~QvosSYGeneralPage() = default;

// An object of another class leaves synonym_ null; InitializeDialog and OnCommand test for that
// before using it.
void QvosSYGeneralPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  synonym_ = dynamic_cast<QvosSynonym*>(object);
}

static CComboBox* Combo(CWnd* page, UINT id) { return static_cast<CComboBox*>(page->GetDlgItem(id)); }

// The type list holds the names of the type table, in its order.
BOOL QvosSYGeneralPage::OnInitDialog() {
  // Filled before the base class runs, so a selection made from there finds its entries. The texts
  // are also the lookup keys of SynonymTypeInfo and must match its rows.
  CComboBox* types = Combo(this, IDC_SY_TYPE);
  if (types->GetCount() == 0)
    for (const char* t : {"INDEX", "TABLE", "CLUSTER", "VIEW", "SYNONYM", "SEQUENCE", "PROCEDURE", "FUNCTION",
                          "PACKAGE", "PACKAGE BODY", "TRIGGER"})
      types->AddString(t);
  QvoPropertyPage::OnInitDialog();
  return TRUE;
}

// Reads the entry at the current index, since during CBN_SELCHANGE the combo's window text may
// still be the old one. No selection gives an empty string.
static CString SelectedText(CWnd* page, UINT id) {
  CComboBox* c = Combo(page, id);
  CString text;
  if (c->GetCurSel() >= 0) c->GetLBText(c->GetCurSel(), text);
  return text;
}

void QvosSYGeneralPage::InitializeDialog() {
  if (!synonym_) return;
  // While this is 0, OnCommand ignores notifications caused by filling the controls, and
  // OnLocalRemote does not swap the kept target.
  initialized_ = 0;
  QvosSynonym& s = *synonym_;
  CComboBox* owner = Combo(this, IDC_SY_OWNER);
  owner->ResetContent();
  if (s.IsCreating()) {
    try {
      QveParamSet none;
      auto rows = qvos::Query(s.GetSession(), "UserList", none);
      for (int r = 0; rows && r < rows->NumRows(); ++r) owner->AddString(rows->GetItem(r, 0).c_str());
    } catch (const COleDispatchException&) {
    }
    // Added whether or not the user query succeeded, so a public synonym can still be chosen.
    owner->AddString("PUBLIC");
    CString schema = s.GetSchemaName();
    if (schema.IsEmpty()) schema = s.GetDefaultSchemaName();
    owner->SelectString(-1, schema);
    // Stored before FillDBLinks, which reads the schema from the synonym to decide whose links to
    // list.
    s.SetSchema(SelectedText(this, IDC_SY_OWNER));
    FillDBLinks();
    Combo(this, IDC_SY_TYPE)->SelectString(-1, s.GetSynObjectType());
    OnObjectTypeChange();
    SetLocalRemote(s.IsLocal());
  } else {
    SetDlgItemText(IDC_SY_NAME, s.GetObjectName());
    owner->AddString(s.GetSchemaName());
    owner->SetCurSel(0);
    Combo(this, IDC_SY_TYPE)->SelectString(-1, s.GetSynObjectType());
    SetLocalRemote(s.IsLocal());
    // An existing synonym is display only, so the input controls are disabled once they have been
    // filled.
    for (UINT id : {IDC_SY_NAME, IDC_SY_OWNER, IDC_SY_TYPE, IDC_SY_LOCAL, IDC_SY_REMOTE, IDC_SY_LINK, IDC_SY_OBJOWNER,
                    IDC_SY_OBJNAME, IDC_SY_REMOTEOWNER, IDC_SY_REMOTENAME})
      GetDlgItem(id)->EnableWindow(FALSE);
    GetDlgItem(IDC_SY_TYPELABEL)->EnableWindow(s.IsLocal());
    GetDlgItem(IDC_SY_LINKLABEL)->EnableWindow(!s.IsLocal());
  }
  initialized_ = 1;
}

// Fills a list from column 0 of the action's rows; no rows give the "none"
// entry and a disabled list. Selects `select`, or the first entry.
void QvosSYGeneralPage::FillList(UINT id, const char* action, QveParamSet& params, const CString& select) {
  CComboBox* list = Combo(this, id);
  list->ResetContent();
  try {
    auto rows = qvos::Query(synonym_->GetSession(), action, params);
    for (int r = 0; rows && r < rows->NumRows(); ++r) list->AddString(rows->GetItem(r, 0).c_str());
  } catch (const COleDispatchException&) {
  }
  if (list->GetCount() == 0) {
    list->AddString(LoadedText(kMsgNone));
    list->EnableWindow(FALSE);
  } else {
    list->EnableWindow(TRUE);
  }
  // The wanted entry may be gone, for example an object name kept from the previous owner; the
  // first entry is then selected, and the callers' chain stores what is really selected.
  if (select.IsEmpty() || list->FindStringExact(-1, select) < 0)
    list->SetCurSel(0);
  else
    list->SetCurSel(list->FindStringExact(-1, select));
}

// Start of the cascade: stores the type, refills the owners having such objects, then lets
// OnObjectSchemaChange store the owner and refill the objects.
void QvosSYGeneralPage::OnObjectTypeChange() {
  QvosSynonym& s = *synonym_;
  const CString type = SelectedText(this, IDC_SY_TYPE);
  s.SetSynObjectType(type);
  CWaitCursor wait;
  CoWubSes* session = s.GetSession();
  const qvos::SynonymTargetType info =
      qvos::SynonymTypeInfo(type, session && session->IsOptionSupported(1) == 1 ? 1 : 0);
  QveParamSet p;
  const bool dba = session && session->GetDBA();
  // The two actions expect different keys. For TABLE, a DBA session sends "2" to SchemaListByType,
  // while another session sends "TABLE" to SchemaListByType2M.
  p.AddItem(dba ? info.number.str() : type.str());
  FillList(IDC_SY_OBJOWNER, dba ? "SchemaListByType" : "SchemaListByType2M", p, s.GetSynObjectSchema());
  OnObjectSchemaChange();
}

void QvosSYGeneralPage::OnObjectSchemaChange() {
  QvosSynonym& s = *synonym_;
  const CString owner = SelectedText(this, IDC_SY_OBJOWNER);
  s.SetSynObjectSchema(owner);
  CWaitCursor wait;
  CoWubSes* session = s.GetSession();
  const qvos::SynonymTargetType info =
      qvos::SynonymTypeInfo(SelectedText(this, IDC_SY_TYPE), session && session->IsOptionSupported(1) == 1 ? 1 : 0);
  QveParamSet p;
  p.AddItem(owner.IsEmpty() ? std::string(" ") : owner.str());
  if (info.listAction.IsEmpty()) {
    Combo(this, IDC_SY_OBJNAME)->ResetContent();
  } else {
    FillList(IDC_SY_OBJNAME, info.listAction, p, s.GetSynObjectName());
  }
  // Reads the list back, so the synonym follows a fallback to the first entry, gets the "none"
  // text if there were no rows, or becomes empty if the type had no list action.
  s.SetSynObjectName(SelectedText(this, IDC_SY_OBJNAME));
}

void QvosSYGeneralPage::FillDBLinks() {
  QvosSynonym& s = *synonym_;
  CWaitCursor wait;
  CComboBox* links = Combo(this, IDC_SY_LINK);
  links->ResetContent();
  // Each owner's query has its own try block, so a failure for the schema's links does not keep
  // the public ones from being listed.
  auto add = [&](const CString& owner, const char* mark) {
    try {
      auto rows = qvos::Query(s.GetSession(), "DBLinkList", {owner});
      for (int r = 0; rows && r < rows->NumRows(); ++r) links->AddString((rows->GetItem(r, 0) + mark).c_str());
    } catch (const COleDispatchException&) {
    }
  };
  // For a public synonym the first call would list the same links twice, once without the mark.
  if (s.GetSchemaName() != "PUBLIC") add(s.GetSchemaName(), "");
  add("PUBLIC", kPublicMark);
  if (links->GetCount() == 0) {
    links->AddString(LoadedText(kMsgNone));
    links->EnableWindow(FALSE);
  } else {
    links->EnableWindow(TRUE);
  }
  links->SetCurSel(0);
  OnDBLinkChange();
}

// Strips the display mark: in "SALES (PUBLIC)" it is found at 5, and Left(5) leaves SALES. This
// also runs while a local target is being set up, which does no harm to the statement because
// CreateParams ignores the link then.
void QvosSYGeneralPage::OnDBLinkChange() {
  CString link = SelectedText(this, IDC_SY_LINK);
  const int mark = link.Find(kPublicMark);
  if (mark >= 0) link = link.Left(mark);
  synonym_->SetSynDBLink(link);
}

void QvosSYGeneralPage::SetLocalRemote(int local) {
  CheckRadioButton(IDC_SY_LOCAL, IDC_SY_REMOTE, local ? IDC_SY_LOCAL : IDC_SY_REMOTE);
  OnLocalRemote(local);
}

void QvosSYGeneralPage::OnLocalRemote(int local) {
  QvosSynonym& s = *synonym_;
  s.SetLocal(local);
  // On a user's switch the current owner and name trade places with the kept pair, so each side
  // gets its own values back: HR and EMPLOYEES chosen locally return after a detour to remote.
  // During setup the values already belong to the side being shown and must not be swapped.
  if (initialized_) {
    const QvxnString owner = s.GetSynObjectSchema(), name = s.GetSynObjectName();
    s.SetSynObjectSchema(keptOwner_);
    s.SetSynObjectName(keptName_);
    keptOwner_ = owner;
    keptName_ = name;
  }
  ShowLocalOrRemote();
}

void QvosSYGeneralPage::ShowLocalOrRemote() {
  QvosSynonym& s = *synonym_;
  const int local = s.IsLocal();
  const bool creating = s.IsCreating() != FALSE;
  for (UINT id : {IDC_SY_TYPELABEL, IDC_SY_TYPE, IDC_SY_OBJOWNER, IDC_SY_OBJNAME})
    GetDlgItem(id)->ShowWindow(local ? SW_SHOW : SW_HIDE);
  for (UINT id : {IDC_SY_LINKLABEL, IDC_SY_LINK, IDC_SY_REMOTEOWNER, IDC_SY_REMOTENAME})
    GetDlgItem(id)->ShowWindow(local ? SW_HIDE : SW_SHOW);
  // Restored at the end instead of being set to 1, because InitializeDialog also comes through
  // here and needs the flag to stay 0 until it is done.
  const int wasInitialized = initialized_;
  initialized_ = 0;  // the texts set below are no edits of the user
  if (local) {
    if (creating) {
      CComboBox* type = Combo(this, IDC_SY_TYPE);
      if (s.GetSynObjectType().IsEmpty() || type->SelectString(-1, s.GetSynObjectType()) < 0) type->SetCurSel(0);
      // Rebuilds the owner and object lists, which then select the values OnLocalRemote has just
      // put back.
      OnObjectTypeChange();
    } else {
      Combo(this, IDC_SY_TYPE)->SelectString(-1, s.GetSynObjectType());
      // For an existing synonym no query is needed; each list gets the stored value as its single
      // entry.
      for (UINT id : {IDC_SY_OBJOWNER, IDC_SY_OBJNAME}) {
        Combo(this, id)->ResetContent();
        Combo(this, id)->AddString(id == IDC_SY_OBJOWNER ? s.GetSynObjectSchema() : s.GetSynObjectName());
        Combo(this, id)->SetCurSel(0);
      }
    }
  } else {
    if (creating) {
      CComboBox* links = Combo(this, IDC_SY_LINK);
      // SelectString matches by prefix, so the stored SALES also finds the entry "SALES (PUBLIC)".
      if (s.GetSynDBLink().IsEmpty() || links->SelectString(-1, s.GetSynDBLink()) < 0) links->SetCurSel(0);
      OnDBLinkChange();
    } else {
      Combo(this, IDC_SY_LINK)->ResetContent();
      Combo(this, IDC_SY_LINK)->AddString(s.GetSynDBLink());
      Combo(this, IDC_SY_LINK)->SetCurSel(0);
    }
    SetDlgItemText(IDC_SY_REMOTEOWNER, s.GetSynObjectSchema());
    SetDlgItemText(IDC_SY_REMOTENAME, s.GetSynObjectName());
  }
  initialized_ = wasInitialized;
}

// Routes user edits into the synonym. Handled notifications return TRUE and do not reach the base
// class; everything else, including whatever arrives during filling or without a synonym, is
// passed on.
BOOL QvosSYGeneralPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (!synonym_ || !initialized_) return QvoPropertyPage::OnCommand(wParam, lParam);
  QvosSynonym& s = *synonym_;
  CString text;
  if (code == EN_CHANGE && (id == IDC_SY_NAME || id == IDC_SY_REMOTEOWNER || id == IDC_SY_REMOTENAME)) {
    GetDlgItemText(id, text);
    if (id == IDC_SY_NAME) s.SetName(text);
    if (id == IDC_SY_REMOTEOWNER) s.SetSynObjectSchema(text);
    if (id == IDC_SY_REMOTENAME) s.SetSynObjectName(text);
  } else if (code == CBN_SELCHANGE && id == IDC_SY_OWNER) {
    s.SetSchema(SelectedText(this, IDC_SY_OWNER));
    // The available links depend on the synonym's schema, so they are reloaded, which also resets
    // the stored link to the first entry.
    FillDBLinks();
  } else if (code == CBN_SELCHANGE && id == IDC_SY_TYPE) {
    OnObjectTypeChange();
  } else if (code == CBN_SELCHANGE && id == IDC_SY_OBJOWNER) {
    OnObjectSchemaChange();
  } else if (code == CBN_SELCHANGE && id == IDC_SY_OBJNAME) {
    s.SetSynObjectName(SelectedText(this, IDC_SY_OBJNAME));
  } else if (code == CBN_SELCHANGE && id == IDC_SY_LINK) {
    OnDBLinkChange();
  } else if (code == BN_CLICKED && (id == IDC_SY_LOCAL || id == IDC_SY_REMOTE)) {
    if (IsDlgButtonChecked(id) == BST_CHECKED) OnLocalRemote(id == IDC_SY_LOCAL ? 1 : 0);
  } else {
    return QvoPropertyPage::OnCommand(wParam, lParam);
  }
  return TRUE;
}
