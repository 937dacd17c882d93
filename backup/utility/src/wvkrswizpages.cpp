#include "wvkrswizpages.h"

#include <ctime>

#include "plat/admin/qmrtrace.h"
#include "plat/ui/cframewnd.h"
#include "qvrmessages.h"
#include "wvkcatalog.h"
#include "wvkrswiz.h"

namespace {

const char* const kRenameSource = "wvk_resr";

enum : int {
  // Scope.
  kScopeDatabase = 7340,
  kScopeTablespaces = 7341,
  kScopeDatafiles = 7342,
  // New names.
  kGrid = 30294,
  // Until.
  kUntil = 30098,
  kByTime = 30100,
  kByChange = 30099,
  kBySequence = 30101,
  kTime = 30104,
  kDate = 30109,
  kChangeLabel = 30102,
  kChange = 30103,
  kSequenceLabel = 30107,
  kThread = 30212,
  kSequence = 30050,
};

CString Msg(UINT n) { return CString(GetAppMessage(n)); }

}  // namespace

// WvkRestoreScopePg

WvkRestoreScopePg::WvkRestoreScopePg(int index, WvkRestoreWizard* wizard)
    : WvkHeadedWizPage(index, wizard->GetScopePageId(), wizard, 14014, 7354, "dbdbsel.bmp") {}

BOOL WvkRestoreScopePg::OnInitDialog() {
  const BOOL r = WvkHeadedWizPage::OnInitDialog();
  WvkWiz* job = Job();
  if (job->IsDatabaseOpen() && job->GetArchiveLogMode()) {
    // An open database cannot be restored whole.
    Enable(kScopeDatabase, FALSE);
    CheckRadioButton(kScopeDatabase, kScopeDatafiles, kScopeTablespaces);
    job->SetRestoreScope(1);
  } else {
    // A mounted database that does not archive its logs is restored whole.
    if (job->IsDatabaseMounted() && !job->GetArchiveLogMode()) {
      Enable(kScopeTablespaces, FALSE);
      Enable(kScopeDatafiles, FALSE);
    }
    CheckRadioButton(kScopeDatabase, kScopeDatafiles, kScopeDatabase);
    job->SetRestoreScope(0);
  }
  for (int scope = 0; scope < 3; ++scope)
    plat::ui::OnNotify(this, UINT(kScopeDatabase + scope), BN_CLICKED, [this, scope] { ChooseScope(scope); });
  RedrawHeading();
  return r;
}

void WvkRestoreScopePg::ChooseScope(int scope) {
  Job()->SetRestoreScope(scope);
  UpdateWizardButtons();
  RedrawHeading();
}

void WvkRestoreScopePg::RedrawHeading() {
  static const char* const kBitmaps[] = {"dbdbsel.bmp", "dbtssel.bmp", "dbdfsel.bmp"};
  const int scope = Job()->GetRestoreScope();
  LoadHeading(scope == 1 || scope == 2 ? kBitmaps[scope] : kBitmaps[0]);
  WvkWizPage::RedrawHeading();
}

BOOL WvkRestoreScopePg::OnKillActive() {
  WvkHeadedWizPage::OnKillActive();
  if (Job()->GetRestoreScope() == 0)
    Job()->SelectAllDatafiles();
  else
    Job()->DeselectAllDatafiles();
  return TRUE;
}

UINT WvkRestoreScopePg::GetNextPageId() {
  switch (Job()->GetRestoreScope()) {
    case 0:
      return WVK_IDD_RESTORERENAME;
    case 1:
      return WVK_IDD_TABLESPACESEL;
    case 2:
      return WVK_IDD_DATAFILESEL;
    default:
      return 0;
  }
}

// WvkRestoreRenamePg

WvkRestoreRenamePg::WvkRestoreRenamePg(int index, WvkWiz* wizard)
    : WvkHeadedWizPage(index, WVK_IDD_RESTORERENAME, wizard, 14029, 7377, "setname.bmp"),
      names_(kRenameSource),
      grid_(names_.Sheet()) {}

BOOL WvkRestoreRenamePg::OnInitDialog() {
  const BOOL r = WvkHeadedWizPage::OnInitDialog();
  SetUpGrid();
  if (Job()->IsPropertySheetMode()) FillGrid();
  return r;
}

void WvkRestoreRenamePg::SetUpGrid() {
  names_.SetUp(this, kGrid, [](CMmtx& grid) {
    grid.SetColumnHeading(0, Msg(14030));
    grid.SetColumnHeading(1, Msg(14031));
  });
}

void WvkRestoreRenamePg::FillGrid() {
  CStringList pairs;
  if (grid_.IsAttached()) Job()->GetSelectedDatafileRenames(pairs);
  names_.FillRenames(pairs);
}

