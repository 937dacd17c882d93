/*
 * Shows message boxes, or answers them without a display. Both AfxMessageBox overloads build a
 * request for ShowMessageBox, which fills in a missing caption and message number. An installed
 * modal responder then decides the answer; otherwise the registered backend is asked, and failing
 * that the text goes to stderr and the default button is returned. One mutex guards changes to the
 * backend, the help requests and the application name.
 */
#include "plat/ui/messagebox.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <mutex>

#include "plat/ui/cstring.h"
#include "plat/ui/modalresponder.h"
#include "plat/ui/trace.h"

namespace plat::ui {
namespace {
std::mutex& Mu() {
  static std::mutex m;
  return m;
}
MessageBoxBackend& Backend() {
  static MessageBoxBackend b;
  return b;
}
std::vector<HelpRequest>& Help() {
  static std::vector<HelpRequest> v;
  return v;
}
std::string& Name() {
  static std::string n = "Tamber";
  return n;
}
}  // namespace

void SetMessageBoxBackend(MessageBoxBackend backend) {
  std::lock_guard<std::mutex> g(Mu());
  Backend() = std::move(backend);
}

// The order matters: DefaultButtonOf picks by index. An unknown type counts as a plain OK box.
std::vector<int> ButtonsOf(UINT style) {
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

int DefaultButtonOf(UINT style) {
  auto b = ButtonsOf(style);
  size_t i = (style & MB_DEFMASK) == MB_DEFBUTTON3 ? 2 : (style & MB_DEFMASK) == MB_DEFBUTTON2 ? 1 : 0;
  // A default button that the box lacks falls back to the first: MB_YESNO with MB_DEFBUTTON3 gives
  // index 2 of 2 buttons, so IDYES.
  return b[i < b.size() ? i : 0];
}

// Reads a prefix of capitals, a hyphen, exactly five digits and a colon: "ABC-01234: text" gives
// 1234. Anything else gives 0, which callers take as no number.
UINT LeadingMessageNumber(const std::string& t) {
  size_t i = 0;
  while (i < t.size() && std::isupper((unsigned char)t[i])) ++i;
  // The length test guarantees that t[i + 6], the colon's place, exists before the loop reads.
  if (i == 0 || i + 7 > t.size() || t[i] != '-') return 0;
  UINT n = 0;
  for (size_t k = i + 1; k < i + 6; ++k) {
    if (!std::isdigit((unsigned char)t[k])) return 0;
    n = n * 10 + UINT(t[k] - '0');
  }
  return t[i + 6] == ':' ? n : 0;
}

int ShowMessageBox(const MessageBoxRequest& in) {
  MessageBoxRequest req = in;
  if (req.caption.empty()) req.caption = AppName();
  if (!req.messageNumber) req.messageNumber = LeadingMessageNumber(req.text);
  auto& responder = ModalResponder::Instance();
  if (responder.Installed()) {
    ModalInfo info;
    info.kind = ModalKind::MessageBox;
    info.messageNumber = req.messageNumber;
    info.text = req.text;
    info.style = req.style;
    auto e = responder.Take(info);
    if (!e) {
      const std::string program = responder.Program();
      // With neither an expectation nor a program name, the result is Cancel even if the box has
      // no such button.
      if (program.empty()) return IDCANCEL;
      // A program run without a display: the user reads the message and the
      // answer it got, the one that goes no further (Cancel, No, Abort, else OK).
      const std::vector<int> buttons = ButtonsOf(req.style);
      int answer = buttons.front();
      for (int b : {IDCANCEL, IDNO, IDABORT})
        if (std::find(buttons.begin(), buttons.end(), b) != buttons.end()) {
          answer = b;
          break;
        }
      const char* name = answer == IDCANCEL ? "Cancel" : answer == IDNO ? "No" : answer == IDABORT ? "Abort" : "OK";
      std::fprintf(stderr, "%s: %s\n%s: (no display to ask on: answered %s)\n", program.c_str(),
                   MaskSecrets(req.text).c_str(), program.c_str(), name);
      return answer;
    }
    // Starts from the default button; an explicit answer overrides it, and without one the last
    // Press step does.
    int answer = DefaultButtonOf(req.style);
    if (e->answer) {
      answer = *e->answer;
    } else {
      for (auto& s : e->steps)
        if (s.op == Expectation::Step::Op::Press) answer = s.id;
    }
    for (auto& s : e->steps)
      if (s.op == Expectation::Step::Op::Call) {
        // Lets a scripted call read the message text. The box has no controls, so the setters and
        // Press do nothing, and a call cannot alter the answer chosen above.
        struct BoxTarget : ModalTarget {
          const MessageBoxRequest& r;
          explicit BoxTarget(const MessageBoxRequest& rr) : r(rr) {}
          bool HasControl(int) override { return false; }
          std::string GetText(int) override { return r.text; }
          void SetText(int, const std::string&) override {}
          int GetCheck(int) override { return 0; }
          void SetCheck(int, int) override {}
          void Select(int, int) override {}
          void Press(int) override {}
          bool IsOpen() override { return true; }
          int ActiveTemplate() override { return 0; }
        } target(req);
        s.fn(target);
      }
    // Help does not end the box: the request is recorded and the default button stands in for the
    // final answer. Without MB_HELP, IDHELP fails the button check below.
    if (answer == IDHELP && (req.style & MB_HELP)) {
      RecordHelpRequest({"", 1, DWORD(req.helpId)});
      answer = DefaultButtonOf(req.style);
    }
    auto buttons = ButtonsOf(req.style);
    bool ok = false;
    for (int b : buttons) ok = ok || b == answer;
    if (!ok) {
      responder.Fail(info.Describe() + ": answer " + std::to_string(answer) + " is not one of its buttons");
      // After the failure is reported, the caller still gets a button that the box really has.
      return DefaultButtonOf(req.style);
    }
    return answer;
  }
  MessageBoxBackend backend;
  {
    std::lock_guard<std::mutex> g(Mu());
    // Copied so that the backend runs without the mutex. It may block for long, or call functions
    // here that take the same lock.
    backend = Backend();
  }
  if (backend) {
    int r = backend(req);
    // 0 means that the backend gave no answer, so the stderr fallback runs.
    if (r != 0) return r;
  }
  std::fprintf(stderr, "%s: %s\n", req.caption.c_str(), MaskSecrets(req.text).c_str());
  return DefaultButtonOf(req.style);
}

void RecordHelpRequest(const HelpRequest& request) {
  std::lock_guard<std::mutex> g(Mu());
  Help().push_back(request);
}

std::vector<HelpRequest> HelpRequests() {
  // Returns a copy, so the caller can go through it while further requests are recorded.
  std::lock_guard<std::mutex> g(Mu());
  return Help();
}

void ClearHelpRequests() {
  std::lock_guard<std::mutex> g(Mu());
  Help().clear();
}

void SetAppName(const std::string& name) {
  std::lock_guard<std::mutex> g(Mu());
  Name() = name;
}

const std::string& AppName() { return Name(); }

}  // namespace plat::ui

int AfxMessageBox(LPCTSTR text, UINT type, UINT helpId) {
  plat::ui::MessageBoxRequest r;
  r.text = text ? text : "";
  r.style = type;
  r.helpId = helpId;
  return plat::ui::ShowMessageBox(r);
}

int AfxMessageBox(UINT idPrompt, UINT type, UINT helpId) {
  CString s;
  if (!s.LoadString(idPrompt)) {
    plat::ui::ReportFrameworkError("AfxMessageBox: no resource string " + std::to_string(idPrompt));
    // A missing resource is reported but still shown, for example as "String 42".
    s.Format("String %u", idPrompt);
  }
  plat::ui::MessageBoxRequest r;
  r.text = s.str();
  r.style = type;
  // (UINT)-1 means that no help id was given, and the prompt's own id serves instead.
  r.helpId = helpId == (UINT)-1 ? idPrompt : helpId;
  // A nonzero id set here stops ShowMessageBox from looking for a number in the text.
  r.messageNumber = idPrompt;
  return plat::ui::ShowMessageBox(r);
}
