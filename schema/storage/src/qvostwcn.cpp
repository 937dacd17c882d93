/*
 * Runs the wizard pages that set a table's primary key and, one column at a time, its null and
 * unique flags, its foreign key reference and its check condition. Edits go straight into the
 * constraint or column objects reached through the shared QvosTableWizard, so moving between pages
 * has nothing left to save. The wizard also keeps an init flag for each page: a page sets its own
 * flag to 1 when it fills itself, and other code sets it to 0 to have the page filled again on its
 * next activation. QvosTWColumnPageBase owns the stepping between columns, while the derived pages
 * supply ShowColumn and handle their own controls before passing other commands to it.
 */
#include "qvos/qvostwcn.h"

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxadbapp.h"
#include "plat/admin/qvxnstring.h"
#include "plat/admin/qvxxcoreutility.h"
#include "plat/ui/cframewnd.h"
#include "plat/ui/controls.h"
#include "qvos/qvoscolumn.h"
#include "qvos/qvosconstraint.h"
#include "qvos/qvostwiz.h"
#include "qvosgridfont.h"

using qvos::wizard::EnableButtons;
using qvos::wizard::ShowMessage;

namespace {

// Passed with a number to QmrAssertFailedLine to tell which check failed. Each check in this file
// has its own number, so a new one needs a number not yet used.
constexpr const char* kSource = "qvostwcn";
constexpr UINT kMsgNoKeyColumn = 3455, kMsgNoRefTable = 3456, kMsgNoRefColumn = 3457, kMsgNoCondition = 3458;
constexpr UINT kHeadingColumn = 3540, kHeadingPosition = 3541;
// The pictures of the previous-column and next-column buttons: up, down, focused, disabled.
constexpr UINT kPrevPictures[4] = {19959, 19957, 19958, 19960};
constexpr UINT kNextPictures[4] = {19963, 19961, 19962, 19964};

// The control must exist on the page, because the result of GetDlgItem is used without a test.
void Enable(CWnd* w, UINT id, BOOL on) { w->GetDlgItem(int(id))->EnableWindow(on); }
BOOL Checked(const CWnd* w, UINT id) { return w->IsDlgButtonChecked(int(id)) == BST_CHECKED; }
// Sets one button of a pair and clears the other, because CheckDlgButton changes just the button
// it is given and leaves its partner as it was.
void Check(CWnd* w, UINT on, UINT off) {
  w->CheckDlgButton(int(on), BST_CHECKED);
  w->CheckDlgButton(int(off), BST_UNCHECKED);
}

// Gives an empty string when nothing is selected, since GetCurSel is then negative and must not be
// passed to GetLBText.
CString ListText(CWnd* w, UINT id) {
  auto* box = static_cast<CComboBox*>(w->GetDlgItem(int(id)));
  CString text;
  if (box->GetCurSel() >= 0) box->GetLBText(box->GetCurSel(), text);
  return text;
}

// Searches from the top of the list for the whole text. If the text is absent, FindStringExact
// returns -1, and SetCurSel(-1) leaves the box with no selection rather than a wrong one.
void SelectText(CWnd* w, UINT id, const CString& text) {
  auto* box = static_cast<CComboBox*>(w->GetDlgItem(int(id)));
  box->SetCurSel(box->FindStringExact(-1, text));
}

}  // namespace

// ---- primary key page ----

QvosTWPrimaryConsPage::QvosTWPrimaryConsPage() : QvoPropertyPage(IDD_TW_PRIMARY) {}

QvosTWPrimaryConsPage::QvosTWPrimaryConsPage(QvosTableWizard* wizard)
    : QvoPropertyPage(IDD_TW_PRIMARY), wizard_(wizard) {}

QvosTWPrimaryConsPage::~QvosTWPrimaryConsPage() = default;

// An object of another class leaves wizard_ null, which is why the page's event handlers test it
// before use.
void QvosTWPrimaryConsPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  wizard_ = dynamic_cast<QvosTableWizard*>(object);
}

