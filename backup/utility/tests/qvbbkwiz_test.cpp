// The operating-system-copy backup wizard: its pages walked through the sheet
// to the golden job script and definition file, the script's arguments as
// tclsh sees them (hostile names inert), the commit's refusals, the
// definition file's name rules, and the main window's commands.
#include "qvbbkwiz.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <map>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "plat/admin/qvxxutility.h"
#include "plat/server/serversession.h"
#include "qvbrcwiz.h"
#include "qvbrecoverdlg.h"
#include "qvrclassfactory.h"
#include "qvrmainframe.h"
#include "qvrmessages.h"
#include "qvrscriptconfirmdlg.h"
#include "wvkobjecttest.h"

namespace {

using namespace wvktest;
using plat::ui::ModalTarget;
using Strings = std::vector<std::string>;

// Shared base of the tests here: the pictures the pages show, a ready wizard, paths in the test's
// own home and a tclsh run that makes the script's arguments visible. The responder of the base
// class is a queue: a test lines up the sheets and messages it expects first, then calls
// ShowWizard or Commit, and a Pending count of 0 afterwards proves that each of them really
// appeared.
class QvbBackupWizardTest : public QvbWizardTest {
 protected:
  void SetUp() override {
    QvbWizardTest::SetUp();
    InstallPictures({"dbtssel.bmp", "tbsel.bmp", "filter.bmp", "schedule.bmp", "savsub.bmp", "compinc.BMP",
                     "setname.bmp", "online.bmp"});
  }
  // Gives a wizard that is past Init and answers its own confirmation with TRUE, so Commit does
  // not put up the script confirmation dialog. Tests that want that dialog build the wizard
  // themselves. The check of Init is an EXPECT because a function that returns a value cannot use
  // ASSERT.
  std::unique_ptr<QvbBackupWizard> Wizard() {
    auto w = std::make_unique<QvbBackupWizard>();
    QvoResult r = w->Init("<tablespace>", doc_->GetSession(), 0);
    EXPECT_TRUE(r.Succeeded()) << r.GetErrorText().str();
    w->SetConfirmation([](const CString&) { return TRUE; });
    return w;
  }
  // The path lies under the Tamber home of the test, not in the system's temporary directory.
  std::string Temp(const std::string& name) { return (fs::path(QvxxUtility::GetTamberHome().str()) / name).string(); }
  // Runs the job script under tclsh with the job's variables and a qmrjob
  // that lists the arguments it was given, one element per line.
  std::string RunScript(const std::string& script, const std::string& password = "pw") {
    const std::string runner = Temp("runner.tcl"), out = Temp("argv.out");
    std::ofstream(runner, std::ios::binary)
        << "set KYB_USER SYSTEM\nset KYB_PASSWORD " << password << "\nset KYB_SERVICE DEMO\n"
        << "proc qmrjob {path args} {\n"
           "  set f [open "
        << out
        << " w]\n"
           "  fconfigure $f -translation lf\n"
           "  puts $f $path\n"
           "  puts $f $::argc\n"
           "  foreach a $::argv { puts $f [list $a] }\n"
           "  close $f\n"
           "}\n"
           "source "
        << script << "\n";
    // A script that raises a Tcl error, or runs an "exit 3" hidden in a name, gives a status other
    // than 0 here. The log then goes into the failure text.
    const int rc = std::system(("tclsh " + runner + " > " + Temp("tclsh.log") + " 2>&1").c_str());
    EXPECT_EQ(rc, 0) << Slurp(Temp("tclsh.log"));
    return Slurp(out);
  }
};

TEST_F(QvbBackupWizardTest, ThePagesWalkedToFinishWriteTheGoldenScriptAndDefinitionFile) {
  // Not made by Wizard(): without SetConfirmation the wizard shows its real confirmation dialog,
  // whose summary this test compares.
  auto w = std::make_unique<QvbBackupWizard>();
  ASSERT_TRUE(w->Init("<tablespace>", doc_->GetSession(), 0).Succeeded());
  EXPECT_EQ(w->GetUniqueJobName().Left(10), "CopyBackup");
  // The name that Init makes carries a number, so a fixed one is set to keep the golden files the
  // same from run to run.
  w->SetUniqueJobName("CopyBackup0001");
  const std::string bdf = Temp("nightly");
  std::vector<int> pages;
  // Notes the template of the page now showing. The order of the notes proves the order of the
  // pages.
  auto look = [&](ModalTarget& t) { pages.push_back(t.ActiveTemplate()); };
  std::string summary;
  // Nothing is pressed yet: these steps are queued and run when ShowWizard opens the sheet.
  // Control 7121 moves the tablespace chosen in list 7452 over to the selected ones, and check box
  // 7308 turns on saving the definition file named in 12524.
  responder()
      .ExpectSheet(12555)
      .Call(look)
      .Press(QVR_ID_WIZNEXT)
      .Call(look)
      .Call([](ModalTarget& t) {
        EXPECT_EQ(t.GetText(7452), "SYSTEM");  // the first of the target's, chosen
      })
      .Select(7452, 2)  // USERS (SYSTEM, TEMP, USERS)
      .Press(7121)
      .Press(QVR_ID_WIZNEXT)
      .Call(look)
      .SetText(12506, "D:\\backup")
      .Press(QVR_ID_WIZNEXT)
      .Call(look)
      .Press(QVR_ID_WIZNEXT)
      .Call(look)
      .SetCheck(7308, 1)
      .SetText(12524, bdf)
      .SetText(7368, "nightly copy")
      .Press(QVR_ID_WIZFINISH);
  responder()
      .ExpectDialog(QVR_IDD_SCRIPT_CONFIRM)
      .Call([&](ModalTarget& t) { summary = t.GetText(QVR_IDC_SCRIPT_SUMMARY); })
      .Press(IDOK);
  // 12012 belongs to the saved definition file and 14186 to the submitted job. This run does both,
  // so both appear, in this order.
  responder().ExpectMessage(12012).Answer(IDOK);
  responder().ExpectMessage(14186).Answer(IDOK);
  EXPECT_EQ(w->ShowWizard(), ID_WIZFINISH);
  EXPECT_EQ(pages, (std::vector<int>{12555, 12556, 12557, 7301, 12559}));
  EXPECT_EQ(responder().Pending(), 0u);
  // The summary names the definition file under the test's home.
  std::string want = Golden("qvb_summary.txt");
  // The golden text must contain "<home>": without it find gives npos and replace throws.
  want.replace(want.find("<home>"), 6, QvxxUtility::GetTamberHome().str());
  EXPECT_EQ(summary, want);
  // The definition file: ".bdf" added, the names as the server gives them.
  EXPECT_EQ(Slurp(bdf + ".bdf"), Golden("qvb_directory.bdf"));
  const std::string script = w->GetJob().GetScriptFile().str();
  // rfind with position 0 can match only at the start, so this tests that the file name begins
  // with "qvbt".
  EXPECT_EQ(fs::path(script).filename().string().rfind("qvbt", 0), 0u) << script;
  EXPECT_EQ(Slurp(script), Golden("qvbt_directory.tcl"));
}

// Each row sets one copy method (0 tape, 1 directory, 2 command) and gives the printed form of the
// destination. A directory with blanks is a plain string, so "list" adds one pair of braces. The
// command is passed as a list of one element, so "cp %s /b" shows two pairs. In "cp %s {/b" the
// lone brace rules out inner braces, and the inner element is quoted with backslashes instead.
TEST_F(QvbBackupWizardTest, UnderTclshTheNineArgumentsComeOutWithTheLogonResolved) {
  struct Case {
    int method;
    const char* value;
    std::string destination;  // argv 6 as a list element
    const char* word;
  } cases[] = {
      {1, "D:\\backup", "D:/backup", "CopyFilesToDirectory"},
      {0, "/dev/st0", "/dev/st0", "CopyFilesToTape"},
      {2, "cp %s /b", "{{cp %s /b}}", "CopyFilesUsingCommand"},
      {1, "/my backups/$HOME;[exit 3]", "{/my backups/$HOME;[exit 3]}", "CopyFilesToDirectory"},
      {2, "cp %s {/b", "{cp\\ %s\\ \\{/b}", "CopyFilesUsingCommand"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    auto w = Wizard();
    w->AddTablespace("USERS");
    w->SetDatabaseUp(1);
    w->SetTablespacesOnline(0);
    w->SetCopyMethod(c.method);
    if (c.method == 0) w->SetTapeDevice(c.value);
    if (c.method == 1) w->SetDirectory(c.value);
    if (c.method == 2) w->SetCopyCommand(c.value);
    responder().ExpectMessage(14186).Answer(IDOK);
    ASSERT_TRUE(w->Commit().Succeeded());
    // The script holds no finished logon: SYSTEM/pw@DEMO comes from the KYB variables that the
    // runner sets before it sources the script.
    const std::string out = RunScript(w->GetJob().GetScriptFile().str());
    const std::string files =
        "{ {/u01/app/tamber/data/DEMO/users01.dbf} {/u02/app/tamber/data/DEMO/users02.dbf} }";
    // Path, count and nine arguments, one per line. The quotes in {"OFFLINE"} are part of the
    // argument itself, and the last argument is empty and prints as {}.
    EXPECT_EQ(out, "/tamber/rdbms/backup/backupts\n9\nSYSTEM/pw@DEMO\nUP\n{\"OFFLINE\"}\n{ {USERS} }\n{ {2} }\n" +
                       files + "\n" + c.destination + "\n" + c.word + "\n{}\n");
  }
}

TEST_F(QvbBackupWizardTest, HostileNamesStayDataThroughTheScriptsEvaluations) {
  // Tablespace and datafile names the server gives, with every character
  // that the script's evaluations could take for code.
  const std::string hostile = "/d/a$x[exit 3];\"q'}{\\\n[exec touch " + Temp("ran") + "].dbf";
  On("DEMO", "INSERT INTO sim_tablespace (name, status) VALUES ('T{1', 'ONLINE')");
  auto db = plat::srv::Database::Open(plat::srv::ResolveService("DEMO"));
  // The name goes in as a bind variable because it holds a single quote, which would end an SQL
  // literal.
  db->Execute(
      "INSERT INTO sim_datafile (file_id, name, tablespace, status, bytes) VALUES (40, :n, 'T{1', 'ONLINE', 8192)",
      {plat::srv::Bind::Text(":n", hostile)}, nullptr);
  auto w = Wizard();
  w->AddTablespace("T{1");
  w->SetDirectory("/b");
  w->SetSaveScript(TRUE);
  w->SetDefinitionFile(Temp("h.bdf").c_str());
  responder().ExpectMessage(12012).Answer(IDOK);
  responder().ExpectMessage(14186).Answer(IDOK);
  ASSERT_TRUE(w->Commit().Succeeded());
  RunScript(w->GetJob().GetScriptFile().str());
  EXPECT_FALSE(fs::exists(Temp("ran")));
  // tclsh itself reads the printed arguments back: the first tablespace
  // (argument 4) and the first datafile (argument 6) are the names exactly,
  // the datafile's backslash as "/".
  const std::string check = Temp("check.tcl"), names = Temp("names.out");
  std::ofstream(check, std::ios::binary)
      << "set f [open " << Temp("argv.out") << "]\nfconfigure $f -translation lf\n"
      << "set all [split [read $f] \\n]\nclose $f\n"
      << "set o [open " << names << " w]\nfconfigure $o -translation binary\n"
      << "puts -nonewline $o [lindex [lindex [lindex $all 5] 0] 0]\nputs -nonewline $o /\n"
      << "puts -nonewline $o [lindex [lindex [lindex $all 7] 0] 0]\nclose $o\n";
  ASSERT_EQ(std::system(("tclsh " + check).c_str()), 0);
  std::string slashed = hostile;
  for (char& ch : slashed)
    if (ch == '\\') ch = '/';
  // The two names are written with "/" between them, so one comparison covers both.
  EXPECT_EQ(Slurp(names), "T{1/" + slashed);
  // The definition file writes the same elements, the name unchanged.
  const std::string bdf = Slurp(w->GetDefinitionFile().GetString());
  // An unpaired brace in a name is written with a backslash, so that the entry still reads as one
  // list element.
  EXPECT_NE(bdf.find("{{ T\\{1 }}\r\n"), std::string::npos) << bdf;
  // The first line feed after the start of the entry must be the one that ends it, three
  // characters after the closing "}}" begins. The line feed inside the name is therefore not
  // written raw, and the entry stays on one line.
  EXPECT_EQ(bdf.find('\n', bdf.find("{{ /d/a")), bdf.find("}}\r\n", bdf.find("{{ /d/a")) + 3) << bdf;
}

TEST_F(QvbBackupWizardTest, TheCommitRefusesWhatTheCopyCannotTake) {
  // Each row spoils one setting of a wizard that would otherwise commit, so the message number
  // tells which check refused it. The rows lean on the defaults: copying to a directory, with the
  // database up. The definition file must have a name even though its row does not turn saving on.
  struct Case {
    const char* what;
    std::function<void(QvbBackupWizard&)> set;
    UINT message;
  } cases[] = {
      {"no tablespace", [](QvbBackupWizard&) {}, 10000},
      {"no tape", [](QvbBackupWizard& w) { w.SetCopyMethod(0); }, 10002},
      {"no directory", [](QvbBackupWizard& w) { w.SetDirectory(""); }, 10003},
      {"no command", [](QvbBackupWizard& w) { w.SetCopyMethod(2); }, 10004},
      {"a command without %s", [](QvbBackupWizard& w) { w.SetCopyMethod(2), w.SetCopyCommand("cp /data /backup"); },
       10004},
      {"no definition file", [](QvbBackupWizard& w) { w.SetDefinitionFile(""); }, 10005},
      {"SYSTEM offline while up", [](QvbBackupWizard& w) { w.AddTablespace("SYSTEM"), w.SetTablespacesOnline(0); },
       10008},
      {"a directory with one brace", [](QvbBackupWizard& w) { w.SetDirectory("/b{ackup"); }, 14930},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto w = Wizard();
    // The row for 10000 is the one that tests an empty choice of tablespaces, so it alone gets
    // none.
    if (c.message != 10000) w->AddTablespace("USERS");
    c.set(*w);
    const size_t before = TempFiles().size();
    responder().ExpectMessage(c.message).Answer(IDOK);
    QvoResult r = w->Commit();
    // Cause 2 with an empty text means that Commit has already shown its message and leaves the
    // caller nothing to report.
    EXPECT_EQ(r.GetCause(), 2);
    EXPECT_TRUE(r.GetErrorText().IsEmpty());
    EXPECT_EQ(TempFiles().size(), before);  // no script written
    EXPECT_EQ(responder().Pending(), 0u);
  }
  // SYSTEM is taken with the tablespaces online, or with the database down.
  for (int up : {0, 1}) {
    auto w = Wizard();
    w->AddTablespace("SYSTEM");
    w->SetDatabaseUp(up);
    w->SetTablespacesOnline(up);
    w->SetSubmitJob(0);
    w->SetSaveScript(TRUE);
    w->SetDefinitionFile(Temp("s.bdf").c_str());
    // Only 12012 is expected: with SetSubmitJob(0) the definition file is written, but no job is
    // sent and 14186 does not come.
    responder().ExpectMessage(12012).Answer(IDOK);
    EXPECT_TRUE(w->Commit().Succeeded());
    EXPECT_TRUE(w->GetJob().GetScriptFile().IsEmpty());  // not submitted: no script
  }
}

TEST_F(QvbBackupWizardTest, ADeclinedConfirmationOrARefusedListingWritesNothing) {
  auto w = Wizard();
  w->AddTablespace("USERS");
  w->SetConfirmation([](const CString&) { return FALSE; });
  const size_t before = TempFiles().size();
  // A declined confirmation ends with cause 2 and no message, as the user made that choice.
  EXPECT_EQ(w->Commit().GetCause(), 2);
  // Accepted again, so that the second refusal can come only from the failed listing.
  w->SetConfirmation([](const CString&) { return TRUE; });
  // Makes the server refuse the listing of the datafiles. The server's error number, 1034, is also
  // the number of the message that Commit shows.
  plat::srv::Injection i;
  i.service = "DEMO";
  i.action = "NavDatafiles";
  i.nth = 1;
  i.number = 1034;
  i.text = "QMR-01034: the database is not available";
  plat::srv::InjectError(i);
  responder().ExpectMessage(1034).Answer(IDOK);
  EXPECT_EQ(w->Commit().GetCause(), 2);
  EXPECT_EQ(TempFiles().size(), before);
  EXPECT_EQ(responder().Pending(), 0u);
}

TEST_F(QvbBackupWizardTest, TheDefinitionFileNameGetsItsExtensionAndAnExistingFileIsAskedFor) {
  // ".bdf" is added unless the name already ends with exactly that. The test is on the end of the
  // name, so "backup.bdf.old" gets it, and it minds case, so "BACKUP.BDF" gets it too.
  struct Case {
    const char* given;
    const char* checked;
  } cases[] = {
      {"backup", "backup.bdf"},
      {"backup.bdf", "backup.bdf"},
      {"backup.bdf.old", "backup.bdf.old.bdf"},
      {"BACKUP.BDF", "BACKUP.BDF.bdf"},
  };
  for (const Case& c : cases) {
    // No Init here: CheckScriptFile works on the name and the disk alone and needs no session.
    QvbBackupWizard w;
    w.SetDefinitionFile(Temp(c.given).c_str());
    EXPECT_TRUE(w.CheckScriptFile()) << c.given;
    EXPECT_EQ(w.GetDefinitionFile().str(), Temp(c.checked));
  }
  std::ofstream(Temp("there.bdf")) << "x";
  QvbBackupWizard w;
  w.SetDefinitionFile(Temp("there.bdf").c_str());
  // The answer decides the result: No gives FALSE and leaves the wizard free to ask again, Yes
  // gives TRUE.
  responder().ExpectMessage(10010).Answer(IDNO);
  EXPECT_FALSE(w.CheckScriptFile());
  responder().ExpectMessage(10010).Answer(IDYES);
  EXPECT_TRUE(w.CheckScriptFile());
  // Chosen in the save-file dialog, which asked already: no second question.
  w.SetDefinitionFileConfirmed(TRUE);
  // A confirmed name is taken exactly as it stands, so it does not get the extension either.
  w.SetDefinitionFile("edited by hand");
  EXPECT_TRUE(w.CheckScriptFile());
  EXPECT_EQ(w.GetDefinitionFile(), "edited by hand");
  EXPECT_EQ(responder().Pending(), 0u);
}

TEST_F(QvbBackupWizardTest, AFileChosenByBrowsingIsNotAskedForAgainAtFinish) {
  const std::string chosen = Temp("chosen.bdf");
  std::ofstream(chosen) << "older";
  auto w = Wizard();
  auto& e = responder().ExpectSheet(12555);
  e.Press(QVR_ID_WIZNEXT).Select(7452, 2).Press(7121).Press(QVR_ID_WIZNEXT).Press(QVR_ID_WIZNEXT).Press(QVR_ID_WIZNEXT);
  // Submitting (7307) is off and saving (7308) on, so 12012 comes and 14186 does not. Button 12527
  // opens the file dialog while the sheet is still up. Its answer is queued below, which is in
  // time because nothing runs before ShowWizard.
  e.SetCheck(7307, 0).SetCheck(7308, 1).Press(12527);
  e.Call([&](ModalTarget& t) { EXPECT_EQ(t.GetText(12524), chosen); }).Press(QVR_ID_WIZFINISH);
  responder().ExpectFileDialog().Path(chosen);
  responder().ExpectMessage(12012).Answer(IDOK);
  EXPECT_EQ(w->ShowWizard(), ID_WIZFINISH);
  EXPECT_EQ(responder().Pending(), 0u);  // no 10010
  // The header is 36 characters long. Finding it at the start shows that the older content was
  // replaced.
  EXPECT_EQ(Slurp(chosen).substr(0, 36), "QR Wizard Backup Tcl Script Ver. 1.1");
}

TEST_F(QvbBackupWizardTest, AReopenedJobShowsItsTablespacesAndAsksBeforeItIsSavedAgain) {
  {
    auto w = Wizard();
    w->SetUniqueJobName("Nightly0003");
    w->AddTablespace("USERS");
    w->SetCopyMethod(0);
    w->SetTapeDevice("/dev/st1");
    QvoResult r;
    ASSERT_TRUE(w->SaveJob(r)) << r.GetErrorText().str();
  }
  // TRUE with a job name reopens a saved job. Init then gets an empty object, as the tablespaces
  // come from the job.
  QvbBackupWizard w(TRUE, "Nightly0003");
  ASSERT_TRUE(w.Init("", doc_->GetSession(), 0).Succeeded());
  w.SetConfirmation([](const CString&) { return TRUE; });
  EXPECT_EQ(w.GetUniqueJobName(), "Nightly0003");  // the saved name, no new number
  Strings available, selected;
  auto& e = responder().ExpectSheet(12555);
  e.Press(QVR_ID_WIZNEXT).Call([&](ModalTarget& t) {
    // Two entries are left in the list of available tablespaces, because USERS has moved to the
    // selected list, 7451. Reading an entry means selecting it first, as GetText gives the current
    // one.
    for (int i = 0; i < 2; ++i) {
      t.Select(7452, i);
      available.push_back(t.GetText(7452));
    }
    t.Select(7451, 0);
    selected.push_back(t.GetText(7451));
  });
  e.Press(QVR_ID_WIZNEXT)
      .Call([](ModalTarget& t) {
        EXPECT_EQ(t.GetCheck(12501), 1);
        EXPECT_EQ(t.GetText(12507), "/dev/st1");
      })
      .Press(QVR_ID_WIZNEXT)
      .Press(QVR_ID_WIZNEXT)
      .SetCheck(7306, 1)
      .SetCheck(7307, 0)
      .Press(QVR_ID_WIZFINISH)
      .Call([](ModalTarget& t) { EXPECT_EQ(t.ActiveTemplate(), 12559); })
      .Press(IDCANCEL);
  // The library already has a job of this name, so Finish asks with 12069. Cancel keeps the sheet
  // open on its last page, which the step after Finish checks before it closes the sheet.
  responder().ExpectMessage(12069).Answer(IDCANCEL);
  EXPECT_EQ(w.ShowWizard(), IDCANCEL);
  EXPECT_EQ(available, (Strings{"SYSTEM", "TEMP"}));
  EXPECT_EQ(selected, (Strings{"USERS"}));
  EXPECT_EQ(responder().Pending(), 0u);
}

// The library keeps the file-copy job's kind (its base name), also when a
// reopened job that came without one is saved again.
TEST_F(QvbBackupWizardTest, ASavedJobKeepsItsKindInTheLibrary) {
  // Reads the kind afresh from the repository at each call. "none" means that no such job is
  // stored, which is different from a job with an empty kind.
  auto kind = [&] {
    auto r = On("REPOSITORY", "SELECT base_name FROM KYB_SAVED_JOBS WHERE job_kind = 0 AND job_name = 'Nightly0004'");
    return r.count() ? r.at(0, 0) : std::string("none");
  };
  {
    auto w = Wizard();
    w->SetUniqueJobName("Nightly0004");
    w->AddTablespace("USERS");
    w->SetCopyMethod(0);
    w->SetTapeDevice("/dev/st1");
    QvoResult r;
    ASSERT_TRUE(w->SaveJob(r)) << r.GetErrorText().str();
  }
  EXPECT_EQ(kind(), GetAppMessage(12077).str());
  // Makes the stored job one that came without a kind. Saving it again must fill the kind in from
  // message text 12077.
  On("REPOSITORY", "UPDATE KYB_SAVED_JOBS SET base_name = '' WHERE job_name = 'Nightly0004'");
  QvbBackupWizard w(TRUE, "Nightly0004");
  ASSERT_TRUE(w.Init("", doc_->GetSession(), 0).Succeeded());
  QvoResult r;
  ASSERT_TRUE(w.SaveJob(r)) << r.GetErrorText().str();
  EXPECT_EQ(kind(), GetAppMessage(12077).str());
}

// The copy wizard's sheet has the release-8 wizards' button row: Back and
// Next side by side, Cancel to their right, all inside the sheet.
TEST_F(QvbBackupWizardTest, TheSheetsButtonsSitInOneRowInsideTheSheet) {
  auto w = Wizard();
  std::map<int, QRect> at;
  int sheetWidth = 0;
  // The positions are read while the sheet is on the screen. Widgets that are not visible are
  // passed over, and mapTo turns each button's place into the sheet's own coordinates, so that the
  // buttons can be compared with each other and with its width.
  responder()
      .ExpectSheet(12555)
      .Call([&](ModalTarget&) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
          if (!top->isVisible()) continue;
          for (QPushButton* b : top->findChildren<QPushButton*>()) {
            const int id = b->property("plat_id").toInt();
            if (id == QVR_ID_WIZBACK || id == QVR_ID_WIZNEXT || id == IDCANCEL || id == QVR_ID_WIZFINISH) {
              at[id] = QRect(b->mapTo(top, QPoint(0, 0)), b->size());
              sheetWidth = top->width();
            }
          }
        }
      })
      .Press(IDCANCEL);
  w->ShowWizard();
  // Must hold before the lookups below: indexing the map with a missing button would quietly
  // insert an empty rectangle.
  ASSERT_EQ(at.size(), 4u);
  const QRect back = at[QVR_ID_WIZBACK], next = at[QVR_ID_WIZNEXT], cancel = at[IDCANCEL];
  EXPECT_GE(back.left(), 0);
  // QRect::right() is left + width - 1, the last column inside, so a button that touches its
  // neighbour needs the + 1.
  EXPECT_EQ(back.right() + 1, next.left());  // side by side
  EXPECT_GT(cancel.left(), next.right());
  EXPECT_LE(cancel.right(), sheetWidth);
  EXPECT_EQ(back.top(), next.top());
  EXPECT_EQ(next.top(), cancel.top());
  // The first page shows Finish between Next and Cancel.
  const QRect finish = at[QVR_ID_WIZFINISH];
  EXPECT_GT(finish.left(), next.right());
  EXPECT_LT(finish.right(), cancel.left());
}

