// The framework core without windows.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <thread>

#include "plat/resources.h"
#include "plat/testing/fixture.h"
#include "plat/ui/framework.h"
#include "plat/ui/oletemplateserver.h"
#include "plat/ui/runonuithread.h"
#include "plat/ui/waitcursor.h"

namespace {

// In "Hello, World" the comma is at 5, W at 7 and the letter o at 4 and 8. Positions and counts
// outside the text are expected to be clamped or to find nothing, not to fail.
TEST(UiCString, SlicesAndSearches) {
  CString s("Hello, World");
  EXPECT_EQ(s.Mid(7), "World");
  EXPECT_EQ(s.Mid(7, 3), "Wor");
  EXPECT_EQ(s.Mid(50), "");
  // A negative start counts as 0 and the count of 2 is kept, which gives "He".
  EXPECT_EQ(s.Mid(-3, 2), "He");
  EXPECT_EQ(s.Left(5), "Hello");
  EXPECT_EQ(s.Left(-1), "");
  EXPECT_EQ(s.Right(5), "World");
  EXPECT_EQ(s.Right(99), "Hello, World");
  EXPECT_EQ(s.Find('o'), 4);
  // The search starts at 5, past the first o at 4.
  EXPECT_EQ(s.Find('o', 5), 8);
  EXPECT_EQ(s.Find('o', 99), -1);
  EXPECT_EQ(s.Find("World"), 7);
  EXPECT_EQ(s.Find("xyz"), -1);
  EXPECT_EQ(s.ReverseFind('o'), 8);
  // The earliest position of any listed character counts, so the comma at 5 comes before W at 7.
  EXPECT_EQ(s.FindOneOf(",W"), 5);
  // Stops at the first character outside the set. H, e, l and l belong to it and o does not.
  EXPECT_EQ(s.SpanIncluding("Hel"), "Hell");
  EXPECT_EQ(s.SpanExcluding(","), "Hello");
}

TEST(UiCString, EditsInPlace) {
  // Each row is an input, an edit made in place and the expected text. Edits that return a count
  // check it inside their own lambda.
  struct Case {
    const char* in;
    std::function<void(CString&)> op;
    const char* out;
  } cases[] = {
      {"  a b  ", [](CString& s) { s.Trim(); }, "a b"},
      {"xxaxx", [](CString& s) { s.TrimLeft('x'); }, "axx"},
      {"a;b;;", [](CString& s) { s.TrimRight(";"); }, "a;b"},
      {"a-b-c", [](CString& s) { EXPECT_EQ(s.Replace('-', '+'), 2); }, "a+b+c"},
      {"aXXbXX", [](CString& s) { EXPECT_EQ(s.Replace("XX", "y"), 2); }, "ayby"},
      {"abc", [](CString& s) { EXPECT_EQ(s.Replace("", "y"), 0); }, "abc"},
      {"banana", [](CString& s) { EXPECT_EQ(s.Remove('a'), 3); }, "bnn"},
      {"ac", [](CString& s) { s.Insert(1, 'b'); }, "abc"},
      {"ac", [](CString& s) { s.Insert(99, "de"); }, "acde"},
      {"abcdef", [](CString& s) { s.Delete(1, 2); }, "adef"},
      {"MiXed", [](CString& s) { s.MakeUpper(); }, "MIXED"},
      {"MiXed", [](CString& s) { s.MakeLower(); }, "mixed"},
      {"abc", [](CString& s) { s.MakeReverse(); }, "cba"},
  };
  for (auto& c : cases) {
    CString s(c.in);
    c.op(s);
    // The input is printed because the rows share this one check.
    EXPECT_EQ(s, c.out) << "input " << c.in;
  }
}

TEST(UiCString, ComparesAndConcatenates) {
  EXPECT_EQ(CString("abc").CompareNoCase("ABC"), 0);
  // Case is folded first, so the result comes from c sorting before d.
  EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
  EXPECT_GT(CString("abcd").CompareNoCase("ABC"), 0);
  // A text that is a prefix of the other sorts first.
  EXPECT_LT(CString("ab").Compare("abc"), 0);
  CString a("x");
  a += "y";
  a += 'z';
  EXPECT_EQ(a + "!" , "xyz!");
  // Plain text must also work on the left side of the plus.
  EXPECT_EQ("<" + a, "<xyz");
  EXPECT_TRUE(CString() == "");
  EXPECT_TRUE(CString("a") != "b");
}

TEST(UiCString, Formats) {
  CString s;
  s.Format("%s-%05d", "QVS", 42);
  EXPECT_EQ(s, "QVS-00042");
  // 1000 characters and two brackets make 1002, long enough to show a result cut off by a small
  // fixed buffer.
  std::string big(1000, 'q');
  s.Format("<%s>", big.c_str());
  EXPECT_EQ(s.GetLength(), 1002);
  s.AppendFormat("%d", 7);
  EXPECT_EQ(s.Right(2), ">7");
  // The numbers choose the arguments, so the second is printed first. A doubled percent sign
  // prints one.
  s.FormatMessage("%2 before %1, 100%%", "one", "two");
  EXPECT_EQ(s, "two before one, 100%");
}

TEST(UiCString, TokenizesAndBuffers) {
  CString s("a, b,,c");
  int pos = 0;
  std::vector<std::string> parts;
  // Tokenize moves pos forward and sets it to -1 when nothing is left. Both characters of ", " are
  // separators and runs of them are skipped, so ",," gives no empty part.
  for (CString t = s.Tokenize(", ", pos); pos != -1; t = s.Tokenize(", ", pos)) parts.push_back(t.str());
  EXPECT_EQ(parts, (std::vector<std::string>{"a", "b", "c"}));

  CString b;
  char* p = b.GetBuffer(16);
  std::strcpy(p, "written");
  // Without an argument the length is found from the terminator that strcpy wrote, here 7.
  b.ReleaseBuffer();
  EXPECT_EQ(b, "written");
  EXPECT_EQ(b.GetLength(), 7);
  p = b.GetBuffer(0);
  p[0] = 'W';
  // An explicit length cuts the text, so "Written" becomes "Wri".
  b.ReleaseBuffer(3);
  EXPECT_EQ(b, "Wri");
}

TEST(UiCollections, ArraysGrowAndRefuseBadIndexes) {
  CStringArray a;
  EXPECT_EQ(a.Add("one"), 0);
  EXPECT_EQ(a.Add(CString("three")), 1);
  // Inserting at 1 moves "three" up to 2.
  a.InsertAt(1, "two");
  EXPECT_EQ(a.GetSize(), 3);
  EXPECT_EQ(a[1], "two");
  a.RemoveAt(0);
  EXPECT_EQ(a.GetAt(0), "two");
  EXPECT_EQ(a.GetUpperBound(), 1);
  // Writing at index 4 of a two-element array fills 2 and 3 with empty strings and leaves a size
  // of 5.
  a.SetAtGrow(4, "five");
  EXPECT_EQ(a.GetSize(), 5);
  EXPECT_EQ(a[3], "");
  // Index 5 equals the size, and removing two elements from 4 would run past the end. Both must
  // throw.
  EXPECT_THROW(a.GetAt(5), std::out_of_range);
  EXPECT_THROW(a.RemoveAt(4, 2), std::out_of_range);

  CDWordArray d;
  // The largest 32-bit value shows that elements are stored unsigned and in full width.
  d.Add(0xFFFFFFFFu);
  EXPECT_EQ(d[0], 0xFFFFFFFFu);
  // Must hold also on platforms where unsigned long has 8 bytes.
  static_assert(sizeof(DWORD) == 4);
}

TEST(UiCollections, ListsWalkByPosition) {
  CStringList l;
  l.AddTail("b");
  l.AddHead("a");
  // c marks the element "d", so "c" goes before it and "e" after it. The position stays usable
  // across both inserts.
  POSITION c = l.AddTail("d");
  l.InsertBefore(c, "c");
  l.InsertAfter(c, "e");
  std::string walk;
  // GetNext returns the current element and advances p, which becomes null after the last one.
  for (POSITION p = l.GetHeadPosition(); p;) walk += l.GetNext(p).str();
  EXPECT_EQ(walk, "abcde");
  std::string back;
  for (POSITION p = l.GetTailPosition(); p;) back += l.GetPrev(p).str();
  EXPECT_EQ(back, "edcba");
  POSITION f = l.Find("c");
  ASSERT_NE(f, nullptr);
  l.RemoveAt(f);
  // Removing "c" leaves a, b, d, e. Once head and tail are gone too, index 1 is "d".
  EXPECT_EQ(l.GetCount(), 4);
  EXPECT_EQ(l.RemoveHead(), "a");
  EXPECT_EQ(l.RemoveTail(), "e");
  EXPECT_EQ(l.GetAt(l.FindIndex(1)), "d");
  EXPECT_EQ(l.FindIndex(9), nullptr);
  l.RemoveAll();
  EXPECT_TRUE(l.IsEmpty());
  EXPECT_THROW(l.GetHead(), std::out_of_range);
}

// The macro here needs its IMPLEMENT_DYNCREATE partner below, and the class must be constructible
// without arguments to be created by name.
class TestShape : public CObject {
  DECLARE_DYNCREATE(TestShape)
 public:
  int sides = 0;
};
IMPLEMENT_DYNCREATE(TestShape, CObject)

class TestSquare : public TestShape {
  DECLARE_DYNCREATE(TestSquare)
 public:
  // The value 4 lets the test see that the derived constructor ran.
  TestSquare() { sides = 4; }
};
IMPLEMENT_DYNCREATE(TestSquare, TestShape)

TEST(UiRuntimeClass, CreatesByNameAndKnowsItsBases) {
  // CreateObject hands over a new object, so the unique_ptr has to own it.
  std::unique_ptr<CObject> o(CRuntimeClass::CreateObject("TestSquare"));
  ASSERT_NE(o, nullptr);
  EXPECT_TRUE(o->IsKindOf(RUNTIME_CLASS(TestShape)));
  EXPECT_TRUE(o->IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_STREQ(o->GetRuntimeClass()->m_lpszClassName, "TestSquare");
  auto* sq = DYNAMIC_DOWNCAST(TestShape, o.get());
  ASSERT_NE(sq, nullptr);
  EXPECT_EQ(sq->sides, 4);
  std::unique_ptr<CObject> shape(RUNTIME_CLASS(TestShape)->CreateObject());
  // Kinship goes one way: a square is a shape, but a plain shape is not a square, and the downcast
  // below gives null.
  EXPECT_FALSE(shape->IsKindOf(RUNTIME_CLASS(TestSquare)));
  EXPECT_EQ(DYNAMIC_DOWNCAST(TestSquare, shape.get()), nullptr);
  EXPECT_EQ(CRuntimeClass::CreateObject("NoSuchClass"), nullptr);
  EXPECT_EQ(CRuntimeClass::FromName(nullptr), nullptr);
}

TEST(UiOleDateTime, FieldsRoundTrip) {
  // The last two columns are the weekday, from 1 for Sunday to 7 for Saturday, and the day of the
  // year. 29 February 2000 is day 31 + 29 = 60, and 31 December of the leap year 2024 is day 366.
  struct Case {
    int y, mo, d, h, mi, s, dow, doy;
  } cases[] = {
      {1899, 12, 30, 0, 0, 0, 7, 364}, {2000, 2, 29, 23, 59, 59, 3, 60}, {2024, 12, 31, 12, 0, 1, 3, 366},
      {1970, 1, 1, 0, 0, 0, 5, 1},     {2026, 12, 27, 15, 47, 58, 1, 361},
  };
  for (auto& c : cases) {
    COleDateTime t(c.y, c.mo, c.d, c.h, c.mi, c.s);
    // Stops the test here, since the fields of an invalid date say nothing about the conversion.
    ASSERT_EQ(t.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(t.GetYear(), c.y);
    EXPECT_EQ(t.GetMonth(), c.mo);
    EXPECT_EQ(t.GetDay(), c.d);
    EXPECT_EQ(t.GetHour(), c.h);
    EXPECT_EQ(t.GetMinute(), c.mi);
    EXPECT_EQ(t.GetSecond(), c.s);
    EXPECT_EQ(t.GetDayOfWeek(), c.dow) << c.y << "-" << c.mo << "-" << c.d;
    EXPECT_EQ(t.GetDayOfYear(), c.doy);
  }
  // Day 0 is 30 December 1899, so 1 January 1900 is 2 and noon adds 0.5.
  EXPECT_DOUBLE_EQ(COleDateTime(1900, 1, 1, 12, 0, 0).m_dt, 2.5);
}

TEST(UiOleDateTime, RefusesImpossibleValues) {
  // Each row has one bad part: 29 February in a common year, month 13, 31 April, hour 24, minute
  // 60 and the year 99.
  const int bad[][6] = {{2023, 2, 29, 0, 0, 0}, {2024, 13, 1, 0, 0, 0}, {2024, 4, 31, 0, 0, 0},
                        {2024, 1, 1, 24, 0, 0}, {2024, 1, 1, 0, 60, 0}, {99, 1, 1, 0, 0, 0}};
  for (auto& b : bad) {
    COleDateTime t;
    EXPECT_EQ(t.SetDateTime(b[0], b[1], b[2], b[3], b[4], b[5]), 1);
    EXPECT_EQ(t.GetStatus(), COleDateTime::invalid);
    // An invalid date reads as -1 and formats as empty text, so it cannot pass for a real one.
    EXPECT_EQ(t.GetYear(), -1);
    EXPECT_EQ(t.Format("%Y"), "");
  }
}

TEST(UiOleDateTime, ArithmeticAndText) {
  COleDateTime t(2024, 2, 28, 23, 30, 0);
  // One hour after 23:30 on 28 February 2024 falls on the leap day.
  COleDateTime later = t + COleDateTimeSpan(0, 1, 0, 0);
  EXPECT_EQ(later.Format("%Y-%m-%d %H:%M:%S"), "2024-02-29 00:30:00");
  // Compared with a tolerance because dates are fractions of days in floating point.
  EXPECT_NEAR((later - t).GetTotalSeconds(), 3600, 1e-6);
  // 28 February is day 31 + 28 = 59 of the year, so going back 59 days lands on the last day of
  // the year before.
  EXPECT_EQ((t - COleDateTimeSpan(59, 0, 0, 0)).Format("%Y-%m-%d"), "2023-12-31");
  COleDateTime p;
  EXPECT_TRUE(p.ParseDateTime("2021-07-04 08:09:10"));
  EXPECT_EQ(p, COleDateTime(2021, 7, 4, 8, 9, 10));
  // With slashes the month comes first; 25 could not be a month.
  EXPECT_TRUE(p.ParseDateTime("12/25/2020"));
  EXPECT_EQ(p.GetMonth(), 12);
  EXPECT_FALSE(p.ParseDateTime("not a date"));
  // A failed parse must also invalidate the value left from the parse before it.
  EXPECT_EQ(p.GetStatus(), COleDateTime::invalid);
}

class UiCoreEnv : public plat::testing::TempEnv {};

TEST_F(UiCoreEnv, StdioFileReadsEveryLineEnding) {
  // Covers a line feed, the pair, a lone carriage return and a last line without an ending. None
  // of the endings may show up in the lines.
  std::string file = WriteFile("lines.txt", "unix\ndos\r\nmac\rlast");
  CStdioFile f;
  ASSERT_TRUE(f.Open(file.c_str(), CFile::modeRead | CFile::typeText));
  std::vector<std::string> lines;
  CString line;
  while (f.ReadString(line)) lines.push_back(line.str());
  EXPECT_EQ(lines, (std::vector<std::string>{"unix", "dos", "mac", "last"}));
  f.Close();

  std::string out = path("out.txt");
  ASSERT_TRUE(f.Open(out.c_str(), CFile::modeCreate | CFile::modeWrite));
  EXPECT_TRUE(f.WriteString("a\r\n"));
  EXPECT_TRUE(f.WriteString("b\n"));
  f.Close();
  // Line endings must reach the file exactly as they were given.
  EXPECT_EQ(ReadFile(out), "a\r\nb\n");
  // modeNoTruncate keeps the 5 bytes already there. The new text must land after them without a
  // seek, which makes 6.
  ASSERT_TRUE(f.Open(out.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite));
  f.WriteString("c");
  EXPECT_EQ(f.GetLength(), 6);
  f.Close();
  EXPECT_EQ(ReadFile(out), "a\r\nb\nc");

  CFileException e;
  // The folder is missing as well as the file. The exception object must carry both the general
  // cause and the system error.
  EXPECT_FALSE(f.Open(path("missing/none.txt").c_str(), CFile::modeRead, &e));
  EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
  EXPECT_EQ(e.m_lOsError, ENOENT);
}

TEST(UiTrace, MasksSecrets) {
  // The rows cover a bare password ended by a semicolon, a quoted one with a space, the
  // user/password@service form, a path that must stay and a phrase with no secret after it.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"ALTER USER bkuser IDENTIFIED BY hush7;", "ALTER USER bkuser IDENTIFIED BY ****;"},
      {"create user x identified  by \"p w\" default", "create user x identified  by **** default"},
      {"connect bkuser/hush7@DEMO now", "connect bkuser/****@DEMO now"},
      {"path /usr/lib/x stays", "path /usr/lib/x stays"},
      {"identified by", "identified by"},
  };
  for (auto& c : cases) EXPECT_EQ(plat::ui::MaskSecrets(c.in), c.out) << c.in;
  // The trace list is shared by the whole process, so earlier lines would spoil the count below.
  plat::ui::ClearTrace();
  AfxTrace("logon %s", "sys/secret@DB");
  ASSERT_EQ(plat::ui::TraceLines().size(), 1u);
  EXPECT_EQ(plat::ui::TraceLines()[0], "logon sys/****@DB");
}

TEST(UiMessageBox, StylesHaveTheirButtons) {
  // The style picks the buttons and which one is the default. MB_HELP adds no entry to the list,
  // and MB_DEFBUTTON2 makes the second button, IDNO, the default.
  struct Case {
    UINT style;
    std::vector<int> buttons;
    int def;
  } cases[] = {
      {MB_OK, {IDOK}, IDOK},
      {MB_OKCANCEL, {IDOK, IDCANCEL}, IDOK},
      {MB_YESNO, {IDYES, IDNO}, IDYES},
      {MB_YESNO | MB_ICONQUESTION, {IDYES, IDNO}, IDYES},         // 0x24
      {MB_ICONEXCLAMATION, {IDOK}, IDOK},                         // 48
      {MB_ICONEXCLAMATION | MB_HELP, {IDOK}, IDOK},               // 0x4030
      {MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, {IDYES, IDNO}, IDNO},  // 0x134
      {MB_YESNOCANCEL | MB_DEFBUTTON3, {IDYES, IDNO, IDCANCEL}, IDCANCEL},
  };
  for (auto& c : cases) {
    EXPECT_EQ(plat::ui::ButtonsOf(c.style), c.buttons) << std::hex << c.style;
    EXPECT_EQ(plat::ui::DefaultButtonOf(c.style), c.def) << std::hex << c.style;
  }
  EXPECT_EQ(plat::ui::LeadingMessageNumber("QVS-01000: bad name"), 1000u);
  EXPECT_EQ(plat::ui::LeadingMessageNumber("ZK-23023: x"), 23023u);
  // Four digits are not taken as a message number, so 0 is expected here although QVS-01000 gives
  // 1000.
  EXPECT_EQ(plat::ui::LeadingMessageNumber("QVS-1000: short"), 0u);
  EXPECT_EQ(plat::ui::LeadingMessageNumber("plain text"), 0u);
}

// A responder whose failures are collected by the test.
class UiResponder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The handler captures this fixture, so TearDown must uninstall it before the fixture is gone.
    // Installing also clears answers left over from other tests.
    plat::ui::ModalResponder::Instance().Install([this](const std::string& m) { failures.push_back(m); });
  }
  void TearDown() override { plat::ui::ModalResponder::Instance().Uninstall(); }
  plat::ui::ModalResponder& r() { return plat::ui::ModalResponder::Instance(); }
  std::vector<std::string> failures;
};

