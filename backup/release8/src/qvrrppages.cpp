/*
 * Collects the settings of a report, page by page, in one shared QvrReportWizard. Each page shows
 * the wizard's values, writes the user's choices back and, on Next, often asks the wizard which
 * page follows. IsReopened decides whether many of the pages show stored choices or begin with
 * defaults. Radio choices are mostly written on the click, while typed numbers and moments wait
 * for a Store call when the page is left or finished. The last page checks its fields before it
 * lets the user go back or finish.
 */
#include "qvrrppages.h"

#include <cstdlib>

#include "qvrdoc.h"
#include "qvrmessages.h"
#include "qvrrpwiz.h"
#include "qvrscriptconfirmdlg.h"
#include "wvkdatectrl.h"

namespace {

// The radio ids must stay consecutive, because pages compute a button as kFirst plus its index:
// report type 2 is 7374 + 2 = 7376, which is kThird.
enum : int {
  kFirst = 7374,
  kSecond = 7375,
  kThird = 7376,
  kFourth = 7377,
  kHeading = 7519,
  kPicture = 7520,
  kEdit1 = 7514,
  kEdit2 = 7515,
  kPointInTime = 1010,
  kDate = 7137,
  kTime = 7133,
};

// Reads a field with atoi, which reports no errors: empty or non-numeric text gives 0, and "12x"
// gives 12.
int Number(CWnd* page, int id) {
  CString t;
  page->GetDlgItemText(id, t);
  return std::atoi(t.str().c_str());
}

}  // namespace

// Report type

QvrRpTypePg::QvrRpTypePg(QvrReportWizard* wizard)
    : QvrR8Page(wizard, wizard->GetReportTypePageId(), 14014, kHeading), wizard_(wizard) {
  SetPictureItem(kPicture);
}

BOOL QvrRpTypePg::OnInitDialog() {
  QvrR8Page::OnInitDialog();
  const BOOL shown = ShowWizardFinishButton(this);
  EnableSheetButton(QVR_IDC_BACK, FALSE);
  EnableSheetButton(QVR_IDC_NEXT, TRUE);
  EnableSheetButton(QVR_IDC_FINISH, FALSE);
  QvrDoc* doc = GetCurrentQvrDoc();
  // The fourth report type can be chosen only with a current document that uses the recovery
  // catalog; having no document disables it too.
  GetDlgItem(kFourth)->EnableWindow(doc && doc->UseRecoveryCatalog());
  if (wizard_->IsReopened()) {
    CheckDlgButton(kFirst + wizard_->GetReportType(), BST_CHECKED);
  } else {
    CheckDlgButton(kFirst, BST_CHECKED);
    // Checking a button from code sends no BN_CLICKED, so the default type has to be stored here
    // as well.
    wizard_->SetReportType(0);
  }
  for (int i = 0; i < 4; ++i)
    plat::ui::OnNotify(this, kFirst + i, BN_CLICKED, [this, i] { wizard_->SetReportType(i); });
  return shown;
}

BOOL QvrRpTypePg::OnSetActive() {
  const BOOL r = QvrR8Page::OnSetActive();
  LoadHeading("qvrrpint.bmp");
  // The buttons belong to the sheet that the pages share, so their state is set again whenever
  // this page comes to the front.
  EnableSheetButton(QVR_IDC_BACK, FALSE);
  EnableSheetButton(QVR_IDC_NEXT, TRUE);
  return r;
}

LRESULT QvrRpTypePg::OnWizardNext() { return GoNext(wizard_->GetReportTypePageId(), wizard_->NextAfterType()); }

BOOL QvrRpTypePg::OnWizardFinish() { return CommitObject(); }

// Report object

QvrRpObjectPg::QvrRpObjectPg(QvrReportWizard* wizard)
    : QvrR8Page(wizard, QvrReportWizard::kObjectPageId, 14229, 7522), wizard_(wizard) {
  SetPictureItem(7521);
}

void QvrRpObjectPg::LoadKindBitmap() {
  static const char* const kPictures[] = {"dbdbsel.bmp", "dbtssel.bmp", "dbdfsel.bmp"};
  const int kind = wizard_->GetReportObjectKind();
  // A kind outside 0 to 2 falls back to the first picture, which keeps the index inside the array.
  LoadHeading(kPictures[kind >= 0 && kind <= 2 ? kind : 0]);
}

