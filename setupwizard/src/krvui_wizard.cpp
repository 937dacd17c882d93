// The repository setup wizard's application and pages.
#include "krvui_wizard.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "krv_discoverednodelist.h"
#include "krv_messagebox.h"
#include "plat/ui/cfiledialog.h"
#include "plat/ui/controls.h"
#include "zkfl_fileservices.h"
#include "zknlscontext.h"
#include "zkst_string.h"
#include "zkui_module.h"
#include "zkut_workbench.h"

// The window classes have no run-time class record of their own: the pages
// are registered under the root so they can be created by name.
IMPLEMENT_DYNCREATE(KRVUI_WizardSheet, CObject)
IMPLEMENT_DYNCREATE(KRVUI_Page0, CObject)
IMPLEMENT_DYNCREATE(KRVUI_Page1, CObject)
IMPLEMENT_DYNCREATE(KRVUI_Page2, CObject)
IMPLEMENT_DYNCREATE(KRVUI_Page3, CObject)

namespace {

// Controls of the pages.
constexpr int kRadioValidate = 1002, kRadioDrop = 1001, kRadioNodeList = 1000;
// The ids count per page: 1006 is the console box on the product page and the file edit on the
// node-list page. Each page looks an id up among its own controls, so the two don't meet.
constexpr int kEvery = 1004, kConsole = 1006, kKeld = 1014, kPrav = 1005, kQor = 1015;
constexpr int kNoteConsole = 1036, kNotePrav = 1037, kNoteKeld = 1038, kNoteQor = 1039;
constexpr int kExplanation = 1010;
constexpr int kFileEdit = 1006, kBrowse = 1012;
constexpr int kUser = 1025, kPassword = 1026, kService = 1027, kConnectAs = 1028;

// The boxes that OnAddOn handles. The console is left out because it has its own rules in
// OnConsole.
constexpr int kAddOns[] = {kKeld, kPrav, kQor};

// An id that is neither kKeld nor kPrav falls through to QOR here and in ChoiceOf, so both may be
// called with members of kAddOns alone.
int NoteOf(int addOn) { return addOn == kKeld ? kNoteKeld : addOn == kPrav ? kNotePrav : kNoteQor; }
// The numbers index the tables in ProductCode: kPrav gives 3, which stands for "PRAV" when
// validating and "PRAVONLY" when dropping.
int ChoiceOf(int addOn) { return addOn == kKeld ? 2 : addOn == kPrav ? 3 : 4; }

std::string Message(unsigned long number) { return zkui::Text(number).Text(); }

// The page of the sheet at the index, as its own class.
template <class T>
T* PageAt(const ZKWIZ_WizardPage* page, int index) {
  // Null when the page at the index is of another class, so callers test the result before they
  // use it.
  return dynamic_cast<T*>(page->GetPointerToPage(index));
}

// The connection page's logon, its parts apart.
KRVUI_Logon LogonOf(const ZKWIZ_WizardPage* page) {
  // Stays empty when page 3 is not found; the run then starts with an empty user, password and
  // service.
  KRVUI_Logon logon;
  if (auto* p3 = PageAt<KRVUI_Page3>(page, 3)) p3->GetLogon(logon);
  return logon;
}

// After a run that succeeded: ask whether to go on. Yes shows page 0 again and
// keeps the wizard open (0); No closes it (1).
int AskAgain(ZKWIZ_WizardPage* page, long number) {
  // An answer other than IDYES ends in 1, which lets the wizard close.
  if (ZKMessageBox(number, 524) == IDYES) {
    page->SetActivePage(0);
    return 0;
  }
  return 1;
}

// The Finish of a page that does the work: the buttons are off while it
// runs; on success the operator is asked whether to go on (message
// `again`), on failure Finish and Back come back for another try.
int FinishWith(ZKWIZ_WizardPage* page, long again, const std::function<bool()>& run) {
  page->EnableFinishButton(0);
  page->EnableBackButton(0);
  page->EnableCancelButton(0);
  page->EnableHelpButton(0);
  // 0 keeps the wizard open, so a failed run stays on the page with the operator's entries still
  // there.
  int result = 0;
  if (run()) {
    // Finish and Back are not turned on again on this path: after Yes page 0 sets its own buttons
    // in OnSetActive, and after No the wizard closes.
    result = AskAgain(page, again);
  } else {
    page->EnableFinishButton(1);
    page->EnableBackButton(1);
  }
  page->EnableCancelButton(1);
  page->EnableHelpButton(1);
  return result;
}

}  // namespace

