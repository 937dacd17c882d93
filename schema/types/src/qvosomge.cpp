/*
 * Shows one method of an object type on a property page: a grid with a row per parameter, and
 * controls for its name, kind and return type. SetUpGrid lays out the columns and hooks the grid's
 * events, InitializeDialog copies the method into the controls, and from then on an edit goes
 * straight back into meth_ through OnCommand or the grid handlers. A grid row carries a pointer to
 * its parameter, and the last row carries none until a click turns it into a new one. While the
 * controls are being filled, initializing_ keeps their own notifications from being taken for
 * edits.
 */
#include "qvos/qvosomge.h"

#include <cstdint>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxadbapp.h"
#include "plat/admin/qvxnstring.h"
#include "plat/admin/qvxxcoreutility.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/ui/controls.h"
#include "plat/ui/waitcursor.h"
#include "qvos/qvosom.h"
#include "qvos/qvosot.h"
#include "qvos/qvosquery.h"

namespace {

constexpr const char* kSource = "qvosomge";
constexpr const char* kNone = "<none>";
constexpr const char* kShownIn = "IN  ";  // "IN" as the mode list shows it
constexpr short kDeleteEntry = 0;
const char* const kKinds[] = {"FUNCTION", "PROCEDURE", "MAP", "ORDER"};

CString Msg(UINT number) {
  QvxnString m;
  m.LoadMessage(number, "QVS", 0);
  return m;
}

// These two are inverses for IN and let other modes through: a stored "IN" is shown with two
// trailing blanks and loses them again before it reaches m_mode, while "IN OUT" is the same on
// both sides.
CString ShownMode(const CString& mode) { return mode == "IN" ? CString(kShownIn) : mode; }
CString StoredMode(const CString& shown) { return shown == kShownIn ? CString("IN") : shown; }

// Appends to the list and does not clear it, so a caller that wants just these types passes an
// empty array.
void Predefined(CStringArray& out) { QvosObjectType::GetPredefinedTypes(out); }

bool IsPredefined(const CString& name) { return QvosObjectType::IsPredefinedType(name) != 0; }

// Selects the entry that reads text exactly; none for an empty text.
void SelectExact(CComboBox* box, const CString& text) {
  box->SetCurSel(text.IsEmpty() ? -1 : box->FindStringExact(-1, text));
}

CString Selected(CComboBox* box) {
  CString s;
  if (box->GetCurSel() >= 0) box->GetLBText(box->GetCurSel(), s);
  return s;
}

}  // namespace

QvosOMGeneralPage::QvosOMGeneralPage() : QvoPropertyPage(IDD_OM_GENERAL) {}

QvosOMGeneralPage::QvosOMGeneralPage(QvosObjectTypeMeth* meth) : QvoPropertyPage(IDD_OM_GENERAL), meth_(meth) {}

QvosOMGeneralPage::~QvosOMGeneralPage() { grid_.DestroyWindow(); }

void QvosOMGeneralPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  meth_ = dynamic_cast<QvosObjectTypeMeth*>(object);
}

QvosOTMethParameter* QvosOMGeneralPage::ParamAt(long row) const {
  // Null marks the empty last row. The pointer is the one InitializeDialog or OnGridCellClicked
  // stored, and it belongs to the method's list, so a row must go before its parameter does.
  return reinterpret_cast<QvosOTMethParameter*>(grid_.GetRowItem(row));
}

// Wraps the grid's handlers so that they can use meth_ without a test of their own. The flag is
// cleared before RunDeferred, so an event raised from inside that call does not start the same
// deferred work again.
template <class F>
void QvosOMGeneralPage::GridEvent(F&& body) {
  if (!meth_) return;
  body();
  if (deferred_) {
    deferred_ = false;
    grid_.RunDeferred();
  }
}

// ---- set-up and fill ----

BOOL QvosOMGeneralPage::OnInitDialog() {
  // The grid exists before the base fills the page (InitializeDialog).
  SetUpGrid();
  QvoPropertyPage::OnInitDialog();
  return TRUE;
}

