/*
 * Lets the user edit one QvosView through three property pages: general data, column aliases and
 * advanced options. InitializeDialog copies the view's values into the controls, and OnCommand
 * writes each change straight back to the view and, for most values, has the view check whether it
 * now counts as modified. The flag initialized_ is 0 while controls are being filled, so that
 * their own change notices are not taken for user input. On the advanced page one choice can clear
 * or disable others, so its handlers settle the view's values and then bring the controls into
 * line.
 */
#include "qvos/qvosvwpg.h"

#include <string>

#include "plat/admin/qvxadbapp.h"
#include "plat/admin/qvxnstring.h"
#include "plat/admin/qvxxcoreutility.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/ui/controls.h"
#include "plat/ui/waitcursor.h"
#include "qvos/qvosquery.h"
#include "qvos/qvosview.h"
#include "qvosgridfont.h"

namespace {

constexpr UINT kMsgAttrHeading = 3540;
constexpr UINT kMsgPlaceHeading = 3541;
constexpr int kReadOnlyRelease = 3;     // the read-only clause needs this server release code
constexpr DWORD kVisible = 0x10000000;  // the window style bit of a visible window

// The number is looked up among the QVS messages, so the grid headings are not spelled out in the
// code.
CString Msg(UINT number) {
  QvxnString m;
  m.LoadMessage(number, "QVS", 0);
  return m;
}

// The casts are unchecked, so the id must belong to a control of that class. Enable, Check and
// Checked also use the control without a null test, so the id must exist on the page.
CComboBox* Combo(CWnd* page, UINT id) { return static_cast<CComboBox*>(page->GetDlgItem(id)); }
CButton* Button(CWnd* page, UINT id) { return static_cast<CButton*>(page->GetDlgItem(id)); }
void Enable(CWnd* page, UINT id, bool on) { page->GetDlgItem(id)->EnableWindow(on ? TRUE : FALSE); }
void Check(CWnd* page, UINT id, bool on) { Button(page, id)->SetCheck(on ? BST_CHECKED : BST_UNCHECKED); }
bool Checked(CWnd* page, UINT id) { return Button(page, id)->GetCheck() == BST_CHECKED; }

CString Selected(CComboBox* box) {
  CString s;
  // Without a selection the index is negative and the result stays empty, which the callers store
  // in the view as no choice.
  if (box->GetCurSel() >= 0) box->GetLBText(box->GetCurSel(), s);
  return s;
}

// Column 0 of the action's rows into the box, in row order; failures pass on.
void Fill(CComboBox* box, CoWubSes* session, const char* action, std::initializer_list<CString> params) {
  // Rows are appended, so callers that refill a box must call ResetContent first. A null result
  // adds nothing.
  auto rows = qvos::Query(session, action, params);
  for (int r = 0; rows && r < rows->NumRows(); ++r) box->AddString(rows->GetItem(r, 0).c_str());
}

void SelectExact(CComboBox* box, const CString& text) {
  // A text that is not in the box gives -1 from FindStringExact, which clears the selection just
  // as an empty text does.
  box->SetCurSel(text.IsEmpty() ? -1 : box->FindStringExact(-1, text));
}

// Zero-based: in the list A, B, C the name C gives 2, and a missing name gives -1. ShowPlaces adds
// the 1 that the user sees.
int IndexOf(const CStringList& list, const CString& name) {
  int i = 0;
  for (POSITION p = list.GetHeadPosition(); p;) {
    if (list.GetNext(p) == name) return i;
    ++i;
  }
  return -1;
}

}  // namespace

// ---- general page ----

QvosVWGeneralPage::QvosVWGeneralPage(QvosView* view) : QvoPropertyPage(IDD_VW_GENERAL), view_(view) {}

// The tree window is created at run time as a child of this page, so it is taken down while the
// page still exists.
QvosVWGeneralPage::~QvosVWGeneralPage() { tree_.DestroyWindow(); }

void QvosVWGeneralPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  // An object of another class leaves view_ null. The page then stays passive, because
  // InitializeDialog and OnCommand both test for it.
  view_ = dynamic_cast<QvosView*>(object);
}