// ---- application ----------------------------------------------------------

KRVUI_Wizard::KRVUI_Wizard() : sheet("", nullptr, 0) {
  // The casts give the list one element type. The order matters: a page's place here is the index
  // that PageAt and SetNextPage use, so moving a page means changing those numbers too.
  for (ZKWIZ_WizardPage* p : {static_cast<ZKWIZ_WizardPage*>(&page0), static_cast<ZKWIZ_WizardPage*>(&page1),
                              static_cast<ZKWIZ_WizardPage*>(&page2), static_cast<ZKWIZ_WizardPage*>(&page3)}) {
    p->SetWizardSheet(&sheet);
    sheet.AddPage(p);
  }
  sheet.SetNumberOfPages(4);
  sheet.SetWizardMode();
}

BOOL KRVUI_App::InitInstance() {
  EnableControlContainer();
  Enable3dControls();
  KRVUI_Wizard wizard;
  SetHelpFile();
  // The wizard lives on this function's stack, so the pointer is taken back before the return;
  // otherwise it would outlast the sheet it points to.
  m_pMainWnd = &wizard.sheet;
  m_lastResult = wizard.sheet.DoModal();
  m_pMainWnd = nullptr;
  return FALSE;
}

void KRVUI_App::SetHelpFile() {
  std::string name = std::string("NUV") + ZKNLSContext::LanguageSymbol() + ".HLP";
  ZKST_String helpPath;
  ZKUT_Workbench::Getpath(ZKST_String("help_path"), helpPath, ZKST_String("-999"));
  std::string dir = helpPath.Text();
  // The slash is added only when it is lacking. An empty folder stays empty, since a lone "/"
  // would move the search to the root of the file system.
  if (!dir.empty() && dir.back() != '/') dir += '/';
  // The fallback name is taken without a look whether that file exists. With symbol "US" both
  // names are the same, and the result is "NUVUS.HLP>concept" either way.
  if (!ZKFL_FileServices::FileExists(ZKST_String(dir + name))) name = "NUVUS.HLP";
  name += ">concept";
  // The name goes in without the folder; "help_path" serves here just to choose between the two
  // names.
  m_helpFile = name.c_str();
  HelpFile(m_helpFile);
}

// ---- operation page -------------------------------------------------------

BOOL KRVUI_Page0::OnInitDialog() {
  BOOL result = ZKWIZ_WizardPage::OnInitDialog();
  SetupWizardButtons();
  // Set together with the radio button, so that the operation and the screen agree before the
  // first click.
  m_operation = KRVMGR_OPT_VALIDATE;
  CheckDlgButton(kRadioValidate, BST_CHECKED);
  return result;
}

BOOL KRVUI_Page0::OnSetActive() {
  EnableBackButton(0);
  EnableNextButton(1);
  EnableFinishButton(0);
  return ZKWIZ_WizardPage::OnSetActive();
}

BOOL KRVUI_Page0::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED) {
    if (id == kRadioValidate) {
      m_operation = KRVMGR_OPT_VALIDATE;
      // Takes back the jump that a click on the node list set, so that Next leads to the product
      // page again.
      SetNextPage(-1);
    } else if (id == kRadioDrop) {
      m_operation = KRVMGR_OPT_DROP;
      SetNextPage(-1);
    } else if (id == kRadioNodeList) {
      m_operation = KRVMGR_OPT_DNL;
      SetNextPage(2);  // past the product page
    }
  }
  return ZKWIZ_WizardPage::OnCommand(wParam, lParam);
}

// ---- product page ---------------------------------------------------------

const char* KRVUI_Page1::ProductCode(int choice, int operation) {
  // Both tables are indexed by the choice. Dropping the console takes the add-ons with it, so
  // choices 0 and 1 both give "ALL" there; choice 2 gives "KELD" when validating and "KELDONLY"
  // when dropping. A choice outside 0 to 4 counts as the console.
  static const char* const kValidate[] = {"ALL", "CONSOLE", "KELD", "PRAV", "QOR"};
  static const char* const kDrop[] = {"ALL", "ALL", "KELDONLY", "PRAVONLY", "QORONLY"};
  if (choice < 0 || choice > 4) choice = 1;
  return operation == KRVMGR_OPT_DROP ? kDrop[choice] : kValidate[choice];
}

