// The utility catalog connection: the connect string's split, the session,
// the version kept until Clear and its warning, the queries and the logon
// dialog.
#include "plat/console/wvk.h"
#include "qvrclassfactory.h"
#include "qvrmainframe.h"
#include "qvrmessages.h"
#include "wvkobjecttest.h"

namespace {

using wvktest::kCatalogPassword;
using wvktest::WvkTest;

TEST(WvkCatalogSplit, TheConnectStringSplitsSeparatorBySeparator) {
  struct Case {
    const char* text;
    const char* user;
    const char* password;
    const char* service;
  } cases[] = {
      {"RC/pw@UCAT", "RC", "pw", "UCAT"},
      {"  RC  /  pw  @  UCAT  ", "RC", "pw", "UCAT"},
      {"", "", "", ""},
      {"RC", "RC", "", ""},
      {"RC/pw", "RC", "pw", ""},
      {"RC@UCAT", "RC", "", "UCAT"},
      {"RC/@UCAT", "RC", "", "UCAT"},
      {"RC/pw@", "RC", "pw", ""},
      // No bare word before the first separator: the whole trimmed text stays the user name.
      {" /pw@UCAT ", "/pw@UCAT", "pw", "UCAT"},
      // Several separators: each later one replaces what the earlier one gave.
      {"RC/one/two@A@B", "RC", "two", "B"},
      // A later bare word replaces the user name.
      {"RC OTHER/pw", "OTHER", "pw", ""},
      // Quotes are characters like any other.
      {"\"RC\"/\"p\"@UCAT", "\"RC\"", "\"p\"", "UCAT"},
      {"@", "@", "", ""},
  };
  for (const Case& c : cases) {
    CString user = "x", password = "x", service = "x";
    EXPECT_EQ(WvkCatalog::SplitConnectString(c.text, user, password, service), 1);
    EXPECT_EQ(user.str(), c.user) << c.text;
    EXPECT_EQ(password.str(), c.password) << c.text;
    EXPECT_EQ(service.str(), c.service) << c.text;
  }
}

class WvkCatalogTest : public WvkTest {
 protected:
  void SetVersion(int v) { plat::srv::sim::CreateUtilityCatalog("UCAT", v); }
};

TEST_F(WvkCatalogTest, TheVersionIsKeptAndWarnedOncePerClear) {
  WvkCatalog& c = GetWvkCatalog();
  SetVersion(4);
  responder().ExpectMessage(13011);
  c.WarnOldVersion();
  EXPECT_EQ(c.WasVersionWarningShown(), 1);
  c.WarnOldVersion();  // no second warning before Clear
  SetVersion(6);
  EXPECT_EQ(c.WVKGetVersion(), 4u);  // kept
  c.Clear();
  EXPECT_EQ(c.WasVersionWarningShown(), 0);
  c.WarnOldVersion();  // version 6: nothing to warn of
  EXPECT_EQ(c.WasVersionWarningShown(), 1);
  EXPECT_EQ(c.WVKGetVersion(), 6u);
  SetVersion(4);
  c.Clear();
  responder().ExpectMessage(13011);
  c.WarnOldVersion();
}

TEST_F(WvkCatalogTest, AChangeOfDatabaseForgetsTheCatalogConnection) {
  WvkCatalog& c = GetWvkCatalog();
  SetVersion(4);
  EXPECT_EQ(c.WVKGetVersion(), 4u);
  SetVersion(6);
  EXPECT_EQ(c.WVKGetVersion(), 4u);  // kept
  // What the main window runs when it changes its database.
  QvrClassFactory::ResetConnections();
  EXPECT_EQ(c.WVKGetVersion(), 6u);
}

// The main window's utility catalog logon: the stored logon preset (its
// password not shown), OK stores what was typed, and either way the
// connection is forgotten.
TEST_F(WvkCatalogTest, TheMainWindowsUtilityLogonStoresTheLogonAndForgetsTheConnection) {
  QvrMainFrame frame;
  ASSERT_TRUE(frame.Create(app_.get(), doc_.get()));
  app_->m_pMainWnd = &frame;
  EXPECT_TRUE(frame.IsCommandEnabled(40111));
  WvkCatalog& c = GetWvkCatalog();
  SetVersion(4);
  EXPECT_EQ(c.WVKGetVersion(), 4u);
  SetVersion(6);
  responder().ExpectDialog(11099).SetText(11100, "RC2").SetText(11101, "pw2;'x").SetText(11102, "UCAT2").Press(IDOK);
  frame.SendMessage(WM_COMMAND, 40111, 0);
  EXPECT_EQ(c.WVKGetVersion(), 6u);  // forgotten, read again
  CString user, password, service;
  BOOL found = FALSE;
  ASSERT_TRUE(doc_->ReadCatalogConnectString(user, password, service, found));
  EXPECT_TRUE(found);
  EXPECT_EQ(user, "RC2");
  EXPECT_EQ(password, "pw2;'x");
  EXPECT_EQ(service, "UCAT2");
  // Shown again preset; a cancel stores nothing.
  SetVersion(4);
  responder()
      .ExpectDialog(11099)
      .Call([](plat::ui::ModalTarget& t) {
        EXPECT_EQ(t.GetText(11100), "RC2");
        EXPECT_EQ(t.GetText(11101), "");
        EXPECT_EQ(t.GetText(11102), "UCAT2");
      })
      .SetText(11100, "OTHER")
      .Press(IDCANCEL);
  frame.SendMessage(WM_COMMAND, 40111, 0);
  EXPECT_EQ(c.WVKGetVersion(), 4u);
  ASSERT_TRUE(doc_->ReadCatalogConnectString(user, password, service, found));
  EXPECT_EQ(user, "RC2");
  app_->m_pMainWnd = nullptr;
  EXPECT_EQ(responder().Pending(), 0u);
}

TEST_F(WvkCatalogTest, AVersionThatCouldNotBeReadIsAskedAgain) {
  WvkCatalog& c = GetWvkCatalog();
  On("UCAT", "DELETE FROM wvk_catalog_version");
  responder().ExpectMessageText("The utility catalog query WVKGetVersion failed: no row was returned");
  EXPECT_EQ(c.WVKGetVersion(), 0u);
  SetVersion(5);
  EXPECT_EQ(c.WVKGetVersion(), 5u);
  // Without a stored logon there is no version and no session.
  c.Clear();
  doc_->connect.clear();
  EXPECT_EQ(c.WVKGetVersion(), 0u);
  EXPECT_EQ(c.GetSession(), nullptr);
}

TEST_F(WvkCatalogTest, TheQueriesFollowTheRegistration) {
  WvkCatalog& c = GetWvkCatalog();
  // Not registered: the check stays quiet and says no.
  EXPECT_FALSE(c.IsDatabaseRegistered());
  EXPECT_EQ(c.IsQuiet(), 0);
  // Registered by the utility with its datafiles.
  std::string out;
  const std::string params = WriteFile("params", "register\r\ndb_name = \"DEMO\"\r\n");
  ASSERT_EQ(plat::console::wvk::Main({"wvk", params},
                                     {{"WPD_DB_LOGIN", "SYSTEM/" + password_ + "@DEMO"},
                                      {"WPD_CAT_LOGIN", std::string("UCATOWNER/") + kCatalogPassword + "@UCAT"}},
                                     "", &out),
            0)
      << out;
  EXPECT_TRUE(c.IsDatabaseRegistered());
  EXPECT_EQ(c.WVKGetDbName(), "DEMO");
  EXPECT_EQ(c.WVKGetDbCid(), 1001);
  EXPECT_EQ(c.WVKGetTsCid(), 2001);
  WvkObject job;
  c.LoadDatafileEntries(job);
  CStringList files, spaces;
  job.GetDatafileNames(files);
  job.GetTablespaceNames(spaces);
  EXPECT_EQ(files.GetCount(), 5);
  // In the query's order each tablespace comes once.
  EXPECT_EQ(std::to_string(spaces.GetCount()),
            On("DEMO", "SELECT count(DISTINCT tablespace) FROM sim_datafile").at(0, 0));
  EXPECT_EQ(job.GetDatafileEntries().GetCount(), 5);
  job.ClearDatafileEntries();
}

// A kept session serves only the logon it was opened with.
TEST_F(WvkCatalogTest, AnotherStoredLogonOpensANewSession) {
  plat::srv::sim::SetUser("UCAT", "UCATOTHER", "other1", false);
  WvkCatalog& c = GetWvkCatalog();
  EXPECT_EQ(c.WVKGetVersion(), 5u);
  CoWubSes* first = c.OpenSession();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(c.OpenSession(), first);
  SetVersion(4);
  EXPECT_EQ(c.WVKGetVersion(), 5u);  // the same logon: kept
  doc_->connect = "UCATOTHER/other1@UCAT";
  ASSERT_NE(c.OpenSession(), nullptr);
  EXPECT_EQ(c.WVKGetVersion(), 4u);  // the new catalog logon read it anew
  // A logon that fails shows the session's error, quiet or not, and gives no session.
  doc_->connect = "UCATOTHER/wrong@UCAT";
  c.SetQuiet(1);
  responder().ExpectMessageText("The utility catalog could not be opened: QMR-01017");
  EXPECT_EQ(c.OpenSession(), nullptr);
  // Still quiet: the query's own error is not shown, the session's is.
  responder().ExpectMessageText("The utility catalog could not be opened");
  EXPECT_EQ(c.WVKGetDbid(), 0);
  EXPECT_EQ(c.IsQuiet(), 0);
  responder().ExpectMessageText("The utility catalog could not be opened");
  responder().ExpectMessageText("The utility catalog cannot be reached for WVKGetDbid.");
  EXPECT_EQ(c.WVKGetDbid(), 0);
}

TEST_F(WvkCatalogTest, TheLogonDialogAsksForThePasswordAgain) {
  WvkCatalogLogonDlg dlg(nullptr);
  dlg.SetUsername("UCATOWNER");
  dlg.SetPassword(kCatalogPassword);
  dlg.SetService("UCAT");
  responder()
      .ExpectDialog(11099)
      .Call([&](plat::ui::ModalTarget& t) {
        CString caption;
        dlg.GetWindowText(caption);
        EXPECT_EQ(caption.str(), GetAppMessage(13045).str());
        EXPECT_FALSE(dlg.GetDlgItem(11104)->IsWindowEnabled());
        EXPECT_EQ(t.GetText(11100), "UCATOWNER");
        EXPECT_EQ(t.GetText(11101), "");
        EXPECT_EQ(t.GetText(11102), "UCAT");
      })
      .SetText(11100, "UCATOTHER")
      .SetText(11101, "new;pw")
      .Press(IDOK);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetUsername(), "UCATOTHER");
  EXPECT_EQ(dlg.GetPassword(), "new;pw");
  EXPECT_EQ(dlg.GetService(), "UCAT");
}

}  // namespace
