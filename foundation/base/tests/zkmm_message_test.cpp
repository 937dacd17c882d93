/*
 * Exercises the list of pending messages that all threads share, and the exceptions that add to
 * it. A message gets there through NewMessage, optional AddArg calls and Signal, or through
 * InitSignal in one step; dumping formats the messages in list order and empties the list. Save,
 * Restore and Merge set whole lists aside and bring them back. Tests replace the hooks in env() to
 * supply cancel answers or catch log lines, and read the list through Count, Pending and
 * PendingNumbers.
 */
#include "zkmm_message.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "zkex_exception.h"
#include "zkfc_test_support.h"
#include "zkfl_gui_channel.h"
#include "zkut_workbench.h"

namespace {

using MessageTest = zkfc_test::Test;

// Dumps into a temporary file and reads the text back. The call drains the pending list, so a
// second one would not see the same messages.
std::string DumpToStream() {
  std::FILE* f = std::tmpfile();
  ZKMM_Message::DumpMessages(f);
  std::rewind(f);
  std::string out;
  char buf[512];
  while (size_t n = std::fread(buf, 1, sizeof buf, f)) out.append(buf, n);
  std::fclose(f);
  return out;
}

TEST_F(MessageTest, DumpLineFormsAFamilyNumberAndText) {
  EXPECT_EQ(ZKMM_Message::InitSignal(7020), 7020);
  EXPECT_EQ(ZKMM_Message::Count(), 1);
  ZKMM_Message* whole = ZKMM_Message::NewMessage(7158);
  // The argument 1 makes the text stand alone: the dump shows "True" without the "ZK-07158: " in
  // front.
  whole->Signal(1);
  ZKMM_Message* withInsert = ZKMM_Message::NewMessage(7038);
  withInsert->AddArg(ZKST_String("123"));
  withInsert->Signal();
  EXPECT_EQ(DumpToStream(), "ZK-07020: Type mismatch\nTrue\nZK-07038: Integer out of range: 123\n");
  EXPECT_EQ(ZKMM_Message::Count(), 0);
}

TEST_F(MessageTest, SignalTwiceAddsOnceAndFrontFlag) {
  ZKMM_Message* a = ZKMM_Message::NewMessage(1);
  a->Signal();
  // The message is already on the list, so signalling it again adds no second entry.
  a->Signal();
  // The second argument puts the message at the front, ahead of 1.
  ZKMM_Message::NewMessage(2)->Signal(0, 1);
  EXPECT_EQ(PendingNumbers(), (std::vector<long>{2, 1}));
  a->RemoveFromList();
  EXPECT_EQ(PendingNumbers(), (std::vector<long>{2}));
  // Once off the list, the message belongs to the caller, who has to delete it.
  delete a;
  ZKMM_Message::NewMessage(3)->Signal();
  // Drops the message at the tail, here 3, and leaves 2 in place.
  ZKMM_Message::DeleteLast();
  EXPECT_EQ(PendingNumbers(), (std::vector<long>{2}));
}

TEST_F(MessageTest, SaveRestoreAndMerge) {
  ZKMM_Message::InitSignal(1);
  // Saving moves the pending messages aside, so the current list starts out empty.
  EXPECT_EQ(ZKMM_Message::Save(), 1);
  EXPECT_EQ(ZKMM_Message::Count(), 0);
  ZKMM_Message::InitSignal(2);
  ZKMM_Message::InitSignal(3);
  // Throws away 2 and 3, signalled since the save, and brings back 1.
  EXPECT_EQ(ZKMM_Message::Restore(), 1);
  EXPECT_EQ(PendingNumbers(), (std::vector<long>{1}));

  ZKMM_Message::Save();
  ZKMM_Message::InitSignal(4);
  ZKMM_Message::InitSignal(5);
  // Merging keeps both lists, the saved messages first: 1, then 4 and 5.
  EXPECT_EQ(ZKMM_Message::Merge(), 1);
  EXPECT_EQ(PendingNumbers(), (std::vector<long>{1, 4, 5}));

  EXPECT_EQ(ZKMM_Message::Merge(), 0);  // nothing saved: no change
  EXPECT_EQ(PendingNumbers(), (std::vector<long>{1, 4, 5}));
  EXPECT_EQ(ZKMM_Message::Restore(), 0);  // ... but Restore still purges
  EXPECT_EQ(ZKMM_Message::Count(), 0);

  ZKMM_Message::Save();  // nested saves come back last first
  ZKMM_Message::InitSignal(6);
  ZKMM_Message::Save();
  ZKMM_Message::InitSignal(7);
  // Takes the latest save, which holds 6, and puts it before 7. The earlier save was made with an
  // empty list, so the Restore below brings back nothing and discards 6 and 7.
  ZKMM_Message::Merge();
  EXPECT_EQ(PendingNumbers(), (std::vector<long>{6, 7}));
  ZKMM_Message::Restore();
  EXPECT_EQ(ZKMM_Message::Count(), 0);
}

TEST_F(MessageTest, InsertsAndTheirLimits) {
  ZKMM_Message* m = ZKMM_Message::NewMessage(7087);
  // AddArg answers the number of inserts so far, up to five; a sixth is refused with -1 and leaves
  // the count alone.
  EXPECT_EQ(m->AddArg(-5L), 1);
  EXPECT_EQ(m->AddArg(4294967295UL), 2);
  // Floating values are turned into text with two decimals, rounded: 2.345 gives "2.35".
  EXPECT_EQ(m->AddArg(2.345), 3);
  EXPECT_EQ(m->AddArg(static_cast<unsigned short>(65535)), 4);
  // An insert is cut to 1000 characters, though this one was given 1500.
  EXPECT_EQ(m->AddArg(ZKST_String(std::string(1500, 'x'))), 5);
  EXPECT_EQ(m->AddArg(1L), -1);
  EXPECT_EQ(m->InsertCount(), 5);
  EXPECT_EQ(m->Insert(0).Text(), "-5");
  EXPECT_EQ(m->Insert(1).Text(), "4294967295");
  EXPECT_EQ(m->Insert(2).Text(), "2.35");
  EXPECT_EQ(m->Insert(3).Text(), "65535");
  EXPECT_EQ(m->Insert(4).CharCount(), 1000u);
  EXPECT_EQ(m->Message().Text(), "Text -5 over 4294967295");
  m->ClearArgs();
  EXPECT_EQ(m->InsertCount(), 0);
  // Places without an insert become empty text, which leaves the two blanks after "Text".
  EXPECT_EQ(m->Message().Text(), "Text  over ");
  ZKMM_Message copy(*m);
  EXPECT_EQ(copy.Id(), 7087);
  delete m;
  // A number that has no text yields an empty message, not an error.
  ZKMM_Message none(4242);
  EXPECT_EQ(none.Message().Text(), "");
}

TEST_F(MessageTest, OrderIsKeptAcrossThreads) {
  // Numbers without texts dump as the bare line form.
  std::thread producer([] {
    for (long i = 1; i <= 200; ++i) ZKMM_Message::InitSignal(i * 7);
  });
  // Joining before the consumer starts makes the order certain; it also shows that messages
  // outlive the thread that signalled them and can be drained by another.
  producer.join();
  std::string dumped;
  std::thread consumer([&] { dumped = DumpToStream(); });
  consumer.join();
  std::string expect;
  for (long i = 1; i <= 200; ++i) {
    char line[32];
    // Numbers are padded to five digits: i = 1 gives "ZK-00007: " and i = 200 gives "ZK-01400: ",
    // both with nothing after the blank.
    std::snprintf(line, sizeof line, "ZK-%05ld: \n", i * 7);
    expect += line;
  }
  EXPECT_EQ(dumped, expect);
}

TEST_F(MessageTest, ConcurrentSignalsAllArrive) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 250; ++i) ZKMM_Message::InitSignal(t);
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(ZKMM_Message::Count(), 1000);
  // Each thread's own messages keep their order: here, all equal, so count them.
  std::vector<int> perThread(4);
  // Each thread signals its own index, 0 to 3, so the message number can serve as the position in
  // perThread.
  for (long n : PendingNumbers()) ++perThread[n];
  EXPECT_EQ(perThread, (std::vector<int>{250, 250, 250, 250}));
}

