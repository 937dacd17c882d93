/*
 * Runs the wizard page that collects figures for a storage estimate and the last page, which lists
 * all columns for review and lets the user reorder them. The estimate page passes each input to
 * the shared QvosTableWizard and calls UpdateModified once enough is known. The review page fills
 * its grid from the wizard when its init flag asks for it, and each row carries a pointer to its
 * column. A reordering changes the grid and the wizard's column list together, and going back then
 * makes the earlier pages fill themselves again.
 */
#include "qvos/qvostwfr.h"

#include <string>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxadbapp.h"
#include "plat/admin/qvxnstring.h"
#include "plat/admin/qvxxcoreutility.h"
#include "plat/ui/controls.h"
#include "qvos/qvoscolumn.h"
#include "qvos/qvosconstraint.h"
#include "qvos/qvostwiz.h"

using qvos::wizard::EnableButtons;

namespace {

constexpr const char* kSource = "qvostwfr";
// The order here is the order in the combo box, and InitializeDialog picks entry 2 by its index,
// so inserting an entry before it would change the default.
constexpr UINT kStrTimeUnits[] = {42656, 42657, 42658, 42659};
constexpr UINT kMsgNoTablespace = 3542;

// Controls of the estimate page.
enum : UINT {
  kRows = 1034,
  kGrowth = 1061,
  kTimeUnit = 1037,
  kFreeEst = 1039,
  kFreeLow = 1041,
  kFreeHigh = 1057,
  kUsedEst = 1044,
  kUsedFixed = 1047,
  kUsedHigh = 1058,
};
// Contains the nine inputs above and further controls of the page. They are all disabled together
// when the table belongs to a cluster.
constexpr UINT kCalcControls[] = {1032, 1034, 1055, 1038, 1061, 1036, 1037, 1056,
                                  1039, 1057, 1041, 1042, 1044, 1058, 1047};

void Enable(CWnd* w, UINT id, BOOL on) { w->GetDlgItem(int(id))->EnableWindow(on); }
BOOL Checked(const CWnd* w, UINT id) { return w->IsDlgButtonChecked(int(id)) == BST_CHECKED; }

CString String(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}

CString Number(long n) { return CString(std::to_string(n).c_str()); }

}  // namespace

// ---- storage estimate ----

QvosTWAutoCalcPage::QvosTWAutoCalcPage() : QvoPropertyPage(IDD_TW_ESTIMATE) {}

QvosTWAutoCalcPage::QvosTWAutoCalcPage(QvosTableWizard* wizard) : QvoPropertyPage(IDD_TW_ESTIMATE), wizard_(wizard) {}

QvosTWAutoCalcPage::~QvosTWAutoCalcPage() = default;

void QvosTWAutoCalcPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  wizard_ = dynamic_cast<QvosTableWizard*>(object);
}

BOOL QvosTWAutoCalcPage::OnInitDialog() {
  // Keeps notifications caused by filling the fields in the base class from being stored as user
  // input.
  ++filling_;
  QvoPropertyPage::OnInitDialog();
  --filling_;
  qvos::wizard::BindHeading(this, 3560, IDC_TWA_HEADING, 1073, IDC_TWA_PICTURE);
  if (wizard_) wizard_->SetAutoCalc(1);
  return TRUE;
}

void QvosTWAutoCalcPage::InitializeDialog() {
  if (!wizard_) return;
  QvosTableWizard& t = *wizard_;
  ++filling_;
  auto* units = static_cast<CComboBox*>(GetDlgItem(kTimeUnit));
  units->ResetContent();
  for (UINT id : kStrTimeUnits) units->AddString(String(id));
  // The current and previous unit start out equal, so no change of unit is on record until the
  // user picks another one.
  t.SetTimeUnit(String(kStrTimeUnits[2]));
  t.SetTimeUnitPrev(String(kStrTimeUnits[2]));
  units->SetCurSel(2);
  SetDlgItemText(kRows, t.GetIniNoRows());
  SetDlgItemText(kGrowth, t.GetNextNoRows());
  for (UINT id : {kFreeEst, kFreeHigh, kUsedHigh, kUsedEst}) CheckDlgButton(int(id), BST_CHECKED);
  CheckDlgButton(kFreeLow, BST_UNCHECKED);
  CheckDlgButton(kUsedFixed, BST_UNCHECKED);
  --filling_;
}