TEST_F(QvbBackupWizardTest, FinishOnTheFirstPageCommitsOnceTheLastPageWasSeen) {
  auto w = Wizard();
  auto& e = responder().ExpectSheet(12555);
  // Four times Next reaches the last page, with USERS chosen on the way, and four times Back
  // returns to the first. From there Finish must commit with the settings of the pages in between.
  e.Press(QVR_ID_WIZNEXT).Select(7452, 2).Press(7121).Press(QVR_ID_WIZNEXT).Press(QVR_ID_WIZNEXT).Press(QVR_ID_WIZNEXT);
  e.Press(QVR_ID_WIZBACK).Press(QVR_ID_WIZBACK).Press(QVR_ID_WIZBACK).Press(QVR_ID_WIZBACK);
  e.Call([](ModalTarget& t) { EXPECT_EQ(t.ActiveTemplate(), 12555); }).Press(QVR_ID_WIZFINISH);
  responder().ExpectMessage(14186).Answer(IDOK);
  // The job is written and submitted: the sheet does not close without it.
  EXPECT_EQ(w->ShowWizard(), ID_WIZFINISH);
  EXPECT_FALSE(w->GetJob().GetScriptFile().IsEmpty());
  // The record of visited pages is empty again once the sheet has ended.
  EXPECT_EQ(w->GetVisitedPageCount(), 0u);
  EXPECT_EQ(responder().Pending(), 0u);
}

