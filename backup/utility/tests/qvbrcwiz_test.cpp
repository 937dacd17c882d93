// The operating-system-copy recovery wizard: what Init finds to recover, the
// recovery statement by choice, the recoveries driven by the server's
// answers (a newer datafile, a missing log, an unnamed datafile, a tablespace
// that will not go offline normally), the open question, the pages walked
// through the sheet and the main window's command.
#include "qvbrcwiz.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <filesystem>
#include <string>
#include <vector>

#include "plat/admin/qvxcdate.h"
#include "plat/admin/qvxxutility.h"
#include "plat/server/serversession.h"
#include "plat/ui/cpropertysheet.h"
#include "qvbrcwizpages.h"
#include "qvbrecoverdlg.h"
#include "qvrclassfactory.h"
#include "qvrdatafileentry.h"
#include "qvrmainframe.h"
#include "qvrmessages.h"
#include "qvrscriptconfirmdlg.h"
#include "wvkobjecttest.h"

namespace {

using namespace wvktest;
using plat::ui::ModalTarget;
using Strings = std::vector<std::string>;

// Fixture for the wizard's tests. A test first shapes the simulated database with Damage, Mount or
// Exec, then builds the wizard, whose Init collects what can be recovered, and then queues the
// answers that Commit or ShowWizard will ask for.
class QvbRecoveryWizardTest : public QvbWizardTest {
 protected:
  void SetUp() override {
    QvbWizardTest::SetUp();
    InstallPictures(
        {"dbtssel.bmp", "compinc.BMP", "untiltm.bmp", "tbsel.bmp", "dfsel.bmp", "setname.bmp", "online.bmp"});
  }
  void Exec(const std::string& sql) { On("DEMO", sql); }
  // Ordering by file_id makes the choice repeatable: the file with the lowest id. The tablespace
  // must have at least one file.
  std::string File(const std::string& tablespace) {
    return On("DEMO", "SELECT name FROM sim_datafile WHERE tablespace = '" + tablespace + "' ORDER BY file_id")
        .at(0, 0);
  }
  // Changes the server's tables only. Call it before Wizard(), because the lists of files and
  // tablespaces on offer are gathered by Init.
  void Damage(const std::string& file) {
    Exec("UPDATE sim_datafile SET status = 'RECOVER', needs_recovery = 1 WHERE name = '" + file + "'");
  }
  void Mount() {
    Exec("UPDATE sim_instance SET state = 'MOUNTED' WHERE id = 1");
    // The document keeps its own view of the database state, so it has to be refreshed after the
    // table was changed behind its back.
    doc_->UpdateDatabaseStatus();
  }
  // Asks the server itself and not the document, so it shows whether the database was really
  // opened.
  std::string State() { return On("DEMO", "SELECT state FROM sim_instance WHERE id = 1").at(0, 0); }
  // Init refuses an open database with nothing to recover, so a test calls Damage or Mount before
  // this.
  std::unique_ptr<QvbRecoveryWizard> Wizard() {
    auto w = std::make_unique<QvbRecoveryWizard>();
    QvoResult r = w->Init("", doc_->GetSession(), 0);
    EXPECT_TRUE(r.Succeeded()) << r.GetErrorText().str();
    return w;
  }
  // The statement that opens the database is not among these, because it is logged with an action.
  // Tests check the opening through State() instead.
  static Strings Sent() {
    Strings out;
    for (const auto& e : plat::srv::StatementLog())
      if (e.service == "DEMO" && e.action.empty() && e.text.rfind("ALTER ", 0) == 0) out.push_back(e.text);
    return out;
  }
  static std::vector<std::pair<std::string, std::string>> Actions() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& e : plat::srv::StatementLog())
      if (e.service == "DEMO" && e.action == "OpenDB") out.push_back({e.action, e.text});
    return out;
  }
  // With nth at 1 only the first match fails. "RECOVER AUTOMATIC" also matches a repeated recovery
  // with more clauses, and that second run has to succeed.
  static void Inject(const std::string& pattern, int number, const std::string& text, int nth = 1) {
    plat::srv::Injection i;
    i.service = "DEMO";
    i.pattern = pattern;
    i.nth = nth;
    i.number = number;
    i.text = text;
    plat::srv::InjectError(i);
  }
  // Queues OK for the summary that Commit shows before it sends anything. It must be called before
  // Commit.
  void Confirm() { responder().ExpectDialog(QVR_IDD_SCRIPT_CONFIRM).Press(IDOK); }
};

// Expected texts are taken from the message table, so a change of wording there does not break the
// tests.
std::string Text(UINT n) { return GetAppMessage(n).str(); }