TEST_F(UiResponder, AnswersBoxesByNumberOrText) {
  // Queued in the opposite order to the boxes below, which shows that entries are chosen by
  // content and not by position.
  r().ExpectMessageText("really drop").Answer(IDNO);
  r().ExpectMessage(1000).Answer(IDOK);
  EXPECT_EQ(AfxMessageBox("QVS-01000: The name is not valid.", MB_OK), IDOK);
  EXPECT_EQ(AfxMessageBox("Do you really drop it?", MB_YESNO), IDNO);
  EXPECT_TRUE(failures.empty());
  // Nothing pending means that both queued answers were used.
  EXPECT_EQ(r().Pending(), 0u);
  ASSERT_EQ(r().Shown().size(), 2u);
  EXPECT_EQ(r().Shown()[0].messageNumber, 1000u);
}

TEST_F(UiResponder, UnexpectedBoxFailsAndIsCancelled) {
  // With an empty queue the answer is IDCANCEL, even though this box offers only Yes and No.
  EXPECT_EQ(AfxMessageBox("Surprise", MB_YESNO), IDCANCEL);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("unexpected message box"), std::string::npos);
  EXPECT_NE(failures[0].find("Surprise"), std::string::npos);
}

TEST_F(UiResponder, AnswerMustBeOneOfTheButtons) {
  // Yes is not a button of an OK and Cancel box. The mistake is reported and the default, IDOK, is
  // returned.
  r().ExpectMessageText("Sure?").Answer(IDYES);
  EXPECT_EQ(AfxMessageBox("Sure?", MB_OKCANCEL), IDOK);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("not one of its buttons"), std::string::npos);
}

