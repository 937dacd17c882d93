// The database-application framework's application switches, its basic
// logon dialog and its database frame, offscreen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plat/admin/qvxabasiclogondlg.h"
#include "plat/admin/qvxadbapp.h"
#include "plat/admin/qvxamainframe.h"
#include "plat/ui/crichedit.h"
#include "plat/ui/messagebox.h"
#include "uitestsupport.h"

namespace {

constexpr int kOk = 1, kCancel = 2;

class QvxaFrameworkTest : public plat::ui::testing::UiTest {};

TEST_F(QvxaFrameworkTest, EmbeddingAndAutomationSwitches) {
  struct Case {
    std::vector<std::string> args;
    bool embedded, automated;
  } cases[] = {
      {{}, false, false},
      {{"-Embedding"}, true, false},
      {{"/Embedding"}, true, false},
      {{"-Automation"}, false, true},
      {{"/Automation"}, false, true},
      {{"script.sql", "/Automation", "-Embedding"}, true, true},
      {{"Embedding", "-embedding", "--Automation"}, false, false},
  };
  for (const auto& c : cases) {
    QvxaDBApp app;
    app.ParseCommandLine(c.args);
    EXPECT_EQ(app.m_bRunEmbedded, c.embedded) << testing::PrintToString(c.args);
    EXPECT_EQ(app.m_bRunAutomated, c.automated) << testing::PrintToString(c.args);
  }
}

TEST_F(QvxaFrameworkTest, AboutVersionAndTheOneFixedPitchFont) {
  QvxaDBApp app;
  EXPECT_EQ(app.GetAboutBoxVersion(), "Version 8.0.3");
  CFont* font = app.GetFixedPitchFont();
  ASSERT_NE(font, nullptr);
  EXPECT_TRUE(font->IsFixedPitch());
  EXPECT_EQ(font->PointSizeTenths(), 90);
  EXPECT_EQ(app.GetFixedPitchFont(), font);
}

TEST_F(QvxaFrameworkTest, BasicLogonDialogShowsTheValuesAndTakesTheEditedOnes) {
  QvxaDBApp app;
  ASSERT_TRUE(app.InitInstance("qvxar", "nuv"));
  QvxaBasicLogonDlg dlg;
  dlg.SetUsername("scott");
  dlg.SetPassword("old secret");
  dlg.SetService("DEMO");
  dlg.SetRole(QVXA_ROLE_OPERATOR);
  responder()
      .ExpectDialog(QvxaBasicLogonDlg::IDD)
      .Call([](plat::ui::ModalTarget& t) {
        EXPECT_EQ(t.GetText(QvxaBasicLogonDlg::IDC_USER), "scott");
        EXPECT_EQ(t.GetText(QvxaBasicLogonDlg::IDC_PASSWORD), "old secret");
        EXPECT_EQ(t.GetText(QvxaBasicLogonDlg::IDC_SERVICE), "DEMO");
        EXPECT_EQ(t.GetText(QvxaBasicLogonDlg::IDC_ROLE), "SYSOPER");
      })
      .SetText(QvxaBasicLogonDlg::IDC_USER, "system")
      .SetText(QvxaBasicLogonDlg::IDC_PASSWORD, "new secret")
      .SetText(QvxaBasicLogonDlg::IDC_SERVICE, "SALES")
      .Select(QvxaBasicLogonDlg::IDC_ROLE, 2)
      .Press(kOk);
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetUsername(), "system");
  EXPECT_EQ(dlg.GetPassword(), "new secret");
  EXPECT_EQ(dlg.GetService(), "SALES");
  EXPECT_EQ(dlg.GetRole(), QVXA_ROLE_ADMINISTRATOR);
}

TEST_F(QvxaFrameworkTest, BasicLogonDialogCancelAndFixedService) {
  QvxaDBApp app;
  ASSERT_TRUE(app.InitInstance("qvxar", "nuv"));
  QvxaBasicLogonDlg dlg;
  dlg.SetUsername("scott");
  dlg.SetService("DEMO");
  dlg.FixService();
  // Cancel keeps the values as they were.
  responder()
      .ExpectDialog(QvxaBasicLogonDlg::IDD)
      .SetText(QvxaBasicLogonDlg::IDC_USER, "other")
      .Select(QvxaBasicLogonDlg::IDC_ROLE, 2)
      .Press(kCancel);
  ASSERT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.GetUsername(), "scott");
  EXPECT_EQ(dlg.GetRole(), QVXA_ROLE_DEFAULT);
  // A fixed service is shown disabled and kept whatever the field holds.
  bool serviceEnabled = true;
  responder()
      .ExpectDialog(QvxaBasicLogonDlg::IDD)
      .Call([&](plat::ui::ModalTarget&) {
        serviceEnabled = dlg.GetDlgItem(QvxaBasicLogonDlg::IDC_SERVICE)->IsWindowEnabled();
      })
      .SetText(QvxaBasicLogonDlg::IDC_SERVICE, "SALES")
      .Press(kOk);
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_FALSE(serviceEnabled);
  EXPECT_EQ(dlg.GetService(), "DEMO");
  EXPECT_EQ(dlg.GetRole(), QVXA_ROLE_DEFAULT);
}

// An application whose command map handles one command.
class MapApp : public QvxaDBApp {
 public:
  BOOL OnCommand(UINT id) override {
    seen.push_back(id);
    return id == 57664;
  }
  std::vector<UINT> seen;
};

TEST_F(QvxaFrameworkTest, DatabaseFrameMenusPlacementAndCommandRouting) {
  plat::ui::SetAppName("QVTEST");
  MapApp app;
  QvxaDBFrame frame;
  ASSERT_TRUE(frame.LoadFrame(0, &app, nullptr));
  EXPECT_EQ(frame.GetApp(), &app);
  EXPECT_EQ(frame.GetDoc(), nullptr);
  // Without a document there is nothing for an embedded launch.
  EXPECT_EQ(frame.OnEmbeddedLaunch(0, 0), 0);

  // The common popups come once, however often they are asked for.
  frame.OnAddCommonMenus(8, 0);
  frame.OnAddCommonMenus(8, 0);
  std::vector<std::string> popups;
  for (const auto& p : frame.GetMenuModel()) popups.push_back(p.text);
  EXPECT_EQ(popups, (std::vector<std::string>{"&View", "&Help"}));

  frame.SetDBAppWindow(100, 50, 600, 400);
  EXPECT_EQ(frame.GetDBAppWindow(), CRect(100, 50, 700, 450));

  // The about box ends in the application's command map; a command nobody
  // handles is not reported as handled.
  EXPECT_TRUE(frame.OnCommand(57664, 0));
  EXPECT_FALSE(frame.OnCommand(43210, 0));
  EXPECT_EQ(app.seen, (std::vector<UINT>{57664, 43210}));

  // Exit is the frame's own.
  EXPECT_FALSE(frame.ExitRequested());
  EXPECT_TRUE(frame.OnCommand(57665, 0));
  EXPECT_TRUE(frame.ExitRequested());
  EXPECT_EQ(app.seen.size(), 2u);
}

}  // namespace