BOOL QvosTWPrimaryConsPage::OnInitDialog() {
  QvxcSpreadSheet& g = grid_;
  g.Attach(this, IDC_TWP_GRID);
  g.SetUp(2, 0);
  qvos::detail::ClientFont(g);
  g.SetRowHeaderWidth(20);
  g.SetGridSetting(6, 0);
  g.SetColumnKind(0, CMmtx::kText);
  g.SetColumnHeading(0, qvos::wizard::Heading(kHeadingColumn));
  g.SetColumnKind(1, CMmtx::kText);
  g.SetColumnHeading(1, qvos::wizard::Heading(kHeadingPosition));
  g.SetColumnSetting(1, 6, 18);
  g.SetColumnWidth(1, 7);
  // Column 1 keeps the width it was just given and column 0 takes the rest of the cell area. With
  // an area of 300 pixels and a position column of 70, the name column gets 230. The later resize
  // handlers rely on the two widths filling the area together.
  width1_ = g.GetColumnPixelWidth(1);
  width0_ = g.GetCellAreaWidth() - width1_;
  scrollWidth_ = GetSystemMetrics(SM_CXVSCROLL);
  g.SetColumnPixelWidth(0, short(width0_));
  CMmtx::Events ev;
  ev.clicked = [this](long c, long r) { OnGridClicked(c, r); };
  // Activating a row counts as a click in column 0, so it passes the column test in OnGridClicked
  // whichever cell had the focus.
  ev.activated = [this](long, long r) { OnGridClicked(0, r); };
  ev.columnResized = [this](long c, short w) { OnColumnResized(c, w); };
  ev.scrollBarShown = [this](bool shown) { OnScrollBarShown(shown); };
  g.SetEvents(ev);
  qvos::wizard::BindHeading(this, 3550, IDC_TWP_HEADING, 19952, IDC_TWP_PICTURE);
  // The grid exists before the base fills the page (InitializeDialog).
  QvoPropertyPage::OnInitDialog();
  return TRUE;
}

// The flag is set before filling, so the following OnSetActive does not fill the grid a second
// time. The choice of button follows from whether the wizard already holds a primary key.
void QvosTWPrimaryConsPage::InitializeDialog() {
  if (!wizard_ || !wizard_->PrimaryKeyNeedsInit()) return;
  wizard_->SetPrimaryKeyInit(1);
  const BOOL key = wizard_->GetPrimaryCons() != nullptr;
  if (key)
    Check(this, IDC_TWP_KEY, IDC_TWP_NONE);
  else
    Check(this, IDC_TWP_NONE, IDC_TWP_KEY);
  FillGrid(key);
}

// Rebuilds the grid from the wizard's columns in their current order. Without a key the grid stays
// empty and disabled. Each row item holds the column's place in the key counted from 1, with 0 for
// a column outside it, and OnGridClicked depends on that coding.
void QvosTWPrimaryConsPage::FillGrid(BOOL withKey) {
  QvxcSpreadSheet& g = grid_;
  g.RemoveAllRows();
  if (withKey) {
    QvosConstraint* key = wizard_->GetPrimaryCons();
    if (!key) QmrAssertFailedLine(kSource, 1);
    long i = 0;
    for (POSITION pos = wizard_->GetFirstColumnPos(); pos && key; ++i) {
      QvosColumn* c = wizard_->GetNextColumn(pos);
      g.InsertRow(i);
      g.SetCellText(0, i, c->GetColumnName());
      // The index counts from 0 and is negative for a column that is not in the key. Index 0 is
      // therefore shown and stored as 1, which keeps 0 free to mean "not in the key".
      const int k = key->GetConsColumnIdx(c->GetColumnName());
      if (k >= 0) {
        g.SetCellText(1, i, CString(std::to_string(k + 1).c_str()));
        g.SetRowItem(i, k + 1);
      } else {
        g.SetCellText(1, i, "");
        g.SetRowItem(i, 0);
      }
      g.SetCellEditable(0, i, false);
      g.SetCellEditable(1, i, false);
    }
  }
  Enable(this, IDC_TWP_GRIDCAPTION, withKey);
  g.EnableWindow(withKey);
}

