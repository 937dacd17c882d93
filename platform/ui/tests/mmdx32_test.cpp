// The schedule control: the strings it takes and gives, and the entries a
// user makes in it.
#include "plat/ui/mmdx32.h"

#include <gtest/gtest.h>

#include "plat/ui/cdialog.h"
#include "uitestsupport.h"

namespace {

// The ids here tie the test together: 600 is the number given to the CDialog constructor and to
// ExpectDialog, and 7051 is the placeholder that DoDataExchange binds to the control member.
// Change one and its partners must change too.
const char* kScript = R"(DIALOG 600 0 0 260 180 "Schedule"
FONT 8 "MS Sans Serif"
CONTROL PLACEHOLDER 7051 7 7 246 146 ""
CONTROL BUTTON 1 148 159 50 14 "OK" BS_DEFPUSHBUTTON
CONTROL BUTTON 2 203 159 50 14 "Cancel"
END
)";

// Host dialog for the control. The tests use the control from Call steps, which run while DoModal
// is under way, because its window exists just for that time.
class ScheduleDlg : public CDialog {
 public:
  ScheduleDlg() : CDialog(600) {}
  void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, 7051, control); }
  BOOL OnInitDialog() override {
    // As in MFC, the base call runs DoDataExchange, which attaches the control member. It has to
    // come before the property calls below, which need an attached control.
    CDialog::OnInitDialog();
    // This text shows up again in the offset label, which a later test expects to read "(local
    // time is GMT +5.5)".
    control.SetTextProperty(MMDX32_DISPID_GMTOFFSET, "+5.5");
    control.SetFlagProperty(MMDX32_DISPID_OFFERGMT, TRUE);
    control.SetFlagProperty(MMDX32_DISPID_READONLY, FALSE);
    return TRUE;
  }
  // The control's schedule, or the error code after a colon.
  std::string Get() {
    // Starts as null so the failure branch can check that GetSchedule handed back no string.
    BSTR text = nullptr;
    if (!control.GetSchedule(&text)) {
      EXPECT_EQ(text, nullptr);
      // A schedule begins with a slash, so the leading colon keeps an error from being mistaken
      // for one. The cast prints the signed code as unsigned decimal, and the expected strings are
      // built the same way.
      return ":" + std::to_string(uint32_t(control.GetLastErrorCode()));
    }
    std::string s = plat::ole::ToUtf8(text);
    // The caller owns the returned BSTR, so it is freed here, after its text has been copied into
    // s.
    SysFreeString(text);
    // A successful read must also leave the error code at zero, even straight after a refused
    // PutSchedule.
    EXPECT_EQ(control.GetLastErrorCode(), 0);
    return s;
  }
  Mmdx32 control;
};

class ScheduleControl : public plat::ui::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Register(kScript);
  }
};