void QvosOMGeneralPage::SetUpGrid() {
  QvxcSpreadSheet& g = grid_;
  g.Attach(this, IDC_OM_PARAMGRID);
  g.SetUp(5, 0);
  // Outside the US the grid uses the program's fixed-pitch font.
  if (QvxxCoreUtility::GetLanguageSymbol() != "US") {
    QvxaDBApp* app = QvxaDBApp::Current();
    const CString face = app ? app->GetFixedPitchFontName() : CString();
    if (!face.IsEmpty()) g.SetFontName(face);
  }
  g.SetRowHeaderWidth(15);
  auto text = [&](long c, UINT heading, short width) {
    g.SetColumnKind(c, CMmtx::kText);
    g.SetColumnHeading(c, Msg(heading));
    g.SetColumnWidth(c, width);
  };
  text(kName, 5000, 5);
  g.SetColumnSetting(kName, 2, 1);
  g.SetColumnSetting(kName, 8, 1);

  CStringArray owners;
  owners.Add(kNone);
  try {
    auto rows = qvos::Query(meth_ ? meth_->GetSession() : nullptr, "UserList", {});
    for (int r = 0; rows && r < rows->NumRows(); ++r) owners.Add(CString(rows->GetItem(r, 0)));
  } catch (const std::exception& e) {
    QmrTrace("The owners of the parameter types stay unlisted: %s\n", e.what());
  }
  text(kOwner, 6074, 8);
  g.SetColumnList(kOwner, owners);

  CStringArray types;
  Predefined(types);
  text(kType, 3527, 10);
  g.SetColumnList(kType, types);

  if (!QvxcSpread::SetColumnBitmapByIndex(g, kRef, CMmtx::kCheckMark)) QmrAssertFailedLine(kSource, __LINE__);
  g.SetColumnHeading(kRef, Msg(6099));
  g.SetColumnSetting(kRef, 6, 18);
  g.SetColumnWidth(kRef, 3);

  CStringArray modes;
  modes.Add(kShownIn);
  modes.Add("OUT");
  modes.Add("IN OUT");
  text(kMode, 6076, 7);
  g.SetColumnList(kMode, modes);

  CMmtx::Events events;
  events.menuOpening = [this] { GridEvent([&] { OnGridSelChange(); }); };
  events.menuEntry = [this](short id) { GridEvent([&] { OnGridDeleteRow(id); }); };
  events.textChanged = [this](long c, long r, CString* o, CString* n) {
    GridEvent([&] { OnGridCellChanged(c, r, o ? *o : CString(), n ? *n : CString()); });
  };
  events.clicked = [this](long c, long r) { GridEvent([&] { OnGridCellClicked(c, r); }); };
  g.SetEvents(events);
}

void QvosOMGeneralPage::SetRefBitmap(long row, int bitmap) {
  if (!QvxcSpread::SetCellBitmapByColIndexRowIndex(grid_, kRef, row, bitmap)) QmrAssertFailedLine(kSource, __LINE__);
}

void QvosOMGeneralPage::SetupParamRow(long row, bool enabled, bool defaults) {
  QvxcSpreadSheet& g = grid_;
  // With two parameters the empty row is 2 and the row count 3, so a click that turns row 2 into a
  // parameter still finds it last here and switches setting 14 off; the next empty row is inserted
  // afterwards.
  g.SetCellSetting14(kName, row, enabled && row != g.GetRowCount() - 1 ? 1 : 0);
  g.SetCellEditable(kName, row, enabled);
  g.SetCellEditable(kOwner, row, enabled);
  g.SetCellEnabled(kOwner, row, true);
  g.SetCellText(kOwner, row, defaults ? kNone : "");
  g.SetCellEditable(kType, row, enabled);
  g.SetCellEnabled(kType, row, true);
  g.SetCellEnabled(kRef, row, false);
  g.SetCellText(kMode, row, defaults ? kShownIn : "");
  g.SetCellEditable(kMode, row, enabled);
}

