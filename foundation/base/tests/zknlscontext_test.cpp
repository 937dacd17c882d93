/*
 * Checks the process-wide language context: the values its static accessors answer, the ban on a
 * second instance and the exceptions it throws. The normal tests rely on the opening done at load
 * time having succeeded. The failure test cannot undo that opening, so it starts fresh processes
 * with a failure named in the environment and compares what they write to standard error.
 */
#include "zknlscontext.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

TEST(LanguageContext, SymbolNameAndOpening) {
  const std::string symbol = ZKNLSContext::LanguageSymbol();
  EXPECT_EQ(symbol, "US");
  EXPECT_EQ(std::string(ZKNLSContext::LanguageSymbol()), symbol);
  EXPECT_LE(std::strlen(ZKNLSContext::LanguageSymbol()), 31u);
  EXPECT_STREQ(ZKNLSContext::NLSLanguage(), "AMERICAN");
  EXPECT_NE(ZKNLSContext::GlobalContext(), nullptr);
  EXPECT_NE(ZKNLSContext::LanguageId(), nullptr);
  EXPECT_EQ(ZKNLSContext::DebugOutput(),
            "Language Symbol: US, NLS Language: AMERICAN\nLXRT Version: Language runtime 3.3.0\nCORE & NLS Opened\n");
}

TEST(LanguageContext, OnlyOneInstance) {
  // Runs twice to show that a refused attempt does not clear the way for the next.
  for (int i = 0; i < 2; ++i) {
    try {
      ZKNLSContext second;
      ADD_FAILURE() << "a second instance was made";
    } catch (const ZKNLX_NLSError& e) {
      EXPECT_EQ(e.Explanation().Text(), "ZKNLSContext: Only one instance allowed");
      EXPECT_EQ(e.ErrorCode(), 0);
    }
  }
}

// Which handler catches: 1 the base, 2 the class itself.
template <class E>
int Catcher(const E& e) {
  // Handlers are tried in order, so a class derived from ZKNLXException would end in the first and
  // give 1. The answer 2 proves that E is not part of that family.
  try {
    throw e;
  } catch (const ZKNLXException&) {
    return 1;
  } catch (const E&) {
    return 2;
  }
}

TEST(LanguageContext, ExceptionFamily) {
  EXPECT_EQ(Catcher(ZKNLX_NLSError("x", 4)), 2);
  EXPECT_EQ(Catcher(ZKNLX_COREError("core")), 2);
  EXPECT_EQ(ZKNLX_COREError("anything").ErrorCode(), 0);
  struct Case {
    // Holds a copy, because the exceptions in the table below are temporaries that are gone once
    // it is built.
    std::string explanation;
    long code;
    std::string expected;
  } cases[] = {{ZKNLX_LDXError(3).Explanation().Text(), ZKNLX_LDXError(3).ErrorCode(), "Date error"},
               {ZKNLX_LMSError(5).Explanation().Text(), ZKNLX_LMSError(5).ErrorCode(), "LMS Error"},
               {ZKNLX_LSFError(6).Explanation().Text(), ZKNLX_LSFError(6).ErrorCode(), "LSF Error"},
               {ZKNLX_LPMError(7).Explanation().Text(), ZKNLX_LPMError(7).ErrorCode(), "LMS Error"},
               {ZKNLX_LPMError("own").Explanation().Text(), ZKNLX_LPMError("own").ErrorCode(), "own"}};
  const long codes[] = {3, 5, 6, 7, 0};
  // An exception made from a code gets its class's fixed text; one made from a text keeps it and
  // has code 0, as the last case shows.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(cases[i].explanation, cases[i].expected);
    EXPECT_EQ(cases[i].code, codes[i]);
  }
  ZKNLX_LSFError a("first", 1), b("second", 2);
  a = b;
  EXPECT_EQ(a.Explanation().Text(), "second");
  EXPECT_EQ(a.ErrorCode(), 2);
}

}  // namespace

namespace {

// The opening at load time fails in a fresh process told so through the
// environment; each accessor then tries the whole opening again.
TEST(LanguageContextFailure, ExplanationsAndCodes) {
  // This style runs the test program anew for the child, so the load-time opening happens again
  // and sees the variable. A plain fork would inherit the context already opened.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* failure;
    const char* explanation;
    long code;
  } cases[] = {{"190:5", "lxldini() failed to set client callback structure", 0},
               {"201:17", "lxlinit() failed to initialize NLS data loading", 17},
               {"175:23", "lxinit() failed to initialize NLS global context", 23},
               {"117:9", "lxhcurrlangid() failed to get NLS language id", 0}};
  for (const Case& c : cases) {
    ::setenv("TAMBER_LXRT_FAIL", c.failure, 1);
    std::string explanation;
    for (const char* p = c.explanation; *p; ++p) {
      // The expected output is a regular expression, so "lxinit()" has to become "lxinit\(\)".
      if (*p == '(' || *p == ')') explanation += '\\';
      explanation += *p;
    }
    const std::string code = std::to_string(c.code);
    // The first line comes from the failed opening at load time, the second from the handler
    // below. The anchors rule out any other output.
    const std::string expected =
        "^ZK: " + explanation + " \\(" + code + "\\)\nagain: " + explanation + " " + code + "\n$";
    EXPECT_EXIT(
        {
          try {
            // Has to throw: only the handler exits with 0, while a normal return reaches the exit
            // with 2 and fails the case.
            ZKNLSContext::LanguageSymbol();
          } catch (const ZKNLX_NLSError& e) {
            std::fprintf(stderr, "again: %s %ld\n", e.Explanation().c_str(), e.ErrorCode());
            std::exit(0);
          }
          std::exit(2);
        },
        ::testing::ExitedWithCode(0), expected);
    ::unsetenv("TAMBER_LXRT_FAIL");
  }
}

}  // namespace
