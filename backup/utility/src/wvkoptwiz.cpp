#include "wvkoptwiz.h"

#include <algorithm>
#include <memory>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxcdib.h"
#include "plat/ui/cpropertysheet.h"
#include "qvrdoc.h"
#include "qvrmessages.h"
#include "wvkcatalog.h"

#ifndef WM_VSCROLL
#define WM_VSCROLL 0x0115
#endif

namespace {

enum : int {
  // Multiplexing.
  kMultiplex = 30231,
  kGroups = 30361,
  kGroupFiles = 30369,
  kFreeFiles = 30366,
  kNewGroup = 30363,
  kDeleteGroup = 30263,
  kRemove = 30051,
  kAdd = 30091,
  // Restore time.
  kUseHost = 30347,
  kHost = 30345,
  kUseToTime = 30350,
  kDate = 30357,
  kTime = 30359,
  kRecover = 30354,
  // Checks.
  kChecksum = 30234,
  kTest = 30358,
  // Parameter file.
  kParamFiles = 30297,
  kParamHeading = 30298,
  kParamPicture = 30299,
};

// The I/O page's edits and their spin controls, with the spin ranges.
struct IoItem {
  int edit, spin, low, high;
  int WvkObject::Options::*field;
};
const IoItem kIoItems[7] = {
    {30353, 30368, 1, 64, &WvkObject::Options::parallel},
    {30318, 30371, 8, 16384, &WvkObject::Options::diskIoSize},
    {30356, 30384, 8, 16384, &WvkObject::Options::tapeIoSize},
    {30323, 30373, 8, 16384, &WvkObject::Options::bufferSize},
    {30331, 30376, 0, 1000, &WvkObject::Options::tapeRetryCount},
    {30328, 30378, 0, 1000, &WvkObject::Options::tapeRetryPeriod},
    {30334, 30381, -40, 40, &WvkObject::Options::diskPriority},
};

int SelectedRecords(WvkObject* job) {
  int n = 0;
  const CObList& entries = job->GetDatafileEntries();
  for (POSITION p = entries.GetHeadPosition(); p;)
    if (static_cast<WvkDatafileEntry*>(entries.GetNext(p))->IsSelected()) ++n;
  return n;
}

}  // namespace

// WvkOptionsWizard

WvkOptionsWizard::WvkOptionsWizard(WvkObject* source) : WvkWiz(source), source_(source) {
  if (GetJobKind() == WVK_JOB_BACKUP && SelectedRecords(this) > 0)
    AddPage([this]() -> QvoPropertyPage* { return new WvkOptMuxPg(this); });
  if (GetJobKind() == WVK_JOB_RESTORE) AddPage([this]() -> QvoPropertyPage* { return new WvkOptTimePg(this); });
  if (GetJobKind() != WVK_JOB_REGISTER) {
    AddPage([this]() -> QvoPropertyPage* { return new WvkOptIoPg(this); });
    AddPage([this]() -> QvoPropertyPage* { return new WvkOptCheckPg(this); });
  }
}

WvkOptionsWizard::~WvkOptionsWizard() = default;

// WvkOptMuxPg

WvkOptMuxPg::WvkOptMuxPg(WvkWiz* wizard) : WvkOptionsPage(WVK_IDD_OPT_MUX, wizard) {}

void WvkOptMuxPg::DoDataExchange(CDataExchange* dx) {
  WvkOptionsPage::DoDataExchange(dx);
  multiplexing_ = GetWizard()->GetMultiplexing();
  DDX_Check(dx, kMultiplex, multiplexing_);
  if (dx->m_bSaveAndValidate) GetWizard()->SetMultiplexing(multiplexing_);
}

