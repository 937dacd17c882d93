/*
 * Connects the SQL session with the worksheet's panes: it sends commands to the session and
 * receives output, prompts, logon requests and completion through static callbacks. Execute stores
 * a command in the history without its password and hands the full text to the session;
 * CompletionCallback later ends the run and frees the session for the next one. The busy flag of
 * the session guards both entry points. A logon answered beforehand waits in the pending fields
 * until LogonCallback uses it or the run ends.
 */
#include "qvwdoc.h"

#include <algorithm>
#include <cstring>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxabasiclogondlg.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/ui/messagebox.h"
#include "qvwapp.h"
#include "qvwchist.h"
#include "qvwsrvritem.h"

namespace {

// Every callback gets the document back from the context pointer, which was registered as this.
CQvwDoc* Doc(void* context) { return static_cast<CQvwDoc*>(context); }

// Copies text into a buffer, at most limit bytes and never half a UTF-8
// character, ends it with a NUL and answers the length.
uint32_t CopyText(const char* text, size_t length, char* buffer, size_t limit) {
  // The buffer must hold limit + 1 bytes, which is why callers pass its size less one. With limit
  // 4, the five bytes of "abcé" are cut to "abc": byte 4 continues a character, so n steps back to
  // that character's start.
  size_t n = std::min(length, limit);
  if (n < length)
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(buffer, text, n);
  buffer[n] = 0;
  return static_cast<uint32_t>(n);
}

bool StartsWithConnect(const std::string& s, size_t at) {
  static const char kWord[] = "connect";
  // The position must not lie past the end of s, or the unsigned difference wraps round.
  if (s.size() - at < 7) return false;
  for (size_t i = 0; i < 7; ++i)
    if (std::tolower(static_cast<unsigned char>(s[at + i])) != kWord[i]) return false;
  // The word must end here: "connect u" matches, "connection" does not.
  return at + 7 == s.size() || std::isspace(static_cast<unsigned char>(s[at + 7]));
}

}  // namespace

// ---- the prompt dialog ----

BOOL QvwPromptDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Filling the answer field may itself raise EN_CHANGE; the flag keeps that from counting as
  // typing by the user.
  initialising_ = true;
  SetDlgItemText(IDC_PROMPT, m_prompt);
  SetDlgItemText(IDC_ANSWER, m_answer);
  initialising_ = false;
  return TRUE;
}

