/*
 * Runs two pages of the table wizard, one for the table's name, schema and tablespace and one that
 * edits the columns one at a time. The pages keep no copy of the table: OnCommand writes edits
 * into the shared QvosTableWizard, and the Back, Next and Finish handlers check what is stored
 * there. While filling_ is above zero, OnCommand passes notifications to the base class, so
 * filling a control does not count as an edit. On the columns page column_ and the 1-based
 * position_ must move together. The init flags on the wizard tell a page whether to fill itself
 * again, and Finish on either page ends in FinishCommit.
 */
#include "qvos/qvostwge.h"

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvopropertysheet.h"
#include "plat/admin/qvxnstring.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/cmenu.h"
#include "plat/ui/messagebox.h"
#include "qvos/qvoscolumn.h"
#include "qvos/qvosconstraint.h"
#include "qvos/qvosquery.h"
#include "qvos/qvostwiz.h"

using qvos::wizard::EnableButtons;
using qvos::wizard::ShowMessage;

namespace {

// Goes with a number into QmrAssertFailedLine. The numbers are markers, not source lines, and run
// from 1 to 11 in this file; 10 and 11 are handed to AttachBitmapButton.
constexpr const char* kSource = "qvostwge";
constexpr UINT kMsgTableName = 3452, kMsgColumnName = 3453, kMsgDuplicate = 3454, kMsgLength = 3450,
               kMsgPrecision = 3451, kMsgRawLength = 3459, kMsgCannotCalc1 = 3471, kMsgCannotCalc2 = 3472;
constexpr UINT kHeadingGeneral = 3548, kHeadingColumns = 3549;

// ShowColumn finds a column's datatype in the list by its exact text, so a spelling here must
// equal what SetDatatype stores.
const char* const kDatatypes[] = {"CHAR", "VARCHAR2", "LONG", "NUMBER", "RAW", "LONG RAW", "DATE", "ROWID", "MLSLABEL"};

CString Text(const CWnd* w, UINT id) {
  CString text;
  w->GetDlgItemText(int(id), text);
  return text;
}

// With nothing selected GetCurSel is -1, which GetLBText cannot take, so the result is then an
// empty string.
CString ListText(CWnd* w, UINT id) {
  auto* box = static_cast<CComboBox*>(w->GetDlgItem(int(id)));
  CString text;
  if (box->GetCurSel() >= 0) box->GetLBText(box->GetCurSel(), text);
  return text;
}

void Enable(CWnd* w, UINT id, BOOL on) { w->GetDlgItem(int(id))->EnableWindow(on); }

// Finish alone, the other buttons as they are.
void EnableFinish(QvoPropertyPage* page, BOOL on) {
  QvoPropertySheet* sheet = page->GetPS();
  if (!sheet) return;
  // Both Finish flags are cleared first because exactly one may be set. With Back, Next and Finish
  // on (1 + 2 + 4 = 7), switching Finish off leaves 3 and adds 8, giving 11.
  DWORD flags = sheet->GetWizardButtons() & ~DWORD(PSWIZB_FINISH | PSWIZB_DISABLEDFINISH);
  sheet->SetWizardButtons(flags | (on ? PSWIZB_FINISH : PSWIZB_DISABLEDFINISH));
}

// The types that take a length. NUMBER also takes a precision, which SetSizeControls handles by
// itself.
bool IsSized(const CString& type) { return type == "CHAR" || type == "VARCHAR2" || type == "NUMBER" || type == "RAW"; }

}  // namespace

// ---- general page ----

QvosTWGeneralPage::QvosTWGeneralPage() : QvoPropertyPage(IDD_TW_GENERAL) {}

QvosTWGeneralPage::QvosTWGeneralPage(QvosTableWizard* wizard) : QvoPropertyPage(IDD_TW_GENERAL), wizard_(wizard) {}

QvosTWGeneralPage::~QvosTWGeneralPage() = default;

// GetSchemaName is in the unit of the table type's general page.

void QvosTWGeneralPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  // An object of another class gives null here, and the handlers test wizard_ before they use it.
  wizard_ = dynamic_cast<QvosTableWizard*>(object);
}

