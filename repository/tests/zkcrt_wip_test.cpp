// The package Wip:: of zkcrt driving the work-in-progress window: messages
// with typed inserts, nested processing steps, the caption and two bars.
#include <string>

#include "krv_repositorymgr.h"
#include "krv_test_support.h"
#include "plat/ui/controls.h"
#include "plat/ui/qtsupport.h"
#include "uitestsupport.h"
#include "zkex_exception.h"
#include "zkwz_processing.h"
#include "zkwz_progress.h"

namespace {

class Wip : public krvtest::RepoEnv {
 protected:
  void SetUp() override {
    RepoEnv::SetUp();
    ZKUI_WipDialog::m_firstMessage = 1;
    ZKUI_WipDialog::m_cutLinePresent = 0;
    ZKUI_WipDialog::m_nLines = 0;
    mgr_ = new KRV_RepositoryMgr;  // the client whose routing the package switches
    engine_ = new ZKKB_Engine;
  }
  void TearDown() override {
    delete engine_;
    delete mgr_;
    RepoEnv::TearDown();
  }
  static long Kbl(const std::string& text) {
    try {
      ZKKB_Engine::Execute_buffer(ZKST_String(text));
    } catch (const ZKEX_Exception& e) {
      return e.Status() ? e.Status() : -1;
    }
    return 0;
  }
  static std::string Control(int id) {
    CString s;
    if (ZKUI_WipDialog* d = ZKUI_WipDialog::TheDialog()) d->GetDlgItemText(id, s);
    return s.str();
  }
  static int BarPos(int id) {
    return static_cast<CProgressCtrl*>(ZKUI_WipDialog::TheDialog()->GetDlgItem(id))->GetPos();
  }
  static std::string Int(const char* name) {
    ZKST_String buffer;
    return ZKKB_Engine::Locate_variable(ZKST_String(name), nullptr)->String(buffer).Text();
  }
  KRV_RepositoryMgr* mgr_ = nullptr;
  ZKKB_Engine* engine_ = nullptr;
};

TEST_F(Wip, ItemsAndBarsShowInTheWindowAndTheExitHookClearsThem) {
  ASSERT_EQ(Kbl("add_package('zkcrt_wip', 'zkcrt');\nenable_package('zkcrt_wip');\n"
                "int before = Wip::IsWipMessages();\n"
                "Wip::SetWipBatch(0);\nWip::SetWipWindow(1);\n"
                "int after = Wip::IsWipMessages();\n"
                "Wip::ShowWindow();\n"
                "Wip::CreateProcessing(\"Creating the repository of %1\", \"CONSOLE\");\n"
                "Wip::Title(\"Repository setup\");\n"
                "Wip::Message(\"Step %1 of %2 (%3), %4%5.\", 1, 3, 2.5);\n"
                "Wip::CreateProcessing(0);\n"
                "Wip::Message(\"Inside: %1\", \"krvutil.kvl\");\n"
                "Wip::CreateProgress(\"Copying\", 0, 200000, 1000);\n"
                "Wip::StepProgress();\nWip::StepProgress();\nWip::StepProgress();\n"
                "Wip::CreateProgress(\"Tables\", 0, 10, 1);\n"
                "Wip::ProgressPosition(4);\n"),
            0);
  EXPECT_EQ(Int("before"), "0");
  EXPECT_EQ(Int("after"), "2");
  ASSERT_EQ(ZKUI_WipDialog::IsVisible(), 1);
  CString caption;
  ZKUI_WipDialog::TheDialog()->GetWindowText(caption);
  EXPECT_EQ(caption.str(), "Repository setup");
  // Each processing level indents its messages by two more blanks; "%4" and
  // "%5" are empty; a float insert has two decimals.
  EXPECT_EQ(Control(1307),
            "Creating the repository of CONSOLE\r\n"
            "  Step 1 of 3 (2.50), .\r\n"
            "    Inside: krvutil.kvl\r\n");
  EXPECT_EQ(ZKWZ_Processing::CurrentLevel(), 2);
  // 0..200000 step 1000 shows scaled by 100 (0..2000 step 10): three steps are 30.
  EXPECT_EQ(Control(1300), "Copying");
  EXPECT_EQ(BarPos(1301), 30);
  EXPECT_EQ(Control(1303), "Tables");
  EXPECT_EQ(BarPos(1304), 4);
  plat::ui::SaveScreenshot(ZKUI_WipDialog::TheDialog(), "krvmgr_wip_package");

  // The second processing and bar go first (last in, first out).
  ASSERT_EQ(Kbl("Wip::DestroyProcessing();\nWip::DestroyProgress();\n"), 0);
  EXPECT_EQ(ZKWZ_Processing::CurrentLevel(), 1);
  EXPECT_EQ(Control(1303), "");
  EXPECT_EQ(Control(1300), "Copying");
  // Wrong kinds: Title and CreateProgress answer error and go on; Message ends the call.
  ASSERT_EQ(Kbl("zk_date_t d;\nint t = Wip::Title(d);\nint m = Wip::Message(\"plain\");\n"), 0);
  EXPECT_EQ(Int("t"), "8");
  EXPECT_EQ(Int("m"), "1");
  EXPECT_EQ(Kbl("zk_handle_t h;\nWip::Message(h);\n"), 8015);
  EXPECT_EQ(Kbl("zk_handle_t h2;\nWip::Message(\"x %1\", h2);\n"), 8015);
  ZKMM_Message::Purge();
  EXPECT_NE(Control(1307).find("  plain\r\n"), std::string::npos) << Control(1307);
  // The engine's end runs the exit hook: the processing completes, the bar goes.
  delete engine_;
  engine_ = nullptr;
  EXPECT_EQ(ZKWZ_Processing::CurrentLevel(), 0);
  EXPECT_EQ(ZKWZ_Progress::CurrentLevel(), -1);
  EXPECT_EQ(Control(1300), "");
}

}  // namespace