void WvkRestoreRenamePg::StoreNewNames() {
  if (!grid_.IsAttached()) return;
  WvkWiz* job = Job();
  BOOL renamed = FALSE;
  const long rows = grid_.GetRowCount();
  for (long row = 0; row < rows; ++row) {
    CString newName = grid_.GetCellText(1, row);
    newName.TrimRight();
    const CString datafile = grid_.GetCellText(0, row);
    job->SetDatafileNewName(datafile, newName);
    if (!newName.IsEmpty()) renamed = TRUE;
  }
  // Older utility catalogs cannot recover datafiles restored under new names.
  if (renamed && job->GetRecover() && GetWvkCatalog().WVKGetVersion() < 6) {
    job->SetRecover(0);
    AppMessageBox(Msg(13057) + "\n" + Msg(13058) + "\n" + Msg(13059) + "\n" + Msg(13060), MB_OK, 0, 13057);
  }
}

void WvkRestoreRenamePg::OnColumnResized(long column, short width) { names_.OnColumnResized(column, width); }

void WvkRestoreRenamePg::OnScrollBarShown(BOOL shown) { names_.OnScrollBarShown(shown); }

BOOL WvkRestoreRenamePg::OnSetActive() {
  if (!Job()->IsPropertySheetMode()) {
    if (grid_.GetRowCount() > 0) grid_.RemoveAllRows();
    FillGrid();
    LoadHeading("setname.bmp");
  }
  return WvkHeadedWizPage::OnSetActive();
}

int WvkRestoreRenamePg::ValidatePage() {
  if (grid_.IsAttached()) {
    const long rows = grid_.GetRowCount();
    for (long row = 0; row < rows; ++row) {
      CString newName = grid_.GetCellText(1, row);
      newName.TrimRight();
      if (newName.IsEmpty()) continue;
      // A bare file name has no directory; a name ending in a separator has no file.
      const QvxnString file = WvkObject::GetFileNamePart(QvxnString(newName));
      if (file == newName || file.IsEmpty()) {
        AppMessageBox(GetAppMessage(13055), MB_OK, 0);
        return 0;
      }
    }
  }
  const int r = WvkHeadedWizPage::ValidatePage();
  StoreNewNames();
  return r;
}

LRESULT WvkRestoreRenamePg::OnWizardBack() {
  StoreNewNames();
  return WvkHeadedWizPage::OnWizardBack();
}

// WvkUntilPg

WvkUntilPg::WvkUntilPg(int index, WvkWiz* wizard)
    : WvkHeadedWizPage(index, WVK_IDD_UNTIL, wizard, 14090, 7376, "until.bmp") {}

BOOL WvkUntilPg::OnInitDialog() {
  const BOOL r = WvkHeadedWizPage::OnInitDialog();
  WvkWiz* job = Job();
  // The wizard reaches this page only for the whole database: its object
  // has no database type, so the point in time is offered for that scope too.
  Enable(kUntil, job->GetType() == 16387 || job->GetRestoreScope() == 0);
  date_.Attach(kDate, this);
  time_.Attach(kTime, this);
  Enable(kTime, FALSE);
  Enable(kDate, FALSE);
  plat::ui::OnNotify(this, kUntil, BN_CLICKED, [this] {
    const BOOL on = IsDlgButtonChecked(kUntil) == BST_CHECKED;
    Enable(kTime, on);
    Enable(kDate, on);
    Job()->SetUntilText(on ? 1 : 0, Job()->GetUntilText());
  });
  plat::ui::OnNotify(this, kByTime, BN_CLICKED, [this] { ChooseMode(0); });
  plat::ui::OnNotify(this, kByChange, BN_CLICKED, [this] { ChooseMode(1); });
  plat::ui::OnNotify(this, kBySequence, BN_CLICKED, [this] { ChooseMode(2); });
  return r;
}

void WvkUntilPg::ChooseMode(int mode) {
  Job()->SetUntilMode(mode);
  Enable(kTime, mode == 0);
  for (int id : {kChangeLabel, kChange}) Enable(id, mode == 1);
  for (int id : {kSequenceLabel, kThread, kSequence}) Enable(id, mode == 2);
}

BOOL WvkUntilPg::OnKillActive() {
  WvkWiz* job = Job();
  const int until = IsDlgButtonChecked(kUntil) == BST_CHECKED ? 1 : 0;
  job->SetRecoverTime(until, job->GetRecoverTime());
  if (!until) return TRUE;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  if (!date_.GetDate(y, mo, d) || !time_.GetTime(h, mi, s)) {
    // A moment the entries cannot read is not stored.
    AppMessageBox(Msg(14090) + ": " + date_.Control().GetFormat() + " " + time_.Control().GetFormat(), MB_OK, 0, 14090);
    return FALSE;
  }
  const time_t t = QvrLocalMoment(y, mo, d, h, mi, s);
  if (t != job->GetRecoverTime()) {
    if (t > time(nullptr)) {
      AppMessageBox(GetAppMessage(13010), MB_OK, 0);
      return FALSE;
    }
    job->SetRecoverTime(until, t);
    job->SetToTime(job->GetUseToTime(), t);
    if (job->GetUseToTime()) {
      CString text;
      text.LoadString(30018);
      AppMessageBox(text, MB_OK, 0);
    }
  }
  job->SetUntilText(job->GetUseUntilText(), QvrMomentText(y, mo, d, h, mi, s));
  return TRUE;
}

BOOL WvkUntilPg::OnSetActive() {
  if (!Job()->IsPropertySheetMode()) LoadHeading("until.bmp");
  return WvkHeadedWizPage::OnSetActive();
}