BOOL QvosTWGeneralPage::OnInitDialog() {
  // The lists exist before the base fills the page (InitializeDialog).
  ++filling_;
  qvos::wizard::BindHeading(this, kHeadingGeneral, IDC_TWG_HEADING, 19950, IDC_TWG_PICTURE);
  if (wizard_) {
    // A table without a schema starts in the session's default one, so that InitializeDialog has a
    // name to look up in the list.
    if (wizard_->GetSchemaName().IsEmpty()) wizard_->SetTableSchema(wizard_->GetDefaultSchemaName());
    auto* schemas = static_cast<CComboBox*>(GetDlgItem(IDC_TWG_SCHEMA));
    schemas->ResetContent();
    // The tablespaces are asked for only when the user list arrived. FillList has already shown
    // the error otherwise, and a second query could show another box.
    if (qvos::wizard::FillList(wizard_->GetSession(), "UserList", {}, schemas)) {
      static_cast<CComboBox*>(GetDlgItem(IDC_TWG_TABLESPACE))->ResetContent();
      qvos::wizard::FillList(wizard_->GetSession(), "TablespaceInfo", {}, GetDlgItem(IDC_TWG_TABLESPACE));
    }
  }
  --filling_;
  QvoPropertyPage::OnInitDialog();
  return TRUE;
}

void QvosTWGeneralPage::InitializeDialog() {
  // Both OnSetActive and the base class can lead here. The flag lets the first call fill the page
  // and turns later ones away until it is reset.
  if (!wizard_ || !wizard_->GeneralNeedsInit()) return;
  wizard_->SetGeneralInit(1);
  ++filling_;
  SetDlgItemText(IDC_TWG_NAME, wizard_->GetObjectName());
  auto* schemas = static_cast<CComboBox*>(GetDlgItem(IDC_TWG_SCHEMA));
  schemas->SetCurSel(schemas->FindStringExact(-1, wizard_->GetSchemaName()));
  --filling_;
  // The selection above was made under filling_, so its consequences, storing the schema and
  // choosing a tablespace, are started by hand.
  SchemaChanged();
}

// Stores the chosen schema and proposes that user's tablespace, taken from the second field of the
// first row. Without a row the name stays empty. A tablespace chosen earlier is replaced whenever
// the schema changes.
void QvosTWGeneralPage::SchemaChanged() {
  const CString schema = ListText(this, IDC_TWG_SCHEMA);
  wizard_->SetTableSchema(schema);
  CoWubSes* session = wizard_->GetSession();
  // The action depends on whether the session is a DBA's. Both must deliver the tablespace at
  // index 1, since the result is read the same way.
  const char* action = session && session->GetDBA() ? "UserInfo" : "UserInfo2M";
  auto rows = qvos::Query(session, action, {schema});
  CString tablespace;
  if (rows && rows->NumRows() > 0) tablespace = CString(rows->GetItem(0, 1));
  auto* box = static_cast<CComboBox*>(GetDlgItem(IDC_TWG_TABLESPACE));
  ++filling_;
  box->SetCurSel(box->FindStringExact(-1, tablespace));
  --filling_;
  TablespaceChanged();
}

void QvosTWGeneralPage::TablespaceChanged() {
  CString tablespace = ListText(this, IDC_TWG_TABLESPACE);
  // The list's entry for no particular tablespace is stored as an empty name.
  if (tablespace == "<Default>") tablespace = "";
  wizard_->SetTablespace(tablespace);
}

BOOL QvosTWGeneralPage::OnSetActive() {
  if (wizard_ && wizard_->GeneralNeedsInit()) InitializeDialog();
  // There is no Back from here, and Finish is offered only once the table has a column, for
  // example after returning from the columns page.
  EnableButtons(this, FALSE, TRUE, wizard_ && wizard_->GetColumnCount() > 0);
  QvoPropertyPage::OnSetActive();
  return TRUE;
}

BOOL QvosTWGeneralPage::CheckTableName() {
  // The name is read from the wizard, not from the field, because OnCommand stores it at every
  // change.
  const QvxnString& name = wizard_->GetObjectName();
  if (name.IsEmpty() || !QvxnString::IsValidTamberID(name)) {
    ShowMessage(kMsgTableName);
    return FALSE;
  }
  return TRUE;
}

LRESULT QvosTWGeneralPage::OnWizardNext() {
  // Returning -1 keeps the wizard on this page.
  if (!wizard_ || !CheckTableName()) return -1;
  // Marks the review page as not filled, so a changed name, schema or tablespace can reach it.
  wizard_->SetFinalReviewInit(0);
  return 0;
}

