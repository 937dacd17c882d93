// The release-8 backup wizard's pages walked through the sheet as a user
// walks them, the schedule page, and the backup action's sheet.
#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>
#include <QTime>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plat/admin/qvxcdate.h"
#include "plat/server/simulator.h"
#include "plat/ui/cpropertysheet.h"
#include "plat/ui/mmdx32.h"
#include "plat/ui/trace.h"
#include "qvrbackupaction.h"
#include "qvrbackupsheet.h"
#include "qvrbkwiz.h"
#include "qvrobjecttest.h"
#include "qvrscriptconfirmdlg.h"
#include "qvrtestfiles.h"
#include "qvruntiltimepg.h"

namespace {

using namespace qvrtest;
using plat::ui::Expectation;
using plat::ui::ModalInfo;
using plat::ui::ModalKind;
using plat::ui::ModalTarget;

// The golden files are compared whole, so a changed blank or line end in one of them fails a test.
std::string Golden(const std::string& name) { return Slurp(std::string(TAMBER_QVR_TEST_DATA) + "/" + name); }
// Expected texts come from the program's own message table. A reworded message does not break
// these tests, and they do not check its wording either.
std::string Msg(UINT n) { return GetAppMessage(n).str(); }

class QvrWizardPages : public QvrObjectRun {
 protected:
  void SetUp() override {
    QvrObjectRun::SetUp();
    qvrtest::InstallHeadingPictures(clientHome(), TAMBER_QVR_PICTURES);
    // Any value switches the pictures on, an empty one too, since only the variable's presence is
    // tested.
    shots_ = std::getenv("TAMBER_SCREENSHOTS") != nullptr;
  }
  // Made at the first call and handed out again after that, so a test that builds several wizards
  // in a loop adds the channels once. c1 and c2 differ in name only; c1 is the default.
  CoWubSes* Repository() {
    if (!repository_) {
      repository_ = AddRepository();
      AddChannel(repository_, {"c1", "b_%s_%p", "$TAMBER_HOME\\", "DISK", "", "", "", "", "", ""});
      AddChannel(repository_, {"c2", "b_%s_%p", "$TAMBER_HOME\\", "DISK", "", "", "", "", "", ""});
      SetDefault(repository_, "c1");
    }
    return repository_;
  }
  // The repository comes first because Init takes the default channel from it. As with the
  // actions, a failed Init is reported but the wizard is still returned.
  std::unique_ptr<QvrBackupWizard> Wizard() {
    Repository();
    auto w = std::make_unique<QvrBackupWizard>();
    QvoResult r = w->Init("", doc_->GetSession(), 0);
    EXPECT_TRUE(r.Succeeded()) << r.GetErrorText().str();
    return w;
  }
  // A step that notes the page shown (and pictures it when asked to).
  std::function<void(ModalTarget&)> Here(std::vector<int>& pages) {
    // The step keeps a reference to pages and runs later, inside the modal loop, so the vector
    // must live until the sheet has closed.
    return [this, &pages](ModalTarget& t) {
      pages.push_back(t.ActiveTemplate());
      if (shots_) t.Screenshot("qvr_page_" + std::to_string(t.ActiveTemplate()));
    };
  }
  std::vector<std::string> TempFiles() { return qvrtest::TempFiles(clientHome()); }
  std::string CommandFile(QvrBackupObject& o) { return Slurp(o.GetJob().GetInputFiles().GetHead().str()); }

