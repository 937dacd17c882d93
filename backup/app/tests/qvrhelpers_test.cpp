// Message helpers, the older utility's lists and the date and time entries.
#include <gtest/gtest.h>

#include <ctime>

#include "cwvkstringlist.h"
#include "plat/ui/cdialog.h"
#include "plat/ui/messagebox.h"
#include "plat/ui/trace.h"
#include "qvrmessages.h"
#include "qvrschedulesummary.h"
#include "uitestsupport.h"
#include "wvkdatectrl.h"

namespace {

// The body is empty because the tests need no set-up beyond what UiTest does. The schedule summary
// test further down stands outside the unnamed namespace and still finds this class, as both are
// in one translation unit.
class QvrHelpers : public plat::ui::testing::UiTest {};

TEST_F(QvrHelpers, GetAppMessageFindsEveryNumberTheProgramUses) {
  for (UINT n : {9004u, 12016u, 12028u, 12029u, 12057u, 12058u, 12059u, 14096u, 14103u, 14122u, 14123u, 14124u,
                 14141u, 14142u, 14143u, 14144u, 14173u, 14184u, 14218u}) {
    // Cleared on each pass, so that the check for an empty trace speaks for this number alone and
    // not for an earlier one.
    plat::ui::ClearTrace();
    QvxnString s = GetAppMessage(n);
    EXPECT_FALSE(s.IsEmpty()) << n;
    // An unknown number also gives a text that is not empty, "QVR-" and the number, so the check
    // above would not notice a missing message without this one.
    EXPECT_EQ(s.Find("QVR-"), -1) << n;
    EXPECT_EQ(s.GetMessageNumber(), n);
    EXPECT_TRUE(plat::ui::TraceLines().empty()) << n;
  }
}

TEST_F(QvrHelpers, AnUnknownMessageNumberIsAClearError) {
  plat::ui::ClearTrace();
  EXPECT_EQ(GetAppMessage(99999), "QVR-99999");
  auto lines = plat::ui::TraceLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "GetAppMessage: the message file \"QVR\" has no message 99999");
}

// The window system's box answers 0 only when it cannot show itself; the
// stand-in then falls back to standard error with the default button, so
// what shows here is the answer and the help context passing through.
TEST_F(QvrHelpers, AppMessageBoxHandsOnTheAnswerAndTheHelpContext) {
  // The responder has to step aside so that the backend set below gets the boxes. The end of the
  // test undoes both steps: it empties the backend, then installs the failing responder again.
  responder().Uninstall();
  for (int answer : {IDYES, IDNO}) {
    // The backend keeps a reference to this counter, which lives for one pass. The next pass
    // replaces the backend and the line after the loop empties it, so no box can reach a dead
    // counter.
    size_t calls = 0;
    plat::ui::SetMessageBoxBackend([&](const plat::ui::MessageBoxRequest& r) {
      EXPECT_EQ(r.helpId, 77u);
      EXPECT_EQ(r.text, "Continue?");
      ++calls;
      return answer;
    });
    EXPECT_EQ(AppMessageBox("Continue?", MB_YESNO, 77), answer);
    EXPECT_EQ(calls, 1u);
  }
  plat::ui::SetMessageBoxBackend({});
  plat::ui::testing::InstallFailingResponder();
}

TEST_F(QvrHelpers, StringListFindAndGetAt) {
  CWvkStringList l;
  EXPECT_EQ(l.Find("a"), -1);
  l.AddTail("a");
  l.AddTail("b");
  l.AddTail("b");
  // With a, b, b in the list, Find gives 1, the first of the two equal entries, while GetAt(2)
  // reaches the second. The search tells "B" from "b".
  EXPECT_EQ(l.Find("b"), 1);
  EXPECT_EQ(l.Find("B"), -1);
  EXPECT_EQ(l.GetAt(2), "b");
  std::unique_ptr<CObject> made(CRuntimeClass::CreateObject("CWvkStringList"));
  EXPECT_NE(dynamic_cast<CWvkStringList*>(made.get()), nullptr);
  std::unique_ptr<CObject> mux(CRuntimeClass::CreateObject("CWvkMuxList"));
  EXPECT_NE(dynamic_cast<CWvkMuxList*>(mux.get()), nullptr);
}