BOOL QvosTWAutoCalcPage::OnSetActive() {
  EnableButtons(this, TRUE, TRUE, TRUE);
  if (wizard_ && !wizard_->GetCluster().IsEmpty())
    for (UINT id : kCalcControls) Enable(this, id, FALSE);
  QvoPropertyPage::OnSetActive();
  return TRUE;
}

BOOL QvosTWAutoCalcPage::OnWizardFinish() { return wizard_ && wizard_->FinishCommit(); }

// Stores each input in the wizard and decides whether to recalculate. A row count that is not
// empty sets m_calcInputsChanged and updates at once. The time unit and percentage controls update
// only after that flag is set, so choosing them first just records the values.
BOOL QvosTWAutoCalcPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (!wizard_ || filling_) return QvoPropertyPage::OnCommand(wParam, lParam);
  QvosTableWizard& t = *wizard_;
  auto updateIfChanged = [&] {
    if (t.m_calcInputsChanged) t.UpdateModified();
  };
  if (code == EN_CHANGE && id == kRows) {
    CString text;
    GetDlgItemText(int(id), text);
    t.SetIniNoRows(text);
    t.m_initialRowsChanged = 1;
    // An emptied field is stored too, but starts no calculation. This also covers the moment when
    // the user clears the old number to type a new one.
    if (!text.IsEmpty()) {
      t.m_calcInputsChanged = 1;
      t.UpdateModified();
    }
  } else if (code == EN_CHANGE && id == kGrowth) {
    CString text;
    GetDlgItemText(int(id), text);
    t.SetNextNoRows(text);
    t.m_growthChanged = 1;
    if (!text.IsEmpty()) {
      // For an existing table the growth figure alone is enough to start the calculation. For a
      // table being created it updates only if the flag is already set, for example by a row
      // count.
      if (!t.IsCreating()) {
        t.m_calcInputsChanged = 1;
        t.UpdateModified();
      } else {
        updateIfChanged();
      }
    }
  } else if (code == CBN_SELCHANGE && id == kTimeUnit) {
    auto* box = static_cast<CComboBox*>(GetDlgItem(int(id)));
    CString text;
    if (box->GetCurSel() >= 0) box->GetLBText(box->GetCurSel(), text);
    // The old unit must be saved before the new one replaces it, or both would hold the new value.
    t.SetTimeUnitPrev(t.GetTimeUnit());
    t.SetTimeUnit(text);
    t.m_timeUnitChanged = 1;
    updateIfChanged();
  } else if (code == BN_CLICKED && (id == kFreeEst || id == kFreeHigh)) {
    // kFreeHigh refines the choice of kFreeEst: checked gives 20, unchecked gives 10. The choice
    // of kFreeLow gives 5 and disables it, but leaves its check mark, so going back to kFreeEst
    // restores the earlier 20 or 10.
    if (id == kFreeEst) Enable(this, kFreeHigh, TRUE);
    t.SetEstimatedPctFree(Checked(this, kFreeHigh) ? "20" : "10");
    updateIfChanged();
  } else if (code == BN_CLICKED && id == kFreeLow) {
    Enable(this, kFreeHigh, FALSE);
    t.SetEstimatedPctFree("5");
    updateIfChanged();
  } else if (code == BN_CLICKED && (id == kUsedEst || id == kUsedHigh)) {
    // Works like the free percentage: kUsedHigh selects 60 or 40 and is usable only with kUsedEst,
    // while kUsedFixed gives 60 whatever its state.
    if (id == kUsedEst) Enable(this, kUsedHigh, TRUE);
    t.SetEstimatedPctUsed(Checked(this, kUsedHigh) ? "60" : "40");
    updateIfChanged();
  } else if (code == BN_CLICKED && id == kUsedFixed) {
    t.SetEstimatedPctUsed("60");
    Enable(this, kUsedHigh, FALSE);
    updateIfChanged();
  } else {
    return QvoPropertyPage::OnCommand(wParam, lParam);
  }
  return TRUE;
}

