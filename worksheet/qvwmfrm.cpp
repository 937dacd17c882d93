/*
 * Builds the worksheet's main window, with the display pane above the entry pane, and carries text
 * between the panes, files and the document. A command enters at OnCommand, which filters it by
 * the session's state, then passes OnCmdMsg and its enabled test before a handler runs it.
 * Handlers that run SQL hand a text to the document's ExecuteBuffer, and the document reaches the
 * panes again through the small functions at the end. Frame and document point at each other
 * without owning, so the destructor and DocumentGone each cut the link from their own side.
 */
#include "qvwmfrm.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "plat/admin/qvxabasiclogondlg.h"
#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxcprint.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/tempfile.h"
#include "plat/ui/cfiledialog.h"
#include "plat/ui/cstdiofile.h"
#include "qvwapp.h"
#include "qvwchist.h"
#include "qvwdoc.h"

namespace {

constexpr long kMaxEntryBytes = 16777215;  // the text limit of the panes

QvxnString Msg(UINT number, int flag = 0) {
  QvxnString m;
  m.LoadMessage(number, "QVW", flag);
  return m;
}

// Well-formed UTF-8 without NUL bytes: what the panes can show and save back unchanged.
bool IsText(const std::string& b) {
  size_t i = 0;
  while (i < b.size()) {
    const auto c = static_cast<unsigned char>(b[i]);
    if (c == 0) return false;
    size_t n = 0;  // continuation bytes
    // C0 and C1 could only begin overlong forms, 80 to BF are continuation bytes, and anything
    // above F4 lies beyond U+10FFFF, so none of them may lead a character.
    if (c < 0x80) n = 0;
    else if (c >= 0xC2 && c <= 0xDF) n = 1;
    else if (c >= 0xE0 && c <= 0xEF) n = 2;
    else if (c >= 0xF0 && c <= 0xF4) n = 3;
    else return false;
    // For the bytes 41 C3, i is 1 and n is 1, so i + n reaches the size of 2 and the text is
    // refused. The test also keeps b[i + k] below inside the string.
    if (i + n >= b.size() && n > 0) return false;  // cut short at the end
    for (size_t k = 1; k <= n; ++k)
      if ((static_cast<unsigned char>(b[i + k]) & 0xC0) != 0x80) return false;
    i += n + 1;
  }
  return true;
}

std::string Str(const CString& s) { return std::string(s, size_t(s.GetLength())); }

}  // namespace

CQvwMfrm::CQvwMfrm() = default;

CQvwMfrm::~CQvwMfrm() {
  // Find returns whichever history window is open, so its document is compared first; one that
  // belongs to another document stays open.
  if (auto* h = QvxcModableDialog::Find<QvwCmdHist>(); h && h->Doc() == doc_) h->DestroyWindow();
  // After DocumentGone doc_ is null and this is skipped. The comparison keeps a frame from
  // unhooking another one that has since become the document's panes.
  if (doc_ && doc_->Panes() == this) doc_->SetPanes(nullptr);
  // The views go before the splitter and the frame that hold their windows.
  entry_.reset();
  display_.reset();
}

BOOL CQvwMfrm::Create(CQvwApp* app) {
  qvwApp_ = app;
  doc_ = app ? app->GetDocument() : nullptr;
  if (!doc_) {
    QmrAssertFailedLine(__FILE__, __LINE__);
    return FALSE;
  }
  // Set before LoadFrame, so that whatever the document sends its panes while the window is being
  // built already has a receiver.
  doc_->SetPanes(this);
  return LoadFrame(kMenu, app, doc_);
}

int CQvwMfrm::OnCreate() {
  if (QvxaDBFrame::OnCreate() == -1) return -1;
  OnAddCommonMenus(8, 0);
  static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
  if (!statusBar_.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
      !statusBar_.SetIndicators(indicators, 4)) {
    QmrTrace("Failed to create status bar\n");
    return -1;
  }
  SyncMenu();
  return 0;
}