int KRVUI_Page1::PageOperation() const {
  // Asked afresh at each call and not kept, because the operator can go back and change the
  // operation. Without page 0 it counts as validate.
  auto* p0 = PageAt<KRVUI_Page0>(this, 0);
  return p0 ? p0->Operation() : KRVMGR_OPT_VALIDATE;
}

void KRVUI_Page1::Free(int id) {
  CheckDlgButton(id, BST_UNCHECKED);
  GetDlgItem(id)->EnableWindow(TRUE);
}

void KRVUI_Page1::OnEveryProduct() {
  // Set also when the box was just unticked. Next and Back are then off until a click on another
  // box makes a new choice.
  m_choice = 0;
  if (IsDlgButtonChecked(kEvery)) {
    EnableNextButton(1);
    EnableBackButton(1);
    for (int id : {kConsole, kKeld, kPrav, kQor}) {
      CheckDlgButton(id, BST_CHECKED);
      // Ticked but disabled means "included, not chosen". OnSetActive goes by this: were the
      // console left enabled here, it would call OnConsole there and turn choice 0 into 1.
      GetDlgItem(id)->EnableWindow(FALSE);
    }
    for (int note : {kNoteConsole, kNotePrav, kNoteKeld, kNoteQor}) GetDlgItem(note)->ShowWindow(SW_HIDE);
  } else {
    EnableNextButton(0);
    EnableBackButton(0);
    for (int id : {kConsole, kKeld, kPrav, kQor}) Free(id);
  }
}

void KRVUI_Page1::OnConsole() {
  const int op = PageOperation();
  m_manager.Option(static_cast<krvmgr_opt_t>(op));
  m_choice = 1;
  if (IsDlgButtonChecked(kConsole)) {
    if (op == KRVMGR_OPT_DROP) {
      // A drop of the console covers the add-ons, so they are shown ticked and locked.
      for (int id : kAddOns) {
        CheckDlgButton(id, BST_CHECKED);
        GetDlgItem(id)->EnableWindow(FALSE);
      }
      GetDlgItem(kNoteConsole)->ShowWindow(SW_SHOW);
      for (int note : {kNotePrav, kNoteKeld, kNoteQor}) GetDlgItem(note)->ShowWindow(SW_HIDE);
    } else {
      // For the other operations the console is chosen alone: add-ons and "every product" are
      // cleared, so that m_choice 1 matches what is ticked.
      for (int id : kAddOns) Free(id);
      Free(kEvery);
      GetDlgItem(kNoteConsole)->ShowWindow(SW_HIDE);
    }
    EnableNextButton(1);
    EnableBackButton(1);
  } else {
    GetDlgItem(kNoteConsole)->ShowWindow(SW_HIDE);
    // The add-ons are locked by the console under a drop alone, so just that case has to release
    // them.
    if (op == KRVMGR_OPT_DROP)
      for (int id : kAddOns) Free(id);
    EnableNextButton(0);
    EnableBackButton(0);
  }
}

void KRVUI_Page1::OnAddOn(int box) {
  const int op = PageOperation();
  m_manager.Option(static_cast<krvmgr_opt_t>(op));
  // The add-on's number stays the choice although the console gets ticked below. Ticking PRAV
  // under validate gives 3 and the code "PRAV"; the console's tick only shows what comes along.
  m_choice = ChoiceOf(box);
  const bool ticked = IsDlgButtonChecked(box) != 0;
  if (op != KRVMGR_OPT_DROP) {
    if (ticked) {
      EnableNextButton(1);
      EnableBackButton(1);
      CheckDlgButton(kConsole, BST_CHECKED);
      GetDlgItem(kConsole)->EnableWindow(FALSE);  // an add-on needs the console
      GetDlgItem(kNoteConsole)->ShowWindow(SW_HIDE);
      for (int other : kAddOns)
        if (other != box) GetDlgItem(NoteOf(other))->ShowWindow(SW_HIDE);
      GetDlgItem(NoteOf(box))->ShowWindow(SW_SHOW);
    } else {
      EnableNextButton(0);
      EnableBackButton(0);
      // The console was ticked on the add-on's behalf, so it goes with it. Nothing is chosen then,
      // which is why Next is off.
      Free(kConsole);
      GetDlgItem(NoteOf(box))->ShowWindow(SW_HIDE);
    }
    Free(kEvery);
  } else {
    GetDlgItem(NoteOf(box))->ShowWindow(SW_HIDE);
    EnableNextButton(ticked ? 1 : 0);
    EnableBackButton(ticked ? 1 : 0);
    // Under a drop the add-on goes by itself, so the console must not look chosen.
    Free(kConsole);
  }
  // Add-ons exclude one another, since m_choice holds a single product. This also unlocks the ones
  // a ticked console had locked.
  for (int other : kAddOns)
    if (other != box) Free(other);
}