// ---- final review ----

QvosTWFinalReviewPage::QvosTWFinalReviewPage() : QvoPropertyPage(IDD_TW_REVIEW) {}

QvosTWFinalReviewPage::QvosTWFinalReviewPage(QvosTableWizard* wizard)
    : QvoPropertyPage(IDD_TW_REVIEW), wizard_(wizard) {}

QvosTWFinalReviewPage::~QvosTWFinalReviewPage() = default;

void QvosTWFinalReviewPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  wizard_ = dynamic_cast<QvosTableWizard*>(object);
}

BOOL QvosTWFinalReviewPage::OnInitDialog() {
  qvos::wizard::AttachBitmapButton(upButton_, this, IDC_TWR_UP, {19967, 19965, 19966, 19968}, kSource, 4);
  qvos::wizard::AttachBitmapButton(downButton_, this, IDC_TWR_DOWN, {19971, 19969, 19970, 19972}, kSource, 5);
  QvxcSpreadSheet& g = grid_;
  g.Attach(this, IDC_TWR_GRID);
  g.SetUp(9, 0);
  // For a language other than US the grid takes the application's fixed pitch font. Without an
  // application object or a font name it keeps its own font.
  if (QvxxCoreUtility::GetLanguageSymbol() != "US") {
    QvxaDBApp* app = QvxaDBApp::Current();
    const CString face = app ? app->GetFixedPitchFontName() : CString();
    if (!face.IsEmpty()) g.SetFontName(face);
  }
  g.SetRowHeaderWidth(20);
  const short h = g.GetFontHeight();
  // A negative font height gives three times its size, so -12 results in 36. Zero or a positive
  // height falls back to 30.
  g.SetGridSetting(37, h < 0 ? -h * 3 : 30);
  auto text = [&](long c, UINT heading, short width) {
    g.SetColumnKind(c, CMmtx::kText);
    g.SetColumnHeading(c, qvos::wizard::Heading(heading));
    g.SetColumnWidth(c, width);
  };
  // Sets up a column that shows a picture instead of text. The bitmap given here applies to the
  // whole column, and FillRow then sets the one for each cell.
  auto check = [&](long c, UINT heading, int bitmap) {
    if (!QvxcSpread::SetColumnBitmapByIndex(g, c, bitmap)) QmrAssertFailedLine(kSource, 1);
    g.SetColumnHeading(c, qvos::wizard::Heading(heading));
    g.SetColumnSetting(c, 6, 18);
    g.SetColumnWidth(c, 4);
  };
  text(kName, 3508, 9);
  g.SetColumnSetting(kName, 8, 1);
  text(kDatatype, 3509, 8);
  text(kKey, 3543, 6);
  g.SetColumnSetting(kKey, 6, 18);
  check(kNulls, 3511, CMmtx::kCheckMark);
  check(kUnique, 3544, CMmtx::kEmptyBox);
  text(kRefTable, 3530, 6);
  text(kRefColumn, 3546, 6);
  text(kCheck, 3545, 8);
  text(kDefault, 3510, 8);
  CMmtx::Events ev;
  ev.rowChanged = [this](long r) { OnRowChanged(r); };
  ev.clicked = [this](long c, long r) { OnCellClicked(c, r); };
  ev.cellDeleteKey = [this](long c, long r) { OnCellDeleteKey(c, r); };
  g.SetEvents(ev);
  qvos::wizard::BindHeading(this, 3554, IDC_TWR_HEADING, 19956, IDC_TWR_PICTURE);
  // The grid exists before the base fills the page (InitializeDialog).
  QvoPropertyPage::OnInitDialog();
  return TRUE;
}