TEST_F(QvbRecoveryWizardTest, AnOpenDatabaseWithNothingToRecoverIsRefusedAndAMountedOneIsNot) {
  QvbRecoveryWizard open;
  QvoResult r = open.Init("", doc_->GetSession(), 0);
  EXPECT_TRUE(r.Failed());
  // Cause 3 with the two messages joined. The job type is already 10 although Init failed.
  EXPECT_EQ(r.GetCause(), 3);
  EXPECT_EQ(r.GetErrorText().str(), Text(14047) + Text(14048));
  EXPECT_EQ(open.GetJobType(), 10);

  Mount();
  QvbRecoveryWizard mounted;
  r = mounted.Init("", doc_->GetSession(), 0);
  EXPECT_TRUE(r.Succeeded()) << r.GetErrorText().str();
  // A mounted database is accepted without a damaged file. The first page also differs: 12564 when
  // mounted, against 12560 when open.
  EXPECT_FALSE(mounted.DatafilesNeedRecovery());
  EXPECT_EQ(mounted.GetScopePageId(), 12564u);
  EXPECT_EQ(mounted.GetUniqueJobName().Left(12), "CopyRecovery");
}

TEST_F(QvbRecoveryWizardTest, OnlyDamagedFilesAndTablespacesWithoutAnActiveRollbackSegmentAreOffered) {
  Damage(File("USERS"));
  // SYSTEM is damaged as well, to show the difference between the two lists: it is missing from
  // the tablespaces, but its file is still offered, so there is one tablespace and there are two
  // datafiles.
  Damage(File("SYSTEM"));
  auto w = Wizard();
  EXPECT_TRUE(w->DatafilesNeedRecovery());
  EXPECT_TRUE(w->TablespacesNeedRecovery());
  EXPECT_TRUE(w->HasOfflineDatafiles());
  CStringList tablespaces, datafiles;
  w->GetTablespaceNames(tablespaces);
  ASSERT_EQ(tablespaces.GetCount(), 1);
  EXPECT_EQ(tablespaces.GetHead(), "USERS");  // SYSTEM holds the active rollback segment
  w->GetDatafileNames(datafiles);
  EXPECT_EQ(datafiles.GetCount(), 2);
  EXPECT_EQ(w->GetScopePageId(), 12560u);
}

TEST_F(QvbRecoveryWizardTest, TheRecoverStatementFollowsTheChoices) {
  // Set before the wizard is built. For the second half the value is changed back and a new wizard
  // is made, since the first one has already taken up the backup state.
  Exec("UPDATE sim_instance SET controlfile_backup = 'BACKUP' WHERE id = 1");
  Damage(File("USERS"));
  auto backup = Wizard();
  EXPECT_TRUE(backup->UsesBackupControlFile());
  // A log location equal to the archive destination leaves out the FROM clause. The rest then
  // follows in fixed order: UNTIL, then USING BACKUP CONTROLFILE.
  backup->SetLogSourceLocation(backup->GetArchiveDestination());
  backup->SetCompleteRecovery(0);
  backup->SetUntilKind(1);
  backup->SetUntilTime("1998-02-14:13:05:00");
  EXPECT_EQ(backup->BuildRecoverStatement(),
            "ALTER DATABASE RECOVER AUTOMATIC UNTIL TIME '1998-02-14:13:05:00' USING BACKUP CONTROLFILE");

  Exec("UPDATE sim_instance SET controlfile_backup = 'CURRENT' WHERE id = 1");
  auto w = Wizard();
  EXPECT_FALSE(w->UsesBackupControlFile());
  const CString dest = w->GetArchiveDestination();
  // For an incomplete recovery, kind 0 gives UNTIL CANCEL, 1 a time and 2 a change number. In the
  // third case the location differs from the destination by one letter, which is enough to bring
  // in FROM.
  struct Case {
    CString location;
    int complete, kind, change;
    std::string sql;
  } cases[] = {
      {dest, 1, 0, 0, "ALTER DATABASE RECOVER AUTOMATIC"},
      {"/arch/other", 1, 0, 0, "ALTER DATABASE RECOVER AUTOMATIC FROM '/arch/other'"},
      {dest + "x", 0, 0, 0, "ALTER DATABASE RECOVER AUTOMATIC FROM '" + dest.str() + "x' UNTIL CANCEL"},
      {dest, 0, 2, 4711, "ALTER DATABASE RECOVER AUTOMATIC UNTIL CHANGE 4711"},
      // A quote in the typed folder stays inside the literal.
      {"/arch/it's", 1, 0, 0, "ALTER DATABASE RECOVER AUTOMATIC FROM '/arch/it''s'"},
  };
  // One wizard serves all the cases, so every choice is set anew and none is carried over from the
  // case before.
  for (const Case& c : cases) {
    w->SetLogSourceLocation(c.location);
    w->SetCompleteRecovery(c.complete);
    w->SetUntilKind(c.kind);
    w->SetUntilChange(c.change);
    EXPECT_EQ(w->BuildRecoverStatement(), c.sql);
  }
  // An empty location counts as different from a destination that is set, and gives FROM ''. If
  // the destination were empty too, the two would be equal and the clause would be left out, hence
  // the condition.
  if (!dest.IsEmpty()) {
    w->SetLogSourceLocation("");
    w->SetCompleteRecovery(1);
    EXPECT_EQ(w->BuildRecoverStatement(), "ALTER DATABASE RECOVER AUTOMATIC FROM ''");
  }
}