TEST(ScheduleStrings, BadTextsAreRefusedWithTheirCodeAndNothingBeyondTheirEnd) {
  // Some rows pin down which fault is reported when there are several: "/R=O/SD=2027010" has a
  // short date and no start time, and the date wins. Others sit at the edge of a range: 24:00,
  // minute 60, February 30, weekday 7, month days 0 and 32, and an end one minute before the
  // start.
  struct Case {
    const char* text;
    SCODE code;
  } cases[] = {
      {"", MMDX32_E_NOTSCHEDULE},
      {"/R", MMDX32_E_NOTSCHEDULE},
      {"/R=", MMDX32_E_NOTSCHEDULE},
      {"/R=X/SD=20270105/ST=06:30", MMDX32_E_NOTSCHEDULE},
      {"/R=I/", MMDX32_E_NOTSCHEDULE},
      {"/R=I/SD=20270105", MMDX32_E_NOTSCHEDULE},
      {"R=I", MMDX32_E_NOTSCHEDULE},
      {"/R=O", MMDX32_E_STARTDATE},
      {"/R=O/SD=2027010", MMDX32_E_STARTDATE},
      {"/R=O/SD=20271305/ST=06:30", MMDX32_E_STARTDATE},
      {"/R=O/SD=20270230/ST=06:30", MMDX32_E_STARTDATE},
      {"/R=O/SD=20270105", MMDX32_E_STARTTIME},
      {"/R=O/SD=20270105/ST=24:00", MMDX32_E_STARTTIME},
      {"/R=O/SD=20270105/ST=6:30", MMDX32_E_STARTTIME},
      {"/R=O/SD=20270105/ST=06:30/ED=2027010", MMDX32_E_ENDDATE},
      {"/R=O/SD=20270105/ST=06:30/ET=07:00", MMDX32_E_ENDTIME},
      {"/R=O/SD=20270105/ST=06:30/ED=20270105/ET=06:60", MMDX32_E_ENDTIME},
      {"/R=O/SD=20270105/ST=06:30/ED=20270105/ET=06:29", MMDX32_E_ENDBEFORESTART},
      {"/R=O/SD=20270105/ST=06:30/ED=20270104", MMDX32_E_ENDBEFORESTART},
      {"/R=D/SD=20270105/ST=06:30", MMDX32_E_INTERVAL},
      {"/R=D/IN=00/SD=20270105/ST=06:30", MMDX32_E_INTERVAL},
      {"/R=D/IN=3/SD=20270105/ST=06:30", MMDX32_E_INTERVAL},
      {"/R=H/IN=00:00/SD=20270105/ST=06:30", MMDX32_E_INTERVAL},
      {"/R=H/IN=02:75/SD=20270105/ST=06:30", MMDX32_E_INTERVAL},
      {"/R=O/IN=02/SD=20270105/ST=06:30", MMDX32_E_INTERVAL},
      {"/R=W/SD=20270105/ST=06:30", MMDX32_E_DAYS},
      {"/R=W/DAY=7/SD=20270105/ST=06:30", MMDX32_E_DAYS},
      {"/R=W/DAY=1,,3/SD=20270105/ST=06:30", MMDX32_E_DAYS},
      {"/R=W/DAY=1,/SD=20270105/ST=06:30", MMDX32_E_DAYS},
      {"/R=M/DAY=0/SD=20270105/ST=06:30", MMDX32_E_DAYS},
      {"/R=M/DAY=32/SD=20270105/ST=06:30", MMDX32_E_DAYS},
      {"/R=D/DAY=1/IN=02/SD=20270105/ST=06:30", MMDX32_E_DAYS},
      {"/R=O/SD=20270105/ST=06:30/", MMDX32_E_ITEM},
      {"/R=O//SD=20270105/ST=06:30", MMDX32_E_ITEM},
      {"/R=OX/SD=20270105/ST=06:30", MMDX32_E_ITEM},
      {"/R=O/SD=20270105/SD=20270106/ST=06:30", MMDX32_E_ITEM},
      {"/R=O/SD=20270105/ST=06:30/GMT/GMT", MMDX32_E_ITEM},
      {"/R=O/SD=20270105/ST=06:30/XX=1", MMDX32_E_ITEM},
      {"/R=O/SD=20270105/ST=06:30/GMTX", MMDX32_E_ITEM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The text is handed over without a terminator of its own.
    const std::string text(c.text);
    plat::ui::ScheduleFields f;
    // 'Z' is not a kind used in the table, so a parser that wrote the kind before finding the
    // fault would be caught below.
    f.kind = 'Z';
    EXPECT_EQ(uint32_t(plat::ui::ParseSchedule(std::string_view(text.data(), text.size()), &f)), uint32_t(c.code));
    EXPECT_EQ(f.kind, 'Z');  // untouched
  }
}

// The last row shows the reordering: DAY=6,0 comes back as DAY=0,6, placed before the start date,
// and GMT moves to the end.
TEST_F(ScheduleControl, SchedulesComeBackByteForByteInTheControlsOrder) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"/R=I", "/R=I"},
      {"/R=O/SD=20270105/ST=06:30", "/R=O/SD=20270105/ST=06:30"},
      {"/R=D/IN=03/SD=20270105/ST=06:30/ED=20270301", "/R=D/IN=03/SD=20270105/ST=06:30/ED=20270301"},
      {"/R=H/IN=02:30/SD=20270105/ST=06:30/ED=20270301/ET=18:00/GMT",
       "/R=H/IN=02:30/SD=20270105/ST=06:30/ED=20270301/ET=18:00/GMT"},
      {"/R=W/DAY=1,3,5/SD=20270105/ST=23:59", "/R=W/DAY=1,3,5/SD=20270105/ST=23:59"},
      {"/R=M/DAY=1,15,31/SD=20270105/ST=00:00", "/R=M/DAY=1,15,31/SD=20270105/ST=00:00"},
      // Items after the kind in any order; the control writes its own.
      {"/R=W/GMT/ST=06:30/SD=20270105/DAY=6,0", "/R=W/DAY=0,6/SD=20270105/ST=06:30/GMT"},
  };
  ScheduleDlg dlg;
  std::vector<std::string> got;
  responder()
      .ExpectDialog(600)
      .Call([&](plat::ui::ModalTarget&) {
        for (const Case& c : cases) {
          EXPECT_TRUE(dlg.control.PutSchedule(c.in)) << c.in;
          got.push_back(dlg.Get());
        }
        // A refused text leaves the entries as they were.
        EXPECT_FALSE(dlg.control.PutSchedule("/R=D/IN=00/SD=20270105/ST=06:30"));
        // Read the code before calling Get, which succeeds here and expects the code to be zero
        // afterwards.
        EXPECT_EQ(uint32_t(dlg.control.GetLastErrorCode()), uint32_t(MMDX32_E_INTERVAL));
        got.push_back(dlg.Get());
      })
      .Press(IDOK);
  dlg.DoModal();
  // Seven cases plus the read after the refusal make eight entries. The assertion stops the test
  // if the script fell short, since the loop below would then index past the end of got.
  ASSERT_EQ(got.size(), std::size(cases) + 1);
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(got[i], cases[i].out);
  // The last accepted text was that of the final row, so that is what must survive the refusal.
  EXPECT_EQ(got.back(), std::string(cases[std::size(cases) - 1].out));
}

