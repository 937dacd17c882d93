/*
 * Lets scripted answers stand in for a user when code opens modal windows. Callers queue
 * Expectation entries through the Expect functions and chain steps or an answer onto the returned
 * reference. When a modal is due, Take finds the first queued entry that matches it, removes it
 * and returns a copy, and RunSteps plays the steps on the open window. Whatever goes wrong goes
 * through Fail to the trace and the installed handler. One mutex guards the shared state, and it
 * is released before Fail or a handler runs.
 */
#include "plat/ui/modalresponder.h"

#include "plat/ui/messagebox.h"

#include <cstdio>

#include "plat/ui/trace.h"

namespace plat::ui {

const char* ModalKindName(ModalKind k) {
  switch (k) {
    case ModalKind::Dialog: return "dialog";
    case ModalKind::Sheet: return "property sheet";
    case ModalKind::MessageBox: return "message box";
    case ModalKind::FileDialog: return "file dialog";
    case ModalKind::InsertObject: return "insert-object dialog";
    case ModalKind::PrintDialog: return "print dialog";
  }
  return "modal";
}

// Zero ids and empty text are left out, so a box with number 1000 and text hi reads: message box
// message 1000 "hi". The text is masked because descriptions end up in failure messages.
std::string ModalInfo::Describe() const {
  std::string s = ModalKindName(kind);
  if (templateId) s += " template " + std::to_string(templateId);
  if (messageNumber) s += " message " + std::to_string(messageNumber);
  if (!text.empty()) s += " \"" + MaskSecrets(text) + "\"";
  return s;
}

Expectation& Expectation::SetText(int id, std::string t) {
  // The braces fill op, control id, value, text and callback in that order. RunSteps reads just
  // the fields its op needs, so the others stay zero or empty.
  steps.push_back({Step::Op::SetText, id, 0, std::move(t), {}});
  return *this;
}
Expectation& Expectation::SetCheck(int id, int state) {
  steps.push_back({Step::Op::SetCheck, id, state, {}, {}});
  return *this;
}
Expectation& Expectation::Select(int id, int index) {
  steps.push_back({Step::Op::Select, id, index, {}, {}});
  return *this;
}
// Reports a failure and moves nothing, so a script that spins the wrong control is noticed. The
// delta is ignored.
void ModalTarget::Spin(int id, int) {
  ModalResponder::Instance().Fail("control " + std::to_string(id) + " is not a spin button");
}

Expectation& Expectation::Spin(int id, int delta) {
  steps.push_back({Step::Op::Spin, id, delta, {}, {}});
  return *this;
}
Expectation& Expectation::Press(int id) {
  steps.push_back({Step::Op::Press, id, 0, {}, {}});
  return *this;
}
Expectation& Expectation::SelectPage(int index) {
  // The page index travels in the value field. The id is 0 and names no control, which is why
  // RunSteps skips the control check for this op.
  steps.push_back({Step::Op::Page, 0, index, {}, {}});
  return *this;
}
Expectation& Expectation::Call(std::function<void(ModalTarget&)> fn) {
  steps.push_back({Step::Op::Call, 0, 0, {}, std::move(fn)});
  return *this;
}
Expectation& Expectation::Answer(int button) {
  answer = button;
  return *this;
}
// Sets the answer to IDOK as well, so an Answer chained before Path is overwritten and one chained
// after it wins. Choose works the same way.
Expectation& Expectation::Path(std::string p) {
  path = std::move(p);
  answer = IDOK;
  return *this;
}

Expectation& Expectation::Choose(std::string progId) {
  choice = std::move(progId);
  answer = IDOK;
  return *this;
}

// A template entry needs the same kind and the same id, so dialog 100 does not answer sheet 100. A
// text entry matches on any substring, which means an empty text matches every message box.
bool Expectation::Matches(const ModalInfo& info) const {
  switch (by) {
    case By::Template:
      return (info.kind == ModalKind::Dialog || info.kind == ModalKind::Sheet) && info.kind == kind &&
             info.templateId == templateId;
    case By::Number:
      return info.kind == ModalKind::MessageBox && info.messageNumber == number;
    case By::Text:
      return info.kind == ModalKind::MessageBox && info.text.find(text) != std::string::npos;
    case By::Kind:
      return info.kind == kind;
  }
  return false;
}

std::string Expectation::Describe() const {
  switch (by) {
    case By::Template: return std::string(ModalKindName(kind)) + " template " + std::to_string(templateId);
    case By::Number: return "message box number " + std::to_string(number);
    case By::Text: return "message box containing \"" + text + "\"";
    case By::Kind: return ModalKindName(kind);
  }
  return "?";
}

ModalResponder& ModalResponder::Instance() {
  static ModalResponder r;
  return r;
}

// Starts from a clean slate: answers and records left by an earlier user are dropped. Clearing
// program_ is what makes Take report an unmatched modal as unexpected.
void ModalResponder::Install(std::function<void(const std::string&)> onFailure) {
  std::lock_guard<std::mutex> g(mu_);
  installed_ = true;
  program_.clear();
  onFailure_ = std::move(onFailure);
  queue_.clear();
  shown_.clear();
}

void ModalResponder::InstallForProgram(const std::string& program) {
  std::lock_guard<std::mutex> g(mu_);
  installed_ = true;
  program_ = program.empty() ? AppName() : program;
  const std::string name = program_;
  // The handler holds its own copy of the name, because Fail calls it without the lock and
  // program_ may change meanwhile.
  onFailure_ = [name](const std::string& m) { std::fprintf(stderr, "%s: %s\n", name.c_str(), m.c_str()); };
  queue_.clear();
  shown_.clear();
}

// Empty means either that nothing is installed or that Install, not InstallForProgram, was used.
std::string ModalResponder::Program() const {
  std::lock_guard<std::mutex> g(mu_);
  return installed_ ? program_ : std::string();
}

// shown_ is kept, so the record can still be read until the next Install or Clear.
void ModalResponder::Uninstall() {
  std::lock_guard<std::mutex> g(mu_);
  installed_ = false;
  program_.clear();
  onFailure_ = nullptr;
  queue_.clear();
}

void ModalResponder::SetFailureHandler(std::function<void(const std::string&)> onFailure) {
  std::lock_guard<std::mutex> g(mu_);
  onFailure_ = std::move(onFailure);
}

bool ModalResponder::Installed() const {
  std::lock_guard<std::mutex> g(mu_);
  return installed_;
}

// The queue holds entries by pointer, so the returned reference survives later additions but dies
// when Take, Clear, Install or Uninstall drops the entry. Chained setters write without the lock,
// so finish scripting an entry before its modal can open.
Expectation& ModalResponder::ExpectDialog(int templateId) {
  std::lock_guard<std::mutex> g(mu_);
  auto e = std::make_unique<Expectation>();
  e->by = Expectation::By::Template;
  e->kind = ModalKind::Dialog;
  e->templateId = templateId;
  queue_.push_back(std::move(e));
  return *queue_.back();
}

Expectation& ModalResponder::ExpectSheet(int firstPageTemplateId) {
  Expectation& e = ExpectDialog(firstPageTemplateId);
  e.kind = ModalKind::Sheet;
  return e;
}

Expectation& ModalResponder::ExpectMessage(UINT number) {
  std::lock_guard<std::mutex> g(mu_);
  auto e = std::make_unique<Expectation>();
  e->by = Expectation::By::Number;
  e->kind = ModalKind::MessageBox;
  e->number = number;
  queue_.push_back(std::move(e));
  return *queue_.back();
}

Expectation& ModalResponder::ExpectMessageText(std::string contains) {
  std::lock_guard<std::mutex> g(mu_);
  auto e = std::make_unique<Expectation>();
  e->by = Expectation::By::Text;
  e->kind = ModalKind::MessageBox;
  e->text = std::move(contains);
  queue_.push_back(std::move(e));
  return *queue_.back();
}

Expectation& ModalResponder::ExpectFileDialog() {
  std::lock_guard<std::mutex> g(mu_);
  auto e = std::make_unique<Expectation>();
  e->by = Expectation::By::Kind;
  e->kind = ModalKind::FileDialog;
  queue_.push_back(std::move(e));
  return *queue_.back();
}

// Borrows the file dialog entry and changes its kind, which is all that Matches compares for a
// By::Kind entry.
Expectation& ModalResponder::ExpectInsertObject() {
  Expectation& e = ExpectFileDialog();
  e.kind = ModalKind::InsertObject;
  return e;
}

Expectation& ModalResponder::ExpectPrintDialog() {
  Expectation& e = ExpectFileDialog();
  e.kind = ModalKind::PrintDialog;
  return e;
}

size_t ModalResponder::Pending() const {
  std::lock_guard<std::mutex> g(mu_);
  return queue_.size();
}

std::vector<std::string> ModalResponder::PendingDescriptions() const {
  std::lock_guard<std::mutex> g(mu_);
  std::vector<std::string> out;
  for (auto& e : queue_) out.push_back(e->Describe());
  return out;
}

void ModalResponder::Clear() {
  std::lock_guard<std::mutex> g(mu_);
  queue_.clear();
  shown_.clear();
}

// Searches the whole queue, not just its head. With a text entry queued before one for number
// 1000, a box numbered 1000 takes the second and leaves the first waiting. The modal is recorded
// in shown_ even when nothing matches.
std::optional<Expectation> ModalResponder::Take(const ModalInfo& info) {
  {
    std::lock_guard<std::mutex> g(mu_);
    if (!installed_) return std::nullopt;
    shown_.push_back(info);
    for (auto it = queue_.begin(); it != queue_.end(); ++it)
      if ((*it)->Matches(info)) {
        // Copied before erase destroys the entry. The caller can then run the steps without the
        // lock, and a step that opens another modal can call Take again.
        Expectation e = **it;
        queue_.erase(it);
        return e;
      }
  }
  std::string program;
  {
    // The lock is held just for this read. Fail locks the same non-recursive mutex, so calling it
    // with the lock held would deadlock.
    std::lock_guard<std::mutex> g(mu_);
    program = program_;
  }
  if (program.empty()) {
    Fail("unexpected " + info.Describe() + ": no queued answer matches; answered with IDCANCEL");
  } else if (info.kind != ModalKind::MessageBox) {
    // A message box says its own text (ShowMessageBox); a window cannot.
    std::string what = ModalKindName(info.kind);
    if (!info.text.empty()) what += " \"" + MaskSecrets(info.text) + "\"";
    Fail("the " + what + " cannot be shown without a display; it was cancelled");
  }
  return std::nullopt;
}

// Plays the steps in order. A missing control is reported and its step skipped, while a window
// that has closed ends the run, since later steps have nothing to act on.
void ModalResponder::RunSteps(const Expectation& e, ModalTarget& t, const ModalInfo& info) {
  for (const auto& s : e.steps) {
    if (!t.IsOpen()) {
      Fail(info.Describe() + ": closed before all its scripted steps ran");
      return;
    }
    // Checked again for each step because an earlier one may have switched the page or changed the
    // controls.
    if (s.op != Expectation::Step::Op::Call && s.op != Expectation::Step::Op::Page && !t.HasControl(s.id)) {
      Fail(info.Describe() + " (page template " + std::to_string(t.ActiveTemplate()) + "): no control with id " +
           std::to_string(s.id));
      continue;
    }
    switch (s.op) {
      case Expectation::Step::Op::SetText: t.SetText(s.id, s.text); break;
      case Expectation::Step::Op::SetCheck: t.SetCheck(s.id, s.value); break;
      case Expectation::Step::Op::Select: t.Select(s.id, s.value); break;
      case Expectation::Step::Op::Press: t.Press(s.id); break;
      case Expectation::Step::Op::Spin: t.Spin(s.id, s.value); break;
      case Expectation::Step::Op::Call: s.fn(t); break;
      case Expectation::Step::Op::Page:
        if (!t.SelectPage(s.value)) Fail(info.Describe() + ": cannot select page " + std::to_string(s.value));
        break;
    }
  }
  // A script must close its window itself, for example with a last Press(IDOK). Otherwise this is
  // a failure, and Cancel is pressed if the window has that button.
  if (t.IsOpen()) {
    Fail(info.Describe() + ": still open after its scripted steps; cancelled");
    if (t.HasControl(IDCANCEL)) t.Press(IDCANCEL);
  }
}

// The handler is copied under the lock and called after its release, so it may call back into the
// responder. With no handler set, the message still reaches the trace.
void ModalResponder::Fail(const std::string& message) {
  std::function<void(const std::string&)> handler;
  {
    std::lock_guard<std::mutex> g(mu_);
    handler = onFailure_;
  }
  Trace("modal responder: " + message);
  if (handler) handler(message);
}

std::vector<ModalInfo> ModalResponder::Shown() const {
  std::lock_guard<std::mutex> g(mu_);
  return shown_;
}

void ReportFrameworkError(const std::string& message) {
  auto& r = ModalResponder::Instance();
  if (r.Installed())
    r.Fail(message);
  else
    Trace(message);
}

}  // namespace plat::ui
