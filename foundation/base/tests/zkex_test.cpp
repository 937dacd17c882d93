/*
 * Raises real faults inside ZKEX_CException::Protect and checks that they arrive as C++ exceptions
 * carrying the code, the kind of access, the address and the text. The expected texts combine the
 * fixture's message table with the formatted address. Further tests call Translator directly with
 * made-up fault data, so its table is checked without a signal. The rest covers the wording of
 * failed assertions and how the answer of the message box decides between going on and exiting.
 * Cases that end the process run in a child through EXPECT_EXIT.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "zkas_assert.h"
#include "zkex_cexception.h"
#include "zkex_exception.h"
#include "zkfc_test_support.h"
#include "zkpm_uiplatformmgr.h"

// Where a sanitizer writes its reports; present only in a sanitizer build.
extern "C" __attribute__((weak)) void __sanitizer_set_report_path(const char* path);

namespace {

using ExceptionTest = zkfc_test::Test;

// Volatile keeps the compiler from working out the operands beforehand, so the division really
// takes place at run time.
volatile int g_zero = 0, g_hundred = 100;
// Both addresses lie in the first page, which is normally unmapped, so touching them faults. They
// differ so that a read and a write report can't be mistaken for each other.
volatile uintptr_t g_read = 0x10, g_write = 0x20;

// The fault is the point of the test: no sanitizer check in front of it.
__attribute__((noinline, no_sanitize("undefined"))) int Divide(int a, int b) { return a / b; }

TEST_F(ExceptionTest, AccessViolationWhileReading) {
  try {
    ZKEX_CException::Protect([] {
      volatile int* p = reinterpret_cast<volatile int*>(g_read);
      (void)*p;
    });
    // Reached when Protect returns normally; without it the handler would be skipped and the test
    // would pass with nothing checked.
    FAIL() << "no exception";
  } catch (ZKEX_CException& e) {
    EXPECT_EQ(e.ExceptionCode(), ZKEX_ACCESS_VIOLATION);
    EXPECT_EQ(e.AccvioRead(), 1);
    EXPECT_EQ(e.AccvioAddress(), 0x10u);
    // Text 7097 is "Read violation at %1", and the address goes in with eight hex digits: 0x10
    // becomes 0x00000010.
    EXPECT_EQ(e.Message().Text(), "Read violation at 0x00000010");
  }
  EXPECT_EQ(ZKEX_Exception::Internal(), static_cast<long>(ZKEX_ACCESS_VIOLATION));
}

TEST_F(ExceptionTest, AccessViolationWhileWriting) {
  try {
    ZKEX_CException::Protect([] { *reinterpret_cast<volatile int*>(g_write) = 1; });
    FAIL() << "no exception";
  } catch (ZKEX_CException& e) {
    EXPECT_EQ(e.AccvioWrite(), 1);
    EXPECT_EQ(e.Message().Text(), "Write violation at 0x00000020");
  }
}

// Each thread that protects gets its own signal stack; a thread that ended
// leaves the others and the next threads protected.
TEST_F(ExceptionTest, FaultsAreTranslatedInThreadsOfTheirOwn) {
  auto faults_translated = [] {
    int translated = 0;
    // The second fault in the same thread shows that the first left it in order: a SIGSEGV still
    // blocked after the jump out of the handler would kill the process here.
    for (int i = 0; i < 2; ++i) {
      try {
        ZKEX_CException::Protect([] { *reinterpret_cast<volatile int*>(g_write) = 1; });
      } catch (ZKEX_CException& e) {
        translated += e.AccvioWrite() == 1;
      }
    }
    return translated;
  };
  for (int round = 0; round < 3; ++round) {
    // Written by the thread and read after join(), which orders the two accesses without a lock.
    int in_thread = 0;
    std::thread t([&] { in_thread = faults_translated(); });
    t.join();
    EXPECT_EQ(in_thread, 2) << round;
  }
  EXPECT_EQ(faults_translated(), 2);
}

TEST_F(ExceptionTest, IntegerDivisionByZero) {
  try {
    ZKEX_CException::Protect([] {
      // Storing the result in a volatile keeps the call from being dropped as unused.
      volatile int x = Divide(g_hundred, g_zero);
      (void)x;
    });
    FAIL() << "no exception";
  } catch (ZKEX_CException& e) {
    EXPECT_EQ(e.ExceptionCode(), 0xC0000094u);
    EXPECT_EQ(e.Message().Text(), "Divide by zero");
  }
}

TEST_F(ExceptionTest, ProtectPassesOtherExceptionsAndNestsCleanly) {
  EXPECT_THROW(ZKEX_CException::Protect([] { throw ZKEX_Error(7); }), ZKEX_Error);
  int ran = 0;
  // The outer body goes on after the inner Protect has returned, so 1 + 1 gives 2 when leaving the
  // inner call does not end the outer one.
  ZKEX_CException::Protect([&] {
    ZKEX_CException::Protect([&] { ++ran; });
    ++ran;
  });
  EXPECT_EQ(ran, 2);
}

// The volatile array makes the frame large, and the addition after the recursive call keeps it
// from being turned into a loop that needs no stack.
__attribute__((noinline)) int Recurse(int depth) {
  volatile char pad[512];
  pad[0] = static_cast<char>(depth);
  if (depth == -1) return 0;  // never: the stack runs out first
  return Recurse(depth + 1) + pad[0];
}

TEST_F(ExceptionTest, StackOverflowIsNotTranslated) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // The report the overflow makes is this test's own: it goes to the
        // child's standard error, not to the folder where reports fail a run.
        if (__sanitizer_set_report_path) __sanitizer_set_report_path("stderr");
        try {
          ZKEX_CException::Protect([] { (void)Recurse(0); });
        } catch (ZKEX_CException&) {
          std::_Exit(3);  // translated: wrong
        }
        std::_Exit(4);
      },
      // The signal goes on to its previous handler: the default kills the
      // process, a sanitizer reports and exits non-zero.
      [](int status) {
        if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGSEGV;
        // Codes 3 and 4 are the child's own, for a translated overflow and for a body that came
        // back, so neither may pass as a sanitizer's exit.
        return WIFEXITED(status) && WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 3 && WEXITSTATUS(status) != 4;
      },
      "");
}

TEST_F(ExceptionTest, TranslatorTable) {
  // The first element tells a read (0) from a write (1), the second is the address. The loop below
  // refills the first for its cases.
  uintptr_t info[2] = {0, 0x1234};
  // A stack overflow is recorded but not thrown, and with a null array this path has no access
  // details to look at.
  EXPECT_NO_THROW(ZKEX_CException::Translator(ZKEX_STACK_OVERFLOW, nullptr));
  EXPECT_EQ(ZKEX_Exception::Internal(), static_cast<long>(ZKEX_STACK_OVERFLOW));
  struct Case {
    unsigned code;
    long write;
    std::string text;
  } cases[] = {{0xC0000005u, 0, "Read violation at 0x00001234"},
               {0xC0000005u, 1, "Write violation at 0x00001234"},
               {0xC0000094u, 0, "Divide by zero"},
               {0xC000008Cu, 0, "Array index"}};
  for (const Case& c : cases) {
    info[0] = static_cast<uintptr_t>(c.write);
    try {
      ZKEX_CException::Translator(c.code, info);
      FAIL();
    } catch (ZKEX_CException& e) {
      EXPECT_EQ(e.Message().Text(), c.text);
    }
  }
  ZKEX_CException unknown(0x12345u);
  EXPECT_EQ(unknown.Message().Text(), "");  // 7118 has no text in the fixture table
}

TEST_F(ExceptionTest, AssertionText) {
  char buf[1024];
  EXPECT_STREQ(zkas_assert_text(buf, "x > 0", "file.cpp", 12, nullptr, 2),
               "file.cpp: Assertion x > 0 failed on line 12:\n Last MSWindows error code: 2 (No such file or "
               "directory)\n\nContinue execution?");
  EXPECT_STREQ(zkas_assert_text(buf, "p", "f.c", 3, "caller", 0),
               "f.c: Assertion p from caller failed on line 3:\n Last MSWindows error code: 0 (Success)\n\nContinue "
               "execution?");
  std::string longExpr(2000, 'e');
  zkas_assert_text(buf, longExpr.c_str(), "f.c", 1, nullptr, 0);
  // The expression alone has 2000 characters, so the text is cut to 1023 and the terminating zero
  // fills the buffer of 1024.
  EXPECT_EQ(std::strlen(buf), 1023u);
  zkas_assert_text(buf, "q", "f.c", 1, nullptr, 99999);
  const std::string fallback = buf;
  EXPECT_NE(fallback.find("error code: 99999 (Unable to obtain error message text!\nZKAS: Error "), std::string::npos);
  // The number between "ZKAS: Error " and " from FormatMessage" is left open by searching for the
  // parts around it.
  EXPECT_NE(fallback.find(" from FormatMessage on line 99)\n\nContinue execution?"), std::string::npos);
}

TEST_F(ExceptionTest, AssertionBoxYesContinuesNoExits) {
  // The callback captures nothing, as a plain function would, and so hands over its arguments
  // through static variables.
  static std::string title, text;
  static unsigned style;
  struct Restore {
    ~Restore() { ZKPM_UIPlatformMgr::SetMessageBox(nullptr); }
  } restore;
  ZKPM_UIPlatformMgr::SetMessageBox([](const std::string& t, const std::string& ti, unsigned s) {
    text = t;
    title = ti;
    style = s;
    // 6 is the answer Yes, after which zkas_assert returns; the child below answers 7, No, and
    // must end with exit code 1.
    return 6;
  });
  zkas_assert("ok()", "a.cpp", 7);
  EXPECT_EQ(title, "Assertion Failure");
  EXPECT_EQ(style & 0xFu, 4u);     // Yes and No
  EXPECT_EQ(style & 0xF0u, 0x30u);  // the warning icon
  // Compared up to the error code, since the process's last error at this moment is not fixed.
  EXPECT_EQ(text.find("a.cpp: Assertion ok() failed on line 7:\n Last MSWindows error code: "), 0u);
  EXPECT_EXIT(
      {
        ZKPM_UIPlatformMgr::SetMessageBox([](const std::string&, const std::string&, unsigned) { return 7; });
        zkas_assert("no()", "b.cpp", 1);
      },
      ::testing::ExitedWithCode(1), "");
}

TEST_F(ExceptionTest, BatchMessageBoxWritesToStandardErrorAndTakesTheDefault) {
  ::testing::internal::CaptureStderr();
  int answer = zkfc::MessageBox("body", "Title", 4);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer, 6);
  EXPECT_EQ(err, "Title\nbody\n");
  // 0x100 makes the second button the default, so the answer changes from 6 (Yes) to 7 (No).
  EXPECT_EQ(zkfc::MessageBox("b", "t", 4 | 0x100), 7);
}

}  // namespace