BOOL QvosVWGeneralPage::OnInitDialog() {
  // The base goes first here because filling this page does not touch the tree; on the advanced
  // page the grid has to exist beforehand.
  QvoPropertyPage::OnInitDialog();
  // The tree takes the placeholder's place and browses on the view's session.
  if (CWnd* frame = GetDlgItem(IDC_VW_TREE); frame && !tree_.GetSafeHwnd()) {
    CRect rect;
    // GetWindowRect answers in screen coordinates while Create wants them relative to the parent,
    // hence the conversion before the tree is created.
    frame->GetWindowRect(&rect);
    ScreenToClient(&rect);
    frame->ShowWindow(SW_HIDE);
    if (tree_.Create(kVisible, rect, this, IDC_VW_TREE)) {
      // The session is set before the build, so that whatever the build fetches has a session to
      // run on.
      tree_.SetSession(view_ ? view_->GetSession() : nullptr);
      tree_.BuildTree(nullptr, "");
    }
  }
  return TRUE;
}

BOOL QvosVWGeneralPage::OnKillActive() { return QvoPropertyPage::OnKillActive(); }

void QvosVWGeneralPage::InitializeDialog() {
  if (!view_) return;
  // SetDlgItemText on an edit raises EN_CHANGE. With the flag at 0, OnCommand leaves those notices
  // to the base and the view is not written while it is being read.
  initialized_ = 0;
  QvosView& v = *view_;
  const bool creating = v.IsCreating() != 0;
  SetDlgItemText(IDC_VW_NAME, v.GetObjectName());
  Enable(this, IDC_VW_NAME, creating);
  CComboBox* owner = Combo(this, IDC_VW_OWNER);
  owner->ResetContent();
  Fill(owner, v.GetSession(), "UserList", {});
  // Only a new view without a schema gets the default one, and it is stored in the view before the
  // box is set, so display and view agree. An existing view is not altered by opening the page.
  if (creating && v.GetSchemaName().IsEmpty()) v.SetViewSchema(v.GetDefaultSchemaName());
  SelectExact(owner, v.GetSchemaName());
  // A schema missing from the user list is still shown: if HR is not among the rows, nothing is
  // selected and HR is put in as the box's text.
  if (owner->GetCurSel() < 0) owner->SetWindowText(v.GetSchemaName());
  Enable(this, IDC_VW_OWNER, creating);
  SetDlgItemText(IDC_VW_QUERY, QvxnString::InsertCR(v.GetQueryText()));
  SetDlgItemText(IDC_VW_STATUS, v.GetStatus());
  initialized_ = 1;
}

BOOL QvosVWGeneralPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The low word of a WM_COMMAND wParam is the control id and the high word the notification code.
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (!view_ || !initialized_) return QvoPropertyPage::OnCommand(wParam, lParam);
  QvosView& v = *view_;
  CString text;
  if (code == EN_CHANGE && id == IDC_VW_NAME) {
    GetDlgItemText(id, text);
    v.SetViewName(text);
  } else if (code == CBN_SELCHANGE && id == IDC_VW_OWNER) {
    // At CBN_SELCHANGE the edit part of the box still holds the old text, so the new owner is read
    // from the list. Typing arrives as CBN_EDITCHANGE, where the window text is already current.
    v.SetViewSchema(Selected(Combo(this, id)));
  } else if (code == CBN_EDITCHANGE && id == IDC_VW_OWNER) {
    GetDlgItemText(id, text);
    v.SetViewSchema(text);
  } else if (code == EN_CHANGE && id == IDC_VW_QUERY) {
    GetDlgItemText(id, text);
    v.SetQueryText(QvxnString(text));
    // The check has to follow the set, since it judges the value that the view holds at that
    // moment.
    v.CheckQueryTextModified();
  } else {
    return QvoPropertyPage::OnCommand(wParam, lParam);
  }
  return TRUE;
}

// ---- aliases page ----

QvosVWAliasesPage::QvosVWAliasesPage(QvosView* view) : QvoPropertyPage(IDD_VW_ALIASES), view_(view) {}

QvosVWAliasesPage::~QvosVWAliasesPage() = default;

void QvosVWAliasesPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  view_ = dynamic_cast<QvosView*>(object);
}

BOOL QvosVWAliasesPage::OnInitDialog() {
  QvoPropertyPage::OnInitDialog();
  return TRUE;
}

BOOL QvosVWAliasesPage::OnKillActive() { return QvoPropertyPage::OnKillActive(); }

void QvosVWAliasesPage::InitializeDialog() {
  if (!view_) return;
  initialized_ = 0;
  SetDlgItemText(IDC_VW_ALIASES, view_->GetAliases());
  initialized_ = 1;
}

