/*
 * Shows the recovery wizard's pages and writes what the user enters into the shared
 * QvbRecoveryWizard. Going forward, a page records its own template id in the wizard's history and
 * returns the id of the next page; Back takes the last id from that history. Scope and selection
 * decide which pages are visited and what the two grid pages list. Values are stored when a page
 * is left, and again before Finish, because the commit reads them from the wizard and not from the
 * controls.
 */
#include "qvbrcwizpages.h"

#include <cstdlib>
#include <ctime>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxcdib.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/ui/cframewnd.h"
#include "plat/ui/cpropertysheet.h"
#include "qvbbkwizpages.h"
#include "qvbrcwiz.h"
#include "qvrdatafileentry.h"
#include "qvrmessages.h"
#include "qvrnamelists.h"
#include "qvrscriptconfirmdlg.h"

#ifndef LBN_SELCANCEL
#define LBN_SELCANCEL 3
#endif
#ifndef EN_KILLFOCUS
// The standard Windows value, defined only if the toolkit's headers lack it.
#define EN_KILLFOCUS 0x0200
#endif

namespace {
enum : UINT { kBack = QVR_ID_WIZBACK, kNext = QVR_ID_WIZNEXT, kFinish = QVR_ID_WIZFINISH };
const char kRenameSource[] = "qvbrcren";
const char kOnlineSource[] = "qvbrconl";
CString Msg(UINT n) { return CString(GetAppMessage(n)); }
}  // namespace

// ---- what the pages share ----

QvbRecoveryPage::QvbRecoveryPage(QvbRecoveryWizard* wizard, UINT templateId, UINT headingMessage, int headingItem,
                                 int pictureItem)
    : QvoPropertyPage(templateId),
      wizard_(wizard),
      headingMessage_(headingMessage),
      headingItem_(headingItem),
      pictureItem_(pictureItem) {}

// An object of another class leaves the wizard given to the constructor in place.
void QvbRecoveryPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  if (auto* w = dynamic_cast<QvbRecoveryWizard*>(object)) wizard_ = w;
}

BOOL QvbRecoveryPage::OnInitDialog() {
  const BOOL r = QvoPropertyPage::OnInitDialog();
  plat::ui::OnPaint(this, [this] { PaintHeading(); });
  return r;
}

// A control that the template lacks is skipped. The scope page, for one, has a different template
// for an open database.
void QvbRecoveryPage::Enable(int id, BOOL on) {
  if (plat::ui::HasDlgItem(this, id)) GetDlgItem(id)->EnableWindow(on);
}

void QvbRecoveryPage::EnableSheetButton(UINT id, BOOL on) { QvbEnableSheetButton(GetSheet(), id, on); }

// The id is read before the entry is removed. For example, after scope and complete pages were
// left, the first Back returns the id of the complete page and the second that of the scope page.
// With an empty history the answer is -1, which keeps the page.
LRESULT QvbRecoveryPage::OnWizardBack() {
  const UINT previous = wizard_->GetPreviousPage();
  wizard_->PopVisitedPage();
  return previous == 0 ? -1 : LRESULT(previous);
}

// Records the page being left, not the one being entered, since that is where Back has to return.
LRESULT QvbRecoveryPage::GoNext(UINT next) {
  wizard_->PushVisitedPage(GetTemplateId());
  return LRESULT(next);
}

// FALSE keeps the wizard open so that the user can correct the entries and try again. Cause 2
// means a cancel or an error already shown, so only other causes bring up a message here.
BOOL QvbRecoveryPage::CommitWizard() {
  QvoResult r = wizard_->Commit();
  if (r.Succeeded()) return TRUE;
  if (r.GetCause() != 2) QvxnMsgDlg(r.GetErrorText().GetString()).DoModal();
  return FALSE;
}

void QvbRecoveryPage::LoadHeading(LPCTSTR bitmapFile) {
  wizard_->LoadHeadingBitmap(bitmapFile, GetDlgItem(pictureItem_));
  PaintHeading();
}

void QvbRecoveryPage::PaintHeading() {
  if (wizard_) QvbPaintHeading(this, wizard_, headingMessage_, headingItem_, pictureItem_);
}