BOOL QvosTWGeneralPage::OnWizardFinish() {
  if (!wizard_ || !CheckTableName()) return FALSE;
  // A failed commit returns 0, which keeps the wizard open with the entries still there.
  return wizard_->FinishCommit();
}

BOOL QvosTWGeneralPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (!wizard_ || filling_) return QvoPropertyPage::OnCommand(wParam, lParam);
  if (code == EN_CHANGE && id == IDC_TWG_NAME) {
    wizard_->SetTableName(Text(this, id));
    return TRUE;
  }
  if (code == CBN_SELCHANGE && id == IDC_TWG_SCHEMA) {
    SchemaChanged();
    return TRUE;
  }
  if (code == CBN_SELCHANGE && id == IDC_TWG_TABLESPACE) {
    TablespaceChanged();
    return TRUE;
  }
  return QvoPropertyPage::OnCommand(wParam, lParam);
}

// ---- the digits-only edit ----

QvosTWColNumberEdit::~QvosTWColNumberEdit() = default;

// Accepts the digits 0 to 9 (codes 48 to 57) and backspace (8), which must pass or typed digits
// could not be deleted. Anything else beeps and is refused.
BOOL QvosTWColNumberEdit::OnChar(UINT ch) {
  if ((ch >= 48 && ch <= 57) || ch == 8) return TRUE;
  MessageBeep(MB_ICONEXCLAMATION);
  return FALSE;
}

// Runs the whole text through OnChar, which also covers text that was pasted. "1a2" becomes "12"
// with one beep and the result is FALSE: SetWindowText raises a new change notification, and that
// second pass finds nothing to drop and lets the caller store "12".
BOOL QvosTWColNumberEdit::Filter() {
  CString text;
  GetWindowText(text);
  std::string kept;
  bool dropped = false;
  for (char c : text.str()) {
    if (OnChar(UINT(static_cast<unsigned char>(c))))
      kept += c;
    else
      dropped = true;
  }
  if (!dropped) return TRUE;
  SetWindowText(kept.c_str());
  return FALSE;
}

// ---- columns page ----

QvosTWColumnsPage::QvosTWColumnsPage() : QvoPropertyPage(IDD_TW_COLUMNS) {}

QvosTWColumnsPage::QvosTWColumnsPage(QvosTableWizard* wizard) : QvoPropertyPage(IDD_TW_COLUMNS), wizard_(wizard) {}

QvosTWColumnsPage::~QvosTWColumnsPage() = default;

void QvosTWColumnsPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  wizard_ = dynamic_cast<QvosTableWizard*>(object);
}

BOOL QvosTWColumnsPage::OnInitDialog() {
  // Held until the controls are ready, so that filling them does not reach the handlers.
  ++filling_;
  QvoPropertyPage::OnInitDialog();
  qvos::wizard::BindHeading(this, kHeadingColumns, IDC_TWC_HEADING, 19951, IDC_TWC_PICTURE);
  auto* types = static_cast<CComboBox*>(GetDlgItem(IDC_TWC_DATATYPE));
  types->ResetContent();
  for (const char* t : kDatatypes) types->AddString(t);
  length_.SubclassDlgItem(IDC_TWC_LENGTH, this);
  static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_TWC_LENGTHSPIN))->SetRange32(0, 32767);
  precision_.SubclassDlgItem(IDC_TWC_PRECISION, this);
  static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_TWC_PRECSPIN))->SetRange32(0, 32767);
  qvos::wizard::AttachBitmapButton(prevButton_, this, IDC_TWC_PREV, {19959, 19957, 19958, 19960}, kSource, 10);
  qvos::wizard::AttachBitmapButton(nextButton_, this, IDC_TWC_NEXT, {19963, 19961, 19962, 19964}, kSource, 11);
  --filling_;
  // Comes after the datatype list is filled, because ShowColumn looks up VARCHAR2 in it, and after
  // filling_ is released, because the shown values are meant to pass through the change handlers.
  if (wizard_) AddColumn();
  return TRUE;
}

void QvosTWColumnsPage::InitializeDialog() {
  if (wizard_ && wizard_->ColumnsNeedsInit()) {
    wizard_->SetColumnsInit(1);
    if (column_) {
      // The column list may have changed since the page was last filled. A column still present
      // gets its place again, index 2 becoming position 3; one that is gone is replaced by the
      // first column.
      const int index = wizard_->GetColumnIndex(column_);
      if (index >= 0) {
        position_ = index + 1;
      } else {
        position_ = 1;
        POSITION pos = wizard_->GetFirstColumnPos();
        if (!pos) QmrAssertFailedLine(kSource, 1);
        column_ = pos ? wizard_->GetNextColumn(pos) : nullptr;
      }
      if (column_) ShowColumn();
    }
  }
  if (CWnd* name = GetDlgItem(IDC_TWC_NAME)) name->SetFocus();
}