// Toggles the clicked column in the key. A column outside the key is appended at the end, so the
// order of clicks decides the order of the key; a column inside it is removed and the later ones
// move up. The key is taken to be the first entry of the wizard's constraint list.
void QvosTWPrimaryConsPage::OnGridClicked(long column, long row) {
  if (column != 0 && column != 1) return;
  if (!wizard_ || wizard_->IsConstraintListEmpty()) {
    QmrAssertFailedLine(kSource, 2);
    return;
  }
  POSITION first = wizard_->GetFirstConstraintPos();
  QvosConstraint* key = wizard_->GetNextConstraint(first);
  QvxcSpreadSheet& g = grid_;
  if (row < 0 || row >= g.GetRowCount()) return;
  const CString name = g.GetCellText(0, row);
  const long p = long(g.GetRowItem(row));
  if (p != 0) {
    // The count is read before the removal so that the loop below still reaches the old last
    // position.
    const int n = key->GetNumOfColumns();
    key->RemoveColumn(int(p - 1));
    g.SetCellText(1, row, "");
    g.SetRowItem(row, 0);
    // Closes the gap left by the removed position. With positions 1, 2 and 3 and a click on the
    // first, n is 3 and p is 1: the row holding 2 becomes 1, then the row holding 3 becomes 2.
    // Going upwards keeps the numbers unique, because each target number has just been freed.
    for (long q = p + 1; q <= n; ++q)
      for (long r = 0; r < g.GetRowCount(); ++r)
        if (g.GetRowItem(r) == q) {
          g.SetRowItem(r, q - 1);
          g.SetCellText(1, r, CString(std::to_string(q - 1).c_str()));
          break;
        }
  } else {
    key->AddColumn(name, "");
    // The new column is last in the key, so the count after adding is also its position.
    const int n = key->GetNumOfColumns();
    g.SetCellText(1, row, CString(std::to_string(n).c_str()));
    g.SetRowItem(row, n);
  }
  wizard_->ConstraintChanged();
}

// Keeps the sum of both widths constant by giving the other column the difference. With widths 230
// and 70, dragging column 0 to 250 adds 230 - 250 to column 1, leaving 50. The old width has to be
// used before it is overwritten.
void QvosTWPrimaryConsPage::OnColumnResized(long column, short width) {
  if (column == 0) {
    width1_ += width0_ - width;
    width0_ = width;
    grid_.SetColumnPixelWidth(1, short(width1_));
  } else if (column == 1) {
    width0_ += width1_ - width;
    width1_ = width;
    grid_.SetColumnPixelWidth(0, short(width0_));
  } else {
    QmrAssertFailedLine(kSource, 3);
  }
}

// Takes the width of the scroll bar from both columns when it appears and gives the same amounts
// back when it goes. For a width of 17, column 0 changes by 8 and column 1 by 9, so an odd width
// loses no pixel.
void QvosTWPrimaryConsPage::OnScrollBarShown(bool shown) {
  // A repeated notice of the same state must not shift the widths again.
  if ((shown ? 1 : 0) == scrollShown_) return;
  const int s = scrollWidth_, h = s / 2;
  const int sign = shown ? -1 : 1;
  width0_ += sign * h;
  width1_ += sign * (s - h);
  scrollShown_ = shown ? 1 : 0;
  grid_.SetColumnPixelWidth(0, short(width0_));
  grid_.SetColumnPixelWidth(1, short(width1_));
}

BOOL QvosTWPrimaryConsPage::OnSetActive() {
  if (wizard_ && wizard_->PrimaryKeyNeedsInit()) InitializeDialog();
  EnableButtons(this, TRUE, TRUE, TRUE);
  QvoPropertyPage::OnSetActive();
  return TRUE;
}

