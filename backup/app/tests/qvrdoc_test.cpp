// The backup document against the demo service: command-line logon, status
// and archive mode, the backup-method choice, the factory and the settings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>

#include <filesystem>
#include <optional>

#include "plat/admin/qvoidatabase.h"
#include "plat/admin/qvxadbapp.h"
#include "plat/admin/qvxadlglogon.h"
#include "plat/console/console.h"
#include "plat/registry.h"
#include "plat/server/simulator.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/trace.h"
#include "qvrclassfactory.h"
#include "qvrdoc.h"
#include "qvrjob.h"
#include "qvrstartupdlg.h"
#include "uitestsupport.h"

namespace {

namespace fs = std::filesystem;

using plat::reg::Root;
using plat::ui::ModalKind;

// A stand-in of the object classes the release-8 and older-utility paths
// bring: it knows its class name and what it was made from.
class TestDouble : public QvoSessObject {
 public:
  TestDouble(std::string cls, QvoType type) : QvoSessObject(type), cls_(std::move(cls)) {}
  // Sets copied_ so that a test can tell a copy from a new object. cls_ takes the registered name,
  // not the source's: a copy of "source" with type 18 is called "QvrTablespace" under the recovery
  // tool.
  TestDouble(std::string cls, const QvoSessObject& source, CoWubSes* session)
      : QvoSessObject(source), cls_(std::move(cls)), copied_(true) {
    // The copy entry passes no session and skips this; only copyFor can give the copy another one.
    if (session) ResetSession(session);
  }
  std::string cls_;
  bool copied_ = false;
};

// Each name goes with the type its objects report. Types repeat, as 9 does for QvrRedoLogGroup and
// WvkRedoLogGroup, so the name is the key in the factory.
const struct {
  const char* name;
  QvoType type;
} kDoubles[] = {{"QvrControlfile", 2},   {"QvrChannel", 3},       {"QvrJobsFolder", 4},    {"QvrStoredScript", 6},
                {"QvrRedoLogGroup", 9},  {"QvrRedoLogMember", 10}, {"QvrArchivedLog", 12}, {"QvrTablespace", 18},
                {"QvrDatafile", 19},     {"WvkControlfile", 2},   {"WvkRedoLogGroup", 9},  {"WvkRedoLogMember", 10},
                {"WvkArchivedLog", 12},  {"WvkTablespace", 18},   {"WvkDatafile", 19},     {"QvrDatabase", 16387},
                {"WvkDatabase", 16387}};

// Registers the doubles for as long as it lives. A test keeps one in scope while the document
// makes objects; the destructor removes them again, so that a later test can meet an empty
// factory.
class Doubles {
 public:
  Doubles() {
    for (auto& d : kDoubles) {
      std::string n = d.name;
      QvoType t = d.type;
      QvrClassEntry e;
      // The name and type are captured by value because the entry is used long after this round of
      // the loop. The object is handed out as a bare pointer, and the caller has to delete it.
      e.create = [n, t] { return new TestDouble(n, t); };
      e.copy = [n](QvoSessObject* s) { return new TestDouble(n, *s, nullptr); };
      e.copyFor = [n](QvoSessObject* s, CoWubSes* ses) { return new TestDouble(n, *s, ses); };
      QvrClassFactory::Register(n, std::move(e));
    }
  }
  ~Doubles() {
    for (auto& d : kDoubles) QvrClassFactory::Unregister(d.name);
  }
};

// Gives each test a console, an application and the simulated demo service, and leaves starting
// the document to the test. Dialogs and message boxes are answered by the responder, so their
// expectations must be set before the start that brings them up.
class QvrDocTest : public plat::ui::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    password_ = plat::srv::sim::DemoPassword();
    plat::console::ConsoleOptions o;
    // No due job runs here; these tests need the console only for finding targets and registering
    // the job class.
    o.runJobs = false;
    console_ = std::make_unique<plat::console::Console>(o);
    // The console has to run before a document logs on, or the logon ends with message 14122.
    console_->Start();
    QvrJob::RegisterServerClass();
    app_ = std::make_unique<QvxaDBApp>();
    app_->InitInstance("qvrr", "nuv");
  }
  void TearDown() override {
    // Taken down in the reverse order of SetUp: the document goes while its application and
    // console still exist. The console may be null if SetUp ended early.
    doc_.reset();
    app_.reset();
    if (console_) console_->Stop();
    console_.reset();
    UiTest::TearDown();
  }
  // Starts the document from the command line "logon" with the password apart.
  BOOL Start(const std::string& logon, const std::string& password) {
    app_->SetCommandLine(logon.c_str());
    app_->SetStartPassword(password.c_str());
    // The new document is made before doc_ gives up an older one, so both exist for a moment
    // unless the test resets doc_ first. After a failed start the document stays, and tests can
    // look at its state.
    doc_ = std::make_unique<QvrDoc>();
    return doc_->OnNewDocument();
  }
  BOOL StartDemo() { return Start("SYSTEM@DEMO", password_); }
  // A release-8 target used for the first time offers the recovery catalog;
  // these tests go on without one.
  void DeclineCatalog() { responder().ExpectDialog(63).Press(7375).Press(IDOK); }
  static void SetPair(const char* show, std::optional<uint32_t> showValue, const char* value,
                      std::optional<uint32_t> valueValue) {
    // The key is made in any case, but an absent optional writes no value. Tests can therefore
    // tell a missing value from a stored 0.
    plat::reg::CreateKey(Root::ClassesRoot, kQvrRegistryKey);
    if (showValue) plat::reg::SetDword(Root::ClassesRoot, kQvrRegistryKey, show, *showValue);
    if (valueValue) plat::reg::SetDword(Root::ClassesRoot, kQvrRegistryKey, value, *valueValue);
  }
  static std::optional<uint32_t> Dword(const char* name) {
    return plat::reg::QueryDword(Root::ClassesRoot, kQvrRegistryKey, name);
  }
  // Chooses the method from the registry without a dialog.
  BOOL StartWithMethod(int method) {
    if (method == QVR_METHOD_UTILITY) {
      // The utility is offered for releases below 6 only, so the service has to report an older
      // one. The stored value 0 then means that release's tool.
      plat::srv::sim::SetReleaseCode("DEMO", 3);
      SetPair("ShowStartupDlgVer7", 0, "ShowStartupDlgVer7Value", 0);
    } else {
      // Here 0 stands for the recovery tool and 1 for copies. The service must report release 6 or
      // later, or this pair is not the one read.
      SetPair("ShowStartupDlgVer8", 0, "ShowStartupDlgVer8Value", method == QVR_METHOD_PLOV ? 0 : 1);
    }
    // The catalog offer comes with the recovery tool alone; with the other methods no dialog is
    // expected.
    if (method == QVR_METHOD_PLOV) DeclineCatalog();
    BOOL ok = StartDemo();
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
    // returns void.
    EXPECT_EQ(doc_->GetBackupMethod(), method);
    return ok;
  }
  size_t Shown(ModalKind kind) const {
    size_t n = 0;
    // The responder keeps a record of what was shown, so this counts boxes after they have closed.
    for (auto& m : plat::ui::ModalResponder::Instance().Shown())
      if (m.kind == kind) ++n;
    return n;
  }

  std::string password_;
  std::unique_ptr<plat::console::Console> console_;
  std::unique_ptr<QvxaDBApp> app_;
  std::unique_ptr<QvrDoc> doc_;
};