BOOL QvosTWColumnsPage::OnSetActive() {
  // Finish is switched on with the other buttons and taken back below if needed. In the opposite
  // order this call would enable it again for a nameless column.
  EnableButtons(this, TRUE, TRUE, TRUE);
  if (wizard_ && wizard_->ColumnsNeedsInit()) InitializeDialog();
  // Finish waits for the shown column's name.
  if (column_ && column_->GetColumnName().IsEmpty()) EnableFinish(this, FALSE);
  QvoPropertyPage::OnSetActive();
  return TRUE;
}

void QvosTWColumnsPage::ShowColumn() {
  if (!column_) {
    QmrAssertFailedLine(kSource, 2);
    return;
  }
  // The shown values go back into the column through the change handlers;
  // a column nobody changed stays unmodified.
  SetDlgItemText(IDC_TWC_NAME, column_->GetColumnName());
  auto* types = static_cast<CComboBox*>(GetDlgItem(IDC_TWC_DATATYPE));
  // Without the guard a selection notice would run DatatypeChanged, which resets the length to its
  // default and may exchange wizard pages, just from looking at a column.
  ++filling_;
  types->SetCurSel(types->FindStringExact(-1, column_->GetDatatype()));
  --filling_;
  SetSizeControls();
  SetDlgItemText(IDC_TWC_POSITION, wizard_->GetColumnPositionText(position_));
  SetDlgItemText(IDC_TWC_DEFAULT, column_->GetDefaultValue());
  // The arrows stop at the ends: with three columns, position 1 disables the one and position 3
  // the other. Step relies on this and treats a missing neighbour as an assertion.
  Enable(this, IDC_TWC_PREV, position_ != 1);
  Enable(this, IDC_TWC_NEXT, position_ != wizard_->GetColumnCount());
}

// Shows length and precision as the datatype allows: NUMBER has both, CHAR, VARCHAR2 and RAW only
// a length, the rest neither. The fields that do not apply are blanked, and outside filling_ that
// blank is stored in the column through OnCommand.
void QvosTWColumnsPage::SetSizeControls() {
  const CString type = column_->GetDatatype();
  const BOOL sized = IsSized(type), number = type == "NUMBER";
  Enable(this, IDC_TWC_LENGTHCAPTION, sized);
  Enable(this, IDC_TWC_LENGTHSPIN, sized);
  SetDlgItemText(IDC_TWC_LENGTH, sized ? CString(column_->GetLength()) : CString());
  Enable(this, IDC_TWC_LENGTH, sized);
  Enable(this, IDC_TWC_PRECCAPTION, number);
  Enable(this, IDC_TWC_PRECSPIN, number);
  SetDlgItemText(IDC_TWC_PRECISION, number ? CString(column_->GetPrecision()) : CString());
  Enable(this, IDC_TWC_PRECISION, number);
}

// Checks the stored column, not the fields, and reports only the first problem. An empty length or
// precision passes, except that RAW must have a length.
BOOL QvosTWColumnsPage::CheckColumn() {
  const QvxnString name = column_->GetColumnName();
  if (name.IsEmpty() || !QvxnString::IsValidTamberID(name)) {
    ShowMessage(kMsgColumnName);
    return FALSE;
  }
  // Names are compared in upper case, so "id" collides with "ID". The column itself is skipped, or
  // it would be its own duplicate.
  CString upper = name;
  upper.MakeUpper();
  for (POSITION pos = wizard_->GetFirstColumnPos(); pos;) {
    QvosColumn* other = wizard_->GetNextColumn(pos);
    if (other == column_) continue;
    CString o = other->GetColumnName();
    o.MakeUpper();
    if (o == upper) {
      ShowMessage(kMsgDuplicate, name);
      return FALSE;
    }
  }
  // Only receives the conversion's result; the column keeps its text.
  int value = 0;
  const CString length = column_->GetLength(), precision = column_->GetPrecision();
  if (!length.IsEmpty() && !QvxnString::ConvertToInteger(length, value)) {
    ShowMessage(kMsgLength);
    return FALSE;
  }
  if (length.IsEmpty() && column_->GetDatatype() == "RAW") {
    ShowMessage(kMsgRawLength, name);
    return FALSE;
  }
  if (!precision.IsEmpty() && !QvxnString::ConvertToInteger(precision, value)) {
    ShowMessage(kMsgPrecision);
    return FALSE;
  }
  return TRUE;
}