// Refuses to leave the page while the key option is chosen but no column has been picked. Back,
// Next and Finish all pass through here.
BOOL QvosTWPrimaryConsPage::CheckKey() {
  QvosConstraint* key = wizard_->GetPrimaryCons();
  if (Checked(this, IDC_TWP_KEY) && key && key->GetNumOfColumns() == 0) {
    ShowMessage(kMsgNoKeyColumn);
    return FALSE;
  }
  return TRUE;
}

// A result of -1 keeps the wizard on this page, and 0 lets it move.
LRESULT QvosTWPrimaryConsPage::OnWizardBack() { return CheckKey() ? 0 : -1; }

LRESULT QvosTWPrimaryConsPage::OnWizardNext() {
  if (!CheckKey()) return -1;
  // The review page shows key positions, so it has to rebuild its rows after a visit here.
  wizard_->SetFinalReviewInit(0);
  return 0;
}

// The commit runs only if the key check passes, as && stops at the first false operand.
BOOL QvosTWPrimaryConsPage::OnWizardFinish() { return CheckKey() && wizard_->FinishCommit(); }

BOOL QvosTWPrimaryConsPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (!wizard_) return QvoPropertyPage::OnCommand(wParam, lParam);
  if (code == BN_CLICKED && id == IDC_TWP_NONE) {
    // Acts only if the button is now checked, so a notification from a button that is not selected
    // changes nothing.
    if (Checked(this, id)) {
      if (wizard_->GetPrimaryCons()) wizard_->SetPrimaryCons(nullptr);
      FillGrid(FALSE);
    }
    return TRUE;
  }
  if (code == BN_CLICKED && id == IDC_TWP_KEY) {
    if (Checked(this, id)) {
      // An existing key is kept, so choosing the option again does not lose the columns already
      // picked. A new key starts without columns and goes to the wizard before FillGrid, which
      // reads it back from there.
      if (!wizard_->GetPrimaryCons()) {
        auto* key = new QvosConstraint;
        key->SetConstraintType("PRIMARY");
        key->SetNew(1);
        wizard_->SetPrimaryCons(key);
      }
      FillGrid(TRUE);
    }
    return TRUE;
  }
  return QvoPropertyPage::OnCommand(wParam, lParam);
}

// ---- the pages that show one column at a time ----

QvosTWColumnPageBase::QvosTWColumnPageBase(UINT templateId, QvosTableWizard* wizard, UINT prev, UINT next,
                                           UINT position)
    : QvoPropertyPage(templateId), wizard_(wizard), prev_(prev), next_(next), positionId_(position) {}

QvosTWColumnPageBase::~QvosTWColumnPageBase() = default;

void QvosTWColumnPageBase::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  wizard_ = dynamic_cast<QvosTableWizard*>(object);
}

// Returns to the column that was shown before if the wizard still lists it, and otherwise starts
// at the first. The position is worked out again from the index, so a column moved to index 2 on
// the review page shows as position 3. A table without columns leaves column_ null, and the
// command handlers test for that.
void QvosTWColumnPageBase::InitializeDialog() {
  if (!wizard_ || !NeedsInit()) return;
  SetInit(1);
  const int index = column_ ? wizard_->GetColumnIndex(column_) : -1;
  if (index >= 0) {
    position_ = index + 1;
  } else {
    position_ = 1;
    POSITION pos = wizard_->GetFirstColumnPos();
    if (!pos) {
      QmrAssertFailedLine(kSource, 4);
      column_ = nullptr;
      return;
    }
    column_ = wizard_->GetNextColumn(pos);
  }
  ShowColumn();
}

void QvosTWColumnPageBase::AttachStepButtons() {
  qvos::wizard::AttachBitmapButton(prevButton_, this, int(prev_), kPrevPictures, kSource, 10);
  qvos::wizard::AttachBitmapButton(nextButton_, this, int(next_), kNextPictures, kSource, 11);
}

// Positions count from 1, so the previous button is off at 1 and the next button is off at the
// column count. With a single column both are off.
void QvosTWColumnPageBase::ShowPosition() {
  SetDlgItemText(int(positionId_), wizard_->GetColumnPositionText(position_));
  Enable(this, prev_, position_ != 1);
  Enable(this, next_, position_ != wizard_->GetColumnCount());
}

