// The switch and image-copy actions on DEMO: their commits' refusals, the
// proposed destinations, the scripts they write, and an image copy and a
// switch to it run by the stand-in console through the tool.
#include "qvrswitchaction.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>

#include <string>

#include "plat/ui/controls.h"
#include "qvrbackupsheet.h"
#include "qvrimagecopypg.h"
#include "qvrmessages.h"
#include "qvrobjecttest.h"
#include "qvrtestfiles.h"

namespace {

using namespace qvrtest;
using plat::ui::ModalTarget;

// Several expected strings end in users01.dbf, the part of this path after its last slash, so a
// new path must keep that file name or the proposed destinations checked below change with it.
const char* const kUsers = "/u01/app/tamber/data/DEMO/users01.dbf";

class QvrCopyActions : public QvrObjectRun {
 protected:
  // The two disk channels share a format and differ in name and directory, so a destination or an
  // allocate line tells which of them supplied it. d1 is the default; d2 matters only when a test
  // picks it.
  void SetUp() override {
    QvrObjectRun::SetUp();
    rep_ = AddRepository();
    AddChannel(rep_, {"d1", "b_%s_%p", "/backup/", "DISK", "", "", "", "", "", ""});
    AddChannel(rep_, {"d2", "b_%s_%p", "/other/", "DISK", "", "", "", "", "", ""});
    SetDefault(rep_, "d1");
  }
  // A failed Init is reported with EXPECT, so the caller still gets the object and its test runs
  // on. The type must be given with T, since it can't be deduced from the arguments.
  template <typename T>
  std::unique_ptr<T> Action(QvoType type, const char* name) {
    auto a = std::make_unique<T>(type);
    QvoResult r = a->Init(name, doc_->GetSession(), 0);
    EXPECT_TRUE(r.Succeeded()) << r.GetErrorText().str();
    return a;
  }
  // Takes the head of the job's input files, so call it only after a commit that wrote them. A
  // refused commit leaves that list empty, as the test of the refusals checks.
  std::string CommandFile(QvrBackupObject& o) { return Slurp(o.GetJob().GetInputFiles().GetHead().str()); }
  // Runs the submitted job; answers the tool's output.
  std::string Run(QvrBackupObject& o) {
    // The output is gathered over all the states the console recorded for this job, in their
    // order, and only after the wait, or the text could be cut short.
    const DWORD job = o.GetJob().GetJobId();
    EXPECT_TRUE(WaitForJobs());
    std::string out;
    for (auto& s : console_->jobs().States(job)) out += s.output;
    return out;
  }
  CoWubSes* rep_ = nullptr;
};

// Find answering 0 means that the caption starts with the message; what follows it is left open.
TEST_F(QvrCopyActions, InitNamesTheJobsAndAnImageCopyNeedsADiskChannel) {
  auto sw = Action<QvrSwitchAction>(19, kUsers);
  EXPECT_EQ(sw->GetJobType(), 3);
  EXPECT_EQ(sw->GetDialogCaption().Find(GetAppMessage(14059)), 0);
  EXPECT_TRUE(sw->GetChannels().IsEmpty());
  auto copy = Action<QvrImageCopyAction>(19, kUsers);
  EXPECT_EQ(copy->GetJobType(), 1);
  EXPECT_EQ(copy->GetDialogCaption().Find(GetAppMessage(14060)), 0);

  // Both channels go, the default too, or the copy action would still find a disk channel and Init
  // would not fail. The ASSERT stops the test if a drop did not work.
  for (const char* c : {"d1", "d2"}) {
    QveParamSet p;
    p.AddItem(c);
    p.AddItem("*");
    ASSERT_EQ(rep_->DoVoidSQLAction("DropChannel", &p, nullptr), 0);
  }
  auto none = std::make_unique<QvrImageCopyAction>(19);
  // Even with the channel check switched off, the image copy's Init fails for want of a disk
  // channel. The result has cause 2 and an empty text; the user learns the reason from box 14093,
  // which is queued before Init because it comes up during that call.
  none->SetCheckChannels(0);
  responder().ExpectMessage(14093);
  QvoResult r = none->Init(kUsers, doc_->GetSession(), 0);
  ASSERT_TRUE(r.Failed());
  EXPECT_EQ(r.GetCause(), 2);
  EXPECT_EQ(r.GetErrorText().str(), "");
}

// What follows the last slash or backslash is put behind the channel's directory. A name with
// neither is cut at its dot, so users01.dbf gives /backup/ and dbf. A name with no separator at
// all comes back as it is, without the directory.
TEST_F(QvrCopyActions, TheDefaultDestinationFollowsTheLastSeparatorOfTheName) {
  struct Case {
    QvoType type;
    const char* name;
    const char* destination;
    bool modified;
  } cases[] = {
      {19, "/u01/db/users01.dbf", "/backup/users01.dbf", true},
      {19, "C:\\db\\users01.dbf", "/backup/users01.dbf", true},
      {19, "users01.dbf", "/backup/dbf", true},
      {19, "users01", "users01", false},
      {2, "", "/backup/control01.ctl", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = Action<QvrImageCopyAction>(c.type, c.name);
    a->LoadChannelParams("d1");
    // Cleared after the channel is loaded, so that the flag read at the end shows what
    // GetDefaultDestination did. Asking for the destination is not a pure read: it marks the
    // action modified whenever it builds a new path.
    a->SetModified(FALSE);
    EXPECT_EQ(a->GetDefaultDestination().str(), c.destination);
    EXPECT_EQ(a->IsModified() != 0, c.modified);
  }
}

TEST_F(QvrCopyActions, CommitsRefuseWhatIsNotChosen) {
  auto sw = Action<QvrSwitchAction>(19, kUsers);
  // Neither a copy nor a tag was chosen, so the commit fails before it writes a file: the list of
  // input files is still empty.
  QvoResult r = sw->Commit();
  ASSERT_TRUE(r.Failed());
  EXPECT_EQ(r.GetMessageNumber(), 14088u);
  EXPECT_EQ(r.GetCause(), 3);
  EXPECT_TRUE(sw->GetJob().GetInputFiles().IsEmpty());

  auto copy = Action<QvrImageCopyAction>(19, kUsers);
  // The same object is committed twice to show the order of the checks. The first commit stops at
  // 14125; with a destination set, the second gets past that and stops at the channel, 14061.
  copy->SetModified(FALSE);
  r = copy->Commit();
  ASSERT_TRUE(r.Failed());
  EXPECT_EQ(r.GetErrorText().str(), GetAppMessage(14125).str());
  EXPECT_EQ(r.GetCause(), 11);
  copy->SetCopyDestination("/backup/u.dbf");
  r = copy->Commit();  // the channel box was left empty
  ASSERT_TRUE(r.Failed());
  EXPECT_EQ(r.GetMessageNumber(), 14061u);
  EXPECT_EQ(r.GetCause(), 3);
}

TEST_F(QvrCopyActions, AnImageCopyAndASwitchToItRunThroughTheTool) {
  // The job starts the tool under the name plov, so it has to be in place before the sheet's OK
  // submits the job.
  InstallTool(TAMBER_PLOV_PROGRAM, "plov");
  auto copy = Action<QvrImageCopyAction>(19, kUsers);
  // The page as the user leaves it: the default channel, its destination, a tag.
  std::string shownDestination, shownChannel;
  // Show blocks until the sheet closes, so its steps are queued first. The page's texts are noted
  // before the tag is typed, which makes them the page's own proposals.
  responder()
      .ExpectSheet(7184)
      .Call([&](ModalTarget& t) {
        shownChannel = t.GetText(7197);
        shownDestination = t.GetText(7143);
      })
      .SetText(7117, "WEEKLY")
      .Press(IDOK);
  responder().ExpectMessage(14186);
  ASSERT_TRUE(copy->Show());
  EXPECT_EQ(shownChannel, "d1");
  EXPECT_EQ(shownDestination, "/backup/users01.dbf");
  // Compared byte for byte, so the doubled blanks and the blank before each line end count. The
  // format is d1's directory and name pattern joined: /backup/ and b_%s_%p.
  const std::string list = "allocate channel d1 type disk format '/backup/b_%s_%p'; \nset command id to '0:2" +
                           copy->GetUniqueJobName().str() + "';\n copy datafile  '" + kUsers +
                           "' to '/backup/users01.dbf' tag 'WEEKLY'  ;";
  EXPECT_EQ(copy->GetCommandText().str(), list);
  EXPECT_EQ(CommandFile(*copy), Crlf("run {  \n" + list + "\n} "));
  // The wait inside Run matters here: the copy must have been made and recorded before the switch
  // page opens and looks for it.
  const std::string out = Run(*copy);
  EXPECT_NE(out.find(std::string("copied datafile ") + kUsers + " to /backup/users01.dbf"), std::string::npos) << out;

  // The switch page offers the copy and its tag; the tag is chosen first.
  auto sw = Action<QvrSwitchAction>(19, kUsers);
  std::string tagShown;
  responder()
      .ExpectSheet(7069)
      .Call([&](ModalTarget& t) {
        tagShown = t.GetText(7117);
        EXPECT_EQ(t.GetCheck(7115), BST_CHECKED);
      })
      .SetText(7117, "WEEKLY")
      .Press(IDOK);
  responder().ExpectMessage(14186);
  ASSERT_TRUE(sw->Show());
  // The tag form has two blanks after datafilecopy, the form with a copy's name has one.
  const std::string command = std::string("switch datafile '") + kUsers + "' to datafilecopy  tag 'WEEKLY';";
  EXPECT_EQ(sw->GetCommandText().str(), command);
  EXPECT_EQ(CommandFile(*sw), Crlf("run {  \n" + command + "\n} "));
  const std::string switched = Run(*sw);
  EXPECT_NE(switched.find("switched datafile " + std::string(kUsers) + " to datafile copy /backup/users01.dbf"),
            std::string::npos)
      << switched;
  // The tool's output alone would not prove the switch; the simulated database must now list the
  // copy as its datafile.
  EXPECT_EQ(Query("SELECT count(*) FROM sim_datafile WHERE name = '/backup/users01.dbf'").at(0, 0), "1");
}

TEST_F(QvrCopyActions, ACopySelectedAfterTheTagWasTypedIsSwitchedToByName) {
  // The copy is recorded by hand, so the page has one to offer without a job being run first.
  Query("INSERT INTO plov_copy (run_id, object_kind, source, destination, tag) VALUES (1, 'datafile', '" +
        std::string(kUsers) + "', '/backup/u1.dbf', 'T1')");
  auto sw = Action<QvrSwitchAction>(19, kUsers);
  // The test owns the sheet here instead of calling Show, because the step below needs the page
  // object to reach its list.
  QvrBackupSheet sheet("", nullptr, 0);
  std::string copyColumn;
  int rows = -1;
  responder()
      .ExpectSheet(7069)
      .SetText(7117, "T1")
      .Call([&](ModalTarget&) {
        auto* page = dynamic_cast<QvrSwitchPg*>(sheet.GetPage(0));
        // An ASSERT in a lambda leaves only the lambda. The test goes on, and rows, still -1, then
        // fails the count below.
        ASSERT_NE(page, nullptr);
        QvxcDataListWidget& list = page->GetCopyList();
        rows = list.NumRows();
        copyColumn = list.GetCellText(0, 2).str();
        list.SetSelected(0);
        page->OnCommand(MAKEWPARAM(7069, BN_CLICKED), 0);  // what a click on the row sends
      })
      .Press(IDOK);
  responder().ExpectMessage(14186);
  EXPECT_EQ(sheet.DoModal(sw.get(), nullptr), IDOK);
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(copyColumn, "/backup/u1.dbf");
  EXPECT_EQ(sw->GetCommandText().str(),
            std::string("switch datafile '") + kUsers + "' to datafilecopy '/backup/u1.dbf';");
}

TEST_F(QvrCopyActions, AnotherChannelProposesItsDirectoryUntilTheDestinationIsEdited) {
  for (bool edited : {false, true}) {
    SCOPED_TRACE(edited);
    auto copy = Action<QvrImageCopyAction>(19, kUsers);
    std::string shown;
    auto& e = responder().ExpectSheet(7184);
    if (edited) e.SetText(7143, "/mine/u.dbf");
    e.Call([](ModalTarget& t) {
       // The channel is found by its text, so the order of the box does not matter. The return
       // ends the step; the failure is reached only if neither entry is d2.
       for (int i = 0; i < 2; ++i) {
         t.Select(7197, i);
         if (t.GetText(7197) == "d2") return;
       }
       ADD_FAILURE() << "no channel d2";
     })
        .Call([&](ModalTarget& t) { shown = t.GetText(7143); })
        .Press(IDOK);
    responder().ExpectMessage(14186);
    ASSERT_TRUE(copy->Show());
    // Unedited, d2's directory /other/ is put before users01.dbf. An edited destination survives
    // the change of channel, while the allocate line takes d2's format in both rounds.
    const std::string destination = edited ? "/mine/u.dbf" : "/other/users01.dbf";
    EXPECT_EQ(copy->GetCopyChannel().str(), "d2");
    EXPECT_EQ(shown, destination);
    EXPECT_NE(copy->GetCommandText().str().find("allocate channel d2 type disk format '/other/b_%s_%p'"),
              std::string::npos)
        << copy->GetCommandText().str();
    EXPECT_NE(copy->GetCommandText().str().find(" to '" + destination + "'"), std::string::npos)
        << copy->GetCommandText().str();
  }
}

// 2 stands for the copy's name and 1 for the tag. The copy name is still set at the second call,
// so it is the choice that decides and not which value is filled in.
TEST_F(QvrCopyActions, TheLastChoiceDecidesTheFormOfTheSwitch) {
  auto sw = Action<QvrSwitchAction>(19, kUsers);
  sw->SetSwitchCopyName("/backup/a.dbf");
  sw->SetSwitchByTag(2);
  CString text;
  sw->GetSwitchCommand(text);
  EXPECT_EQ(text.str(), std::string("switch datafile '") + kUsers + "' to datafilecopy '/backup/a.dbf';");
  sw->SetTag("T1");
  sw->SetSwitchByTag(1);
  sw->GetSwitchCommand(text);
  EXPECT_EQ(text.str(), std::string("switch datafile '") + kUsers + "' to datafilecopy  tag 'T1';");
}

// The tag box shows the first tag: OK at once switches to it, and leaving
// the box stores the tag it holds (no typing reported).
TEST_F(QvrCopyActions, TheTagTheBoxShowsIsTheChoiceAndLeavingTheBoxStoresIt) {
  for (const char* tag : {"T1", "T2"})
    Query("INSERT INTO plov_copy (run_id, object_kind, source, destination, tag) VALUES (1, 'datafile', '" +
          std::string(kUsers) + "', '/backup/" + tag + ".dbf', '" + tag + "')");
  auto sw = Action<QvrSwitchAction>(19, kUsers);
  std::string shown;
  responder().ExpectSheet(7069).Call([&](ModalTarget& t) { shown = t.GetText(7117); }).Press(IDOK);
  responder().ExpectMessage(14186);
  ASSERT_TRUE(sw->Show());
  // Either tag would do; an empty box would make the comparison below meaningless.
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(sw->GetCommandText().str(), std::string("switch datafile '") + kUsers + "' to datafilecopy  tag '" + shown +
                                            "';");

  auto left = Action<QvrSwitchAction>(19, kUsers);
  int sourceAfterLeaving = -1;
  std::string tagAfterLeaving;
  responder()
      .ExpectSheet(7069)
      .Call([&](ModalTarget&) {
        QComboBox* box = nullptr;
        // The step goes to the Qt widget itself, found by its control number, because the text has
        // to change without the notice that typing sends.
        for (QWidget* top : QApplication::topLevelWidgets())
          for (QComboBox* c : top->findChildren<QComboBox*>())
            if (c->property("plat_id").toInt() == 7117) box = c;
        ASSERT_NE(box, nullptr);
        box->setEditText("T2");  // no typing reported
        // sendEvent delivers at once, so the event may live on the stack and the action can be
        // read on the next line.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(box, &out);
        // Read while the sheet is still open: it ends with Cancel, so the values can only have
        // been stored by leaving the box.
        sourceAfterLeaving = left->GetSwitchByTag();
        tagAfterLeaving = left->GetTag().str();
      })
      .Press(IDCANCEL);
  EXPECT_FALSE(left->Show());
  EXPECT_EQ(sourceAfterLeaving, 1);
  EXPECT_EQ(tagAfterLeaving, "T2");
}

TEST_F(QvrCopyActions, TheSwitchPageWithNeitherCopiesNorTagsSays14089) {
  auto sw = Action<QvrSwitchAction>(19, kUsers);
  responder().ExpectMessage(14089);
  // What the sheet does when its only page ends its dialog is the window
  // framework's: here it stays open and is cancelled.
  responder().ExpectSheet(7069).Press(IDCANCEL);
  EXPECT_FALSE(sw->Show());
  bool said = false;
  // The box is looked for by number among all that was shown, so its place among the other dialogs
  // does not matter.
  for (const auto& m : responder().Shown()) said = said || m.messageNumber == 14089;
  EXPECT_TRUE(said);
}

}  // namespace
