/*
 * Lets the user choose where a recovery or restore stops and passes that choice to the action
 * object. The check box and the mode buttons update the object at once, while the date and time
 * are read only when the page is left or the wizard finishes. Both controls start at the present
 * local time and stay disabled until the box is clicked on.
 */
#include "qvruntiltimepg.h"

#include <ctime>

namespace {
enum : int {
  kUntil = 7127,
  kDate = 7137,
  kTime = 7133,
  kByTime = 7129,
  kByChange = 7128,
  kBySequence = 7130,
  kHeading = 7376,
};
const QvoType kDatabase = 16387;
}  // namespace

QvrUntilTimePg::QvrUntilTimePg(QvrObject* object) : QvrR8Page(object, object->GetUntilPageId(), 14090, kHeading) {}

QvrUntilTimePg::~QvrUntilTimePg() = default;

BOOL QvrUntilTimePg::OnInitDialog() {
  QvrR8Page::OnInitDialog();
  // The restore wizard shows this page only for the whole database, whatever its object's type.
  if (Obj()->GetType() == kDatabase || InWizard()) GetDlgItem(kUntil)->EnableWindow(TRUE);
  date_.SubclassDlgItem(kDate, this);
  time_.SubclassDlgItem(kTime, this);
  date_.DateInitByLocale();
  time_.TimeInitByLocale();
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // tm counts years from 1900 and months from 0, so March 2024 arrives as 124 and 2 and is set as
  // 2024 and 3.
  date_.SetDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  time_.SetTime(tm.tm_hour, tm.tm_min, tm.tm_sec);
  GetDlgItem(kTime)->EnableWindow(FALSE);
  GetDlgItem(kDate)->EnableWindow(FALSE);
  plat::ui::OnNotify(this, kUntil, BN_CLICKED, [this] {
    const BOOL on = IsDlgButtonChecked(kUntil) ? TRUE : FALSE;
    GetDlgItem(kTime)->EnableWindow(on);
    GetDlgItem(kDate)->EnableWindow(on);
    Obj()->SetUntilEnabled(on);
  });
  plat::ui::OnNotify(this, kByTime, BN_CLICKED, [this] { OnMode(0); });
  plat::ui::OnNotify(this, kByChange, BN_CLICKED, [this] { OnMode(1); });
  plat::ui::OnNotify(this, kBySequence, BN_CLICKED, [this] { OnMode(2); });
  return TRUE;
}

void QvrUntilTimePg::OnMode(int mode) {
  Obj()->SetUntilMode(mode);
  // Ids that the dialog does not have are skipped, since GetDlgItem's result is used without a
  // test.
  auto enable = [this](std::initializer_list<int> ids, BOOL on) {
    for (int id : ids)
      if (plat::ui::HasDlgItem(this, id)) GetDlgItem(id)->EnableWindow(on);
  };
  enable({kTime}, mode == 0);
  enable({7131, 7132}, mode == 1);
  enable({7135, 7278, 7080}, mode == 2);
}

BOOL QvrUntilTimePg::OnKillActive() {
  if (IsDlgButtonChecked(kUntil)) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // A moment the controls cannot read is not stored (the last one stays).
    if (date_.GetDate(y, mo, d) && time_.GetTime(h, mi, s)) {
      CString text;
      // Month first and padded with zeros: 5 March 2024, 14:07:09 is stored as "03/05/2024
      // 14:07:09".
      text.Format("%.2d/%.2d/%.4d %.2d:%.2d:%.2d", mo, d, y, h, mi, s);
      Obj()->SetUntilText(text);
    }
  }
  return TRUE;
}

BOOL QvrUntilTimePg::OnSetActive() {
  if (InWizard()) {
    EnableSheetButton(QVR_IDC_BACK, TRUE);
    EnableSheetButton(QVR_IDC_NEXT, TRUE);
    LoadHeading("until.bmp");
  }
  return QvrR8Page::OnSetActive();
}

LRESULT QvrUntilTimePg::OnWizardBack() { return GoBack(); }

LRESULT QvrUntilTimePg::OnWizardNext() { return GoNext(Obj()->GetUntilPageId(), 7303); }

BOOL QvrUntilTimePg::OnWizardFinish() {
  if (!InWizard()) return TRUE;
  // Called directly so that the moment on screen reaches the object before it is committed.
  OnKillActive();
  return CommitObject();
}