BOOL QvwPromptDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == IDC_ANSWER && code == EN_CHANGE) {
    if (!initialising_) m_answerChanged = 1;
    return TRUE;
  }
  if (id == IDC_AUTO && code == BN_CLICKED) {
    // The button's own id is the dialog's result, which PromptCallback turns into the answer
    // "AUTO".
    EndDialog(IDC_AUTO);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void QvwPromptDlg::OnOK() {
  if (m_answerChanged) GetDlgItemText(IDC_ANSWER, m_answer);
  CDialog::OnOK();
}

// ---- the document ----

BOOL CQvwDoc::LaunchLoginDialog(QvxnString*, QvxnString*, QvxnString*, QvxaCredentialRole*, CoWubSes** session,
                                QvxaCredential** credential, BOOL, BOOL, int) {
  // No logon dialog is opened at this point. The credential starts blank with a session of its
  // own, and names and password are asked for when the session calls LogonCallback.
  QvxaCredential* made =
      AddCredential(std::make_unique<QvxaCredential>("", "", "", QVXA_ROLE_DEFAULT, std::make_unique<CoWubSes>(), FALSE));
  if (session) *session = made ? made->GetSession() : nullptr;
  if (credential) *credential = made;
  return made != nullptr;
}

void CQvwDoc::OnNewSession(QvxaCredential* credential) {
  CoWubSes* s = credential ? credential->GetSession() : nullptr;
  if (!s) {
    QmrAssertFailedLine(__FILE__, __LINE__);
    return;
  }
  // Stored before the callbacks are registered, since AsyncEventCallback needs session_ to be set.
  session_ = s;
  s->InitializeWorkSheet(AsyncEventCallback, this, OutputCallback, OutputEndCallback, SpoolStateCallback,
                         PromptCallback, LogonCallback);
  QvxaDBDoc::OnNewSession(credential);
}

void CQvwDoc::SetTitle(const CString& title) {
  if (!panes_) return;
  CString entry;
  const std::string file = panes_->EntryFile();
  if (file.empty()) {
    QvxnString m;
    m.LoadMessage(10026, "QVW", 0);
    entry = m;
  } else {
    size_t slash = file.find_last_of('/');
    entry = (slash == std::string::npos ? file : file.substr(slash + 1)).c_str();
  }
  // For the service DEMO and the file /tmp/a.sql the caption reads "QVW - DEMO - [a.sql]"; without
  // a file, a resource text stands between the brackets.
  std::string caption = plat::ui::AppName() + " - " + std::string(title) + " - [" + std::string(entry) + "]";
  panes_->SetCaption(caption);
}

CQvwSrvrItem* CQvwDoc::OnGetEmbeddedItem() {
  // Each call makes another item. The document owns it, so the pointer handed out must not be
  // deleted by the caller.
  serverItems_.push_back(std::make_unique<CQvwSrvrItem>(this));
  serverItems_.back()->SetEmbedded(TRUE);
  return serverItems_.back().get();
}

void CQvwDoc::UpdateTitleFromSession() {
  std::string svc;
  if (session_) session_->GetServiceFromWuvcn(&svc);
  SetTitle(svc.c_str());
}

BOOL CQvwDoc::SaveModified() {
  if (!panes_) return TRUE;
  // An unchanged or empty entry pane has nothing to lose, so no question is asked.
  if (!panes_->EntryModified() || panes_->EntryText().empty()) return TRUE;
  QvxnString text;
  if (panes_->EntryFile().empty()) {
    text.LoadMessage(10008, "QVW", 1);
  } else {
    QvxnString pattern;
    pattern.LoadMessage(10025, "QVW", 1);
    text.Format(pattern, panes_->EntryFile().c_str());
  }
  QvxnMsgDlg box(text);
  switch (box.DoModal(MB_YESNOCANCEL | MB_DEFBUTTON2)) {
    case IDYES:
      panes_->SendCommand(43005);
      // The save counts as done only if the pane is no longer marked as modified; otherwise the
      // answer is FALSE, as for Cancel.
      return !panes_->EntryModified();
    case IDNO:
      return TRUE;
    default:
      return FALSE;
  }
}

void CQvwDoc::AddToHistory(const QvxnString& command) {
  // A command over the limit is left out of the history but still run by Execute. The warning
  // appears once per document.
  if (command.GetLength() > m_longestCommand) {
    if (!m_longCommandWarningShown) {
      QvxnString head, tail;
      head.LoadMessage(1004, "QVW", 1);
      tail.LoadMessage(8002, "QVW", 0);
      CString detail;
      detail.Format(tail, m_longestCommand);
      QvxnString text = head;
      text += "\n";
      text += detail;
      QvxnMsgDlg box(text);
      box.DoModal(MB_OK);
      m_longCommandWarningShown = 1;
    }
    return;
  }
  m_history.Add(command);
  if (m_history.GetSize() > m_historyCapacity) m_history.RemoveAt(0);
  // This count keeps rising after the oldest entries are dropped. The history dialog compares it
  // with what it has shown to learn how many commands are new.
  ++m_commandsStored;
  // The position rests on the newest command. After three commands it is 2, so the first step back
  // gives index 1.
  m_recallPosition = static_cast<int32_t>(m_history.GetSize()) - 1;
  // An open history dialog follows at once.
  if (auto* dlg = QvxcModableDialog::Find<QvwCmdHist>(); dlg && dlg->Doc() == this) dlg->Refresh();
}

CString CQvwDoc::GetPreviousCommand() {
  // At the oldest command the answer is empty and the position stays, so a following step forward
  // still works.
  if (m_recallPosition <= 0 || m_recallPosition > m_history.GetSize()) return {};
  --m_recallPosition;
  return m_history[m_recallPosition];
}

CString CQvwDoc::GetNextCommand() {
  // At the newest command, or with an empty history, the answer is empty and the position stays.
  if (m_recallPosition >= m_history.GetSize() - 1) return {};
  ++m_recallPosition;
  return m_history[m_recallPosition];
}

void CQvwDoc::Execute(const CString& text) {
  // Tested before the history is touched, so a command refused during a run is not recorded.
  if (!session_ || session_->m_nBusy) return;
  // The history keeps the command as the display would show it: without a
  // password typed into a connect line.
  AddToHistory(QvxnString(HidePassword(text)));
  // The session gets the text as typed, password included, because it needs it to log on.
  ExecuteBuffer(text);
}

void CQvwDoc::ExecuteBuffer(const CString& text) {
  if (!session_ || session_->m_nBusy) return;
  // Counted before the call, because a short run can complete inside it and CompletionCallback
  // then lowers the count. If the run is refused, the count is taken back here.
  ++waitDepth_;
  // A long run goes on from the event pump (43999) and completes later.
  if (session_->ExecuteBuffer(std::string_view(text, text.GetLength()), CompletionCallback, this) != 0) {
    --waitDepth_;
    ClearPendingLogon();
  }
}

namespace {
void Wipe(CString& s) {
  if (s.IsEmpty()) return;
  char* p = s.GetBuffer(s.GetLength());
  // The characters are overwritten before the length becomes 0; assigning an empty string would
  // not promise that.
  for (int i = 0; i < s.GetLength(); ++i) p[i] = 0;
  s.ReleaseBuffer(0);
}
}  // namespace

// Keeps the answers of a logon dialog for the next run. They serve one LogonCallback at most, and
// are wiped when a run completes or fails to start.
void CQvwDoc::SetPendingLogon(const CString& user, const CString& password, const CString& service, int role) {
  ClearPendingLogon();
  pendingLogon_ = true;
  pendingUser_ = user;
  pendingPassword_ = password;
  pendingService_ = service;
  pendingRole_ = role;
}

void CQvwDoc::ClearPendingLogon() {
  pendingLogon_ = false;
  Wipe(pendingPassword_);
  pendingUser_ = pendingService_ = "";
  pendingRole_ = 0;
}

// A quick test that may say yes too often: "reconnect" passes although no line begins with the
// word. A no is certain, and lets HidePassword return the text unsplit.
bool CQvwDoc::MayHoldConnect(const CString& text) {
  // Each "c" and each "C" is found with memchr (output runs to megabytes, and
  // a search for either of two bytes goes a byte at a time).
  const char* const begin = text;
  const char* const end = begin + text.GetLength();
  auto next = [end](const char* from, char ch) {
    return from < end ? static_cast<const char*>(std::memchr(from, ch, size_t(end - from))) : nullptr;
  };
  const char* lower = next(begin, 'c');
  const char* upper = next(begin, 'C');
  while (lower || upper) {
    // The earlier of the two finds is tested and only that one moves on, so neither letter's
    // search goes over the same bytes twice.
    const char* at = !upper || (lower && lower < upper) ? lower : upper;
    // Eight bytes are enough: the seven letters and the character that must end the word.
    if (StartsWithConnect(std::string(at, std::min<size_t>(8, size_t(end - at))), 0)) return true;
    if (at == lower) lower = next(at + 1, 'c');
    else upper = next(at + 1, 'C');
  }
  return false;
}

CString CQvwDoc::HidePassword(const CString& text) {
  // Each line that begins with the word "connect" (in any case) loses what
  // lies between its first "/" and the last "@", or the rest of the line
  // when there is no "@"; other lines stay whole.
  if (!MayHoldConnect(text)) return text;
  const std::string in(text, text.GetLength());
  std::string out;
  out.reserve(in.size());
  size_t pos = 0;
  while (pos < in.size()) {
    size_t end = in.find('\n', pos);
    if (end == std::string::npos) end = in.size();
    std::string line = in.substr(pos, end - pos);
    size_t b = 0;
    while (b < line.size() && std::isspace(static_cast<unsigned char>(line[b]))) ++b;
    if (StartsWithConnect(line, b)) {
      size_t slash = line.find('/', b);
      if (slash != std::string::npos) {
        // The last "@" is taken so that a password holding one is removed whole: "connect
        // u/p@x@db" becomes "connect u@db".
        size_t at = line.rfind('@');
        // Without an "@" the cut takes the line's CR too, so it is put back; otherwise the CR is
        // part of the kept tail.
        std::string cr = !line.empty() && line.back() == '\r' ? "\r" : "";
        line = at != std::string::npos && at > slash ? line.substr(0, slash) + line.substr(at)
                                                     : line.substr(0, slash) + cr;
      }
    }
    out += line;
    // A line end is added only where the input had one, so a last line without it stays so.
    if (end < in.size()) out += '\n';
    pos = end + 1;
  }
  return CString(out.c_str());
}

// Takes what follows the marker up to the end of that line. With the marker "M=", the prompt "File
// M=a.lst\nMore" gives "a.lst"; a missing marker gives an empty text.
CString CQvwDoc::DefaultAnswer(const CString& prompt, const CString& marker) {
  if (marker.IsEmpty()) return {};
  int at = prompt.Find(marker);
  if (at < 0) return {};
  CString rest = prompt.Mid(at + marker.GetLength());
  int nl = rest.Find('\n');
  return nl >= 0 ? rest.Left(nl) : rest;
}

int32_t CQvwDoc::AsyncEventCallback(void*, void* context, void* event) {
  CQvwDoc* d = Doc(context);
  if (!d->session_) {
    QmrAssertFailedLine(__FILE__, __LINE__);
    return 0;
  }
  // The event is only stored here. The posted command lets the run continue from the message loop
  // instead of inside this callback.
  d->session_->StoreAsyncEvent(event);
  if (d->panes_) d->panes_->PostCommand(43999);
  return 0;
}

int32_t CQvwDoc::OutputCallback(void*, const char* text, uint32_t length, void* context, int32_t) {
  CQvwDoc* d = Doc(context);
  if (!d->panes_) {
    QmrAssertFailedLine(__FILE__, __LINE__);
    return 0;
  }
  // The text up to its length (or a NUL byte), its line ends for the pane,
  // then the password of a connect line hidden.
  const size_t n = text ? strnlen(text, length) : 0;
  CString shown = QvxnString::InsertCR(CString(std::string(text ? text : "", n)));
  if (MayHoldConnect(shown)) shown = HidePassword(shown);
  d->panes_->AppendDisplay(shown.str());
  // Painted at once, so output appears while the run still holds the program.
  d->panes_->RepaintNow();
  return 0;
}

int32_t CQvwDoc::OutputEndCallback(void*, void* context) {
  CQvwDoc* d = Doc(context);
  if (d->panes_) d->panes_->DisplayCaretToEnd();
  return 0;
}

int32_t CQvwDoc::SpoolStateCallback(void*, int32_t state, void* context) {
  CQvwDoc* d = Doc(context);
  const int32_t now = state ? 1 : 0;
  // A repeated state changes nothing, so the menu is touched only when spooling really starts or
  // stops.
  if (now == d->m_spooling) return 0;
  d->m_spooling = now;
  if (!d->panes_) return 0;
  auto& menu = d->panes_->Menu();
  for (size_t i = menu.size(); i-- > 0;) {
    QvwSubmenu& sub = menu[i];
    if (sub.empty() || sub[0].id != 43010) continue;
    // Going on, item 43012 gives way to 43013; going off, the reverse. The loop below looks for
    // the item that has to go.
    const UINT before = now ? 43012 : 43013, added = now ? 43013 : 43012;
    for (size_t k = 0; k < sub.size(); ++k) {
      if (sub[k].id != before) continue;
      QvxnString text;
      text.LoadMessage(now ? 10007 : 10006, "QVW", 0);
      // The new item goes in at k and pushes the old one to k + 1, where it is erased, so the
      // menu's order is kept.
      sub.insert(sub.begin() + static_cast<long>(k), QvwMenuItem{added, std::string(text)});
      sub.erase(sub.begin() + static_cast<long>(k) + 1);
      break;
    }
    break;
  }
  return 0;
}

int32_t CQvwDoc::PromptCallback(void*, const char* prompt, const char*, int32_t, char* answer,
                                uint32_t* answerLength, void* context) {
  CQvwDoc* d = Doc(context);
  QvxnString marker;
  marker.LoadMessage(10009, "QVW", 0);
  QvwPromptDlg dlg;
  dlg.m_prompt = QvxnString::InsertCR(prompt ? prompt : "");
  // The default found in the prompt fills the field for the user to see or edit.
  dlg.m_answer = DefaultAnswer(prompt ? prompt : "", marker);
  const INT_PTR r = dlg.DoModal();
  const char* fixed = nullptr;
  if (r == IDOK) {
    if (dlg.m_answerChanged) {
      *answerLength = CopyText(dlg.m_answer, dlg.m_answer.GetLength(), answer, kWubAnswerBufferSize - 1);
    } else {
      // An answer left untouched is sent as empty, even though the field showed the default.
      answer[0] = 0;
      *answerLength = 0;
    }
  } else if (r == IDCANCEL) {
    fixed = "CANCEL";
  } else if (r == QvwPromptDlg::IDC_AUTO) {
    fixed = "AUTO";
  }
  // Cancel and the automatic choice travel as words in the same buffer as a typed answer.
  if (fixed) *answerLength = CopyText(fixed, std::strlen(fixed), answer, kWubAnswerBufferSize - 1);
  d->RestoreWaitCursor();
  return 0;
}

int32_t CQvwDoc::LogonCallback(void*, char** buffers, uint32_t* lengths, int32_t* role, void* context) {
  CQvwDoc* d = Doc(context);
  if (d->pendingLogon_) {
    // The connect command's own logon dialog was answered already.
    const CString& u = d->pendingUser_;
    const CString& p = d->pendingPassword_;
    const CString& s = d->pendingService_;
    lengths[0] = CopyText(u, u.GetLength(), buffers[0], kWubUserBufferSize - 1);
    lengths[1] = CopyText(p, p.GetLength(), buffers[1], kWubPasswordBufferSize - 1);
    lengths[2] = CopyText(s, s.GetLength(), buffers[2], kWubServiceBufferSize - 1);
    *role = d->pendingRole_ == 1 || d->pendingRole_ == 2 ? d->pendingRole_ : 0;
    // Used once and wiped: a further logon request in the same run opens the dialog below.
    d->ClearPendingLogon();
    d->RestoreWaitCursor();
    return 0;
  }
  QvxaBasicLogonDlg dlg;
  // The dialog starts from what the session already has in its buffers, so values it knows need
  // not be typed again.
  dlg.SetUsername(buffers[0][0] ? buffers[0] : "");
  dlg.SetPassword(buffers[1][0] ? buffers[1] : "");
  dlg.SetService(buffers[2][0] ? buffers[2] : "");
  dlg.SetRole(*role == 1 || *role == 2 ? QvxaCredentialRole(*role) : QVXA_ROLE_DEFAULT);
  const INT_PTR r = dlg.DoModal();
  if (r == IDOK) {
    // The password is copied back whole (up to its buffer), not cut at 30 bytes.
    CString u = dlg.GetUsername(), p = dlg.GetPassword(), s = dlg.GetService();
    lengths[0] = CopyText(u, u.GetLength(), buffers[0], kWubUserBufferSize - 1);
    lengths[1] = CopyText(p, p.GetLength(), buffers[1], kWubPasswordBufferSize - 1);
    lengths[2] = CopyText(s, s.GetLength(), buffers[2], kWubServiceBufferSize - 1);
    const int got = dlg.GetRole();
    *role = got == 1 || got == 2 ? got : 0;
    d->RestoreWaitCursor();
    return 0;
  }
  if (r == IDCANCEL) {
    // A cancelled logon leaves error 1505 on the session, and the 1 returned below sets it apart
    // from an answered one.
    if (d->session_) d->session_->SetError(1, 1505, nullptr, nullptr);
    d->RestoreWaitCursor();
    return 1;
  }
  return 0;
}

// Ends a run, for short and long ones alike: leftovers are cleared, the caption follows the logon
// state, and the session is released last.
int32_t CQvwDoc::CompletionCallback(void*, void* context, void*) {
  CQvwDoc* d = Doc(context);
  // A logon the run did not ask for is not kept for a later one.
  d->ClearPendingLogon();
  if (d->app_) d->app_->DeleteTempFile();
  if (d->panes_) d->panes_->DisplayCaretToEnd();
  // The run may have logged on or off, so the caption is made anew: the service's name, one
  // resource text when the name is empty, another when not logged on.
  if (d->session_ && d->session_->IsLoggedOn()) {
    std::string svc;
    d->session_->GetServiceFromWuvcn(&svc);
    if (svc.empty()) {
      QvxnString m;
      m.LoadMessage(10010, "QVW", 0);
      d->SetTitle(m);
    } else {
      d->SetTitle(svc.c_str());
    }
  } else {
    QvxnString m;
    m.LoadMessage(10011, "QVW", 0);
    d->SetTitle(m);
  }
  // Kept from going below zero, should a completion come without a matching count.
  if (d->waitDepth_ > 0) --d->waitDepth_;
  if (d->panes_) d->panes_->SelectEntryAndFocus();
  if (d->session_) {
    short code = 0, number = 0;
    std::string text;
    d->session_->GetError(&code, &number, &text);
    // Posted rather than carried out here, so this callback can finish and clear the busy flag
    // first.
    if (code == 1 && number == 66 && d->panes_) d->panes_->PostCommand(57665);
    // Until this is cleared, Execute and ExecuteBuffer turn new commands away without a message.
    d->session_->m_nBusy = 0;
  }
  return 0;
}