TEST_F(MessageTest, AnExceptionCarriesTheStatusOfItsMessage) {
  try {
    throw ZKEX_TypeMismatch();
  } catch (const ZKEX_Exception& e) {
    EXPECT_EQ(e.Status(), 7020);
    ASSERT_EQ(ZKMM_Message::Count(), 1);
    EXPECT_EQ(ZKMM_Message::Pending(0)->Id(), e.Status());
  }
  // The flag signals tells whether raising the exception also leaves a message with its status
  // pending. ZKEX_STDangerousOperation is listed twice because it signals 7074 only when given a
  // text.
  struct Case {
    std::function<void()> raise;
    long status;
    bool signals;
  } cases[] = {
      {[] { throw ZKEX_VirtualMemoryError(); }, 7091, true},
      {[] { throw ZKEX_NumberOverflow(); }, 7057, true},
      {[] { throw ZKEX_IntegerOverflow(); }, 7034, true},
      {[] { throw ZKEX_NumberConversion(); }, 7056, true},
      {[] { throw ZKEX_MemoryAllocation(); }, 7125, true},
      {[] { throw ZKEX_LostDatabaseConnection(); }, 7135, true},
      {[] { throw ZKEX_STDangerousOperation(); }, 7074, false},
      {[] { throw ZKEX_STDangerousOperation(ZKST_String("op")); }, 7074, true},
      {[] { throw ZKEX_STInvalidWhileLocked(); }, 7075, false},
      {[] { throw ZKEX_STBoundsError(); }, 7076, true},
      {[] { throw ZKEX_STUnbalancedQuotes(); }, 7078, true},
      {[] { throw ZKEX_BFVirtualMemoryError(); }, 7079, true},
      {[] { throw ZKEX_BFInvalidWhileLocked(); }, 7080, true},
      {[] { throw ZKEX_BFInvalidWhileUnlocked(); }, 7081, true},
      {[] { throw ZKEX_BFTruncationError(); }, 7082, true},
      {[] { throw ZKEX_BoundsError(); }, 0, false},
      {[] { throw ZKEX_Warning(7011); }, 7011, false},
      {[] { throw ZKEX_DatabaseException(7135, 3113); }, 7135, false},
  };
  for (const Case& c : cases) {
    // Clears the message of the case before, which would otherwise show up in this one's
    // PendingNumbers.
    ZKMM_Message::Purge();
    try {
      c.raise();
      FAIL();
    } catch (const ZKEX_Exception& e) {
      EXPECT_EQ(e.Status(), c.status);
      EXPECT_EQ(PendingNumbers(), c.signals ? std::vector<long>{c.status} : std::vector<long>{}) << c.status;
    }
  }
  // The second argument is the return code; without it HasReturnCode answers 0.
  ZKEX_DatabaseException d(1, 42);
  EXPECT_EQ(d.ReturnCode(), 42u);
  EXPECT_EQ(d.HasReturnCode(), 1);
  EXPECT_EQ(ZKEX_DatabaseException(1).HasReturnCode(), 0);
}