TEST_F(QvrHelpers, MuxListCopyMakesNewGroupsAndLeavesTheOldOnes) {
  // These lists live on the stack and the mux lists take their addresses. A Copy that deleted the
  // group it drops would therefore delete a stack object.
  CWvkStringList g1, g2, old;
  for (const char* f : {"a1", "a2", "a3"}) g1.AddTail(f);
  for (const char* f : {"b1", "b2", "b3"}) g2.AddTail(f);
  old.AddTail("old");
  CWvkMuxList source, target;
  source.AddTail(&g1);
  source.AddTail(&g2);
  target.AddTail(&old);
  target.Copy(source);
  ASSERT_EQ(target.GetCount(), 2);
  // Two groups have the indexes 0 and 1. One past the end and one before the start both answer
  // with null, so a caller can test the result instead of the range.
  EXPECT_EQ(target.GetGroupAt(2), nullptr);
  EXPECT_EQ(target.GetGroupAt(-1), nullptr);
  const char* names[2][3] = {{"a1", "a2", "a3"}, {"b1", "b2", "b3"}};
  for (int g = 0; g < 2; ++g) {
    CWvkStringList* group = target.GetGroupAt(g);
    ASSERT_NE(group, nullptr);
    EXPECT_NE(group, source.GetGroupAt(g));
    ASSERT_EQ(group->GetCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(group->GetAt(i), names[g][i]);
  }
  EXPECT_EQ(old.GetAt(0), "old");  // not deleted
  // The groups belong to whoever made them: here the test.
  std::unique_ptr<CWvkStringList> n0(target.GetGroupAt(0)), n1(target.GetGroupAt(1));
  // Taking the groups off the list does not delete them: n0 still counts its three names
  // afterwards, and the two unique_ptrs free the groups.
  target.RemoveAllGroups();
  EXPECT_EQ(target.GetCount(), 0);
  EXPECT_EQ(n0->GetCount(), 3);
}

TEST_F(QvrHelpers, DateAndTimeEntriesShowTheLocalTime) {
  Register(R"(DIALOG 960 0 0 150 60 "When"
CONTROL EDIT 9601 7 7 80 12 ""
CONTROL EDIT 9602 7 25 80 12 ""
END
)");
  struct tm t {};
  // A struct tm counts years from 1900 and months from 0, so 99 and 11 stand for December 1999,
  // which the entries must give back as 1999 and 12.
  t.tm_year = 99;
  t.tm_mon = 11;
  t.tm_mday = 31;
  t.tm_hour = 23;
  t.tm_min = 59;
  t.tm_sec = 59;
  // A negative value leaves it to mktime to find out whether daylight saving time applies at that
  // local time.
  t.tm_isdst = -1;
  const time_t when = mktime(&t);
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  CDialog dlg(960);
  WvkDateCtrl date;
  WvkTimeCtrl time;
  // The entries attach to controls of the open dialog, so this has to run inside DoModal and be
  // set up before it. The results go to variables outside, because the dialog is closed when they
  // are checked.
  responder().ExpectDialog(960).Call([&](plat::ui::ModalTarget&) {
    ASSERT_TRUE(date.AttachAt(9601, &dlg, when));
    ASSERT_TRUE(time.AttachAt(9602, &dlg, when));
    EXPECT_TRUE(date.GetDate(y, mo, d));
    EXPECT_TRUE(time.GetTime(h, mi, s));
  }).Press(IDCANCEL);
  dlg.DoModal();
  EXPECT_EQ(y, 1999);
  EXPECT_EQ(mo, 12);
  EXPECT_EQ(d, 31);
  EXPECT_EQ(h, 23);
  EXPECT_EQ(mi, 59);
  EXPECT_EQ(s, 59);
}

}  // namespace

// Every repetition with the backup wizards' texts (a heading) and the report
// wizard's (none), each line exact.
TEST_F(QvrHelpers, ScheduleSummariesUseTheirWizardsTexts) {
  // The expected texts are put together from the message file at run time, so the cases fix which
  // messages appear and in what order, not their wording.
  auto m = [](UINT n) { return std::string(GetAppMessage(n).str()); };
  const std::string I = "      ", II = I + I, M = "\r\n";
  const std::string start = M + II + m(14008) + "12/01/26 " + m(14009) + "10:30";
  // An interval of 02:15 is split at its colon: "02 ", message 14004, then "15". An end date adds
  // a line of its own, an end time is joined to that line, and /GMT adds one more line. An unknown
  // repetition is named in the text and still gets its start line.
  struct Case {
    const char* schedule;
    const QvrScheduleMessages* messages;
    std::string want;
  } cases[] = {
      {"/R=I", &kQvrScheduleMessages, I + m(12099) + m(14000)},
      {"/R=I", &kQvrReportScheduleMessages, I + m(14196)},
      {"/R=O/SD=12/01/26/ST=10:30", &kQvrReportScheduleMessages, I + m(14197) + start},
      {"/R=D/DI=07/SD=12/01/26/ST=10:30/ED=12/31/26", &kQvrReportScheduleMessages,
       I + m(14198) + "07" + start + M + II + m(14010) + "12/31/26"},
      {"/R=H/HI=02:15/SD=12/01/26/ST=10:30/ED=12/31/26/ET=23:00/GMT", &kQvrReportScheduleMessages,
       I + m(14199) + "02 " + m(14004) + "15" + start + M + II + m(14010) + "12/31/26 " + m(14011) + "23:00" + M + II +
           m(14012)},
      {"/R=W/DAY=MO,FR/SD=12/01/26/ST=10:30", &kQvrReportScheduleMessages, I + m(14200) + "MO,FR" + start},
      {"/R=M/DAY=1,15/SD=12/01/26/ST=10:30", &kQvrReportScheduleMessages, I + m(14201) + "1,15" + start},
      {"/R=M/DAY=1,15/SD=12/01/26/ST=10:30", &kQvrScheduleMessages, I + m(12099) + m(14006) + "1,15" + start},
      {"/R=X/SD=12/01/26/ST=10:30", &kQvrReportScheduleMessages, I + "Unknown repetition /R=X" + start},
  };
  for (const Case& c : cases) {
    CString text;
    QvrGetScheduleSummary(c.schedule, text, *c.messages);
    EXPECT_EQ(text.str(), c.want) << c.schedule;
  }
}
