/*
 * Shows a modal message box built from a message text, a set of style bits and an optional detail
 * area, and hands back the id of the button pressed. Construction does the whole job: it settles
 * the text, gathers pending messages and the start log into the detail text, then runs the dialog,
 * so the status can be read as soon as the constructor returns. During start-up of the dialog the
 * style bits become an icon and up to three buttons, and Layout fits the box around its contents.
 * The title is static and shared by later boxes.
 */
#include "krv_messagebox.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "plat/ui/controls.h"
#include "plat/ui/cwinapp.h"
#include "plat/ui/cwnd.h"
#include "zkmm_message.h"
#include "zkui_module.h"
#include "zkut_runtimehooks.h"
#include "zkut_workbench.h"

ZKST_String KRV_MessageBox::m_title;

namespace {
constexpr int kText = 1003, kIcon = 1004, kDetail = 1005;

// Ties a style bit to the dialog id that reports the button and to the number of its label text.
struct ButtonSpec {
  long bit;
  int id;
  unsigned long label;
};
// In the order the style adds them.
constexpr ButtonSpec kButtons[] = {{0x1, 1, 23006},   {0x4, 6, 23000},  {0x8, 7, 23001},     {0x10, 3, 23002},
                                   {0x20, 4, 23003},  {0x40, 5, 23004}, {0x80, 1050, 23005}, {0x2, 2, 23007}};

// Turns a bare LF into CR LF and leaves an existing CR LF alone, so "a\nb" becomes "a\r\nb". NUL
// bytes are dropped because the result is handed on through c_str(), which would end the text at
// the first one.
std::string CrLf(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) out += '\r';
    if (s[i] == '\0') continue;
    out += s[i];
  }
  return out;
}

// The box belongs to the application's main window, when there is one.
CWnd* MainWindow() {
  CWinApp* app = CWinApp::Current();
  return app ? app->m_pMainWnd : nullptr;
}

// The lines of a text split at its line ends (CR LF or LF).
std::vector<std::string> Lines(const std::string& text) {
  // Starting with one line means an empty text still yields one empty line, and a text that ends
  // in a line end yields an empty last line. A lone CR also ends a line.
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    if (text[i] == '\n' || text[i] == '\r') lines.emplace_back();
    else lines.back() += text[i];
  }
  return lines;
}

// The control's rectangle in the parent's client coordinates, which is what MoveWindow expects for
// a child; GetWindowRect alone gives screen coordinates.
CRect ClientRectOf(CWnd* parent, CWnd* control) {
  CRect r;
  control->GetWindowRect(&r);
  parent->ScreenToClient(&r);
  return r;
}

constexpr int kMargin = 10;
}  // namespace

KRV_MessageBox::KRV_MessageBox() : CDialog(23300, MainWindow()) {}

// Runs the box before it returns. Since the dialog runs inside the constructor, overrides in a
// class derived from this one are not reached.
KRV_MessageBox::KRV_MessageBox(long number, int style, long statusNumber)
    : CDialog(23300, MainWindow()), m_statusNumber(statusNumber), m_style(style) {
  m_text = zkui::Text(static_cast<unsigned long>(number));
  if (!m_text.IsNotEmpty()) {
    // A number without a text still produces a message: the number replaces "%d" in text 23023, or
    // is appended after a blank when that text has no "%d".
    ZKST_String format = zkui::Text(23023);
    std::string n = std::to_string(number);
    std::string f = format.Text();
    size_t at = f.find("%d");
    m_text = ZKST_String(at == std::string::npos ? f + " " + n : f.replace(at, 2, n));
  }
  DisplayMessageBox();
}

KRV_MessageBox::KRV_MessageBox(ZKST_String text, int style, long statusNumber)
    : CDialog(23300, MainWindow()), m_text(std::move(text)), m_statusNumber(statusNumber), m_style(style) {
  DisplayMessageBox();
}

// Sets the caption for the boxes opened from now on; with an empty text the caption from the
// dialog template stays.
void KRV_MessageBox::Load_title(long number) { m_title = zkui::Text(static_cast<unsigned long>(number)); }

// The order matters: GetStartLogFile appends to the detail text that GetMessages stores, and
// OnInitDialog reads the result once DoModal runs. Bit 0x10000000 leaves the pending messages out,
// bit 0x20000000 adds the start log.
void KRV_MessageBox::DisplayMessageBox() {
  if (!(m_style & 0x10000000)) GetMessages();
  if (m_style & 0x20000000) GetStartLogFile();
  DoModal();
}