BOOL QvosVWAliasesPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  // The page has a single input; every other notice, and any that arrives while the page is being
  // filled, goes to the base.
  if (!view_ || !initialized_ || code != EN_CHANGE || id != IDC_VW_ALIASES)
    return QvoPropertyPage::OnCommand(wParam, lParam);
  CString text;
  GetDlgItemText(id, text);
  view_->SetAliases(QvxnString(text));
  view_->CheckAliasesModified();
  return TRUE;
}

// ---- advanced page ----

QvosVWAdvancedPage::QvosVWAdvancedPage(QvosView* view) : QvoPropertyPage(IDD_VW_ADVANCED), view_(view) {}

QvosVWAdvancedPage::~QvosVWAdvancedPage() { grid_.DestroyWindow(); }

void QvosVWAdvancedPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  view_ = dynamic_cast<QvosView*>(object);
}

BOOL QvosVWAdvancedPage::OnKillActive() { return QvoPropertyPage::OnKillActive(); }

// Answers 1 only with a session whose option 1 is exactly 1. The grid is attached only in that
// case, which is why the grid methods test IsAttached.
int QvosVWAdvancedPage::ObjectsOption() {
  CoWubSes* s = view_ ? view_->GetSession() : nullptr;
  return s && s->IsOptionSupported(1) == 1 ? 1 : 0;
}

// The grid is set up before the base fills the page (InitializeDialog).
BOOL QvosVWAdvancedPage::OnInitDialog() {
  CoWubSes* s = view_ ? view_->GetSession() : nullptr;
  short major = 0, minor = 0, patch = 0;
  // The returned release code is compared, not the three numbers filled in. The box is only ever
  // shown here; below that release its visibility stays as it was.
  if (s && s->GetVersion(&major, &minor, &patch) >= kReadOnlyRelease) GetDlgItem(IDC_VW_READONLY)->ShowWindow(SW_SHOW);
  if (ObjectsOption() == 1 && !grid_.IsAttached() && grid_.Attach(this, IDC_VW_ATTRGRID)) {
    grid_.SetUp(2, 0);
    grid_.SetColumnKind(kAttrColumn, CMmtx::kText);
    grid_.SetColumnHeading(kAttrColumn, Msg(kMsgAttrHeading));
    grid_.SetColumnKind(kPlaceColumn, CMmtx::kText);
    grid_.SetColumnHeading(kPlaceColumn, Msg(kMsgPlaceHeading));
    grid_.SetColumnWidth(kPlaceColumn, 8);
    // The place column gets its width first and the attribute column takes the remaining pixels:
    // with a cell area of 300 and a place column of 60 it gets 240. Nothing is set if no room is
    // left.
    const short rest = grid_.GetCellAreaWidth() - grid_.GetColumnPixelWidth(kPlaceColumn);
    if (rest > 0) grid_.SetColumnPixelWidth(kAttrColumn, rest);
    qvos::detail::ClientFont(grid_);
    CMmtx::Events events;
    // A mouse click also moves the current row: only the click toggles, once.
    events.clicked = [this](long c, long r) { OnGridClick(c, r); };
    grid_.SetEvents(events);
  }
  QvoPropertyPage::OnInitDialog();
  return TRUE;
}

void QvosVWAdvancedPage::InitializeDialog() {
  if (!view_) return;
  initialized_ = 0;
  QvosView& v = *view_;
  Check(this, IDC_VW_REPLACE, v.GetReplace());
  // The replace choice can be changed only while the view is being created.
  Enable(this, IDC_VW_REPLACE, v.IsCreating());
  Check(this, IDC_VW_FORCE, v.GetForce());
  Check(this, IDC_VW_READONLY, v.GetReadOnly());
  // Read-only and check option exclude each other, so each box is enabled only while the other
  // value is off. The constraint name belongs to the check option and is open for input only with
  // it.
  Enable(this, IDC_VW_READONLY, !v.GetWithCheckOption());
  Check(this, IDC_VW_CHECKOPTION, v.GetWithCheckOption());
  Enable(this, IDC_VW_CHECKOPTION, !v.GetReadOnly());
  SetDlgItemText(IDC_VW_CONSTRAINT, v.GetConstraint());
  Enable(this, IDC_VW_CONSTRAINT, v.GetWithCheckOption());
  if (ObjectsOption() != 1) {
    // The whole id range is hidden, so the object-view controls must keep ids inside it; ids
    // without a control are skipped.
    for (UINT id = IDC_VW_OBJECTVIEW; id <= 19601; ++id)
      if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
  } else {
    ShowObjectView();
  }
  initialized_ = 1;
}