// Moves to a neighbouring column, with delta -1 or 1. The current column must pass CheckColumn
// first, and on a refusal the page stays as it is. ShowPosition turns the buttons off at either
// end, so finding no neighbour here is reported as a failed assertion.
void QvosTWColumnPageBase::Step(int delta) {
  if (!column_) {
    QmrAssertFailedLine(kSource, 5);
    return;
  }
  if (!CheckColumn()) return;
  QvosColumn* to = delta < 0 ? wizard_->GetPrevColumn(column_) : wizard_->GetNextColumn(column_);
  if (!to) {
    QmrAssertFailedLine(kSource, 6);
    return;
  }
  // column_ and position_ must change together, since ShowPosition works from the number alone.
  column_ = to;
  position_ += delta;
  ShowColumn();
}

BOOL QvosTWColumnPageBase::OnSetActive() {
  if (wizard_ && NeedsInit()) InitializeDialog();
  EnableButtons(this, TRUE, TRUE, TRUE);
  QvoPropertyPage::OnSetActive();
  return TRUE;
}

LRESULT QvosTWColumnPageBase::OnWizardBack() { return CheckColumn() ? 0 : -1; }

LRESULT QvosTWColumnPageBase::OnWizardNext() {
  if (!CheckColumn()) return -1;
  wizard_->SetFinalReviewInit(0);
  return 0;
}

BOOL QvosTWColumnPageBase::OnWizardFinish() { return CheckColumn() && wizard_->FinishCommit(); }

// Handles the two step buttons for the derived pages, which forward whatever they do not handle
// themselves. Nothing is stepped while filling_ is above zero.
BOOL QvosTWColumnPageBase::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (wizard_ && !filling_ && code == BN_CLICKED && (id == prev_ || id == next_)) {
    Step(id == prev_ ? -1 : 1);
    return TRUE;
  }
  return QvoPropertyPage::OnCommand(wParam, lParam);
}

// ---- nulls and unique ----

QvosTWNullUniqueConsPage::QvosTWNullUniqueConsPage() : QvosTWNullUniqueConsPage(nullptr) {}

QvosTWNullUniqueConsPage::QvosTWNullUniqueConsPage(QvosTableWizard* wizard)
    : QvosTWColumnPageBase(IDD_TW_NULLUNIQUE, wizard, IDC_TWN_PREV, IDC_TWN_NEXT, IDC_TWN_POSITION) {}

QvosTWNullUniqueConsPage::~QvosTWNullUniqueConsPage() = default;

int QvosTWNullUniqueConsPage::NeedsInit() const { return wizard_->NullUniqueNeedsInit(); }
void QvosTWNullUniqueConsPage::SetInit(int on) { wizard_->SetNullUniqueInit(on); }

BOOL QvosTWNullUniqueConsPage::OnInitDialog() {
  QvoPropertyPage::OnInitDialog();
  AttachStepButtons();
  qvos::wizard::BindHeading(this, 3551, IDC_TWN_HEADING, 19953, IDC_TWN_PICTURE);
  return TRUE;
}

// Needs column_ to be set, which InitializeDialog and Step see to before calling. While filling_
// is raised, OnCommand does not take notifications from the controls for input by the user.
void QvosTWNullUniqueConsPage::ShowColumn() {
  ++filling_;
  SetDlgItemText(IDC_TWN_NAME, column_->GetColumnName());
  SetDlgItemText(IDC_TWN_DATATYPE, column_->GetDatatypeDesc());
  if (column_->IsNotNull())
    Check(this, IDC_TWN_NOTNULL, IDC_TWN_NULL);
  else
    Check(this, IDC_TWN_NULL, IDC_TWN_NOTNULL);
  if (column_->IsUnique())
    Check(this, IDC_TWN_UNIQUE, IDC_TWN_NOTUNIQUE);
  else
    Check(this, IDC_TWN_NOTUNIQUE, IDC_TWN_UNIQUE);
  ShowPosition();
  --filling_;
}