TEST_F(QvrDocTest, CommandLineLogonReadsStatusArchiveModeAndSessionInfo) {
  // A show value of 0 with a stored choice keeps the start-up dialog away. The tests below use the
  // same pair when the method is not their subject.
  SetPair("ShowStartupDlgVer8", 0, "ShowStartupDlgVer8Value", 0);
  DeclineCatalog();
  // Set before the start, since the document reads the archive mode while it logs on.
  plat::srv::sim::SetArchiveMode("DEMO", false);
  ASSERT_TRUE(StartDemo());
  CoWubSes* s = doc_->GetSession();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(doc_->RetrieveConnectString(), "SYSTEM@DEMO");
  EXPECT_TRUE(doc_->IsDatabaseOpen());
  EXPECT_FALSE(doc_->IsDatabaseDown());
  EXPECT_FALSE(doc_->IsArchiveLogMode());
  EXPECT_TRUE(doc_->IsNewSessionPending());
  EXPECT_EQ(doc_->GetBackupMethod(), QVR_METHOD_PLOV);
  EXPECT_TRUE(doc_->m_bMethodChosen);
  EXPECT_EQ(Shown(ModalKind::Dialog), 1u);  // only the catalog offer: the method was remembered

  // The managed objects reach the session through the document's session information.
  QvoSessObject o(18);
  ASSERT_TRUE(o.Init("USERS", s, 0).Succeeded());
  EXPECT_EQ(o.GetDBVersion(), 6);
  EXPECT_EQ(o.RetrieveConnectString(), "SYSTEM@DEMO");
  EXPECT_EQ(o.GetDefaultSchemaName(), "SYSTEM");

  // A change in the simulator is not seen by itself: the document keeps its last status until it
  // is told to read again.
  plat::srv::sim::SetArchiveMode("DEMO", true);
  plat::srv::sim::SetInstanceState("DEMO", plat::srv::InstanceState::Mounted);
  doc_->RefreshDatabaseStatus();
  EXPECT_TRUE(doc_->IsDatabaseMounted());
  EXPECT_TRUE(doc_->IsArchiveLogMode());
  plat::srv::sim::SetInstanceState("DEMO", plat::srv::InstanceState::Open);
  // This call reads the state again as well; without that the document would still say mounted.
  doc_->UpdateDatabaseStatus();
  EXPECT_TRUE(doc_->IsDatabaseOpen());
}

