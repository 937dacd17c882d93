// The report wizard on DEMO: the report command of every type and mode, the
// summary, the walk of its pages through the sheet, and a report job run by
// the stand-in console, whose output lists the backup sets.
#include "qvrrpwiz.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>
#include <QTime>
#include <cstdio>
#include <string>
#include <vector>

#include "plat/admin/qvxcdate.h"
#include "plat/ui/cpropertysheet.h"
#include "qvrmessages.h"
#include "qvrobjecttest.h"
#include "qvrr8page.h"
#include "qvrtestfiles.h"
#include "qvrwizardsheet.h"

namespace {

using namespace qvrtest;
using plat::ui::ModalTarget;

// Expected texts are looked up by message number at run time, so the tests compare against the
// message table and do not repeat its wording.
std::string Msg(UINT n) { return GetAppMessage(n).str(); }

// The fixture of all the report tests. Wizard() hands out initialised wizards that share one
// repository, and the counter gives each its own job name. googletest builds a new fixture for
// each test, so both start afresh.
class QvrReportWizardTest : public QvrObjectRun {
 protected:
  void SetUp() override {
    QvrObjectRun::SetUp();
    qvrtest::InstallHeadingPictures(clientHome(), TAMBER_QVR_PICTURES);
  }
  // Gives a wizard that is ready to commit or to show. The channel step is switched off before
  // Init, since the tests expect the ten report pages without it. The caller owns the result; the
  // repository outlives it and serves the next call in the same test.
  std::unique_ptr<QvrReportWizard> Wizard() {
    // The repository is made once and then reused. A test that changes the document after a first
    // call must set repository_ to null, or the new document would be left without one.
    if (!repository_) repository_ = AddRepository();
    auto w = std::make_unique<QvrReportWizard>();
    w->SetNoChannelStep(1);
    QvoResult r = w->Init("", doc_->GetSession(), 0);
    EXPECT_TRUE(r.Succeeded()) << r.GetErrorText().str();
    // Six letters, at most eleven characters of an int and the terminator fit into 24 bytes. The
    // width 04 pads but does not cut: the first job is Report0001, and the 12345th would be
    // Report12345.
    char name[24];
    std::snprintf(name, sizeof name, "Report%04d", ++jobs_);
    w->SetUniqueJobName(name);
    // Questions that come through this hook are answered yes here, so a test need not script them.
    w->SetConfirmation([](const CString&) { return TRUE; });
    return w;
  }
  // Reads back the first input file of the object's job. It needs a job that was already made, so
  // call it only after Commit or a finished wizard.
  std::string CommandFile(QvrBackupObject& o) { return Slurp(o.GetJob().GetInputFiles().GetHead().str()); }
  CoWubSes* repository_ = nullptr;
  int jobs_ = 0;
};

// Every heading of the report wizard's pages (and the question before a
// saved job is replaced) reads its own text, never the bare message number;
// the shared selection headings say nothing of backing up, since the restore
// and recovery wizards show them too.
TEST_F(QvrReportWizardTest, EveryPageHeadingHasItsText) {
  for (UINT n : {14014u, 14229u, 14017u, 14023u, 14230u, 14090u, 14231u, 14016u, 14084u}) {
    SCOPED_TRACE(n);
    QvxnString text;
    EXPECT_TRUE(text.LoadMessage(n, "QVR", 0));
    EXPECT_FALSE(text.str().empty());
    EXPECT_EQ(text.str().find("QVR-"), std::string::npos) << text.str();
  }
  // Only the two shared selection headings are held to this; the other seven numbers may speak of
  // whatever suits their page.
  for (UINT n : {14017u, 14023u}) EXPECT_EQ(Msg(n).find("back up"), std::string::npos) << Msg(n);
}

TEST_F(QvrReportWizardTest, InitMakesAReportWizardWithoutAChannelStep) {
  auto w = Wizard();
  EXPECT_EQ(w->GetJobType(), 11);
  EXPECT_EQ(w->GetNoChannelStep(), 1);
  EXPECT_EQ(w->IsPropertySheetMode(), 0);
  EXPECT_EQ(w->GetJobBaseName().str(), Msg(14218));
  EXPECT_EQ(w->GetNumPages(), 10);
  // These are the pages by index, which is not the order a user meets them: 30346 stands third
  // here but comes near the end of a walk. A page added or moved in the wizard must be moved here
  // too.
  const int templates[] = {30357, 30360, 30346, 30365, 30359, 30358, 30363, 30364, 30361, 30362};
  for (int i = 0; i < 10; ++i) {
    // The caller owns the page that GetPageAt returns, so it is held in a unique_ptr and freed on
    // each turn of the loop.
    std::unique_ptr<QvoPropertyPage> page(w->GetPageAt(i));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(int(page->GetTemplateId()), templates[i]) << i;
  }
  // The index one past the last page gives null, which lets a caller stop there.
  EXPECT_EQ(w->GetPageAt(10), nullptr);
}

TEST_F(QvrReportWizardTest, EveryTypeAndModeWritesItsReportCommandWithoutARunBlock) {
  struct Case {
    // Type 0 is need backup, 1 unrecoverable, 2 obsolete and 3 schema. Kind 0 is the database, 1
    // tablespaces and 2 datafiles. The flag obsolete picks orphan instead of redundancy,
    // needBackup picks days instead of incremental, and untilKind and atKind pick time, scn or
    // logseq as 0, 1 or 2.
    int type, kind, obsolete, needBackup, point, untilKind, atKind;
    // Compared character by character, so the two blanks after scn and the blank before the
    // semicolon in "redundancy 3 ;" count as part of the command.
    const char* command;
  } cases[] = {
      {0, 0, 0, 0, 0, 0, 0, "report need backup incremental 2 database;"},
      {0, 1, 0, 1, 0, 0, 0, "report need backup days 7 tablespace 'USERS', 'TOOLS';"},
      {1, 2, 0, 0, 0, 0, 0, "report unrecoverable datafile '/u01/app/tamber/data/DEMO/users01.dbf';"},
      {2, 0, 0, 0, 0, 0, 0, "report obsolete redundancy 3 ;"},
      {2, 0, 1, 0, 1, 0, 0, "report obsolete orphan until time 'Feb 14 2027 13:05:00';"},
      {2, 0, 0, 0, 1, 1, 0, "report obsolete redundancy 3 until scn  4711;"},
      {2, 0, 1, 0, 1, 2, 0, "report obsolete orphan until logseq 12 thread 1;"},
      {3, 0, 0, 0, 0, 0, 0, "report schema at time 'Mar 01 2027 08:00:00';"},
      {3, 0, 0, 0, 0, 0, 1, "report schema at scn  815;"},
      {3, 0, 0, 0, 0, 0, 2, "report schema at logseq 9 thread 1;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    auto w = Wizard();
    // All options are set in all cases, whether the type uses them or not. The command must
    // therefore leave out what does not belong: the first case also has a redundancy, days and two
    // tablespaces, yet gives only "incremental 2 database".
    w->SetReportType(c.type);
    w->SetReportObjectKind(c.kind);
    w->SetReportCriteria(c.obsolete, c.needBackup);
    w->SetReportKinds(c.untilKind, c.atKind);
    // In order: until scn, until log sequence, at scn, at log sequence. Four different values show
    // up a mix-up, as in "until scn  4711" against "at scn  815".
    w->SetReportNumbers(4711, 12, 815, 9);
    w->SetReportIncremental(2);
    w->SetReportDays(7);
    w->SetReportRedundancy(3);
    w->SetReportPointInTime(c.point);
    // Goes in as month/day/year and must come out in the command's own form, 'Feb 14 2027
    // 13:05:00'.
    w->SetReportUntilText("02/14/2027 13:05:00");
    w->SetReportAtText("03/01/2027 08:00:00");
    w->AddTablespace("USERS");
    w->AddTablespace("TOOLS");
    w->AddDatafile("/u01/app/tamber/data/DEMO/users01.dbf");
    // The message must be announced before Commit, because it appears while Commit runs.
    responder().ExpectMessage(14186);
    QvoResult r = w->Commit();
    ASSERT_TRUE(r.Succeeded()) << r.GetErrorText().str();
    EXPECT_EQ(w->GetCommandText().str(), c.command);
    EXPECT_EQ(CommandFile(*w), Crlf(c.command));
  }
}

TEST_F(QvrReportWizardTest, TheSummaryOfAnObsoleteReportByRedundancyHasNoChannelSection) {
  auto w = Wizard();
  w->SetJobDescription("weekly check");
  w->SetSaveInLibrary(1);
  w->SetReportType(2);
  w->SetReportCriteria(0, 0);
  w->SetReportRedundancy(2);
  w->SetReportPointInTime(1);
  w->SetReportKinds(0, 0);
  w->SetReportUntilText("02/14/2027 13:05:00");
  w->BuildSummaryText();
  CString summary;
  w->GetSummaryText(summary);
  // Tabs, indents and blank lines are part of the expected text. The description has its own line,
  // and two lines stand under message 14222 for a job that is submitted by default and also saved.
  const std::string expected =
      Msg(14220) + "\t\t" + w->GetUniqueJobName().str() + "\r\n" + Msg(14221) + "\tweekly check\r\n\r\n" + Msg(14222) +
      "\t\t\r\n      " + Msg(14225) + "\r\n      " + Msg(14223) + "\r\n\r\n" + Msg(12097) + "\r\n\r\n      " +
      Msg(14189) + "\r\n\t" + Msg(14192) +
      " Redundant \r\n\tRedundancy is: 2 \r\n\tUntil time is: Feb 14 2027 13:05:00\r\n" + "\r\n      " + Msg(14196);
  EXPECT_EQ(summary.str(), expected);

  // A need-backup report by days names the object reported on.
  auto n = Wizard();
  // Neither submitted nor saved, and without a description: the description line disappears and
  // nothing stands under message 14222.
  n->SetSubmitJob(0);
  n->SetJobDescription("");
  n->SetReportType(0);
  n->SetReportCriteria(0, 1);
  n->SetReportDays(5);
  n->SetReportObjectKind(1);
  n->AddTablespace("USERS");
  // The parts of the schedule string reappear unformatted in the summary: 02 as the interval,
  // 03012027 as the start date and 08:00 as the start time.
  n->SetSchedule("/R=D/DI=02/SD=03012027/ST=08:00");
  n->BuildSummaryText();
  n->GetSummaryText(summary);
  const std::string days = Msg(14220) + "\t\t" + n->GetUniqueJobName().str() + "\r\n" + Msg(14222) + "\t\t\r\n\r\n" +
                           Msg(12097) + "\r\n\r\n      " + Msg(14189) + "\r\n\t" + Msg(14190) +
                           "\r\n\tNumber of days is: 5 \r\n\r\n      " + Msg(14194) + "\r\n\t" + Msg(14106) +
                           "\r\n\r\n      " + Msg(12098) + "\r\n\tUSERS\r\n\t\r\n      " + Msg(14198) +
                           "02\r\n            " + Msg(14008) + "03012027 " + Msg(14009) + "08:00";
  EXPECT_EQ(summary.str(), days);
}

TEST_F(QvrReportWizardTest, NextFollowsTheReportTypeAndTheObjectKind) {
  // One wizard serves all rows, since the next page is worked out from the type and kind held at
  // the moment of the call. For type 0 and kind 1 the path is 30360, then the selection page
  // 30359, then 30361; type 2 gives 30362 from all three.
  auto w = Wizard();
  struct Case {
    int type, kind;
    UINT afterType, afterObject, afterSelection;
  } cases[] = {
      {0, 0, 30360, 30361, 30361}, {1, 0, 30360, 30346, 30346}, {2, 0, 30362, 30362, 30362},
      {3, 0, 30364, 30364, 30364}, {0, 1, 30360, 30359, 30361}, {1, 2, 30360, 30358, 30346},
  };
  for (const Case& c : cases) {
    // Packs both values into one number for the failure text: 12 means type 1 with kind 2.
    SCOPED_TRACE(c.type * 10 + c.kind);
    w->SetReportType(c.type);
    w->SetReportObjectKind(c.kind);
    EXPECT_EQ(w->NextAfterType(), c.afterType);
    EXPECT_EQ(w->NextAfterObject(), c.afterObject);
    EXPECT_EQ(w->NextAfterSelection(), c.afterSelection);
  }
}

TEST_F(QvrReportWizardTest, TheSheetWalksAnObsoleteReportPastTheObjectPageAndBack) {
  auto w = Wizard();
  std::vector<int> pages;
  auto here = [&](ModalTarget& t) { pages.push_back(t.ActiveTemplate()); };
  // The whole script is queued first, because ShowWizard does not return until the sheet closes.
  // Each Call notes the page that the press before it led to.
  responder()
      .ExpectSheet(30357)
      .Call(here)
      .Press(7376)
      .Press(QVR_IDC_NEXT)
      .Call(here)
      .SetText(7514, "4")
      .Press(QVR_IDC_NEXT)
      .Call(here)
      .Press(QVR_IDC_NEXT)
      .Call(here)
      .Press(QVR_IDC_NEXT)
      .Call(here)
      .Press(QVR_IDC_BACK)
      .Call(here)
      .Press(IDCANCEL);
  w->ShowWizard();
  EXPECT_EQ(pages, (std::vector<int>{30357, 30362, 30363, 30346, 30365, 30346}));
  // Cancel does not undo what Next has stored: the type from the first page and the redundancy 4
  // from the second are still in the object.
  EXPECT_EQ(w->GetReportType(), 2);
  EXPECT_EQ(w->GetReportRedundancy(), 4);

  // A whole-database unrecoverable report goes from the object page to the
  // schedule page.
  auto u = Wizard();
  // No object kind is chosen here, so this walk also relies on the whole database being the
  // default.
  std::vector<int> walked;
  auto seen = [&](ModalTarget& t) { walked.push_back(t.ActiveTemplate()); };
  responder()
      .ExpectSheet(30357)
      .Press(7375)
      .Press(QVR_IDC_NEXT)
      .Call(seen)
      .Press(QVR_IDC_NEXT)
      .Call(seen)
      .Press(IDCANCEL);
  u->ShowWizard();
  EXPECT_EQ(walked, (std::vector<int>{30360, 30346}));
}

TEST_F(QvrReportWizardTest, FinishCommitsWhatThePageShows) {
  // The obsolete page's redundancy, and Finish on the object page of an
  // unrecoverable report, enabled from the start.
  struct Case {
    // The button's number on the type page: 7376 picks obsolete and 7375 unrecoverable. The
    // numbers are used again on other pages with another meaning, so they only make sense together
    // with the page.
    int radio;
    const char* command;
  } cases[] = {{7376, "report obsolete redundancy 9 ;"}, {7375, "report unrecoverable database;"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    auto w = Wizard();
    // Held by reference, so that the steps below extend the queued script itself and not a copy of
    // it.
    auto& e = responder().ExpectSheet(30357).Press(c.radio).Press(QVR_IDC_NEXT);
    if (c.radio == 7376) e.SetText(7514, "9");
    // Finish is pressed without a Next on this page, so the typed 9 reaches the command only if
    // Finish stores the page first.
    e.Press(ID_WIZFINISH);
    responder().ExpectMessage(14186);
    EXPECT_EQ(w->ShowWizard(), ID_WIZFINISH);
    EXPECT_EQ(w->GetCommandText().str(), c.command);
    EXPECT_EQ(CommandFile(*w), c.command);
  }
}

TEST_F(QvrReportWizardTest, TheUntilPageGivesAnUntilTimeOnlyWithItsBoxAndAlwaysByTime) {
  QvxcDate dateFormat;
  QvxcTime timeFormat;
  dateFormat.DateInitByLocale();
  timeFormat.TimeInitByLocale();
  // The date is typed in the format the locale gives, so the test does not depend on the language
  // settings of the machine it runs on.
  const std::string date =
      QLocale().toString(QDate(2027, 2, 14), QString::fromStdString(dateFormat.GetFormat().str())).toStdString();
  const std::string time =
      QLocale().toString(QTime(13, 5, 0), QString::fromStdString(timeFormat.GetFormat().str())).toStdString();
  for (int checked : {0, 1}) {
    SCOPED_TRACE(checked);
    auto w = Wizard();
    w->SetReportKinds(2, 0);  // a log-sequence mode left from elsewhere is not used
    std::vector<int> pages;
    auto here = [&](ModalTarget& t) { pages.push_back(t.ActiveTemplate()); };
    responder()
        .ExpectSheet(30357)
        .Press(7376)
        .Press(QVR_IDC_NEXT)
        .Press(QVR_IDC_NEXT)
        .Call(here)
        .SetCheck(1010, checked)
        .SetText(7137, date)
        .SetText(7133, time)
        .Press(QVR_IDC_NEXT)
        .Call(here)
        .Press(QVR_IDC_NEXT)
        .Call(here)
        .Press(ID_WIZFINISH);
    responder().ExpectMessage(14186);
    EXPECT_EQ(w->ShowWizard(), ID_WIZFINISH);
    EXPECT_EQ(pages, (std::vector<int>{30363, 30346, 30365}));
    EXPECT_EQ(w->GetReportUntilKind(), 0);
    // Date and time are typed in both rounds, so only the check box makes the difference. The
    // redundancy 1 is the page's default, as nothing is entered for it.
    EXPECT_EQ(w->GetCommandText().str(), checked ? "report obsolete redundancy 1 until time 'Feb 14 2027 13:05:00';"
                                                 : "report obsolete redundancy 1 ;");
  }
}

TEST_F(QvrReportWizardTest, TheOptionsPageStoresTheChosenNumberOnNext) {
  struct Case {
    int radio;
    const char* command;
  } cases[] = {{7374, "report need backup incremental 3 database;"}, {7375, "report need backup days 40 database;"}};
  // Both numbers are typed in both cases, and the button decides which one counts: 7374 takes the
  // 3 as incremental, 7375 takes the 40 as days. Field 7514 holds the redundancy on the obsolete
  // page but the incremental number here.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    auto w = Wizard();
    std::vector<int> pages;
    auto here = [&](ModalTarget& t) { pages.push_back(t.ActiveTemplate()); };
    responder()
        .ExpectSheet(30357)
        .Press(QVR_IDC_NEXT)
        .Press(QVR_IDC_NEXT)
        .Call(here)
        .Press(c.radio)
        .SetText(7514, "3")
        .SetText(7515, "40")
        .Press(QVR_IDC_NEXT)
        .Call(here)
        .Press(QVR_IDC_NEXT)
        .Press(ID_WIZFINISH);
    responder().ExpectMessage(14186);
    EXPECT_EQ(w->ShowWizard(), ID_WIZFINISH);
    EXPECT_EQ(pages, (std::vector<int>{30361, 30346}));
    EXPECT_EQ(w->GetCommandText().str(), c.command);
  }
}

TEST_F(QvrReportWizardTest, TheSchemaReportCanBeChosenOnlyWithARecoveryCatalog) {
  for (bool catalog : {false, true}) {
    SCOPED_TRACE(catalog);
    if (catalog) {
      NewDoc(std::make_unique<CatalogDoc>());
      repository_ = nullptr;  // the new document's own
    }
    auto w = Wizard();
    // The test makes its own sheet instead of calling ShowWizard, because the callback has to
    // reach the button on the first page while the sheet is open.
    QvrWizardSheet sheet;
    // Stays -1 if the callback does not run, which matches neither expected value.
    int enabled = -1;
    responder()
        .ExpectSheet(30357)
        .Call([&](ModalTarget&) { enabled = sheet.GetPage(0)->GetDlgItem(7377)->IsWindowEnabled() ? 1 : 0; })
        .Press(IDCANCEL);
    sheet.DoWizard(w.get());
    EXPECT_EQ(enabled, catalog ? 1 : 0);
    EXPECT_EQ(w->GetReportType(), 0);
  }
}

TEST_F(QvrReportWizardTest, WithARecoveryCatalogASchemaReportGoesStraightToTheAtTimePage) {
  // The document is changed before the first call of Wizard(), so the repository is made on the
  // new one and repository_ needs no reset.
  NewDoc(std::make_unique<CatalogDoc>());
  QvxcDate dateFormat;
  QvxcTime timeFormat;
  dateFormat.DateInitByLocale();
  timeFormat.TimeInitByLocale();
  const std::string date =
      QLocale().toString(QDate(2027, 3, 1), QString::fromStdString(dateFormat.GetFormat().str())).toStdString();
  const std::string time =
      QLocale().toString(QTime(8, 0, 0), QString::fromStdString(timeFormat.GetFormat().str())).toStdString();
  auto w = Wizard();
  std::vector<int> pages;
  auto here = [&](ModalTarget& t) { pages.push_back(t.ActiveTemplate()); };
  responder()
      .ExpectSheet(30357)
      .Press(7377)
      .Press(QVR_IDC_NEXT)
      .Call(here)
      .SetText(7137, date)
      .SetText(7133, time)
      .Press(ID_WIZFINISH);
  responder().ExpectMessage(14186);
  EXPECT_EQ(w->ShowWizard(), ID_WIZFINISH);
  EXPECT_EQ(pages, (std::vector<int>{30364}));
  EXPECT_EQ(w->GetCommandText().str(), "report schema at time 'Mar 01 2027 08:00:00';");
}

TEST_F(QvrReportWizardTest, AReportJobRunsOnTheConsoleAndItsOutputListsTheBackupSets) {
  InstallTool(TAMBER_PLOV_PROGRAM, "plov");
  // A backup comes first, so that there is at least one backup set for the report's output to
  // list.
  bool backedUp = false;
  RunBackup("USERS", &backedUp);
  ASSERT_TRUE(backedUp);
  auto w = Wizard();
  w->SetReportType(1);
  w->SetReportObjectKind(0);
  responder().ExpectMessage(14186);
  ASSERT_TRUE(w->Commit().Succeeded());
  EXPECT_EQ(CommandFile(*w), "report unrecoverable database;");
  // The id is taken before the wait and picks this job's output out of the console's runs, which
  // also include the backup.
  const DWORD job = w->GetJob().GetJobId();
  EXPECT_TRUE(WaitForJobs());
  const auto [succeeded, out] = qvrtest::RunsOf(*console_, job);
  EXPECT_TRUE(succeeded) << out;
  const plat::srv::Rows sets = Query("SELECT set_key, backup_type, tag FROM plov_backup_set ORDER BY set_key");
  // Without a set the expected listing would shrink to its heading line and prove little.
  ASSERT_GE(sets.count(), 1u);
  // Heading and rows are searched for as one block, so the sets must follow the heading directly,
  // in the order of their keys and with nothing between them.
  std::string listing = "Report of backup sets\n";
  for (size_t i = 0; i < sets.count(); ++i) listing += sets.at(i, 0) + " " + sets.at(i, 1) + " " + sets.at(i, 2) + "\n";
  EXPECT_NE(out.find(listing), std::string::npos) << out;
}

}  // namespace