void QvosOMGeneralPage::InitializeDialog() {
  if (!meth_) return;
  QvosObjectTypeMeth& m = *meth_;
  QvxcSpreadSheet& g = grid_;
  g.RemoveAllRows();
  // After the loop n is the index of the empty row: three parameters fill rows 0 to 2 and the
  // empty one becomes row 3.
  long n = 0;
  for (POSITION p = m.GetParamList().GetHeadPosition(); p; ++n) {
    auto* param = static_cast<QvosOTMethParameter*>(m.GetParamList().GetNext(p));
    g.InsertRow(n);
    g.SetRowItem(n, reinterpret_cast<intptr_t>(param));
    g.SetCellText(kName, n, param->m_name);
    g.SetCellText(kOwner, n, param->m_typeSchema.IsEmpty() ? CString(kNone) : CString(param->m_typeSchema));
    g.SetCellText(kType, n, param->m_typeName);
    g.SetCellText(kMode, n, ShownMode(param->m_mode));
    for (long c : {long(kName), long(kOwner), long(kType), long(kMode)}) g.SetCellEditable(c, n, true);
    if (!param->m_typeSchema.IsEmpty()) {
      // The row offers the types of its owner too.
      CStringArray choices;
      try {
        TypeChoices(param->m_typeSchema, choices);
        g.SetCellList(kType, n, choices);
      } catch (const COleDispatchException& e) {
        QmrTrace("The row offers only the predefined types: %s\n", e.m_strDescription.c_str());
      }
    }
    // The reference cell has three states: ticked for a REF, an empty box for a plain user-defined
    // type, and disabled for a predefined one such as NUMBER, which cannot be referenced.
    const bool predefined = IsPredefined(param->m_typeName);
    if (param->m_ref == "REF") {
      if (predefined) QmrAssertFailedLine(kSource, __LINE__);
      g.SetCellEnabled(kRef, n, true);
      SetRefBitmap(n, CMmtx::kCheckMark);
      g.SetCellEditable(kRef, n, true);
    } else if (!predefined) {
      g.SetCellEnabled(kRef, n, true);
      SetRefBitmap(n, CMmtx::kEmptyBox);
      g.SetCellEditable(kRef, n, true);
    } else {
      g.SetCellEnabled(kRef, n, false);
    }
  }
  g.InsertRow(n);
  SetupParamRow(n, false, false);
  g.ShowWindow(SW_SHOW);
  // Filling the controls raises notifications such as EN_CHANGE from SetDlgItemText; with the flag
  // set, OnCommand passes them to the base class and does not write half-filled values into the
  // method.
  initializing_ = 1;
  try {
    auto* otSchema = static_cast<CComboBox*>(GetDlgItem(IDC_OM_OT_SCHEMA));
    auto* otName = static_cast<CComboBox*>(GetDlgItem(IDC_OM_OT_NAME));
    if (m.GetUsedFromOT() && m.GetOT()) {
      otSchema->ResetContent();
      otSchema->AddString(m.GetOT()->GetSchemaName());
      otSchema->SetCurSel(0);
      otSchema->EnableWindow(FALSE);
      otName->ResetContent();
      otName->AddString(m.GetOT()->GetObjectName());
      otName->SetCurSel(0);
      otName->EnableWindow(FALSE);
    }
    SetDlgItemText(IDC_OM_NAME, m.GetMethName());
    GetDlgItem(IDC_OM_NAME)->EnableWindow(TRUE);
    auto* kind = static_cast<CComboBox*>(GetDlgItem(IDC_OM_KIND));
    kind->ResetContent();
    for (const char* k : kKinds) kind->AddString(k);
    SelectExact(kind, m.GetMethType());
    auto* owners = static_cast<CComboBox*>(GetDlgItem(IDC_OM_RET_SCHEMA));
    owners->ResetContent();
    owners->AddString(kNone);
    auto rows = qvos::Query(m.GetSession(), "UserList", {});
    for (int r = 0; rows && r < rows->NumRows(); ++r) owners->AddString(rows->GetItem(r, 0).c_str());
    owners->SetCurSel(0);
    if (!m.GetRetTypeSchema().IsEmpty()) SelectExact(owners, m.GetRetTypeSchema());
    // FUNCTION, MAP and ORDER have a return type. PROCEDURE and a kind not chosen yet have none,
    // so the return controls stay locked.
    const bool returns = !m.GetMethType().IsEmpty() && m.GetMethType() != "PROCEDURE";
    owners->EnableWindow(returns);
    FillReturnTypeList();
    GetDlgItem(IDC_OM_RET_TYPE)->EnableWindow(returns);
    const CString ret = m.GetRetTypeName();
    GetDlgItem(IDC_OM_RET_REF)->EnableWindow(returns && !ret.IsEmpty() && !IsPredefined(ret));
    CheckDlgButton(IDC_OM_RET_REF, m.GetRetTypeRef() == "REF" ? BST_CHECKED : BST_UNCHECKED);
  } catch (const COleDispatchException& e) {
    // The controls keep what was added.
    QmrTrace("The method's page is filled only in part: %s\n", e.m_strDescription.c_str());
  }
  // Reached after a caught failure as well; left set, the flag would make OnCommand ignore later
  // edits.
  initializing_ = 0;
}