TEST_F(QvrDocTest, WrongPasswordShowsTheServersErrorOnceAndStoresNothing) {
  // The server's error comes first and the logon dialog after it. Cancelling the dialog ends the
  // start, which is why a single message box is expected.
  responder().ExpectMessage(1017);
  responder().ExpectDialog(QVXA_IDD_LOGON).Press(IDCANCEL);
  EXPECT_FALSE(Start("SYSTEM@DEMO", "not-the-password"));
  EXPECT_EQ(Shown(ModalKind::MessageBox), 1u);
  EXPECT_EQ(doc_->GetSession(), nullptr);
  EXPECT_FALSE(doc_->m_bMethodChosen);
  // The key must not even exist: a failed logon never gets as far as the method choice.
  EXPECT_FALSE(plat::reg::KeyExists(Root::ClassesRoot, kQvrRegistryKey));
  // Looks through each trace line, so the password must not turn up inside a longer text either.
  for (const std::string& line : plat::ui::TraceLines()) EXPECT_EQ(line.find("not-the-password"), std::string::npos);
}

TEST_F(QvrDocTest, AServiceOutsideTheServiceDirectoryIsNamedInTheLogonError) {
  // Matches on the quoted service name instead of a message number.
  responder().ExpectMessageText("\"NOSUCH\"");
  responder().ExpectDialog(QVXA_IDD_LOGON).Press(IDCANCEL);
  EXPECT_FALSE(Start("SYSTEM@NOSUCH", password_));
  EXPECT_EQ(Shown(ModalKind::MessageBox), 1u);
}

TEST_F(QvrDocTest, ThePasswordIsNeverTakenFromTheCommandLine) {
  SetPair("ShowStartupDlgVer8", 0, "ShowStartupDlgVer8Value", 0);
  DeclineCatalog();
  // "user/password@service" on the command line: the password there is ignored, the one apart is used.
  ASSERT_TRUE(Start("SYSTEM/wrong@DEMO", password_));
  // The connect string holds user and service only. A logon with the typed password would have
  // failed and brought up a message that is not expected here.
  EXPECT_EQ(doc_->RetrieveConnectString(), "SYSTEM@DEMO");
}

TEST_F(QvrDocTest, TheLogonDialogConnectsToTheConsolesTarget) {
  SetPair("ShowStartupDlgVer8", 0, "ShowStartupDlgVer8Value", 0);
  DeclineCatalog();
  // The steps run in the order given. The service is typed in lower case to show that the name
  // kept is the console's "DEMO" and not the typed text.
  responder()
      .ExpectDialog(QVXA_IDD_LOGON)
      .SetText(QVXA_IDC_USER, "SYSTEM")
      .SetText(QVXA_IDC_PASSWORD, password_)
      .SetText(QVXA_IDC_SERVICE, "demo")
      .Press(IDOK);
  // An empty command line names no logon, so the dialog opens at once without an error before it.
  app_->SetCommandLine("");
  doc_ = std::make_unique<QvrDoc>();
  ASSERT_TRUE(doc_->OnNewDocument());
  EXPECT_EQ(doc_->GetConsoleTargetName(), "DEMO");
  EXPECT_EQ(doc_->RetrieveConnectString(), "SYSTEM@DEMO");
}

// The command line's logon that did not connect (no password came with it)
// is what the logon dialog offers: only the password is left to give.
TEST_F(QvrDocTest, TheLogonDialogOffersTheCommandLinesLogon) {
  SetPair("ShowStartupDlgVer8", 0, "ShowStartupDlgVer8Value", 0);
  DeclineCatalog();
  // Filled while the dialog is open and checked after it has closed, so they must live outside the
  // callback.
  std::string user, service;
  responder()
      .ExpectDialog(QVXA_IDD_LOGON)
      .Call([&](plat::ui::ModalTarget& t) {
        user = t.GetText(QVXA_IDC_USER);
        service = t.GetText(QVXA_IDC_SERVICE);
      })
      .SetText(QVXA_IDC_PASSWORD, password_)
      .Press(IDOK);
  ASSERT_TRUE(Start("SYSTEM@DEMO", ""));
  EXPECT_EQ(user, "SYSTEM");
  EXPECT_EQ(service, "DEMO");
  EXPECT_EQ(doc_->RetrieveConnectString(), "SYSTEM@DEMO");
}