void KRV_MessageBox::GetMessages() {
  ZKST_String text;
  ZKMM_Message::DumpMessages(text, 0, 0);
  if (!text.IsNotEmpty()) return;
  // With the log bit set the text is stored as dumped, because GetStartLogFile joins the log to it
  // and converts the joined text.
  if (!(m_style & 0x20000000)) text = ZKST_String(CrLf(text.Text()));
  m_detail = text;
}

void KRV_MessageBox::GetStartLogFile() {
  std::string name;
  // The environment setting takes precedence; the workbench is asked when that gives no name.
  if (!zkut::Getenv("startlog", "", name) || name.empty())
    if (ZKUT_Workbench::Exists()) name = ZKUT_Workbench::StartLog().Text();
  if (name.empty()) return;
  std::ifstream in(name, std::ios::binary);
  if (!in) return;
  std::string all = m_detail.Text();
  // The last, short block makes read() fail but still leaves a count, so the loop tests both. A
  // file of 600 bytes arrives as 254, 254 and 92 bytes, then a count of 0 ends the loop.
  char buffer[255];
  while (in.read(buffer, 254) || in.gcount() > 0) all.append(buffer, static_cast<size_t>(in.gcount()));
  m_detail = ZKST_String(CrLf(all));
}

// Turns the next free placeholder (1000 to 1002) into the button with the given id, labels it and
// shows it. The limit of three is firm: the next id, 1003, is the message text. Further buttons
// are dropped.
void KRV_MessageBox::AddButton(int id) {
  if (m_count >= 3) return;
  const int placeholder = 1000 + m_count;
  m_buttonIds[m_count] = id;
  // An id that is not in the table uses itself as the number of its label text.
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
  // The left edge of the first button and the right edge of the latest one give the span that
  // Layout and OnShowWindow work with.
  if (m_count == 0) m_firstLeft = r.left;
  m_lastRight = r.right;
  ++m_count;
}

// Buttons appear in table order, not bit order: style 0xE (0x2, 0x4 and 0x8) gives ids 6, 7 and 2.
// A style without button bits gets OK, so m_buttonIds[0] is set for OnInitDialog.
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
  m_icon = (m_style & 0x200)   ? IDI_QUESTION
           : (m_style & 0x100) ? IDI_ASTERISK
           : (m_style & 0x800) ? IDI_HAND
           : (m_style & 0x400) ? IDI_EXCLAMATION
                               : IDI_ASTERISK;
  static_cast<CStatic*>(GetDlgItem(kIcon))->SetIcon(plat::ui::SystemIcon(m_icon));
  SetButtons();
  auto* detail = static_cast<CEdit*>(GetDlgItem(kDetail));
  // A limit of 0 lifts the edit control's default limit, so a long log fits.
  detail->SetLimitText(0);
  if (m_detail.IsNotEmpty()) {
    std::string face = zkui::Text(23278).Text();
    // A Windows font face name holds at most 31 characters and its terminator.
    if (face.size() > 31) face.resize(31);
    // The font is a member because the edit control uses it without owning it; it has to live as
    // long as the control.
    m_detailFont.CreateFont(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                            PROOF_QUALITY, FIXED_PITCH | FF_MODERN, face.c_str());
    detail->SetFont(&m_detailFont);
    detail->SetWindowText(m_detail.c_str());
  } else {
    detail->ShowWindow(SW_HIDE);
  }
  Layout();
  CWnd* first = GetDlgItem(m_buttonIds[0]);
  SetDefID(static_cast<UINT>(m_buttonIds[0]));
  first->SetFocus();
  // FALSE tells the framework that the focus has been set here; TRUE would move it to the first
  // control in tab order.
  return FALSE;
}

// As wide as the longest line and as high as the line heights added up.
CSize KRV_MessageBox::GetMessageSize() {
  CClientDC dc(GetDlgItem(kText));
  CSize size;
  for (const std::string& line : Lines(m_text.Text())) {
    const CSize extent = dc.GetTextExtent(line.c_str());
    size.cx = std::max(size.cx, extent.cx);
    size.cy += extent.cy;
  }
  return size;
}