// Rebuilds all rows, but only when the flag asks for it, since other pages may have changed what
// is shown. Rows follow the wizard's column order, so row i is column i, which Move and
// UpdateMoveButtons rely on.
void QvosTWFinalReviewPage::InitializeDialog() {
  if (!wizard_ || !wizard_->FinalReviewNeedsInit()) return;
  wizard_->SetFinalReviewInit(1);
  SetDlgItemText(IDC_TWR_NAME, wizard_->GetObjectName());
  SetDlgItemText(IDC_TWR_SCHEMA, wizard_->GetSchemaName());
  const CString ts = wizard_->GetTablespace();
  SetDlgItemText(IDC_TWR_TABLESPACE, ts.IsEmpty() ? qvos::wizard::Heading(kMsgNoTablespace) : ts);
  QvxcSpreadSheet& g = grid_;
  g.RemoveAllRows();
  long i = 0;
  for (POSITION pos = wizard_->GetFirstColumnPos(); pos; ++i) {
    QvosColumn* c = wizard_->GetNextColumn(pos);
    g.InsertRow(i);
    // The row only borrows the column. The pointer must stay valid as long as the row exists,
    // because FillRow and Move turn it back into a QvosColumn.
    g.SetRowItem(i, reinterpret_cast<intptr_t>(c));
    FillRow(i);
  }
  selected_ = -1;
  UpdateMoveButtons();
}

// Writes one row from the column stored in its row item, so Move can swap two items and call this
// again. A row without an item is left as it is.
void QvosTWFinalReviewPage::FillRow(long row) {
  QvxcSpreadSheet& g = grid_;
  auto* c = reinterpret_cast<QvosColumn*>(g.GetRowItem(row));
  if (!c) return;
  g.SetCellText(kName, row, c->GetColumnName());
  g.SetCellText(kDatatype, row, c->GetDatatypeDesc());
  CString key;
  if (QvosConstraint* pk = wizard_->GetPrimaryCons()) {
    const int k = pk->GetConsColumnIdx(c->GetColumnName());
    // The index counts from 0, so the first key column shows 1. A column outside the key shows an
    // empty cell.
    if (k >= 0) key = Number(k + 1);
  }
  g.SetCellText(kKey, row, key);
  // The sense is reversed here: the heading is about allowing nulls, so a column marked not null
  // gets the empty box and any other the check mark.
  if (!QvxcSpread::SetCellBitmapByColIndexRowIndex(g, kNulls, row, c->IsNotNull() ? CMmtx::kEmptyBox : CMmtx::kCheckMark))
    QmrAssertFailedLine(kSource, 2);
  if (!QvxcSpread::SetCellBitmapByColIndexRowIndex(g, kUnique, row, c->IsUnique() ? CMmtx::kCheckMark : CMmtx::kEmptyBox))
    QmrAssertFailedLine(kSource, 3);
  const CString values[] = {c->GetRefdTable(), c->GetRefdColumn(), c->GetCheckCond()};
  for (int k = 0; k < 3; ++k) {
    // Relies on three neighbouring grid columns starting at kRefTable, in the same order as
    // values. Cells without a value are disabled.
    const long col = kRefTable + k;
    g.SetCellEnabled(col, row, !values[k].IsEmpty());
    g.SetCellText(col, row, values[k]);
  }
  g.SetCellText(kDefault, row, c->GetDefaultValue());
  for (long col = 0; col < 9; ++col) g.SetCellEditable(col, row, false);
}

// A selection of -1 means no row and turns both buttons off. With four columns, row 0 turns off
// moving up and row 3 turns off moving down.
void QvosTWFinalReviewPage::UpdateMoveButtons() {
  const int last = wizard_ ? wizard_->GetColumnCount() - 1 : -1;
  Enable(this, IDC_TWR_UP, selected_ >= 0 && selected_ != 0);
  Enable(this, IDC_TWR_DOWN, selected_ >= 0 && selected_ != last);
}

