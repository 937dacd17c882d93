/*
 * Moves the user's choices between the dialog controls and the job object that the pages share.
 * OnInitDialog puts defaults into a job that is not reopened and attaches handlers, many of which
 * write to the job at once. On the scope and log pages, OnSetActive then brings the controls back
 * in line with the job, since another page may have changed it. The job's kind, scope and online
 * state decide which page follows. Leaving the scope page or a name page turns the choice into
 * datafile marks on the job, and ValidatePage holds back a page whose entries are incomplete.
 */
#include "wvkbkwizpages.h"

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxcdib.h"
#include "qvrmessages.h"
#include "qvrnamelists.h"
#include "wvkcatalog.h"
#include "wvkoptwiz.h"

#ifndef LBN_SELCANCEL
// The Win32 value, for headers that leave this notification out.
#define LBN_SELCANCEL 3
#endif

namespace {

enum : int {
  kPicture = 7383,
  // Database state.
  kOnline = 30304,
  kChoosable = 30377,
  kNotChoosable = 30374,
  kNotRunning = 30379,
  // Scope.
  kScopeDatabase = 7300,
  kCatalog = 30238,
  kOnlineText = 30270,
  kOfflineText1 = 30307,
  kOfflineText2 = 30308,
  // Name selection.
  kRemove = 30051,
  kAdd = 30091,
  kControlFile = 30383,
  kParamFile = 30236,
  // Archived logs.
  kLogsOut = 30380,
  kLogsIn = 30382,
  kLogsText = 30268,
  kUseSequence = 30243,
  kSequence = 30311,
  kSetSequence = 30245,
  kUseDestination = 30241,
  kDestination = 30310,
  kDeleteLogs = 30076,
  // Filter.
  kOptions = 30261,
  // Save and submit.
  kSave = 30230,
  kSubmit = 30233,
  kName = 30258,
  kDescription = 30259,
};

// Gives a strict 1 or 0 for the job's integer flags; the indeterminate state of a three-state box
// counts as 0.
int Checked(CWnd* page, int id) { return page->IsDlgButtonChecked(id) == BST_CHECKED ? 1 : 0; }

}  // namespace

// WvkHeadedWizPage

WvkHeadedWizPage::WvkHeadedWizPage(int index, UINT templateId, WvkWiz* wizard, UINT headingMessage, int headingItem,
                                   const char* bitmap)
    : WvkWizPage(index, templateId, wizard),
      headingMessage_(headingMessage),
      headingItem_(headingItem),
      bitmap_(bitmap) {}

BOOL WvkHeadedWizPage::OnInitDialog() {
  const BOOL r = WvkWizPage::OnInitDialog();
  plat::ui::OnPaint(this, [this] { Paint(); });
  return r;
}

// A null argument means the page's own picture. The job holds the current picture and Paint draws
// whatever is there, so a page has to load its own again when it becomes active, or it would show
// the one from the page before.
void WvkHeadedWizPage::LoadHeading(const char* bitmap) {
  if (!Job() || Job()->IsPropertySheetMode()) return;
  Job()->LoadHeadingBitmap(bitmap ? bitmap : bitmap_, GetDlgItem(kPicture));
}

// The heading text is looked up by message number at each paint, while the picture comes from the
// job. Either part is skipped if the template lacks its item, and a property sheet gets neither.
void WvkHeadedWizPage::Paint() {
  if (!Job() || Job()->IsPropertySheetMode()) return;
  if (plat::ui::HasDlgItem(this, headingItem_))
    DrawHeading(nullptr, GetDlgItem(headingItem_), CString(GetAppMessage(headingMessage_)));
  if (QvxcDib* dib = Job()->GetHeadingBitmap(); dib && plat::ui::HasDlgItem(this, kPicture))
    QvrDrawHeadingPicture(dib, GetDlgItem(kPicture));
}

// An id that the template lacks is ignored, here and in Enable, so callers can name controls
// without testing for them first.
void WvkHeadedWizPage::Show(int id, BOOL on) {
  if (plat::ui::HasDlgItem(this, id)) GetDlgItem(id)->ShowWindow(on ? SW_SHOW : SW_HIDE);
}

