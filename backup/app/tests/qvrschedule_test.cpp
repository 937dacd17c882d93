// The schedule hosts: the GMT offset text, the schedule dialogs with the
// schedule control, and the boxes built from the control's errors.
#include <gtest/gtest.h>

#include <memory>

#include "plat/admin/qvxadbapp.h"
#include "plat/ui/trace.h"
#include "qvrbackupobject.h"
#include "qvrgmtoffset.h"
#include "qvrmessages.h"
#include "qvrscheduledlg.h"
#include "uitestsupport.h"

namespace {

using namespace plat::ui;

// Follows a schedule string from a backup object through the schedule dialogs and back, and checks
// how time zones and the control's error codes turn into text. A dialog shows the object's stored
// schedule and writes the control's version back on OK; a refused schedule raises a message box
// whose answer decides what happens next. Since DoModal returns only when the dialog closes, the
// key presses and box answers are queued on the responder beforehand, and values seen inside are
// copied to locals for checking afterwards. The fixture starts the application object for each
// test and drops it before the base tear-down.
std::string Msg(UINT n) { return GetAppMessage(n).str(); }

// Both parts must stand in the same traced line, so a failed check from another source does not
// count. Callers clear the trace first to judge one call alone.
bool CheckFailed(const char* source) {
  for (const std::string& l : TraceLines())
    if (l.find("Assertion failed") != std::string::npos && l.find(source) != std::string::npos) return true;
  return false;
}

class QvrSchedule : public plat::ui::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    app_ = std::make_unique<QvxaDBApp>();
    app_->InitInstance("qvrr", "nuv");
  }
  void TearDown() override {
    app_.reset();
    UiTest::TearDown();
  }
  std::unique_ptr<QvxaDBApp> app_;
};

