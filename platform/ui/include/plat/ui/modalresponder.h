// The modal responder: tests queue the answers to the dialogs, sheets and
// message boxes that the code under test will show. Each expectation is
// matched by template id, message number or text and carries steps (set a
// control by id, read the window, press a button). While the responder is
// installed, a modal that no expectation matches fails the test at once and
// is answered with IDCANCEL, so no test can block on a window.
#pragma once

#include "plat/api.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "plat/ui/types.h"

class CWnd;

namespace plat::ui {

enum class ModalKind { Dialog, Sheet, MessageBox, FileDialog, InsertObject, PrintDialog };
PLAT_API const char* ModalKindName(ModalKind k);

// What is about to be shown.
struct PLAT_API ModalInfo {
  ModalKind kind = ModalKind::Dialog;
  int templateId = 0;     // dialogs and sheets (a sheet: its first page's template)
  UINT messageNumber = 0; // message boxes, when known
  std::string text;       // message-box text, dialog caption or file-dialog title
  UINT style = 0;         // message-box style
  std::string Describe() const;
};

// The live window, as the responder's steps see it. Controls are reached by
// id; a sheet reaches the controls of its active page and its own buttons.
class PLAT_API ModalTarget {
 public:
  virtual ~ModalTarget() = default;
  virtual bool HasControl(int id) = 0;
  virtual std::string GetText(int id) = 0;
  virtual void SetText(int id, const std::string& text) = 0;
  virtual int GetCheck(int id) = 0;
  virtual void SetCheck(int id, int state) = 0;
  // Selects an item of a combo box or list box (user-style: notifies).
  virtual void Select(int id, int index) = 0;
  // Presses a button as a user would (the window may close).
  virtual void Press(int id) = 0;
  // Clicks a spin button's up arrow (delta > 0) or down arrow delta times,
  // as a user would: each click moves it, updates its buddy and notifies.
  virtual void Spin(int id, int delta);
  // False once the window has ended.
  virtual bool IsOpen() = 0;
  // Template id of the active page (sheets) or of the dialog.
  virtual int ActiveTemplate() = 0;
  // Saves a picture of the window when TAMBER_SCREENSHOTS names a folder;
  // answers the file written, or empty.
  virtual std::string Screenshot(const std::string& /*name*/) { return {}; }
  // Sheets: makes the page of that index active as a click on its tab would.
  virtual bool SelectPage(int /*index*/) { return false; }
  // The dialog, or a sheet's active page, for steps that reach what the
  // controls by id do not show (a grid's cells, a list's rows).
  virtual CWnd* Window() { return nullptr; }
};

class PLAT_API Expectation {
 public:
  struct Step {
    enum class Op { SetText, SetCheck, Select, Press, Call, Page, Spin } op;
    int id = 0;
    int value = 0;
    std::string text;
    std::function<void(ModalTarget&)> fn;
  };

  Expectation& SetText(int id, std::string text);
  Expectation& SetCheck(int id, int state);
  Expectation& Select(int id, int index);
  Expectation& Press(int id);
  Expectation& Spin(int id, int delta);
  // Sheets: clicks the tab of page index.
  Expectation& SelectPage(int index);
  // Runs a callback on the live window (read controls, assert).
  Expectation& Call(std::function<void(ModalTarget&)> fn);
  // The answer of a message box or a file dialog (the chosen path).
  Expectation& Answer(int button);
  Expectation& Path(std::string path);
  // The insert-object dialog's answer: OK with the class of that ProgID chosen.
  Expectation& Choose(std::string progId);

  bool Matches(const ModalInfo& info) const;
  std::string Describe() const;

  enum class By { Template, Number, Text, Kind } by = By::Template;
  ModalKind kind = ModalKind::Dialog;
  int templateId = 0;
  UINT number = 0;
  std::string text;
  std::vector<Step> steps;
  std::optional<int> answer;
  std::string path;
  std::string choice;
};

class PLAT_API ModalResponder {
 public:
  static ModalResponder& Instance();

  // Test mode on: failures go to the handler (a test failure).
  void Install(std::function<void(const std::string&)> onFailure);
  // A program run without a display answers its own dialogs through the
  // queue. A modal nothing queued answers is not a failure there: a message
  // box writes its text and the answer it got to standard error, prefixed
  // with the program's name; a dialog says it cannot be shown and is cancelled.
  void InstallForProgram(const std::string& program);
  // The program's name in that mode; empty in test mode and when not installed.
  std::string Program() const;
  void Uninstall();
  bool Installed() const;
  // Replaces the failure handler and keeps the queue.
  void SetFailureHandler(std::function<void(const std::string&)> onFailure);

  // Expectations, matched in queue order (the first that matches is taken).
  Expectation& ExpectDialog(int templateId);
  Expectation& ExpectSheet(int firstPageTemplateId);
  Expectation& ExpectMessage(UINT number);
  Expectation& ExpectMessageText(std::string contains);
  Expectation& ExpectFileDialog();
  Expectation& ExpectInsertObject();
  // The print dialog: Answer(IDOK) prints, anything else cancels.
  Expectation& ExpectPrintDialog();
  size_t Pending() const;
  std::vector<std::string> PendingDescriptions() const;
  void Clear();

  // Framework side. Not installed: nullopt and nothing recorded. Installed:
  // the matching expectation, or nullopt after reporting the unexpected modal.
  std::optional<Expectation> Take(const ModalInfo& info);
  // Runs the steps on the live window; reports a failure and presses Cancel
  // when the window is still open after the last step.
  void RunSteps(const Expectation& e, ModalTarget& target, const ModalInfo& info);
  // Reports a failure (a test failure while installed, the trace otherwise).
  void Fail(const std::string& message);
  // Every modal shown while installed, in order (for tests that count them).
  std::vector<ModalInfo> Shown() const;

 private:
  mutable std::mutex mu_;
  bool installed_ = false;
  std::string program_;
  std::function<void(const std::string&)> onFailure_;
  std::deque<std::unique_ptr<Expectation>> queue_;
  std::vector<ModalInfo> shown_;
};

// A test failure that the framework wants to report outside a modal: a missing
// control, a bad template. Goes to the responder's failure handler when it is
// installed, and always to the trace.
PLAT_API void ReportFrameworkError(const std::string& message);

}  // namespace plat::ui