TEST_F(UiResponder, HelpIsRecordedNotShown) {
  // Requests are kept outside the responder, so installing it does not clear them.
  plat::ui::ClearHelpRequests();
  r().ExpectMessageText("with help").Answer(IDHELP);
  // Asking for help does not answer the box: the request is recorded with the help id 4711 and the
  // call still returns IDOK.
  EXPECT_EQ(AfxMessageBox("with help", MB_ICONEXCLAMATION | MB_HELP, 4711), IDOK);
  ASSERT_EQ(plat::ui::HelpRequests().size(), 1u);
  EXPECT_EQ(plat::ui::HelpRequests()[0].data, 4711u);
}

TEST(UiMessageBox, WithoutResponderOrWindowsTakesTheDefault) {
  // Needs earlier tests to have uninstalled their responder, or the box would be treated as
  // unexpected instead of taking its default.
  ASSERT_FALSE(plat::ui::ModalResponder::Instance().Installed());
  ::testing::internal::CaptureStderr();
  // The second button is the default here, so No is expected, and the text must still reach
  // stderr.
  int a = AfxMessageBox("batch question", MB_YESNO | MB_DEFBUTTON2);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(a, IDNO);
  EXPECT_NE(err.find("batch question"), std::string::npos);
}

// A program run without a display: an unexpected box says its text and the
// answer it got in the program's name, in place of a test failure; what is
// queued is still answered.
TEST(UiMessageBox, AProgramWithoutADisplayShowsTheMessageAndItsAnswer) {
  auto& r = plat::ui::ModalResponder::Instance();
  r.InstallForProgram("prog");
  // Uninstalls on every way out, including a failed ASSERT that returns early, so later tests do
  // not inherit the responder.
  struct Uninstall {
    ~Uninstall() { plat::ui::ModalResponder::Instance().Uninstall(); }
  } uninstall;
  EXPECT_EQ(r.Program(), "prog");
  // The expected answer is the cautious one: Cancel where there is one, No for Yes and No, Abort,
  // or OK when it stands alone. MB_DEFBUTTON1 does not change that.
  struct Case {
    UINT style;
    int answer;
    const char* name;
  } cases[] = {
      {MB_OK, IDOK, "OK"},
      {MB_OKCANCEL, IDCANCEL, "Cancel"},
      {MB_YESNO, IDNO, "No"},
      {MB_YESNOCANCEL | MB_DEFBUTTON1, IDCANCEL, "Cancel"},
      {MB_ABORTRETRYIGNORE, IDABORT, "Abort"},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    const int a = AfxMessageBox("startlog is not set.", c.style);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(a, c.answer) << c.name;
    // Both lines carry the program name, first the message and then the answer it got.
    EXPECT_EQ(err, std::string("prog: startlog is not set.\nprog: (no display to ask on: answered ") + c.name + ")\n");
  }
  r.ExpectMessageText("queued").Answer(IDYES);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(AfxMessageBox("queued question", MB_YESNO), IDYES);
  // A queued answer is used silently, so nothing may be printed.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  // Test mode keeps its failure for an unexpected box.
  std::vector<std::string> failures;
  r.Install([&](const std::string& m) { failures.push_back(m); });
  // Install clears the program name, which switches the same kind of unexpected box from a printed
  // answer to a failure.
  EXPECT_EQ(r.Program(), "");
  EXPECT_EQ(AfxMessageBox("Surprise", MB_OK), IDCANCEL);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("no queued answer matches"), std::string::npos);
}