TEST_F(QvrDocTest, ADocumentGoingAfterANewOneLeavesTheSessionInformation) {
  SetPair("ShowStartupDlgVer8", 0, "ShowStartupDlgVer8Value", 0);
  DeclineCatalog();
  ASSERT_TRUE(StartDemo());
  std::unique_ptr<QvrDoc> old = std::move(doc_);
  // Each expectation serves one dialog, and the second start offers the catalog again.
  DeclineCatalog();
  ASSERT_TRUE(StartDemo());  // the new document is made while the old one lives
  // The old document must not take away the session information that the new one has set up. The
  // object made next reads its connect string and version through it.
  old.reset();
  QvoSessObject obj(18);
  ASSERT_TRUE(obj.Init("USERS", doc_->GetSession(), 0).Succeeded());
  EXPECT_EQ(obj.RetrieveConnectString(), "SYSTEM@DEMO");
  EXPECT_EQ(obj.GetDBVersion(), 6);
}

TEST_F(QvrDocTest, NoConsoleMeansNoLogon) {
  // SetUp has started the console, so it is stopped here. No logon dialog is expected after
  // message 14122, because the start gives up there.
  console_->Stop();
  responder().ExpectMessage(14122);
  EXPECT_FALSE(StartDemo());
  EXPECT_EQ(doc_->GetSession(), nullptr);
}

TEST_F(QvrDocTest, AnOrdinaryUserIsWarnedAndStillLoggedOn) {
  SetPair("ShowStartupDlgVer8", 0, "ShowStartupDlgVer8Value", 0);
  DeclineCatalog();
  // The message is only a warning: the start goes on and the session exists afterwards.
  responder().ExpectMessage(14096);
  ASSERT_TRUE(Start("KYBOPER@DEMO", password_));
  EXPECT_NE(doc_->GetSession(), nullptr);
}

TEST_F(QvrDocTest, ResolveConsoleTargetAsksTheConsoleOnlyOnce) {
  SetPair("ShowStartupDlgVer8", 0, "ShowStartupDlgVer8Value", 0);
  DeclineCatalog();
  ASSERT_TRUE(StartDemo());
  // The name is asked for as "Demo" and comes back as "DEMO", both the first time and from the
  // document's memory.
  QvxnString target;
  ASSERT_TRUE(doc_->ResolveConsoleTarget("Demo", &target));
  EXPECT_EQ(target, "DEMO");
  console_->Stop();  // asking again would now show 14122
  EXPECT_TRUE(doc_->ResolveConsoleTarget("Demo", &target));
  responder().ExpectMessage(14142);
  QvrJob job;
  // The job asks the console itself and remembers nothing from the document, so the console has to
  // run again. An unknown name then gives 14142 and leaves the result empty.
  console_->Start();
  QvxnString none;
  EXPECT_FALSE(job.ResolveTargetName("NOSUCH", &none));
  EXPECT_TRUE(none.IsEmpty());
}

TEST_F(QvrDocTest, RepositorySessionOnceThenTheTargetAgain) {
  SetPair("ShowStartupDlgVer8", 0, "ShowStartupDlgVer8Value", 0);
  DeclineCatalog();
  ASSERT_TRUE(StartDemo());
  CoWubSes* target = doc_->GetSession();
  auto rep = std::make_unique<CoWubSes>();
  ASSERT_EQ(rep->OpenSession("SYSTEM", password_.c_str(), "REPOSITORY", 0), 0);
  // Kept before the session moves into the credential, which owns it from then on; rep is null
  // after the move.
  CoWubSes* repSession = rep.get();
  // Cleared first, because the logon to the target has set the flag and the check below would
  // otherwise prove nothing.
  doc_->ClearNewSessionPending();
  doc_->AddCredential(std::make_unique<QvxaCredential>("SYSTEM", password_.c_str(), "REPOSITORY",
                                                       QVXA_ROLE_DEFAULT, std::move(rep), TRUE));
  EXPECT_FALSE(doc_->IsNewSessionPending());  // a repository logon is no new target session
  EXPECT_EQ(doc_->GetSession(), target);
  doc_->UseRepositorySessionOnce();
  // The switch holds for one call: the first GetSession answers the repository's session and the
  // next one the target's again.
  EXPECT_EQ(doc_->GetSession(), repSession);
  EXPECT_EQ(doc_->GetSession(), target);
}

