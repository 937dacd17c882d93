// The print dialog and the print recorder.
#include "plat/ui/cprintinfo.h"

#include <QMessageBox>

#include <mutex>

#include "plat/ui/modalresponder.h"
#include "plat/ui/qtsupport.h"
#include "plat/ui/runonuithread.h"
#include "plat/ui/trace.h"
#include "wndimpl.h"

namespace plat::ui {

namespace {
// Guards the list in Jobs(), so the functions that touch it take this lock first. As a
// function-local static it is built on first use and works during other static initialisation.
std::mutex& Mu() {
  static std::mutex m;
  return m;
}
std::vector<PrintJob>& Jobs() {
  static std::vector<PrintJob> v;
  return v;
}
}  // namespace

// Off the GUI thread the call repeats itself there and hands back that result.
int ShowPrintDialog(CWnd* parent, const std::string& title) {
  if (HaveWindowSystem() && !OnGuiThread()) return RunOnUiThread([&] { return ShowPrintDialog(parent, title); });
  auto& r = ModalResponder::Instance();
  ModalInfo info;
  info.kind = ModalKind::PrintDialog;
  info.text = "Print";
  // An installed responder is asked before the window system check, so scripted answers work
  // without a display. A missing entry or answer counts as Cancel.
  if (r.Installed()) {
    auto e = r.Take(info);
    return e && e->answer && *e->answer == IDOK ? IDOK : IDCANCEL;
  }
  if (!HaveWindowSystem()) {
    Trace("the print dialog cannot be shown: nothing printed\n");
    return IDCANCEL;
  }
  const QString text = title.empty() ? Q("Print?") : Q("Print " + title + "?");
  const auto answer = QMessageBox::question(W(parent), Q(info.text), text, QMessageBox::Ok | QMessageBox::Cancel,
                                            QMessageBox::Ok);
  return answer == QMessageBox::Ok ? IDOK : IDCANCEL;
}

std::vector<std::string> PrintJob::Texts(size_t page) const {
  std::vector<std::string> out;
  // Pages count from zero; one past the end gives an empty list.
  if (page >= pages.size()) return out;
  for (const DrawOp& op : pages[page])
    if (op.kind == DrawOp::Kind::Text) out.push_back(op.text);
  return out;
}

void RecordPrintJob(const PrintJob& job) {
  std::lock_guard<std::mutex> g(Mu());
  Jobs().push_back(job);
}

std::vector<PrintJob> PrintJobs() {
  std::lock_guard<std::mutex> g(Mu());
  // Returns a copy made under the lock, so callers can walk it while others record.
  return Jobs();
}

void ClearPrintJobs() {
  std::lock_guard<std::mutex> g(Mu());
  Jobs().clear();
}

}  // namespace plat::ui