// The object-view part as the view's values stand.
void QvosVWAdvancedPage::ShowObjectView() {
  QvosView& v = *view_;
  const bool objectView = v.IsObjectView() != 0;
  Check(this, IDC_VW_OBJECTVIEW, objectView);
  Enable(this, IDC_VW_OBJECTVIEW, true);
  CComboBox* owners = Combo(this, IDC_VW_TYPEOWNER);
  owners->ResetContent();
  Fill(owners, v.GetSession(), "UserList", {});
  SelectExact(owners, v.GetObjectTypeSchema());
  for (UINT id : {IDC_VW_TYPEOWNER, IDC_VW_TYPEOWNERLABEL, IDC_VW_TYPE, IDC_VW_TYPELABEL}) Enable(this, id, objectView);
  // FillTypes reads the owner from the view, not from the box, and it empties the type box. The
  // type can therefore be selected only afterwards.
  FillTypes();
  SelectExact(Combo(this, IDC_VW_TYPE), v.GetObjectTypeName());
  // An identifier counts only for an object view. Both of its forms, default and attribute list,
  // are enabled only when one is specified.
  const bool oid = v.ObjectIDSpecified() && objectView;
  const bool attrs = !v.GetObjectIDAttrList().IsEmpty() && objectView;
  Check(this, IDC_VW_WITHOID, oid);
  Enable(this, IDC_VW_WITHOID, objectView);
  Check(this, IDC_VW_OIDDEFAULT, v.GetObjectIDDefault() == 1 && objectView);
  Check(this, IDC_VW_OIDATTRS, attrs);
  Enable(this, IDC_VW_OIDDEFAULT, oid);
  Enable(this, IDC_VW_OIDATTRS, oid);
  if (attrs) {
    grid_.EnableWindow(TRUE);
    FillGrid(true);
  } else {
    EmptyGrid(false);
  }
}

void QvosVWAdvancedPage::FillTypes() {
  CComboBox* types = Combo(this, IDC_VW_TYPE);
  types->ResetContent();
  const CString owner = view_->GetObjectTypeSchema();
  // Without an owner the box stays empty and no query is run.
  if (!owner.IsEmpty()) Fill(types, view_->GetSession(), "GetUserDefinedObjectTypesBySchema", {owner});
}

void QvosVWAdvancedPage::EmptyGrid(bool enable) {
  if (!grid_.IsAttached()) return;
  grid_.RemoveAllRows();
  grid_.EnableWindow(enable ? TRUE : FALSE);
}

// One row per attribute of the view's type; the places only when asked.
void QvosVWAdvancedPage::FillGrid(bool showPlaces) {
  if (!grid_.IsAttached()) return;
  QvosView& v = *view_;
  // The query runs before the old rows are removed, so that a failure can leave them in place. The
  // pointer frees the rows on every way out.
  std::unique_ptr<QveDataSet> rows;
  try {
    rows = qvos::Query(v.GetSession(), "GetOTAttrInfo", {v.GetObjectTypeSchema(), v.GetObjectTypeName()});
  } catch (const COleDispatchException&) {
    return;  // the grid stays as it was
  }
  grid_.RemoveAllRows();
  for (int r = 0; rows && r < rows->NumRows(); ++r) {
    grid_.InsertRow(r);
    grid_.SetCellText(kAttrColumn, r, CString(rows->GetItem(r, 1)));
    // Neither column can be typed into; the identifier changes only through clicks, which
    // OnGridRow handles.
    grid_.SetCellEditable(kAttrColumn, r, false);
    grid_.SetCellEditable(kPlaceColumn, r, false);
  }
  if (showPlaces) ShowPlaces();
}

void QvosVWAdvancedPage::ShowPlaces() {
  CStringList& list = view_->GetObjectIDAttrList();
  for (long r = 0; r < grid_.GetRowCount(); ++r) {
    // Places count from 1 in list order. With the list B, A and the rows A, B, C, the rows show 2,
    // 1 and nothing.
    const int at = IndexOf(list, grid_.GetCellText(kAttrColumn, r));
    grid_.SetCellText(kPlaceColumn, r, at < 0 ? CString() : CString(std::to_string(at + 1)));
  }
}