// The offset in minutes is minus the sum of the bias and the one extra bias that the state
// selects. It is shown in hours, with .5 for a remainder of 30: a bias of -330 gives 330 minutes,
// so +5.5. Any other remainder is dropped and reported as a failed check, while the call still
// returns TRUE: -480 with -15 gives 495 minutes, so +8 with 15 left over.
TEST_F(QvrSchedule, TheOffsetIsMinusTheBiasWithTheStandardOrDaylightBias) {
  struct Case {
    LONG bias, standard, daylight;
    DWORD state;
    const char* text;
    bool failedCheck;
  } cases[] = {
      {-330, 0, 0, TIME_ZONE_ID_UNKNOWN, "+5.5", false},  // UTC+5:30
      {210, 0, 0, TIME_ZONE_ID_UNKNOWN, "-3.5", false},   // UTC-3:30
      {0, 0, 0, TIME_ZONE_ID_UNKNOWN, "+0", false},       // UTC
      {-60, 0, -60, TIME_ZONE_ID_DAYLIGHT, "+2", false},  // UTC+1 in daylight time
      {-60, 0, -60, TIME_ZONE_ID_STANDARD, "+1", false},  // the same zone in standard time
      {300, 0, -60, TIME_ZONE_ID_DAYLIGHT, "-4", false},
      {300, 0, -60, TIME_ZONE_ID_UNKNOWN, "-5", false},   // neither: the plain bias
      {-480, -15, 0, TIME_ZONE_ID_STANDARD, "+8", true},  // 8:15, a quarter hour
      {-345, 0, 0, TIME_ZONE_ID_UNKNOWN, "+5", true},     // UTC+5:45
      {-20, 0, 0, TIME_ZONE_ID_UNKNOWN, "+0", true},      // not a whole quarter hour
      {570, 0, 0, TIME_ZONE_ID_UNKNOWN, "-9.5", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ClearTrace();
    TIME_ZONE_INFORMATION zone;
    zone.Bias = c.bias;
    zone.StandardBias = c.standard;
    zone.DaylightBias = c.daylight;
    // The old content must be replaced, not appended to.
    CString text = "stale";
    EXPECT_TRUE(QvrMakeGmtOffsetText(zone, c.state, text, "qvrschpg"));
    EXPECT_EQ(text.str(), c.text);
    EXPECT_EQ(CheckFailed("qvrschpg"), c.failedCheck);
  }
}

TEST_F(QvrSchedule, TheSystemsTimeZoneGivesTheText) {
  // TZ strings count hours west of Greenwich as positive, so their sign is the reverse of the
  // text's: IST-5:30 lies east and gives +5.5.
  struct Case {
    const char* tz;
    const char* text;
  } cases[] = {{"IST-5:30", "+5.5"},
               {"NST3:30", "-3.5"},
               {"UTC0", "+0"},
               {"EST5", "-5"},
               // daylight time the whole year through: two hours east.
               {"XST-1XDT-2,J1/0,J365/24", "+2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tz);
    SetEnv("TZ", c.tz);
    CString text;
    EXPECT_TRUE(QvrScheduleHost::MakeTimeZoneText(text));
    EXPECT_EQ(text.str(), c.text);
  }
}

TEST_F(QvrSchedule, ControlErrorsNameTheirMessages) {
  // The codes do not map to messages in numeric order, so each pair is listed. Codes without a
  // message of their own, such as 5 or 0x800A03F1, share 8508. Zero is no error at all: it gives
  // message 0 and a failed check.
  struct Case {
    uint32_t code;
    UINT message;
  } cases[] = {{0x800A03E8u, 8504}, {0x800A03E9u, 8505}, {0x800A03EAu, 8503}, {0x800A03EBu, 8500},
               {0x800A03ECu, 8501}, {0x800A03EDu, 8506}, {0x800A03EEu, 8502}, {0x800A03F0u, 8507},
               {0x800A03EFu, 8508}, {5u, 8508},          {0x800A03F1u, 8508}};
  for (const Case& c : cases) EXPECT_EQ(QvrScheduleHost::ScheduleErrorMessage(SCODE(c.code)), c.message) << c.code;
  ClearTrace();
  EXPECT_EQ(QvrScheduleHost::ScheduleErrorMessage(0), 0u);
  EXPECT_TRUE(CheckFailed("qvrschpg"));
  // Every message the control's errors and boxes use is in the message file.
  for (UINT n = 8500; n <= 8511; ++n) EXPECT_EQ(GetAppMessage(n).Find("QVR-"), -1) << n;
}

TEST_F(QvrSchedule, OkStoresTheControlsScheduleAndARefusedOneKeepsTheDialogOpen) {
  SetEnv("TZ", "IST-5:30");
  QvrBackupObject object;
  ASSERT_EQ(object.GetSchedule(), "/R=I");
  QvrScheduleDlg dlg(&object);
  // A box is made of a fixed lead-in, the detail for the error and a closing line. Here that line
  // is 8511, which goes with the Yes/No question; the box for a refused stored schedule ends with
  // 8510 and has only OK.
  const std::string refused = "The schedule cannot be used: " + Msg(8506) + "\r\n" + Msg(8511);
  std::string offset, intervalAfterYes, shownAfterNo;
  // OK is pressed three times in one run of the dialog. Interval 00 is refused twice: No keeps the
  // entries as typed, Yes brings back the stored schedule, shown as Immediately. That resets the
  // fields, so all of them are entered again, now with interval 03, and the third OK closes the
  // dialog.
  responder()
      .ExpectDialog(QVR_IDD_SCHEDULE)
      .Call([&](ModalTarget& t) {
        offset = t.GetText(kScheduleOffset);
        EXPECT_EQ(t.GetText(kScheduleRepeat), "Immediately");
        t.Screenshot("qvr_dialog_67");
      })
      .Select(kScheduleRepeat, 2)
      .SetText(kScheduleInterval, "00")
      .SetText(kScheduleStartDate, "20270105")
      .SetText(kScheduleStartTime, "06:30")
      .Press(IDOK)  // No: the entries stay
      .Call([&](ModalTarget& t) { shownAfterNo = t.GetText(kScheduleInterval); })
      .Press(IDOK)  // Yes: back to the stored schedule
      .Call([&](ModalTarget& t) { intervalAfterYes = t.GetText(kScheduleRepeat); })
      .Select(kScheduleRepeat, 2)
      .SetText(kScheduleInterval, "03")
      .SetText(kScheduleStartDate, "20270105")
      .SetText(kScheduleStartTime, "06:30")
      .Press(IDOK);
  responder().ExpectMessage(8509).Answer(IDNO);
  responder().ExpectMessage(8509).Answer(IDYES);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(offset, "(local time is GMT +5.5)");
  EXPECT_EQ(shownAfterNo, "00");
  EXPECT_EQ(intervalAfterYes, "Immediately");
  EXPECT_EQ(object.GetSchedule(), "/R=D/IN=03/SD=20270105/ST=06:30");
  auto shown = responder().Shown();
  int boxes = 0;
  for (const ModalInfo& m : shown)
    if (m.kind == ModalKind::MessageBox) {
      ++boxes;
      EXPECT_EQ(m.text, refused);
      // The second button is the default, so pressing Enter without reading answers No and loses
      // none of the entries.
      EXPECT_EQ(m.style, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    }
  EXPECT_EQ(boxes, 2);
}

TEST_F(QvrSchedule, CancelLeavesTheObjectsSchedule) {
  QvrBackupObject object;
  object.SetSchedule("/R=O/SD=20270105/ST=06:30");
  QvrScheduleDlg dlg(&object);
  std::string start;
  responder()
      .ExpectDialog(QVR_IDD_SCHEDULE)
      .Call([&](ModalTarget& t) { start = t.GetText(kScheduleStartDate); })
      .SetText(kScheduleStartDate, "20280101")
      .Press(IDCANCEL);
  // The start date was edited before Cancel, so an unchanged object shows that edits stay in the
  // dialog until OK.
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(start, "20270105");
  EXPECT_EQ(object.GetSchedule(), "/R=O/SD=20270105/ST=06:30");
}

TEST_F(QvrSchedule, AStoredScheduleTheControlRefusesIsReportedAndReplacedByImmediately) {
  // Each stored string is refused for a different reason, so each must bring its own detail
  // message: a zero interval, an empty string, a missing start time, a trailing slash and an
  // incomplete end date.
  struct Case {
    const char* stored;
    UINT detail;
  } cases[] = {{"/R=D/IN=00/SD=20270105/ST=06:30", 8506},
               {"", 8504},
               {"/R=O/SD=20270105", 8503},
               {"/R=O/SD=20270105/ST=06:30/", 8507},
               {"/R=O/SD=20270105/ST=06:30/ED=2027", 8500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    QvrBackupObject object;
    object.SetSchedule(c.stored);
    QvrScriptScheduleDlg dlg(&object);
    std::string kind;
    responder().ExpectMessage(8509).Answer(IDOK);
    responder()
        .ExpectDialog(QVR_IDD_SCRIPT_SCHEDULE)
        .Call([&](ModalTarget& t) {
          kind = t.GetText(kScheduleRepeat);
          t.Screenshot("qvr_dialog_30375");
          // Nothing is written into the object until it is stored.
          EXPECT_EQ(object.GetSchedule(), c.stored);
        })
        .Press(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(kind, "Immediately");
    // OK stores what the control shows by then, so the refused string is replaced for good.
    EXPECT_EQ(object.GetSchedule(), "/R=I");
    ModalInfo box;
    // Keeps the last message box in the list, so the one read belongs to this case even if earlier
    // ones are still listed.
    for (const ModalInfo& m : responder().Shown())
      if (m.kind == ModalKind::MessageBox) box = m;
    EXPECT_EQ(box.text, "The schedule cannot be used: " + Msg(c.detail) + "\r\n" + Msg(8510));
    EXPECT_EQ(box.style, MB_OK);
  }
}

}  // namespace