TEST_F(ScheduleControl, TheUsersEntriesMakeTheStringOrTheReasonTheyDoNot) {
  using namespace plat::ui;
  ScheduleDlg dlg;
  std::string daily, weekly, noDays, badStart, ended, offset;
  // Entries carry over from step to step. Box 4 is ticked again before the seven-digit date goes
  // in, so the date is the sole fault, and the good date is restored before an end date one day
  // earlier is tried.
  responder()
      .ExpectDialog(600)
      .Select(kScheduleRepeat, 2)  // every few days
      .SetText(kScheduleInterval, "03")
      .SetText(kScheduleStartDate, "20270105")
      .SetText(kScheduleStartTime, "06:30")
      .Call([&](ModalTarget& t) {
        daily = dlg.Get();
        offset = t.GetText(kScheduleOffset);
      })
      .Select(kScheduleRepeat, 4)  // weekly
      .SetCheck(kScheduleWeekDay0 + 1, 1)
      .SetCheck(kScheduleWeekDay0 + 4, 1)
      .Call([&](ModalTarget&) { weekly = dlg.Get(); })
      .SetCheck(kScheduleWeekDay0 + 1, 0)
      .SetCheck(kScheduleWeekDay0 + 4, 0)
      .Call([&](ModalTarget&) { noDays = dlg.Get(); })
      .SetCheck(kScheduleWeekDay0 + 4, 1)
      .SetText(kScheduleStartDate, "2027015")
      .Call([&](ModalTarget&) { badStart = dlg.Get(); })
      .SetText(kScheduleStartDate, "20270105")
      .SetCheck(kScheduleEnd, 1)
      .SetText(kScheduleEndDate, "20270104")
      .Call([&](ModalTarget&) { ended = dlg.Get(); })
      .Press(IDOK);
  dlg.DoModal();
  EXPECT_EQ(daily, "/R=D/IN=03/SD=20270105/ST=06:30");
  // The interval of 03 is still in its field from the daily step, yet it must not appear in a
  // weekly string.
  EXPECT_EQ(weekly, "/R=W/DAY=1,4/SD=20270105/ST=06:30");
  EXPECT_EQ(noDays, ":" + std::to_string(uint32_t(MMDX32_E_DAYS)));
  EXPECT_EQ(badStart, ":" + std::to_string(uint32_t(MMDX32_E_STARTDATE)));
  EXPECT_EQ(ended, ":" + std::to_string(uint32_t(MMDX32_E_ENDBEFORESTART)));
  EXPECT_EQ(offset, "(local time is GMT +5.5)");
}

TEST_F(ScheduleControl, ReadOnlyShowsTheScheduleWithoutLettingItChange) {
  ScheduleDlg dlg;
  // Starts as true so the final check fails if the Call step never runs.
  bool enabled = true;
  responder()
      .ExpectDialog(600)
      .Call([&](plat::ui::ModalTarget& t) {
        dlg.control.PutSchedule("/R=D/IN=03/SD=20270105/ST=06:30");
        // Set after PutSchedule, so the test covers locking a control that already holds a
        // schedule: the interval field keeps its "03" but is disabled.
        dlg.control.SetFlagProperty(MMDX32_DISPID_READONLY, TRUE);
        EXPECT_EQ(t.GetText(plat::ui::kScheduleInterval), "03");
        enabled = dlg.GetDlgItem(plat::ui::kScheduleInterval)->IsWindowEnabled();
        EXPECT_TRUE(dlg.control.GetFlagProperty(MMDX32_DISPID_READONLY));
        t.Screenshot("mmdx32_readonly");
      })
      .Press(IDOK);
  dlg.DoModal();
  EXPECT_FALSE(enabled);
}

}  // namespace