// ---- scope ----

QvbRecoveryScopePg::QvbRecoveryScopePg(QvbRecoveryWizard* wizard)
    : QvbRecoveryPage(wizard, wizard->GetScopePageId(), 14014, 7460, 7471) {}

// Sets all three buttons itself, so exactly one is checked, and stores the scope at once. The
// handlers and the first choice in OnInitDialog both come through here, which keeps buttons and
// wizard in agreement.
void QvbRecoveryScopePg::ChooseScope(int scope) {
  Wiz()->SetRecoveryScope(scope);
  CheckDlgButton(7457, scope == 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(7458, scope == 1 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(7459, scope == 2 ? BST_CHECKED : BST_UNCHECKED);
}

BOOL QvbRecoveryScopePg::OnInitDialog() {
  const BOOL r = QvbRecoveryPage::OnInitDialog();
  plat::ui::OnNotify(this, 7457, BN_CLICKED, [this] { ChooseScope(0); });
  plat::ui::OnNotify(this, 7458, BN_CLICKED, [this] { ChooseScope(1); });
  plat::ui::OnNotify(this, 7459, BN_CLICKED, [this] { ChooseScope(2); });
  ShowWizardFinishButton(this);
  EnableSheetButton(kBack, FALSE);
  EnableSheetButton(kNext, TRUE);
  QvbRecoveryWizard* w = Wiz();
  // A mounted database starts with the recovery of the whole database.
  if (w->IsDatabaseMounted()) {
    ChooseScope(0);
    EnableSheetButton(kFinish, TRUE);
    if (!w->DatafilesNeedRecovery()) Enable(7459, FALSE);
  }
  // An open database starts with the narrower scopes. If tablespaces need recovery, scope 1 is
  // preset, even when datafiles need it too; scope 2 is preset only when datafiles alone do. The
  // button of a scope with nothing to recover is disabled.
  if (w->IsDatabaseOpen()) {
    EnableSheetButton(kFinish, FALSE);
    if (w->TablespacesNeedRecovery())
      ChooseScope(1);
    else
      Enable(7458, FALSE);
    if (!w->DatafilesNeedRecovery())
      Enable(7459, FALSE);
    else if (!w->TablespacesNeedRecovery())
      ChooseScope(2);
  }
  return r;
}

// The buttons belong to the sheet and are shared by its pages, so each page sets them again
// whenever it becomes active.
BOOL QvbRecoveryScopePg::OnSetActive() {
  QvoPropertyPage::OnSetActive();
  EnableSheetButton(kBack, FALSE);
  EnableSheetButton(kFinish, FALSE);
  LoadHeading("dbtssel.bmp");
  return TRUE;
}

// The later pages work on the selected datafile entries. The database scope covers all of them, so
// they are selected here; for the other scopes the selection starts empty and the list page fills
// it in StoreChoice.
BOOL QvbRecoveryScopePg::OnKillActive() {
  if (Wiz()->GetRecoveryScope() == 0)
    Wiz()->SelectAllDatafiles();
  else
    Wiz()->ClearDatafileSelection();
  return QvoPropertyPage::OnKillActive();
}

LRESULT QvbRecoveryScopePg::OnWizardNext() {
  Wiz()->PushVisitedPage(GetTemplateId());
  switch (Wiz()->GetRecoveryScope()) {
    case 0:
      return QVB_IDD_RCCOMPLETE;
    case 1:
      return Wiz()->GetTablespacePageId();
    case 2:
      return Wiz()->GetDatafilePageId();
    default:
      return 0;
  }
}

// ---- complete or incomplete ----

QvbRecoveryCompletePg::QvbRecoveryCompletePg(QvbRecoveryWizard* wizard)
    : QvbRecoveryPage(wizard, QVB_IDD_RCCOMPLETE, 14028, 7460, 7471) {}

// The two buttons exclude each other by hand: each handler clears the other one and stores the
// choice. The complete button starts checked, in line with the wizard's initial value.
void QvbRecoveryCompletePg::InitializeDialog() {
  plat::ui::OnNotify(this, 7374, BN_CLICKED, [this] {
    CheckDlgButton(7375, BST_UNCHECKED);
    Wiz()->SetCompleteRecovery(1);
  });
  plat::ui::OnNotify(this, 7375, BN_CLICKED, [this] {
    CheckDlgButton(7374, BST_UNCHECKED);
    Wiz()->SetCompleteRecovery(0);
  });
  CheckDlgButton(7374, BST_CHECKED);
  CheckDlgButton(7375, BST_UNCHECKED);
  EnableSheetButton(kFinish, TRUE);
  SetDlgItemText(7462, Wiz()->GetLogSourceLocation());
}

// The text decides whether the recovery statement gets a FROM clause, so each way off this page
// stores it: Next, Finish and loss of activation.
void QvbRecoveryCompletePg::StoreLocation() {
  CString text;
  GetDlgItemText(7462, text);
  Wiz()->SetLogSourceLocation(text);
}

BOOL QvbRecoveryCompletePg::OnSetActive() {
  EnableSheetButton(kBack, TRUE);
  EnableSheetButton(kNext, TRUE);
  LoadHeading("compinc.BMP");
  return QvoPropertyPage::OnSetActive();
}

BOOL QvbRecoveryCompletePg::OnKillActive() {
  StoreLocation();
  QvoPropertyPage::OnKillActive();
  return TRUE;
}

// An incomplete recovery first asks for the point to stop at; a complete one goes straight to the
// new names.
LRESULT QvbRecoveryCompletePg::OnWizardNext() {
  StoreLocation();
  return GoNext(Wiz()->IsCompleteRecovery() ? QVB_IDD_RCRENAME : QVB_IDD_RCUNTIL);
}

BOOL QvbRecoveryCompletePg::OnWizardFinish() {
  StoreLocation();
  return CommitWizard();
}

// ---- until ----

QvbRecoveryUntilPg::QvbRecoveryUntilPg(QvbRecoveryWizard* wizard)
    : QvbRecoveryPage(wizard, QVB_IDD_RCUNTIL, 14024, 7460, 7471) {
  // Gives changeText_ a value before DoDataExchange first moves it to the entry. InitializeDialog
  // reads the change again.
  wizard->ReadCurrentChange(changeText_);
}

void QvbRecoveryUntilPg::DoDataExchange(CDataExchange* dx) {
  QvoPropertyPage::DoDataExchange(dx);
  DDX_Control(dx, 7132, spin_);
  DDX_Text(dx, 7131, changeText_);
}

// The kinds are those BuildRecoverStatement uses: 0 until cancel, 1 until a time, 2 until a
// change. Only the entries of the chosen kind are enabled, so kind 2 opens 7131 and 7132 and
// closes the four date and time controls.
void QvbRecoveryUntilPg::ChooseKind(int kind) {
  CheckDlgButton(7467, kind == 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(7468, kind == 1 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(7469, kind == 2 ? BST_CHECKED : BST_UNCHECKED);
  for (int id : {7480, 7479, 7137, 7133}) Enable(id, kind == 1);
  for (int id : {7131, 7132}) Enable(id, kind == 2);
  Wiz()->SetUntilKind(kind);
}

void QvbRecoveryUntilPg::InitializeDialog() {
  plat::ui::OnNotify(this, 7467, BN_CLICKED, [this] { ChooseKind(0); });
  plat::ui::OnNotify(this, 7468, BN_CLICKED, [this] { ChooseKind(1); });
  plat::ui::OnNotify(this, 7469, BN_CLICKED, [this] { ChooseKind(2); });
  plat::ui::OnNotify(this, 7131, EN_KILLFOCUS, [this] { OnChangeLeft(); });
  CheckDlgButton(7467, BST_CHECKED);
  CheckDlgButton(7468, BST_UNCHECKED);
  CheckDlgButton(7469, BST_UNCHECKED);
  Wiz()->SetUntilKind(0);
  EnableSheetButton(kFinish, FALSE);
  Wiz()->ReadCurrentChange(changeText_);
  SetDlgItemText(7131, changeText_);
  // The date and time entries start at the present moment. tm counts years from 1900 and months
  // from 0, so 124 and 2 become 2024 and 3.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Each entry is attached to its window before it is initialized and filled.
  date_.SubclassDlgItem(7137, this);
  date_.DateInitByLocale(0);
  date_.SetDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  time_.SubclassDlgItem(7133, this);
  time_.TimeInitByLocale(0);
  time_.SetTime(local.tm_hour, local.tm_min, local.tm_sec);
  // The control takes its range as short values: only the low 16 bits of
  // the change number reach it.
  if (plat::ui::HasDlgItem(this, 7132)) spin_.SetRange(0, short(Wiz()->GetUntilChange() & 0xFFFF));
  // Kind 0 was preset above and needs neither a time nor a change, so the entries of both stay
  // closed until ChooseKind opens them.
  for (int id : {7480, 7479, 7137, 7133, 7131, 7132}) Enable(id, FALSE);
}

// Runs when the change entry loses the focus. UpdateData moves the entry into changeText_ first; a
// text that does not start with a number gives 0.
void QvbRecoveryUntilPg::OnChangeLeft() {
  UpdateData(TRUE);
  Wiz()->SetUntilChange(std::atoi(changeText_.GetString()));
}

// Checks and stores the point for the chosen kind; FALSE keeps the page active and stores nothing.
// Until cancel has no value to store, so neither branch runs for it.
BOOL QvbRecoveryUntilPg::OnKillActive() {
  if (IsDlgButtonChecked(7468) == BST_CHECKED) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!date_.GetDate(year, month, day) || !time_.GetTime(hour, minute, second)) {
      // A moment the entries cannot read is not stored.
      AppMessageBox(Msg(14024) + ": " + date_.GetFormat() + " " + time_.GetFormat(), MB_OK, 0, 14024);
      return FALSE;
    }
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // Lets mktime find out whether daylight saving time applies on that day. With 0 here, a summer
    // time of 10:00 would be taken as 11:00 on the clock, and the present moment would be refused
    // as lying in the future.
    parts.tm_isdst = -1;
    if (std::mktime(&parts) > std::time(nullptr)) {
      AppMessageBox(GetAppMessage(13010), MB_OK, 0);
      return FALSE;
    }
    CString text;
    // The layout is fixed and does not follow the locale in which the entries show the moment: 5
    // March 2024, 7:08:09 becomes 2024-03-05:07:08:09. BuildRecoverStatement puts it between the
    // quotes of UNTIL TIME as it stands.
    text.Format("%.4d-%.2d-%.2d:%.2d:%.2d:%.2d", year, month, day, hour, minute, second);
    Wiz()->SetUntilTime(text);
  } else if (IsDlgButtonChecked(7469) == BST_CHECKED) {
    // Read from the control itself, so the stored change does not depend on the entry having lost
    // the focus before.
    CString text;
    GetDlgItemText(7131, text);
    Wiz()->SetUntilChange(std::atoi(text.GetString()));
  }
  QvoPropertyPage::OnKillActive();
  return TRUE;
}

BOOL QvbRecoveryUntilPg::OnSetActive() {
  EnableSheetButton(kBack, TRUE);
  EnableSheetButton(kNext, TRUE);
  LoadHeading("untiltm.bmp");
  return QvoPropertyPage::OnSetActive();
}

LRESULT QvbRecoveryUntilPg::OnWizardNext() { return GoNext(QVB_IDD_RCRENAME); }

// Finish does not leave the page: the point chosen is stored first.
BOOL QvbRecoveryUntilPg::OnWizardFinish() { return OnKillActive() && CommitWizard(); }

// ---- tablespaces and datafiles ----

QvbRecoveryListPg::QvbRecoveryListPg(QvbRecoveryWizard* wizard, UINT templateId, UINT heading, int headingItem,
                                     const Kind& kind)
    : QvbRecoveryPage(wizard, templateId, heading, headingItem, 7471), kind_(kind) {}

BOOL QvbRecoveryListPg::OnInitDialog() {
  QvbRecoveryPage::OnInitDialog();
  // The buttons' pictures come with their windows.
  remove_.SubclassDlgItem(7081, this);
  if (!remove_.LoadBitmaps(7404, 7402, 7403, 7405)) QmrAssertFailedLine(kind_.source, 31);
  remove_.SizeToContent();
  add_.SubclassDlgItem(7121, this);
  if (!add_.LoadBitmaps(7408, 7406, 7407, 7409)) QmrAssertFailedLine(kind_.source, 33);
  add_.SizeToContent();
  // A selection in one list clears the one in the other, and only the button that fits it is
  // enabled: add for the available names, remove for the chosen ones.
  plat::ui::OnNotify(this, kind_.available, LBN_SELCHANGE, [this] {
    Enable(7121, TRUE);
    Chosen()->SetCurSel(-1);
    Enable(7081, FALSE);
  });
  plat::ui::OnNotify(this, kind_.chosen, LBN_SELCHANGE, [this] {
    Enable(7081, TRUE);
    Available()->SetCurSel(-1);
    Enable(7121, FALSE);
  });
  plat::ui::OnNotify(this, kind_.available, LBN_DBLCLK, [this] { OnAdd(); });
  plat::ui::OnNotify(this, kind_.chosen, LBN_DBLCLK, [this] { OnRemove(); });
  plat::ui::OnNotify(this, 7121, BN_CLICKED, [this] { OnAdd(); });
  plat::ui::OnNotify(this, 7081, BN_CLICKED, [this] { OnRemove(); });
  EnableSheetButton(kNext, TRUE);
  EnableSheetButton(kBack, TRUE);
  CStringList names;
  GetNames(names);
  // With nothing to offer, the lists and both buttons are left as they are.
  if (names.IsEmpty()) return FALSE;
  CListBox* list = Available();
  list->ResetContent();
  for (POSITION p = names.GetHeadPosition(); p;) {
    list->AddString(names.GetNext(p));
    Enable(7121, list->GetCount() > 0);
  }
  // The first available name is preselected, so adding is possible at once while removing has to
  // wait for a chosen name.
  list->SetCurSel(0);
  Enable(7081, FALSE);
  return TRUE;
}

// Finish is offered only while at least one name is chosen. OnAdd and OnRemove call this even when
// no name moved.
void QvbRecoveryListPg::UpdateFinish() { EnableSheetButton(kFinish, Chosen()->GetCount() > 0); }

// Moves the current name between the list boxes and tells the wizard the same name through
// AddName, so that its own list matches what the page shows. Add is then closed until another
// available name is selected.
void QvbRecoveryListPg::OnAdd() {
  CString name;
  if (QvrAddCurrentName(Available(), Chosen(), name)) {
    AddName(name);
    Enable(7121, FALSE);
    Enable(7081, TRUE);
  }
  UpdateFinish();
}

void QvbRecoveryListPg::OnRemove() {
  CString name;
  if (QvrRemoveCurrentName(Chosen(), Available(), name)) {
    RemoveName(name);
    Enable(7081, FALSE);
    const int next = Chosen()->FindString(-1, name);
    if (next >= 0) Chosen()->SetCurSel(next);
    Enable(7121, TRUE);
  }
  UpdateFinish();
}

// Refuses an empty choice with the message of the page's kind, and otherwise stores it, because
// Finish commits from here.
BOOL QvbRecoveryListPg::Validate() {
  if (Chosen()->GetCount() == 0) {
    AppMessageBox(GetAppMessage(kind_.emptyMessage), MB_OK, 0);
    return FALSE;
  }
  // StoreChoice clears the datafile selection before it fills it. The sheet holds both list pages,
  // so a page whose scope was not chosen must keep off: with scope 1, the datafile page would wipe
  // what the tablespace page selected.
  if (Wiz()->GetRecoveryScope() == kind_.scope) StoreChoice();
  return TRUE;
}

BOOL QvbRecoveryListPg::OnSetActive() {
  EnableSheetButton(kBack, TRUE);
  EnableSheetButton(kNext, TRUE);
  LoadHeading(kind_.bitmap);
  return QvoPropertyPage::OnSetActive();
}

// Stores without validating, so that the user can also go back with nothing chosen.
BOOL QvbRecoveryListPg::OnKillActive() {
  if (Wiz()->GetRecoveryScope() == kind_.scope) StoreChoice();
  QvoPropertyPage::OnKillActive();
  return TRUE;
}

// Validation comes before GoNext, so a refused Next leaves no entry in the history.
LRESULT QvbRecoveryListPg::OnWizardNext() {
  if (!Validate()) return -1;
  return GoNext(QVB_IDD_RCRENAME);
}

BOOL QvbRecoveryListPg::OnWizardFinish() {
  if (!Validate()) return FALSE;
  return CommitWizard();
}

QvbRecoveryTablespacePg::QvbRecoveryTablespacePg(QvbRecoveryWizard* wizard)
    : QvbRecoveryListPg(wizard, wizard->GetTablespacePageId(), 14017, 7476,
                        Kind{7472, 7473, 1, 14018, "tbsel.bmp", "qvbrcts"}) {}

void QvbRecoveryTablespacePg::GetNames(CStringList& names) { Wiz()->GetTablespaceNames(names); }
void QvbRecoveryTablespacePg::AddName(const CString& name) { Wiz()->AddTablespace(name); }
void QvbRecoveryTablespacePg::RemoveName(const CString& name) { Wiz()->RemoveTablespace(name); }
// Rebuilds the selection from the wizard's list of tablespaces. Clearing first makes sure that the
// datafiles of a tablespace removed from the list do not stay selected for the rename page.
void QvbRecoveryTablespacePg::StoreChoice() {
  Wiz()->ClearDatafileSelection();
  CStringList names;
  Wiz()->CopyTablespacesTo(names);
  for (POSITION p = names.GetHeadPosition(); p;) Wiz()->SelectDatafilesOfTablespace(names.GetNext(p));
}

QvbRecoveryDatafilePg::QvbRecoveryDatafilePg(QvbRecoveryWizard* wizard)
    : QvbRecoveryListPg(wizard, wizard->GetDatafilePageId(), 14023, 7477,
                        Kind{7474, 7475, 2, 14022, "dfsel.bmp", "qvbrcdf"}) {}

void QvbRecoveryDatafilePg::GetNames(CStringList& names) { Wiz()->GetDatafileNames(names); }
void QvbRecoveryDatafilePg::AddName(const CString& name) { Wiz()->AddDatafile(name); }
void QvbRecoveryDatafilePg::RemoveName(const CString& name) { Wiz()->RemoveDatafile(name); }
// RecoverDatafiles recovers exactly the selected entries, so the selection is cleared and rebuilt
// from the chosen names.
void QvbRecoveryDatafilePg::StoreChoice() {
  Wiz()->ClearDatafileSelection();
  CStringList names;
  Wiz()->CopyDatafilesTo(names);
  for (POSITION p = names.GetHeadPosition(); p;) Wiz()->SelectDatafile(names.GetNext(p));
}

// ---- the grid pages ----

QvbRecoveryGridPg::QvbRecoveryGridPg(QvbRecoveryWizard* wizard, UINT templateId, UINT heading, int gridId,
                                     const char* source)
    : QvbRecoveryPage(wizard, templateId, heading, 7377, 7383),
      columns_(source),
      grid_(columns_.Sheet()),
      source_(source),
      gridId_(gridId) {}

// The base class runs first, then the grid is set up with two callbacks: one for the headings of
// the derived page and one for clicks. Only the online page reacts to clicks; on the rename page
// they do nothing here.
BOOL QvbRecoveryGridPg::OnInitDialog() {
  const BOOL r = QvbRecoveryPage::OnInitDialog();
  columns_.SetUp(
      this, UINT(gridId_), [this](CMmtx&) { SetUpColumns(); },
      [this](long column, long row) {
        if (auto* online = dynamic_cast<QvbRecoveryOnlinePg*>(this)) online->OnCellClicked(column, row);
      });
  return r;
}

// Runs each time a grid page becomes active, since the selection may have changed on an earlier
// page. Old rows go first, or they would appear twice.
void QvbRecoveryGridPg::Refill() {
  if (!grid_.IsAttached()) return;
  if (grid_.GetRowCount() > 0) grid_.RemoveAllRows();
  FillGrid();
}

void QvbRecoveryGridPg::OnColumnResized(long column, short width) { columns_.OnColumnResized(column, width); }

void QvbRecoveryGridPg::OnScrollBarShown(BOOL shown) { columns_.OnScrollBarShown(shown); }

// ---- new names ----

QvbRecoveryRenamePg::QvbRecoveryRenamePg(QvbRecoveryWizard* wizard)
    : QvbRecoveryGridPg(wizard, wizard->GetRenamePageId(), 14029, 7436, kRenameSource) {}

// Column 0 holds the present name and column 1 the new one, the order in which StoreNewNames reads
// them back.
void QvbRecoveryRenamePg::SetUpColumns() {
  grid_.SetColumnHeading(0, Msg(14030));
  grid_.SetColumnHeading(1, Msg(14031));
}

void QvbRecoveryRenamePg::FillGrid() {
  CStringList pairs;
  Wiz()->GetSelectedDatafileRenames(pairs);
  columns_.FillRenames(pairs);
}

// Checks column 1 row by row and stops with a message at the first bad name. An empty cell is
// valid and means no new name; a grid that is not attached has nothing to check.
BOOL QvbRecoveryRenamePg::ValidateNewNames() {
  if (!grid_.IsAttached()) return TRUE;
  const long rows = grid_.GetRowCount();
  for (long row = 0; row < rows; ++row) {
    const CString newName = grid_.GetCellText(1, row);
    if (newName.IsEmpty()) continue;
    if (newName.Find('\r') >= 0 || newName.Find('\n') >= 0) {
      CString text;
      text.FormatMessage(Msg(14902).GetString(), Msg(14031).GetString(), newName.GetString());
      AppMessageBox(text, MB_OK, 0, 14902);
      return FALSE;
    }
    // A bare file name has no directory; a name ending in a separator has no file.
    const int slash = newName.ReverseFind('/');
    // For /data/users01.dbf the last separator is at 5 and the length is 18, so it passes.
    // users01.dbf gives -1 and /data/ gives 5, its last position, so both are refused.
    if (slash < 0 || slash == newName.GetLength() - 1) {
      AppMessageBox(GetAppMessage(13055), MB_OK, 0);
      return FALSE;
    }
  }
  return TRUE;
}

// Empty cells are passed on as well, so clearing a cell replaces a name stored earlier.
void QvbRecoveryRenamePg::StoreNewNames() {
  if (!grid_.IsAttached()) return;
  const long rows = grid_.GetRowCount();
  for (long row = 0; row < rows; ++row) Wiz()->SetDatafileNewName(grid_.GetCellText(0, row), grid_.GetCellText(1, row));
}

// Opens exactly one of Next and Finish. Next leads to the online page, which makes sense only when
// the whole database is recovered and some datafile is offline; otherwise this is the last page.
void QvbRecoveryRenamePg::ApplyButtons() {
  const BOOL onward = Wiz()->HasOfflineDatafiles() && Wiz()->GetRecoveryScope() == 0;
  EnableSheetButton(kNext, onward);
  EnableSheetButton(kFinish, !onward);
}

void QvbRecoveryRenamePg::InitializeDialog() {
  EnableSheetButton(kBack, TRUE);
  ApplyButtons();
}

// The scope may have changed since the last visit, so the buttons and the rows are worked out
// again.
BOOL QvbRecoveryRenamePg::OnSetActive() {
  ApplyButtons();
  Refill();
  EnableSheetButton(kBack, TRUE);
  LoadHeading("setname.bmp");
  return QvoPropertyPage::OnSetActive();
}

// A bad name keeps the page active and nothing from the grid is stored, not even the good rows.
BOOL QvbRecoveryRenamePg::OnKillActive() {
  if (!ValidateNewNames()) return FALSE;
  StoreNewNames();
  return TRUE;
}

LRESULT QvbRecoveryRenamePg::OnWizardNext() {
  if (!ValidateNewNames()) return -1;
  StoreNewNames();
  // ApplyButtons opens Next only for scope 0, so another scope here breaks that rule and is
  // reported.
  if (Wiz()->GetRecoveryScope() != 0) {
    QmrAssertFailedLine(kRenameSource, __LINE__);
    return 0;
  }
  return GoNext(QVB_IDD_RCONLINE);
}

BOOL QvbRecoveryRenamePg::OnWizardFinish() {
  if (!ValidateNewNames()) return FALSE;
  StoreNewNames();
  return CommitWizard();
}

// ---- datafiles to bring online ----

QvbRecoveryOnlinePg::QvbRecoveryOnlinePg(QvbRecoveryWizard* wizard)
    : QvbRecoveryGridPg(wizard, QVB_IDD_RCONLINE, 14027, 7484, kOnlineSource) {}

// Column 1 holds no text: its picture, an empty box or a check mark, shows whether the datafile
// will be brought online.
void QvbRecoveryOnlinePg::SetUpColumns() {
  grid_.SetColumnHeading(0, Msg(14025));
  grid_.SetColumnHeading(1, Msg(14026));
  grid_.SetColumnPixelWidth(1, 70);
  if (!QvxcSpread::SetColumnBitmapByIndex(grid_, 1, CMmtx::kEmptyBox)) QmrAssertFailedLine(kOnlineSource, __LINE__);
}

void QvbRecoveryOnlinePg::FillGrid() {
  CObList entries;
  Wiz()->GetSelectedOfflineEntries(entries);
  for (POSITION p = entries.GetHeadPosition(); p;) {
    auto* e = static_cast<QvrDatafileEntry*>(entries.GetNext(p));
    const long row = grid_.GetRowCount();
    grid_.InsertRow(row);
    // Shows the new name if there is one, since the commit renames the files before it brings them
    // online.
    grid_.SetCellText(0, row, e->GetNewName().IsEmpty() ? e->GetDatafileName() : e->GetNewName());
    grid_.SetCellEditable(0, row, false);
    // The row keeps a plain pointer to the wizard's entry for OnCellClicked. The page does not own
    // the entry, so the wizard's entries must not be removed while the rows exist.
    grid_.SetRowItem(row, reinterpret_cast<intptr_t>(e));
    if (!QvxcSpread::SetCellBitmapByColIndexRowIndex(grid_, 1, row,
                                                     e->GetPutOnline() ? CMmtx::kCheckMark : CMmtx::kEmptyBox))
      QmrAssertFailedLine(kOnlineSource, __LINE__);
  }
}

// Turns the mark of the clicked row over, in the entry first and then in the picture drawn from
// it. A click outside column 1 or outside the rows changes nothing. The entry is changed at once,
// so leaving the page needs no storing step.
void QvbRecoveryOnlinePg::OnCellClicked(long column, long row) {
  if (column != 1 || row < 0 || row >= grid_.GetRowCount()) return;
  auto* e = reinterpret_cast<QvrDatafileEntry*>(grid_.GetRowItem(row));
  if (!e) return;
  e->SetPutOnline(e->GetPutOnline() ? 0 : 1);
  if (!QvxcSpread::SetCellBitmapByColIndexRowIndex(grid_, 1, row,
                                                   e->GetPutOnline() ? CMmtx::kCheckMark : CMmtx::kEmptyBox))
    QmrAssertFailedLine(kOnlineSource, __LINE__);
}

void QvbRecoveryOnlinePg::InitializeDialog() {
  EnableSheetButton(kBack, TRUE);
  EnableSheetButton(kNext, FALSE);
  EnableSheetButton(kFinish, TRUE);
}

BOOL QvbRecoveryOnlinePg::OnSetActive() {
  EnableSheetButton(kNext, FALSE);
  EnableSheetButton(kFinish, TRUE);
  Refill();
  EnableSheetButton(kBack, TRUE);
  LoadHeading("online.bmp");
  return QvoPropertyPage::OnSetActive();
}

// This is the last page and its Next button is kept disabled, so a call is reported as an error.
LRESULT QvbRecoveryOnlinePg::OnWizardNext() {
  QmrAssertFailedLine(kOnlineSource, __LINE__);
  return 0;
}

// Nothing has to be stored first: the clicks have already set the marks in the entries that the
// commit reads.
BOOL QvbRecoveryOnlinePg::OnWizardFinish() { return CommitWizard(); }