TEST_F(QvbBackupWizardTest, TheSavePageRefusesBadNamesAndNoChoice) {
  // An "@" in the job name, an empty name, and a good name with neither submitting nor saving
  // chosen each have their own message.
  struct Case {
    const char* name;
    int submit;
    UINT message;
  } cases[] = {{"a@b", 1, 14019}, {"", 1, 14020}, {"ok", 0, 14021}};
  for (const Case& c : cases) {
    auto w = Wizard();
    auto& e = responder().ExpectSheet(12555);
    e.Press(QVR_ID_WIZNEXT)
        .Select(7452, 2)
        .Press(7121)
        .Press(QVR_ID_WIZNEXT)
        .Press(QVR_ID_WIZNEXT)
        .Press(QVR_ID_WIZNEXT);
    e.SetText(7367, c.name).SetCheck(7307, c.submit).Press(QVR_ID_WIZFINISH);
    // After the refusal the save page must still be showing, so the user can correct the entry.
    // Cancel then ends the sheet.
    e.Call([](ModalTarget& t) { EXPECT_EQ(t.ActiveTemplate(), 12559); }).Press(IDCANCEL);
    responder().ExpectMessage(c.message).Answer(IDOK);
    EXPECT_EQ(w->ShowWizard(), IDCANCEL) << c.name;
    EXPECT_EQ(responder().Pending(), 0u);
  }
}

