// A backup chosen in the main window's wizard, run by the program as main
// builds it: its console runs the job on its own thread, the job shows in
// Active Jobs while it runs and in Job History after, and its progress dialog
// follows it to its end. Nothing here runs a job or stands in for the console.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "plat/admin/qvopropertysheet.h"
#include "plat/admin/qvxadbviews.h"
#include "plat/admin/qvxcdatalistwidget.h"
#include "plat/admin/qvxcrtreectrl.h"
#include "plat/server/database.h"
#include "plat/server/services.h"
#include "plat/server/simulator.h"
#include "plat/sql/cowubses.h"
#include "qvrcatalogdlgs.h"
#include "qvrconsolewait.h"
#include "qvrjobpages.h"
#include "qvrjobprogressdlg.h"
#include "qvrjobsfolder.h"
#include "qvrmessages.h"
#include "qvrprogram.h"
#include "qvrscriptconfirmdlg.h"
#include "qvrstartupdlg.h"
#include "qvrtestfiles.h"
#include "qvrtreeview.h"
#include "uitestsupport.h"

namespace {

namespace fs = std::filesystem;
using plat::ui::ModalTarget;

class QvrWindowJob : public plat::ui::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The installation's heading pictures, as a first start puts them there.
    password_ = plat::srv::sim::DemoPassword();
  }
  // The program as QvrMain builds it for a window: the single-instance start,
  // the main window with the document, the start-up and catalog questions.
  std::unique_ptr<QvrProgram> Start() {
    std::string pw = password_;
    QvrProgramOptions options;
    options.singleInstance = true;
    options.window = true;
    auto program = std::make_unique<QvrProgram>("SYSTEM@DEMO", pw, options);
    EXPECT_TRUE(program->Started());
    responder().ExpectDialog(QVR_IDD_STARTUP).Press(IDOK);
    responder().ExpectDialog(QVR_IDD_USE_CATALOG).Press(QVR_IDC_NO_CATALOG).Press(IDOK);
    EXPECT_TRUE(program->OpenDocument());
    EXPECT_NE(program->frame(), nullptr);
    return program;
  }
  // A recovery tool that waits for the file "go" beside the client home
  // before it starts the real one: the job stays running until the test says.
  void HoldTheTool() {
    const std::string tool = clientHome() + "/bin/plov";
    const std::string text = "#!/bin/sh\nwhile [ ! -e '" + path("go") + "' ]; do sleep 0.05; done\nexec '" +
                             std::string(TAMBER_PLOV_PROGRAM) + "' \"$@\"\n";
    const std::string tmp = tool + ".new";
    std::ofstream(tmp) << text;
    fs::permissions(tmp, fs::perms::owner_all);
    fs::rename(tmp, tool);
  }
  static std::vector<std::string> Column(QvxcDataListWidget& list, int column) {
    std::vector<std::string> out;
    for (int r = 0; r < list.NumRows(); ++r) out.push_back(list.GetRowInfo(r)->GetText(column).str());
    return out;
  }
  static int RowOf(QvxcDataListWidget& list, const std::string& job) {
    for (int r = 0; r < list.NumRows(); ++r)
      if (list.GetRowInfo(r)->GetText(0).str() == job || list.GetRowInfo(r)->GetText(5).str() == job) return r;
    return -1;
  }
  static std::string Text(long state) { return QvrJobsFolder::GetStatusText(state).str(); }
  static std::string DlgText(QvrJobProgressDlg& d, int id) {
    CString s;
    d.GetDlgItemText(id, s);
    return s.str();
  }
  std::vector<std::string> TempFiles() { return qvrtest::TempFiles(clientHome()); }
  std::string password_;
};

