/*
 * Drives a job wizard from its first page to a committed job. Next validates a page, records its
 * dialog id in the wizard's history and moves to the id the page names; Back takes the last id off
 * again, so branching routes are retraced as walked. Finish leads from the page to the wizard's
 * Commit, which confirms a summary before writing and submitting. Init has to precede showing the
 * pages, because it starts a new history and selects wizard mode. Property-sheet mode, set later
 * by the modal entry points, turns off the wizard buttons and headings.
 */
#include "wvkwiz.h"

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/ui/cpropertysheet.h"
#include "plat/ui/cwnd.h"
#include "wvkcatalog.h"
#include "wvkoptwiz.h"

namespace {

CString Msg(UINT n) { return CString(GetAppMessage(n).GetString()); }

// A wizard sheet whose pages commit on Finish themselves (WvkWizPage), so
// the sheet does not commit the object a second time.
class WvkWizardSheet : public QvoSessPropertySheet {
 public:
  WvkWizardSheet() : QvoSessPropertySheet("", nullptr, 0) {}
  BOOL FinishPages() override { return TRUE; }
};

// The sheet's button of that id, or null (a plain sheet has no wizard buttons).
CWnd* SheetButton(CWnd* sheet, int id) {
  if (!sheet || !sheet->GetSafeHwnd() || !plat::ui::HasDlgItem(sheet, id)) return nullptr;
  CWnd* w = sheet->GetDlgItem(id);
  return w && w->GetSafeHwnd() ? w : nullptr;
}

}  // namespace

// WvkWiz

WvkWiz::WvkWiz() = default;
WvkWiz::WvkWiz(WvkObject* source) : WvkObject(source) {}
WvkWiz::WvkWiz(int reopened, LPCTSTR jobName) : WvkObject(reopened, jobName) {}
WvkWiz::~WvkWiz() = default;

void WvkWiz::AddPage(PageMaker make) {
  // The order of the calls is the page order, and the count grows with the list, so indexes run
  // from 0 to the count minus 1.
  pages_.push_back(std::move(make));
  ++pageCount_;
}

QvoPropertyPage* WvkWiz::GetPageAt(int index) {
  if (index < 0 || index >= int(pages_.size())) return nullptr;
  return pages_[size_t(index)]();
}

QvoResult WvkWiz::Init(LPCTSTR name, CoWubSes* session, long flags) {
  QvoResult r = WvkObject::Init(name, session, flags);
  if (r.Failed()) return r;
  // GetNumPages is virtual: a derived wizard that overrides it fixes the count here, while the
  // base just gets its own value back.
  pageCount_ = GetNumPages();
  history_ = std::make_unique<std::vector<UINT>>();
  // DoModal and RunPropertySheet set this to 1, so they must be called after Init or it would undo
  // their choice.
  SetPropertySheetMode(0);
  return r;
}

void WvkWiz::PushVisitedPage(UINT id) {
  if (!history_) history_ = std::make_unique<std::vector<UINT>>();
  history_->push_back(id);
}

UINT WvkWiz::GetPreviousPage() {
  // An empty history is asserted and gives 0, which a property sheet takes from OnWizardBack as
  // "go to the preceding page".
  if (!history_ || history_->empty()) {
    QmrAssertFailedLine("WvkWiz", __LINE__);
    return 0;
  }
  return history_->back();
}

void WvkWiz::PopVisitedPage() {
  if (!history_ || history_->empty()) {
    QmrAssertFailedLine("WvkWiz", __LINE__);
    return;
  }
  history_->pop_back();
}

int WvkWiz::DoWizard() {
  WvkWizardSheet sheet;
  int result = sheet.DoWizard(this);
  // On -1 the sheet is run through the CPropertySheet base instead. The wizard mode has to be set
  // before DoModal, since it shapes the sheet as it is created.
  if (result == -1) {
    sheet.SetWizardMode();
    result = int(sheet.CPropertySheet::DoModal());
  }
  return result;
}

int WvkWiz::DoModal() {
  SetPropertySheetMode(1);
  QvoSessPropertySheet sheet("", nullptr, 0);
  int result = sheet.DoModal(this, nullptr);
  if (result == -1) result = int(sheet.CPropertySheet::DoModal());
  return result;
}

int WvkWiz::RunPropertySheet(UINT captionId) {
  QvoPropertySheet sheet(captionId, nullptr, 0);
  SetPropertySheetMode(1);
  // Makes Commit go straight to QvoSessObject::Commit, without name check, summary, confirmation,
  // parameter file or submission. DoModal leaves this flag alone.
  directCommit_ = 1;
  CString caption;
  caption.LoadString(captionId);
  SetDialogCaption(caption);
  int result = sheet.DoModal(this, nullptr);
  if (result == -1) result = int(sheet.CPropertySheet::DoModal());
  return result;
}

