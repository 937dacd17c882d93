/*
 * Carries values between the basic logon dialog and its controls, records server registration as
 * text, and starts the application base. The dialog's fields are the shared state: OnInitDialog
 * copies them to the controls, and OnOK takes them back before the base class closes the dialog.
 * Registration calls append to one journal in call order, so a reader can check what was asked and
 * in what sequence.
 */
#include "qvxa.h"

#include <algorithm>

#include "plat/ui/cframewnd.h"
#include "plat/ui/messagebox.h"
#include "plat/ui/resourcechain.h"

QvxaDlgBasicLogon::~QvxaDlgBasicLogon() { SetPassword(""); }

void QvxaDlgBasicLogon::SetPassword(const CString& s) {
  // The old text is overwritten before it is let go.
  if (!password_.IsEmpty()) {
    char* p = password_.GetBuffer(password_.GetLength());
    for (int i = 0; i < password_.GetLength(); ++i) p[i] = 0;
    // Setting the length to 0 leaves an empty string instead of a run of NUL characters.
    password_.ReleaseBuffer(0);
  }
  password_ = s;
}

BOOL QvxaDlgBasicLogon::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(IDC_USER, user_);
  SetDlgItemText(IDC_PASSWORD, password_);
  SetDlgItemText(IDC_SERVICE, service_);
  auto* role = static_cast<CComboBox*>(GetDlgItem(IDC_ROLE));
  role->ResetContent();
  role->AddString("Normal");
  role->AddString("SYSOPER");
  role->AddString("SYSDBA");
  // The role number doubles as the list index, so the AddString order matters: 2 selects SYSDBA,
  // while 5 falls back to Normal.
  role->SetCurSel(role_ == 1 || role_ == 2 ? role_ : 0);
  return TRUE;
}

void QvxaDlgBasicLogon::OnOK() {
  GetDlgItemText(IDC_USER, user_);
  CString pw;
  GetDlgItemText(IDC_PASSWORD, pw);
  SetPassword(pw);
  GetDlgItemText(IDC_SERVICE, service_);
  const int sel = static_cast<CComboBox*>(GetDlgItem(IDC_ROLE))->GetCurSel();
  // With nothing selected GetCurSel gives -1, which is stored as 0.
  role_ = sel == 1 || sel == 2 ? sel : 0;
  CDialog::OnOK();
}

std::vector<std::string>& COleTemplateServer::Journal() {
  static std::vector<std::string> j;
  return j;
}

void COleTemplateServer::ConnectTemplate(const std::string& clsid, void*, bool multiInstance) {
  Journal().push_back("ConnectTemplate " + clsid + (multiInstance ? " multi" : " single"));
}
void COleTemplateServer::UpdateRegistry(int serverType) {
  Journal().push_back(serverType == OAT_INPLACE_SERVER ? "UpdateRegistry inplace" : "UpdateRegistry server");
}
void COleTemplateServer::RegisterAll() { Journal().push_back("RegisterAll"); }
void COleTemplateServer::UpdateRegistryAll() { Journal().push_back("UpdateRegistryAll"); }

BOOL QvxaDBApp::InitInstance(const char* resourceModule, const char* helpPrefix) {
  m_resourceModule = resourceModule ? resourceModule : "";
  m_helpPrefix = helpPrefix ? helpPrefix : "";
  if (!plat::ui::RegisterResourceLibrary(m_resourceModule)) return FALSE;
  return TRUE;
}

void QvxaDBApp::ParseCommandLine(const std::vector<std::string>& args) {
  for (const auto& a : args) {
    // Switches only turn a flag on, and the match is exact, case included; other arguments are
    // ignored.
    if (a == "-Embedding" || a == "/Embedding") m_bRunEmbedded = true;
    if (a == "-Automation" || a == "/Automation") m_bRunAutomated = true;
  }
}

CFont* QvxaDBApp::GetFixedPitchFont() {
  // The application object keeps ownership, so callers must not delete the font.
  if (!fixedFont_) {
    fixedFont_ = std::make_unique<CFont>();
    fixedFont_->CreateFixedPitchFont(90);
  }
  return fixedFont_.get();
}