TEST_F(QvbBackupWizardTest, DatabaseDownGreysTheTablespaceChoiceAndUpRestoresIt) {
  auto w = Wizard();
  // 12513 chooses offline tablespaces, 12511 database down and 12512 database up. The wizard's
  // values follow each click while the sheet is open, and the offline choice made first is still
  // checked after going down and up again.
  responder()
      .ExpectSheet(12555)
      .Press(12513)
      .Press(12511)
      .Call([&](ModalTarget& t) {
        EXPECT_EQ(w->GetDatabaseUp(), 0);
        EXPECT_EQ(w->GetTablespacesOnline(), 0);
        EXPECT_EQ(t.GetCheck(12513), 1);
      })
      .Press(12512)
      .Call([&](ModalTarget& t) {
        EXPECT_EQ(w->GetDatabaseUp(), 1);
        EXPECT_EQ(t.GetCheck(12513), 1);
      })
      .Press(IDCANCEL);
  EXPECT_EQ(w->ShowWizard(), IDCANCEL);
}

TEST_F(QvbBackupWizardTest, ADatabaseThatIsNotOpenIsRefusedAtInit) {
  plat::srv::sim::SetInstanceState("DEMO", plat::srv::InstanceState::Mounted);
  // The document has to take in the changed state before Init, which judges the database by the
  // session it is given.
  doc_->RefreshDatabaseStatus();
  QvbBackupWizard w;
  QvoResult r = w.Init("<tablespace>", doc_->GetSession(), 0);
  // Unlike a refusal in Commit, this one shows nothing itself: cause 3 comes with a text for the
  // caller to show.
  EXPECT_EQ(r.GetCause(), 3);
  EXPECT_EQ(r.GetErrorText(), CString(GetAppMessage(14173)));
}

