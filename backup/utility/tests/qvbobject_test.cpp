// The operating-system-copy object: its saved job of type 12 and job record,
// the summary's state lines, and the recovery statements run step by step
// through the recovery dialog against the simulated server.
#include "qvbobject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plat/server/serversession.h"
#include "plat/ui/crichedit.h"
#include "qvbrecoverdlg.h"
#include "qvrdbcommanddlgs.h"
#include "qvrmessages.h"
#include "wvkobjecttest.h"

namespace {

using namespace wvktest;
using Strings = std::vector<std::string>;
using plat::ui::ModalTarget;

// The buffer's own fields reached as the saved job's blob holds them.
class OpenCopyObject : public QvbObject {
 public:
  using QvbObject::QvbObject;
  using QvbObject::RestoreAll;
  using QvbObject::SaveAll;
};

// Fixture for the object's tests. The injected errors and the statement log belong to the
// simulated server and not to the fixture, so a test that checks the log clears it itself, after
// its object has been built.
class QvbObjectTest : public WvkTest {
 protected:
  void TearDown() override {
    // An injection that a test armed but did not use up must not fail a statement of the next
    // test, so the injections go before the base class takes down its session.
    plat::srv::ClearInjections();
    WvkTest::TearDown();
  }
  // Builds an object on the document's session. A failed Init is recorded without stopping the
  // test, so the object is returned in either case.
  std::unique_ptr<OpenCopyObject> Object(LPCTSTR name = "") {
    auto o = std::make_unique<OpenCopyObject>();
    QvoResult r = o->Init(name, doc_->GetSession(), 0);
    EXPECT_TRUE(r.Succeeded()) << r.GetErrorText().str();
    return o;
  }
  // The explicit statements the object sent to the target, in order.
  static Strings Sent() {
    // Calling rfind with position 0 tests for the prefix "ALTER " alone. Entries that carry an
    // action are left out, and so are queries such as those made through On.
    Strings out;
    for (const auto& e : plat::srv::StatementLog())
      if (e.service == "DEMO" && e.action.empty() && e.text.rfind("ALTER ", 0) == 0) out.push_back(e.text);
    return out;
  }
  // Makes the first statement for DEMO that contains the pattern fail with this number and text.
  // Later matches run normally, so a recovery can be refused once and then go through.
  static void Inject(const std::string& pattern, int number, const std::string& text) {
    plat::srv::Injection i;
    i.service = "DEMO";
    i.pattern = pattern;
    i.nth = 1;
    i.number = number;
    i.text = text;
    plat::srv::InjectError(i);
  }
  std::string Status(const std::string& file) {
    // Reads the first cell, so the file must exist. The name goes into the literal unchanged and
    // must not contain a quote.
    return On("DEMO", "SELECT status FROM sim_datafile WHERE name = '" + file + "'").at(0, 0);
  }
};

const char kLog1[] = "/arch/1_41.dbf";
const char kLog2[] = "/arch/1_42.dbf";
std::string Waits(const std::string& next) {
  // The marker stands in the middle line on purpose: the log name has to be cut out from between
  // the text before it and the line that follows it.
  return "QMR-00279: change 1042 generated at 12/27/2026 10:00:00 needed for thread 1\n"
         "QMR-00289: suggestion : " +
         next + "\nQMR-00280: change 1042 for thread 1 is in sequence #41";
}

TEST_F(QvbObjectTest, TheDefaultsAreThoseOfACopyToTheClientHome) {
  QvbObject o;
  // The home is asked for at run time and not written out, so the expected paths fit whatever home
  // the test machine has.
  const CString home = QvxxUtility::GetTamberHome();
  EXPECT_EQ(o.GetTablespacesOnline(), 1);
  EXPECT_EQ(o.GetDatabaseUp(), 1);
  EXPECT_EQ(o.GetCopyMethod(), 1);
  EXPECT_EQ(o.GetDirectory(), home);
  EXPECT_EQ(o.GetDefinitionFile(), home + "/fenrod/scripts/backup.bdf");
  EXPECT_TRUE(o.GetTapeDevice().IsEmpty());
  EXPECT_EQ(o.GetSchedulePageId(), 7052u);
  EXPECT_FALSE(o.GetSaveScript());
}

TEST_F(QvbObjectTest, TheSavedJobOfTypeTwelveComesBackWhenTheJobIsReopened) {
  auto o = Object();
  o->SetJobType(9);
  o->SetUniqueJobName("Copy0007");
  o->SetJobDescription("nightly copy");
  // The state, method, directory, tape and file values set here differ from a new object's
  // defaults, for example 0 against 1 for the database state. A field lost in saving or loading
  // would show up as its default.
  o->SetDatabaseUp(0);
  o->SetTablespacesOnline(0);
  o->AddTablespace("USERS");
  o->AddTablespace("SYSTEM");
  o->SetCopyMethod(2);
  o->SetDirectory("/backup/dir");
  o->SetTapeDevice("/dev/st0");
  o->SetCopyCommand("cp %s /backup");
  o->SetDefinitionFile("/tmp/x.bdf");
  o->SetSchedule("/R=D/I=02/SD=12/28/26/ST=10:00");
  QvoResult r;
  ASSERT_TRUE(o->SaveJob(r)) << r.GetErrorText().str();
  // A second save of the same job updates its row.
  ASSERT_TRUE(o->SaveJob(r));
  // Counts the rows under this name. If the second save inserted instead of updating, the count
  // would be 2.
  auto rows = On("REPOSITORY", "SELECT count(*) FROM KYB_SAVED_JOBS WHERE job_kind = 0 AND job_name = 'Copy0007'");
  EXPECT_EQ(rows.at(0, 0), "1");

  // The name goes in through the constructor and Init gets an empty one, so what the getters
  // return below was loaded by Init from the saved row.
  OpenCopyObject again(TRUE, "Copy0007");
  ASSERT_TRUE(again.Init("", doc_->GetSession(), 0).Succeeded());
  EXPECT_EQ(again.GetJobType(), 9);
  EXPECT_EQ(again.GetUniqueJobName(), "Copy0007");
  EXPECT_EQ(again.GetDatabaseUp(), 0);
  EXPECT_EQ(again.GetTablespacesOnline(), 0);
  CStringList spaces;
  again.GetTablespaces(spaces);
  // Must stop the test on failure, because GetHead and GetTail need a list that is not empty. Head
  // and tail together also show that the order of adding was kept.
  ASSERT_EQ(spaces.GetCount(), 2);
  EXPECT_EQ(spaces.GetHead(), "USERS");
  EXPECT_EQ(spaces.GetTail(), "SYSTEM");
  EXPECT_EQ(again.GetCopyMethod(), 2);
  EXPECT_EQ(again.GetDirectory(), "/backup/dir");
  EXPECT_EQ(again.GetTapeDevice(), "/dev/st0");
  EXPECT_EQ(again.GetCopyCommand(), "cp %s /backup");
  EXPECT_EQ(again.GetDefinitionFile(), "/tmp/x.bdf");
  EXPECT_EQ(again.GetSchedule(), "/R=D/I=02/SD=12/28/26/ST=10:00");
}

TEST_F(QvbObjectTest, ABufferRoundTripsWithoutTablespacesAndAKeyWithoutAtGivesNoName) {
  OpenCopyObject o;
  o.SetUniqueJobName("NoSpaces");
  ASSERT_TRUE(o.DoSaveAll());
  OpenCopyObject back;
  // Put in before the restore to show that restoring adds to the list and does not clear it. With
  // no tablespaces in the buffer the count stays at 1.
  back.AddTablespace("LEFT");
  back.SetBuf(o.GetBuf(), o.GetUsed());
  ASSERT_TRUE(back.DoRestoreAll());
  CStringList spaces;
  back.GetTablespaces(spaces);
  EXPECT_EQ(spaces.GetCount(), 1);  // nothing added, the earlier one kept
  EXPECT_EQ(back.GetUniqueJobName(), "NoSpaces");

  // A key without "@" (written by hand here) restores an empty name.
  OpenCopyObject keyless;
  // Written by hand in the order in which RestoreAll reads: the type, the key, four numbers, five
  // strings. The buffer carries no field names, so a value left out or swapped here would shift
  // the ones after it.
  keyless.Save(9);
  keyless.Save(CString("plainkey"));
  for (int v : {1, 1, 0, 1}) keyless.Save(v);
  for (const char* s : {"/d", "", "", "/f.bdf", "/R=I"}) keyless.Save(CString(s));
  OpenCopyObject read;
  read.SetBuf(keyless.GetBuf(), keyless.GetUsed());
  ASSERT_TRUE(read.RestoreAll());
  EXPECT_TRUE(read.GetUniqueJobName().IsEmpty());
  // The directory is the first of the five strings. Reading it correctly shows that the key and
  // the four numbers before it were consumed in full.
  EXPECT_EQ(read.GetDirectory(), "/d");
  // Cut short: refused.
  OpenCopyObject cut;
  // Three bytes less cut into the last string, "/R=I". RestoreAll must answer false and not accept
  // a shortened value.
  cut.SetBuf(keyless.GetBuf(), keyless.GetUsed() - 3);
  EXPECT_FALSE(cut.RestoreAll());
}

TEST_F(QvbObjectTest, AReopenedJobWhoseRowExistsAsksBeforeItIsReplacedAndANewOneIsNeverAsked) {
  auto o = Object();
  o->SetUniqueJobName("Copy0042");
  QvoResult r;
  // A name the library does not hold yet: no question.
  EXPECT_TRUE(o->GetJobLibInfo().Succeeded());
  ASSERT_TRUE(o->SaveJob(r));
  // The row exists now, so message 12069 asks. Cancel gives a failed result with cause 2 and an
  // empty text: the user's own refusal leaves the caller no error to show.
  responder().ExpectMessage(12069).Answer(IDCANCEL);
  QvoResult asked = o->GetJobLibInfo();
  EXPECT_TRUE(asked.Failed());
  EXPECT_EQ(asked.GetCause(), 2);
  EXPECT_TRUE(asked.GetErrorText().IsEmpty());
  responder().ExpectMessage(12069).Answer(IDOK);
  EXPECT_TRUE(o->GetJobLibInfo().Succeeded());
}

// The method picks the destination line: 0 the tape, 1 the directory, 2 the command. Another value
// such as 7 gives the two state lines and no destination.
TEST_F(QvbObjectTest, TheStateAndDestinationLinesByMethod) {
  struct Case {
    int up, online, method;
    std::string lines;
  } cases[] = {
      {1, 1, 1, "\r\n      Database:\tUP\r\n\r\n      Tablespaces:\tONLINE\r\n\r\n      Directory:\t\t/b\r\n"},
      {0, 1, 0, "\r\n      Database:\tDOWN\r\n\r\n      Tablespaces:\tONLINE\r\n\r\n      Tape:\t\t\t/dev/st0\r\n"},
      {1, 0, 2, "\r\n      Database:\tUP\r\n\r\n      Tablespaces:\tOFFLINE\r\n\r\n      Command:\t\t\tcp %s /b\r\n"},
      {1, 1, 7, "\r\n      Database:\tUP\r\n\r\n      Tablespaces:\tONLINE\r\n"},
  };
  for (const Case& c : cases) {
    QvbObject o;
    o.SetDatabaseUp(c.up);
    o.SetTablespacesOnline(c.online);
    o.SetCopyMethod(c.method);
    // The three destinations are filled in for every case, so a line chosen by the wrong method
    // would appear in the text and fail the comparison.
    o.SetDirectory("/b");
    o.SetTapeDevice("/dev/st0");
    o.SetCopyCommand("cp %s /b");
    // Text already present must survive, since AppendStateText adds to the string it is given and
    // does not replace it.
    CString text = "x";
    o.AppendStateText(text);
    EXPECT_EQ(text.str(), "x" + c.lines) << c.method;
  }
}

// The suggestion ends at a carriage return, a line feed or the end of the text, and the first
// marker wins when there are two. Without a marker the result is empty.
TEST_F(QvbObjectTest, TheLogSuggestionIsTheTextBehindTheMarkerToTheLineEnd) {
  struct Case {
    const char* message;
    const char* suggestion;
  } cases[] = {
      {"QMR-00289: suggestion : /a/1.dbf\nQMR-00280: more", "/a/1.dbf"},
      {"QMR-00289: suggestion : /a/2.dbf\r\nnext", "/a/2.dbf"},
      {"QMR-00289: suggestion : /a/3.dbf", "/a/3.dbf"},
      {"suggestion : first\nsuggestion : second", "first"},
      {"QMR-00279: no marker here", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(QvbObject::ExtractLogSuggestion(c.message), c.suggestion) << c.message;
}

TEST_F(QvbObjectTest, ADatafileThatNeedsTwoLogsIsRecoveredThroughTheDialogWhichEndsWithApply) {
  const std::string file = On("DEMO", "SELECT name FROM sim_datafile WHERE tablespace = 'USERS'").at(0, 0);
  auto o = Object(file.c_str());
  // Cleared after Init, so that the comparison at the end sees the recovery's statements alone.
  plat::srv::ClearStatementLog();
  // The first refusal opens the dialog with log 1_41, and the first LOGFILE statement is refused
  // with a request for 1_42. Both injections are then used up, so applying 1_42 completes the
  // recovery.
  Inject("RECOVER AUTOMATIC DATAFILE", 279, Waits(kLog1));
  Inject("RECOVER LOGFILE", 279, Waits(kLog2));
  // The third press completes the recovery: the dialog ends (a step after
  // it would be reported) and the success message follows.
  responder()
      .ExpectDialog(QVB_IDD_RECOVER)
      .Call([&](ModalTarget& t) {
        EXPECT_EQ(t.GetText(QVB_IDC_RECOVER_LOGNAME), kLog1);
        EXPECT_NE(t.GetText(QVB_IDC_RECOVER_MESSAGE).find("QMR-00279"), std::string::npos);
      })
      .Press(QVB_RECOVER_APPLY_LOG)
      .Call([&](ModalTarget& t) {
        // The second log was asked for: its message and suggestion are shown.
        ASSERT_TRUE(t.IsOpen());
        EXPECT_EQ(t.GetText(QVB_IDC_RECOVER_LOGNAME), kLog2);
      })
      .Press(QVB_RECOVER_APPLY_LOG);
  // This box belongs to the step that failed inside the dialog. The refusal that opened the dialog
  // is shown in its message field and brings no box of its own.
  responder().ExpectMessage(279).Answer(IDOK);
  responder().ExpectMessage(14172).Answer(IDOK);
  o->RecoverDatafile(file.c_str());
  // Nothing pending means that the scripted dialog and both messages really appeared.
  EXPECT_EQ(responder().Pending(), 0u);
  EXPECT_EQ(Sent(), (Strings{"ALTER DATABASE RECOVER AUTOMATIC DATAFILE '" + file + "'",
                             std::string("ALTER DATABASE RECOVER LOGFILE '") + kLog1 + "'",
                             std::string("ALTER DATABASE RECOVER LOGFILE '") + kLog2 + "'"}));
}

// DoModal returns the button that completed the recovery, which tells the caller how it ended.
// Error 1244 is the exception: Apply was pressed, yet the code is that of a new datafile, so the
// caller can react to it.
TEST_F(QvbObjectTest, TheStepByStepDialogEndsWithTheCodeOfTheButtonThatCompletedIt) {
  struct Case {
    int press;
    std::string inject;  // the step fails with this text first (empty: it completes)
    INT_PTR end;
  } cases[] = {
      {QVB_RECOVER_APPLY_LOG, "", QVB_RECOVER_APPLY_LOG},
      {QVB_RECOVER_CONTINUE_DEFAULT, "", QVB_RECOVER_CONTINUE_DEFAULT},
      {QVB_RECOVER_APPLY_LOG, "QMR-01244: unnamed datafile(s) added to controlfile by media recovery",
       QVB_RECOVER_NEW_DATAFILE},
      {IDCANCEL, "", IDCANCEL},
  };
  for (const Case& c : cases) {
    auto o = Object();
    // With no text nothing is injected, and the step completes at its first attempt.
    if (!c.inject.empty()) Inject("ALTER DATABASE RECOVER", 1244, c.inject);
    QvbRecoverDlg dlg(o.get(), nullptr);
    dlg.SetMessage("QMR-00279: waits\r\nsuggestion : /arch/9.dbf");
    dlg.SetLogName("/arch/9.dbf");
    responder().ExpectDialog(QVB_IDD_RECOVER).Press(c.press);
    EXPECT_EQ(dlg.DoModal(), c.end) << c.press;
    // Keeps an injection left over from one case from failing the step of the next.
    plat::srv::ClearInjections();
  }
}

TEST_F(QvbObjectTest, AnotherErrorIsShownAndTheDialogStaysWithTheSuggestionOfTheMessageShown) {
  auto o = Object();
  plat::srv::ClearStatementLog();
  // No marker in the message: the log name is empty, and applying it sends
  // empty quotes, which the server refuses.
  Inject("RECOVER LOGFILE ''", 1289, "QMR-01289: cannot apply a log without a name");
  QvbRecoverDlg dlg(o.get(), nullptr);
  // SetLogName is not called here, so the empty name in the dialog goes with a message that holds
  // no marker.
  dlg.SetMessage("QMR-00279: a message without the marker");
  responder()
      .ExpectDialog(QVB_IDD_RECOVER)
      .Call([](ModalTarget& t) { EXPECT_EQ(t.GetText(QVB_IDC_RECOVER_LOGNAME), ""); })
      .Press(QVB_RECOVER_APPLY_LOG)
      .Call([](ModalTarget& t) {
        EXPECT_TRUE(t.IsOpen());
        EXPECT_EQ(t.GetText(QVB_IDC_RECOVER_LOGNAME), "");
      })
      .Press(IDCANCEL);
  responder().ExpectMessage(1289).Answer(IDOK);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  // Cancel in the dialog sends nothing itself. The RECOVER CANCEL statement comes from the
  // object's methods around it, as the next test shows.
  EXPECT_EQ(Sent(), (Strings{"ALTER DATABASE RECOVER LOGFILE ''"}));
}

TEST_F(QvbObjectTest, CancellingTheStepByStepRecoveryCancelsItOnTheServerAndReportsNoSuccess) {
  const std::string file = On("DEMO", "SELECT name FROM sim_datafile WHERE tablespace = 'USERS'").at(0, 0);
  auto o = Object();
  plat::srv::ClearStatementLog();
  // Number 288 leads to the step dialog just as 279 does.
  Inject("RECOVER AUTOMATIC DATAFILE", 288, Waits(kLog1));
  responder().ExpectDialog(QVB_IDD_RECOVER).Press(IDCANCEL);
  // No 14172: a cancelled recovery did not complete.
  o->RecoverDatafile(file.c_str());
  EXPECT_EQ(responder().Pending(), 0u);
  EXPECT_EQ(Sent(),
            (Strings{"ALTER DATABASE RECOVER AUTOMATIC DATAFILE '" + file + "'", "ALTER DATABASE RECOVER CANCEL"}));
  CString text = "QMR-00279: x";
  responder().ExpectDialog(QVB_IDD_RECOVER).Press(IDCANCEL);
  // Called directly, the method reports the cancellation as cause 2 and empties the text passed
  // in, so the caller has no server message left to show.
  QvoResult r = o->RecoverStepByStep(text);
  EXPECT_EQ(r.GetCause(), 2);
  EXPECT_TRUE(text.IsEmpty());
}

TEST_F(QvbObjectTest, ADamagedDatafileIsRecoveredAtOnceAndALostOneShowsTheServersText) {
  const std::string file = On("DEMO", "SELECT name FROM sim_datafile WHERE tablespace = 'USERS'").at(0, 0);
  // Only marks the file as needing recovery, so the first statement succeeds and no step dialog is
  // expected.
  On("DEMO", "UPDATE sim_datafile SET status = 'RECOVER', needs_recovery = 1 WHERE name = '" + file + "'");
  auto o = Object();
  responder().ExpectMessage(14172).Answer(IDOK);
  o->RecoverDatafile(file.c_str());
  EXPECT_EQ(Status(file), "ONLINE");
  // After this the same call fails with 1110. That error does not ask for a log, so it is shown as
  // a message and the file keeps its status RECOVER.
  plat::srv::sim::DamageDatafile("DEMO", file);
  responder().ExpectMessage(1110).Answer(IDOK);
  o->RecoverDatafile(file.c_str());
  EXPECT_EQ(Status(file), "RECOVER");
  EXPECT_EQ(responder().Pending(), 0u);
}

TEST_F(QvbObjectTest, AQuoteInANameIsDoubledInTheStatement) {
  auto o = Object();
  plat::srv::ClearStatementLog();
  // The server answers 1110 for this name. That does not matter here, as the test compares the
  // text that was sent.
  responder().ExpectMessage(1110).Answer(IDOK);
  o->RecoverDatafile("/d/it's.dbf");
  CString error;
  // FALSE applies the named log. The quote is doubled on this path too: o'clock becomes o''clock,
  // which the server reads as one quote inside the literal.
  o->ApplyRecoveryStep("/arch/o'clock.dbf", error, FALSE);
  EXPECT_EQ(Sent(), (Strings{"ALTER DATABASE RECOVER AUTOMATIC DATAFILE '/d/it''s.dbf'",
                             "ALTER DATABASE RECOVER LOGFILE '/arch/o''clock.dbf'"}));
}

TEST_F(QvbObjectTest, ATablespaceIsTakenOfflineRecoveredAndBroughtBack) {
  auto o = Object();
  plat::srv::ClearStatementLog();
  responder().ExpectMessage(14172).Answer(IDOK);
  o->RecoverTablespace("USERS");
  // The order is the rule: offline first, then recover, and online only after the recovery has
  // completed.
  EXPECT_EQ(Sent(), (Strings{"ALTER TABLESPACE USERS OFFLINE NORMAL",
                             "ALTER DATABASE RECOVER AUTOMATIC TABLESPACE USERS", "ALTER TABLESPACE USERS ONLINE"}));
  EXPECT_EQ(On("DEMO", "SELECT status FROM sim_tablespace WHERE name = 'USERS'").at(0, 0), "ONLINE");
}

TEST_F(QvbObjectTest, ATablespaceThatCannotGoOfflineIsNotRecovered) {
  auto o = Object();
  plat::srv::ClearStatementLog();
  // Both ways of going offline have to fail, because a refused NORMAL is followed by an attempt
  // with TEMPORARY. One message is expected for the two refusals, and no RECOVER may follow.
  Inject("OFFLINE NORMAL", 1145, "QMR-01145: offline immediate disallowed unless media recovery enabled");
  Inject("OFFLINE TEMPORARY", 1145, "QMR-01145: offline immediate disallowed unless media recovery enabled");
  responder().ExpectMessage(1145).Answer(IDOK);
  o->RecoverTablespace("USERS");
  EXPECT_EQ(Sent(), (Strings{"ALTER TABLESPACE USERS OFFLINE NORMAL", "ALTER TABLESPACE USERS OFFLINE TEMPORARY"}));
  EXPECT_EQ(responder().Pending(), 0u);
}

TEST_F(QvbObjectTest, ATablespaceWhoseRecoveryWasCancelledStaysOffline) {
  auto o = Object();
  plat::srv::ClearStatementLog();
  Inject("RECOVER AUTOMATIC TABLESPACE", 279, Waits(kLog1));
  responder().ExpectDialog(QVB_IDD_RECOVER).Press(IDCANCEL);
  o->RecoverTablespace("USERS");
  // A cancelled recovery sends no ONLINE, since the files have not been brought up to date. The
  // tablespace is therefore still offline afterwards.
  EXPECT_EQ(Sent(), (Strings{"ALTER TABLESPACE USERS OFFLINE NORMAL",
                             "ALTER DATABASE RECOVER AUTOMATIC TABLESPACE USERS", "ALTER DATABASE RECOVER CANCEL"}));
  EXPECT_EQ(On("DEMO", "SELECT status FROM sim_tablespace WHERE name = 'USERS'").at(0, 0), "OFFLINE");
}

TEST_F(QvbObjectTest, AFailedStepWithoutAServerNumberIsNoSuccess) {
  auto o = Object();
  plat::srv::Injection i;
  i.service = "DEMO";
  i.pattern = "RECOVER CONTINUE DEFAULT";
  i.nth = 1;
  // A client fault brings no server number, so the message is expected by its text.
  i.clientFault = true;
  i.text = "socket closed";
  plat::srv::InjectError(i);
  responder().ExpectMessageText("socket closed").Answer(IDOK);
  CString error = "kept";
  // TRUE sends RECOVER CONTINUE DEFAULT, for which no log name is given. The failure shows in
  // cause 2 alone: the error text stays as it was, so a caller must check the result and not the
  // text.
  QvoResult r = o->ApplyRecoveryStep("", error, TRUE);
  EXPECT_EQ(r.GetCause(), 2);
  EXPECT_EQ(error, "kept");
}

// The form's value is also the number of its dialog. One form always gives RESETLOGS, one gives no
// option, and the form that allows both starts at NORESETLOGS until the other button is pressed.
TEST_F(QvbObjectTest, TheOpenDatabaseDialogAnswersTheOptionOfItsForm) {
  struct Case {
    QvbOpenDatabaseForm form;
    int press;  // 0: leave the choice as it is
    const char* option;
  } cases[] = {
      {QVB_RESETLOGS_REQUIRED, 0, "RESETLOGS"},
      {QVB_RESETLOGS_ALLOWED, 0, "NORESETLOGS"},
      {QVB_RESETLOGS_ALLOWED, QVB_IDC_OPEN_RESETLOGS, "RESETLOGS"},
      {QVB_RESETLOGS_NOT_ALLOWED, 0, ""},
  };
  for (const Case& c : cases) {
    QvbOpenDatabaseDlg dlg(c.form, nullptr);
    // The steps are queued before DoModal, which plays them while it runs. The option is read
    // after it has returned.
    auto& e = responder().ExpectDialog(int(c.form));
    if (c.form == QVB_RESETLOGS_ALLOWED)
      e.Call([](ModalTarget& t) {
        EXPECT_EQ(t.GetCheck(QVB_IDC_OPEN_NORESETLOGS), 1);
        EXPECT_EQ(t.GetCheck(QVB_IDC_OPEN_RESETLOGS), 0);
      });
    if (c.press) e.Press(c.press);
    e.Press(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetOpenOption(), c.option) << int(c.form);
  }
}

TEST_F(QvbObjectTest, TheArchiveLogListShowsItsTextInTheFixedPitchFaceOfItsMessage) {
  for (const char* text : {"Database log mode   Archive Mode\r\nOldest log sequence 41\r\n", ""}) {
    QvbArchiveLogListDlg dlg(text, nullptr);
    // A start value that neither case uses. Without it, the empty text would pass even if the
    // dialog had never been read.
    std::string shown = "unread";
    responder()
        .ExpectDialog(QVR_IDD_ARCHIVE_LOG_LIST)
        .Call([&](ModalTarget& t) { shown = t.GetText(QVR_IDC_ARCHIVE_LOG_LIST); })
        .Press(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(shown, text);
    // Must stop the test when there is no font, because the next lines use the pointer.
    ASSERT_NE(dlg.GetListFont(), nullptr);
    EXPECT_EQ(dlg.GetListFont()->FaceName(), "Courier New");
    EXPECT_TRUE(dlg.GetListFont()->IsFixedPitch());
  }
}

}  // namespace