BOOL WvkOptMuxPg::OnInitDialog() {
  WvkOptionsPage::OnInitDialog();
  // The pictures load once the buttons are the dialog's (the window layer
  // finds a button's pictures through its dialog).
  remove_.SubclassDlgItem(kRemove, this);
  if (!remove_.LoadBitmaps(7404, 7402, 7403, 7405)) QmrAssertFailedLine("wvkoptmux", __LINE__);
  remove_.SizeToContent();
  add_.SubclassDlgItem(kAdd, this);
  if (!add_.LoadBitmaps(7408, 7406, 7407, 7409)) QmrAssertFailedLine("wvkoptmux", __LINE__);
  add_.SizeToContent();
  CheckDlgButton(kMultiplex, GetWizard()->GetMultiplexing() ? BST_CHECKED : BST_UNCHECKED);
  plat::ui::OnNotify(this, kMultiplex, BN_CLICKED, [this] { UpdateControls(); });
  plat::ui::OnNotify(this, kNewGroup, BN_CLICKED, [this] { AddGroupItem(TRUE); });
  plat::ui::OnNotify(this, kDeleteGroup, BN_CLICKED, [this] { DeleteGroup(); });
  plat::ui::OnNotify(this, kGroups, LBN_SELCHANGE, [this] { ShowGroupFiles(); });
  plat::ui::OnNotify(this, kFreeFiles, LBN_SELCHANGE, [this] {
    List(kGroupFiles)->SetCurSel(-1);
    Enable(kAdd, TRUE);
    Enable(kRemove, FALSE);
  });
  plat::ui::OnNotify(this, kGroupFiles, LBN_SELCHANGE, [this] {
    List(kFreeFiles)->SetCurSel(-1);
    Enable(kRemove, TRUE);
    Enable(kAdd, FALSE);
  });
  plat::ui::OnNotify(this, kAdd, BN_CLICKED, [this] { AddFile(); });
  plat::ui::OnNotify(this, kFreeFiles, LBN_DBLCLK, [this] { AddFile(); });
  plat::ui::OnNotify(this, kRemove, BN_CLICKED, [this] { RemoveFile(); });
  plat::ui::OnNotify(this, kGroupFiles, LBN_DBLCLK, [this] { RemoveFile(); });
  FillLists(TRUE);
  UpdateControls();
  return TRUE;
}

void WvkOptMuxPg::UpdateControls() {
  const BOOL on = IsDlgButtonChecked(kMultiplex) == BST_CHECKED;
  Enable(kGroups, on);
  Enable(kNewGroup, on);
  Enable(kDeleteGroup, on);
  List(kGroupFiles)->ResetContent();
  Enable(kGroupFiles, FALSE);
  Enable(kFreeFiles, FALSE);
  List(kFreeFiles)->SetCurSel(-1);
}

void WvkOptMuxPg::AddGroupItem(BOOL create) {
  if (create) GetWizard()->AddMuxGroup(CStringList());
  CListBox* groups = List(kGroups);
  CString text;
  text.FormatMessage(CString(GetAppMessage(13046)), WvkObject::FormatNumber(groups->GetCount() + 1).GetString());
  const int at = groups->AddString(text);
  if (create) {
    groups->SetCurSel(at);
    ShowGroupFiles();
  } else {
    List(kGroupFiles)->ResetContent();
    Enable(kGroupFiles, FALSE);
    Enable(kFreeFiles, FALSE);
  }
}

void WvkOptMuxPg::DeleteGroup() {
  CListBox* groups = List(kGroups);
  const int at = groups->GetCurSel();
  if (at < 0) {
    AppMessageBox(GetAppMessage(13053), MB_OK, 0);
    return;
  }
  groups->DeleteString(UINT(at));
  GetWizard()->RemoveMuxGroupAt(at);
  FillLists(FALSE);
  List(kGroupFiles)->ResetContent();
  Enable(kGroupFiles, FALSE);
  Enable(kFreeFiles, FALSE);
}

void WvkOptMuxPg::ShowGroupFiles() {
  CListBox* files = List(kGroupFiles);
  files->ResetContent();
  if (CWvkStringList* group = GetWizard()->GetMuxGroups().GetGroupAt(List(kGroups)->GetCurSel()))
    for (POSITION p = group->GetHeadPosition(); p;) files->AddString(group->GetNext(p));
  Enable(kGroupFiles, TRUE);
  Enable(kFreeFiles, TRUE);
}

void WvkOptMuxPg::FillLists(BOOL refillGroups) {
  if (refillGroups) {
    List(kGroups)->ResetContent();
    for (int i = 0; i < GetWizard()->GetMuxGroups().GetCount(); ++i) AddGroupItem(FALSE);
  }
  CListBox* free = List(kFreeFiles);
  free->ResetContent();
  CStringList pairs;
  GetWizard()->GetSelectedDatafileRenames(pairs);
  const CWvkMuxList& groups = GetWizard()->GetMuxGroups();
  bool datafile = true;
  for (POSITION p = pairs.GetHeadPosition(); p; datafile = !datafile) {
    const CString name = pairs.GetNext(p);
    if (!datafile) continue;
    bool grouped = false;
    for (int g = 0; !grouped && g < groups.GetCount(); ++g) grouped = groups.GetGroupAt(g)->Find(name) >= 0;
    if (!grouped) free->AddString(name);
  }
}