QvoResult WvkWiz::Commit() {
  if (directCommit_) return QvoSessObject::Commit();
  if (GetSaveJob() && IsReopened()) {
    QvoResult r = CheckSavedJobName();
    if (r.Failed()) return r;
  }
  // Must come before the dialog, which reads the summary text when it initializes.
  BuildSummaryText();
  QvoResult declined;
  // Cause 2 marks a quiet failure: OnWizardFinish keeps the wizard open and shows no message for
  // it.
  declined.SetFailure("", 2, 0);
  WvkScriptConfirmDlg confirm(this);
  if (confirm.DoModal() != IDOK) return declined;
  // Nothing is written before the user confirmed; a job that could not be
  // written or submitted keeps the wizard open (the step showed why).
  if (!WriteParamFile()) return declined;
  if (!SubmitJob()) return declined;
  return QvoSessObject::Commit();
}

QvoResult WvkWiz::InitRegistered(LPCTSTR name, CoWubSes* session, long flags) {
  // The qualified call lets a derived Init call this method without recursing into itself.
  QvoResult r = WvkWiz::Init(name, session, flags);
  if (r.Failed()) return r;
  if (!GetWvkCatalog().IsDatabaseRegistered()) {
    CString question;
    question.LoadString(30015);
    if (QvxnMsgDlg(question.GetString()).DoModal(1) == IDOK) WvkRunParamFileWizard();
    // The failure is set whether or not the user ran the parameter-file wizard, so this wizard has
    // to be started again afterwards.
    r.SetFailure("", 2, 0);
  }
  return r;
}

CString WvkWiz::GetJobSummaryLines() {
  const CString crlf = "\r\n";
  CString s = Msg(12089) + "\t\t" + GetJobName() + crlf;
  if (!GetJobDescription().IsEmpty()) s += Msg(12090) + "\t" + GetJobDescription() + crlf + crlf;
  s += Msg(12091) + "\t\t";
  s += Msg(12092);
  // The texts follow 12092: submit alone adds 12093, submit and save add 12093 and 12094, save
  // alone adds 12095, and neither adds nothing.
  if (GetSubmitJob()) s += Msg(12093);
  if (GetSaveJob() && GetSubmitJob())
    s += Msg(12094);
  else if (GetSaveJob())
    s += Msg(12095);
  return s;
}

void WvkWiz::BuildSummaryText() {
  const CString crlf = "\r\n";
  CString s = GetJobSummaryLines();
  s += crlf + crlf + Msg(12097) + crlf;
  CString lines;
  // The job's own lines come from the object, so a job type changes this part of the summary
  // without overriding the method.
  GetRegisterLines(lines);
  s += lines + crlf + crlf;
  summary_ = s;
}

BOOL WvkWiz::SaveAll() {
  SaveFields();
  Save(GetJobKind());
  return TRUE;
}

BOOL WvkWiz::RestoreAll() {
  // Follows the order of SaveAll, fields first and job kind second, and stops if the fields cannot
  // be restored.
  if (!RestoreFields()) return FALSE;
  int kind = 0;
  return Restore(kind);
}

// WvkWizPage

WvkWizPage::WvkWizPage(int index, UINT templateId, WvkWiz* wizard)
    : QvoPropertyPage(templateId), templateId_(templateId), index_(index), wizard_(wizard) {}

void WvkWizPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  // An object that is not a WvkWiz leaves the wizard given to the constructor in place.
  if (auto* w = dynamic_cast<WvkWiz*>(object)) wizard_ = w;
}

BOOL WvkWizPage::OnInitDialog() {
  QvoPropertyPage::OnInitDialog();
  const BOOL laidOut = LayoutWizardButtons();
  UpdateWizardButtons();
  return laidOut;
}

BOOL WvkWizPage::LayoutWizardButtons() {
  // The buttons belong to the sheet, which the pages share, so the first page alone arranges them.
  if (!wizard_ || wizard_->IsPropertySheetMode() || index_ != 0) return FALSE;
  CWnd* sheet = GetParent();
  if (!SheetButton(sheet, WVK_ID_WIZBACK) || !SheetButton(sheet, WVK_ID_WIZNEXT) || !SheetButton(sheet, IDCANCEL))
    return 0;
  return ShowWizardFinishButton(this);
}

BOOL WvkWizPage::OnSetActive() {
  QvoPropertyPage::OnSetActive();
  UpdateWizardButtons();
  RedrawHeading();
  if (CPropertySheet* sheet = GetSheet(); sheet && wizard_) {
    CString title;
    WvkObject::GetJobKindText(wizard_->GetJobKind(), title);
    sheet->SetTitle(title, 0);
  }
  return TRUE;
}