// Lets the user leave a column that was added but never filled in. With two columns and the second
// untouched it passes unchecked; a sole column is always checked, so the table cannot go on
// without a valid one.
BOOL QvosTWColumnsPage::CheckWhenNeeded() {
  if (!column_) {
    QmrAssertFailedLine(kSource, 3);
    return FALSE;
  }
  if (wizard_->GetColumnCount() > 1 && !column_->WasModified()) return TRUE;
  return CheckColumn();
}

// Drops the blank column that CheckWhenNeeded let through, so it must run after that check and
// before the table is used further.
void QvosTWColumnsPage::RemoveUntouched() {
  if (column_ && wizard_->GetColumnCount() > 1 && !column_->WasModified()) RemoveCurrentColumn();
}

void QvosTWColumnsPage::AddColumn() {
  // Uses the full check, not CheckWhenNeeded, so an untouched blank column must be filled in
  // before another one can be added.
  if (column_ && !CheckColumn()) return;
  // The page never deletes a column: it goes to the wizard here and leaves through RemoveColumn.
  auto* c = new QvosColumn;
  c->SetDatatype("VARCHAR2");
  c->SetLength("10");
  c->SetNotNull(0);
  c->SetNew(1);
  wizard_->AddColumn(c);
  column_ = c;
  position_ = wizard_->GetColumnCount();
  ShowColumn();
  EnableFinish(this, FALSE);
  if (CWnd* name = GetDlgItem(IDC_TWC_NAME)) name->SetFocus();
}

// Removes the shown column and shows a neighbour, or a fresh blank column when it was the last one
// left.
void QvosTWColumnsPage::RemoveCurrentColumn() {
  if (!column_) {
    QmrAssertFailedLine(kSource, 4);
    return;
  }
  // Copied before the removal, because the primary key is searched by this name afterwards.
  const QvxnString name = column_->GetColumnName();
  QvosColumn* gone = column_;
  if (wizard_->GetColumnCount() > 1) {
    if (QvosColumn* next = wizard_->GetNextColumn(gone)) {
      // The following column moves up into the same place, so position_ stays: removing 2 of 3
      // shows the former third as 2. Only stepping back from the end lowers it.
      column_ = next;
    } else {
      column_ = wizard_->GetPrevColumn(gone);
      --position_;
    }
    wizard_->RemoveColumn(gone);
    ShowColumn();
  } else {
    wizard_->RemoveColumn(gone);
    // Cleared so that AddColumn does not check the removed column and refuse to add the new one.
    column_ = nullptr;
    AddColumn();
  }
  if (QvosConstraint* key = wizard_->GetPrimaryCons()) {
    const int at = key->GetConsColumnIdx(name);
    if (at >= 0) key->RemoveColumn(at);
  }
}

void QvosTWColumnsPage::Rename() {
  if (!column_) {
    QmrAssertFailedLine(kSource, 5);
    return;
  }
  // The old name must be read before the new one is stored, since it is the only link to the
  // primary key's entry. The key follows at every keystroke: "ID" becomes "ID2" in both places.
  // When ShowColumn sets the field, old and new are equal and nothing changes.
  const QvxnString previous = column_->GetColumnName();
  const CString now = Text(this, IDC_TWC_NAME);
  column_->SetColumnName(now);
  EnableFinish(this, !now.IsEmpty());
  if (QvosConstraint* key = wizard_->GetPrimaryCons()) {
    const int at = key->GetConsColumnIdx(previous);
    if (at >= 0) key->SetConsColumnAt(at, now);
  }
}