void WvkOptMuxPg::AddFile() {
  CListBox* free = List(kFreeFiles);
  const int at = free->GetCurSel();
  CWvkStringList* group = GetWizard()->GetMuxGroups().GetGroupAt(List(kGroups)->GetCurSel());
  if (at < 0 || !group) return;
  CString name;
  free->GetText(at, name);
  free->DeleteString(UINT(at));
  CListBox* files = List(kGroupFiles);
  files->SetCurSel(files->AddString(name));
  group->AddTail(name);
  Enable(kAdd, FALSE);
  Enable(kRemove, TRUE);
}

void WvkOptMuxPg::RemoveFile() {
  CListBox* files = List(kGroupFiles);
  const int at = files->GetCurSel();
  CWvkStringList* group = GetWizard()->GetMuxGroups().GetGroupAt(List(kGroups)->GetCurSel());
  if (at < 0 || !group) return;
  CString name;
  files->GetText(at, name);
  files->DeleteString(UINT(at));
  CListBox* free = List(kFreeFiles);
  free->SetCurSel(free->AddString(name));
  const int index = group->Find(name);
  if (POSITION p = index >= 0 ? group->FindIndex(index) : nullptr) group->RemoveAt(p);
  Enable(kAdd, TRUE);
  Enable(kRemove, FALSE);
}

BOOL WvkOptMuxPg::OnKillActive() {
  if (!WvkOptionsPage::OnKillActive()) return FALSE;
  if (!GetWizard()->GetMultiplexing()) return TRUE;
  const CWvkMuxList& groups = GetWizard()->GetMuxGroups();
  CWvkStringList* first = groups.GetGroupAt(0);
  if (!first || first->IsEmpty()) {
    AppMessageBox(GetAppMessage(13052), MB_OK, 0);
    return FALSE;
  }
  for (int g = 0; g < groups.GetCount(); ++g) {
    if (groups.GetGroupAt(g)->IsEmpty()) {
      AppMessageBox(GetAppMessage(13056), MB_OK, 0);
      return FALSE;
    }
  }
  return TRUE;
}

// WvkOptTimePg

WvkOptTimePg::WvkOptTimePg(WvkWiz* wizard) : WvkOptionsPage(WVK_IDD_OPT_TIME, wizard) {}

void WvkOptTimePg::DoDataExchange(CDataExchange* dx) {
  WvkOptionsPage::DoDataExchange(dx);
  WvkWiz* job = GetWizard();
  if (!dx->m_bSaveAndValidate) {
    useHost_ = job->GetUseBackupHost();
    host_ = job->GetBackupHost();
    useToTime_ = job->GetUseToTime();
    recover_ = job->GetRecover();
  }
  DDX_Check(dx, kUseHost, useHost_);
  DDX_Text(dx, kHost, host_);
  DDX_Check(dx, kUseToTime, useToTime_);
  DDX_Check(dx, kRecover, recover_);
  if (dx->m_bSaveAndValidate) {
    job->SetBackupHost(useHost_, host_);
    job->SetRecover(recover_);
  }
}

BOOL WvkOptTimePg::OnInitDialog() {
  WvkOptionsPage::OnInitDialog();
  WvkWiz* job = GetWizard();
  date_.AttachAt(kDate, this, job->GetToTime());
  time_.AttachAt(kTime, this, job->GetToTime());
  plat::ui::OnNotify(this, kUseHost, BN_CLICKED, [this] { ApplyChecks(); });
  plat::ui::OnNotify(this, kUseToTime, BN_CLICKED, [this] { ApplyChecks(); });
  ApplyChecks();
  const unsigned version = GetWvkCatalog().WVKGetVersion();
  CStringList renamed;
  job->GetRenamedDatafilePairs(renamed);
  if (version < 5 || (version < 6 && !renamed.IsEmpty())) GetDlgItem(kRecover)->EnableWindow(FALSE);
  return TRUE;
}