// The registry pairs and the start-up dialog.
struct MethodCase {
  // Also becomes the test's name, so it must be unique and made of letters and digits.
  const char* name;
  int release;
  // False leaves the registry key out altogether, which is not the same as a key without values.
  bool key;
  // An empty optional is a value that is not in the registry.
  std::optional<uint32_t> show, value;
  bool dialog;
  int expectChoice;     // the preset the dialog shows
  bool expectRemember;  // the remember box as shown
  int press;            // 0: OK as shown; IDCANCEL; QVR_IDC_STARTUP_TOOL/COPIES then OK
  bool tickRemember;
  int method;
  // What the registry must hold after the start; empty means that the value is still missing.
  std::optional<uint32_t> showAfter, valueAfter;
};

class MethodChoice : public QvrDocTest, public ::testing::WithParamInterface<MethodCase> {};

TEST_P(MethodChoice, FromTheRegistryPairsOrTheStartupDialog) {
  const MethodCase& c = GetParam();
  plat::srv::sim::SetReleaseCode("DEMO", c.release);
  // Releases from 6 up use the Ver8 pair and lower ones the Ver7 pair: 7 reads
  // "ShowStartupDlgVer8", 3 reads "ShowStartupDlgVer7".
  const bool r8 = c.release >= 6;
  const char* show = r8 ? "ShowStartupDlgVer8" : "ShowStartupDlgVer7";
  const char* value = r8 ? "ShowStartupDlgVer8Value" : "ShowStartupDlgVer7Value";
  if (c.key) SetPair(show, c.show, value, c.value);
  if (c.dialog) {
    // The pictures are not installed: the box tells so and the dialog shows none.
    responder().ExpectMessage(14103);
    // The callback checks the dialog as it opens, before the presses added below change anything.
    auto& e = responder().ExpectDialog(QVR_IDD_STARTUP).Call([&](plat::ui::ModalTarget& t) {
      EXPECT_EQ(t.GetCheck(QVR_IDC_STARTUP_TOOL), c.expectChoice == 0 ? 1 : 0);
      EXPECT_EQ(t.GetCheck(QVR_IDC_STARTUP_COPIES), c.expectChoice == 1 ? 1 : 0);
      EXPECT_EQ(t.GetCheck(QVR_IDC_STARTUP_REMEMBER), c.expectRemember ? 1 : 0);
      QvxnString text;
      text.LoadMessage(r8 ? 14124 : 14123, "QVR", 0);
      EXPECT_EQ(t.GetText(QVR_IDC_STARTUP_TOOL), text.str());
      // A show value of 2 asks for the dialog one more time. It is already back at 1 when the
      // dialog opens, so a cancelled dialog does not leave the 2 behind.
      if (c.key && c.show == 2u) {
        EXPECT_EQ(Dword(show), 1u);  // written back before the dialog
      }
    });
    // The presses are added in the order a user would make them; OK or Cancel must come last
    // because it closes the dialog.
    if (c.tickRemember) e.Press(QVR_IDC_STARTUP_REMEMBER);
    if (c.press == QVR_IDC_STARTUP_TOOL || c.press == QVR_IDC_STARTUP_COPIES) e.Press(c.press);
    e.Press(c.press == IDCANCEL ? IDCANCEL : IDOK);
  }
  const bool tool = c.method == QVR_METHOD_PLOV;
  if (tool) DeclineCatalog();
  ASSERT_TRUE(StartDemo());
  EXPECT_EQ(doc_->GetBackupMethod(), c.method);
  EXPECT_TRUE(doc_->m_bMethodChosen);
  // One dialog for the method choice if the case has it, and one for the catalog if the tool was
  // chosen.
  EXPECT_EQ(Shown(ModalKind::Dialog), (c.dialog ? 1u : 0u) + (tool ? 1u : 0u));
  // Choosing must not create a missing key, even with the remember box ticked.
  EXPECT_EQ(plat::reg::KeyExists(Root::ClassesRoot, kQvrRegistryKey), c.key);
  EXPECT_EQ(Dword(show), c.showAfter);
  EXPECT_EQ(Dword(value), c.valueAfter);
}