TEST_F(MessageTest, DumpIntoTextWithMargins) {
  for (int i = 0; i < 12; ++i) ZKMM_Message::InitSignal(7020);
  // Static, so that lambdas without captures can write to it; it is reset because a static keeps
  // its value if the test is repeated.
  static int wip;
  wip = 0;
  static std::vector<std::string> logged;
  logged.clear();
  // The progress line goes to the batch channel; its text names the number.
  env().wipFlags = [] { return 1L; };
  ZKFL_Gui_Channel gui(nullptr, [](const ZKST_String& t) { if (t.Text().find("7821") != std::string::npos) wip = 7821; },
                       [](const ZKST_String&) {});
  env().printToLog = [](const std::string& line) { logged.push_back(line); };
  ZKST_String out;
  // With both margins 0 nothing is wrapped, and a blank line follows each message. The log hook
  // gets one call per message, hence 12 entries.
  ZKMM_Message::DumpMessages(out, 0, 0);
  EXPECT_EQ(wip, 7821);
  EXPECT_EQ(logged.size(), 12u);
  std::string expect;
  for (int i = 0; i < 12; ++i) expect += "ZK-07020: Type mismatch\n\n";
  EXPECT_EQ(out.Text(), expect);

  ZKMM_Message* m = ZKMM_Message::NewMessage(7087);
  m->AddArg(ZKST_String("a 'quoted' text that runs"));
  m->AddArg(10L);
  m->Signal();
  // Left margin 2, right margin 20. The first line is 19 characters long with its indent, so
  // 'quoted' moves to the next. The result replaces what out held from the first dump.
  ZKMM_Message::DumpMessages(out, 2, 20);
  EXPECT_EQ(out.Text(), "  ZK-07087: Text a \n  'quoted' text \n  that runs over 10\n  \n  ");
  // The dump has to switch formatting off again in the text it was given.
  EXPECT_EQ(out.IsFormatting(), 0);
}