void QvosTWColumnsPage::DatatypeChanged() {
  if (!column_) {
    QmrAssertFailedLine(kSource, 6);
    return;
  }
  const CString type = ListText(this, IDC_TWC_DATATYPE);
  column_->SetDatatype(type);
  // Size values of the former datatype are not carried over. CHAR and VARCHAR2 start again at 10,
  // the others empty, which for RAW means CheckColumn asks for a length.
  column_->SetLength(type == "CHAR" || type == "VARCHAR2" ? "10" : "");
  column_->SetPrecision("");
  SetSizeControls();
  QvoPropertySheet* sheet = GetPS();
  if (!sheet) return;
  // The estimate page is present only while the entries allow a calculation. The counts assume
  // that estimate and review are the last two pages: both go and the review returns alone, or the
  // review goes and both are added.
  if (wizard_->IsEstimatePagePresent() && !wizard_->AreValidEntries()) {
    sheet->RemoveLastNPages(2);
    sheet->AddNPages(QvosTableWizard::kFinalReview, 1);
    wizard_->SetEstimatePagePresent(0);
    wizard_->SetAutoCalc(0);
    plat::ui::MessageBoxRequest box;
    box.text = qvos::wizard::Heading(kMsgCannotCalc1).str() + qvos::wizard::Heading(kMsgCannotCalc2).str();
    box.style = MB_OK;
    box.messageNumber = kMsgCannotCalc1;
    plat::ui::ShowMessageBox(box);
  } else if (!wizard_->IsEstimatePagePresent() && wizard_->AreValidEntries()) {
    sheet->RemoveLastNPages(1);
    sheet->AddNPages(QvosTableWizard::kEstimate, 2);
    wizard_->SetEstimatePagePresent(1);
  }
}

void QvosTWColumnsPage::Step(int delta) {
  if (!column_) {
    QmrAssertFailedLine(kSource, 7);
    return;
  }
  // The column being left is checked first; if refused, column_ and position_ stay as they were.
  if (!CheckWhenNeeded()) return;
  QvosColumn* to = delta < 0 ? wizard_->GetPrevColumn(column_) : wizard_->GetNextColumn(column_);
  if (!to) {
    QmrAssertFailedLine(kSource, 8);
    return;
  }
  column_ = to;
  position_ += delta;
  ShowColumn();
}

LRESULT QvosTWColumnsPage::OnWizardBack() { return CheckWhenNeeded() ? 0 : -1; }

LRESULT QvosTWColumnsPage::OnWizardNext() {
  if (!CheckWhenNeeded()) return -1;
  RemoveUntouched();
  // The later pages depend on the columns, so their flags are reset and they fill themselves again
  // when next shown.
  wizard_->SetPrimaryKeyInit(0);
  wizard_->SetNullUniqueInit(0);
  wizard_->SetForeignKeyInit(0);
  wizard_->SetCheckCondInit(0);
  wizard_->SetFinalReviewInit(0);
  return 0;
}

BOOL QvosTWColumnsPage::OnWizardFinish() {
  if (!CheckWhenNeeded()) return FALSE;
  // Must come before the commit, or the blank column would be part of the created table.
  RemoveUntouched();
  return wizard_->FinishCommit();
}

BOOL QvosTWColumnsPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  // The counter allows nested filling: notifications are handled again only when the outermost
  // filler has finished.
  if (!wizard_ || filling_) return QvoPropertyPage::OnCommand(wParam, lParam);
  if (code == BN_CLICKED && id == IDC_TWC_ADD) {
    AddColumn();
  } else if (code == BN_CLICKED && id == IDC_TWC_REMOVE) {
    RemoveCurrentColumn();
  } else if (code == EN_CHANGE && id == IDC_TWC_NAME) {
    Rename();
  } else if (code == CBN_SELCHANGE && id == IDC_TWC_DATATYPE) {
    DatatypeChanged();
  } else if (code == EN_CHANGE && id == IDC_TWC_LENGTH) {
    if (!length_.Filter()) return TRUE;  // the cleaned text notifies again
    if (column_) column_->SetLength(Text(this, id));
  } else if (code == EN_CHANGE && id == IDC_TWC_PRECISION) {
    if (!precision_.Filter()) return TRUE;
    if (column_) column_->SetPrecision(Text(this, id));
  } else if (code == EN_CHANGE && id == IDC_TWC_DEFAULT) {
    if (!column_) {
      QmrAssertFailedLine(kSource, 9);
      return TRUE;
    }
    column_->SetDefaultValue(Text(this, id));
  } else if (code == BN_CLICKED && id == IDC_TWC_PREV) {
    Step(-1);
  } else if (code == BN_CLICKED && id == IDC_TWC_NEXT) {
    Step(1);
  } else {
    return QvoPropertyPage::OnCommand(wParam, lParam);
  }
  return TRUE;
}