TEST_F(QvbRecoveryWizardTest, ANewerDatafileAnsweredYesRecoversAgainWithTheBackupControlFileAndOpensWithResetlogs) {
  const std::string file = File("USERS");
  Damage(file);
  Mount();
  auto w = Wizard();
  // Scope 0 is the whole database, 1 the tablespaces and 2 the datafiles.
  w->SetRecoveryScope(0);
  w->SelectAllDatafiles();
  w->SetLogSourceLocation(w->GetArchiveDestination());
  plat::srv::ClearStatementLog();
  // Fails the first run only. The second run, with the backup control file, matches the pattern
  // too but goes through.
  Inject("RECOVER AUTOMATIC", 1207, "QMR-01207: file 4 is more recent than the control file");
  Confirm();
  responder().ExpectMessageText(Text(14179)).Answer(IDYES);
  // A backup control file needs RESETLOGS.
  responder().ExpectDialog(QVB_RESETLOGS_REQUIRED).Press(IDOK);
  QvoResult r = w->Commit();
  EXPECT_TRUE(r.Succeeded()) << r.GetErrorText().str();
  EXPECT_EQ(responder().Pending(), 0u);
  // The damaged file is set online before the recovery. After Yes only the recover statement is
  // repeated, not the ONLINE.
  EXPECT_EQ(Sent(), (Strings{"ALTER DATABASE DATAFILE '" + file + "' ONLINE", "ALTER DATABASE RECOVER AUTOMATIC",
                             "ALTER DATABASE RECOVER AUTOMATIC USING BACKUP CONTROLFILE"}));
  EXPECT_EQ(State(), "OPEN");
  // The query returns two columns and the first one is compared: needs_recovery has gone back to
  // 0.
  EXPECT_EQ(On("DEMO", "SELECT needs_recovery, status FROM sim_datafile WHERE name = '" + file + "'").at(0, 0), "0");
}

TEST_F(QvbRecoveryWizardTest, ANewerDatafileAnsweredNoGoesOnToTheOpenQuestion) {
  Damage(File("USERS"));
  Mount();
  auto w = Wizard();
  w->SetLogSourceLocation(w->GetArchiveDestination());
  // Changed after Init and still followed by the dialog, so the permission is read when the
  // database is about to be opened and not when the wizard starts.
  Exec("UPDATE sim_instance SET resetlogs_open = 'ALLOWED' WHERE id = 1");
  plat::srv::ClearStatementLog();
  Inject("RECOVER AUTOMATIC", 1207, "QMR-01207: file 4 is more recent than the control file");
  Confirm();
  responder().ExpectMessageText(Text(14179)).Answer(IDNO);
  responder().ExpectDialog(QVB_RESETLOGS_ALLOWED).Press(IDOK);  // the choice left at NORESETLOGS
  EXPECT_TRUE(w->Commit().Succeeded());
  EXPECT_EQ(responder().Pending(), 0u);
  // The refused statement is also the last one: No neither repeats the recovery nor ends the
  // commit, which goes on to open the database.
  EXPECT_EQ(Sent().back(), "ALTER DATABASE RECOVER AUTOMATIC");
  EXPECT_EQ(State(), "OPEN");
}

// Calls OpenDatabase directly, without a recovery before it. Each value the server can report has
// its own dialog, Cancel leaves the database mounted, and an unknown value asks nothing and opens
// nothing.
TEST_F(QvbRecoveryWizardTest, TheOpenQuestionFollowsWhatTheServerAllows) {
  struct Case {
    const char* allowed;
    int dialog;
    int press;
    const char* state;
  } cases[] = {
      {"REQUIRED", QVB_RESETLOGS_REQUIRED, IDOK, "OPEN"},
      {"REQUIRED", QVB_RESETLOGS_REQUIRED, IDCANCEL, "MOUNTED"},
      {"ALLOWED", QVB_RESETLOGS_ALLOWED, IDOK, "OPEN"},
      {"NOT ALLOWED", QVB_RESETLOGS_NOT_ALLOWED, IDOK, "OPEN"},
      {"ODD", 0, 0, "MOUNTED"},
  };
  for (const Case& c : cases) {
    // Needed in every round, because the case before may have left the database open.
    Mount();
    auto w = Wizard();
    Exec(std::string("UPDATE sim_instance SET resetlogs_open = '") + c.allowed + "' WHERE id = 1");
    // A dialog number of 0 queues no answer, so the unknown value has to pass without a question.
    if (c.dialog) responder().ExpectDialog(c.dialog).Press(c.press);
    w->OpenDatabase();
    EXPECT_EQ(responder().Pending(), 0u) << c.allowed;
    EXPECT_EQ(State(), c.state) << c.allowed << " " << c.press;
  }
}

