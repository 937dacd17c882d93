// The work-in-progress window: the processing line, the message pane
// indented by processing level, four stacked progress bars, and the buttons
// that clear the pane and pause its messages. Every static operation may be
// called from any thread: the window lives on the GUI thread and a call from
// another thread blocks until the GUI thread has carried it out.
#pragma once

#include "zkgui_api.h"

#include <condition_variable>
#include <mutex>

#include "plat/ui/cdialog.h"
#include "zkst_string.h"
#include "zkwz_wip.h"

class ZKUI_WipDialog;

// A critical section entered for the lifetime of the lock object.
class ZKGUI_API ZKUI_WipLock {
 public:
  explicit ZKUI_WipLock(std::recursive_mutex& section) : m_section(section) { m_section.lock(); }
  ~ZKUI_WipLock() { m_section.unlock(); }
  ZKUI_WipLock(const ZKUI_WipLock&) = delete;
  ZKUI_WipLock& operator=(const ZKUI_WipLock&) = delete;

 private:
  std::recursive_mutex& m_section;
};

// An auto-reset event: a waiter that sees it signalled consumes the signal.
class ZKGUI_API ZKUI_WipEvent {
 public:
  void Set();
  void Reset();
  // Consumes the signal when it is set.
  bool TryConsume();

 private:
  std::mutex m_mu;
  bool m_set = false;
};

// The work-in-progress "thread": a logical object on the GUI thread (windows
// live there). It keeps the create/destroy cycle: starting it creates the
// dialog, destroying the dialog ends it, and it can be started again.
class ZKGUI_API ZKUI_WipThread {
 public:
  ZKUI_WipThread();
  virtual ~ZKUI_WipThread();
  ZKUI_WipThread(const ZKUI_WipThread&) = delete;
  ZKUI_WipThread& operator=(const ZKUI_WipThread&) = delete;

  // Runs InitInstance on the GUI thread; false when the dialog could not be created.
  bool CreateThread();
  virtual bool InitInstance();
  virtual int ExitInstance();
  bool IsRunning() const { return m_running; }
  ZKUI_WipDialog* m_pMainWnd = nullptr;
  // Starts so far (each start is one run of the "thread").
  long Starts() const { return m_starts; }

  static void CreateTheThread();
  static void DeleteTheThread();
  static ZKUI_WipThread* TheThread();
  static ZKUI_WipDialog* TheDialog();

  static ZKUI_WipThread* volatile m_theThread;

 private:
  friend class ZKUI_WipDialog;
  bool m_running = false;
  long m_starts = 0;
};

class ZKGUI_API ZKUI_WipDialog : public CDialog, public ZKWZ_Wip {
 public:
  ZKUI_WipDialog();
  ~ZKUI_WipDialog() override;

  // ---- ZKWZ_Wip ----
  void SendWipMessage(const ZKST_String& text, long indent, long flags) override;
  void SendWipMessageNumber(long number, long indent, long flags) override;

  // ---- dialog ----
  BOOL DestroyWindow() override;
  void PostNcDestroy() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange*) override {}
  BOOL Create(UINT templateId, CWnd* parent = nullptr);

  // ---- delegated to the window's thread ----
  static void Display();
  static void Dismiss();
  static void SetTitle(const ZKST_String& text);
  static void ProcessingWhat(const ZKST_String& text, long flags);
  static void ProcessingComplete(long flags);
  static void WipMessage(const ZKST_String& text, long indent, long flags);
  static void WipMessageNumber(long number, long indent, long flags);
  static void ClearWipMessages();
  static void InitProgress(long level, const ZKST_String& text, int low, int high, int step);
  static void InitProgress(long level, long number, int low, int high, int step);
  static void ProgressRange(long level, int low, int high, int step);
  static void ProgressPosition(long level, int position);
  static void StepProgress(long level);
  static void ClearProgress(long level);
  static void AutoActivate(int flag);
  static void DisableClose(int flag);

  // ---- on the calling thread ----
  static void Destroy();
  static long IsCreated();
  static long IsVisible();
  static ZKUI_WipDialog* TheDialog();
  static void ClearAllProgress();
  static int AutoActivate() { return m_autoActivate; }
  static int DisableClose() { return m_disableClose; }
  static long CurrentProcessingLevel() { return m_level; }
  static long CurrentProgressLevel();
  static void StatusBar(ZKWZ_WipStatusBar* hook) { m_statusBar = hook; }
  static void ProcessingIndicator(ZKWZ_ProcessingIndicator* hook) { m_processingIndicator = hook; }
  static void EnableProgressTracing(int flag) { m_traceProgress = flag; }
  static void ShowProgressAlways(int flag) { m_showProgress = flag; }
  // The dialog, created with its thread and window when none exists yet.
  static ZKWZ_Wip* CreateWip();

  // Longest message text shown; a longer one is cut there and marked.
  static constexpr size_t kMaxMessageBytes = 32768;

  static ZKUI_WipDialog* volatile m_theDialog;
  static volatile long m_level;
  static int m_autoActivate;
  static int m_disableClose;
  static int m_show;
  static long m_nLines;
  static int m_progressLastPos[4];
  static int m_progressStep[4];
  static int m_progressHighBound[4];
  static int m_progressScale[4];
  static int m_progressStepCount[4];
  static ZKWZ_WipStatusBar* m_statusBar;
  static ZKWZ_ProcessingIndicator* m_processingIndicator;
  static unsigned m_mainThreadID;
  static int m_traceProgress;
  static int m_showProgress;
  static long m_maxHistoryLines;
  static int m_firstMessage;
  static int m_cutLinePresent;
  static ZKST_String m_cutLine;

  static std::recursive_mutex m_threadLock;
  static std::recursive_mutex m_dialogLock;
  static ZKUI_WipEvent m_created;
  static ZKUI_WipEvent m_destroyed;

 private:
  friend class ZKUI_WipThread;
  template <class F>
  static void Delegate(F&& fn);
  static bool EnsureDialog();
  static bool WaitPumping(ZKUI_WipEvent& event);
  static void PumpMessages();
  static void TheDialog(ZKUI_WipDialog* dialog);
  static ZKUI_WipDialog* CreateTheDialog();

  void DoDisplay();
  void DoDismiss();
  void DoSetTitle(const ZKST_String& text);
  void DoProcessingWhat(const ZKST_String& text, long flags);
  void DoProcessingComplete(long flags);
  void DoWipMessage(const ZKST_String& text, long indent, long flags);
  void DoWipMessage(long number, long indent, long flags);
  void DoClearWipMessages();
  void DoInitProgress(long level, const ZKST_String& text, int low, int high, int step);
  void DoProgressRange(long level, int low, int high, int step);
  void DoProgressPosition(long level, int position);
  void DoStepProgress(long level);
  void DoClearProgress(long level);
  void DoSetAutoActivate(int flag) { m_autoActivate = flag; }
  void DoDisableClose(int flag) { m_disableClose = flag; }
  void OnWipPause();
  void OnWipClear();
  void SizeBox(int k);
  void ShowActivated();
  // The level of a bar to move or step, or -1 when none is.
  static int BarLevel(long level);

  // Unscaled step of a scaled bar (the scaled bar advances by its share).
  static int m_progressRawStep[4];
  // Messages are paused with the pause button.
  static int m_paused;
};