TEST_F(QvbBackupWizardTest, TheMainWindowsCopyCommandsRunTheirClasses) {
  MakeFrame();
  ASSERT_TRUE(QvrClassFactory::IsRegistered("QvbBackupWizard"));
  ASSERT_TRUE(QvrClassFactory::IsRegistered("QvbObject"));
  EXPECT_TRUE(frame_->IsCommandEnabled(45005));
  responder().ExpectSheet(12555).Press(IDCANCEL);
  frame_->SendMessage(WM_COMMAND, 45005, 0);
  EXPECT_EQ(responder().Pending(), 0u);

  // Recover in place: a datafile, then a tablespace, as the navigator focuses them.
  const std::string file = On("DEMO", "SELECT name FROM sim_datafile WHERE tablespace = 'USERS'").at(0, 0);
  // Type 19 is a datafile and 18 a tablespace. "first" is the statement that must open the
  // recovery: the datafile is recovered at once, while the tablespace is taken offline before
  // anything else.
  struct Case {
    int type;
    std::string name;
    std::string first;
  } cases[] = {{19, file, "ALTER DATABASE RECOVER AUTOMATIC DATAFILE '" + file + "'"},
               {18, "USERS", "ALTER TABLESPACE USERS OFFLINE NORMAL"}};
  for (const Case& c : cases) {
    QvxaSelection sel;
    sel.focus = QvxaSelection::kTree;
    sel.treeNodes.push_back({c.type, 0, c.name, ""});
    sel.focusedType = c.type;
    sel.focusedName = sel.selectedName = c.name;
    doc_->SetSelection(sel);
    EXPECT_TRUE(frame_->IsCommandEnabled(40064));
    // Emptied for each case, so that statements of the case before are not counted.
    plat::srv::ClearStatementLog();
    responder().ExpectMessage(14172).Answer(IDOK);
    frame_->SendMessage(WM_COMMAND, 40064, 0);
    EXPECT_EQ(responder().Pending(), 0u);
    Strings sent;
    // Keeps the ALTER statements that carry no action name. Named ones, such as the navigator's
    // listings, are left out.
    for (const auto& e : plat::srv::StatementLog())
      if (e.action.empty() && e.text.rfind("ALTER ", 0) == 0) sent.push_back(e.text);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), c.first);
  }
}

}  // namespace

