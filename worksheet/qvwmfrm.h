// The worksheet's main window: the status bar, the splitter with the display
// pane above the entry pane, and every worksheet command. While the session
// is busy every command but the event pump (43999) and cancel is dropped.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "plat/admin/qvxnstring.h"
#include "plat/ui/cframewnd.h"
#include "qvwpanes.h"
#include "qvwview.h"
#include "plat/admin/qvxamainframe.h"

class CQvwApp;
class CQvwDoc;

class CQvwMfrm : public QvxaDBFrame, public QvwPanes {
 public:
  enum : UINT {
    ID_CONNECT = 43002,
    ID_NEW_ENTRY = 43003,
    ID_OPEN_ENTRY = 43004,
    ID_SAVE_ENTRY = 43005,
    ID_SAVE_ENTRY_AS = 43006,
    ID_PRINT_ENTRY = 43007,
    ID_SAVE_DISPLAY = 43008,
    ID_PRINT_DISPLAY = 43009,
    ID_EXECUTE = 43010,
    ID_RUN_SCRIPT = 43011,
    ID_SPOOL = 43012,
    ID_SPOOL_OFF = 43013,
    ID_HISTORY = 43014,
    ID_PREVIOUS = 43015,
    ID_NEXT = 43016,
    ID_ENTRY_LARGE = 43997,
    ID_DISPLAY_LARGE = 43998,
    ID_ASYNC_EVENT = 43999,
    // Cancel (IDCANCEL, as the Escape key in a pane gives it): stops the run
    // going on; like the event pump it is taken while the session is busy.
    ID_CANCEL_RUN = 2,
    ID_CLEAR_ALL = 57633,
    ID_COPY = 57634,
    ID_CUT = 57635,
    ID_PASTE = 57637,
    ID_SELECT_ALL = 57642,
    ID_STATUS_BAR = 59393,
  };
  static constexpr UINT kMenu = 10402;

  CQvwMfrm();
  ~CQvwMfrm() override;

  // Makes the window for the application's document (not shown).
  BOOL Create(CQvwApp* app);

  int OnCreate() override;
  BOOL OnCreateClient() override;
  // The command filter: 43999 runs the event pump and cancel stops the run;
  // anything else is dropped while the session is busy.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The command map, then the framework's.
  BOOL OnCmdMsg(UINT id);
  BOOL IsCommandEnabled(UINT id) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnActivate(UINT state, CWnd* other, BOOL minimized) override;
  void OnClose() override;
  std::vector<CMenuPopup>& GetMenuModel() override;

  void OnConnect();
  void OnNewEntry();
  void OpenEntryFile(const QvxnString& path);
  void OnSaveEntry();
  void OnSaveEntryAs();
  void OnSaveDisplay();
  void OnPrintEntry();
  void OnPrintDisplay();
  void OnExecute();
  void OnRunScript();
  void OnSpool();
  void OnSpoolOff();
  void OnHistory();
  void OnPreviousCommand();
  void OnNextCommand();
  void SetEntryText(const QvxnString& text);

  QvwDisplayView* DisplayView() const { return display_.get(); }
  QvwEntryView* EntryView() const { return entry_.get(); }
  CQvwView* FocusedView() const;
  CSplitterWnd& Splitter() { return splitter_; }
  CStatusBar& StatusBar() { return statusBar_; }
  CQvwDoc* Doc() const { return doc_; }

  // QvwPanes: what the document reaches of the window.
  void AppendDisplay(const std::string& text) override;
  std::string DisplayText() const override;
  void DisplayCaretToEnd() override;
  std::string EntryText() const override;
  void SetEntryText(const std::string& text) override;
  bool EntryModified() const override;
  void SetEntryModified(bool modified) override;
  std::string EntryFile() const override;
  void SelectEntryAndFocus() override;
  void RepaintNow() override;
  void SetCaption(const std::string& caption) override;
  // The caption last given, also after the window has gone.
  const std::string& Caption() const { return caption_; }
  std::vector<QvwSubmenu>& Menu() override { return panesMenu_; }
  void PostCommand(UINT id) override;
  void SendCommand(UINT id) override;
  void DocumentGone() override;

 private:
  std::string caption_;
  // Asks to keep a modified entry; false when the command is to stop.
  bool KeepModifiedEntry();
  // Entry text, selected and focused, stored in the history, then run.
  void RunShownText(const QvxnString& text);
  // Writes bytes to path as a whole (a new file renamed over the old one):
  // false with errno set when it cannot be done; nothing is left half written.
  static bool WriteWholeFile(const std::string& path, const std::string& bytes);
  static QvxnString DirectoryOf(const QvxnString& path);
  static QvxnString ExtensionOf(const QvxnString& path);
  void ReportFileError(const std::string& path, int error);
  void SyncMenu();

  CQvwApp* qvwApp_ = nullptr;
  CQvwDoc* doc_ = nullptr;
  CStatusBar statusBar_;
  CSplitterWnd splitter_;
  std::unique_ptr<QvwDisplayView> display_;
  std::unique_ptr<QvwEntryView> entry_;
  // The document's view of the menu: the popups' items without titles.
  std::vector<QvwSubmenu> panesMenu_;
};
