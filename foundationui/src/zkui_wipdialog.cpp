/*
 * Runs the one work-in-progress window, with its message pane, current activity and four nested
 * progress bars. The static methods may be called from other threads: Delegate creates the dialog
 * when needed, switches to the GUI thread and calls the matching Do method there. The state is
 * static, so the level, line count and pause setting outlive a window that is destroyed and made
 * again. Two recursive locks guard the thread and dialog pointers, and two events report that the
 * window has come or gone.
 */
#include "zkui_wipdialog.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "plat/ui/controls.h"
#include "plat/ui/messagebox.h"
#include "plat/ui/qtsupport.h"
#include "plat/ui/runonuithread.h"
#include "plat/ui/trace.h"
#include "zkfc_hooks.h"
#include "zkui_module.h"
#include "zkui_processing.h"
#include "zkut_lock.h"
#include "zkut_runtimehooks.h"
#include "zkut_wiprouter.h"
#include "zkut_workbench.h"
#include "zkwz_processing.h"
#include "zkwz_progress.h"

namespace {
constexpr int kPane = 1307, kWhat = 1306, kBusy = 1311, kIdle = 1312, kClear = 1290, kPause = 1292, kTest = 1035;
// These three tables are indexed by progress level: level 2 uses label 1313, bar 1309 and marker
// 1004.
constexpr int kLabels[4] = {1300, 1303, 1313, 1317};
constexpr int kBars[4] = {1301, 1304, 1309, 1316};
constexpr int kMarkers[4] = {1002, 1003, 1004, 1005};

// A pump runs only at the outermost level: a queued call that runs inside a
// pump does not pump again, so a flood of calls cannot nest without bound.
thread_local int t_pumping = 0;

// A message as the pane shows it: NUL bytes replaced, line ends made CR LF,
// a very long text cut (at a character boundary) and marked.
std::string PaneText(const std::string& in, long& lines) {
  std::string s = in;
  if (s.size() > ZKUI_WipDialog::kMaxMessageBytes) {
    // A byte of the form 10xxxxxx continues a UTF-8 character. If the first byte to be cut off is
    // one, the cut moves back to the start of that character, which is then dropped whole.
    size_t n = ZKUI_WipDialog::kMaxMessageBytes;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    s.resize(n);
    s += " ...";
  }
  std::string out;
  out.reserve(s.size() + 2);
  // Counting starts at 1 because a line end is appended to the result: "a\nb" becomes "a\r\nb\r\n"
  // and counts as 2. Callers that fill a one-line field take the last two bytes off again.
  lines = 1;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '\0') {
      out += "\xEF\xBF\xBD";
    } else if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
      out += "\r\n";
      ++i;
      ++lines;
    } else if (c == '\n' || c == '\r') {
      out += "\r\n";
      ++lines;
    } else {
      out += c;
    }
  }
  return out + "\r\n";
}

// Character index (in the text's UTF-16 units, as the edit control counts)
// of line k; the byte offset is what the pane text is cut at.
size_t LineOffset(const std::string& text, long k) {
  // For "a\r\nb\r\nc\r\n" and k = 2 the position goes from 0 to 3 to 6. With too few lines the
  // result is the text's size, which substr accepts and answers with an empty string.
  size_t pos = 0;
  for (long i = 0; i < k; ++i) {
    size_t next = text.find("\r\n", pos);
    if (next == std::string::npos) return text.size();
    pos = next + 2;
  }
  return pos;
}

CEdit* Edit(CWnd* w, int id) { return static_cast<CEdit*>(w->GetDlgItem(id)); }
CProgressCtrl* Bar(CWnd* w, int level) { return static_cast<CProgressCtrl*>(w->GetDlgItem(kBars[level])); }
}  // namespace