BOOL KRVUI_Page1::OnInitDialog() {
  // Matches m_choice, which starts at 1; OnConsole then brings the other boxes, notes and buttons
  // in line.
  CheckDlgButton(kConsole, BST_CHECKED);
  GetDlgItem(kConsole)->EnableWindow(TRUE);
  OnConsole();
  return ZKWIZ_WizardPage::OnInitDialog();
}

BOOL KRVUI_Page1::OnSetActive() {
  // Picks out the box the operator chose: one that is ticked but disabled merely follows from
  // another choice.
  auto tickedAndEnabled = [this](int id) { return IsDlgButtonChecked(id) && GetDlgItem(id)->IsWindowEnabled(); };
  if (PageOperation() != KRVMGR_OPT_DROP) {
    SetDlgItemText(kExplanation, Message(26578).c_str());
    GetDlgItem(kEvery)->ShowWindow(SW_SHOW);
  } else {
    // "Every product" is not offered for a drop. The choice moves to the console, whose drop code
    // is "ALL" as well.
    if (tickedAndEnabled(kEvery)) {
      CheckDlgButton(kConsole, BST_CHECKED);
      GetDlgItem(kConsole)->EnableWindow(TRUE);
      OnConsole();
    }
    GetDlgItem(kEvery)->ShowWindow(SW_HIDE);
    SetDlgItemText(kExplanation, Message(26579).c_str());
  }
  // The operation may have changed since the page was last shown, so the chosen box's handler runs
  // again. With PRAV chosen under validate and the operation now drop, the locked console is
  // skipped and OnAddOn(kPrav) frees it. The console comes first, because OnConsole clears or
  // locks the add-ons before the loop looks at them.
  if (tickedAndEnabled(kConsole)) OnConsole();
  for (int id : {kKeld, kPrav, kQor})
    if (tickedAndEnabled(id)) OnAddOn(id);
  EnableBackButton(1);
  EnableNextButton(1);
  EnableFinishButton(0);
  // Past the node-list page, which serves the node-list operation alone.
  SetNextPage(3);
  return ZKWIZ_WizardPage::OnSetActive();
}

BOOL KRVUI_Page1::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case kEvery: OnEveryProduct(); break;
      case kConsole: OnConsole(); break;
      case kKeld:
      case kPrav:
      case kQor: OnAddOn(LOWORD(wParam)); break;
      default: break;
    }
  }
  return ZKWIZ_WizardPage::OnCommand(wParam, lParam);
}

int KRVUI_Page1::FinishPage() {
  const int op = PageOperation();
  // That operation is run by page 2's FinishPage, so there is nothing to do here.
  if (op == KRVMGR_OPT_DNL) return 1;
  return FinishWith(this, 26588, [&] {
    // The run's operation is the one page 0 shows, whatever path led here.
    m_manager.Option(static_cast<krvmgr_opt_t>(op));
    m_manager.Product(CString(ProductCode(m_choice, op)));
    const KRVUI_Logon logon = LogonOf(this);
    m_manager.Connect(logon.user, logon.password, logon.service);
    const krvmgr_status_t status = m_manager.Execute();
    // A drop that worked may report a status of its own. Were it not accepted, a finished drop
    // would be treated as a failure; under another operation it does count as one.
    return status == KRVMGR_K_OK || (op == KRVMGR_OPT_DROP && status == KRVMGR_K_DROPPED);
  });
}

// ---- node-list page -------------------------------------------------------