TEST_F(QvbRecoveryWizardTest, AMissingLogGoesToTheStepDialogAndTheDatabaseOpensAfterIt) {
  const std::string file = File("USERS");
  Damage(file);
  Mount();
  auto w = Wizard();
  w->SetLogSourceLocation(w->GetArchiveDestination());
  plat::srv::ClearStatementLog();
  // Error 279 moves the recovery from the automatic statement to the step dialog, which takes the
  // log name from behind the marker.
  Inject("RECOVER AUTOMATIC", 279,
         "QMR-00279: change 1042 needed for thread 1\nQMR-00289: suggestion : /arch/1_41.dbf");
  Confirm();
  responder()
      .ExpectDialog(QVB_IDD_RECOVER)
      .Call([](ModalTarget& t) { EXPECT_EQ(t.GetText(QVB_IDC_RECOVER_LOGNAME), "/arch/1_41.dbf"); })
      .Press(QVB_RECOVER_APPLY_LOG);
  responder().ExpectDialog(QVB_RESETLOGS_NOT_ALLOWED).Press(IDOK);
  EXPECT_TRUE(w->Commit().Succeeded());
  EXPECT_EQ(responder().Pending(), 0u);
  // Once the log has been applied the recovery is complete. The automatic statement is not sent
  // again, and the wizard goes straight to the open question.
  EXPECT_EQ(Sent(), (Strings{"ALTER DATABASE DATAFILE '" + file + "' ONLINE", "ALTER DATABASE RECOVER AUTOMATIC",
                             "ALTER DATABASE RECOVER LOGFILE '/arch/1_41.dbf'"}));
  EXPECT_EQ(State(), "OPEN");
}

TEST_F(QvbRecoveryWizardTest, TheStepDialogCancelledLeavesTheDatabaseMounted) {
  Mount();
  auto w = Wizard();
  w->SetLogSourceLocation(w->GetArchiveDestination());
  Inject("RECOVER AUTOMATIC", 279, "QMR-00279: change 1042 needed for thread 1");
  Confirm();
  // No open dialog is queued after this: a cancelled recovery must not lead to the question
  // whether to open the database.
  responder().ExpectDialog(QVB_IDD_RECOVER).Press(IDCANCEL);
  EXPECT_TRUE(w->Commit().Succeeded());  // the running result: the wizard closes
  EXPECT_EQ(responder().Pending(), 0u);
  EXPECT_EQ(State(), "MOUNTED");
}

TEST_F(QvbRecoveryWizardTest, AnUnnamedDatafileIsRenamedOnYesAndRefusedOnNo) {
  Mount();
  // The row has the id 90 that the error text below names, so the wizard can find the file's
  // present name, UNNAMED00090.
  Exec(
      "INSERT INTO sim_datafile (file_id, name, tablespace, status, bytes) VALUES (90, 'UNNAMED00090', 'USERS', "
      "'RECOVER', 1024)");
  // Yes runs first and changes the file's name and the database state. Both are set back at the
  // end of that branch, so that No starts from the same position.
  for (int answer : {IDYES, IDNO}) {
    auto w = Wizard();
    w->SetLogSourceLocation(w->GetArchiveDestination());
    plat::srv::ClearStatementLog();
    Inject("RECOVER AUTOMATIC", 1111, "QMR-01111: name for data file 90 is unknown - rename to correct file");
    Confirm();
    CString question;
    // The question names the old file and the proposed one, here UNNAMED00090 and added_90.dbf. It
    // is joined to message 14181 with a line feed.
    question.Format(GetAppMessage(14182).str().c_str(), "UNNAMED00090", "added_90.dbf");
    responder().ExpectMessageText(Text(14181) + "\n" + question.str()).Answer(answer);
    if (answer == IDYES)
      responder().ExpectDialog(QVB_RESETLOGS_NOT_ALLOWED).Press(IDOK);
    else
      responder().ExpectMessage(14183).Answer(IDOK);
    QvoResult r = w->Commit();
    EXPECT_EQ(responder().Pending(), 0u);
    if (answer == IDYES) {
      EXPECT_TRUE(r.Succeeded()) << r.GetErrorText().str();
      // Four statements: online, the refused recovery, the rename, and then the same recovery once
      // more, which now succeeds.
      EXPECT_EQ(Sent(), (Strings{"ALTER DATABASE DATAFILE 'UNNAMED00090' ONLINE", "ALTER DATABASE RECOVER AUTOMATIC",
                                 "ALTER DATABASE RENAME FILE 'UNNAMED00090' TO 'added_90.dbf'",
                                 "ALTER DATABASE RECOVER AUTOMATIC"}));
      EXPECT_EQ(State(), "OPEN");
      // Mounts the database again and takes back the rename for the second round.
      Mount();
      Exec("UPDATE sim_datafile SET name = 'UNNAMED00090' WHERE file_id = 90");
    } else {
      // After No the refusal is both shown as message 14183 and returned with cause 2, and the
      // database is not opened.
      EXPECT_TRUE(r.Failed());
      EXPECT_EQ(r.GetCause(), 2);
      EXPECT_EQ(r.GetErrorText().str(), Text(14183));
      EXPECT_EQ(State(), "MOUNTED");
    }
  }
}