// Writes the chosen flag into the column at once. Other commands, and any that arrive during
// filling, go to the base class, which also serves the step buttons.
BOOL QvosTWNullUniqueConsPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (!wizard_ || filling_ || code != BN_CLICKED ||
      (id != IDC_TWN_NULL && id != IDC_TWN_NOTNULL && id != IDC_TWN_UNIQUE && id != IDC_TWN_NOTUNIQUE))
    return QvosTWColumnPageBase::OnCommand(wParam, lParam);
  if (!column_) {
    QmrAssertFailedLine(kSource, 7);
    return TRUE;
  }
  if (!Checked(this, id)) return TRUE;
  if (id == IDC_TWN_NULL) column_->SetNotNull(0);
  if (id == IDC_TWN_NOTNULL) column_->SetNotNull(1);
  if (id == IDC_TWN_UNIQUE) column_->SetUnique(1);
  if (id == IDC_TWN_NOTUNIQUE) column_->SetUnique(0);
  wizard_->ColumnChanged();
  return TRUE;
}

// ---- foreign key ----

QvosTWForeignConsPage::QvosTWForeignConsPage() : QvosTWForeignConsPage(nullptr) {}

QvosTWForeignConsPage::QvosTWForeignConsPage(QvosTableWizard* wizard)
    : QvosTWColumnPageBase(IDD_TW_FOREIGN, wizard, IDC_TWF_PREV, IDC_TWF_NEXT, IDC_TWF_POSITION) {}

QvosTWForeignConsPage::~QvosTWForeignConsPage() = default;

int QvosTWForeignConsPage::NeedsInit() const { return wizard_->ForeignKeyNeedsInit(); }
void QvosTWForeignConsPage::SetInit(int on) { wizard_->SetForeignKeyInit(on); }

BOOL QvosTWForeignConsPage::OnInitDialog() {
  QvoPropertyPage::OnInitDialog();
  AttachStepButtons();
  qvos::wizard::BindHeading(this, 3552, IDC_TWF_HEADING, 19954, IDC_TWF_PICTURE);
  return TRUE;
}

// The referenced column alone decides whether a reference exists. A schema and table without a
// referenced column count as none, and ReferenceMode then clears them.
void QvosTWForeignConsPage::ShowColumn() {
  ++filling_;
  SetDlgItemText(IDC_TWF_NAME, column_->GetColumnName());
  SetDlgItemText(IDC_TWF_DATATYPE, column_->GetDatatypeDesc());
  const BOOL has = !column_->GetRefdColumn().IsEmpty();
  if (has)
    Check(this, IDC_TWF_REF, IDC_TWF_NOREF);
  else
    Check(this, IDC_TWF_NOREF, IDC_TWF_REF);
  ReferenceMode(has);
  ShowPosition();
  --filling_;
}

// Switches the reference on or off for the current column and refills the three lists. Turning it
// on proposes the schema of the new table if none is set; turning it off erases schema, table and
// column. filling_ is a counter because ShowColumn already holds it raised here, and a plain flag
// would be cleared too early on return.
void QvosTWForeignConsPage::ReferenceMode(BOOL on) {
  ++filling_;
  if (on) {
    if (column_->GetRefdSchema().IsEmpty()) column_->SetRefdSchema(wizard_->GetSchemaName());
  } else {
    column_->SetRefdSchema("");
    column_->SetRefdTable("");
    column_->SetRefdColumn("");
  }
  // The order runs from schema to table to column, as each list is chosen by the values of the
  // levels above it.
  FillSchemas();
  FillTables();
  FillColumns();
  // The column list and its caption are left out because FillColumns switches them according to
  // whether a table is chosen.
  for (UINT id : {IDC_TWF_GROUP1, IDC_TWF_GROUP2, IDC_TWF_SCHEMA, IDC_TWF_GROUP3, IDC_TWF_TABLE}) Enable(this, id, on);
  --filling_;
  wizard_->ColumnChanged();
}

