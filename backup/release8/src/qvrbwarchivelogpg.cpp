/*
 * Lets the user choose which archived logs are backed up and keeps the object in step with the
 * controls. The mode runs through the page: 0 is all logs, 1 a time range, 2 none. OnInitDialog
 * subclasses the controls, fills in the times and then attaches handlers that store mode, deletion
 * and set size at once. The range's moments are the exception, stored by OnKillActive when the
 * page is left or finished. OnSetActive reads kind and mode again, since the first page can change
 * both between visits.
 */
#include "qvrbwarchivelogpg.h"

#include <cstdlib>
#include <ctime>
#include <memory>
#include <tuple>

#include "plat/admin/qvxnmsgdlg.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/sql/cowubses.h"
#include "qvrmessages.h"
#include "wvkdatectrl.h"

namespace {
// Some ids must stay consecutive: kAll to kNone is the range passed to CheckRadioButton, and loops
// run from kSizeOn to kUnit, 7565 to 7569, to reach the five set-size controls.
enum : int {
  kAll = 7315,
  kRange = 7316,
  kNone = 7317,
  kFromOn = 7306,
  kFromDate = 7361,
  kFromTime = 7362,
  kUntilDate = 7140,
  kUntilTime = 7134,
  kDeleteInput = 7108,
  kNote = 7380,
  kSizeOn = 7565,
  kSizeLabel = 7566,
  kSizeLabel2 = 7567,
  kSize = 7568,
  kUnit = 7569,
  kHeading = 7336,
};

}  // namespace

QvrBwArchiveLogPg::QvrBwArchiveLogPg(QvrObject* object)
    : QvrR8Page(object, object->GetArchivedLogPageId(), 14113, kHeading) {}

QvrBwArchiveLogPg::~QvrBwArchiveLogPg() = default;

void QvrBwArchiveLogPg::InitializeDialog() {
  if (!Obj()->IsDBVersion7()) return;
  for (int id = kSizeOn; id <= kUnit; ++id) GetDlgItem(id)->ShowWindow(SW_SHOW);
  const BOOL on = Obj()->GetArchiveLogSetSizeEnabled() ? TRUE : FALSE;
  CheckDlgButton(kSizeOn, on ? BST_CHECKED : BST_UNCHECKED);
  // The unit control is subclassed once; a later call finds its window handle and skips this.
  if (!unit_.GetSafeHwnd()) {
    unit_.SubclassDlgItem(kUnit, this);
    unit_.InitParseText();
  }
  EnableSetSize(on);
  CString text;
  int megabytes = 0;
  Obj()->GetArchiveLogSetSize(text, megabytes);
  // A stored size of "0" is shown as an empty field.
  SetDlgItemText(kSize, text == "0" ? CString() : text);
  unit_.SetSelection(megabytes ? 1 : 0);
}

// Leaves the kSizeOn check box alone, because the user needs it to switch the size fields back on.
// The unit control has a window of its own only after InitializeDialog has subclassed it, hence
// the handle test.
void QvrBwArchiveLogPg::EnableSetSize(BOOL on) {
  for (int id : {kSizeLabel2, kSize, kUnit}) GetDlgItem(id)->EnableWindow(on);
  if (unit_.GetSafeHwnd()) unit_.EnableWindow(on);
}