TEST_F(QvbRecoveryWizardTest, ATablespaceThatWillNotGoOfflineNormallyGoesOfflineTemporary) {
  Damage(File("USERS"));
  auto w = Wizard();
  w->SetRecoveryScope(1);
  w->AddTablespace("USERS");
  plat::srv::ClearStatementLog();
  // Only NORMAL is made to fail. The wizard then tries TEMPORARY without asking, and the recovery
  // goes on as usual.
  Inject("OFFLINE NORMAL", 1191, "QMR-01191: file 4 is already offline - cannot do a normal offline");
  Confirm();
  EXPECT_TRUE(w->Commit().Succeeded());
  EXPECT_EQ(responder().Pending(), 0u);
  // The blank after USERS in the recover statement belongs to the expected text. The database was
  // open throughout, so no open question is expected.
  EXPECT_EQ(Sent(), (Strings{"ALTER TABLESPACE USERS OFFLINE NORMAL", "ALTER TABLESPACE USERS OFFLINE TEMPORARY",
                             "ALTER DATABASE RECOVER AUTOMATIC TABLESPACE USERS ", "ALTER TABLESPACE USERS ONLINE"}));
}

TEST_F(QvbRecoveryWizardTest, DeclaringTheSummaryRunsNothing) {
  Damage(File("USERS"));
  auto w = Wizard();
  w->SetRecoveryScope(2);
  w->AddDatafile(File("USERS").c_str());
  plat::srv::ClearStatementLog();
  // Cancel in the summary ends Commit with cause 2 before the first statement, so the log that was
  // just cleared stays empty.
  responder().ExpectDialog(QVR_IDD_SCRIPT_CONFIRM).Press(IDCANCEL);
  QvoResult r = w->Commit();
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.GetCause(), 2);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(QvbRecoveryWizardTest, TheVisitedPagesReportAnUnderflow) {
  QvbRecoveryWizard w;
  // Page 0 stands for no previous page. A wizard that has not been initialised must give the same
  // answer as one whose history is used up.
  EXPECT_EQ(w.GetPreviousPage(), 0u);  // before Init: no history at all
  Mount();
  auto m = Wizard();
  // The history is a stack: the page pushed last is the previous one. GetPreviousPage only looks
  // at it, and PopVisitedPage removes it.
  m->PushVisitedPage(12564);
  m->PushVisitedPage(12561);
  EXPECT_EQ(m->GetPreviousPage(), 12561u);
  m->PopVisitedPage();
  EXPECT_EQ(m->GetPreviousPage(), 12564u);
  m->PopVisitedPage();
  EXPECT_EQ(m->GetPreviousPage(), 0u);
  // One pop more than there are pages. The count is unsigned and has to stay 0 instead of wrapping
  // round to a huge number.
  m->PopVisitedPage();
  EXPECT_EQ(m->GetVisitedPageCount(), 0u);
}

// Whether a control of the active page, or a button of its sheet, is enabled.
bool IsEnabled(ModalTarget& t, int id) {
  // The active window may be something other than a page. The cast then gives null and the answer
  // is false.
  auto* page = dynamic_cast<CPropertyPage*>(t.Window());
  if (!page) return false;
  // Back, Next and Finish belong to the sheet, other controls to the page. The range test relies
  // on the button numbers lying between those of Back and Finish.
  CWnd* owner = id >= int(QVR_ID_WIZBACK) && id <= int(QVR_ID_WIZFINISH) ? static_cast<CWnd*>(page->GetSheet()) : page;
  return owner && plat::ui::HasDlgItem(owner, id) && owner->GetDlgItem(id)->IsWindowEnabled() != FALSE;
}

// Types a date and time into the until page's entries, in their formats.
void TypeMoment(ModalTarget& t, const QDateTime& when) {
  // The patterns come from the program's own date and time classes after their locale setup, so
  // the typed text suits the locale the test runs under.
  QvxcDate date;
  QvxcTime time;
  date.DateInitByLocale();
  time.TimeInitByLocale();
  t.SetText(7137, QLocale().toString(when.date(), QString::fromStdString(date.GetFormat().str())).toStdString());
  t.SetText(7133, QLocale().toString(when.time(), QString::fromStdString(time.GetFormat().str())).toStdString());
}