void WvkOptTimePg::ApplyChecks() {
  GetDlgItem(kHost)->EnableWindow(IsDlgButtonChecked(kUseHost) == BST_CHECKED);
  const BOOL toTime = IsDlgButtonChecked(kUseToTime) == BST_CHECKED;
  GetDlgItem(kDate)->EnableWindow(toTime);
  GetDlgItem(kTime)->EnableWindow(toTime);
  if (!toTime) {
    date_.SetDate(GetWizard()->GetRecoverTime());
    time_.SetTime(GetWizard()->GetRecoverTime());
  }
}

BOOL WvkOptTimePg::OnKillActive() {
  if (!WvkOptionsPage::OnKillActive()) return FALSE;
  WvkWiz* job = GetWizard();
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  time_t when = job->GetToTime();
  if (date_.GetDate(y, mo, d) && time_.GetTime(h, mi, s)) {
    struct tm t {};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    t.tm_isdst = -1;
    when = mktime(&t);
  }
  job->SetToTime(useToTime_, when);
  if (when > job->GetRecoverTime()) {
    AppMessageBox(GetAppMessage(13006), MB_OK, 0);
    return FALSE;
  }
  if (job->GetUseBackupHost() && job->GetBackupHost().IsEmpty()) {
    AppMessageBox(GetAppMessage(13009), MB_OK, 0);
    return FALSE;
  }
  return TRUE;
}

// WvkOptIoPg

WvkOptIoPg::WvkOptIoPg(WvkWiz* wizard) : WvkOptionsPage(WVK_IDD_OPT_IO, wizard) {}

void WvkOptIoPg::DoDataExchange(CDataExchange* dx) {
  WvkOptionsPage::DoDataExchange(dx);
  if (!dx->m_bSaveAndValidate) options_ = GetWizard()->GetOptions();
  for (int i = 0; i < 7; ++i) DDX_Control(dx, kIoItems[i].spin, spins_[i]);
  for (const IoItem& item : kIoItems) {
    int& value = options_.*item.field;
    DDX_Text(dx, item.edit, value);
    DDV_MinMaxInt(dx, value, item.low, item.high);
  }
  if (dx->m_bSaveAndValidate) GetWizard()->SetOptions(options_);
}

BOOL WvkOptIoPg::OnInitDialog() {
  WvkOptionsPage::OnInitDialog();
  for (int i = 0; i < 7; ++i) {
    spins_[i].SetRange32(kIoItems[i].low, kIoItems[i].high);
    spins_[i].SetPos(options_.*kIoItems[i].field);
    shown_[i] = options_.*kIoItems[i].field;
  }
  // The three size spins (disk, tape, buffer) double and halve: the window
  // layer's spin moves by one and tells its page, which then sets the value
  // one step of the doubling rule away from the value it showed before.
  for (int i = 1; i <= 3; ++i) {
    plat::ui::OnNotify(this, UINT(kIoItems[i].spin), WM_VSCROLL, [this, i] {
      const int now = spins_[i].GetPos();
      const int before = shown_[i];
      if (now == before) return;
      const int value = std::clamp(before + SizeSpinStep(before, now > before), kIoItems[i].low, kIoItems[i].high);
      spins_[i].SetPos(value);
      SetDlgItemText(kIoItems[i].edit, CString(WvkObject::FormatNumber(value).GetString()));
      shown_[i] = value;
    });
  }
  return TRUE;
}

int WvkOptIoPg::SizeSpinStep(int pos, BOOL up) { return up ? pos : pos / 2 - pos; }

BOOL WvkOptIoPg::OnKillActive() {
  if (!WvkOptionsPage::OnKillActive()) return FALSE;
  const WvkObject::Options o = GetWizard()->GetOptions();
  if (o.bufferSize < std::max(o.diskIoSize, o.tapeIoSize)) {
    AppMessageBox(GetAppMessage(13008), MB_OK, 0);
    return FALSE;
  }
  return TRUE;
}

// WvkOptCheckPg

WvkOptCheckPg::WvkOptCheckPg(WvkWiz* wizard) : WvkOptionsPage(WVK_IDD_OPT_CHECK, wizard) {}