BOOL QvrRpObjectPg::OnInitDialog() {
  QvrR8Page::OnInitDialog();
  EnableSheetButton(QVR_IDC_BACK, TRUE);
  if (wizard_->IsReopened()) {
    CheckDlgButton(kFirst + wizard_->GetReportObjectKind(), BST_CHECKED);
  } else {
    CheckDlgButton(kFirst, BST_CHECKED);
    wizard_->SetReportObjectKind(0);
    EnableSheetButton(QVR_IDC_NEXT, TRUE);
    EnableSheetButton(QVR_IDC_FINISH, FALSE);
  }
  // This must follow the default branch above, which turns Finish off; report type 1 turns it on
  // again.
  if (wizard_->GetReportType() == 1) EnableSheetButton(QVR_IDC_FINISH, TRUE);
  plat::ui::OnNotify(this, kFirst, BN_CLICKED, [this] {
    wizard_->SetReportObjectKind(0);
    LoadKindBitmap();
  });
  // The loop value is captured by copy, so each handler keeps its own kind, 1 or 2. Both kinds
  // turn Finish off.
  for (int kind : {1, 2})
    plat::ui::OnNotify(this, kFirst + kind, BN_CLICKED, [this, kind] {
      EnableSheetButton(QVR_IDC_FINISH, FALSE);
      wizard_->SetReportObjectKind(kind);
      LoadKindBitmap();
    });
  return TRUE;
}

BOOL QvrRpObjectPg::OnSetActive() {
  const BOOL r = QvrR8Page::OnSetActive();
  EnableSheetButton(QVR_IDC_BACK, TRUE);
  LoadKindBitmap();
  return r;
}

LRESULT QvrRpObjectPg::OnWizardNext() { return GoNext(QvrReportWizard::kObjectPageId, wizard_->NextAfterObject()); }

// Tablespaces and datafiles

QvrRpTablespacePg::QvrRpTablespacePg(QvrReportWizard* wizard)
    : QvrBwSelectionPg(wizard, wizard->GetTablespacePageId(), 14017, 7528,
                       {7527, 7526, 14018, 1, "tbsel.bmp", "qvrrpts"}),
      wizard_(wizard) {
  SetPictureItem(kPicture);
}

// Turns the chosen tablespace names into marked datafiles in the object. GetNext moves p forward
// and makes it null after the last name, so an empty list marks nothing.
void QvrRpTablespacePg::MarkDatafiles(const CStringList& selected) {
  for (POSITION p = selected.GetHeadPosition(); p;) Obj()->SelectDatafilesOfTablespace(selected.GetNext(p));
}

LRESULT QvrRpTablespacePg::OnWizardNext() {
  // List 7527 is the one named to the base class in the constructor. While it is empty, the
  // message appears and -1 keeps the wizard on this page.
  if (static_cast<CListBox*>(GetDlgItem(7527))->GetCount() == 0) {
    AppMessageBox(GetAppMessage(14018), MB_OK, 0);
    return -1;
  }
  return GoNext(wizard_->GetTablespacePageId(), wizard_->NextAfterSelection());
}

QvrRpDatafilePg::QvrRpDatafilePg(QvrReportWizard* wizard)
    : QvrBwSelectionPg(wizard, wizard->GetDatafilePageId(), 14023, 7525,
                       {7524, 7523, 14022, 2, "dfsel.bmp", "qvrrpdf"}),
      wizard_(wizard) {
  SetPictureItem(kPicture);
}

// Here the names are datafiles already, so each one is marked directly instead of through its
// tablespace.
void QvrRpDatafilePg::MarkDatafiles(const CStringList& selected) {
  for (POSITION p = selected.GetHeadPosition(); p;) Obj()->SelectDatafile(selected.GetNext(p));
}

LRESULT QvrRpDatafilePg::OnWizardNext() {
  // The same rule as on the tablespace page: at least one entry is needed before the wizard moves
  // on.
  if (static_cast<CListBox*>(GetDlgItem(7524))->GetCount() == 0) {
    AppMessageBox(GetAppMessage(14022), MB_OK, 0);
    return -1;
  }
  return GoNext(wizard_->GetDatafilePageId(), wizard_->NextAfterSelection());
}