TEST_F(QvbRecoveryWizardTest, TheDatabaseWalkedToAnIncompleteRecoveryUntilATimeOpensWithResetlogs) {
  const std::string file = File("USERS");
  Damage(file);
  Mount();
  auto w = Wizard();
  // The steps run later, inside ShowWizard, so what they see is kept in these locals and checked
  // after it has returned.
  std::vector<int> pages;
  auto look = [&](ModalTarget& t) { pages.push_back(t.ActiveTemplate()); };
  std::string summary;
  bool finishOnScope = false, nextOnRename = false;
  // The walk goes from scope to log source, until, rename and online, then back once and forward
  // again to Finish. Pressing 7375 brings in the until page 12563; without it the log source page
  // leads straight to the rename page.
  responder()
      .ExpectSheet(12564)
      .Call(look)
      .Call([&](ModalTarget& t) {
        EXPECT_EQ(t.GetCheck(7457), 1);  // mounted: the database
        finishOnScope = IsEnabled(t, QVR_ID_WIZFINISH);
      })
      .Press(QVR_ID_WIZNEXT)
      .Call(look)
      .Press(7375)
      .SetText(7462, "/arch/copies")
      .Press(QVR_ID_WIZNEXT)
      .Call(look)
      .Press(7468)
      .Call([](ModalTarget& t) { TypeMoment(t, QDateTime(QDate(1998, 2, 14), QTime(13, 5, 0))); })
      .Press(QVR_ID_WIZNEXT)
      .Call(look)
      .Call([&](ModalTarget& t) { nextOnRename = IsEnabled(t, QVR_ID_WIZNEXT); })
      .Press(QVR_ID_WIZNEXT)
      .Call(look)
      .Press(QVR_ID_WIZBACK)
      .Call(look)
      .Press(QVR_ID_WIZNEXT)
      .Press(QVR_ID_WIZFINISH);
  responder()
      .ExpectDialog(QVR_IDD_SCRIPT_CONFIRM)
      .Call([&](ModalTarget& t) { summary = t.GetText(QVR_IDC_SCRIPT_SUMMARY); })
      .Press(IDOK);
  responder().ExpectDialog(QVB_RESETLOGS_REQUIRED).Press(IDOK);
  // Cleared after Init and before the walk, so that only the statements started by Finish are
  // compared.
  plat::srv::ClearStatementLog();
  EXPECT_EQ(w->ShowWizard(), ID_WIZFINISH);
  EXPECT_EQ(responder().Pending(), 0u);
  EXPECT_FALSE(finishOnScope);  // Finish stays off on the first page
  EXPECT_TRUE(nextOnRename);    // an offline file and the database: the online page follows
  // The page number is noted where look was called. The last step to the online page has no such
  // call, so 12569 appears once although it was visited twice.
  EXPECT_EQ(pages, (std::vector<int>{12564, 12561, 12563, 12562, 12569, 12562}));
  EXPECT_EQ(w->GetUntilTime(), "1998-02-14:13:05:00");
  // The folder typed into 7462 gives the FROM clause and the typed moment the UNTIL TIME clause.
  // The file is put online because nobody switched its entry off.
  EXPECT_EQ(Sent(), (Strings{"ALTER DATABASE DATAFILE '" + file + "' ONLINE",
                             "ALTER DATABASE RECOVER AUTOMATIC FROM '/arch/copies' UNTIL TIME '1998-02-14:13:05:00'"}));
  EXPECT_EQ(State(), "OPEN");
  // The summary is compared as a whole: the scope, the kind of recovery with its moment, the log
  // folder, and then the files to be put online.
  const std::string expected = "\r\n" + Text(14032) + "\r\n" + "\r\n" + Text(14035) + "\t\t" + Text(14034) + "\r\n" +
                               "\r\n" + Text(14036) + Text(14038) + "1998-02-14:13:05:00" + "\r\n" + Text(14040) +
                               "\t/arch/copies\r\n" + "\r\n" + Text(14043) + "\r\n\r\n      " + file + "\r\n";
  EXPECT_EQ(summary, expected);
}

TEST_F(QvbRecoveryWizardTest, TheDatafilePageRefusesAnEmptyChoiceAndFinishFollowsTheChosenList) {
  // SYSTEM is never offered as a tablespace: only its datafile is left.
  Damage(File("SYSTEM"));
  // The database stays open here, so the sheet starts at page 12560 and not at 12564 as for a
  // mounted one.
  auto w = Wizard();
  std::vector<bool> finish;
  auto& e = responder().ExpectSheet(12560);
  e.Call([](ModalTarget& t) { EXPECT_EQ(t.GetCheck(7459), 1); })  // open, only datafiles: the datafile scope
      .Press(QVR_ID_WIZNEXT)
      .Call([&](ModalTarget& t) {
        EXPECT_EQ(t.ActiveTemplate(), 12568);
        // Row 0 of the offered list 7474 is moved to the chosen list 7475 by button 7121. Button
        // 7081 moves it back.
        t.Select(7474, 0);
      })
      .Press(7121)
      .Call([&](ModalTarget& t) {
        finish.push_back(IsEnabled(t, QVR_ID_WIZFINISH));
        finish.push_back(IsEnabled(t, 7121));
        t.Select(7475, 0);
      })
      .Press(7081)
      .Call([&](ModalTarget& t) { finish.push_back(IsEnabled(t, QVR_ID_WIZFINISH)); })
      .Press(QVR_ID_WIZNEXT)
      .Call([&](ModalTarget& t) { EXPECT_EQ(t.ActiveTemplate(), 12568); })  // stays
      .Press(IDCANCEL);
  responder().ExpectMessage(14022).Answer(IDOK);
  w->ShowWizard();
  EXPECT_EQ(responder().Pending(), 0u);
  // In order: Finish is on with one file chosen, the add button is off once the only file has been
  // moved, and Finish is off again after the chosen list has become empty.
  EXPECT_EQ(finish, (std::vector<bool>{true, false, false}));
}