void QvosTWFinalReviewPage::OnRowChanged(long row) {
  selected_ = row;
  UpdateMoveButtons();
}

// A click on the name or datatype selects the row, and a click on a row already selected clears
// the selection. The selected rows must be read before ClearSelection, or the second case could
// not be recognised.
void QvosTWFinalReviewPage::OnCellClicked(long column, long row) {
  if (column != kName && column != kDatatype) return;
  QvxcSpreadSheet& g = grid_;
  const std::vector<long> rows = g.GetSelectedRows();
  const bool already = std::find(rows.begin(), rows.end(), row) != rows.end();
  g.ClearSelection();
  if (already) {
    selected_ = -1;
  } else {
    g.SelectRow(row);
    selected_ = row;
  }
  UpdateMoveButtons();
  g.SetGridSetting(77, 0);
}

void QvosTWFinalReviewPage::OnCellDeleteKey(long column, long /*row*/) {
  if (column != kName && column != kDatatype) return;
  grid_.ClearSelection();
  selected_ = -1;
  UpdateMoveButtons();
  grid_.SetGridSetting(77, 0);
}

// Swaps the selected row with its neighbour, with delta -1 or 1. From row 2 with -1 the target is
// row 1. Without a selection, or with a target outside the grid, nothing happens.
void QvosTWFinalReviewPage::Move(int delta) {
  const long s = selected_, t = s + delta;
  QvxcSpreadSheet& g = grid_;
  if (s < 0 || t < 0 || t >= g.GetRowCount()) return;
  const intptr_t a = g.GetRowItem(s), b = g.GetRowItem(t);
  g.SetRowItem(s, b);
  g.SetRowItem(t, a);
  // Taken from the value saved before the swap, as row s now holds the other column. The wizard's
  // list has to make the same move, or the rows would no longer match its order.
  auto* moved = reinterpret_cast<QvosColumn*>(a);
  if (delta < 0)
    wizard_->MoveColumnUp(moved);
  else
    wizard_->MoveColumnDown(moved);
  wizard_->ColumnChanged();
  FillRow(s);
  FillRow(t);
  g.ClearSelection();
  g.SelectRow(t);
  // The selection follows the moved column, so repeated clicks carry the same column further.
  selected_ = t;
  UpdateMoveButtons();
  reordered_ = 1;
}

void QvosTWFinalReviewPage::MoveUp() { Move(-1); }
void QvosTWFinalReviewPage::MoveDown() { Move(1); }

BOOL QvosTWFinalReviewPage::OnSetActive() {
  if (wizard_ && wizard_->FinalReviewNeedsInit()) InitializeDialog();
  EnableButtons(this, TRUE, FALSE, TRUE);
  QvoPropertyPage::OnSetActive();
  return TRUE;
}

// After a reordering, the earlier pages still show the old order and old position numbers. Setting
// their flags to 0 makes them fill again when activated.
LRESULT QvosTWFinalReviewPage::OnWizardBack() {
  if (reordered_ && wizard_) {
    wizard_->SetColumnsInit(0);
    wizard_->SetPrimaryKeyInit(0);
    wizard_->SetNullUniqueInit(0);
    wizard_->SetForeignKeyInit(0);
    wizard_->SetCheckCondInit(0);
  }
  return 0;
}

BOOL QvosTWFinalReviewPage::OnWizardFinish() { return wizard_ && wizard_->FinishCommit(); }

BOOL QvosTWFinalReviewPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (wizard_ && code == BN_CLICKED && id == IDC_TWR_UP) {
    MoveUp();
    return TRUE;
  }
  if (wizard_ && code == BN_CLICKED && id == IDC_TWR_DOWN) {
    MoveDown();
    return TRUE;
  }
  return QvoPropertyPage::OnCommand(wParam, lParam);
}