// The two-criteria pages

QvrRpChoicePg::QvrRpChoicePg(QvrReportWizard* wizard, UINT templateId)
    : QvrR8Page(wizard, templateId, 14230, kHeading), wizard_(wizard) {
  SetPictureItem(kPicture);
}

// Puts a two-button page into its first state and connects the buttons. It belongs in
// OnInitDialog, once the controls exist, because the derived page's Choose checks buttons, enables
// fields and stores the criterion. The criterion passed in counts only for a reopened wizard; a
// new one starts with 0.
void QvrRpChoicePg::StartChoice(int criterion) {
  if (wizard_->IsReopened()) {
    Choose(criterion);
  } else {
    Choose(0);
    EnableSheetButton(QVR_IDC_NEXT, TRUE);
    EnableSheetButton(QVR_IDC_FINISH, TRUE);
  }
  plat::ui::OnNotify(this, kFirst, BN_CLICKED, [this] { Choose(0); });
  plat::ui::OnNotify(this, kSecond, BN_CLICKED, [this] { Choose(1); });
}

// Need-backup options

QvrRpOptionsPg::QvrRpOptionsPg(QvrReportWizard* wizard)
    : QvrRpChoicePg(wizard, QvrReportWizard::kOptionsPageId) {}

void QvrRpOptionsPg::SetObject(QvoSessObject* object) {
  QvrR8Page::SetObject(object);
  // wizard_ is a typed pointer to the page's object and has to move with it. An object of another
  // type leaves the earlier wizard in place.
  if (auto* w = dynamic_cast<QvrReportWizard*>(object)) wizard_ = w;
}

BOOL QvrRpOptionsPg::OnInitDialog() {
  QvrR8Page::OnInitDialog();
  incrementalSpin_.SubclassDlgItem(7545, this);
  incrementalSpin_.SetRange(0, 4);
  daysSpin_.SubclassDlgItem(7546, this);
  daysSpin_.SetRange32(1, 32767);
  // One digit is enough for the spin range of 0 to 4.
  static_cast<CEdit*>(GetDlgItem(kEdit1))->LimitText(1);
  CString t;
  t.Format("%d", wizard_->GetReportIncremental());
  SetDlgItemText(kEdit1, t);
  t.Format("%d", wizard_->GetReportDays());
  SetDlgItemText(kEdit2, t);
  EnableSheetButton(QVR_IDC_BACK, TRUE);
  StartChoice(wizard_->GetNeedBackupCriterion());
  return TRUE;
}

void QvrRpOptionsPg::Choose(int choice) {
  CheckDlgButton(kFirst, choice == 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kSecond, choice == 1 ? BST_CHECKED : BST_UNCHECKED);
  // SetReportCriteria takes both criteria at once, the obsolete one first, so the other page's
  // value is read and passed back unchanged. Choice 1 with an obsolete criterion of 0 becomes the
  // call (0, 1).
  wizard_->SetReportCriteria(wizard_->GetObsoleteCriterion(), choice);
  for (int id : {int(kEdit1), 7545}) GetDlgItem(id)->EnableWindow(choice == 0);
  for (int id : {int(kEdit2), 7546}) GetDlgItem(id)->EnableWindow(choice == 1);
}

// Saves both numbers whichever criterion is chosen, since a disabled field still returns its text.
// Next and Finish call this first; without it the wizard would go on with the old numbers.
void QvrRpOptionsPg::Store() {
  wizard_->SetReportDays(Number(this, kEdit2));
  wizard_->SetReportIncremental(Number(this, kEdit1));
}

BOOL QvrRpOptionsPg::OnSetActive() {
  const BOOL r = QvrR8Page::OnSetActive();
  EnableSheetButton(QVR_IDC_BACK, TRUE);
  LoadHeading("qvrrpopt.bmp");
  return r;
}

LRESULT QvrRpOptionsPg::OnWizardNext() {
  Store();
  return GoNext(QvrReportWizard::kOptionsPageId, wizard_->GetSchedulePageId());
}

BOOL QvrRpOptionsPg::OnWizardFinish() {
  Store();
  return CommitObject();
}

// Obsolete

