// The worksheet's application object: start-up and the temporary file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "plat/ui/clipboard.h"
#include "qvwapp.h"
#include "uitestsupport.h"

namespace {

class QvwAppTest : public plat::ui::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The journal is static and outlives each test, so entries left by an earlier one would break
    // the exact comparisons below.
    COleTemplateServer::Journal().clear();
  }
  // As a fixture member this outlives the application objects that the tests build on its address.
  QvwTextPanes panes_;
};

TEST_F(QvwAppTest, AnEmbeddedStartRegistersTheFactoriesAndMakesNoWindow) {
  for (const char* sw : {"-Embedding", "/Automation"}) {
    COleTemplateServer::Journal().clear();
    CQvwApp app(&panes_);
    app.ParseCommandLine({sw});
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(app.GetDocument(), nullptr) << sw;
    // Comparing the whole list also proves that no UpdateRegistry entry was made.
    EXPECT_EQ(COleTemplateServer::Journal(),
              (std::vector<std::string>{"ConnectTemplate {97C5789C-DD0D-11CE-AA7E-08002BB0042F} multi", "RegisterAll"}));
  }
}

TEST_F(QvwAppTest, AnOrdinaryStartRefreshesTheRegistrationAndMakesTheDocument) {
  CQvwApp app(&panes_);
  ASSERT_TRUE(app.InitInstance());
  ASSERT_NE(app.GetDocument(), nullptr);
  EXPECT_NE(app.GetDocument()->GetSession(), nullptr);
  EXPECT_EQ(COleTemplateServer::Journal(),
            (std::vector<std::string>{"ConnectTemplate {97C5789C-DD0D-11CE-AA7E-08002BB0042F} multi",
                                      "UpdateRegistry inplace", "UpdateRegistryAll"}));
  EXPECT_NE(app.GetDragFormat(), 0u);
  EXPECT_EQ(app.GetDragFormat(), RegisterClipboardFormat("QvwDragDropFormat"));
}

TEST_F(QvwAppTest, TheTemporaryFileIsExclusiveAndThereIsOnlyEverOne) {
  CQvwApp app(&panes_);
  ASSERT_TRUE(app.InitInstance());
  SetEnv("TMPDIR", path("tmp"));
  QvxnString first, second;
  // With both arguments empty, the directory comes from TMPDIR and the extension becomes .sql.
  ASSERT_EQ(app.CreateTempFile("", "", first), 1);
  std::string f(first);
  // A search by rfind from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(f.rfind(path("tmp") + "/~QVW", 0), 0u) << f;
  EXPECT_EQ(f.substr(f.size() - 4), ".sql");
  struct stat sb{};
  ASSERT_EQ(::stat(first, &sb), 0);
  // The mask drops the file type bits, leaving 0600: read and write for the owner alone.
  EXPECT_EQ(sb.st_mode & 0777, 0600u);
  EXPECT_EQ(sb.st_size, 0);

  const std::string dir = path("work") + "/";
  // This bystander in the same directory must survive both the second creation and the deletions.
  WriteFile("work/keep.txt", "x");
  ASSERT_EQ(app.CreateTempFile(dir.c_str(), "txt", second), 1);
  EXPECT_NE(::stat(first, &sb), 0);  // the first one is gone
  EXPECT_EQ(std::string(second).rfind(dir + "~QVW", 0), 0u);
  EXPECT_EQ(std::string(second).substr(second.GetLength() - 4), ".txt");
  EXPECT_EQ(app.TempFile(), second);

  ::unlink(second);  // vanished: the record is cleared all the same
  app.DeleteTempFile();
  EXPECT_TRUE(app.TempFile().IsEmpty());
  app.DeleteTempFile();  // nothing recorded: nothing happens
  EXPECT_EQ(ReadFile(path("work/keep.txt")), "x");
}

TEST_F(QvwAppTest, ADirectoryThatCannotBeUsedIsReported) {
  CQvwApp app(&panes_);
  ASSERT_TRUE(app.InitInstance());
  QvxnString out;
  WriteFile("file.txt", "not a directory");
  // The answer is queued first because the message comes up inside CreateTempFile. The path puts a
  // slash after an ordinary file, so no file can be made beneath it.
  responder().ExpectMessage(1003).Answer(1);
  EXPECT_EQ(app.CreateTempFile((path("file.txt") + "/").c_str(), "", out), 0);
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_TRUE(app.TempFile().IsEmpty());
}

TEST_F(QvwAppTest, TheAboutBoxShowsTheVersion) {
  CQvwApp app(&panes_);
  ASSERT_TRUE(app.InitInstance());
  std::string shown;
  // OnCommand returns only once the dialog has ended, so the script is set up beforehand: Call
  // reads the version text while the dialog is open, then Press ends it.
  responder()
      .ExpectDialog(QvwAboutDlg::IDD)
      .Call([&](plat::ui::ModalTarget& t) { shown = t.GetText(QvwAboutDlg::IDC_VERSION); })
      .Press(1);
  EXPECT_TRUE(app.OnCommand(57664));
  EXPECT_EQ(shown, "Tamber SQL worksheet\nVersion 8.0.3");
}

}  // namespace