void KRVUI_Page2::OnBrowse() {
  // The description, cut to leave room for the pattern, its zero, the
  // pattern's zero and the closing zero.
  static constexpr char kPattern[] = "*.txt";
  const std::string description = Message(26586);
  // Supplies the zeros between and after the parts, and removes what a longer description left
  // from an earlier call.
  std::memset(m_filter, 0, sizeof m_filter);
  // 128 - 6 - 2 = 120. A description cut to 120 fills 0 to 119, its zero is at 120, the pattern at
  // 121 to 125, and the two closing zeros at 126 and 127.
  const size_t room = sizeof m_filter - (sizeof kPattern) - 2;
  const size_t n = std::min(description.size(), room);
  std::memcpy(m_filter, description.data(), n);
  std::memcpy(m_filter + n + 1, kPattern, sizeof kPattern - 1);
  // The framework's dialog takes the filter's parts joined by "|".
  std::string filter = std::string(m_filter, n) + "|" + kPattern + "||";
  ZKST_String home;
  ZKUT_Workbench::Getpath(ZKST_String("home"), home, ZKST_String("-999"));
  ZKFL_FileServices::FixSlashes(home, 1);
  // Title and folder are kept in named strings because m_ofn takes bare pointers, which must stay
  // valid until DoModal returns.
  const std::string title = Message(26585);
  const std::string dir = home.Text();
  CFileDialog dialog(TRUE, "txt", "*.txt", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter.c_str(), this);
  dialog.m_ofn.lpstrTitle = title.c_str();
  dialog.m_ofn.lpstrInitialDir = dir.c_str();
  if (dialog.DoModal() == IDOK) SetDlgItemText(kFileEdit, dialog.GetPathName());
}

void KRVUI_Page2::OnFileNameChanged() {
  CString text;
  GetDlgItemText(kFileEdit, text);
  // An empty field turns Next off. With text, Next and the default button are set just when Next
  // was off, so further typing doesn't set them again.
  if (text.IsEmpty()) {
    EnableNextButton(0);
    DefaultBackButton();
  } else if (!EnableNextButton()) {
    // Any text, not only a first typed character: a pasted name or the
    // browse dialog's path arrive whole.
    EnableNextButton(1);
    DefaultNextButton();
  }
}

BOOL KRVUI_Page2::OnSetActive() {
  EnableBackButton(1);
  EnableNextButton(1);
  EnableFinishButton(0);
  // Comes after Next is turned on, so that an empty field can turn it off again.
  OnFileNameChanged();
  return ZKWIZ_WizardPage::OnSetActive();
}

BOOL KRVUI_Page2::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kBrowse && HIWORD(wParam) == BN_CLICKED) OnBrowse();
  if (LOWORD(wParam) == kFileEdit && HIWORD(wParam) == EN_CHANGE) OnFileNameChanged();
  return ZKWIZ_WizardPage::OnCommand(wParam, lParam);
}

int KRVUI_Page2::FinishPage() {
  auto* p0 = PageAt<KRVUI_Page0>(this, 0);
  // Without page 0 nothing is run, unlike the product page, which then takes the operation for
  // validate.
  if (!p0 || p0->Operation() != KRVMGR_OPT_DNL) return 1;
  return FinishWith(this, 26587, [&] {
    CString file;
    GetDlgItemText(kFileEdit, file);
    krvmgr_status_t status = KRVMGR_K_ERROR;
    const KRVUI_Logon logon = LogonOf(this);
    // The constructor does the whole work and reports through status, which starts as an error so
    // that only a reported KRVMGR_K_OK counts as success.
    KRV_DiscoveredNodeList list(ZKST_String(file.str()), status, ZKST_String(logon.user.str()),
                                ZKST_String(logon.password.str()), ZKST_String(logon.service.str()));
    return status == KRVMGR_K_OK;
  });
}

// ---- connection page ------------------------------------------------------

void KRVUI_Page3::DoDataExchange(CDataExchange* dx) {
  ZKWIZ_WizardPage::DoDataExchange(dx);
  DDX_Text(dx, kUser, m_user);
  DDX_Text(dx, kService, m_service);
  DDX_Text(dx, kPassword, m_password);
}

BOOL KRVUI_Page3::OnSetActive() {
  if (auto* combo = static_cast<CComboBox*>(GetDlgItem(kConnectAs))) {
    // The page is activated each time the operator comes to it; the entry is added once.
    if (combo->GetCount() == 0) combo->AddString(Message(23500).c_str());
    combo->SetCurSel(0);
  }
  EnableBackButton(1);
  // The last page: Finish is offered here and turned off when the other pages become active.
  EnableNextButton(0);
  EnableFinishButton(1);
  return ZKWIZ_WizardPage::OnSetActive();
}

void KRVUI_Page3::GetLogon(KRVUI_Logon& out) {
  // Fetches what is typed now through DoDataExchange. Before the page has a window there are no
  // controls to read, and the members are handed out as they stand.
  if (IsCreated()) UpdateData(TRUE);
  out.user = m_user;
  out.password = m_password;
  out.service = m_service;
}