TEST_F(QvbRecoveryWizardTest, NewNamesWithoutADirectoryOrWithALineEndAreRefusedAndQuotesStayInTheirLiteral) {
  const std::string file = File("SYSTEM");
  Damage(file);
  auto w = Wizard();
  // A name without a folder and a folder without a name get the same message 13055, and a line end
  // gets 14902. The last name is accepted although it contains a quote.
  struct Case {
    std::string name;
    UINT message;  // 0: accepted
  } cases[] = {{"system01.dbf", 13055}, {"/u09/", 13055}, {"/u09/a\nb.dbf", 14902}, {"/u09/it's.dbf", 0}};
  auto& e = responder().ExpectSheet(12560);
  e.Press(QVR_ID_WIZNEXT).Call([](ModalTarget& t) { t.Select(7474, 0); }).Press(7121).Press(QVR_ID_WIZNEXT);
  for (const Case& c : cases) {
    // The step keeps a reference to its case and runs only in ShowWizard. That works because the
    // cases live until the end of the test.
    e.Call([&](ModalTarget& t) {
       auto* page = dynamic_cast<QvbRecoveryRenamePg*>(t.Window());
       ASSERT_NE(page, nullptr);
       ASSERT_EQ(page->Grid().GetRowCount(), 1);
       EXPECT_EQ(page->Grid().GetCellText(0, 0).str(), file);
       // The column comes first and the row second: column 0 holds the present name, column 1 the
       // new one. A refused name leaves the page open, so the next case overwrites the same cell.
       page->Grid().SetCellText(1, 0, c.name.c_str());
     }).Press(QVR_ID_WIZFINISH);
    if (c.message) responder().ExpectMessage(c.message).Answer(IDOK);
  }
  responder().ExpectDialog(QVR_IDD_SCRIPT_CONFIRM).Press(IDOK);
  plat::srv::ClearStatementLog();
  EXPECT_EQ(w->ShowWizard(), ID_WIZFINISH);
  EXPECT_EQ(responder().Pending(), 0u);
  // The recovery names the file by its new name, so the rename has to be sent first. The quote is
  // doubled in both statements.
  EXPECT_EQ(Sent(), (Strings{"ALTER DATABASE RENAME FILE '" + file + "' TO '/u09/it''s.dbf' ",
                             "ALTER DATABASE RECOVER AUTOMATIC DATAFILE '/u09/it''s.dbf' "}));
  EXPECT_EQ(On("DEMO", "SELECT needs_recovery FROM sim_datafile WHERE name = '/u09/it''s.dbf'").at(0, 0), "0");
}