// R7ShowTwoTicksRemember shows the whole path: release 3 reads the Ver7 pair, finds 2, and opens
// the dialog with copies preset and the remember box ticked. OK as shown then stores 0 and 1, so
// the next start would choose copies without asking. CancelLeavesCopies ends with copies although
// the tool was preset, and MissingShowValue opens the dialog although a choice is stored.
INSTANTIATE_TEST_SUITE_P(
    Cases, MethodChoice,
    ::testing::Values(
        MethodCase{"R8RememberedTool", 6, true, 0, 0, false, 0, false, 0, false, QVR_METHOD_PLOV, 0, 0},
        MethodCase{"R8RememberedCopies", 6, true, 0, 1, false, 0, false, 0, false, QVR_METHOD_COPIES, 0, 1},
        MethodCase{"R8RememberedMissing", 6, true, 0, std::nullopt, true, 0, false, 0, false, QVR_METHOD_PLOV, 0,
                   std::nullopt},
        MethodCase{"R7ShowTwoTicksRemember", 3, true, 2, std::nullopt, true, 1, true, 0, false, QVR_METHOD_COPIES, 0,
                   1},
        MethodCase{"R7ChooseTheUtility", 3, true, 1, std::nullopt, true, 1, false, QVR_IDC_STARTUP_TOOL, true,
                   QVR_METHOD_UTILITY, 0, 0},
        MethodCase{"MissingKeyWritesNothing", 6, false, std::nullopt, std::nullopt, true, 0, false,
                   QVR_IDC_STARTUP_COPIES, true, QVR_METHOD_COPIES, std::nullopt, std::nullopt},
        MethodCase{"CancelLeavesCopies", 6, true, 1, std::nullopt, true, 0, false, IDCANCEL, false,
                   QVR_METHOD_COPIES, 1, std::nullopt},
        MethodCase{"MissingShowValue", 7, true, std::nullopt, 0, true, 0, false, 0, false, QVR_METHOD_PLOV,
                   std::nullopt, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QvrDocTest, TheStartupDialogPaintsItsPicture) {
  // The release-8 picture, installed in the client home.
  QImage picture(24, 30, QImage::Format_RGB32);
  picture.fill(QColor(200, 30, 40));
  // The picture must be in place before the start, since the dialog loads it while opening. No
  // message 14103 is expected here for that reason.
  fs::create_directories(clientHome() + "/fenrod/admin");
  ASSERT_TRUE(picture.save(QString::fromStdString(clientHome() + "/fenrod/admin/o8.bmp"), "BMP"));
  responder().ExpectDialog(QVR_IDD_STARTUP).Call([&](plat::ui::ModalTarget& t) {
    // The callback runs while the dialog is open, so it is the active modal widget. A failed
    // ASSERT in here leaves the callback only, not the test.
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    const QImage shown = dialog->grab().toImage();  // painted as the screen would
    QLabel* control = nullptr;
    // The dialog has several labels; the one with a pixmap is the picture control after it has
    // been painted.
    for (QLabel* l : dialog->findChildren<QLabel*>())
      if (!l->pixmap().isNull()) control = l;
    ASSERT_NE(control, nullptr) << "no picture was painted";
    // The control's centre has to be turned into the dialog's coordinates, because the grabbed
    // image covers the whole dialog.
    const QPoint middle = control->mapTo(dialog, control->rect().center());
    EXPECT_EQ(shown.pixelColor(middle), QColor(200, 30, 40));
    // The picture fills the control's client rectangle.
    EXPECT_EQ(control->pixmap().size(), control->size());
    t.Screenshot("qvr_startup_dialog");
  }).Press(IDOK);
  DeclineCatalog();
  ASSERT_TRUE(StartDemo());
  EXPECT_NE(doc_->GetStartupBitmap(), nullptr);
}

TEST_F(QvrDocTest, ADamagedRegistryValueShowsTheDialog) {
  plat::reg::CreateKey(Root::ClassesRoot, kQvrRegistryKey);
  // Strings stored where numbers belong are not converted, not even "7" or "0". They count as
  // missing: the dialog opens, and the two settings fall back to 0 and 1.
  plat::reg::SetString(Root::ClassesRoot, kQvrRegistryKey, "ShowStartupDlgVer8", "zero");
  plat::reg::SetString(Root::ClassesRoot, kQvrRegistryKey, "PLovDebug", "7");
  plat::reg::SetString(Root::ClassesRoot, kQvrRegistryKey, "DeleteScriptFiles", "0");
  responder().ExpectMessage(14103);
  responder().ExpectDialog(QVR_IDD_STARTUP).Press(IDOK);
  DeclineCatalog();
  ASSERT_TRUE(StartDemo());
  EXPECT_EQ(doc_->GetBackupMethod(), QVR_METHOD_PLOV);
  EXPECT_EQ(doc_->GetPLovDebug(), 0u);
  EXPECT_EQ(doc_->GetDeleteScriptFiles(), 1u);
}

TEST_F(QvrDocTest, SetStartupDialogModeShowsASwitchedOffDialogOnceMore) {
  SetPair("ShowStartupDlgVer8", 0, "ShowStartupDlgVer8Value", 0);
  DeclineCatalog();
  ASSERT_TRUE(StartDemo());
  // Starts at a number the registry does not hold, so the check shows that the call really wrote
  // the earlier value.
  DWORD old = 99;
  doc_->SetStartupDialogMode(1, &old);
  EXPECT_EQ(old, 0u);
  // Asking for mode 1 while the dialog is switched off stores 2, the value that shows it once
  // more.
  EXPECT_EQ(Dword("ShowStartupDlgVer8"), 2u);
  // Passing the earlier value back undoes the change: 2 becomes 0 again, and old now receives the
  // 2.
  doc_->SetStartupDialogMode(old, &old);
  EXPECT_EQ(old, 2u);
  EXPECT_EQ(Dword("ShowStartupDlgVer8"), 0u);
}

TEST_F(QvrDocTest, SettingsAndTheirDefaults) {
  ASSERT_TRUE(StartWithMethod(QVR_METHOD_UTILITY));
  EXPECT_EQ(doc_->GetPLovDebug(), 0u);
  EXPECT_EQ(doc_->GetDeleteScriptFiles(), 1u);
  plat::reg::SetDword(Root::ClassesRoot, kQvrRegistryKey, "PLovDebug", 5);
  plat::reg::SetDword(Root::ClassesRoot, kQvrRegistryKey, "DeleteScriptFiles", 0);
  // The new values are seen without a restart, so the getters do not keep what they read at the
  // start.
  EXPECT_EQ(doc_->GetPLovDebug(), 5u);
  EXPECT_EQ(doc_->GetDeleteScriptFiles(), 0u);
  doc_->SetDebugMode(TRUE);
  // Debug mode changes the answer to 1 although the registry was set to 0 just above.
  EXPECT_EQ(doc_->GetDeleteScriptFiles(), 1u);
  doc_->OnCloseDocument();
  // Closing the document writes the catalog setting; the utility works without a catalog, hence 0.
  EXPECT_EQ(Dword("UseRecoverCatalog"), 0u);
  // Without a repository session no catalog logon can be read: said, and the text is left as it was.
  responder().ExpectMessage(12059);
  CString connect = "x";
  EXPECT_FALSE(doc_->GetCatalogConnectString(connect));
  EXPECT_EQ(connect, "x");
}

// The factory: the class of each type per method.
TEST_F(QvrDocTest, FactoryGivesTheClassOfEachTypeAndMethod) {
  Doubles doubles;
  struct Row {
    QvoType type;
    const char* plov;
    const char* copies;
    const char* utility;
  };
  // A null name means that the method makes no object of that type. Copies use classes from
  // outside the program for redo groups and members, and type 16387 gives QvoiDatabase with each
  // method when it is made new.
  const Row rows[] = {{2, "QvrControlfile", "QvrControlfile", "WvkControlfile"},
                      {3, "QvrChannel", nullptr, nullptr},
                      {4, "QvrJobsFolder", "QvrJobsFolder", "QvrJobsFolder"},
                      {6, "QvrStoredScript", nullptr, nullptr},
                      {9, "QvrRedoLogGroup", "QvorRedoLogGroup", "WvkRedoLogGroup"},
                      {10, "QvrRedoLogMember", "QvorRedoLogMember", "WvkRedoLogMember"},
                      {12, "QvrArchivedLog", nullptr, "WvkArchivedLog"},
                      {18, "QvrTablespace", "QvrTablespace", "WvkTablespace"},
                      {19, "QvrDatafile", "QvrDatafile", "WvkDatafile"},
                      {16387, "QvoiDatabase", "QvoiDatabase", "QvoiDatabase"},
                      {11, nullptr, nullptr, nullptr}};
  auto classOf = [](QvoSessObject* o) -> std::string {
    if (!o) return "none";
    // The double is looked for first; the other casts recognise the real classes, which are not
    // registered through the table of doubles.
    if (auto* d = dynamic_cast<TestDouble*>(o)) return d->cls_;
    if (dynamic_cast<QvorRedoLogGroup*>(o)) return "QvorRedoLogGroup";
    if (dynamic_cast<QvorRedoLogMember*>(o)) return "QvorRedoLogMember";
    if (dynamic_cast<QvoiDatabase*>(o)) return "QvoiDatabase";
    return "?";
  };
  for (int method : {QVR_METHOD_PLOV, QVR_METHOD_COPIES, QVR_METHOD_UTILITY}) {
    SCOPED_TRACE(method);
    // The document goes before its settings do. Each round then starts from an empty key and
    // release 6, so that nothing stays from the method before.
    doc_.reset();
    plat::reg::DeleteKey(Root::ClassesRoot, kQvrRegistryKey);
    plat::srv::sim::SetReleaseCode("DEMO", 6);
    ASSERT_TRUE(StartWithMethod(method));
    for (const Row& r : rows) {
      const char* want = method == QVR_METHOD_PLOV ? r.plov : method == QVR_METHOD_UTILITY ? r.utility : r.copies;
      // Cleared for each type, so that the line looked for below can only come from this call.
      plat::ui::ClearTrace();
      std::unique_ptr<QvoSessObject> o(doc_->CreateNewSessObject(r.type));
      EXPECT_EQ(classOf(o.get()), want ? want : "none") << "type " << r.type;
      if (o) {
        EXPECT_EQ(o->GetType(), r.type);
      }
      if (!want) {
        // Under the copies method the trace names QvbDoc, as that method has a factory function of
        // its own.
        std::string expect = std::string(method == QVR_METHOD_COPIES ? "QvbDoc" : "QvrDoc") +
                             "::CreateNewSessObject got an unknown QVO type";
        auto lines = plat::ui::TraceLines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), expect), lines.end()) << "type " << r.type;
      }
    }
    // Copies of a source, by its type.
    for (QvoType t : {3, 9, 10, 18, 19, 16387}) {
      // The source calls itself "source", a name that is not registered, so the copy's class can
      // only be found by the type.
      TestDouble source("source", t);
      std::unique_ptr<QvoSessObject> copy(doc_->CreateNewSessObject(&source));
      std::string got = classOf(copy.get());
      if (t == 3 && method != QVR_METHOD_PLOV) {
        EXPECT_EQ(got, "none");
      } else if (t == 16387) {
        // Copying gives the program's own database class, while making a new object of the same
        // type gave QvoiDatabase above.
        EXPECT_EQ(got, method == QVR_METHOD_UTILITY ? "WvkDatabase" : "QvrDatabase");
      } else if ((t == 9 || t == 10) && method == QVR_METHOD_COPIES) {
        EXPECT_EQ(got, "none");  // the outside redo values copy only their own kind
      } else {
        ASSERT_NE(copy, nullptr) << t;
        // The cast holds because each class reached in this branch was registered as a double.
        EXPECT_TRUE(static_cast<TestDouble*>(copy.get())->copied_) << t;
      }
    }
    // Mounted: no tablespace or datafile objects, no message; copies still copy.
    plat::srv::sim::SetInstanceState("DEMO", plat::srv::InstanceState::Mounted);
    doc_->RefreshDatabaseStatus();
    plat::ui::ClearTrace();
    EXPECT_EQ(std::unique_ptr<QvoSessObject>(doc_->CreateNewSessObject(18)), nullptr);
    EXPECT_EQ(std::unique_ptr<QvoSessObject>(doc_->CreateNewSessObject(19)), nullptr);
    // An empty trace sets this case apart from an unknown type, which also gives no object but
    // says so.
    EXPECT_TRUE(plat::ui::TraceLines().empty());
    TestDouble ts("source", 18);
    EXPECT_NE(std::unique_ptr<QvoSessObject>(doc_->CreateNewSessObject(&ts)), nullptr);
    // Opened again for the next round, whose logon and type checks expect an open database.
    plat::srv::sim::SetInstanceState("DEMO", plat::srv::InstanceState::Open);
  }
}