TEST_F(MessageTest, DumpThroughTheErrorChannelStopsOnCancel) {
  static std::string written;
  written.clear();
  ::testing::internal::CaptureStderr();
  static int calls;
  calls = 0;
  // Answers no at the first poll and yes at the second, so two of the three messages are written.
  env().cancelPressed = [](long) { return ++calls >= 2; };
  for (int i = 0; i < 3; ++i) ZKMM_Message::InitSignal(7020);
  ZKMM_Message::DumpMessages();
  written = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(written, "ZK-07020: Type mismatch\nZK-07020: Type mismatch\n");
  EXPECT_EQ(ZKMM_Message::Count(), 0);  // the rest is purged too
}

// Checks the mapping from system error codes to message numbers. Several codes may share a number:
// 6 and 19 both give 7054, 99 and 12345 both give 7003.
TEST_F(MessageTest, TranslatedErrorNumbers) {
  struct Case {
    unsigned long code;
    long number;
  } cases[] = {{2, 7029},           {6, 7054},           {19, 7054},          {12, 7091},
               {13, 7030},          {28, 7021},          {99, 7003},          {0xC0000005, 7098},
               {0xC0000094, 7111},  {0xC00000FD, 7117},  {0x80000003, 7100},  {12345, 7003}};
  for (const Case& c : cases) EXPECT_EQ(zkmm_xlate_c_error(c.code), c.number) << std::hex << c.code;
  // Code 0 means "use errno", so 13 gives the same 7030 as when passed directly. Keep the
  // assignment next to the call, as library calls in between may change errno.
  errno = 13;
  EXPECT_EQ(zkmm_xlate_c_error(0), 7030);
}

TEST_F(MessageTest, LogErrorWritesTheTextToStandardError) {
  ::testing::internal::CaptureStderr();
  // Only the text goes out, without the "ZK-07020: " prefix; the number is handed back and nothing
  // is left pending.
  EXPECT_EQ(ZKMM_Message::LogError(7020), 7020);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Type mismatch\n");
  EXPECT_EQ(ZKMM_Message::Count(), 0);
}