BOOL CQvwMfrm::OnCreateClient() {
  if (!splitter_.CreateStatic(this, 2, 1, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST)) return FALSE;
  const int width = 600, entryHeight = 218, minHeight = 75;
  int displayHeight = 327;
  const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
  // On a screen 600 high, 218 + 327 + 72 = 617 does not fit, so the display shrinks to 600 - 218 -
  // 72 = 310, and the top computed below becomes 0.
  if (screenH < entryHeight + displayHeight + 72) displayHeight = screenH - entryHeight - 72;
  display_ = std::make_unique<QvwDisplayView>();
  entry_ = std::make_unique<QvwEntryView>();
  // Attached before CreateView, so each view already knows its document and frame when its window
  // is made.
  display_->Attach(doc_, this);
  entry_->Attach(doc_, this);
  if (!splitter_.CreateView(0, 0, display_.get(), CSize(width, displayHeight))) {
    QmrTrace("Failed to create display pane\n");
    return FALSE;
  }
  if (!splitter_.CreateView(1, 0, entry_.get(), CSize(width, entryHeight))) {
    QmrTrace("Failed to create entry pane\n");
    return FALSE;
  }
  entry_->RegisterDrop();
  display_->FollowDocument();
  entry_->FollowDocument();
  splitter_.SetRowInfo(0, displayHeight, minHeight);
  splitter_.SetRowInfo(1, entryHeight, minHeight);
  splitter_.RecalcLayout();
  SetDBAppWindow((screenW - width) / 2, (screenH - entryHeight - displayHeight - 72) / 2, width,
                 entryHeight + displayHeight + 72);
  // Laid out a second time because SetDBAppWindow has placed and sized the frame since the first
  // pass.
  splitter_.RecalcLayout();
  display_->OnInitialUpdate();
  entry_->OnInitialUpdate();
  // Agrees with the document's m_entryHasFocus, which starts at 1.
  SetActiveView(entry_.get());
  return TRUE;
}

// ---- routing ----

BOOL CQvwMfrm::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  CoWubSes* s = doc_ ? doc_->GetSession() : nullptr;
  // Handled ahead of the busy test: a long run advances in slices from the event pump, so dropping
  // this command while busy would leave the run stuck.
  if (id == ID_ASYNC_EVENT) {
    if (s) s->ProcessAsyncEvent();
    return TRUE;
  }
  // Also ahead of the busy test, since a run can only be cancelled while it is in progress. With
  // nothing running the command is consumed without effect.
  if (id == ID_CANCEL_RUN) {
    if (s && s->IsRunning()) s->CancelRun();
    return TRUE;
  }
  // TRUE marks the command as handled, so the base frame does not get it either, and it is not
  // kept for later.
  if (s && s->m_nBusy) return TRUE;  // dropped while a run is in progress
  if (OnCmdMsg(id)) return TRUE;
  return QvxaDBFrame::OnCommand(wParam, lParam);
}

BOOL CQvwMfrm::OnCmdMsg(UINT id) {
  const bool own = (id >= 43000 && id <= 43999) || id == ID_COPY || id == ID_CUT || id == ID_PASTE ||
                   id == ID_SELECT_ALL || id == ID_CLEAR_ALL;
  // FALSE tells OnCommand to offer the id to the base frame; TRUE ends the routing even when
  // nothing was done.
  if (!own) return FALSE;
  // A command that has become disabled is not run.
  if (!IsCommandEnabled(id)) return TRUE;
  CQvwView* focused = FocusedView();
  switch (id) {
    case ID_CONNECT: OnConnect(); break;
    case ID_NEW_ENTRY: OnNewEntry(); break;
    case ID_OPEN_ENTRY: OpenEntryFile(QvxnString()); break;
    case ID_SAVE_ENTRY: OnSaveEntry(); break;
    case ID_SAVE_ENTRY_AS: OnSaveEntryAs(); break;
    case ID_PRINT_ENTRY: OnPrintEntry(); break;
    case ID_SAVE_DISPLAY: OnSaveDisplay(); break;
    case ID_PRINT_DISPLAY: OnPrintDisplay(); break;
    case ID_EXECUTE: OnExecute(); break;
    case ID_RUN_SCRIPT: OnRunScript(); break;
    case ID_SPOOL: OnSpool(); break;
    case ID_SPOOL_OFF: OnSpoolOff(); break;
    case ID_HISTORY: OnHistory(); break;
    case ID_PREVIOUS: OnPreviousCommand(); break;
    case ID_NEXT: OnNextCommand(); break;
    case ID_ENTRY_LARGE:
    case ID_DISPLAY_LARGE: break;
    case ID_CLEAR_ALL:
      if (focused == entry_.get()) entry_->ClearAll();
      else if (focused) display_->ClearDisplay();
      break;
    case ID_COPY:
      if (focused) focused->Copy();
      break;
    case ID_CUT:
      if (focused == entry_.get()) entry_->Cut();
      break;
    case ID_PASTE:
      if (focused == entry_.get()) entry_->Paste();
      break;
    case ID_SELECT_ALL:
      if (focused) focused->SelectAll();
      break;
    // Reached by an id between 43000 and 43999 that has no case here; the base frame may still
    // handle it.
    default: return FALSE;
  }
  return TRUE;
}