void WvkOptCheckPg::DoDataExchange(CDataExchange* dx) {
  WvkOptionsPage::DoDataExchange(dx);
  checksum_ = GetWizard()->GetChecksum();
  test_ = GetWizard()->GetTest();
  DDX_Check(dx, kChecksum, checksum_);
  DDX_Check(dx, kTest, test_);
  if (dx->m_bSaveAndValidate) {
    GetWizard()->SetChecksum(checksum_);
    GetWizard()->SetTest(test_);
  }
}

// WvkParamFileWizard

WvkParamFileWizard::WvkParamFileWizard(int reopened, LPCTSTR jobName) : WvkWiz(reopened, jobName) {
  AddPage([this]() -> QvoPropertyPage* { return new WvkParamFilePg(0, this); });
  SetInitParamFiles("?/dbs/init@.qmr");
}

WvkParamFileWizard::~WvkParamFileWizard() = default;

QvoResult WvkParamFileWizard::Init(LPCTSTR name, CoWubSes* session, long flags) {
  QvoResult r = WvkWiz::Init(name, session, flags);
  if (r.Failed()) return r;
  QvrDoc* doc = GetCurrentQvrDoc();
  if (!doc || !doc->IsDatabaseOpen()) {
    AppMessageBox(GetAppMessage(13054), MB_ICONEXCLAMATION, 0);
    QvoResult refused;
    refused.SetFailure("", 2, 0);
    return refused;
  }
  SetJobKind(WVK_JOB_REGISTER);
  if (!IsReopened()) MakeJobName(CString(GetAppMessage(13016)));
  return r;
}

void WvkParamFileWizard::BuildSummaryText() {
  CString format, text;
  format.LoadString(30013);
  text.Format(format, GetJobName().GetString());
  SetSummaryText(text + "\r\n\r\n");
}

BOOL WvkParamFileWizard::SaveAll() {
  WvkObject::SaveAll();
  Save(WVK_JOB_REGISTER);
  return TRUE;
}

// WvkParamFilePg

// The default "?/dbs/init@.qmr" is the wizard's, set when it is made: the
// sheet makes this page after Init, which may have restored a saved value.
WvkParamFilePg::WvkParamFilePg(int index, WvkWiz* wizard) : WvkWizPage(index, WVK_IDD_PARAMFILE, wizard) {}

void WvkParamFilePg::DoDataExchange(CDataExchange* dx) {
  WvkWizPage::DoDataExchange(dx);
  if (!dx->m_bSaveAndValidate) files_ = GetWizard()->GetInitParamFiles();
  DDX_Text(dx, kParamFiles, files_);
  if (dx->m_bSaveAndValidate) GetWizard()->SetInitParamFiles(files_);
}

BOOL WvkParamFilePg::OnInitDialog() {
  const BOOL r = WvkWizPage::OnInitDialog();
  if (CPropertySheet* sheet = GetSheet()) {
    for (int id : {WVK_ID_WIZBACK, WVK_ID_WIZNEXT})
      if (plat::ui::HasDlgItem(sheet, id)) sheet->GetDlgItem(id)->ShowWindow(SW_HIDE);
    if (plat::ui::HasDlgItem(sheet, WVK_ID_WIZFINISH)) {
      CString text;
      text.LoadString(30019);
      sheet->GetDlgItem(WVK_ID_WIZFINISH)->SetWindowText(text);
    }
  }
  plat::ui::OnPaint(this, [this] {
    if (!plat::ui::HasDlgItem(this, kParamHeading)) return;
    DrawHeading(nullptr, GetDlgItem(kParamHeading), CString(GetAppMessage(14014)));
    if (QvxcDib* dib = GetWizard()->GetHeadingBitmap(); dib && plat::ui::HasDlgItem(this, kParamPicture))
      QvrDrawHeadingPicture(dib, GetDlgItem(kParamPicture));
  });
  return r;
}

int WvkRunParamFileWizard() {
  QvrDoc* doc = GetCurrentQvrDoc();
  if (!doc) return 0;
  auto wizard = std::make_unique<WvkParamFileWizard>(0, "");
  QvoResult r = wizard->Init("", doc->GetSession(), 0);
  if (r.Failed()) {
    if (r.GetCause() != 2) AppMessageBox(r.GetErrorText(), MB_OK, 0);
    return 0;
  }
  return wizard->DoWizard();
}