void WvkHeadedWizPage::Enable(int id, BOOL on) {
  if (plat::ui::HasDlgItem(this, id)) GetDlgItem(id)->EnableWindow(on);
}

// WvkDbStatePg

WvkDbStatePg::WvkDbStatePg(int index, WvkWiz* wizard)
    : WvkHeadedWizPage(index, WVK_IDD_DBSTATE, wizard, 14014, 7390, "wvkdbst.bmp") {}

// The radio group's value is the index of the checked button, counted from kOnline, and matches
// the job's offline flag: 0 online, 1 offline. The job is read before the exchange when loading
// and written after it when saving.
void WvkDbStatePg::DoDataExchange(CDataExchange* dx) {
  WvkHeadedWizPage::DoDataExchange(dx);
  if (!dx->m_bSaveAndValidate) offline_ = Job()->GetOffline();
  DDX_Radio(dx, kOnline, offline_);
  if (dx->m_bSaveAndValidate) Job()->SetOffline(offline_);
}

// The user may choose between online and offline if the database runs in archive log mode or is
// not running; started but not mounted counts as not running. A new job starts online only when
// the choice exists and the database is open. An open database without archive log mode gives
// choosable 0 and so offline 1; one that is down gives choosable 1 but is not open, so it is
// offline 1 too.
BOOL WvkDbStatePg::OnInitDialog() {
  const BOOL r = WvkHeadedWizPage::OnInitDialog();
  WvkWiz* job = Job();
  const BOOL notRunning = job->IsDatabaseDown() || (job->IsDatabaseStarted() && !job->IsDatabaseMounted());
  const BOOL choosable = job->GetArchiveLogMode() || notRunning;
  Enable(kOnline, choosable);
  Enable(kOnline + 1, choosable);
  Show(kChoosable, choosable);
  Show(kNotChoosable, !choosable);
  Show(kNotRunning, notRunning);
  if (!job->IsReopened()) job->SetOffline(choosable && job->IsDatabaseOpen() ? 0 : 1);
  // Fills the radios again, because the default was put into the job after the base class had set
  // up the dialog.
  UpdateData(FALSE);
  return r;
}

void WvkDbStatePg::RedrawHeading() {
  LoadHeading();
  WvkWizPage::RedrawHeading();
}

// WvkBackupScopePg

WvkBackupScopePg::WvkBackupScopePg(int index, WvkWiz* wizard)
    : WvkHeadedWizPage(index, WVK_IDD_BACKUPSCOPE, wizard, 13044, 7390, "dbdbsel.bmp") {}

// The local starts from the job in both directions. When saving, DDX_Check overwrites it with the
// state of the box before it is stored.
void WvkBackupScopePg::DoDataExchange(CDataExchange* dx) {
  WvkHeadedWizPage::DoDataExchange(dx);
  int catalog = Job()->GetCatalog();
  DDX_Check(dx, kCatalog, catalog);
  if (dx->m_bSaveAndValidate) Job()->SetCatalog(catalog);
}

// Scope 0 is the whole database, 1 tablespaces, 2 datafiles and 3 archived logs alone. Scope 3
// makes no sense without logs, so it switches them on and drops a start sequence. The buttons and
// the heading are refreshed because both the next page and the picture depend on the scope.
void WvkBackupScopePg::ChooseScope(int scope) {
  Job()->SetBackupScope(scope);
  if (scope == 3) {
    Job()->SetIncludeArchivedLogs(1);
    Job()->SetUseStartLogSequence(0);
  }
  UpdateWizardButtons();
  RedrawHeading();
}

BOOL WvkBackupScopePg::OnInitDialog() {
  if (!Job()->IsReopened()) ChooseScope(0);
  const BOOL r = WvkHeadedWizPage::OnInitDialog();
  // The scope number is captured by value, so the handler of each radio keeps its own number after
  // the loop has ended.
  for (int scope = 0; scope < 4; ++scope)
    plat::ui::OnNotify(this, UINT(kScopeDatabase + scope), BN_CLICKED, [this, scope] { ChooseScope(scope); });
  // Called by hand so that the radios and texts match the job as soon as the handlers are
  // attached.
  OnSetActive();
  return r;
}