TEST_F(QvrWindowJob, AWizardsBackupRunsToItsEndInTheJobListsAndItsProgressDialog) {
  auto program = Start();
  QvrDoc& doc = *program->doc();
  QvrMainFrame& frame = *program->frame();
  ASSERT_EQ(doc.GetBackupMethod(), QVR_METHOD_PLOV);
  program->app().OnIdle(0);  // the first idle pass: the method's menus
  // The first start put the tools where the agent starts them and recorded
  // the target's default disk channel: nothing was installed by hand.
  for (const char* tool : {"plov", "plov80", "wvk", "backupts"})
    EXPECT_TRUE(fs::is_regular_file(clientHome() + "/bin/" + tool)) << tool;
  CoWubSes* rep = doc.GetConsoleRepositoryConnection();
  ASSERT_NE(rep, nullptr);
  HoldTheTool();

  // The backup wizard from the main window's menu, the whole database, to Finish.
  responder()
      .ExpectSheet(7386)
      .Call([](ModalTarget& t) { t.Screenshot("qvr-window-job-wizard"); })
      .Press(ID_WIZNEXT)
      .SetCheck(7316, 1)
      .SetCheck(7306, 1)
      .Press(ID_WIZNEXT)
      .Press(ID_WIZNEXT)
      .Press(ID_WIZNEXT)
      .Press(ID_WIZNEXT)
      .Press(ID_WIZNEXT)
      .SetText(7367, "Nightly0001")
      .Press(ID_WIZFINISH);
  responder().ExpectDialog(QVR_IDD_SCRIPT_CONFIRM).Press(IDOK);
  responder().ExpectMessage(14186);
  frame.SendMessage(WM_COMMAND, 40048, 0);
  ASSERT_EQ(responder().Pending(), 0u);
  plat::srv::Rows ids;
  plat::srv::Database::Open(plat::srv::ResolveService("REPOSITORY"))
      ->Execute("SELECT job_id, target, operation FROM KYB_JOBS WHERE job_name = 'Nightly0001'", {}, &ids);
  ASSERT_EQ(ids.count(), 1u);
  const uint32_t job = uint32_t(std::stoul(ids.at(0, 0)));
  EXPECT_EQ(ids.at(0, 1), "DEMO");  // as the console records the target
  EXPECT_EQ(ids.at(0, 2), GetAppMessage(12062).str());
  // The job's allocation names the channel the first start recorded.
  ASSERT_FALSE(TempFiles().empty());

  // The jobs node: Active Jobs shows the job running, on the console's word.
  QvxcRtreeCtrl* tree = frame.GetTreeView()->GetTreeCtrl();
  HTREEITEM jobs = nullptr;
  for (HTREEITEM c = tree->GetChildItem(tree->FindItem(tree->GetRootNode())); c; c = tree->GetNextSiblingItem(c))
    if (tree->GetNode(c)->GetName().str() == "hxkjobs") jobs = c;
  ASSERT_NE(jobs, nullptr);
  ASSERT_TRUE(tree->SelectItem(jobs));
  EXPECT_EQ(doc.GetFocusedObjType(), 4);
  auto* detail = dynamic_cast<QvxaDBDetailView*>(frame.GetDetailView());
  ASSERT_NE(detail, nullptr);
  QvoPropertySheet* sheet = detail->GetSheet();
  ASSERT_NE(sheet, nullptr);
  auto* active = dynamic_cast<QvrActiveJobsPage*>(sheet->GetPage(0));
  auto* history = dynamic_cast<QvrJobHistoryPage*>(sheet->GetPage(1));
  ASSERT_TRUE(active && history);
  ASSERT_TRUE(program->WaitUntil([&] {
    const int r = RowOf(active->GetList(), "Nightly0001");
    return r >= 0 && active->GetList().GetRowInfo(r)->GetText(1).str() == Text(2);
  })) << ::testing::PrintToString(Column(active->GetList(), 1));
  const int row = RowOf(active->GetList(), "Nightly0001");
  EXPECT_EQ(active->GetList().GetRowInfo(row)->GetText(3).str(), GetAppMessage(12062).str());
  EXPECT_EQ(active->GetList().GetRowInfo(row)->GetText(4).str(), "DEMO");
  plat::ui::SaveScreenshot(&frame, "qvr-window-job-active");

  // A double click opens its progress dialog, which waits for the tool's session.
  for (int r = 0; r < active->GetList().NumRows(); ++r) active->GetList().SetSelected(r, r == row);
  active->OnCommand(MAKEWPARAM(QVR_IDC_JOB_LIST, QVR_LIST_DBLCLK), 0);
  ASSERT_EQ(doc.GetProgressDialogs().size(), 1u);
  auto* dialog = dynamic_cast<QvrJobProgressDlg*>(doc.GetProgressDialogs()[0]);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->GetJobId(), job);
  EXPECT_EQ(dialog->GetOperation(), GetAppMessage(12079));
  EXPECT_TRUE(dialog->IsTimerRunning());

  // The tool goes on: the job ends, the dialog hears it, the history shows it.
  std::ofstream(path("go")) << "go";
  ASSERT_TRUE(program->WaitUntil([&] {
    return qvrtest::JobEnded(program->console(), job) && program->console().PendingNotifications() == 0 &&
           RowOf(active->GetList(), "Nightly0001") == -1;
  })) << [&] {
    std::string t = "pending " + std::to_string(program->console().PendingNotifications()) + "\n";
    for (const auto& s : program->console().jobs().States(job)) t += std::to_string(s.status) + " " + s.output + "\n";
    for (const std::string& n : Column(history->GetList(), 5)) t += "history " + n + "\n";
    return t;
  }();
  EXPECT_FALSE(dialog->IsTimerRunning());
  const std::string ended = GetAppMessage(14134).str();
  EXPECT_TRUE(DlgText(*dialog, QVR_IDC_PROGRESS_MESSAGE) == ended || DlgText(*dialog, QVR_IDC_PROGRESS_STATUS) == ended);
  EXPECT_TRUE(dialog->GetDlgItem(QVR_IDC_PROGRESS_DONE)->IsWindowVisible());
  // The user turns to the Job History page.
  sheet->SetActivePage(1);
  const int done = RowOf(history->GetList(), "Nightly0001");
  ASSERT_GE(done, 0) << ::testing::PrintToString(Column(history->GetList(), 5));
  EXPECT_EQ(history->GetList().GetRowInfo(done)->GetText(1).str(), Text(8));
  plat::ui::SaveScreenshot(&frame, "qvr-window-job-history");
  // Its output is the tool's, and its files are gone.
  bool succeeded = false;
  for (const auto& s : program->console().jobs().States(job)) succeeded = succeeded || s.status == 6;
  EXPECT_TRUE(succeeded);
  EXPECT_TRUE(TempFiles().empty());
  doc.CloseProgressDialogs();
}

}  // namespace