BOOL CQvwMfrm::IsCommandEnabled(UINT id) {
  // The handlers use doc_, entry_ and display_ without testing them. This line keeps OnCmdMsg from
  // calling them while one of the three is missing.
  if (!doc_ || !entry_ || !display_) return FALSE;
  CQvwView* focused = FocusedView();
  switch (id) {
    case ID_SAVE_ENTRY:
    case ID_SAVE_ENTRY_AS:
    case ID_PRINT_ENTRY:
    case ID_EXECUTE: return !entry_->IsEmpty();
    case ID_SAVE_DISPLAY:
    case ID_PRINT_DISPLAY: return !display_->IsEmpty();
    // With an empty history the recall position is -1, which counts as first (<= 0) and as last (0
    // - 1), so both directions are disabled. With three commands and position 1, both are enabled.
    case ID_PREVIOUS: return doc_ && !doc_->IsFirstCommand();
    case ID_NEXT: return doc_ && !doc_->IsLastCommand();
    case ID_ENTRY_LARGE: return focused == entry_.get();
    case ID_DISPLAY_LARGE: return focused == display_.get();
    case ID_CLEAR_ALL:
    case ID_SELECT_ALL: return focused && !focused->IsEmpty();
    case ID_COPY: return focused && focused->HasBarWindow() && focused->HasSelection();
    case ID_CUT: return focused == entry_.get() && entry_->HasBarWindow() && entry_->HasSelection();
    case ID_PASTE: return focused == entry_.get() && entry_->ClipboardHasText();
    default: return TRUE;
  }
}

LRESULT CQvwMfrm::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == QvxaDoc::QVXA_EMBEDDED_LAUNCH) {
    if (OnEmbeddedLaunch(wParam, lParam) == 0) return 0;
    if (display_) display_->EnsureBar();
    if (entry_) entry_->EnsureBar();
    return 1;
  }
  return QvxaDBFrame::WindowProc(message, wParam, lParam);
}

void CQvwMfrm::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  QvxaDBFrame::OnActivate(state, other, minimized);
  CQvwView* v = FocusedView();
  // state is 0 when the frame loses activation, so the focus is set only on gaining it, and goes
  // to the pane that the document recorded last.
  if (state && v && v->HasBarWindow()) v->SetFocusToText();
}

void CQvwMfrm::OnClose() {
  // FALSE from SaveModified keeps the frame open; nothing has been torn down at this point.
  if (doc_ && !doc_->SaveModified()) return;
  exitRequested_ = true;
  DestroyWindow();
  if (QCoreApplication::instance()) QCoreApplication::quit();
}

CQvwView* CQvwMfrm::FocusedView() const {
  if (!doc_) return nullptr;
  // Any value other than 1 means the display. The result can be null while the views are not yet
  // made, so callers test it before use.
  return doc_->m_entryHasFocus == 1 ? static_cast<CQvwView*>(entry_.get()) : static_cast<CQvwView*>(display_.get());
}

// The document edits the items of the menu's popups (the spool swap); the
// bar shows the popups' titles with those items.
std::vector<CMenuPopup>& CQvwMfrm::GetMenuModel() {
  // A different number of popups means menu_ itself has changed, so it is copied afresh and edits
  // made in panesMenu_ are lost. With equal numbers the edits win and overwrite the items in
  // menu_.
  if (panesMenu_.size() != menu_.size()) {
    SyncMenu();
  } else {
    for (size_t i = 0; i < menu_.size(); ++i) {
      menu_[i].items.clear();
      for (auto& it : panesMenu_[i]) menu_[i].items.push_back({it.id, it.text});
    }
  }
  return menu_;
}