TEST(UiResourceChain, StringsComeFromTheNewestLibrary) {
  // The chain is shared by the whole process, so it is emptied before and after the test.
  plat::ui::ClearResourceChain();
  auto older = std::make_shared<plat::res::ResourceLibrary>(
      plat::res::ParseResourceScript("STRINGTABLE\n35 \"old\"\n36 \"only old\"\nEND\n", "older.rc"));
  // Names must differ, because registering a library drops an earlier one of the same name.
  older->name = "older";
  auto newer = std::make_shared<plat::res::ResourceLibrary>(
      plat::res::ParseResourceScript("STRINGTABLE\n35 \"new\"\nEND\n", "newer.rc"));
  newer->name = "newer";
  plat::ui::RegisterResourceLibrary(older);
  plat::ui::RegisterResourceLibrary(newer);
  CString s;
  EXPECT_TRUE(s.LoadString(35));
  EXPECT_EQ(s, "new");
  // Only the older library has 36, so the search has to go on past the newer one.
  EXPECT_TRUE(s.LoadString(36));
  EXPECT_EQ(s, "only old");
  EXPECT_FALSE(s.LoadString(37));
  // A failed load empties the string instead of leaving the text from the load before.
  EXPECT_EQ(s, "");
  EXPECT_EQ(plat::ui::ResourceChainNames(), (std::vector<std::string>{"newer", "older"}));
  EXPECT_FALSE(plat::ui::RegisterResourceLibrary("no-such-library-folder"));
  plat::ui::ClearResourceChain();
}