// Runs again at each visit because the user can go back, change online to offline and return with
// a scope that no longer fits.
BOOL WvkBackupScopePg::OnSetActive() {
  const BOOL r = WvkHeadedWizPage::OnSetActive();
  WvkWiz* job = Job();
  const BOOL offline = job->GetOffline() == 1;
  Show(kOnlineText, !offline);
  Show(kOfflineText1, offline);
  Show(kOfflineText2, offline);
  // The radio ids follow the scope numbers: scope 1 is 7301 and scope 3 is 7303. Offline disables
  // these three, which leaves the whole database.
  for (int id = kScopeDatabase + 1; id <= kScopeDatabase + 3; ++id) Enable(id, !offline);
  // Has to come before the loop below, which checks the radio of the job's scope; otherwise a
  // disabled radio could stay checked.
  if (offline) job->SetBackupScope(0);
  for (int scope = 0; scope < 4; ++scope)
    CheckDlgButton(kScopeDatabase + scope, job->GetBackupScope() == scope ? BST_CHECKED : BST_UNCHECKED);
  // A version of 0, returned when there is no catalog logon or the query fails, hides the box as
  // well. This call can open the catalog session, so showing the page may take a logon.
  Show(kCatalog, GetWvkCatalog().WVKGetVersion() >= 5);
  UpdateWizardButtons();
  return r;
}

// Tablespaces and datafiles go to their selection pages first and logs alone go straight to the
// log page. A whole database visits the log page only if an online backup is allowed, and
// otherwise skips to the further options.
UINT WvkBackupScopePg::GetNextPageId() {
  switch (Job()->GetBackupScope()) {
    case 1:
      return WVK_IDD_TABLESPACESEL;
    case 2:
      return WVK_IDD_DATAFILESEL;
    case 3:
      return WVK_IDD_ARCHIVEDLOG;
    default:
      return Job()->IsOnlineBackupAllowed() ? WVK_IDD_ARCHIVEDLOG : WVK_IDD_FILTER;
  }
}

void WvkBackupScopePg::RedrawHeading() {
  static const char* const kBitmaps[] = {"dbdbsel.bmp", "dbtssel.bmp", "dbdfsel.bmp", "dbalsel.bmp"};
  const int scope = Job()->GetBackupScope();
  // A scope outside 1 to 3 falls back to the database picture, which also keeps the index inside
  // the table.
  LoadHeading(scope >= 1 && scope <= 3 ? kBitmaps[scope] : kBitmaps[0]);
  WvkWizPage::RedrawHeading();
}

// Sets the datafile marks that belong to the scope. The whole database marks all files; the other
// scopes start from none, and the tablespace or datafile page adds its own marks when it is left.
// For archived logs alone nothing is marked.
BOOL WvkBackupScopePg::OnKillActive() {
  const BOOL r = WvkHeadedWizPage::OnKillActive();
  if (Job()->GetBackupScope() == 0)
    Job()->SelectAllDatafiles();
  else
    Job()->DeselectAllDatafiles();
  return r;
}

// WvkNameSelPg

WvkNameSelPg::WvkNameSelPg(int index, UINT templateId, WvkWiz* wizard, UINT heading, int headingItem,
                           const char* bitmap, const Items& items)
    : WvkHeadedWizPage(index, templateId, wizard, heading, headingItem, bitmap), items_(items) {}

WvkNameSelPg::~WvkNameSelPg() = default;

// The members are reloaded from the job even when saving; the exchange then replaces them with the
// state of the boxes, and these values go back to the job.
void WvkNameSelPg::DoDataExchange(CDataExchange* dx) {
  WvkHeadedWizPage::DoDataExchange(dx);
  controlFile_ = Job()->GetControlFile();
  paramFile_ = Job()->GetParamFileFlag();
  DDX_Check(dx, kControlFile, controlFile_);
  DDX_Check(dx, kParamFile, paramFile_);
  if (dx->m_bSaveAndValidate) {
    Job()->SetControlFile(controlFile_);
    Job()->SetParamFileFlag(paramFile_);
  }
}