// ---- class-wide state ----
ZKUI_WipThread* volatile ZKUI_WipThread::m_theThread = nullptr;
ZKUI_WipDialog* volatile ZKUI_WipDialog::m_theDialog = nullptr;
// The number of operations open in the window; it also indents the messages.
volatile long ZKUI_WipDialog::m_level = 0;
int ZKUI_WipDialog::m_autoActivate = 0;
int ZKUI_WipDialog::m_disableClose = 1;
int ZKUI_WipDialog::m_show = 1;
// Lines now in the pane, the cut line included. It has to match the pane's text, because the
// trimming in DoWipMessage is calculated from it.
long ZKUI_WipDialog::m_nLines = 0;
// The six arrays below hold one entry per bar. Last position, step and high bound are in the bar's
// own units, which are hundredths of the caller's when the scale is 100; a scale of 0 means
// unscaled.
int ZKUI_WipDialog::m_progressLastPos[4] = {};
int ZKUI_WipDialog::m_progressStep[4] = {};
int ZKUI_WipDialog::m_progressHighBound[4] = {};
int ZKUI_WipDialog::m_progressScale[4] = {};
// What is left over from scaled steps, in the caller's units and below the scale.
int ZKUI_WipDialog::m_progressStepCount[4] = {};
int ZKUI_WipDialog::m_progressRawStep[4] = {};
ZKWZ_WipStatusBar* ZKUI_WipDialog::m_statusBar = nullptr;
ZKWZ_ProcessingIndicator* ZKUI_WipDialog::m_processingIndicator = nullptr;
unsigned ZKUI_WipDialog::m_mainThreadID = 0;
int ZKUI_WipDialog::m_traceProgress = 0;
int ZKUI_WipDialog::m_showProgress = 0;
// 0 or less means no limit; the first message replaces this with the environment's setting.
long ZKUI_WipDialog::m_maxHistoryLines = -1;
int ZKUI_WipDialog::m_firstMessage = 1;
int ZKUI_WipDialog::m_cutLinePresent = 0;
int ZKUI_WipDialog::m_paused = 0;
ZKST_String ZKUI_WipDialog::m_cutLine;
// Recursive because a holder can take them again: CreateTheThread holds the thread lock while the
// constructor takes it, and DestroyWindow holds the dialog lock while the destructor does.
std::recursive_mutex ZKUI_WipDialog::m_threadLock;
std::recursive_mutex ZKUI_WipDialog::m_dialogLock;
ZKUI_WipEvent ZKUI_WipDialog::m_created;
ZKUI_WipEvent ZKUI_WipDialog::m_destroyed;

// ---- events ----
void ZKUI_WipEvent::Set() {
  std::lock_guard<std::mutex> g(m_mu);
  m_set = true;
}
void ZKUI_WipEvent::Reset() {
  std::lock_guard<std::mutex> g(m_mu);
  m_set = false;
}
// Reads and clears the event in one locked step, so one Set satisfies one waiter.
bool ZKUI_WipEvent::TryConsume() {
  std::lock_guard<std::mutex> g(m_mu);
  bool was = m_set;
  m_set = false;
  return was;
}

// ---- the thread object ----
ZKUI_WipThread::ZKUI_WipThread() {
  // The object publishes itself, which is why CreateTheThread can ignore the result of new.
  ZKUI_WipLock lock(ZKUI_WipDialog::m_threadLock);
  m_theThread = this;
}

ZKUI_WipThread::~ZKUI_WipThread() {
  ZKUI_WipLock lock(ZKUI_WipDialog::m_threadLock);
  if (m_theThread == this) m_theThread = nullptr;
}

// Starts no thread of its own: the dialog is made on the GUI thread. A repeated call while the
// dialog exists changes nothing; after the dialog has gone it makes a new one.
bool ZKUI_WipThread::CreateThread() {
  return plat::ui::RunOnUiThread([this] {
    if (m_running && ZKUI_WipDialog::TheDialog()) return true;
    ++m_starts;
    m_running = InitInstance();
    return m_running;
  });
}

bool ZKUI_WipThread::InitInstance() {
  m_pMainWnd = ZKUI_WipDialog::CreateTheDialog();
  return m_pMainWnd != nullptr;
}

// The running flag is cleared first. Destroy leads to DestroyWindow, which calls back here while
// the flag is set, so the two would otherwise call each other again.
int ZKUI_WipThread::ExitInstance() {
  m_running = false;
  m_pMainWnd = nullptr;
  ZKUI_WipDialog::Destroy();
  return 0;
}

void ZKUI_WipThread::CreateTheThread() {
  ZKUI_WipLock lock(ZKUI_WipDialog::m_threadLock);
  if (!m_theThread) new ZKUI_WipThread;
}

void ZKUI_WipThread::DeleteTheThread() {
  ZKUI_WipLock lock(ZKUI_WipDialog::m_threadLock);
  delete m_theThread;
  m_theThread = nullptr;
}