void QvosTWForeignConsPage::FillSchemas() {
  auto* box = static_cast<CComboBox*>(GetDlgItem(IDC_TWF_SCHEMA));
  if (column_->GetRefdSchema().IsEmpty()) {
    box->ResetContent();
    return;
  }
  // The list of schemas does not depend on the column shown, so it is loaded only into an empty
  // box and reused while stepping between columns that have references.
  if (box->GetCount() == 0) qvos::wizard::FillList(wizard_->GetSession(), "UserList", {}, box);
  SelectText(this, IDC_TWF_SCHEMA, column_->GetRefdSchema());
}

// Rebuilt on each call, since the tables depend on the schema. Without a schema the list stays
// empty, and without a table nothing is selected.
void QvosTWForeignConsPage::FillTables() {
  auto* box = static_cast<CComboBox*>(GetDlgItem(IDC_TWF_TABLE));
  box->ResetContent();
  if (column_->GetRefdSchema().IsEmpty()) return;
  qvos::wizard::FillList(wizard_->GetSession(), "TableList", {column_->GetRefdSchema(), "*_%", "*"}, box);
  if (!column_->GetRefdTable().IsEmpty()) SelectText(this, IDC_TWF_TABLE, column_->GetRefdTable());
}

// A column can be picked only once a table is known. Until then the list is emptied and disabled
// along with its caption.
void QvosTWForeignConsPage::FillColumns() {
  auto* box = static_cast<CComboBox*>(GetDlgItem(IDC_TWF_COLUMN));
  if (column_->GetRefdTable().IsEmpty()) {
    box->ResetContent();
    Enable(this, IDC_TWF_COLCAPTION, FALSE);
    Enable(this, IDC_TWF_COLUMN, FALSE);
    return;
  }
  Enable(this, IDC_TWF_COLCAPTION, TRUE);
  Enable(this, IDC_TWF_COLUMN, TRUE);
  box->ResetContent();
  qvos::wizard::FillList(wizard_->GetSession(), "ColumnList", {column_->GetRefdSchema(), column_->GetRefdTable()},
                         box);
  if (!column_->GetRefdColumn().IsEmpty()) SelectText(this, IDC_TWF_COLUMN, column_->GetRefdColumn());
}

// Lets a column without a reference pass. Otherwise the table is checked before the column, so the
// message names the first choice still open. The base class calls this before stepping and before
// Back, Next and Finish.
BOOL QvosTWForeignConsPage::CheckColumn() {
  if (!Checked(this, IDC_TWF_REF)) return TRUE;
  if (column_->GetRefdTable().IsEmpty()) {
    ShowMessage(kMsgNoRefTable, column_->GetColumnName());
    return FALSE;
  }
  if (column_->GetRefdColumn().IsEmpty()) {
    ShowMessage(kMsgNoRefColumn, column_->GetColumnName());
    return FALSE;
  }
  return TRUE;
}

BOOL QvosTWForeignConsPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  const bool mine = (code == BN_CLICKED && (id == IDC_TWF_NOREF || id == IDC_TWF_REF)) ||
                    (code == CBN_SELCHANGE && (id == IDC_TWF_SCHEMA || id == IDC_TWF_TABLE || id == IDC_TWF_COLUMN));
  if (!wizard_ || filling_ || !mine) return QvosTWColumnPageBase::OnCommand(wParam, lParam);
  if (!column_) {
    QmrAssertFailedLine(kSource, 8);
    return TRUE;
  }
  if (code == BN_CLICKED) {
    if (Checked(this, id)) ReferenceMode(id == IDC_TWF_REF);
    return TRUE;
  }
  ++filling_;
  // A new schema makes the old table and column meaningless, so both are cleared before the
  // dependent lists are refilled. A new table clears just the column. If the old names were kept,
  // the column could point to a table that its new schema does not have.
  if (id == IDC_TWF_SCHEMA) {
    column_->SetRefdSchema(ListText(this, id));
    column_->SetRefdTable("");
    column_->SetRefdColumn("");
    FillTables();
    FillColumns();
  } else if (id == IDC_TWF_TABLE) {
    column_->SetRefdTable(ListText(this, id));
    column_->SetRefdColumn("");
    FillColumns();
  } else {
    column_->SetRefdColumn(ListText(this, id));
  }
  --filling_;
  wizard_->ColumnChanged();
  return TRUE;
}