// Sets up the two lists as one exchange: a name moves between available and chosen, and the
// selection lives in one list at a time so that either Add or Remove applies. For a new job the
// available list gets all names; a reopened job has its earlier choice split off into the chosen
// list.
BOOL WvkNameSelPg::OnInitDialog() {
  const BOOL r = WvkHeadedWizPage::OnInitDialog();
  if (Job()->GetJobKind() == WVK_JOB_RESTORE && plat::ui::HasDlgItem(this, items_.restoreLabel)) {
    CString text;
    text.LoadString(items_.restoreText);
    SetDlgItemText(items_.restoreLabel, text);
  }
  // The pictures load once the buttons are the dialog's (the window layer
  // finds a button's pictures through its dialog).
  remove_.SubclassDlgItem(kRemove, this);
  if (!remove_.LoadBitmaps(7404, 7402, 7403, 7405)) QmrAssertFailedLine(items_.source, __LINE__);
  remove_.SizeToContent();
  add_.SubclassDlgItem(kAdd, this);
  if (!add_.LoadBitmaps(7408, 7406, 7407, 7409)) QmrAssertFailedLine(items_.source, __LINE__);
  add_.SizeToContent();
  // Selecting in one list clears the other and swaps the buttons. Windows sends no LBN_SELCHANGE
  // for a selection set by SetCurSel, so the two handlers do not set each other off.
  plat::ui::OnNotify(this, UINT(items_.chosen), LBN_SELCHANGE, [this] {
    Enable(kRemove, TRUE);
    List(items_.available)->SetCurSel(-1);
    Enable(kAdd, FALSE);
  });
  plat::ui::OnNotify(this, UINT(items_.available), LBN_SELCHANGE, [this] {
    Enable(kAdd, TRUE);
    List(items_.chosen)->SetCurSel(-1);
    Enable(kRemove, FALSE);
  });
  plat::ui::OnNotify(this, UINT(items_.chosen), LBN_SELCANCEL, [this] { Enable(kRemove, FALSE); });
  plat::ui::OnNotify(this, UINT(items_.available), LBN_SELCANCEL, [this] { Enable(kAdd, FALSE); });
  plat::ui::OnNotify(this, kAdd, BN_CLICKED, [this] { AddSelected(); });
  plat::ui::OnNotify(this, UINT(items_.available), LBN_DBLCLK, [this] { AddSelected(); });
  plat::ui::OnNotify(this, kRemove, BN_CLICKED, [this] { RemoveSelected(); });
  plat::ui::OnNotify(this, UINT(items_.chosen), LBN_DBLCLK, [this] { RemoveSelected(); });
  Enable(kAdd, FALSE);
  Enable(kRemove, FALSE);
  CStringList all, chosen;
  GetAllNames(all);
  GetChosenNames(chosen);
  // With no names to offer, the lists are not filled and both buttons stay disabled.
  if (all.IsEmpty()) return 0;
  const BOOL reopened = Job()->IsReopened();
  CListBox* available = List(items_.available);
  available->ResetContent();
  for (POSITION p = all.GetHeadPosition(); p;) {
    const CString name = all.GetNext(p);
    // Keeps a name out of both lists at once: with A, B and C known and B chosen, a reopened job
    // offers A and C.
    if (reopened && chosen.Find(name)) continue;
    available->AddString(name);
  }
  Enable(kAdd, available->GetCount() > 0);
  // Selects the first name without a notification, which is why Add was enabled by hand above. On
  // an empty list the call changes nothing.
  available->SetCurSel(0);
  if (reopened) {
    CListBox* list = List(items_.chosen);
    list->ResetContent();
    for (POSITION p = chosen.GetHeadPosition(); p;) list->AddString(chosen.GetNext(p));
    Enable(kRemove, TRUE);
  }
  return r;
}

// The helper works on the two list boxes and hands back the name; the job is updated only if it
// succeeds. The job thus follows the lists name by name, and nothing has to be collected when the
// page is left. RemoveSelected mirrors this.
void WvkNameSelPg::AddSelected() {
  CString name;
  if (!QvrAddCurrentName(List(items_.available), List(items_.chosen), name)) return;
  AddName(name);
  Enable(kAdd, FALSE);
  Enable(kRemove, TRUE);
  UpdateWizardButtons();
}

void WvkNameSelPg::RemoveSelected() {
  CString name;
  if (!QvrRemoveCurrentName(List(items_.chosen), List(items_.available), name)) return;
  RemoveName(name);
  Enable(kRemove, FALSE);
  Enable(kAdd, TRUE);
  UpdateWizardButtons();
}