// Copies in the opposite direction to GetMenuModel: menu_ is the source here, and the titles are
// left out because only ids and texts are edited in the copy.
void CQvwMfrm::SyncMenu() {
  panesMenu_.clear();
  for (auto& p : menu_) {
    QvwSubmenu sub;
    for (auto& it : p.items) sub.push_back({it.id, it.text});
    panesMenu_.push_back(std::move(sub));
  }
}

// ---- commands ----

void CQvwMfrm::OnConnect() {
  QvxaBasicLogonDlg dlg(this);
  dlg.SetUsername("");
  dlg.SetPassword("");
  dlg.SetService("");
  dlg.SetRole(QVXA_ROLE_DEFAULT);
  if (dlg.DoModal() == IDOK) {
    const CString user = dlg.GetUsername(), service = dlg.GetService();
    const int role = dlg.GetRole();
    // The password goes to the session's logon request, never into a text
    // that is shown, kept in the history, echoed or spooled.
    QvxnString shown = "connect ";
    shown += user;
    QvxnString suffix;
    if (!service.IsEmpty()) {
      suffix = "@";
      suffix += service;
    }
    // User app, service db1 and role 2 give "connect app@db1 AS SYSDBA"; an empty service leaves
    // out the "@" part.
    if (role == 2) suffix += " AS SYSDBA";
    else if (role == 1) suffix += " AS SYSOPER";
    shown += suffix;
    SetEntryText(shown);
    entry_->SelectAll();
    doc_->AddToHistory(shown);
    // Must come before ExecuteBuffer: the logon request raised by that run takes the pending logon
    // once, and without it the session would ask again.
    doc_->SetPendingLogon(user, dlg.GetPassword(), service, role);
    dlg.SetPassword("");
    // The newline goes only into the text that runs, so the entry and the history hold the line
    // without it.
    CString run = shown;
    run += "\n";
    doc_->ExecuteBuffer(run);
    short code = 0, number = 0;
    doc_->GetSession()->GetError(&code, &number, nullptr);
    if (code != 0) doc_->SetTitle(Msg(10011));
    else if (service.IsEmpty()) doc_->SetTitle(Msg(10010));
    else doc_->SetTitle(service);
  }
  // Runs after a cancelled dialog too, so typing can go on in the entry either way.
  if (entry_ && entry_->HasBarWindow()) entry_->SetFocusToText();
}

// False tells the caller to stop before it replaces the entry's text.
bool CQvwMfrm::KeepModifiedEntry() { return doc_->SaveModified() != FALSE; }

void CQvwMfrm::OnNewEntry() {
  if (!KeepModifiedEntry()) return;
  entry_->ClearAll();
  entry_->SetModified(FALSE);
  // With the path empty, the next OnSaveEntry goes to OnSaveEntryAs and asks for a name.
  entry_->m_path = entry_->m_directory = entry_->m_extension = "";
  doc_->UpdateTitleFromSession();
}

QvxnString CQvwMfrm::DirectoryOf(const QvxnString& path) {
  // The slash is kept, so "/a/b.sql" gives "/a/"; a bare "b.sql" gives an empty directory.
  const int slash = CString(path).ReverseFind('/');
  return slash < 0 ? QvxnString() : QvxnString(CString(path).Left(slash + 1));
}

QvxnString CQvwMfrm::ExtensionOf(const QvxnString& path) {
  const CString p(path);
  const int slash = p.ReverseFind('/'), dot = p.ReverseFind('.');
  // The dot must follow the last slash: in "/x.d/run" the dot is at 2 and the slash at 4, so there
  // is no extension. With neither present both are -1 and the result is empty too.
  return dot > slash ? QvxnString(p.Mid(dot + 1)) : QvxnString();
}

void CQvwMfrm::ReportFileError(const std::string& path, int error) {
  CString text;
  text.Format("%s\n%s.", path.c_str(), std::strerror(error));
  QvxnMsgDlg box(static_cast<LPCTSTR>(text));
  box.DoModal(MB_OK | MB_ICONEXCLAMATION);
}

