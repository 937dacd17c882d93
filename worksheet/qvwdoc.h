// The worksheet's document: hands the SQL session its callbacks, brings its
// output into the display pane, asks for prompted values and logons, follows
// the spooling state, finishes each run, and keeps the command history.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "plat/admin/qvxadoc.h"
#include "plat/admin/qvxnstring.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/cdialog.h"
#include "plat/ui/collections.h"
#include "qvwpanes.h"
#include "qvwsrvritem.h"

class CQvwApp;

class QvwPromptDlg : public CDialog {
 public:
  enum { IDD = 10423, IDC_PROMPT = 10004, IDC_ANSWER = 10005, IDC_AUTO = 10006 };
  QvwPromptDlg() : CDialog(IDD) {}
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

  int32_t m_answerChanged = 0;
  QvxnString m_prompt;
  QvxnString m_answer;

 private:
  bool initialising_ = false;
};

class CQvwDoc : public QvxaDBDoc {
 public:
  CQvwDoc(CQvwApp* app, QvwPanes* panes) : app_(app), panes_(panes) {}
  ~CQvwDoc() override {
    ClearPendingLogon();
    if (panes_) panes_->DocumentGone();
  }
  void SetPanes(QvwPanes* panes) { panes_ = panes; }

  // The framework's first logon: the worksheet's session starts without a
  // connection (its connect command logs on), with a credential of its own.
  BOOL LaunchLoginDialog(QvxnString* user, QvxnString* password, QvxnString* service, QvxaCredentialRole* role,
                         CoWubSes** session, QvxaCredential** credential, BOOL fixService, BOOL forcePrompt,
                         int connectFlags) override;
  void OnNewSession(QvxaCredential* credential) override;
  void SetTitle(const CString& title);
  BOOL SaveModified();
  void Serialize() {}
  // The framework's request for the embedded item: a new server item of
  // this document (the document keeps it).
  CQvwSrvrItem* OnGetEmbeddedItem();
  // Whether the document is active in place in a container as a server
  // (the framework says so when it activates or deactivates it there).
  BOOL IsInPlaceActive() const { return inPlaceActive_; }
  void OnInPlaceActivation(BOOL active) { inPlaceActive_ = active; }

  void UpdateTitleFromSession();
  void AddToHistory(const QvxnString& command);
  const CStringArray& GetHistory() const { return m_history; }
  CString GetPreviousCommand();
  CString GetNextCommand();
  BOOL IsFirstCommand() const { return m_recallPosition <= 0; }
  BOOL IsLastCommand() const { return m_recallPosition == m_history.GetSize() - 1; }

  // Stores text in the history and runs it; dropped while the session is busy.
  void Execute(const CString& text);
  // Runs text through the session with the completion callback, the wait
  // cursor on until the run completes; dropped while the session is busy. A
  // long run completes later, its slices run from the event pump (43999).
  void ExecuteBuffer(const CString& text);
  // The logon a connect command was given: the next logon request of the
  // session takes it once instead of asking again, so the password never
  // travels in the command text.
  void SetPendingLogon(const CString& user, const CString& password, const CString& service, int role);
  bool HasPendingLogon() const { return pendingLogon_; }
  CQvwApp* App() const { return app_; }

  // The password in an echoed connect line is hidden: from the "/" to the
  // service's "@" (or to the line's end).
  static CString HidePassword(const CString& text);
  // Whether text holds the word "connect" anywhere (a line HidePassword may change).
  static bool MayHoldConnect(const CString& text);
  // The default answer a prompt text offers after the marker; empty without one.
  static CString DefaultAnswer(const CString& prompt, const CString& marker);

  // The callbacks (the first argument is the session's callback data).
  static int32_t AsyncEventCallback(void* cbData, void* context, void* event);
  static int32_t OutputCallback(void* cbData, const char* text, uint32_t length, void* context, int32_t flag);
  static int32_t OutputEndCallback(void* cbData, void* context);
  static int32_t SpoolStateCallback(void* cbData, int32_t state, void* context);
  static int32_t PromptCallback(void* cbData, const char* prompt, const char* text, int32_t count, char* answer,
                                uint32_t* answerLength, void* context);
  static int32_t LogonCallback(void* cbData, char** buffers, uint32_t* lengths, int32_t* role, void* context);
  static int32_t CompletionCallback(void* cbData, void* context, void* event);

  // Members in the order of the design.
  int32_t m_spooling = 0;
  int32_t m_longCommandWarningShown = 0;
  CStringArray m_history;
  int32_t m_longestCommand = 51200;
  int32_t m_historyCapacity = 20;
  int32_t m_commandsStored = 0;
  int32_t m_recallPosition = -1;
  int32_t m_entryHasFocus = 1;

  QvwPanes* Panes() const { return panes_; }
  // The wait cursor of a run: begun by Execute, ended by the completion.
  int WaitCursorDepth() const { return waitDepth_; }

 private:
  void RestoreWaitCursor() {}
  void ClearPendingLogon();
  CoWubSes* session_ = nullptr;  // the session the framework last announced
  CQvwApp* app_;
  QvwPanes* panes_;
  int waitDepth_ = 0;
  bool pendingLogon_ = false;
  BOOL inPlaceActive_ = FALSE;
  std::vector<std::unique_ptr<CQvwSrvrItem>> serverItems_;
  CString pendingUser_, pendingPassword_, pendingService_;
  int pendingRole_ = 0;
};