QvrRpObsoletePg::QvrRpObsoletePg(QvrReportWizard* wizard)
    : QvrRpChoicePg(wizard, QvrReportWizard::kObsoletePageId) {}

BOOL QvrRpObsoletePg::OnInitDialog() {
  QvrR8Page::OnInitDialog();
  EnableSheetButton(QVR_IDC_BACK, TRUE);
  spin_.SubclassDlgItem(7542, this);
  spin_.SetRange32(1, 32767);
  CString t;
  t.Format("%d", wizard_->GetReportRedundancy());
  SetDlgItemText(kEdit1, t);
  StartChoice(wizard_->GetObsoleteCriterion());
  return TRUE;
}

void QvrRpObsoletePg::Choose(int choice) {
  CheckDlgButton(kFirst, choice == 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kSecond, choice == 1 ? BST_CHECKED : BST_UNCHECKED);
  // Only the first criterion uses the redundancy number, so the edit and its spin are disabled for
  // the second.
  for (int id : {int(kEdit1), 7542}) GetDlgItem(id)->EnableWindow(choice == 0);
  // The counterpart of the call on the options page: here the obsolete criterion changes and the
  // need-backup one is passed back.
  wizard_->SetReportCriteria(choice, wizard_->GetNeedBackupCriterion());
}

void QvrRpObsoletePg::Store() { wizard_->SetReportRedundancy(Number(this, kEdit1)); }

BOOL QvrRpObsoletePg::OnSetActive() {
  const BOOL r = QvrR8Page::OnSetActive();
  EnableSheetButton(QVR_IDC_BACK, TRUE);
  EnableSheetButton(QVR_IDC_FINISH, TRUE);
  LoadHeading("qvrrpobs.bmp");
  Invalidate();
  return r;
}

// Stores the redundancy as the page is left, which is why OnWizardNext has no Store of its own.
BOOL QvrRpObsoletePg::OnKillActive() {
  Store();
  return QvrR8Page::OnKillActive();
}

LRESULT QvrRpObsoletePg::OnWizardNext() {
  return GoNext(QvrReportWizard::kObsoletePageId, QvrReportWizard::kUntilPageId);
}

BOOL QvrRpObsoletePg::OnWizardFinish() {
  Store();
  return CommitObject();
}

// Until and at time

QvrRpMomentPg::QvrRpMomentPg(QvrReportWizard* wizard, UINT templateId, UINT heading, bool until)
    : QvrR8Page(wizard, templateId, heading, kHeading), wizard_(wizard), until_(until) {
  SetPictureItem(kPicture);
}

QvrRpUntilPg::QvrRpUntilPg(QvrReportWizard* wizard)
    : QvrRpMomentPg(wizard, QvrReportWizard::kUntilPageId, 14090, true) {}

QvrRpAtTimePg::QvrRpAtTimePg(QvrReportWizard* wizard)
    : QvrRpMomentPg(wizard, QvrReportWizard::kAtTimePageId, 14231, false) {}

// Serves both the until page and the at-time page; until_ selects which of the wizard's moments is
// shown. A new wizard starts from the current time, a reopened one from the stored moment.
void QvrRpMomentPg::InitializeDialog() {
  std::time_t moment = std::time(nullptr);
  if (wizard_->IsReopened()) moment = until_ ? wizard_->GetReportUntilTime() : wizard_->GetReportAtTime();
  std::tm tm{};
  localtime_r(&moment, &tm);
  // The handle tests let this method run again without subclassing a control that is already
  // attached.
  if (!date_.GetSafeHwnd()) date_.SubclassDlgItem(kDate, this);
  if (!time_.GetSafeHwnd()) time_.SubclassDlgItem(kTime, this);
  date_.DateInitByLocale();
  time_.TimeInitByLocale();
  // tm_year counts from 1900 and tm_mon from 0, so 99 and 11 become 1999 and 12.
  date_.SetDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  time_.SetTime(tm.tm_hour, tm.tm_min, tm.tm_sec);
  if (until_) {
    CheckDlgButton(kPointInTime, wizard_->GetReportPointInTime() ? BST_CHECKED : BST_UNCHECKED);
    // Called once directly so that the date and time fields match the check box before the first
    // click.
    FollowCheck();
    plat::ui::OnNotify(this, kPointInTime, BN_CLICKED, [this] { FollowCheck(); });
    // Sets the first kind to 0 and passes the at kind back, so the at-time setting is kept.
    wizard_->SetReportKinds(0, wizard_->GetReportAtKind());
    EnableSheetButton(QVR_IDC_FINISH, FALSE);
  } else {
    EnableSheetButton(QVR_IDC_FINISH, TRUE);
  }
}