BOOL QvrBwArchiveLogPg::OnInitDialog() {
  QvrR8Page::OnInitDialog();
  EnableSetSize(FALSE);
  if (InWizard()) {
    EnableSheetButton(QVR_IDC_NEXT, TRUE);
    EnableSheetButton(QVR_IDC_BACK, TRUE);
    if (!Obj()->IsReopened()) {
      // A new job starts with all logs if archived logs are the whole backup (kind 3), otherwise
      // with none. A reopened job keeps its saved mode, and only its check boxes are restored.
      if (Obj()->GetBackupKind() == 3) {
        Obj()->SetArchiveLogMode(0);
        EnableSetSize(TRUE);
      } else {
        Obj()->SetArchiveLogMode(2);
      }
    } else {
      CheckDlgButton(kFromOn, Obj()->GetArchiveLogFromEnabled() ? BST_CHECKED : BST_UNCHECKED);
      CheckDlgButton(kDeleteInput, Obj()->GetWizardDeleteInput() ? BST_CHECKED : BST_UNCHECKED);
    }
  }
  // Subclassing has to come before the locale setup and LoadTimes, which both work through these
  // four members.
  fromDate_.SubclassDlgItem(kFromDate, this);
  fromTime_.SubclassDlgItem(kFromTime, this);
  untilDate_.SubclassDlgItem(kUntilDate, this);
  untilTime_.SubclassDlgItem(kUntilTime, this);
  fromDate_.DateInitByLocale();
  fromTime_.TimeInitByLocale();
  untilDate_.DateInitByLocale();
  untilTime_.TimeInitByLocale();
  LoadTimes();

  plat::ui::OnNotify(this, kAll, BN_CLICKED, [this] { OnMode(0); });
  plat::ui::OnNotify(this, kRange, BN_CLICKED, [this] { OnMode(1); });
  plat::ui::OnNotify(this, kNone, BN_CLICKED, [this] { OnMode(2); });
  plat::ui::OnNotify(this, kFromOn, BN_CLICKED, [this] {
    const BOOL on = IsDlgButtonChecked(kFromOn) ? TRUE : FALSE;
    Obj()->SetArchiveLogFromEnabled(on);
    GetDlgItem(kFromDate)->EnableWindow(on);
    GetDlgItem(kFromTime)->EnableWindow(on);
  });
  plat::ui::OnNotify(this, kDeleteInput, BN_CLICKED,
                     [this] { Obj()->SetWizardDeleteInput(IsDlgButtonChecked(kDeleteInput) ? 1 : 0); });
  plat::ui::OnNotify(this, kSizeOn, BN_CLICKED, [this] {
    const BOOL on = IsDlgButtonChecked(kSizeOn) ? TRUE : FALSE;
    Obj()->SetArchiveLogSetSizeEnabled(on);
    EnableSetSize(on);
  });
  plat::ui::OnNotify(this, kSize, EN_CHANGE, [this] { StoreSetSize(); });
  plat::ui::OnNotify(this, kUnit, QVXC_RB_CHANGED, [this] { StoreSetSize(); });
  return TRUE;
}

// Fills the range from one of two sources. A reopened job shows its own saved moments; a new one
// asks the target and spans from the start columns of the first row to the end columns of the
// last. If there is no session, the query fails or no rows come back, a message is shown and the
// controls keep what the locale setup gave them.
void QvrBwArchiveLogPg::LoadTimes() {
  if (Obj()->IsReopened()) {
    for (auto [t, date, time] : {std::tuple{Obj()->GetArchiveLogFromTime(), &fromDate_, &fromTime_},
                                 std::tuple{Obj()->GetArchiveLogUntilTime(), &untilDate_, &untilTime_}}) {
      std::tm tm{};
      localtime_r(&t, &tm);
      // tm_year counts from 1900 and tm_mon from 0, so 99 and 0 become 1999 and 1.
      date->SetDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
      time->SetTime(tm.tm_hour, tm.tm_min, tm.tm_sec);
    }
    return;
  }
  CoWubSes* session = Obj()->GetSession();
  if (!session) {
    QvxnMsgDlg(GetAppMessage(12059)).DoModal();
    return;
  }
  const int job = Obj()->GetJobType();
  QveParamSet params;
  params.AddItem(job == 5 ? "NO" : job == 2 ? "YES" : "%");
  QveDataSet* rows = nullptr;
  try {
    session->DoDataSQLAction("ArchivedlogsDatesTimes", &rows, &params, nullptr);
  } catch (const COleDispatchException& e) {
    // The call may have set rows before it threw, and the owning pointer below does not exist yet.
    delete rows;
    QvxnMsgDlg(e.m_strDescription.c_str()).DoModal();
    return;
  }
  std::unique_ptr<QveDataSet> owned(rows);
  if (!rows || rows->NumRows() == 0) {
    QvxnMsgDlg(GetAppMessage(14114)).DoModal();
    return;
  }
  auto n = [&](int row, int col) { return std::atoi(std::string(rows->GetItem(row, col)).c_str()); };
  const int last = rows->NumRows() - 1;
  // Columns run month, day, year, hour, minute, second, while SetDate takes the year first.
  // Columns 0 to 2 holding 3, 14 and 1999 thus become SetDate(1999, 3, 14). The end of the range
  // uses columns 6 to 11 in the same order.
  fromDate_.SetDate(n(0, 2), n(0, 0), n(0, 1));
  fromTime_.SetTime(n(0, 3), n(0, 4), n(0, 5));
  untilDate_.SetDate(n(last, 8), n(last, 6), n(last, 7));
  untilTime_.SetTime(n(last, 9), n(last, 10), n(last, 11));
}