void WvkWizPage::UpdateWizardButtons() {
  if (!wizard_ || wizard_->IsPropertySheetMode()) return;
  CPropertySheet* sheet = GetSheet();
  if (!sheet || !SheetButton(sheet, WVK_ID_WIZBACK)) return;
  // Job kinds other than backup and restore keep Finish enabled.
  BOOL finish = TRUE;
  CStringList names;
  auto has = [&](bool tablespaces) {
    // The list is shared between calls, so it is emptied first and the answer reflects this
    // selection alone.
    names.RemoveAll();
    if (tablespaces)
      wizard_->GetTablespaces(names);
    else
      wizard_->GetDatafiles(names);
    return !names.IsEmpty();
  };
  if (wizard_->GetJobKind() == WVK_JOB_BACKUP || wizard_->GetJobKind() == WVK_JOB_RESTORE) {
    const BOOL backup = wizard_->GetJobKind() == WVK_JOB_BACKUP;
    // Finish needs a complete selection: scope 1 with no tablespace or scope 2 with no datafile
    // disables it. Scope 3 allows it for a backup but not for a restore.
    switch (backup ? wizard_->GetBackupScope() : wizard_->GetRestoreScope()) {
      case 0:
        finish = TRUE;
        break;
      case 1:
        finish = has(true);
        break;
      case 2:
        finish = has(false);
        break;
      case 3:
        finish = backup;
        break;
      default:
        finish = FALSE;
        break;
    }
  }
  DWORD flags = finish ? PSWIZB_FINISH : PSWIZB_DISABLEDFINISH;
  // With three pages, index 0 gets Next, index 1 gets Back and Next, and index 2 gets Back, each
  // beside Finish.
  if (index_ > 0) flags |= PSWIZB_BACK;
  if (index_ < wizard_->GetNumPages() - 1) flags |= PSWIZB_NEXT;
  sheet->SetWizardButtons(flags);
}

void WvkWizPage::RedrawHeading() {
  if (wizard_ && !wizard_->IsPropertySheetMode() && GetSafeHwnd()) Invalidate(TRUE);
}

LRESULT WvkWizPage::OnWizardNext() {
  // A refused page returns -1, which keeps it open, and is not recorded, so the history holds just
  // pages that were really left.
  if (!ValidatePage()) return -1;
  if (wizard_) wizard_->PushVisitedPage(templateId_);
  return LRESULT(GetNextPageId());
}

LRESULT WvkWizPage::OnWizardBack() {
  // Back transfers the dialog data but skips ValidatePage, so a page with an incomplete selection
  // can still be left backwards.
  if (!UpdateData(TRUE)) return -1;
  if (!wizard_) return 0;
  // GetPreviousPage only peeks, so the id must be read before the pop removes it.
  const UINT id = wizard_->GetPreviousPage();
  wizard_->PopVisitedPage();
  return LRESULT(id);
}

BOOL WvkWizPage::OnWizardFinish() {
  if (!ValidatePage()) return FALSE;
  if (!wizard_) return FALSE;
  QvoResult r = wizard_->Commit();
  if (r.Failed()) {
    if (r.GetCause() != 2) QvxnMsgDlg(r.GetErrorText().GetString()).DoModal(0);
    return FALSE;
  }
  // Reached after a successful commit. Naming CPropertyPage bypasses any override in
  // QvoPropertyPage.
  return CPropertyPage::OnWizardFinish();
}

// WvkScriptConfirmDlg

BOOL WvkScriptConfirmDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  QvxnString text;
  if (wizard_) wizard_->GetSummaryText(text);
  SetDlgItemText(WVK_IDC_SCRIPT_SUMMARY, text);
  return TRUE;
}

// WvkPropertySheet

WvkPropertySheet::WvkPropertySheet(LPCTSTR caption, CWnd* parent, UINT selectedPage)
    : QvoSessPropertySheet(caption, parent, 0) {
  (void)selectedPage;  // the sheet starts on its first page
}

// Lays the buttons out from left to right, shifting one rectangle by width plus gap. With x = 10,
// w = 75 and gap = 6 they start at 10, 91 and 172.
void WvkPropertySheet::CreateSheetButtons() {
  int x, y, w, h, gap;
  CalcButtonDimensions(x, y, w, h, gap);
  CRect r(x, y, x + w, y + h);
  const DWORD style = WS_VISIBLE | WS_TABSTOP;
  CWnd* ok = CreateOKButton(r, style | BS_DEFPUSHBUTTON);
  if (ok) ok->SetWindowText(Msg(12057));
  r.OffsetRect(w + gap, 0);
  CreateCancelButton(r, style);
  r.OffsetRect(w + gap, 0);
  CreateHelpButton(r, style);
}

// With an object attached, its caption wins and the title argument is ignored; without one, a null
// title becomes an empty text.
void WvkPropertySheet::SetTitle(LPCTSTR title, UINT style) {
  QvoSessObject* object = GetObjectA();
  CPropertySheet::SetTitle(object ? object->GetDialogCaption().GetString() : (title ? title : ""), style);
}

// A sheet that is not in wizard mode has no such Finish step, so there the base class finishes the
// pages.
BOOL WvkPropertySheet::FinishPages() { return IsWizard() ? TRUE : QvoSessPropertySheet::FinishPages(); }