// Builds the list from the method and not from the controls, so the schema and type name must be
// set in meth_ before the call. The predefined types are added first, then those of the return
// type's owner, if it has one.
void QvosOMGeneralPage::FillReturnTypeList() {
  auto* types = static_cast<CComboBox*>(GetDlgItem(IDC_OM_RET_TYPE));
  types->ResetContent();
  CStringArray names;
  Predefined(names);
  for (int i = 0; i < names.GetSize(); ++i) types->AddString(names[i]);
  if (!meth_->GetRetTypeSchema().IsEmpty()) {
    auto rows = qvos::Query(meth_->GetSession(), "GetAllUserDefinedTypesBySchema", {meth_->GetRetTypeSchema()});
    for (int r = 0; rows && r < rows->NumRows(); ++r) types->AddString(rows->GetItem(r, 0).c_str());
  }
  types->SetCurSel(-1);
  SelectExact(types, meth_->GetRetTypeName());
}

// ---- the controls ----

BOOL QvosOMGeneralPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (!meth_ || initializing_) return QvoPropertyPage::OnCommand(wParam, lParam);
  QvosObjectTypeMeth& m = *meth_;
  auto* owners = static_cast<CComboBox*>(GetDlgItem(IDC_OM_RET_SCHEMA));
  auto* types = static_cast<CComboBox*>(GetDlgItem(IDC_OM_RET_TYPE));
  // Reads the method, so it gives the right answer only after the setters have run.
  auto refAllowed = [&] {
    const CString ret = m.GetRetTypeName();
    return !ret.IsEmpty() && !IsPredefined(ret);
  };
  if (id == IDC_OM_NAME && code == EN_CHANGE) {
    CString text;
    GetDlgItemText(IDC_OM_NAME, text);
    m.SetMethName(text);
  } else if (id == IDC_OM_KIND && code == CBN_SELCHANGE) {
    const CString kind = Selected(static_cast<CComboBox*>(GetDlgItem(IDC_OM_KIND)));
    m.SetMethType(kind);
    // A procedure has no return type, and SpecClauses asserts if one is left behind, so the three
    // values are emptied together with their controls.
    if (kind == "PROCEDURE") {
      m.SetRetTypeSchema("");
      m.SetRetTypeName("");
      m.SetRetTypeRef("");
      owners->SetCurSel(0);
      types->SetCurSel(-1);
      CheckDlgButton(IDC_OM_RET_REF, BST_UNCHECKED);
      for (UINT c : {IDC_OM_RET_SCHEMA, IDC_OM_RET_TYPE, IDC_OM_RET_REF}) GetDlgItem(int(c))->EnableWindow(FALSE);
    } else {
      owners->EnableWindow(TRUE);
      types->EnableWindow(TRUE);
      GetDlgItem(IDC_OM_RET_REF)->EnableWindow(refAllowed());
    }
  } else if (id == IDC_OM_RET_SCHEMA && code == CBN_SELCHANGE) {
    CWaitCursor wait;
    const CString owner = Selected(owners);
    // A type belongs to its owner, so a new owner empties the type and the reference. The name is
    // emptied before FillReturnTypeList, which would otherwise look for the old type in the new
    // list.
    m.SetRetTypeSchema(owner == kNone ? "" : owner.GetString());
    m.SetRetTypeName("");
    m.SetRetTypeRef("");
    FillReturnTypeList();
    CheckDlgButton(IDC_OM_RET_REF, BST_UNCHECKED);
    GetDlgItem(IDC_OM_RET_REF)->EnableWindow(FALSE);
  } else if (id == IDC_OM_RET_TYPE && code == CBN_SELCHANGE) {
    const CString type = Selected(types);
    m.SetRetTypeName(type);
    if (IsPredefined(type)) {
      m.SetRetTypeSchema("");
      owners->SetCurSel(0);
      FillReturnTypeList();
    }
    m.SetRetTypeRef("");
    CheckDlgButton(IDC_OM_RET_REF, BST_UNCHECKED);
    GetDlgItem(IDC_OM_RET_REF)->EnableWindow(refAllowed());
  } else if (id == IDC_OM_RET_REF && code == BN_CLICKED) {
    m.SetRetTypeRef(IsDlgButtonChecked(IDC_OM_RET_REF) == BST_CHECKED ? "REF" : "");
  } else {
    return QvoPropertyPage::OnCommand(wParam, lParam);
  }
  return TRUE;
}