void CQvwMfrm::OpenEntryFile(const QvxnString& given) {
  // Asked before the file dialog and before any file is read, so a refusal costs nothing and
  // leaves the entry alone.
  if (!KeepModifiedEntry()) return;
  QvxnString path, directory, extension;
  if (given.IsEmpty()) {
    const QvxnString defExt = Msg(10000), filter = Msg(10003), title = Msg(10012);
    CFileDialog dlg(TRUE, defExt, nullptr, OFN_HIDEREADONLY, filter, this);
    dlg.m_ofn.lpstrTitle = title;
    if (dlg.DoModal() != IDOK) return;
    path = QvxnString(dlg.GetPathName());
    extension = QvxnString(dlg.GetFileExt());
    directory = DirectoryOf(path);
    QmrTrace("User chooses to open file %s in directory %s with extension %s\n", static_cast<const char*>(path),
             static_cast<const char*>(directory), static_cast<const char*>(extension));
  } else {
    path = given;
    directory = DirectoryOf(path);
    extension = ExtensionOf(path);
  }
  // What cannot be shown as it is (a directory, a binary file, a file larger
  // than the pane holds) is refused with a message; the entry stays as it was.
  const std::string p = Str(path);
  struct stat sb{};
  if (::stat(p.c_str(), &sb) != 0) return ReportFileError(p, errno);
  // Pipes and devices are turned away before Open, as reading them could block or never end. The
  // chosen errno value only supplies the message text.
  if (!S_ISREG(sb.st_mode)) return ReportFileError(p, S_ISDIR(sb.st_mode) ? EISDIR : EINVAL);
  // A file of exactly 16777215 bytes is still accepted.
  if (sb.st_size > kMaxEntryBytes) {
    CString f;
    f.Format(Msg(1005, 1), p.c_str(), static_cast<long long>(sb.st_size), kMaxEntryBytes);
    QvxnMsgDlg box(static_cast<LPCTSTR>(f));
    box.DoModal(MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  CFile file;
  CFileException fe;
  if (!file.Open(p.c_str(), CFile::modeRead | CFile::typeBinary, &fe)) return ReportFileError(p, fe.m_lOsError);
  std::string bytes(static_cast<size_t>(sb.st_size), '\0');
  const UINT got = bytes.empty() ? 0 : file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  // The size came from stat; if the file has shrunk since, the unread tail of NUL bytes is cut off
  // here, since IsText would refuse it.
  bytes.resize(got);
  if (!IsText(bytes)) {
    CString f;
    f.Format(Msg(1006, 1), p.c_str());
    QvxnMsgDlg box(static_cast<LPCTSTR>(f));
    box.DoModal(MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // The check above has read to the end, and LoadFromFile takes the same open file, so it must
  // start again at the beginning.
  file.Seek(0, CFile::begin);
  entry_->LoadFromFile(file);
  file.Close();
  // Once the entry counts as unmodified and has its path, OnExecute runs the file itself instead
  // of writing a temporary copy.
  entry_->SetModified(FALSE);
  entry_->m_path = path;
  entry_->m_directory = directory;
  entry_->m_extension = extension;
  doc_->UpdateTitleFromSession();
  entry_->SetFocusToText();
}

// Writes a temporary file beside the target and renames it over the target, so a failed save
// leaves the old content whole. On false, errno holds the reason, and callers must read it before
// doing anything else.
bool CQvwMfrm::WriteWholeFile(const std::string& path, const std::string& bytes) {
  const size_t slash = path.find_last_of('/');
  // The temporary file must share the target's directory, because rename cannot cross file
  // systems. "/tmp/out.sql" gives "/tmp/", and a bare "out.sql" gives "./".
  const std::string dir = slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
  struct stat db{};
  if (::stat(dir.c_str(), &db) != 0) return false;
  if (!S_ISDIR(db.st_mode)) {
    errno = ENOTDIR;
    return false;
  }
  struct stat fb{};
  // lstat does not follow a symbolic link, so a link is refused below as not regular; the rename
  // would otherwise replace the link and leave its target unchanged.
  const bool exists = ::lstat(path.c_str(), &fb) == 0;
  if (exists && !S_ISREG(fb.st_mode)) {
    errno = EINVAL;
    return false;
  }
  // Renaming needs write permission on the directory only, so without this test a read-only file
  // would be replaced.
  if (exists && ::access(path.c_str(), W_OK) != 0) return false;
  plat::TempFile tmp;
  try {
    // Exceptions are turned into errno values, so callers have a single way to learn of a failure.
    tmp = plat::CreateTempFile(dir, ".~QVW", ".part", true);
  } catch (const std::system_error& e) {
    errno = e.code().value();
    return false;
  } catch (const std::exception&) {
    errno = EINVAL;
    return false;
  }
  size_t done = 0;
  bool ok = true;
  // write may take fewer bytes than asked or be interrupted by a signal; the loop goes on from
  // done until the whole text is out.
  while (ok && done < bytes.size()) {
    ssize_t n = ::write(tmp.fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    else done += size_t(n);
  }
  if (ok) {
    // The umask can be read only by setting it, so it is set to 0 and put back at once.
    const mode_t um = ::umask(0);
    ::umask(um);
    // An existing file keeps its mode, such as 0640; a new one under umask 022 gets 0666 & ~022 =
    // 0644. The fsync comes before the rename, so the name does not move to data that is not yet
    // on disk.
    ok = ::fchmod(tmp.fd, exists ? (fb.st_mode & 07777) : (0666 & ~um)) == 0 && ::fsync(tmp.fd) == 0;
  }
  // Kept because close may overwrite errno.
  const int saved = errno;
  ::close(tmp.fd);
  if (ok && ::rename(tmp.path.c_str(), path.c_str()) == 0) return true;
  // If the earlier steps succeeded, the failure is the rename's and errno is current; otherwise
  // the saved value counts. It is taken before unlink, which can change errno again.
  const int err = ok ? errno : saved;
  ::unlink(tmp.path.c_str());
  errno = err;
  return false;
}

void CQvwMfrm::OnSaveEntry() {
  if (entry_->GetPathName().IsEmpty()) return OnSaveEntryAs();
  const std::string path = Str(entry_->GetPathName());
  if (WriteWholeFile(path, Str(QvxnString::StripCR(entry_->GetText())))) {
    entry_->SetModified(FALSE);
    return;
  }
  // Read at once, since formatting the message and showing the dialog can change errno.
  const int err = errno;
  // Permission errors and a read-only file system can be avoided by saving elsewhere, so the user
  // is offered that; other errors are only reported.
  if (err == EACCES || err == EPERM || err == EROFS) {
    CString text;
    text.Format(Msg(1002, 1), static_cast<const char*>(entry_->GetDirectory()));
    QvxnMsgDlg box(static_cast<LPCTSTR>(text));
    if (box.DoModal(MB_YESNO) == IDYES) OnSaveEntryAs();
    return;
  }
  CString text;
  text.Format(Msg(1003, 1), err, static_cast<const char*>(entry_->GetDirectory()));
  QvxnMsgDlg box(static_cast<LPCTSTR>(text));
  box.DoModal(MB_OK);
}

void CQvwMfrm::OnSaveEntryAs() {
  const CString current(entry_->GetPathName());
  // Without a slash ReverseFind gives -1, so Mid starts at 0 and keeps the whole name.
  const CString name = current.Mid(current.ReverseFind('/') + 1);
  const QvxnString defExt = Msg(10000), filter = Msg(10003), title = Msg(10013);
  const QvxnString initialDir = entry_->GetDirectory();
  CFileDialog dlg(FALSE, defExt, name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, this);
  dlg.m_ofn.lpstrTitle = title;
  dlg.m_ofn.lpstrInitialDir = initialDir.IsEmpty() ? nullptr : static_cast<const char*>(initialDir);
  if (dlg.DoModal() != IDOK) return;
  const QvxnString path(dlg.GetPathName()), extension(dlg.GetFileExt());
  const QvxnString directory = DirectoryOf(path);
  QmrTrace("User chooses to save file %s in directory %s\n", static_cast<const char*>(path),
           static_cast<const char*>(directory));
  // The entry's path, directory and extension change only after a successful write, so a failed
  // save leaves the entry tied to its earlier file and still modified.
  if (!WriteWholeFile(Str(path), Str(QvxnString::StripCR(entry_->GetText())))) return ReportFileError(Str(path), errno);
  entry_->m_path = path;
  entry_->m_directory = directory;
  entry_->m_extension = extension;
  entry_->SetModified(FALSE);
  doc_->UpdateTitleFromSession();
}

void CQvwMfrm::OnSaveDisplay() {
  const QvxnString defExt = Msg(10002), filter = Msg(10005), title = Msg(10016);
  CFileDialog dlg(FALSE, defExt, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, this);
  dlg.m_ofn.lpstrTitle = title;
  if (dlg.DoModal() != IDOK) return;
  const std::string path = Str(dlg.GetPathName());
  // The entry's path, modified flag and title are not touched: a saved display is only a copy.
  if (!WriteWholeFile(path, Str(QvxnString::StripCR(display_->GetText())))) ReportFileError(path, errno);
}

void CQvwMfrm::OnPrintEntry() {
  QvxcTextPrint print(entry_->GetText());
  print.DoPrint(this);
}

void CQvwMfrm::OnPrintDisplay() {
  QvxcTextPrint print(display_->GetText());
  print.DoPrint(this);
}

void CQvwMfrm::OnExecute() {
  const QvxnString text = entry_->GetText();
  // The history gets the text of the entry, not the "@" line that is run below, so recalling it
  // brings back the commands themselves.
  doc_->AddToHistory(text);
  QvxnString path;
  // Edited text exists only in the pane, so it goes through a temporary file; an unmodified entry
  // runs from its own file.
  if (entry_->IsModified()) {
    if (!qvwApp_->CreateTempFile(entry_->GetDirectory(), entry_->GetExtension(), path)) return;
    QmrTrace("Temporary File %s used\n", static_cast<const char*>(path));
    // An error in it names the line of what the user typed, not the file.
    if (CoWubSes* s = doc_->GetSession()) s->SetTypedTextFile(std::string(path, size_t(path.GetLength())));
    CFile file;
    CFileException fe;
    const QvxnString lf = QvxnString::StripCR(text);
    bool ok = file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary, &fe) &&
              file.Write(static_cast<const char*>(lf), static_cast<UINT>(lf.GetLength()));
    // The exception's system code comes first; errno stands in when the exception holds none.
    const int err = ok ? 0 : (fe.m_lOsError ? fe.m_lOsError : errno);
    if (ok) {
      file.Flush();
      file.Close();
    }
    // On failure nothing is run and the temporary file is removed, though the history already
    // holds the text.
    if (!ok) {
      const QvxnString dir =
          entry_->GetDirectory().IsEmpty() ? QvxnString((plat::TempDirectory() + "/").c_str()) : entry_->GetDirectory();
      CString m;
      m.Format(Msg(1003, 1), err, static_cast<const char*>(dir));
      QvxnMsgDlg box(static_cast<LPCTSTR>(m));
      box.DoModal(MB_OK);
      qvwApp_->DeleteTempFile();
      return;
    }
  } else {
    path = entry_->GetPathName();
  }
  CString run = "@";
  run += path;
  // The temporary file is not deleted here, because ExecuteBuffer can return before a long run has
  // completed.
  doc_->ExecuteBuffer(run);
}

// Shared by the script and spool commands. The line is shown and stored before it runs, and it is
// left selected so that typing replaces it.
void CQvwMfrm::RunShownText(const QvxnString& text) {
  SetEntryText(text);
  entry_->SelectAll();
  doc_->AddToHistory(text);
  CString run = text;
  run += "\n";
  doc_->ExecuteBuffer(run);
}

void CQvwMfrm::OnRunScript() {
  const QvxnString defExt = Msg(10000), filter = Msg(10003), title = Msg(10014);
  CFileDialog dlg(TRUE, defExt, nullptr, OFN_HIDEREADONLY, filter, this);
  dlg.m_ofn.lpstrTitle = title;
  if (dlg.DoModal() != IDOK) return;
  QvxnString text = "@";
  text += QvxnString(dlg.GetPathName());
  RunShownText(text);
}

void CQvwMfrm::OnSpool() {
  // m_spooling is only read here; the document follows the session's spooling state, so a SPOOL
  // line typed by hand is treated like one from the menu.
  if (doc_->m_spooling) return;
  const QvxnString defExt = Msg(10001), filter = Msg(10004), title = Msg(10015);
  CFileDialog dlg(FALSE, defExt, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, this);
  dlg.m_ofn.lpstrTitle = title;
  if (dlg.DoModal() != IDOK) return;
  QvxnString text = "SPOOL ";
  text += QvxnString(dlg.GetPathName());
  RunShownText(text);
}

void CQvwMfrm::OnSpoolOff() {
  if (!doc_->m_spooling) return;
  RunShownText(QvxnString("SPOOL OFF"));
}

void CQvwMfrm::OnHistory() {
  // Only one history window is kept: a second request brings the focus to the open one.
  if (auto* open = QvxcModableDialog::Find<QvwCmdHist>()) {
    open->SetFocus();
    return;
  }
  CObject* made = new QvwCmdHist();
  auto* dlg = dynamic_cast<QvxaDialog*>(made);
  if (!dlg) {
    QmrAssertFailedLine(__FILE__, __LINE__);
    delete made;
    return;
  }
  // A dialog that could not be created is deleted here; once created it outlives this call and is
  // reached through Find.
  if (!dlg->Create(GetView(), nullptr)) delete dlg;
}

void CQvwMfrm::OnPreviousCommand() {
  // Moves the document's recall position and shows the command without running it or storing it
  // again.
  SetEntryText(QvxnString(doc_->GetPreviousCommand()));
  entry_->SelectAll();
}

void CQvwMfrm::OnNextCommand() {
  SetEntryText(QvxnString(doc_->GetNextCommand()));
  entry_->SelectAll();
}

void CQvwMfrm::SetEntryText(const QvxnString& text) {
  // Without the pane's window the text is dropped and an assertion is reported.
  if (!entry_ || !entry_->HasBarWindow()) return QmrAssertFailedLine(__FILE__, __LINE__);
  entry_->SetText(text);
}

// ---- the panes, as the document reaches them ----

void CQvwMfrm::AppendDisplay(const std::string& text) {
  // Output that arrives when the display has no window is dropped here.
  if (display_ && display_->HasBarWindow()) display_->AppendOutput(text);
}
std::string CQvwMfrm::DisplayText() const {
  // The display keeps what it showed also when its window has gone.
  return display_ ? display_->ShownText() : std::string();
}
void CQvwMfrm::DisplayCaretToEnd() {
  if (display_ && display_->HasBarWindow()) display_->ShowRunEnd();
}
std::string CQvwMfrm::EntryText() const {
  // Unlike DisplayText, this gives an empty string once the pane's window has gone.
  return entry_ && entry_->HasBarWindow() ? Str(entry_->GetText()) : std::string();
}
void CQvwMfrm::SetEntryText(const std::string& text) { SetEntryText(QvxnString(text.c_str())); }
bool CQvwMfrm::EntryModified() const { return entry_ && entry_->IsModified(); }
void CQvwMfrm::SetEntryModified(bool modified) {
  if (entry_ && entry_->HasBarWindow()) entry_->SetModified(modified);
}
std::string CQvwMfrm::EntryFile() const { return entry_ ? Str(entry_->GetPathName()) : std::string(); }
void CQvwMfrm::SelectEntryAndFocus() {
  if (entry_ && entry_->HasBarWindow()) entry_->SelectAll();
}
void CQvwMfrm::RepaintNow() {
  // Output the display holds back is painted when the display shows it.
  if (display_ && display_->HasPending()) return;
  UpdateWindow();
}
void CQvwMfrm::SetCaption(const std::string& caption) {
  caption_ = caption;
  SetTitle(caption.c_str());
}
// Called from the document's destructor while panes_ is set, so this is the last moment at which
// doc_ may be used.
void CQvwMfrm::DocumentGone() {
  // Needs doc_ for the comparison, so it comes before the pointer is cleared.
  if (auto* h = QvxcModableDialog::Find<QvwCmdHist>(); h && h->Doc() == doc_) h->DestroyWindow();
  DestroyWindow();
  if (display_) display_->Attach(nullptr, this);
  if (entry_) entry_->Attach(nullptr, this);
  // Cleared so that the frame's destructor does not call SetPanes on a destroyed document;
  // commands arriving later find it null and do nothing.
  doc_ = nullptr;
  plat_Attach(qvwApp_, nullptr);
}

// Posting returns at once and the command runs later from the message loop; SendCommand returns
// only after it has been handled. Both arrive at OnCommand with the id in the low word.
void CQvwMfrm::PostCommand(UINT id) { PostMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0); }
void CQvwMfrm::SendCommand(UINT id) { SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0); }
