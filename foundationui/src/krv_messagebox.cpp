#include "krv_messagebox.h"

#include <fstream>
#include <string>

#include "plat/ui/controls.h"
#include "plat/ui/cwnd.h"
#include "zkmm_message.h"
#include "zkui_module.h"
#include "zkut_runtimehooks.h"
#include "zkut_workbench.h"

ZKST_String KRV_MessageBox::m_title;

namespace {
constexpr int kText = 1003, kIcon = 1004, kDetail = 1005;

struct ButtonSpec {
  long bit;
  int id;
  unsigned long label;
};
// In the order the style adds them.
constexpr ButtonSpec kButtons[] = {{0x1, 1, 23006},   {0x4, 6, 23000},  {0x8, 7, 23001},     {0x10, 3, 23002},
                                   {0x20, 4, 23003},  {0x40, 5, 23004}, {0x80, 1050, 23005}, {0x2, 2, 23007}};

std::string CrLf(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) out += '\r';
    if (s[i] == '\0') continue;
    out += s[i];
  }
  return out;
}
}  // namespace

KRV_MessageBox::KRV_MessageBox() : CDialog(23300, nullptr) {}

KRV_MessageBox::KRV_MessageBox(long number, int style, long statusNumber)
    : CDialog(23300, nullptr), m_statusNumber(statusNumber), m_style(style) {
  m_text = zkui::Text(static_cast<unsigned long>(number));
  if (!m_text.IsNotEmpty()) {
    ZKST_String format = zkui::Text(23023);
    std::string n = std::to_string(number);
    std::string f = format.Text();
    size_t at = f.find("%d");
    m_text = ZKST_String(at == std::string::npos ? f + " " + n : f.replace(at, 2, n));
  }
  DisplayMessageBox();
}

KRV_MessageBox::KRV_MessageBox(ZKST_String text, int style, long statusNumber)
    : CDialog(23300, nullptr), m_text(std::move(text)), m_statusNumber(statusNumber), m_style(style) {
  DisplayMessageBox();
}

void KRV_MessageBox::Load_title(long number) { m_title = zkui::Text(static_cast<unsigned long>(number)); }

void KRV_MessageBox::DisplayMessageBox() {
  if (!(m_style & 0x10000000)) GetMessages();
  if (m_style & 0x20000000) GetStartLogFile();
  DoModal();
}

void KRV_MessageBox::GetMessages() {
  ZKST_String text;
  ZKMM_Message::DumpMessages(text, 0, 0);
  if (!text.IsNotEmpty()) return;
  if (!(m_style & 0x20000000)) text = ZKST_String(CrLf(text.Text()));
  m_detail = text;
}

void KRV_MessageBox::GetStartLogFile() {
  std::string name;
  if (!zkut::Getenv("startlog", "", name) || name.empty())
    if (ZKUT_Workbench::Exists()) name = ZKUT_Workbench::StartLog().Text();
  if (name.empty()) return;
  std::ifstream in(name, std::ios::binary);
  if (!in) return;
  std::string all = m_detail.Text();
  char buffer[255];
  while (in.read(buffer, 254) || in.gcount() > 0) all.append(buffer, static_cast<size_t>(in.gcount()));
  m_detail = ZKST_String(CrLf(all));
}

void KRV_MessageBox::AddButton(int id) {
  if (m_count >= 3) return;
  const int placeholder = 1000 + m_count;
  m_buttonIds[m_count] = id;
  unsigned long label = static_cast<unsigned long>(id);
  for (const ButtonSpec& b : kButtons)
    if (b.id == id) label = b.label;
  plat::ui::SetDlgItemId(this, placeholder, id);
  CWnd* button = GetDlgItem(id);
  button->SetWindowText(zkui::Text(label).c_str());
  button->ShowWindow(SW_SHOW);
  CRect r;
  button->GetWindowRect(&r);
  ScreenToClient(&r);
  if (m_count == 0) m_firstLeft = r.left;
  m_lastRight = r.right;
  ++m_count;
}

void KRV_MessageBox::SetButtons() {
  for (const ButtonSpec& b : kButtons)
    if (m_style & b.bit) AddButton(b.id);
  if (m_count == 0) AddButton(IDOK);
  for (int i = m_count; i < 3; ++i) GetDlgItem(1000 + i)->ShowWindow(SW_HIDE);
}

BOOL KRV_MessageBox::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_title.IsNotEmpty()) SetWindowText(m_title.c_str());
  SetDlgItemText(kText, CrLf(m_text.Text()).c_str());
  // Question, else information, else error, else warning, else information.
  m_icon = (m_style & 0x200) ? 32514 : (m_style & 0x100) ? 32516 : (m_style & 0x800) ? 32513 : (m_style & 0x400) ? 32515 : 32516;
  SetDlgItemText(kIcon, m_icon == 32514 ? "?" : m_icon == 32513 ? "X" : m_icon == 32515 ? "!" : "i");
  SetButtons();
  auto* detail = static_cast<CEdit*>(GetDlgItem(kDetail));
  detail->SetLimitText(0);
  if (m_detail.IsNotEmpty()) {
    detail->SetWindowText(m_detail.c_str());
  } else {
    // No detail: the edit goes and the buttons move up under the text.
    CRect box, edit;
    GetWindowRect(&box);
    detail->GetWindowRect(&edit);
    detail->ShowWindow(SW_HIDE);
    const int lift = edit.Height();
    for (int i = 0; i < m_count; ++i) {
      CWnd* b = GetDlgItem(m_buttonIds[i]);
      CRect r;
      b->GetWindowRect(&r);
      ScreenToClient(&r);
      r.OffsetRect(0, -lift);
      b->MoveWindow(&r);
    }
    MoveWindow(box.left, box.top, box.Width(), box.Height() - lift);
  }
  CWnd* first = GetDlgItem(m_buttonIds[0]);
  SetDefID(static_cast<UINT>(m_buttonIds[0]));
  first->SetFocus();
  return FALSE;
}

BOOL KRV_MessageBox::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED && id != IDCANCEL) {
    for (int i = 0; i < m_count; ++i)
      if (m_buttonIds[i] == id) {
        m_status = static_cast<unsigned>(id);
        OnOK();
        return TRUE;
      }
  }
  return CDialog::OnCommand(wParam, lParam);
}

void KRV_MessageBox::OnOK() { EndDialog(static_cast<int>(m_status)); }

void KRV_MessageBox::OnCancel() {
  m_status = IDCANCEL;
  EndDialog(IDCANCEL);
}

krvmgr_msgstatus_t KRV_MessageBox::MapStatus(unsigned id) {
  switch (id) {
    case 2: return KRVMGR_MSG_CANCEL;
    case 3: return KRVMGR_MSG_ABORT;
    case 4: return KRVMGR_MSG_RETRY;
    case 5: return KRVMGR_MSG_IGNORE;
    case 6: return KRVMGR_MSG_YES;
    case 7: return KRVMGR_MSG_NO;
    case 1050: return KRVMGR_MSG_CONTINUE;
    default: return KRVMGR_MSG_OK;
  }
}

krvmgr_msgstatus_t KRV_MessageBox::MessageBoxA(const ZKST_String& text, long style) {
  KRV_MessageBox box(text, static_cast<int>(style), 0);
  return MapStatus(box.Status());
}

unsigned ZKMessageBox(long number, int style) { return KRV_MessageBox(number, style, 0).Status(); }
unsigned ZKMessageBox(const ZKST_String& text, int style) { return KRV_MessageBox(text, style, 0).Status(); }