TEST(UiExtensionModule, RecordsModules) {
  AFX_EXTENSION_MODULE m;
  // Only the address of token matters: it serves as the module handle.
  int token = 0;
  EXPECT_TRUE(AfxInitExtensionModule(m, &token));
  EXPECT_TRUE(m.bInitialized);
  // Initializing again with the same handle is accepted, while a different handle for the same
  // module is refused.
  EXPECT_TRUE(AfxInitExtensionModule(m, &token));
  int other = 0;
  EXPECT_FALSE(AfxInitExtensionModule(m, &other));
  // Compared with the count before, since other libraries may already be registered in the
  // process.
  int before = plat::ui::DynLinkLibraryCount();
  {
    CDynLinkLibrary lib(m);
    EXPECT_EQ(plat::ui::DynLinkLibraryCount(), before + 1);
    EXPECT_EQ(lib.m_hModule, &token);
  }
  EXPECT_EQ(plat::ui::DynLinkLibraryCount(), before);
}

TEST(UiThreads, WithoutWindowsRunOnUiThreadCallsDirectly) {
  std::thread::id ran;
  int v = plat::ui::RunOnUiThread([&] {
    ran = std::this_thread::get_id();
    return 41 + 1;
  });
  EXPECT_EQ(v, 42);
  // The function must have run on this very thread, not on a helper.
  EXPECT_EQ(ran, std::this_thread::get_id());
  // An exception has to reach the caller with its type intact.
  EXPECT_THROW(plat::ui::RunOnUiThread([]() -> int { throw std::runtime_error("boom"); }), std::runtime_error);
  {
    // The inner scope ends the cursor's life, so the depth must go from 1 back to 0.
    CWaitCursor w;
    EXPECT_EQ(plat::ui::WaitCursorDepth(), 1);
  }
  EXPECT_EQ(plat::ui::WaitCursorDepth(), 0);
}

TEST(UiOleTemplateServer, KeepsWhatWasAskedInOrder) {
  // The journal is static and outlives the test, so it is cleared here and again at the end.
  COleTemplateServer::Journal().clear();
  COleTemplateServer server;
  // false for the last argument is what the journal notes as "single".
  server.ConnectTemplate("{0A1B2C3D-0000-0000-0000-000000000001}", nullptr, false);
  server.UpdateRegistry(OAT_SERVER);
  server.UpdateRegistry(OAT_INPLACE_SERVER);
  COleTemplateServer::RegisterAll();
  COleTemplateServer::UpdateRegistryAll();
  EXPECT_EQ(COleTemplateServer::Journal(),
            (std::vector<std::string>{"ConnectTemplate {0A1B2C3D-0000-0000-0000-000000000001} single",
                                      "UpdateRegistry server", "UpdateRegistry inplace", "RegisterAll",
                                      "UpdateRegistryAll"}));
  COleTemplateServer::Journal().clear();
}

}  // namespace