BOOL WvkNameSelPg::OnSetActive() {
  LoadHeading();
  return WvkHeadedWizPage::OnSetActive();
}

// The base class checks first, and an empty chosen list then holds the user here with the message
// for tablespaces or datafiles.
int WvkNameSelPg::ValidatePage() {
  if (!WvkHeadedWizPage::ValidatePage()) return 0;
  if (List(items_.chosen)->GetCount() == 0) {
    AppMessageBox(GetAppMessage(items_.emptyMessage), MB_OK, 0);
    return 0;
  }
  return 1;
}

// Builds the marks from nothing at each exit, so a name taken out since the last visit loses its
// mark. If A and B were chosen and B was then removed, a second exit clears both and marks A
// again.
BOOL WvkNameSelPg::OnKillActive() {
  Job()->DeselectAllDatafiles();
  MarkDatafiles();
  return WvkHeadedWizPage::OnKillActive();
}

UINT WvkNameSelPg::GetNextPageId() {
  // A restore goes on to the new names of the chosen files.
  if (Job()->GetJobKind() == WVK_JOB_RESTORE) return 30248;
  if (Job()->GetJobKind() != WVK_JOB_BACKUP) return 0;
  return Job()->IsOnlineBackupAllowed() ? WVK_IDD_ARCHIVEDLOG : WVK_IDD_FILTER;
}

// The braces fill Items in order: chosen list, available list, restore label, its text, the
// message for an empty choice, and the source name for assertions. 7302 and 7303 are also radio
// ids on the scope page; that is no clash, since control ids count within one dialog.
WvkTablespaceSelPg::WvkTablespaceSelPg(int index, WvkWiz* wizard)
    : WvkNameSelPg(index, WVK_IDD_TABLESPACESEL, wizard, 14017, 7324, "tbsel.bmp",
                   {7302, 7303, 30302, 30011, 14018, "wvkbwts"}) {}

// Passes on tablespace names and leaves it to the job to find their files, while the datafile page
// marks its files by name.
void WvkTablespaceSelPg::MarkDatafiles() {
  CStringList names;
  Job()->GetTablespaces(names);
  for (POSITION p = names.GetHeadPosition(); p;) Job()->SelectDatafilesOfTablespace(names.GetNext(p));
}

WvkDatafileSelPg::WvkDatafileSelPg(int index, WvkWiz* wizard)
    : WvkNameSelPg(index, WVK_IDD_DATAFILESEL, wizard, 14023, 7325, "dfsel.bmp",
                   {7309, 7310, 30300, 30010, 14022, "wvkbwdf"}) {}

void WvkDatafileSelPg::MarkDatafiles() {
  CStringList names;
  Job()->GetDatafiles(names);
  for (POSITION p = names.GetHeadPosition(); p;) Job()->SelectDatafile(names.GetNext(p));
}

// WvkArchivedLogPg

WvkArchivedLogPg::WvkArchivedLogPg(int index, WvkWiz* wizard)
    : WvkHeadedWizPage(index, WVK_IDD_ARCHIVEDLOG, wizard, 14113, 7336, "alsel.bmp") {}

void WvkArchivedLogPg::DoDataExchange(CDataExchange* dx) {
  WvkHeadedWizPage::DoDataExchange(dx);
  if (!dx->m_bSaveAndValidate) {
    destination_ = Job()->GetArchiveDestination();
    sequence_ = Job()->GetStartLogSequence();
  }
  DDX_Text(dx, kDestination, destination_);
  DDX_Text(dx, kSequence, sequence_);
  if (dx->m_bSaveAndValidate) {
    Job()->SetArchiveDestination(destination_);
    // Hands back the job's present use flag with the number, so the exchange stores a sequence
    // without switching its use on or off.
    Job()->SetStartLogSequence(Job()->GetUseStartLogSequence(), sequence_);
  }
}