TEST_F(QvrDocTest, AClassNotYetThereGivesNoObject) {
  ASSERT_TRUE(StartWithMethod(QVR_METHOD_PLOV));
  plat::ui::ClearTrace();
  // No doubles are registered in this test, so the factory does not find the name and the document
  // passes on a null object.
  EXPECT_EQ(std::unique_ptr<QvoSessObject>(doc_->CreateNewSessObject(2)), nullptr);
  auto lines = plat::ui::TraceLines();
  ASSERT_FALSE(lines.empty());
  // The first trace line has to name the class that was looked for, which tells a maintainer what
  // was not registered.
  EXPECT_NE(lines[0].find("QvrControlfile"), std::string::npos);
}

TEST_F(QvrDocTest, RefreshSendsHint2038) {
  ASSERT_TRUE(StartWithMethod(QVR_METHOD_PLOV));
  std::vector<LPARAM> hints;
  // The listener writes into a local vector, which must exist for as long as the document sends
  // updates.
  doc_->AddUpdateListener([&](CView*, LPARAM h, CObject* o) {
    hints.push_back(h);
    EXPECT_EQ(o, nullptr);
  });
  doc_->Refresh();
  // Comparing the whole vector shows that Refresh sends one update and no second one.
  EXPECT_EQ(hints, std::vector<LPARAM>{2038});
}

}  // namespace