ZKUI_WipThread* ZKUI_WipThread::TheThread() {
  ZKUI_WipLock lock(ZKUI_WipDialog::m_threadLock);
  return m_theThread;
}

ZKUI_WipDialog* ZKUI_WipThread::TheDialog() { return ZKUI_WipDialog::TheDialog(); }

// ---- the dialog object ----
ZKUI_WipDialog::ZKUI_WipDialog() : CDialog(23000, nullptr) {}

ZKUI_WipDialog::~ZKUI_WipDialog() {
  ZKUI_WipLock lock(m_dialogLock);
  // The pointer is cleared only if it still refers to this object, so a successor is left alone.
  if (m_theDialog == this) m_theDialog = nullptr;
}

void ZKUI_WipDialog::SendWipMessage(const ZKST_String& text, long indent, long flags) { WipMessage(text, indent, flags); }
void ZKUI_WipDialog::SendWipMessageNumber(long number, long indent, long flags) {
  WipMessageNumber(number, indent, flags);
}

ZKUI_WipDialog* ZKUI_WipDialog::TheDialog() {
  ZKUI_WipLock lock(m_dialogLock);
  return m_theDialog;
}

void ZKUI_WipDialog::TheDialog(ZKUI_WipDialog* dialog) {
  ZKUI_WipLock lock(m_dialogLock);
  m_theDialog = dialog;
}

// Returns the new dialog, or null both when one exists already and when the window cannot be
// created. In the second case the pointer is taken back and the object deleted.
ZKUI_WipDialog* ZKUI_WipDialog::CreateTheDialog() {
  ZKUI_WipLock lock(m_dialogLock);
  if (m_theDialog) return nullptr;
  auto* d = new ZKUI_WipDialog;
  m_theDialog = d;
  if (!d->Create(23000, nullptr)) {
    m_theDialog = nullptr;
    delete d;
    return nullptr;
  }
  m_created.Set();
  m_destroyed.Reset();
  return d;
}

BOOL ZKUI_WipDialog::Create(UINT templateId, CWnd* parent) {
  // An existing window counts as success, so the Do methods can call this as a check before they
  // use the controls.
  if (GetSafeHwnd()) return TRUE;
  if (!CDialog::Create(templateId, parent)) return FALSE;
  ShowWindow(SW_HIDE);  // hidden until something shows it
  return TRUE;
}

BOOL ZKUI_WipDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  CenterWindow();
  Edit(this, kPane)->SetLimitText(0);
  static_cast<CStatic*>(GetDlgItem(kBusy))->SetIcon(plat::ui::ActivityIcon(true));
  static_cast<CStatic*>(GetDlgItem(kIdle))->SetIcon(plat::ui::ActivityIcon(false));
  GetDlgItem(kBusy)->ShowWindow(SW_HIDE);
  GetDlgItem(kIdle)->ShowWindow(SW_SHOW);
  // The pause state is static, so a window made again while paused has to start with the caption
  // for resuming.
  GetDlgItem(kPause)->SetWindowText(zkui::Text(m_paused ? 26510 : 26509).c_str());
  for (int level = 0; level < 4; ++level) {
    GetDlgItem(kLabels[level])->ShowWindow(SW_HIDE);
    GetDlgItem(kBars[level])->ShowWindow(SW_HIDE);
    GetDlgItem(kMarkers[level])->ShowWindow(SW_HIDE);
  }
  SizeBox(-1);
  m_nIDHelp = 23000;
  return TRUE;
}

BOOL ZKUI_WipDialog::DestroyWindow() {
  ZKUI_WipThread* thread = nullptr;
  BOOL result;
  {
    ZKUI_WipLock lock(m_dialogLock);
    m_created.Reset();
    m_theDialog = nullptr;
    // PostNcDestroy has deleted this object when the call returns. From here on the code may use
    // only locals and static members.
    result = CDialog::DestroyWindow();  // the object deletes itself (PostNcDestroy)
    m_destroyed.Set();
  }
  // The thread's main window is gone: its run ends.
  {
    // Taken after the dialog lock has been released, so this method does not hold both at once.
    ZKUI_WipLock lock(m_threadLock);
    thread = ZKUI_WipThread::m_theThread;
  }
  if (thread && thread->m_running) thread->ExitInstance();
  return result;
}