// Callers clear the identifier in the view first, so the boxes drawn here come out unchecked. Only
// the box that asks for an identifier may be left enabled, and the grid is emptied because its
// attributes belonged to the former type.
void QvosVWAdvancedPage::ResetIdentifier() {
  QvosView& v = *view_;
  const bool objectView = v.IsObjectView() != 0;
  Check(this, IDC_VW_WITHOID, false);
  Enable(this, IDC_VW_WITHOID, objectView);
  Check(this, IDC_VW_OIDDEFAULT, v.GetObjectIDDefault() == 1 && objectView);
  Check(this, IDC_VW_OIDATTRS, !v.GetObjectIDAttrList().IsEmpty() && objectView);
  Enable(this, IDC_VW_OIDDEFAULT, false);
  Enable(this, IDC_VW_OIDATTRS, false);
  EmptyGrid(false);
}

BOOL QvosVWAdvancedPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (!view_ || !initialized_) return QvoPropertyPage::OnCommand(wParam, lParam);
  QvosView& v = *view_;
  if (code == BN_CLICKED && id == IDC_VW_REPLACE) {
    v.SetReplace(Checked(this, id));
    v.CheckReplaceModified();
  } else if (code == BN_CLICKED && id == IDC_VW_FORCE) {
    v.SetForce(Checked(this, id));
    v.CheckForceModified();
  } else if (code == BN_CLICKED && id == IDC_VW_CHECKOPTION) {
    OnCheckOption();
  } else if (code == BN_CLICKED && id == IDC_VW_READONLY) {
    OnReadOnly();
  } else if (code == EN_CHANGE && id == IDC_VW_CONSTRAINT) {
    CString text;
    GetDlgItemText(id, text);
    v.SetConstraint(QvxnString(text));
    v.CheckConstraintModified();
  } else if (code == BN_CLICKED && id == IDC_VW_OBJECTVIEW) {
    OnObjectView();
  } else if (code == CBN_SELCHANGE && id == IDC_VW_TYPEOWNER) {
    OnTypeOwner();
  } else if (code == CBN_SELCHANGE && id == IDC_VW_TYPE) {
    OnType();
  } else if (code == BN_CLICKED && id == IDC_VW_WITHOID) {
    OnWithOID();
  } else if (code == BN_CLICKED && id == IDC_VW_OIDDEFAULT) {
    OnOIDDefault();
  } else if (code == BN_CLICKED && id == IDC_VW_OIDATTRS) {
    OnOIDAttributes();
  } else {
    return QvoPropertyPage::OnCommand(wParam, lParam);
  }
  return TRUE;
}

void QvosVWAdvancedPage::OnCheckOption() {
  QvosView& v = *view_;
  v.SetWithCheckOption(Checked(this, IDC_VW_CHECKOPTION));
  // The constraint name has no meaning without the check option, so it is dropped together with
  // it.
  if (!v.GetWithCheckOption()) v.SetConstraint(QvxnString());
  initialized_ = 0;  // the edit's own change notice must not write back
  SetDlgItemText(IDC_VW_CONSTRAINT, v.GetConstraint());
  initialized_ = 1;
  Enable(this, IDC_VW_CONSTRAINT, v.GetWithCheckOption());
  // Read-only is cleared whichever way the box was switched, and its own box opens again only when
  // the check option is off.
  v.SetReadOnly(0);
  Check(this, IDC_VW_READONLY, false);
  Enable(this, IDC_VW_READONLY, !v.GetWithCheckOption());
  // One click can change all three values, so the checks run after the last of them is settled.
  v.CheckCheckOptionModified();
  v.CheckConstraintModified();
  v.CheckReadOnlyModified();
}

void QvosVWAdvancedPage::OnReadOnly() {
  QvosView& v = *view_;
  v.SetReadOnly(Checked(this, IDC_VW_READONLY));
  // The constraint edit needs no update here: this box can be clicked only while the check option
  // is off, and the edit is then disabled.
  v.SetWithCheckOption(0);
  Check(this, IDC_VW_CHECKOPTION, false);
  Enable(this, IDC_VW_CHECKOPTION, !v.GetReadOnly());
  v.CheckReadOnlyModified();
  v.CheckCheckOptionModified();
}