// A new job starts with the logs included and no start sequence. The sequence box and field are
// hidden for a backup, and the deletion box for the other kinds.
BOOL WvkArchivedLogPg::OnInitDialog() {
  const BOOL r = WvkHeadedWizPage::OnInitDialog();
  WvkWiz* job = Job();
  if (!job->IsReopened()) {
    job->SetIncludeArchivedLogs(1);
    job->SetUseStartLogSequence(0);
  }
  const BOOL backup = job->GetJobKind() == WVK_JOB_BACKUP;
  if (backup) {
    Show(kUseSequence, FALSE);
    Show(kSequence, FALSE);
  } else {
    Show(kDeleteLogs, FALSE);
  }
  // Wraps a change to the job so that UpdateControls follows it, since these flags decide which
  // other controls are enabled. The function is captured by value because the click comes long
  // after this method has returned.
  auto on = [this](int id, std::function<void()> fn) {
    plat::ui::OnNotify(this, UINT(id), BN_CLICKED, [this, fn] {
      fn();
      UpdateControls();
    });
  };
  on(kLogsOut, [job] { job->SetIncludeArchivedLogs(0); });
  on(kLogsIn, [job] { job->SetIncludeArchivedLogs(1); });
  on(kUseSequence, [job] { job->SetUseStartLogSequence(job->GetUseStartLogSequence() ? 0 : 1); });
  on(kSetSequence, [job] { job->SetUseStartLogSequence(1); });
  on(kUseDestination, [job] { job->SetUseArchiveDestination(job->GetUseArchiveDestination() ? 0 : 1); });
  // Reads the box itself instead of flipping the job's flag. No other control depends on it, so no
  // refresh is needed.
  plat::ui::OnNotify(this, kDeleteLogs, BN_CLICKED,
                     [this, job] { job->SetDeleteArchivedLogs(Checked(this, kDeleteLogs)); });
  UpdateControls();
  return r;
}

BOOL WvkArchivedLogPg::OnSetActive() {
  const BOOL r = WvkHeadedWizPage::OnSetActive();
  // With scope 3 in a backup the logs are the whole job, and ChooseScope has already included
  // them, so the choice to leave them out is hidden.
  const BOOL logsOnly = Job()->GetBackupScope() == 3 && Job()->GetJobKind() == WVK_JOB_BACKUP;
  Show(kLogsOut, !logsOnly);
  Show(kLogsIn, !logsOnly);
  Show(kLogsText, !logsOnly);
  UpdateControls();
  LoadHeading();
  return r;
}

// Derives the state of the controls from the job. Leaving the logs out disables the dependent
// controls but does not touch their flags here, so a choice can come back when logs are included
// again.
void WvkArchivedLogPg::UpdateControls() {
  WvkWiz* job = Job();
  const BOOL on = job->GetIncludeArchivedLogs() != 0;
  CheckDlgButton(kLogsOut, on ? BST_UNCHECKED : BST_CHECKED);
  CheckDlgButton(kLogsIn, on ? BST_CHECKED : BST_UNCHECKED);
  if (on && job->GetUseStartLogSequence()) CheckDlgButton(kUseSequence, BST_CHECKED);
  Enable(kUseSequence, on);
  Enable(kSequence, on && job->GetUseStartLogSequence());
  Enable(kUseDestination, on);
  Enable(kDestination, on && job->GetUseArchiveDestination());
  CheckDlgButton(kUseDestination, job->GetUseArchiveDestination() ? BST_CHECKED : BST_UNCHECKED);
  if (job->GetJobKind() == WVK_JOB_BACKUP) {
    Show(kDeleteLogs, TRUE);
    Enable(kDeleteLogs, on);
    // Shows the box clear while logs are out, even if the job's flag is 1; once logs are in again,
    // the stored flag decides.
    CheckDlgButton(kDeleteLogs, on && job->GetDeleteArchivedLogs() ? BST_CHECKED : BST_UNCHECKED);
  } else {
    Show(kDeleteLogs, FALSE);
  }
}

// The sequence is taken as text because the integer member cannot tell an empty field from 0. The
// destination is required only when logs are included and its use is switched on.
int WvkArchivedLogPg::ValidatePage() {
  CString sequence;
  GetDlgItemText(kSequence, sequence);
  sequence.Trim();
  if (!WvkHeadedWizPage::ValidatePage()) return 0;
  WvkWiz* job = Job();
  if (job->GetUseStartLogSequence() && sequence.IsEmpty()) {
    AppMessageBox(GetAppMessage(13005), MB_OK, 0);
    return 0;
  }
  if (job->GetIncludeArchivedLogs() && job->GetUseArchiveDestination() && job->GetArchiveDestination().IsEmpty()) {
    AppMessageBox(GetAppMessage(13004), MB_OK, 0);
    return 0;
  }
  return 1;
}