TEST_F(QvbRecoveryWizardTest, AnUnreadableOrFutureUntilTimeIsRefusedAndFinishStoresTheTimeShown) {
  Mount();  // nothing offline: the rename page offers Finish
  auto w = Wizard();
  w->SetLogSourceLocation(w->GetArchiveDestination());
  // Two days ahead is clearly in the future, whatever time of day the test runs.
  const QDateTime future = QDateTime::currentDateTime().addDays(2);
  std::vector<int> pages;
  auto look = [&](ModalTarget& t) { pages.push_back(t.ActiveTemplate()); };
  auto& e = responder().ExpectSheet(12564);
  e.Press(QVR_ID_WIZNEXT).Press(7375).Press(QVR_ID_WIZNEXT).Press(7468);
  // Not readable as a date, so message 14024 appears and the until page 12563 stays active. The
  // future moment in the next step does the same with message 13010.
  e.SetText(7137, "not a date").Press(QVR_ID_WIZNEXT).Call(look);
  e.Call([&](ModalTarget& t) { TypeMoment(t, future); }).Press(QVR_ID_WIZNEXT).Call(look);
  e.Call([&](ModalTarget& t) { TypeMoment(t, QDateTime(QDate(1998, 3, 5), QTime(7, 8, 9))); })
      .Press(QVR_ID_WIZNEXT)
      .Call(look)
      .Press(QVR_ID_WIZBACK)
      .Call(look);
  // Finish on the until page stores the moment it shows.
  e.Call([&](ModalTarget& t) {
     TypeMoment(t, QDateTime(QDate(1998, 2, 14), QTime(13, 5, 0)));
   }).Press(QVR_ID_WIZFINISH);
  responder().ExpectMessage(14024).Answer(IDOK);
  responder().ExpectMessage(13010).Answer(IDOK);
  responder().ExpectDialog(QVR_IDD_SCRIPT_CONFIRM).Press(IDOK);
  responder().ExpectDialog(QVB_RESETLOGS_REQUIRED).Press(IDOK);
  plat::srv::ClearStatementLog();
  EXPECT_EQ(w->ShowWizard(), ID_WIZFINISH);
  EXPECT_EQ(responder().Pending(), 0u);
  // The two refusals stay on 12563, the valid moment leads on to the rename page 12562, and Back
  // returns to 12563.
  EXPECT_EQ(pages, (std::vector<int>{12563, 12563, 12562, 12563}));
  // The moment of 5 March had been accepted earlier by Next. Finish has to replace it with the one
  // typed last.
  EXPECT_EQ(w->GetUntilTime(), "1998-02-14:13:05:00");
  EXPECT_EQ(Sent().back(), "ALTER DATABASE RECOVER AUTOMATIC UNTIL TIME '1998-02-14:13:05:00'");
  EXPECT_EQ(State(), "OPEN");
}

TEST_F(QvbRecoveryWizardTest, AClickOnTheOnlineColumnTurnsTheEntryOverAndASecondTurnsItBack) {
  const std::string file = File("USERS");
  Damage(file);
  Mount();
  auto w = Wizard();
  std::vector<int> flags, pictures;
  auto note = [&](QvbRecoveryOnlinePg* page) {
    // The grid keeps the address of the datafile entry as the row's item, so a click is checked on
    // the entry itself and not only on its picture. A row without an entry is noted as -1.
    auto* entry = reinterpret_cast<QvrDatafileEntry*>(page->Grid().GetRowItem(0));
    flags.push_back(entry ? entry->GetPutOnline() : -1);
    pictures.push_back(page->Grid().GetCellBitmap(1, 0));
  };
  auto& e = responder().ExpectSheet(12564);
  // Three steps from the scope page to the online page: log source, rename, online. The until page
  // is left out because the recovery is still a complete one.
  e.Press(QVR_ID_WIZNEXT).Press(QVR_ID_WIZNEXT).Press(QVR_ID_WIZNEXT);
  e.Call([&](ModalTarget& t) {
     auto* page = dynamic_cast<QvbRecoveryOnlinePg*>(t.Window());
     ASSERT_NE(page, nullptr);
     ASSERT_EQ(page->Grid().GetRowCount(), 1);
     EXPECT_EQ(page->Grid().GetCellText(0, 0).str(), file);
     note(page);
     page->OnCellClicked(1, 0);
     note(page);
     page->OnCellClicked(0, 0);  // the name column changes nothing
     note(page);
     page->OnCellClicked(1, 0);
     note(page);
   }).Press(IDCANCEL);
  w->ShowWizard();
  EXPECT_EQ(responder().Pending(), 0u);
  // An entry starts as one to be put online. The first click clears it, the click on the name
  // leaves it cleared, and the last click sets it again.
  EXPECT_EQ(flags, (std::vector<int>{1, 0, 0, 1}));
  // The picture has to change together with the flag, since it is what the user goes by.
  EXPECT_EQ(pictures, (std::vector<int>{CMmtx::kCheckMark, CMmtx::kEmptyBox, CMmtx::kEmptyBox, CMmtx::kCheckMark}));
}

TEST_F(QvbRecoveryWizardTest, TheMainWindowsCommandRunsTheWizard) {
  MakeFrame();
  ASSERT_TRUE(QvrClassFactory::IsRegistered("QvbRecoveryWizard"));
  // The command is enabled even when there is nothing to recover. It is the wizard's Init that
  // refuses, not the menu.
  EXPECT_TRUE(frame_->IsCommandEnabled(40063));
  // Open with nothing to recover: the refusal is shown, no sheet.
  responder().ExpectMessageText(Text(14047)).Answer(IDOK);
  // The refusal consists of messages 14047 and 14048 joined together. The expectation names only
  // the first part.
  frame_->SendMessage(WM_COMMAND, 40063, 0);
  EXPECT_EQ(responder().Pending(), 0u);
  Damage(File("USERS"));
  responder().ExpectSheet(12560).Press(IDCANCEL);
  // The same command now finds a damaged file and opens the sheet, so the earlier refusal has left
  // nothing behind that blocks a second start.
  frame_->SendMessage(WM_COMMAND, 40063, 0);
  EXPECT_EQ(responder().Pending(), 0u);
}

}  // namespace