// The resource file holds every number the base signals, in message-file form.
TEST_F(MessageTest, MessageFileCoversTheBaseNumbers) {
  // The environment variable takes precedence over the path built into the test. This local name
  // hides the env() used by the other tests.
  const char* env = std::getenv("TAMBER_RESOURCES");
  const std::string root = env ? env : ZKFC_TEST_RESOURCES;
  std::ifstream in(root + "/ZKFCUS/strings.msg");
  ASSERT_TRUE(in.good());
  std::map<long, std::string> texts;
  std::string line;
  while (std::getline(in, line)) {
    auto tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    // Each line is a number, a tab and the text; an empty line would already fail the tab check
    // above.
    long n = std::stol(line.substr(0, tab));
    // emplace refuses a key that is present, so second is false when a number occurs twice.
    EXPECT_TRUE(texts.emplace(n, line.substr(tab + 1)).second) << "twice: " << n;
  }
  const long used[] = {7003, 7011, 7020, 7021, 7022, 7029, 7030, 7034, 7037, 7038, 7054, 7056, 7057, 7060, 7061,
                       7062, 7074, 7075, 7076, 7078, 7079, 7080, 7081, 7082, 7083, 7087, 7088, 7089, 7091, 7097,
                       7098, 7099, 7100, 7101, 7102, 7103, 7104, 7105, 7106, 7107, 7108, 7109, 7110, 7111, 7112,
                       7113, 7114, 7115, 7116, 7117, 7118, 7125, 7135, 7154, 7155, 7156, 7157, 7158, 7159, 7160,
                       7161, 7821, 23024};
  for (long n : used) EXPECT_TRUE(texts.count(n)) << n;
  EXPECT_EQ(texts[23024], "%1-%2: %3");
  // These messages are signalled with an insert, which would be lost if the text had no %1; the
  // next loop does the same for a second insert.
  for (long n : {7037L, 7038L, 7061L, 7062L, 7074L, 7075L, 7097L, 7098L}) EXPECT_NE(texts[n].find("%1"), std::string::npos) << n;
  for (long n : {7060L, 7087L, 7088L}) EXPECT_NE(texts[n].find("%2"), std::string::npos) << n;
}

TEST_F(MessageTest, DefaultTextsComeFromTheResourceLibrary) {
  // Removes the hook that supplies texts, so the text comes from the library itself.
  env().loadString = nullptr;
  ZKMM_Message::InitSignal(7020);
  std::string line = DumpToStream();
  EXPECT_EQ(line.rfind("ZK-07020: ", 0), 0u) << line;
  // The prefix takes 10 characters and the line end one, so a size above 12 proves at least two
  // characters of text without fixing the wording.
  EXPECT_GT(line.size(), 12u);
}

TEST_F(MessageTest, StatusStatics) {
  EXPECT_EQ(ZKEX_Exception::Success(), 1);
  // Saving 7011 counts as an abort: CtrlCAbort turns to 1 and Success to 0.
  ZKEX_Exception::SavedStatus(7011);
  EXPECT_EQ(ZKEX_Exception::CtrlCAbort(), 1);
  EXPECT_EQ(ZKEX_Exception::Success(), 0);
  // The saved status is static and outlasts the test, so 7011 must not stay behind.
  ZKEX_Exception::SavedStatus(7083);
}

}  // namespace

namespace {

using DumpCancelTest = zkfc_test::Test;

// A refresh point that unwinds (a cancelled thread) still leaves the list empty.
TEST_F(DumpCancelTest, RefreshThatThrowsPurgesTheList) {
  // A registered workbench whose calling thread is cancelled.
  ZKUT_Workbench::Initialize();
  // Undoes Initialize from a destructor, so the workbench is released however the test body is
  // left.
  struct Release {
    ~Release() { ZKUT_Workbench::Release(); }
  } release;
  // With cancelling enabled as well as pressed, the refresh inside the dump throws ZKEX_Warning
  // instead of just ending the output.
  env().isCancelEnabled = [](long) { return true; };
  env().cancelPressed = [](long) { return true; };
  ZKMM_Message::InitSignal(7020);
  ZKMM_Message::InitSignal(7020);
  std::FILE* f = std::tmpfile();
  EXPECT_THROW(ZKMM_Message::DumpMessages(f), ZKEX_Warning);
  std::fclose(f);
  // Both messages are gone, although the exception cut the dump short.
  EXPECT_EQ(ZKMM_Message::Count(), 0);
}

}  // namespace