UINT WvkArchivedLogPg::GetNextPageId() {
  if (Job()->GetJobKind() != WVK_JOB_RESTORE) return 0;
  return Job()->IsWholeDatabaseAllowed() ? 30247 : WVK_IDD_FILTER;
}

// WvkFilterPg

WvkFilterPg::WvkFilterPg(int index, WvkWiz* wizard)
    : WvkHeadedWizPage(index, WVK_IDD_FILTER, wizard, 13043, 7324, "filter.bmp") {}

BOOL WvkFilterPg::OnInitDialog() {
  const BOOL r = WvkHeadedWizPage::OnInitDialog();
  plat::ui::OnNotify(this, kOptions, BN_CLICKED, [this] { RunOptions(); });
  return r;
}

// The job changes only on IDOK; after any other answer the edited options go away with the local
// wizard.
int WvkFilterPg::RunOptions() {
  WvkOptionsWizard options(Job());
  const int answer = options.RunPropertySheet(30014);
  if (answer == IDOK) Job()->CopyFrom(&options);
  return answer;
}

BOOL WvkFilterPg::OnSetActive() {
  const BOOL r = WvkHeadedWizPage::OnSetActive();
  LoadHeading();
  return r;
}

// WvkSaveSubmitPg

WvkSaveSubmitPg::WvkSaveSubmitPg(int index, WvkWiz* wizard)
    : WvkHeadedWizPage(index, WVK_IDD_SAVESUBMIT, wizard, 14016, 7321, "savsub.bmp") {}

// The controls are filled before the handlers are attached, so the initial texts are not written
// back as if typed. From then on each edit goes into the job, and the page needs no data exchange
// of its own.
BOOL WvkSaveSubmitPg::OnInitDialog() {
  const BOOL r = WvkHeadedWizPage::OnInitDialog();
  WvkWiz* job = Job();
  CheckDlgButton(kSave, job->GetSaveJob() ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kSubmit, job->GetSubmitJob() ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemText(kName, job->GetJobName());
  SetDlgItemText(kDescription, job->GetJobDescription());
  plat::ui::OnNotify(this, kName, EN_CHANGE, [this, job] {
    CString text;
    GetDlgItemText(kName, text);
    job->SetJobName(text);
  });
  plat::ui::OnNotify(this, kDescription, EN_CHANGE, [this, job] {
    CString text;
    GetDlgItemText(kDescription, text);
    job->SetJobDescription(text);
  });
  plat::ui::OnNotify(this, kSave, BN_CLICKED, [this, job] { job->SetSaveJob(Checked(this, kSave)); });
  plat::ui::OnNotify(this, kSubmit, BN_CLICKED, [this, job] { job->SetSubmitJob(Checked(this, kSubmit)); });
  return r;
}

BOOL WvkSaveSubmitPg::OnSetActive() {
  LoadHeading();
  return WvkHeadedWizPage::OnSetActive();
}

// The base result is kept and returned last, so this page's own messages appear even if the base
// check failed. Find gives the position or -1, so a name that begins with '@' yields 0 and is
// refused too.
int WvkSaveSubmitPg::ValidatePage() {
  const int base = WvkHeadedWizPage::ValidatePage();
  CString name;
  GetDlgItemText(kName, name);
  if (name.Find('@') >= 0) {
    AppMessageBox(GetAppMessage(14019), MB_OK, 0);
    GetDlgItem(kName)->SetFocus();
    return 0;
  }
  if (name.IsEmpty()) {
    AppMessageBox(GetAppMessage(14020), MB_OK, 0);
    GetDlgItem(kName)->SetFocus();
    return 0;
  }
  // With neither box checked, finishing would leave nothing behind, so at least one is required.
  if (!Checked(this, kSubmit) && !Checked(this, kSave)) {
    AppMessageBox(GetAppMessage(14021), MB_OK, 0);
    return 0;
  }
  return base;
}