  CoWubSes* repository_ = nullptr;
  bool shots_ = false;
};

TEST_F(QvrWizardPages, InitSetsTheWizardUp) {
  auto w = Wizard();
  EXPECT_EQ(w->IsPropertySheetMode(), 0);
  EXPECT_EQ(w->GetJobType(), 7);
  EXPECT_EQ(w->GetSheetMode(), 1);
  EXPECT_EQ(w->GetJobBaseName(), GetAppMessage(14217));
  EXPECT_EQ(w->GetUniqueJobName().Find(GetAppMessage(12083)), 0) << w->GetUniqueJobName().str();
  // The name is the message's text and four more characters, as in the numbered names 0001, 0002
  // and so on that the backup actions get.
  EXPECT_EQ(w->GetUniqueJobName().GetLength(), GetAppMessage(12083).GetLength() + 4);
  ASSERT_EQ(w->GetChannels().GetCount(), 1);
  EXPECT_EQ(w->GetChannels().GetHead(), "c1");  // the target's default channel
  EXPECT_EQ(w->GetNumPages(), 9);
  // This is the order of the page indexes, not of a walk: 7387 and 7293 stand second and third
  // here, yet a whole-database backup passes neither.
  const UINT templates[] = {7386, 7387, 7293, 7294, 7312, 7298, 7301, 7300, 7299};
  for (int i = 0; i < 9; ++i) {
    // The caller owns the page it gets, so the unique_ptr frees each one. One index past the end
    // gives null.
    std::unique_ptr<QvoPropertyPage> p(w->GetPageAt(i));
    ASSERT_NE(p, nullptr) << i;
    EXPECT_EQ(p->GetTemplateId(), templates[i]) << i;
  }
  EXPECT_EQ(w->GetPageAt(9), nullptr);
}

TEST_F(QvrWizardPages, NextAndBackFollowTheArchiveModeAndTheKind) {
  // walk lists the page templates in the order Next shows them, the first being the page the sheet
  // opens on. radio is the kind chosen there, and release falls back to 6 where a row leaves it
  // out.
  struct Case {
    const char* name;
    bool archiving;
    int radio;
    std::function<void(ModalTarget&)> choose;  // on the selection page
    std::vector<int> walk;
    int release = 6;
  } cases[] = {
      {"whole database", true, 7300, nullptr, {7386, 7294, 7298, 7299, 7300, 7301, 7312}},
      {"tablespaces",
       true,
       7301,
       [](ModalTarget& t) { Pick(t, 7303, "USERS"), t.Press(7121); },
       {7386, 7387, 7294, 7298, 7299, 7300, 7301, 7312}},
      {"datafiles",
       true,
       7302,
       [](ModalTarget& t) { t.Select(7310, 0), t.Press(7121); },
       {7386, 7293, 7294, 7298, 7299, 7300, 7301, 7312}},
      {"archived logs only", true, 7303, nullptr, {7386, 7294, 7298, 7300, 7301, 7312}},
      {"no archiving", false, 7300, nullptr, {7322, 7298, 7299, 7300, 7301, 7312}},
      // A version-7 server limits sets by size on its own page and skips it for archived logs.
      {"version 7", true, 7300, nullptr, {7386, 7294, 7298, 7299, 30374, 7301, 7312}, 7},
      {"version 7 archived logs", true, 7303, nullptr, {7386, 7294, 7298, 7301, 7312}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set for every row, so that no row depends on the release the one before it left behind.
    plat::srv::sim::SetReleaseCode("DEMO", c.release);
    auto w = Wizard();
    w->SetArchiveLogModeOn(c.archiving ? 1 : 0);
    std::vector<int> forward, back;
    bool otherKindsOff = false;
    auto& e = responder().ExpectSheet(c.walk.front());
    e.Call([&](ModalTarget& t) {
       // Without archiving only the whole database is offered.
       CPropertySheet* sheet = dynamic_cast<CPropertySheet*>(w->GetPropertySheet());
       otherKindsOff = sheet && !sheet->GetActivePage()->GetDlgItem(7303)->IsWindowEnabled();
       (void)t;
     }).Call(Here(forward));
    // Without archiving no radio is pressed: the first page is 7322, and its kind is already the
    // whole database.
    if (c.archiving) e.SetCheck(c.radio, 1);
    // One Next for each page after the first, so a walk of seven pages takes six. The choice is
    // made right after a selection page is noted, before the Next that leaves it.
    for (size_t i = 1; i < c.walk.size(); ++i) {
      e.Press(ID_WIZNEXT).Call(Here(forward));
      if (c.choose && (c.walk[i] == 7387 || c.walk[i] == 7293)) e.Call(c.choose);
    }
    for (size_t i = 1; i < c.walk.size(); ++i) e.Press(ID_WIZBACK).Call(Here(back));
    // Next puts the page it leaves on a stack and Back takes it off again, so after as many Backs
    // as Nexts the stack must be empty.
    e.Call([&](ModalTarget&) { EXPECT_EQ(w->GetVisitedPageCount(), 0u); }).Press(IDCANCEL);
    EXPECT_EQ(w->ShowWizard(), IDCANCEL);
    EXPECT_EQ(forward, c.walk);
    // The page where the walk turned is left out, since Back never shows it again: 7386, 7294,
    // 7298, 7301, 7312 gives 7301, 7298, 7294, 7386.
    std::vector<int> reverse(c.walk.rbegin() + 1, c.walk.rend());
    EXPECT_EQ(back, reverse);
    EXPECT_EQ(otherKindsOff, !c.archiving);
    // The kind is the radio's distance from 7300: 0 the whole database, 1 tablespaces, 2
    // datafiles, 3 archived logs.
    EXPECT_EQ(w->GetBackupKind(), c.radio - 7300);
    EXPECT_TRUE(TempFiles().empty());
  }
}

TEST_F(QvrWizardPages, BackOnAnEmptyPageStackIsRefusedAndReported) {
  auto w = Wizard();
  int before = 0, after = 0;
  size_t traces = 0;
  responder()
      .ExpectSheet(7386)
      .Press(ID_WIZNEXT)
      .Press(ID_WIZNEXT)
      .Call([&](ModalTarget& t) {
        // Two Nexts have filled the stack; it is emptied behind the wizard's back, so the Back
        // that follows finds no page to return to and must stay on 7298.
        before = t.ActiveTemplate();
        while (w->GetVisitedPageCount() > 0) w->PopVisitedPage();
        // Counted after the pops and just before Back, so only lines written from here on can
        // count as the report.
        traces = plat::ui::TraceLines().size();
      })
      .Press(ID_WIZBACK)
      .Call([&](ModalTarget& t) { after = t.ActiveTemplate(); })
      .Press(IDCANCEL);
  EXPECT_EQ(w->ShowWizard(), IDCANCEL);
  EXPECT_EQ(before, 7298);
  EXPECT_EQ(after, 7298);
  auto lines = plat::ui::TraceLines();
  ASSERT_GT(lines.size(), traces);
  bool reported = false;
  for (size_t i = traces; i < lines.size(); ++i) reported |= lines[i].find("qvrbkwiz") != std::string::npos;
  EXPECT_TRUE(reported);
}

TEST_F(QvrWizardPages, FinishWritesTheJobsFilesByteForByte) {
  struct Case {
    const char* name;
    std::function<void(Expectation&)> choose;  // from the object page to the save page
    std::string expected;
  };
  auto next = [](Expectation& e, int n) {
    for (int i = 0; i < n; ++i) e.Press(ID_WIZNEXT);
  };
  // The golden file holds another job's date range, so both ends are replaced by the simulator's.
  // Each date has 20 characters, and replace throws if the text is not found, so a changed golden
  // file can't slip by.
  std::string database = Golden("bkwiz_database.cmd");
  // The range the archived-log page offers: DEMO's first and last archived log.
  database.replace(database.find("Dec 01 2026 10:00:00"), 20, "Jan 06 2026 08:00:12");
  database.replace(database.find("Dec 02 2026 10:00:00"), 20, "Jan 08 2026 10:15:33");
  // The tablespaces of the earlier job's file.
  Query("INSERT INTO sim_tablespace (name, status, contents) VALUES ('TOOLS', 'ONLINE', 'PERMANENT')");
  const Case cases[] = {
      {"Nightly0001",
       [&](Expectation& e) {
         e.SetCheck(7303, 1);
         // From the object page, archived logs pass 7294, 7298, 7300, 7301 and 7312: five steps to
         // the save page.
         next(e, 5);
       },
       Golden("bkwiz_archivelogs.cmd")},
      {"Nightly0002",
       [&](Expectation& e) {
         e.SetCheck(7301, 1).Press(ID_WIZNEXT);
         e.Call([](ModalTarget& t) {
           Pick(t, 7303, "USERS"), t.Press(7121);
           Pick(t, 7303, "TOOLS"), t.Press(7121);
         });
         // Counted from the selection page 7387: six pages follow, the last of them 7312.
         next(e, 6);
       },
       Golden("bkwiz_tablespaces.cmd")},
      {"Nightly0003",
       [&](Expectation& e) {
         // The two boxes are on the archived-log page, so one Next comes before them and five
         // after.
         e.Press(ID_WIZNEXT).SetCheck(7316, 1).SetCheck(7306, 1);
         next(e, 5);
       },
       database},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto w = Wizard();
    auto& e = responder().ExpectSheet(7386);
    c.choose(e);
    int last = 0;
    // The page is noted before Finish, so a wrong number of Nexts in a row shows up as a wrong
    // template and not only as a wrong file.
    e.Call([&](ModalTarget& t) { last = t.ActiveTemplate(); }).SetText(7367, c.name).Press(ID_WIZFINISH);
    responder().ExpectDialog(QVR_IDD_SCRIPT_CONFIRM).Press(IDOK);
    responder().ExpectMessage(14186);
    EXPECT_EQ(w->ShowWizard(), ID_WIZFINISH);
    EXPECT_EQ(last, 7312);
    EXPECT_EQ(w->GetUniqueJobName(), c.name);
    // An ASSERT, because CommandFile takes the head of this list and must not be called on an
    // empty one.
    ASSERT_FALSE(w->GetJob().GetInputFiles().IsEmpty());
    EXPECT_EQ(CommandFile(*w), c.expected);
    // One golden script serves all three rows: the job's script does not vary with the kind of
    // backup, only the command file does.
    EXPECT_EQ(Slurp(w->GetJob().GetScriptFile().str()), Golden("bkwiz_job.tcl"));
    EXPECT_NE(w->GetJob().GetJobId(), 0u);
  }
}

TEST_F(QvrWizardPages, TheSaveAndSubmitPageRefusesABadNameAndNoChoiceOnBackAndFinish) {
  auto w = Wizard();
  int stayed = 0;
  auto& e = responder().ExpectSheet(7386);
  // Six Nexts lead from 7386 to the save page, 7312.
  e.Press(ID_WIZNEXT).Press(ID_WIZNEXT).Press(ID_WIZNEXT).Press(ID_WIZNEXT).Press(ID_WIZNEXT).Press(ID_WIZNEXT);
  // Three presses are refused, each with its own box: a name with an @ on Back, an empty name on
  // Finish, and neither way of keeping the job chosen on Back. The page must hold for both
  // directions.
  e.SetText(7367, "night@ly").Press(ID_WIZBACK);
  e.SetText(7367, "").Press(ID_WIZFINISH);
  e.SetText(7367, "Nightly").SetCheck(7307, 0).Press(ID_WIZBACK);
  e.Call([&](ModalTarget& t) { stayed = t.ActiveTemplate(); }).Press(IDCANCEL);
  for (UINT n : {14019u, 14020u, 14021u}) responder().ExpectMessage(n).Answer(IDOK);
  EXPECT_EQ(w->ShowWizard(), IDCANCEL);
  EXPECT_EQ(stayed, 7312);
  // The last refusal concerned the choice and not the name, so the name and the cleared submit box
  // have reached the wizard although the page was not left.
  EXPECT_EQ(w->GetUniqueJobName(), "Nightly");
  EXPECT_EQ(w->GetSubmitJob(), 0);
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(QvrWizardPages, TheSchedulePageStoresTheControlsStringWhenLeftAndAtFinish) {
  using namespace plat::ui;
  auto w = Wizard();
  // A refusal's text is built from a fixed lead, the control's reason and the question, so both
  // boxes can be compared in full.
  const std::string refused = "The schedule cannot be used: " + Msg(8506) + "\r\n" + Msg(8511);
  std::string afterNext, afterRefusal, intervalAfterYes, summary;
  int stayed = 0;
  auto& e = responder().ExpectSheet(7386);
  e.Press(ID_WIZNEXT).Press(ID_WIZNEXT).Press(ID_WIZNEXT).Press(ID_WIZNEXT).Press(ID_WIZNEXT);  // the schedule page
  // Entry 2 of the repeat box gives R=D and entry 1 gives R=O. With interval 03 and the date and
  // time typed here, the stored string is /R=D/IN=03/SD=20270105/ST=06:30.
  e.Select(kScheduleRepeat, 2)
      .SetText(kScheduleInterval, "03")
      .SetText(kScheduleStartDate, "20270105")
      .SetText(kScheduleStartTime, "06:30")
      .Press(ID_WIZNEXT)
      .Call([&](ModalTarget&) { afterNext = w->GetSchedule().str(); })
      .Press(ID_WIZBACK)
      .SetText(kScheduleInterval, "00")
      .Press(ID_WIZNEXT)  // refused: No
      .Call([&](ModalTarget& t) {
        stayed = t.ActiveTemplate();
        afterRefusal = w->GetSchedule().str();
      })
      .Press(ID_WIZBACK)  // refused: Yes puts the stored schedule back
      .Call([&](ModalTarget& t) { intervalAfterYes = t.GetText(kScheduleInterval); })
      .Select(kScheduleRepeat, 1)  // once
      .Press(ID_WIZFINISH);
  // The answers are used in order: No leaves the typed 00 in place, so the Back that follows is
  // refused as well and gets the Yes.
  responder().ExpectMessage(8509).Answer(IDNO);
  responder().ExpectMessage(8509).Answer(IDYES);
  responder()
      .ExpectDialog(QVR_IDD_SCRIPT_CONFIRM)
      .Call([&](ModalTarget& t) { summary = t.GetText(QVR_IDC_SCRIPT_SUMMARY); })
      .Press(IDOK);
  responder().ExpectMessage(14186);
  EXPECT_EQ(w->ShowWizard(), ID_WIZFINISH);
  EXPECT_EQ(afterNext, "/R=D/IN=03/SD=20270105/ST=06:30");
  EXPECT_EQ(stayed, 7301);
  EXPECT_EQ(afterRefusal, "/R=D/IN=03/SD=20270105/ST=06:30");
  EXPECT_EQ(intervalAfterYes, "03");
  // Finish pressed on the schedule page itself stores the schedule too. A job that runs once
  // carries no interval, although the interval was set before.
  EXPECT_EQ(w->GetSchedule(), "/R=O/SD=20270105/ST=06:30");
  // The summary indents by six blanks a level, so the start date and time stand one level below
  // the kind of schedule.
  const std::string I = "      ";
  EXPECT_NE(summary.find("\r\n" + I + Msg(12099) + Msg(14001) + "\r\n" + I + I + Msg(14008) + "20270105 " + Msg(14009) +
                         "06:30"),
            std::string::npos)
      << summary;
  int boxes = 0;
  // Both refusals must show the same full text, whichever button was pressed. The other dialogs of
  // the run are passed over by kind and number.
  for (const ModalInfo& m : responder().Shown())
    if (m.kind == ModalKind::MessageBox && m.messageNumber == 8509) {
      ++boxes;
      EXPECT_EQ(m.text, refused);
    }
  EXPECT_EQ(boxes, 2);
}

TEST_F(QvrWizardPages, AStoredScheduleTheControlRefusesFallsBackToImmediately) {
  using namespace plat::ui;
  // In this notation a positive offset lies west of Greenwich, so 3:30 means three and a half
  // hours behind, which the page shows as GMT -3.5.
  SetEnv("TZ", "NST3:30");
  auto w = Wizard();
  // A weekly schedule on day 9 is one the control refuses, and setting it on the wizard raises no
  // error: the refusal comes only when the page loads it.
  w->SetSchedule("/R=W/DAY=9/SD=20270105/ST=06:30");
  std::string kind, stored, offset;
  responder().ExpectMessage(8509).Answer(IDOK);
  responder()
      .ExpectSheet(7386)
      .Press(ID_WIZNEXT)
      .Press(ID_WIZNEXT)
      .Press(ID_WIZNEXT)
      .Press(ID_WIZNEXT)
      .Press(ID_WIZNEXT)
      .Call([&](ModalTarget& t) {
        kind = t.GetText(kScheduleRepeat);
        stored = w->GetSchedule().str();
        offset = t.GetText(kScheduleOffset);
      })
      .Press(ID_WIZNEXT)
      .Press(IDCANCEL);
  EXPECT_EQ(w->ShowWizard(), IDCANCEL);
  EXPECT_EQ(kind, "Immediately");
  EXPECT_EQ(offset, "(local time is GMT -3.5)");
  EXPECT_EQ(stored, "/R=W/DAY=9/SD=20270105/ST=06:30");  // kept until the page is left
  // The Next before Cancel is what replaces the refused string: leaving the page stores what the
  // control shows. Cancel does not bring the old one back.
  EXPECT_EQ(w->GetSchedule(), "/R=I");
  ModalInfo box;
  for (const ModalInfo& m : responder().Shown())
    if (m.kind == ModalKind::MessageBox) box = m;
  EXPECT_EQ(box.text, "The schedule cannot be used: " + Msg(8502) + "\r\n" + Msg(8510));
  // Here the box has only an OK button, whereas a refusal on leaving the page is answered with Yes
  // or No.
  EXPECT_EQ(box.style, MB_OK);
}

TEST_F(QvrWizardPages, ArchivedLogsOnlyTakesAllLogsAndHidesNone) {
  auto w = Wizard();
  ASSERT_EQ(w->GetArchiveLogMode(), 2);
  int mode = -1;
  // Both flags start as the opposite of what is expected, so a step that never ran fails the test.
  bool noneShown = true, deleteEnabled = false;
  responder()
      .ExpectSheet(7386)
      .SetCheck(7303, 1)
      .Call([&](ModalTarget&) { mode = w->GetArchiveLogMode(); })
      .Press(ID_WIZNEXT)
      .Call([&](ModalTarget& t) {
        CPropertySheet* sheet = dynamic_cast<CPropertySheet*>(w->GetPropertySheet());
        noneShown = sheet->GetActivePage()->GetDlgItem(7317)->IsWindowVisible();
        deleteEnabled = sheet->GetActivePage()->GetDlgItem(7108)->IsWindowEnabled();
        EXPECT_EQ(t.GetText(7380), Msg(14111));
        EXPECT_EQ(t.GetCheck(7315), 1);
      })
      .Press(IDCANCEL);
  EXPECT_EQ(w->ShowWizard(), IDCANCEL);
  EXPECT_EQ(mode, 0);
  EXPECT_FALSE(noneShown);
  EXPECT_TRUE(deleteEnabled);
}

TEST_F(QvrWizardPages, WithoutArchivedLogsTheArchivedLogPageSays14114AndKeepsItsControls) {
  // The rows must be gone before the archived-log page opens, since it is then that it looks for
  // the first and last log.
  Query("DELETE FROM sim_archived_log");
  auto w = Wizard();
  std::string from;
  responder().ExpectMessageText(Msg(14114)).Answer(IDOK);
  responder().ExpectSheet(7386).Press(ID_WIZNEXT).Call([&](ModalTarget& t) { from = t.GetText(7361); }).Press(IDCANCEL);
  EXPECT_EQ(w->ShowWizard(), IDCANCEL);
  EXPECT_EQ(from, "");
}

TEST_F(QvrWizardPages, AReopenedJobShowsItsKindAndSelectionAndOffersOnlyTheOtherNames) {
  auto saved = Wizard();
  // This wizard is never shown. Its values are set directly and stored under its unique name,
  // which the second wizard is then opened with.
  saved->SetBackupKind(1);
  saved->AddTablespace("USERS");
  saved->SetIncludeControlfile(1);
  ASSERT_TRUE(saved->StoreJobBlob());
  QvrBackupWizard w(TRUE, saved->GetUniqueJobName());
  ASSERT_TRUE(w.Init(saved->GetUniqueJobName(), doc_->GetSession(), 0).Succeeded());
  EXPECT_EQ(w.GetUniqueJobName(), saved->GetUniqueJobName());
  int kind = 0, controlfile = 0;
  std::string selected;
  std::vector<std::string> available;
  responder()
      .ExpectSheet(7386)
      .Call([&](ModalTarget& t) { kind = t.GetCheck(7301); })
      .Press(ID_WIZNEXT)
      .Call([&](ModalTarget& t) {
        // GetText on a list gives the selected entry, so a row is selected before it is read.
        t.Select(7302, 0);
        selected = t.GetText(7302);
        controlfile = t.GetCheck(7099);
        // Eight tries are more than the list has entries; an index past the end reads as empty and
        // is skipped. USERS is missing from the result because it is already among the selected
        // ones.
        for (int i = 0; i < 8; ++i) {
          t.Select(7303, i);
          if (!t.GetText(7303).empty()) available.push_back(t.GetText(7303));
        }
      })
      .Press(IDCANCEL);
  EXPECT_EQ(w.ShowWizard(), IDCANCEL);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(selected, "USERS");
  EXPECT_EQ(controlfile, 1);
  EXPECT_EQ(available, (std::vector<std::string>{"SYSTEM", "TEMP"}));
}

// An object whose only page is the until-time page, in a modal sheet.
class UntilObject : public QvrObject {
 public:
  UntilObject() : QvrObject(QvoType(16387)) {}
  int GetNumPages() override { return 1; }
  // A new page for each call, which then belongs to the caller; any other index gives null.
  QvoPropertyPage* GetPageAt(int index) override { return index == 0 ? new QvrUntilTimePg(this) : nullptr; }
  // Commit has nothing to write, so OK closes the sheet without a job and no 14186 box has to be
  // queued.
  QvoResult Commit() override { return QvoResult::SUCCESS; }
};

TEST_F(QvrWizardPages, TheUntilPageStoresItsMomentOnlyWhileItsBoxIsChecked) {
  Repository();
  UntilObject o;
  o.SetCheckChannels(0);
  ASSERT_TRUE(o.Init("DEMO", doc_->GetSession(), 0).Succeeded());
  QvxcDate dateFormat;
  QvxcTime timeFormat;
  // The date and time are typed in the formats the page's own controls take from the locale, so
  // the test does not depend on the machine's language.
  dateFormat.DateInitByLocale();
  timeFormat.TimeInitByLocale();
  const std::string date =
      QLocale().toString(QDate(2027, 2, 14), QString::fromStdString(dateFormat.GetFormat().str())).toStdString();
  const std::string time =
      QLocale().toString(QTime(13, 5, 0), QString::fromStdString(timeFormat.GetFormat().str())).toStdString();
  // The moment goes in as 01/01/2000 00:00:00 and is read back as Jan 01 2000 00:00:00, the form
  // the second round's result has too.
  o.SetUntilText("01/01/2000 00:00:00");
  // The unchecked round has to come first: it shows that OK leaves the earlier moment alone, which
  // the checked round then replaces.
  for (int checked : {0, 1}) {
    SCOPED_TRACE(checked);
    QvrBackupSheet sheet("", nullptr, 0);
    std::vector<int> pages;
    // The box starts unchecked in both rounds, although the object already holds a moment.
    auto& e = responder().ExpectSheet(7189).Call([](ModalTarget& t) { EXPECT_EQ(t.GetCheck(7127), 0); });
    if (checked) e.SetCheck(7127, 1).SetText(7137, date).SetText(7133, time).Call(Here(pages));
    e.Press(IDOK);
    EXPECT_EQ(sheet.DoModal(&o, nullptr), IDOK);
    EXPECT_EQ(o.GetUntilText(), checked ? "Feb 14 2027 13:05:00" : "Jan 01 2000 00:00:00");
  }
}

class QvrBackupActionTest : public QvrWizardPages {
 protected:
  std::unique_ptr<QvrBackupAction> Action(QvoType type, const char* name) {
    Repository();
    auto a = std::make_unique<QvrBackupAction>(type);
    QvoResult r = a->Init(name, doc_->GetSession(), 0);
    EXPECT_TRUE(r.Succeeded()) << r.GetErrorText().str();
    return a;
  }
};

TEST_F(QvrBackupActionTest, EachObjectWritesItsExactList) {
  struct Case {
    QvoType type;
    const char* name;
    UINT options;
    const char* object;
    const char* backup;
  } cases[] = {
      {18, "USERS", 7070, "tablespace 'USERS'", "backup incremental level 0"},
      {19, "/u01/app/tamber/data/DEMO/users01.dbf", 7070, "datafile '/u01/app/tamber/data/DEMO/users01.dbf'",
       "backup incremental level 0"},
      {11, "", 7308, "archivelog all", "backup full "},
  };
  // The job number runs on across the rows, so the names end in 0001, 0002 and 0003. An action
  // added before or between the rows would shift them.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    auto a = Action(c.type, c.name);
    EXPECT_EQ(a->GetDialogCaption().Find(GetAppMessage(14056)), 0) << a->GetDialogCaption().str();
    std::vector<int> pages;
    responder()
        .ExpectSheet(int(c.options))
        .Call(Here(pages))
        .SetText(7117, "WEEKLY")
        .SelectPage(1)
        .Call(Here(pages))
        .SelectPage(2)
        .Call(Here(pages))
        .SelectPage(3)
        .Call(Here(pages))
        .Press(IDOK);
    responder().ExpectMessage(14186);
    EXPECT_TRUE(a->Show());
    // Only the first page differs by object: archived logs open on 7308, the others on 7070. The
    // remaining three pages are the same for all.
    EXPECT_EQ(pages, (std::vector<int>{int(c.options), 7191, 7183, 7052}));
    char job[32];
    std::snprintf(job, sizeof job, "%s%04d", Msg(12079).c_str(), ++n);
    // Only c1 is allocated, since c2 is not the target's default and nobody picked it. The blanks
    // and line ends are part of the comparison, such as the one after backup full.
    const std::string list = std::string("allocate channel c1 type disk format '$TAMBER_HOME\\b_%s_%p'; \n") +
                             "set command id to '0:2" + job + "';\n" + c.backup + "\n   ( " + c.object +
                             "  tag 'WEEKLY' );";
    EXPECT_EQ(a->GetCommandText().str(), list);
    EXPECT_EQ(CommandFile(*a), Crlf("run {  \n" + list + "\n} "));
    // The schedule was never touched, so the job runs immediately.
    EXPECT_EQ(a->GetSchedule(), "/R=I");
  }
}

TEST_F(QvrBackupActionTest, ASecondChannelIsRefusedWithoutOption10) {
  for (bool several : {false, true}) {
    SCOPED_TRACE(several);
    // Set before the action is made and in both rounds, so that the first round does not rely on
    // the simulator's default.
    plat::srv::sim::SetOption("DEMO", 10, several);
    auto a = Action(18, "USERS");
    size_t allocated = 0;
    auto& e = responder().ExpectSheet(7070).SelectPage(1).Call([](ModalTarget& t) { Pick(t, 7167, "c2"); }).Press(7121);
    // Counted while the sheet is open, right after the press, so it shows what the press itself
    // did. c1 is there from the start, which makes the count 1 or 2.
    e.Call([&](ModalTarget&) { allocated = size_t(a->GetChannels().GetCount()); }).Press(IDOK);
    // Queued only for the round without the option; with it, no refusal box comes up.
    if (!several) responder().ExpectMessage(14202).Answer(IDOK);
    responder().ExpectMessage(14186);
    EXPECT_TRUE(a->Show());
    EXPECT_EQ(allocated, several ? 2u : 1u);
    const std::string text = a->GetCommandText().str();
    EXPECT_NE(text.find("allocate channel c1 "), std::string::npos) << text;
    EXPECT_EQ(text.find("allocate channel c2 ") != std::string::npos, several) << text;
    if (!several) {
      ModalInfo box;
      for (const ModalInfo& m : responder().Shown())
        if (m.messageNumber == 14202) box = m;
      // The box joins two messages into one text, so both are needed for the comparison.
      EXPECT_EQ(box.text, Msg(14202) + Msg(14203));
    }
  }
}

TEST_F(QvrBackupActionTest, ADatabaseShowsTheControlFileCheckedAndDisabledButWritesItOnlyWhenSet) {
  auto a = Action(16387, "DEMO");
  // Both start as the opposite of the expected state, so a step that did not run cannot pass.
  bool checked = false, enabled = true;
  responder()
      .ExpectSheet(7070)
      .Call([&](ModalTarget& t) {
        checked = t.GetCheck(7099) == 1;
        CPropertySheet* sheet = dynamic_cast<CPropertySheet*>(a->GetPropertySheet());
        enabled = sheet->GetActivePage()->GetDlgItem(7099)->IsWindowEnabled();
      })
      .Press(IDOK);
  responder().ExpectMessage(14186);
  EXPECT_TRUE(a->Show());
  EXPECT_TRUE(checked);
  EXPECT_FALSE(enabled);
  // What the page shows is not what the object holds: the check mark leaves the flag at 0, and the
  // command is written from the flag. Find answering -1 means the clause is absent.
  EXPECT_EQ(a->GetIncludeControlfile(), 0);
  EXPECT_EQ(a->GetCommandText().Find("include current controlfile"), -1) << a->GetCommandText().str();
}

}  // namespace