void QvosVWAdvancedPage::OnObjectView() {
  QvosView& v = *view_;
  if (Checked(this, IDC_VW_OBJECTVIEW)) {
    // Ticking the box only opens the type controls. The view itself stays unchanged until an owner
    // or a type is chosen.
    for (UINT id : {IDC_VW_TYPEOWNER, IDC_VW_TYPEOWNERLABEL, IDC_VW_TYPE, IDC_VW_TYPELABEL}) Enable(this, id, true);
    return;
  }
  v.SetObjectTypeSchema(QvxnString());
  v.SetObjectTypeName(QvxnString());
  v.SetObjectIDDefault(0);
  v.RemoveObjectIDAttrList();
  v.CheckObjectTypeModified();
  // Redraws the whole part from the cleared view. Setting checks and selections from code sends no
  // click or selection notices, so initialized_ can stay at 1.
  ShowObjectView();
}

void QvosVWAdvancedPage::OnTypeOwner() {
  QvosView& v = *view_;
  v.SetObjectTypeSchema(QvxnString(Selected(Combo(this, IDC_VW_TYPEOWNER))));
  // A type belongs to its owner and an identifier to its type, so a new owner clears all of them.
  // The new owner must be in the view before FillTypes reads it.
  v.SetObjectTypeName(QvxnString());
  v.SetObjectIDDefault(0);
  v.RemoveObjectIDAttrList();
  v.CheckObjectTypeModified();
  FillTypes();
  ResetIdentifier();
}

void QvosVWAdvancedPage::OnType() {
  QvosView& v = *view_;
  v.SetObjectTypeName(QvxnString(Selected(Combo(this, IDC_VW_TYPE))));
  v.SetObjectIDDefault(0);
  // The listed attributes came from the former type and need not exist in the new one.
  v.RemoveObjectIDAttrList();
  v.CheckObjectTypeModified();
  ResetIdentifier();
}

void QvosVWAdvancedPage::OnWithOID() {
  QvosView& v = *view_;
  const bool on = Checked(this, IDC_VW_WITHOID);
  // Switching the identifier on starts with the default form; switching it off leaves neither
  // form. The attribute list is dropped in both cases.
  v.SetObjectIDDefault(on ? 1 : 0);
  v.RemoveObjectIDAttrList();
  v.CheckObjectTypeModified();
  Check(this, IDC_VW_OIDDEFAULT, on && v.IsObjectView());
  Enable(this, IDC_VW_OIDDEFAULT, on);
  Check(this, IDC_VW_OIDATTRS, false);
  Enable(this, IDC_VW_OIDATTRS, on);
  EmptyGrid(false);
}

void QvosVWAdvancedPage::OnOIDDefault() {
  // Only the click that turns this choice on acts; it then clears the attribute choice and its
  // list, since the two forms exclude each other.
  if (!Checked(this, IDC_VW_OIDDEFAULT)) return;
  QvosView& v = *view_;
  v.SetObjectIDDefault(1);
  v.RemoveObjectIDAttrList();
  v.CheckObjectTypeModified();
  Check(this, IDC_VW_OIDATTRS, false);
  EmptyGrid(false);
}

void QvosVWAdvancedPage::OnOIDAttributes() {
  if (!Checked(this, IDC_VW_OIDATTRS)) return;
  QvosView& v = *view_;
  v.SetObjectIDDefault(0);
  v.CheckObjectTypeModified();
  Check(this, IDC_VW_OIDDEFAULT, false);
  if (grid_.IsAttached()) grid_.EnableWindow(TRUE);
  // The rows are always loaded for picking, but places are written only if the list already has
  // entries.
  FillGrid(!v.GetObjectIDAttrList().IsEmpty() && v.IsObjectView());
}

void QvosVWAdvancedPage::OnGridClick(long column, long row) {
  // A click in either column toggles the whole row.
  if (column == kAttrColumn || column == kPlaceColumn) OnGridRow(row);
}

// Toggles the row's attribute in the identifier and renumbers the places.
void QvosVWAdvancedPage::OnGridRow(long row) {
  // A click outside the data rows can carry a row number that has no attribute behind it.
  if (!view_ || !initialized_ || row < 0 || row >= grid_.GetRowCount()) return;
  // A reference, so the changes below go straight into the view's own list. From A, B, C a click
  // on B leaves A, C, and C moves from place 3 to 2; a second click appends B at place 3. All
  // places are rewritten because later entries shift.
  CStringList& list = view_->GetObjectIDAttrList();
  const CString name = grid_.GetCellText(kAttrColumn, row);
  if (POSITION p = list.Find(name)) {
    list.RemoveAt(p);
  } else {
    list.AddTail(name);
  }
  ShowPlaces();
  view_->CheckObjectTypeModified();
}