// The static takes the message's size; the icon sits at the first line; the
// detail area (when shown) is as wide as its longest line allows on the
// screen and lies below the text; the buttons come last; the box fits
// around them all and is centred on its owner.
void KRV_MessageBox::Layout() {
  CWnd* text = GetDlgItem(kText);
  CWnd* icon = GetDlgItem(kIcon);
  CWnd* detail = GetDlgItem(kDetail);
  CRect box;
  GetClientRect(&box);
  const CSize size = GetMessageSize();
  CRect textRect = ClientRectOf(this, text);
  textRect.right = textRect.left + size.cx + 10;
  textRect.bottom = textRect.top + size.cy;
  text->MoveWindow(&textRect);
  const CRect iconRect = ClientRectOf(this, icon);
  // Whatever follows starts below the taller of text and icon, so a one-line message does not run
  // into the icon.
  int bottom = std::max(textRect.bottom, iconRect.bottom);
  int right = textRect.right;
  if (detail->IsWindowVisible()) {
    CRect editRect = ClientRectOf(this, detail);
    CClientDC dc(detail);
    LONG widest = 0;
    for (const std::string& line : Lines(m_detail.Text())) widest = std::max(widest, dc.GetTextExtent(line.c_str()).cx);
    CRect screen(0, 0, 1024, 768);
    plat::ui::AvailableScreenRect(this, &screen);
    // Room for the frame and the scroll bar beside the longest line.
    const LONG wanted = widest + 2 * kMargin + 24;
    // The limit is at least the present width, so the area can grow but not shrink. With left edge
    // 10, width 300 and a screen 1024 wide it is 1024 - 20 - 40 = 964; a longest line of 500 asks
    // for 544 and gets it, one of 1200 gets 964.
    const LONG most = std::max<LONG>(editRect.Width(), screen.Width() - 2 * editRect.left - 40);
    if (wanted > editRect.Width()) editRect.right = editRect.left + std::min(wanted, most);
    editRect.OffsetRect(0, bottom + 6 - editRect.top);
    detail->MoveWindow(&editRect);
    bottom = editRect.bottom;
    right = std::max(right, editRect.right);
  }
  int buttonsBottom = bottom;
  for (int i = 0; i < m_count; ++i) {
    CWnd* b = GetDlgItem(m_buttonIds[i]);
    CRect r = ClientRectOf(this, b);
    // The buttons move only vertically here, so m_firstLeft and m_lastRight stay valid until
    // OnShowWindow centres the row.
    r.OffsetRect(0, bottom + kMargin - r.top);
    b->MoveWindow(&r);
    buttonsBottom = r.bottom;
  }
  const int width = std::max<int>(m_lastRight - m_firstLeft + 40, right + kMargin);
  MoveWindow(0, 0, width, buttonsBottom + kMargin);
  CenterWindow(m_pParentWnd);
  (void)box;
}

void KRV_MessageBox::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  if (!show || m_count == 0) return;
  CRect box;
  GetClientRect(&box);
  // Centres the button row. In a client area 400 wide, buttons from 20 to 220 give (400 - 200) / 2
  // - 20 = 80 and end up from 100 to 300. The edges are updated afterwards, so showing the box
  // again at the same width shifts by 0.
  const int shift = (box.Width() - (m_lastRight - m_firstLeft)) / 2 - m_firstLeft;
  for (int i = 0; i < m_count; ++i) {
    CWnd* b = GetDlgItem(m_buttonIds[i]);
    CRect r = ClientRectOf(this, b);
    r.OffsetRect(shift, 0);
    b->MoveWindow(&r);
  }
  m_firstLeft += shift;
  m_lastRight += shift;
  plat::ui::BringToTop(this);
}

// Style 1025 is 0x401: an OK button and the warning icon.
void KRV_MessageBox::OnMaxtextEdit() { ZKMessageBox(zkui::Text(23010), 1025); }

BOOL KRV_MessageBox::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (id == kDetail && HIWORD(wParam) == EN_MAXTEXT) {
    OnMaxtextEdit();
    return TRUE;
  }
  // The status is set before OnOK, which passes it to EndDialog. Cancel is left to the base class,
  // which routes it to OnCancel.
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

// Translates a button id to the manager's status; an id without a case, including 1, counts as OK.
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

// These return the raw button id, not the status MapStatus gives.
unsigned ZKMessageBox(long number, int style) { return KRV_MessageBox(number, style, 0).Status(); }
unsigned ZKMessageBox(const ZKST_String& text, int style) { return KRV_MessageBox(text, style, 0).Status(); }