// ---- the grid ----

void QvosOMGeneralPage::TypeChoices(const CString& owner, CStringArray& choices) {
  Predefined(choices);
  CString own;
  if (QvosObjectType* type = meth_->GetOT(); type && owner == type->GetSchemaName()) {
    // The type being edited may not be in the dictionary yet.
    own = QvxnString::GetTamberId(type->GetObjectName());
    choices.Add(own);
  }
  if (owner.IsEmpty() || owner == kNone) return;
  CWaitCursor wait;
  auto rows = qvos::Query(meth_->GetSession(), "GetAllUserDefinedTypesBySchema", {owner});
  for (int r = 0; rows && r < rows->NumRows(); ++r) {
    const CString name(rows->GetItem(r, 0));
    // Once the edited type is in the dictionary the query returns it too, and without this test it
    // would be offered twice.
    if (name != own) choices.Add(name);
  }
}

void QvosOMGeneralPage::OnGridCellChanged(long column, long row, const CString& oldText, const CString& newText) {
  QvosOTMethParameter* param = ParamAt(row);
  if (!param) return;
  QvosObjectTypeMeth& m = *meth_;
  QvxcSpreadSheet& g = grid_;
  if (column == kName) {
    param->m_name = newText;
    m.ParamChanged();
    return;
  }
  if (column != kOwner && column != kType && column != kMode) return;
  // Set before the comparison, so the deferred work also runs when the same entry is chosen again.
  deferred_ = true;
  if (newText == oldText) return;
  if (column == kMode) {
    param->m_mode = StoredMode(newText);
    m.ParamChanged();
  } else if (column == kOwner) {
    param->m_typeSchema = newText == kNone ? CString() : newText;
    g.SetCellEnabled(kRef, row, false);
    SetRefBitmap(row, CMmtx::kEmptyBox);
    param->m_ref.Empty();
    CStringArray choices;
    TypeChoices(newText, choices);
    g.SetCellList(kType, row, choices);
    param->m_typeName.Empty();
    g.SetCellText(kType, row, "");
    m.ParamChanged();
  } else {
    param->m_typeName = newText;
    if (IsPredefined(newText)) {
      CStringArray choices;
      Predefined(choices);
      g.SetCellList(kType, row, choices);
      g.SetCellText(kType, row, newText);
      g.SetCellText(kOwner, row, kNone);
      param->m_typeSchema.Empty();
      g.SetCellEnabled(kRef, row, false);
      SetRefBitmap(row, CMmtx::kEmptyBox);
    } else {
      g.SetCellEnabled(kRef, row, true);
      g.SetCellEditable(kRef, row, true);
      SetRefBitmap(row, CMmtx::kEmptyBox);
    }
    param->m_ref.Empty();
    m.ParamChanged();
  }
}