namespace {

// The copy job run by the console: tclsh, the agent's copy job and the copy
// program on the simulated server's files on disk.
class QvbCopyRun : public QvbBackupWizardTest {
 protected:
  void SetUp() override {
    QvbBackupWizardTest::SetUp();
    fs::create_directories(clientHome() + "/bin");
    // The job runs the real copy program, which the build names through this macro. It has to be
    // in place before a job starts.
    fs::copy_file(TAMBER_BACKUPTS_PROGRAM, clientHome() + "/bin/backupts", fs::copy_options::overwrite_existing);
    // Gives the simulated datafiles real content on disk, its size and letter taken from the
    // length of the name. For /u01/app/tamber/data/DEMO/users01.dbf, 37 characters long, that is
    // 100037 bytes of "l".
    for (const std::string& f : Files("USERS")) Put(f, std::string(100000 + f.size(), char('a' + f.size() % 26)));
    // The destination lies under the client home because the job refuses folders outside its own.
    dest_ = clientHome() + "/backup";
    fs::create_directories(dest_);
  }
  // Sorted by file_id, so that index 0 and 1 mean the same files in each test.
  Strings Files(const std::string& tablespace) {
    Strings out;
    auto r = On("DEMO", "SELECT name FROM sim_datafile WHERE tablespace = '" + tablespace + "' ORDER BY file_id");
    for (size_t i = 0; i < r.count(); ++i) out.push_back(r.at(i, 0));
    return out;
  }
  // DatafilePath turns the server's name for a file into its place on this disk. The folders are
  // made first, as opening a stream does not create them.
  void Put(const std::string& datafile, const std::string& bytes) {
    const std::string path = plat::srv::sim::DatafilePath("DEMO", datafile);
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::string Disk(const std::string& datafile) { return Slurp(plat::srv::sim::DatafilePath("DEMO", datafile)); }
  // Commits a copy of the tablespace into the directory and runs the job:
  // true when it succeeded; out gets its output.
  bool Copy(const std::string& tablespace, const std::string& directory, std::string* out) {
    auto w = Wizard();
    w->AddTablespace(tablespace.c_str());
    w->SetDirectory(directory.c_str());
    responder().ExpectMessage(14186).Answer(IDOK);
    EXPECT_TRUE(w->Commit().Succeeded());
    // The job runs apart from the wizard, so its status and output are complete only after this
    // wait.
    EXPECT_TRUE(WaitForJobs());
    bool ok = false;
    // Output of all the job's states is appended to what the caller passed in. Status 6 is
    // success, and one state that has it is enough.
    for (auto& s : console_->jobs().States(w->GetJob().GetJobId())) {
      *out += s.output;
      if (s.status == 6) ok = true;
    }
    return ok;
  }
  Strings Listed(const std::string& dir) {
    Strings names;
    // With the error code, a missing directory gives an empty list instead of an exception. The
    // sort is needed because directory_iterator has no fixed order.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string dest_;
};

TEST_F(QvbCopyRun, TheJobCopiesTheTablespacesFilesIntoTheDirectory) {
  std::string out;
  ASSERT_TRUE(Copy("USERS", dest_, &out)) << out;
  EXPECT_NE(out.find("The backup is complete: 2 files"), std::string::npos) << out;
  // An exact listing, so a leftover working file would fail the test as well.
  EXPECT_EQ(Listed(dest_), (Strings{"users01.dbf", "users02.dbf"}));
  for (const std::string& f : Files("USERS")) EXPECT_EQ(Slurp(dest_ + "/" + fs::path(f).filename().string()), Disk(f));
  // No password reached the job's output.
  EXPECT_EQ(out.find(password_), std::string::npos);
}

TEST_F(QvbCopyRun, AHostileFileNameIsCopiedAndRunsNothing) {
  const std::string marker = clientHome() + "/ran";
  // If a shell or Tcl evaluated the name, the touch would create the marker. The quotes and the
  // line feed would split it wherever it is passed on without quoting.
  const std::string name = "/u03/a$x[exec touch " + marker + "];\"q'\nb].dbf";
  On("DEMO", "INSERT INTO sim_tablespace (name, status) VALUES ('TOOLS', 'ONLINE')");
  auto db = plat::srv::Database::Open(plat::srv::ResolveService("DEMO"));
  db->Execute(
      "INSERT INTO sim_datafile (file_id, name, tablespace, status, bytes) VALUES (41, :n, 'TOOLS', 'ONLINE', 9)",
      {plat::srv::Bind::Text(":n", name)}, nullptr);
  for (const std::string& f : Files("TOOLS")) Put(f, "tools:" + f);
  std::string out;
  ASSERT_TRUE(Copy("TOOLS", dest_, &out)) << out;
  EXPECT_FALSE(fs::exists(marker));
  // The last "/" is the one inside the marker's path, so the copy is called "ran];" and the rest,
  // line feed included, and not "a$x" and so on.
  const std::string base = name.substr(name.rfind('/') + 1);
  EXPECT_EQ(Slurp(dest_ + "/" + base), "tools:" + name);
}

TEST_F(QvbCopyRun, ABadDestinationOrSourceFailsTheJobAndLeavesNoBackup) {
  // The rows share one disk and build on each other: the link made by the second is still in the
  // destination when the third runs.
  struct Case {
    const char* what;
    std::function<std::string()> prepare;  // answers the destination
    const char* says;
  } cases[] = {
      {"outside the job's folders", [&] { return dir() + "/elsewhere"; }, "outside the job's folders"},
      {"a link out of them",
       [&] {
         // The link itself lies inside an allowed folder but leads out of it, so the job has to
         // judge where the path really ends.
         fs::create_directory_symlink(dir() + "/elsewhere", dest_ + "/out");
         return dest_ + "/out";
       },
       "outside the job's folders"},
      {"a missing file",
       [&] {
         // The second of the two files is missing, so a copy already made of the first must not
         // stay behind either.
         fs::remove(plat::srv::sim::DatafilePath("DEMO", Files("USERS")[1]));
         return dest_;
       },
       "cannot be read"},
  };
  // Made before the loop, because the first row uses it as its destination and the second links to
  // it.
  fs::create_directories(dir() + "/elsewhere");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string d = c.prepare();
    std::string out;
    EXPECT_FALSE(Copy("USERS", d, &out));
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
    EXPECT_NE(out.find("No backup was made."), std::string::npos) << out;
    EXPECT_EQ(Listed(dir() + "/elsewhere"), Strings{});
    // From the second row on the link "out" is in the destination and is expected there. Nothing
    // else may be.
    EXPECT_EQ(Listed(dest_), (fs::exists(dest_ + "/out") ? Strings{"out"} : Strings{}));
  }
}

TEST_F(QvbCopyRun, ADestinationThatFillsUpFailsAndKeepsNoPartialCopy) {
  const std::string small = clientHome() + "/small";
  fs::create_directories(small);
  // Mounting needs rights that not every machine gives the test, so it is skipped when that fails.
  // In 150k the first file of 100037 bytes fits and the second does not, so the disk fills up in
  // the middle of the job.
  if (std::system(("mount -t tmpfs -o size=150k tmpfs " + small + " 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "no tmpfs can be mounted here";
  std::string out;
  const bool ok = Copy("USERS", small, &out);
  // Listed before the unmount, after which the folder would look empty whatever the job had left
  // in it.
  const Strings left = Listed(small);
  std::system(("umount " + small).c_str());
  EXPECT_FALSE(ok) << out;
  EXPECT_NE(out.find("No space left on device"), std::string::npos) << out;
  EXPECT_EQ(left, Strings{});
}

TEST_F(QvbCopyRun, ADamagedDatafileCopiedBackIsRecoveredThroughTheRecoveryWizardAndTheDatabaseOpens) {
  std::string out;
  ASSERT_TRUE(Copy("USERS", dest_, &out)) << out;
  const std::string file = Files("USERS")[0];
  const std::string copy = dest_ + "/" + fs::path(file).filename().string();
  // Kept from before the damage, to compare with the disk at the end.
  const std::string before = Disk(file);
  // The file is lost: the instance can only mount the database.
  fs::remove(plat::srv::sim::DatafilePath("DEMO", file));
  // Removing the file touches only the disk. The simulated server has to be told of the damage,
  // and of the state it leaves, separately.
  plat::srv::sim::DamageDatafile("DEMO", file);
  plat::srv::sim::SetInstanceState("DEMO", plat::srv::InstanceState::Mounted);
  // The document must learn that the database is only mounted before the recovery wizard takes its
  // session.
  doc_->UpdateDatabaseStatus();
  // The operator copies it back from the backup; the recovery finds it again.
  fs::copy_file(copy, plat::srv::sim::DatafilePath("DEMO", file));

  QvbRecoveryWizard w;
  ASSERT_TRUE(w.Init("", doc_->GetSession(), 0).Succeeded());
  // The file is back on disk, but the server still counts it as one that needs recovery.
  EXPECT_TRUE(w.DatafilesNeedRecovery());
  std::vector<int> pages;
  auto look = [&](ModalTarget& t) { pages.push_back(t.ActiveTemplate()); };
  // The wizard's own archive destination is typed into field 7462, so that the walk does not
  // depend on a fixed path.
  responder()
      .ExpectSheet(12564)
      .Call(look)
      .Press(QVR_ID_WIZNEXT)
      .Call(look)
      .Call([&](ModalTarget& t) { t.SetText(7462, w.GetArchiveDestination().str()); })
      .Press(QVR_ID_WIZNEXT)
      .Call(look)
      .Press(QVR_ID_WIZNEXT)
      .Call(look)
      .Press(QVR_ID_WIZFINISH);
  // This wizard has no SetConfirmation, so its script dialog appears and must be accepted. The
  // resetlogs dialog follows it.
  responder().ExpectDialog(QVR_IDD_SCRIPT_CONFIRM).Press(IDOK);
  responder().ExpectDialog(QVB_RESETLOGS_NOT_ALLOWED).Press(IDOK);
  EXPECT_EQ(w.ShowWizard(), ID_WIZFINISH);
  EXPECT_EQ(responder().Pending(), 0u);
  EXPECT_EQ(pages, (std::vector<int>{12564, 12561, 12562, 12569}));
  // The end is checked on the server as well as in the wizard: the database is open, the file is
  // online with nothing left to recover, and its bytes are those from before the damage.
  auto state = On("DEMO", "SELECT state FROM sim_instance WHERE id = 1");
  EXPECT_EQ(state.at(0, 0), "OPEN");
  auto row = On("DEMO", "SELECT status, needs_recovery FROM sim_datafile WHERE name = '" + file + "'");
  EXPECT_EQ(row.at(0, 0), "ONLINE");
  EXPECT_EQ(row.at(0, 1), "0");
  EXPECT_EQ(Disk(file), before);
}

}  // namespace