void QvrBwArchiveLogPg::EnableRange(BOOL on) {
  for (int id : {kUntilDate, kUntilTime, kFromOn}) GetDlgItem(id)->EnableWindow(on);
  // The start fields need both the range mode and their own check box, so switching the range on
  // does not by itself open them.
  const BOOL from = on && IsDlgButtonChecked(kFromOn);
  GetDlgItem(kFromDate)->EnableWindow(from);
  GetDlgItem(kFromTime)->EnableWindow(from);
}

void QvrBwArchiveLogPg::OnMode(int mode) {
  Obj()->SetArchiveLogMode(mode);
  if (mode == 2) {
    GetDlgItem(kDeleteInput)->EnableWindow(FALSE);
    EnableRange(FALSE);
    // With no logs chosen even the kSizeOn check box is disabled, so the other modes must enable
    // it and its label again below; EnableSetSize does not touch those two.
    for (int id = kSizeOn; id <= kUnit; ++id) GetDlgItem(id)->EnableWindow(FALSE);
    if (unit_.GetSafeHwnd()) unit_.EnableWindow(FALSE);
    return;
  }
  GetDlgItem(kDeleteInput)->EnableWindow(TRUE);
  EnableRange(mode == 1);
  GetDlgItem(kSizeOn)->EnableWindow(TRUE);
  GetDlgItem(kSizeLabel)->EnableWindow(TRUE);
  EnableSetSize(IsDlgButtonChecked(kSizeOn) ? TRUE : FALSE);
}

void QvrBwArchiveLogPg::StoreSetSize() {
  CString text;
  GetDlgItemText(kSize, text);
  // Unit index 1 is stored as 1, and index 0 or no selection as 0, the reverse of the mapping in
  // InitializeDialog.
  Obj()->SetArchiveLogSetSize(text, unit_.GetSelection() > 0 ? 1 : 0);
}

BOOL QvrBwArchiveLogPg::OnSetActive() {
  if (InWizard()) {
    EnableSheetButton(QVR_IDC_BACK, TRUE);
    EnableSheetButton(QVR_IDC_NEXT, TRUE);
  }
  const BOOL r = QvrR8Page::OnSetActive();
  const int mode = Obj()->GetArchiveLogMode();
  if (Obj()->GetBackupKind() != 3) {
    CheckRadioButton(kAll, kNone, mode == 1 ? kRange : mode == 0 ? kAll : kNone);
    GetDlgItem(kDeleteInput)->EnableWindow(mode == 1);
    EnableRange(mode == 1);
    SetDlgItemText(kNote, GetAppMessage(14112));
    GetDlgItem(kNone)->ShowWindow(SW_SHOW);
  } else {
    // Backing up archived logs alone cannot go with "none": that button is hidden here, and a mode
    // other than 1 is shown as all logs.
    CheckRadioButton(kAll, kNone, mode == 1 ? kRange : kAll);
    EnableRange(mode == 1);
    SetDlgItemText(kNote, GetAppMessage(14111));
    GetDlgItem(kNone)->ShowWindow(SW_HIDE);
    GetDlgItem(kDeleteInput)->EnableWindow(TRUE);
  }
  LoadHeading("alsel.bmp");
  PaintHeading();
  return r;
}

BOOL QvrBwArchiveLogPg::OnKillActive() {
  // Text and time value are stored together from the same reading, so both describe one moment;
  // LoadTimes reads the time value when the job is reopened. The start is stored even if its check
  // box is clear, since that choice is a separate flag.
  if (Obj()->GetArchiveLogMode() == 1) {
    // A date or time the controls cannot read is not stored: the range keeps
    // its last readable moment rather than becoming a text of zeros.
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (untilDate_.GetDate(y, mo, d) && untilTime_.GetTime(h, mi, s)) {
      Obj()->SetUntilText(QvrMomentText(y, mo, d, h, mi, s));
      Obj()->SetArchiveLogUntilTime(QvrLocalMoment(y, mo, d, h, mi, s));
    }
    if (fromDate_.GetDate(y, mo, d) && fromTime_.GetTime(h, mi, s)) {
      Obj()->SetArchiveLogFromText(QvrMomentText(y, mo, d, h, mi, s));
      Obj()->SetArchiveLogFromTime(QvrLocalMoment(y, mo, d, h, mi, s));
    }
  }
  return TRUE;
}

LRESULT QvrBwArchiveLogPg::OnWizardBack() { return GoBack(); }

// The first id is the page being left, the second the channels page that follows.
LRESULT QvrBwArchiveLogPg::OnWizardNext() { return GoNext(7294, 7298); }

BOOL QvrBwArchiveLogPg::OnWizardFinish() {
  // Finish can be pressed while the range fields are still unsaved, so they are stored before the
  // commit reads the object.
  OnKillActive();
  return CommitObject();
}