// Copies the check box into the wizard's flag and enables the date and time controls to match.
void QvrRpMomentPg::FollowCheck() {
  const BOOL on = IsDlgButtonChecked(kPointInTime) ? TRUE : FALSE;
  wizard_->SetReportPointInTime(on ? 1 : 0);
  for (int id : {7540, 7541, int(kDate), int(kTime)}) GetDlgItem(id)->EnableWindow(on);
}

BOOL QvrRpMomentPg::OnSetActive() {
  EnableSheetButton(QVR_IDC_BACK, TRUE);
  EnableSheetButton(QVR_IDC_NEXT, TRUE);
  LoadHeading("qvrrpunt.bmp");
  return QvrR8Page::OnSetActive();
}

void QvrRpMomentPg::Store() {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  // A moment the controls cannot read is not stored (the last one stays).
  if (!date_.GetDate(y, mo, d) || !time_.GetTime(h, mi, s)) return;
  // The text and the time value come from the same six numbers, so the two stored forms describe
  // one local moment. On the until page they are stored even when the box is clear; the
  // point-in-time flag is kept separately.
  const CString text = QvrMomentText(y, mo, d, h, mi, s);
  const std::time_t moment = QvrLocalMoment(y, mo, d, h, mi, s);
  if (until_) {
    wizard_->SetReportUntilText(text);
    wizard_->SetReportUntilTime(moment);
  } else {
    wizard_->SetReportAtText(text);
    wizard_->SetReportAtTime(moment);
  }
}

BOOL QvrRpMomentPg::OnKillActive() {
  Store();
  return QvrR8Page::OnKillActive();
}

// The class stands behind two templates, so the page's own id is asked for instead of a constant.
LRESULT QvrRpMomentPg::OnWizardNext() { return GoNext(GetTemplateId(), wizard_->GetSchedulePageId()); }

BOOL QvrRpMomentPg::OnWizardFinish() {
  // Outside a wizard, Finish is accepted without storing or committing anything here.
  if (!InWizard()) return TRUE;
  Store();
  return CommitObject();
}

// Save and submit

namespace {
enum : int { kName = 7367, kDescription = 7368, kSave = 7306, kSubmit = 7307, kStore = 7308 };
}

QvrRpSaveSubmitPg::QvrRpSaveSubmitPg(QvrReportWizard* wizard)
    : QvrR8Page(wizard, QvrReportWizard::kSaveSubmitPageId, 14016, 7321) {}

BOOL QvrRpSaveSubmitPg::OnInitDialog() {
  QvrR8Page::OnInitDialog();
  // This is the last page, so Next is off and Finish is on.
  EnableSheetButton(QVR_IDC_NEXT, FALSE);
  EnableSheetButton(QVR_IDC_BACK, TRUE);
  EnableSheetButton(QVR_IDC_FINISH, TRUE);
  BindSaveSubmitFields(kName, kDescription, kSave, kSubmit, 0);
  return TRUE;
}

BOOL QvrRpSaveSubmitPg::OnSetActive() {
  EnableSheetButton(QVR_IDC_BACK, TRUE);
  EnableSheetButton(QVR_IDC_NEXT, FALSE);
  EnableSheetButton(QVR_IDC_FINISH, TRUE);
  LoadHeading("savsub.bmp");
  return QvrR8Page::OnSetActive();
}

BOOL QvrRpSaveSubmitPg::Validate() { return ValidateSaveSubmit(kName, kSave, kSubmit, kStore); }

LRESULT QvrRpSaveSubmitPg::OnWizardBack() {
  // Going back is checked as well: -1 keeps the page in place until its fields are valid.
  if (!Validate()) return -1;
  return GoBack();
}

BOOL QvrRpSaveSubmitPg::OnWizardFinish() {
  // FALSE keeps the wizard open, and nothing is committed while a field is invalid.
  if (!Validate()) return FALSE;
  return CommitObject();
}