// ---- check condition ----

QvosTWCheckCondPage::QvosTWCheckCondPage() : QvosTWCheckCondPage(nullptr) {}

QvosTWCheckCondPage::QvosTWCheckCondPage(QvosTableWizard* wizard)
    : QvosTWColumnPageBase(IDD_TW_CHECK, wizard, IDC_TWK_PREV, IDC_TWK_NEXT, IDC_TWK_POSITION) {}

QvosTWCheckCondPage::~QvosTWCheckCondPage() = default;

int QvosTWCheckCondPage::NeedsInit() const { return wizard_->CheckCondNeedsInit(); }
void QvosTWCheckCondPage::SetInit(int on) { wizard_->SetCheckCondInit(on); }

BOOL QvosTWCheckCondPage::OnInitDialog() {
  QvoPropertyPage::OnInitDialog();
  AttachStepButtons();
  qvos::wizard::BindHeading(this, 3553, IDC_TWK_HEADING, 19955, IDC_TWK_PICTURE);
  return TRUE;
}

void QvosTWCheckCondPage::ShowColumn() {
  ++filling_;
  SetDlgItemText(IDC_TWK_NAME, column_->GetColumnName());
  SetDlgItemText(IDC_TWK_DATATYPE, column_->GetDatatypeDesc());
  const BOOL has = !column_->GetCheckCond().IsEmpty();
  if (has)
    Check(this, IDC_TWK_CHECK, IDC_TWK_NONE);
  else
    Check(this, IDC_TWK_NONE, IDC_TWK_CHECK);
  ConditionMode(has);
  ShowPosition();
  --filling_;
}

// Turning the condition off erases its text from the column, so turning it on again starts with an
// empty field.
void QvosTWCheckCondPage::ConditionMode(BOOL on) {
  ++filling_;
  if (!on) column_->SetCheckCond("");
  // Setting the text of an edit control sends EN_CHANGE at once. The raised filling_ keeps
  // OnCommand from treating that as typing.
  SetDlgItemText(IDC_TWK_CONDITION, column_->GetCheckCond());
  for (UINT id : {19129u, 19130u, 19131u, 19132u, 19133u, 19134u}) Enable(this, id, on);
  --filling_;
  wizard_->ColumnChanged();
}

// An empty condition is refused only while the check option is chosen.
BOOL QvosTWCheckCondPage::CheckColumn() {
  if (!Checked(this, IDC_TWK_CHECK)) return TRUE;
  if (column_->GetCheckCond().IsEmpty()) {
    ShowMessage(kMsgNoCondition, column_->GetColumnName());
    return FALSE;
  }
  return TRUE;
}

BOOL QvosTWCheckCondPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  const bool mine =
      (code == BN_CLICKED && (id == IDC_TWK_NONE || id == IDC_TWK_CHECK)) || (code == EN_CHANGE && id == IDC_TWK_CONDITION);
  if (!wizard_ || filling_ || !mine) return QvosTWColumnPageBase::OnCommand(wParam, lParam);
  if (!column_) {
    QmrAssertFailedLine(kSource, 9);
    return TRUE;
  }
  if (code == BN_CLICKED) {
    if (Checked(this, id)) ConditionMode(id == IDC_TWK_CHECK);
    return TRUE;
  }
  // Copies the text on every change, so CheckColumn can test the column itself instead of reading
  // the edit control.
  CString text;
  GetDlgItemText(IDC_TWK_CONDITION, text);
  column_->SetCheckCond(text);
  wizard_->ColumnChanged();
  return TRUE;
}