// Requires an object made with new, as CreateTheDialog does.
void ZKUI_WipDialog::PostNcDestroy() { delete this; }

// Closing the window only hides it; the pane's text and the bars remain.
void ZKUI_WipDialog::OnOK() { Dismiss(); }
void ZKUI_WipDialog::OnCancel() { Dismiss(); }

BOOL ZKUI_WipDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (code == BN_CLICKED) {
    switch (id) {
      case kPause: OnWipPause(); return TRUE;
      case kClear: OnWipClear(); return TRUE;
      case kTest: return TRUE;
      case IDOK: OnOK(); return TRUE;
      case IDCANCEL: OnCancel(); return TRUE;
      case 57670:
        // The topic is derived from the template id: 0x20000 + 23000 = 154072.
        plat::ui::RecordHelpRequest({std::string(), 1, 0x20000 + 23000});
        return TRUE;
      default: break;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

// ---- delegation ----
template <class F>
void ZKUI_WipDialog::Delegate(F&& fn) {
  // Without a dialog the request is dropped silently. The dialog is looked up again on the GUI
  // thread because it may have been destroyed in between. The lambda refers to the caller's
  // arguments, so it has to finish before Delegate returns.
  if (!EnsureDialog()) return;
  plat::ui::RunOnUiThread([&] {
    if (ZKUI_WipDialog* d = TheDialog()) fn(*d);
    PumpMessages();
  });
}

// Returns whether a dialog exists, making the thread object and the window on first use. False
// means there is no window system or the window could not be created.
bool ZKUI_WipDialog::EnsureDialog() {
  if (TheDialog()) return true;
  // Without a window system only the batch channel and the log show progress.
  if (!plat::ui::HaveWindowSystem()) return false;
  ZKUI_WipThread* thread = ZKUI_WipThread::TheThread();
  if (!thread) {
    // Records the caller that first needs the window, not the GUI thread.
    m_mainThreadID = static_cast<unsigned>(::gettid());
    ZKUI_WipThread::CreateTheThread();
    thread = ZKUI_WipThread::TheThread();
  }
  if (!thread || !thread->CreateThread()) return false;  // no dialog: nothing to wait for
  return WaitPumping(m_created);
}

bool ZKUI_WipDialog::WaitPumping(ZKUI_WipEvent& event) {
  // The window is made on the GUI thread before the start returns: once the
  // dialog exists (or can no longer come) there is nothing to wait for.
  while (!event.TryConsume()) {
    // The event may have been consumed by another waiter, so the dialog pointer is checked as
    // well; otherwise this loop could wait for a signal that is already spent.
    if (&event == &m_created && TheDialog()) return true;
    if (&event == &m_destroyed && !TheDialog()) return true;
    ZKUI_WipThread* thread = ZKUI_WipThread::TheThread();
    if (&event == &m_created && (!thread || !thread->IsRunning())) return false;
    PumpMessages();
  }
  return true;
}

void ZKUI_WipDialog::PumpMessages() {
  // Off the GUI thread there is nothing to pump here; a call made from inside a pump returns at
  // once.
  if (t_pumping > 0 || !plat::ui::OnGuiThread()) return;
  ++t_pumping;
  plat::ui::PumpPending();
  --t_pumping;
}

void ZKUI_WipDialog::Display() { Delegate([](ZKUI_WipDialog& d) { d.DoDisplay(); }); }
void ZKUI_WipDialog::Dismiss() { Delegate([](ZKUI_WipDialog& d) { d.DoDismiss(); }); }
void ZKUI_WipDialog::SetTitle(const ZKST_String& text) { Delegate([&](ZKUI_WipDialog& d) { d.DoSetTitle(text); }); }
void ZKUI_WipDialog::ProcessingWhat(const ZKST_String& text, long flags) {
  Delegate([&](ZKUI_WipDialog& d) { d.DoProcessingWhat(text, flags); });
}
void ZKUI_WipDialog::ProcessingComplete(long flags) {
  // The level goes down whether or not a window exists.
  if (!EnsureDialog()) {
    m_level = m_level - 1;
    return;
  }
  Delegate([&](ZKUI_WipDialog& d) { d.DoProcessingComplete(flags); });
}
void ZKUI_WipDialog::WipMessage(const ZKST_String& text, long indent, long flags) {
  Delegate([&](ZKUI_WipDialog& d) { d.DoWipMessage(text, indent, flags); });
}
void ZKUI_WipDialog::WipMessageNumber(long number, long indent, long flags) {
  Delegate([&](ZKUI_WipDialog& d) { d.DoWipMessage(number, indent, flags); });
}
void ZKUI_WipDialog::ClearWipMessages() { Delegate([](ZKUI_WipDialog& d) { d.DoClearWipMessages(); }); }
void ZKUI_WipDialog::InitProgress(long level, const ZKST_String& text, int low, int high, int step) {
  Delegate([&](ZKUI_WipDialog& d) { d.DoInitProgress(level, text, low, high, step); });
}
void ZKUI_WipDialog::InitProgress(long level, long number, int low, int high, int step) {
  Delegate([&](ZKUI_WipDialog& d) {
    d.DoInitProgress(level, zkui::TextOrPlaceholder(static_cast<unsigned long>(number)), low, high, step);
  });
}
void ZKUI_WipDialog::ProgressRange(long level, int low, int high, int step) {
  Delegate([&](ZKUI_WipDialog& d) { d.DoProgressRange(level, low, high, step); });
}
void ZKUI_WipDialog::ProgressPosition(long level, int position) {
  Delegate([&](ZKUI_WipDialog& d) { d.DoProgressPosition(level, position); });
}
void ZKUI_WipDialog::StepProgress(long level) { Delegate([&](ZKUI_WipDialog& d) { d.DoStepProgress(level); }); }
void ZKUI_WipDialog::ClearProgress(long level) { Delegate([&](ZKUI_WipDialog& d) { d.DoClearProgress(level); }); }
void ZKUI_WipDialog::AutoActivate(int flag) { Delegate([&](ZKUI_WipDialog& d) { d.DoSetAutoActivate(flag); }); }
void ZKUI_WipDialog::DisableClose(int flag) { Delegate([&](ZKUI_WipDialog& d) { d.DoDisableClose(flag); }); }

void ZKUI_WipDialog::Destroy() {
  // Without this test Delegate would create a dialog merely to destroy it.
  if (!TheDialog()) return;
  Delegate([](ZKUI_WipDialog& d) { d.DestroyWindow(); });
  WaitPumping(m_destroyed);
}

long ZKUI_WipDialog::IsCreated() {
  ZKUI_WipDialog* d = TheDialog();
  return d && d->GetSafeHwnd() ? 1 : 0;
}

long ZKUI_WipDialog::IsVisible() {
  // Asking about visibility does not create the window. The dialog is fetched again on the GUI
  // thread, as it may have gone by then.
  if (!TheDialog()) return 0;
  return plat::ui::RunOnUiThread([] {
    ZKUI_WipDialog* d = TheDialog();
    return d && d->GetSafeHwnd() && d->IsWindowVisible() ? 1L : 0L;
  });
}

void ZKUI_WipDialog::ClearAllProgress() {
  if (!TheDialog()) return;
  // Runs from the innermost level outwards, because DoClearProgress shrinks the window to the
  // level below. From level 2 the window is sized for 1, then 0, then for no open bar.
  for (long level = ZKWZ_Progress::CurrentLevel(); level >= 0; --level) ClearProgress(level);
}

long ZKUI_WipDialog::CurrentProgressLevel() { return ZKWZ_Progress::CurrentLevel(); }

// May return null, for instance without a window system.
ZKWZ_Wip* ZKUI_WipDialog::CreateWip() {
  if (!IsCreated() && !TheDialog()) EnsureDialog();
  return TheDialog();
}

// ---- on the window's thread ----
void ZKUI_WipDialog::ShowActivated() {
  ShowWindow(SW_SHOW);
  SetFocus();
}

void ZKUI_WipDialog::DoDisplay() {
  if (GetSafeHwnd() && !IsWindowVisible()) ShowActivated();
}

void ZKUI_WipDialog::DoDismiss() {
  if (IsWindowVisible()) ShowWindow(SW_HIDE);
}

void ZKUI_WipDialog::DoSetTitle(const ZKST_String& text) { SetWindowText(text.c_str()); }

// Opens a level. Flag 0x4 keeps a hidden window hidden despite auto-activation, and 0x10 leaves
// the processing indicator off.
void ZKUI_WipDialog::DoProcessingWhat(const ZKST_String& text, long flags) {
  if (!Create(23000, nullptr)) return;
  if (!(flags & 0x4) && !IsWindowVisible() && m_autoActivate) ShowActivated();
  long lines = 0;
  std::string shown = PaneText(text.Text(), lines);
  // PaneText ends with a line end the one-line field does not want.
  shown.resize(shown.size() - 2);
  SetDlgItemText(kWhat, shown.c_str());
  if (text.IsNotEmpty()) {
    ZKUT_WipRouter::WipMessage(text);
    if (m_statusBar) m_statusBar->StatusText(text);
  }
  // Tested before the level is raised, so only the outermost operation switches to the busy icon
  // and starts the indicator.
  if (m_level == 0) {
    GetDlgItem(kIdle)->ShowWindow(SW_HIDE);
    GetDlgItem(kBusy)->ShowWindow(SW_SHOW);
    if (!(flags & 0x10) && m_processingIndicator) m_processingIndicator->Start();
  }
  m_level = m_level + 1;
}

void ZKUI_WipDialog::DoProcessingComplete(long flags) {
  m_level = m_level - 1;
  // Bit 0x10000 still being set means Successful was not called. Message 7825 then appears at the
  // outermost level, or at an inner one with 0x8. Message 7826 needs success, the outermost level
  // and more than one counted message. An operation going from level 2 to 1 without 0x8 reports
  // nothing.
  if ((flags & 0x10000) && (m_level == 0 || (flags & 0x8))) {
    ZKUT_WipRouter::WipMessage(zkui::TextOrPlaceholder(7825));
  } else if (!(flags & 0x10000) && m_level == 0 && ZKUI_Processing::WipMessageCount() > 1) {
    ZKUT_WipRouter::WipMessage(zkui::TextOrPlaceholder(7826));
  }
  // Not a test for 0 alone, since the level is lowered unconditionally and can pass below it.
  if (m_level <= 0) {
    GetDlgItem(kBusy)->ShowWindow(SW_HIDE);
    GetDlgItem(kIdle)->ShowWindow(SW_SHOW);
    if (m_processingIndicator) m_processingIndicator->Stop();
  }
  SetDlgItemText(kWhat, "");
  if (m_statusBar) {
    // The status bar returns to the text of the operation still on the stack, or to an empty text.
    auto* last = dynamic_cast<ZKUI_Processing*>(ZKWZ_Processing::Current());
    m_statusBar->StatusText(last ? last->What() : ZKST_String());
  }
  // Flag 0x1 asks for the window to be closed; bit 0x40000 says it was open before the operation
  // began, and then it stays.
  if ((flags & 0x1) && !(flags & 0x40000)) DoDismiss();
}

void ZKUI_WipDialog::DoWipMessage(const ZKST_String& text, long indent, long flags) {
  // The history limit is read once, so a later change of the setting has no effect.
  if (m_firstMessage) {
    m_firstMessage = 0;
    m_maxHistoryLines = zkfc::GetEnvInt("max_wip_history_lines", -1);
  }
  // The window flag is read with every message, so a client that turns it on
  // later is shown from then on; the pause button holds messages back.
  {
    ZKUT_Lock lock;
    m_show = !m_paused && (zkut::WipFlags() & 2) ? 1 : 0;
  }
  // A message refused here is dropped, not queued: resuming does not bring it back.
  if (!m_show) return;
  if (!Create(23000, nullptr)) return;
  if (!(flags & 0x1) && !IsWindowVisible() && m_autoActivate) ShowActivated();
  CEdit* pane = Edit(this, kPane);
  long lines = 0;
  // Two blanks per level: indent 1 at level 2 gives 6. The clamp keeps a negative sum from
  // becoming a huge length and limits the indent to 128 blanks. Only the first line of a message
  // is indented.
  std::string line(static_cast<size_t>(std::clamp<long>(indent + m_level, 0, 64)) * 2, ' ');
  line += PaneText(text.Text(), lines);
  if (m_maxHistoryLines > 0 && m_nLines > m_maxHistoryLines) {
    // Keep the last max - 1 lines under the cut line; the new one makes max.
    CString all;
    pane->GetWindowText(all);
    const std::string whole = all.str();
    // The extra 1 makes room for the cut line. With a limit of 100 and 101 lines in the pane, k is
    // 2: two lines go, 99 stay, and the cut line brings the count to 100 before the new message is
    // added. On the next trim the old cut line is among the two that go.
    const long k = m_nLines + 1 - m_maxHistoryLines;
    if (!m_cutLine.IsNotEmpty()) m_cutLine = zkui::Text(23044) + "\r\n";
    const std::string kept = m_cutLine.Text() + whole.substr(LineOffset(whole, k));
    pane->SetWindowText((kept + line).c_str());
    m_nLines = m_maxHistoryLines;
    m_cutLinePresent = 1;
  } else {
    pane->AppendText(line.c_str());
  }
  m_nLines += lines;
  // Messages sent outside an operation are not counted; DoProcessingComplete uses the count to
  // choose its closing message.
  if (ZKWZ_Processing::CurrentLevel() >= 0) ZKUI_Processing::IncrWipMessageCount();
}

void ZKUI_WipDialog::DoWipMessage(long number, long indent, long flags) {
  // A lookup or display that throws a standard exception costs this message, not the operation
  // that reported it.
  try {
    DoWipMessage(zkui::TextOrPlaceholder(static_cast<unsigned long>(number)), indent, flags);
  } catch (const std::exception& e) {
    plat::ui::Trace(std::string("work-in-progress message dropped: ") + e.what());
  }
}

void ZKUI_WipDialog::DoClearWipMessages() { OnWipClear(); }

void ZKUI_WipDialog::OnWipClear() {
  Edit(this, kPane)->SetWindowText("");
  m_nLines = 0;
}

void ZKUI_WipDialog::OnWipPause() {
  if (!m_paused) {
    // The notice has to come before the flag is set, because DoWipMessage drops messages while
    // paused.
    DoWipMessage(zkui::TextOrPlaceholder(26511), 0, 0);
    m_paused = 1;
    m_show = 0;
    {
      ZKUT_Lock lock;
      if (ZKUT_Workbench::Exists()) ZKUT_Workbench::SetWipWindow(0);
    }
    SetDlgItemText(kPause, zkui::Text(26510).c_str());
  } else {
    // On resuming the order is reversed: pause flag and window flag are restored first, as
    // DoWipMessage works out m_show from both and would otherwise drop the notice.
    m_paused = 0;
    m_show = 1;
    {
      ZKUT_Lock lock;
      if (ZKUT_Workbench::Exists()) ZKUT_Workbench::SetWipWindow(1);
    }
    DoWipMessage(zkui::TextOrPlaceholder(26512), 0, 0);
    SetDlgItemText(kPause, zkui::Text(26509).c_str());
  }
}

// ---- progress bars ----
int ZKUI_WipDialog::BarLevel(long level) {
  // A level of -1 stands for the number of open operations. Whatever lies outside 0 to 3 falls
  // back to the current progress level, and if that has no bar either the result is -1 and the
  // callers do nothing. With -1, five open operations and progress level 1, bar 1 is used.
  if (level == -1) level = m_level;
  if (level < 0 || level > 3) level = ZKWZ_Progress::CurrentLevel();
  return level >= 0 && level <= 3 ? static_cast<int>(level) : -1;
}

void ZKUI_WipDialog::DoInitProgress(long level, const ZKST_String& text, int low, int high, int step) {
  if (level == -1) level = m_level;
  // A level without a bar takes bar 0 here, whereas BarLevel would try the current progress level.
  if (level < 0 || level > 3) level = 0;
  if (!IsWindowVisible() && m_autoActivate) DoDisplay();
  const int l = static_cast<int>(level);
  long lines = 0;
  std::string shown = PaneText(text.Text(), lines);
  shown.resize(shown.size() - 2);
  SetDlgItemText(kLabels[l], shown.c_str());
  GetDlgItem(kLabels[l])->ShowWindow(SW_SHOW);
  DoProgressRange(l, low, high, step);
  // Comes last and extends the window far enough to uncover this level's bar.
  SizeBox(l);
}

void ZKUI_WipDialog::DoProgressRange(long level, int low, int high, int step) {
  if (level == -1) level = ZKWZ_Progress::CurrentLevel();
  if (level < 0 || level > 3) level = 0;
  const int l = static_cast<int>(level);
  // A range given upside down is taken the right way round; a step below 1 is 1.
  if (high < low) std::swap(low, high);
  if (step < 1) step = 1;
  // Kept before the scaling below, so that DoStepProgress can add up the exact steps.
  m_progressRawStep[l] = step;
  // A range of 0 to 100000 with step 250 becomes 0 to 1000 with step 2. A step of 50 would become
  // 0 and is raised to 1, so the bar keeps a usable step.
  if (high > 65535) {
    low /= 100;
    high /= 100;
    step /= 100;
    if (step == 0) step = 1;
    m_progressScale[l] = 100;
  } else {
    m_progressScale[l] = 0;
  }
  m_progressStepCount[l] = 0;
  CProgressCtrl* bar = Bar(this, l);
  bar->SetRange32(low, high);
  bar->SetPos(low);
  bar->SetStep(step);
  bar->EnableWindow(TRUE);
  bar->ShowWindow(SW_SHOW);
  m_progressLastPos[l] = low;
  m_progressStep[l] = step;
  m_progressHighBound[l] = high;
}

void ZKUI_WipDialog::DoProgressPosition(long level, int position) {
  const int l = BarLevel(level);
  if (l < 0) return;
  // 64 bits keep the difference from the last position from overflowing.
  int64_t pos = position;
  if (m_progressScale[l] == 100) pos /= 100;
  if (pos > m_progressHighBound[l]) pos = m_progressHighBound[l];
  // Redraws only after at least one step forward: with step 5 and last position 20, position 24 is
  // ignored and 25 is shown. A lower position does not move the bar back; a new range does.
  if (pos - m_progressLastPos[l] >= m_progressStep[l]) {
    Bar(this, l)->SetPos(static_cast<int>(pos));
    m_progressLastPos[l] = static_cast<int>(pos);
  }
}

void ZKUI_WipDialog::DoStepProgress(long level) {
  const int l = BarLevel(level);
  if (l < 0) return;
  int64_t advance = m_progressStep[l];
  if (m_progressScale[l]) {
    // A scaled bar advances by the caller's step over the scale: the
    // remainder is kept until it makes a whole unit of the bar.
    const int64_t units = int64_t(m_progressStepCount[l]) + m_progressRawStep[l];
    advance = units / m_progressScale[l];
    m_progressStepCount[l] = static_cast<int>(units % m_progressScale[l]);
    if (advance == 0) return;
  }
  const int64_t next = int64_t(m_progressLastPos[l]) + advance;
  // Extra steps leave the bar at its end, and storing the capped value keeps the last position
  // within the range.
  const int64_t shown = std::min<int64_t>(next, m_progressHighBound[l]);
  Bar(this, l)->SetPos(static_cast<int>(shown));
  m_progressLastPos[l] = static_cast<int>(shown);
}

void ZKUI_WipDialog::DoClearProgress(long level) {
  if (level == -1) level = ZKWZ_Progress::CurrentLevel();
  // A level without a bar is ignored instead of being mapped to bar 0, which may belong to another
  // item.
  if (level < 0 || level > 3) return;
  const int l = static_cast<int>(level);
  CProgressCtrl* bar = Bar(this, l);
  bar->SetPos(m_progressHighBound[l]);
  bar->EnableWindow(FALSE);
  SetDlgItemText(kLabels[l], "");
  GetDlgItem(kLabels[l])->ShowWindow(SW_HIDE);
  bar->ShowWindow(SW_HIDE);
  // Clearing level 0 passes -1, the size for no open bar.
  SizeBox(l - 1);
}

void ZKUI_WipDialog::SizeBox(int k) {
  if (k < -1 || k > 3) return;
  int marker = kMarkers[0];
  // With no bar open the window still ends at the first marker, and bar 0 and its label follow
  // m_showProgress.
  if (k == -1) {
    const int show = m_showProgress ? SW_SHOW : SW_HIDE;
    GetDlgItem(kBars[0])->ShowWindow(show);
    GetDlgItem(kLabels[0])->ShowWindow(show);
  } else {
    marker = kMarkers[k];
  }
  // The window ends at the marker's lower right corner, in the window's own coordinates.
  CRect window, ref;
  GetWindowRect(&window);
  GetDlgItem(marker)->GetWindowRect(&ref);
  CRect client = ref;
  ScreenToClient(&client);
  // At least 1, so a marker placed outside the client area cannot produce a zero or negative size.
  const int width = std::max<int>(client.right, 1);
  const int height = std::max<int>(client.bottom, 1);
  MoveWindow(window.left, window.top, width, height);
}