void QvosOMGeneralPage::OnGridCellClicked(long column, long row) {
  QvosObjectTypeMeth& m = *meth_;
  QvxcSpreadSheet& g = grid_;
  QvosOTMethParameter* param = ParamAt(row);
  if (!param) {
    // The empty last row becomes the next parameter, and a new empty row follows.
    param = new QvosOTMethParameter;
    CString position;
    position.Format("%d", m.GetNewParamNumber());
    param->m_position = position;
    param->m_mode = "IN";
    g.SetRowItem(row, reinterpret_cast<intptr_t>(param));
    SetupParamRow(row, true, true);
    g.InsertRow(row + 1);
    if (!QvxcSpread::SetRowIndicatorBitmapByIndex(g, row, CMmtx::kRowMarked)) QmrAssertFailedLine(kSource, __LINE__);
    g.SetCellSetting14(column, row, 0);
    m.AddParam(param);
    SetupParamRow(row + 1, false, false);
    m.ParamChanged();
  }
  // A reference is offered only for a user-defined type (the cell is enabled then).
  if (column == kRef && g.IsCellEnabled(kRef, row)) {
    // Each click flips the reference. In a row just created the cell is disabled by SetupParamRow,
    // so the click that creates a parameter cannot also set REF.
    const bool on = param->m_ref != "REF";
    param->m_ref = on ? "REF" : "";
    SetRefBitmap(row, on ? CMmtx::kCheckMark : CMmtx::kEmptyBox);
    m.ParamChanged();
  }
}

void QvosOMGeneralPage::ResetDeleteOffer() {
  // Bit 0 says that the delete entry is in the menu. It is removed only when it is there, so that
  // repeated openings of the menu do not add it twice.
  if (deleteOffer_ & 1) {
    deleteOffer_ &= ~1;
    grid_.RemoveMenuEntry(kDeleteEntry);
  }
}

// Runs when the menu is about to open and decides by the first selected row: a parameter gets the
// delete entry, the empty last row a disabled menu.
void QvosOMGeneralPage::OnGridSelChange() {
  QvxcSpreadSheet& g = grid_;
  ResetDeleteOffer();
  if (!g.HasSelection()) {
    g.EnableMenu(false);
    return;
  }
  const std::vector<long> rows = g.GetSelectedRows();
  if (rows.empty()) {
    QmrAssertFailedLine(kSource, __LINE__);
    return;
  }
  if (ParamAt(rows[0])) {
    g.AddMenuEntry(Msg(3535), kDeleteEntry);
    deleteOffer_ = 1;
    g.EnableMenu(true);
  } else {
    deleteOffer_ = 0;
    g.EnableMenu(false);
  }
}

void QvosOMGeneralPage::OnGridDeleteRow(short id) {
  QvxcSpreadSheet& g = grid_;
  if (id != kDeleteEntry || !g.HasSelection()) return;
  const std::vector<long> rows = g.GetSelectedRows();
  if (rows.empty()) {
    QmrAssertFailedLine(kSource, __LINE__);
    return;
  }
  // The empty last row holds no parameter and stays.
  QvosOTMethParameter* param = ParamAt(rows[0]);
  if (!param) return;
  // The pointer was read before the row goes, since row numbers shift afterwards, and the method
  // drops the parameter last, when no row refers to it any more.
  g.DeleteRow(rows[0]);
  meth_->RemoveParam(param);
}
