/*
 * Checks decimal numbers at two levels, the plain zk_number_t and the typed value ZKVA_Number,
 * from construction and arithmetic to comparison and conversion. Results are mostly compared as
 * text through Text, which shows a fraction digit by digit. Failing operations run through
 * StatusOf, which turns a raised exception into its status number. For the typed value the tests
 * also cover safe and unsafe mode, missing values, range checks, and what a failed set or a copy
 * does to the value and its flags.
 */
#include "zkva_number.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "zk_number.h"
#include "zkex_exception.h"
#include "zkfc_test_support.h"
#include "zkst_string.h"
#include "zkva_float.h"

namespace {

class NumberTest : public zkfc_test::Test {};

std::string Text(const ZKVA_Number& n) { return n.Text().Text(); }

// The status an operation raises, 0 when it raises nothing.
long StatusOf(const std::function<void()>& op) {
  // Only ZKEX_Exception is turned into a number; anything else thrown leaves the helper and fails
  // the test. Messages queued by the failure stay pending, so a test that counts them has to start
  // from an empty list.
  try {
    op();
  } catch (const ZKEX_Exception& e) {
    return e.Status();
  }
  return 0;
}

TEST_F(NumberTest, DefaultsAreZero) {
  zk_number_t z;
  EXPECT_TRUE(z == zk_number_t(0L));
  EXPECT_EQ(static_cast<long>(z), 0);
  EXPECT_EQ(static_cast<double>(z), 0.0);
  EXPECT_EQ(static_cast<std::string>(z), "0");
  EXPECT_EQ(z.Length(), 1);
  // Zero takes the single byte 0x80, which is why Length is 1 although the buffer has room for 22
  // bytes.
  EXPECT_EQ(z.Buffer()[0], 0x80);
  EXPECT_EQ(zk_number_t::BufferLen(), 22);

  ZKVA_Number v;
  EXPECT_EQ(v.Datatype(), ZKVA_NUMBER);
  EXPECT_TRUE(v == ZKVA_Number(0L));
  EXPECT_EQ(v.Int(), 0);
  EXPECT_EQ(v.Float(), 0.0);
  EXPECT_EQ(Text(v), "0");
  EXPECT_EQ(v.DataSize(), 1u);
  EXPECT_EQ(v.BufferSize(), 22u);
}

TEST_F(NumberTest, LargestUnsignedRoundTripsAndOverflowsALong) {
  ZKVA_Number n(ULONG_MAX);
  EXPECT_EQ(n.UInt(), ULONG_MAX);
  // ULONG_MAX lies above LONG_MAX, so reading it as signed has to raise 7034 instead of wrapping
  // round to -1.
  EXPECT_EQ(StatusOf([&] { (void)n.Int(); }), 7034);
  EXPECT_EQ(PendingNumbers(), std::vector<long>{7034});
  zk_number_t z;
  z = ULONG_MAX;
  EXPECT_EQ(static_cast<unsigned long>(z), ULONG_MAX);
  EXPECT_EQ(StatusOf([&] { (void)static_cast<long>(z); }), 7034);
}

TEST_F(NumberTest, FractionIsNotAnInteger) {
  ZKVA_Number n(2.5);
  EXPECT_EQ(n.IsInt(), 0);
  EXPECT_EQ(n.IsFloat(), 1);
  // In safe mode 2.5 is refused rather than cut to 2, while Float still reads it because nothing
  // is lost.
  EXPECT_EQ(StatusOf([&] { (void)n.Int(); }), 7020);
  EXPECT_EQ(n.Float(), 2.5);
  EXPECT_EQ(StatusOf([&] { (void)n.Short(); }), 7020);
  // Unsafe mode allows the loss: the same Short call that raised 7020 now drops the fraction and
  // gives 2.
  n.SetUnsafe();
  EXPECT_EQ(n.Short(), 2);
  EXPECT_EQ(ZKVA_Number(7L).IsInt(), 1);
}

TEST_F(NumberTest, IncrementAndDecrement) {
  ZKVA_Number one(1L);
  --one;
  EXPECT_EQ(Text(one), "0");
  ZKVA_Number five(5L);
  // The postfix forms return the value from before the step, so before holds 5 while five moves on
  // to 6.
  ZKVA_Number before = five++;
  EXPECT_EQ(Text(before), "5");
  EXPECT_EQ(Text(five), "6");
  before = five--;
  EXPECT_EQ(Text(before), "6");
  EXPECT_EQ(Text(five), "5");
  // Steps from -1 up to 0 and back, so the change of sign is crossed in both directions.
  zk_number_t z(-1L);
  ++z;
  EXPECT_TRUE(z == zk_number_t());
  --z;
  EXPECT_EQ(static_cast<long>(z), -1);
}

TEST_F(NumberTest, OperandOrderAndFunctions) {
  // The order of operands matters in these rows. Log takes its base as the argument, so 8 with
  // base 2 gives 3, where swapped operands would give a third. Division keeps the fraction: 10 / 4
  // is 2.5, not 2.
  struct Case {
    const char* what;
    std::function<std::string()> op;
    const char* result;
  } cases[] = {
      {"log 8 base 2", [] { return Text(ZKVA_Number(8L).Log(ZKVA_Number(2L))); }, "3"},
      {"log long base", [] { return Text(ZKVA_Number(100L).Log(10L)); }, "2"},
      {"10 - 4", [] { return Text(ZKVA_Number(10L) - 4L); }, "6"},
      {"10 / 4", [] { return Text(ZKVA_Number(10L) / 4L); }, "2.5"},
      {"10 % 4", [] { return Text(ZKVA_Number(10L) % 4L); }, "2"},
      {"1.5 * 2.5", [] { return Text(ZKVA_Number(1.5) * 2.5); }, "3.75"},
      {"-x", [] { return Text(-ZKVA_Number(3.25)); }, "-3.25"},
      {"+x", [] { return Text(+ZKVA_Number(3.25)); }, "3.25"},
      {"sqrt 16", [] { return Text(ZKVA_Number(16L).Sqrt()); }, "4"},
      {"ln 1", [] { return Text(ZKVA_Number(1L).Ln()); }, "0"},
      {"exp 0", [] { return Text(ZKVA_Number(0L).Exp()); }, "1"},
      {"compound",
       [] {
         // Runs 10, 7, 14, 3.5, 4 and ends with 4 % 3 = 1, so a wrong step shows in the final
         // digit.
         ZKVA_Number n(10L);
         n -= 3L;
         n *= 2L;
         n /= 4L;
         n += 0.5;
         n %= 3L;
         return Text(n);
       },
       "1"},
      {"zk 7 - 2", [] { return static_cast<std::string>(zk_number_t(7L) - 2L); }, "5"},
      {"zk 7 / 2", [] { return static_cast<std::string>(zk_number_t(7L) / 2L); }, "3.5"},
      {"zk 7 % 2", [] { return static_cast<std::string>(zk_number_t(7L) % 2L); }, "1"},
      {"zk log", [] { return static_cast<std::string>(zk_number_t(8L).Log(2L)); }, "3"},
      {"zk text", [] { return static_cast<std::string>(zk_number_t("-0012.50")); }, "-12.5"},
      {"zk compound",
       [] {
         // Runs 1, 3, 10.5, 5.25, 5 and ends with 5 % 2 = 1.
         zk_number_t n(1L);
         n += 2L;
         n *= 3.5;
         n /= 2L;
         n -= 0.25;
         n %= 2L;
         return static_cast<std::string>(n);
       },
       "1"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.op(), c.result) << c.what;
}

TEST_F(NumberTest, Comparisons) {
  ZKVA_Number a(2L), b(2.5);
  EXPECT_TRUE(a < b);
  EXPECT_TRUE(a <= 2L);
  EXPECT_TRUE(b > 2L);
  EXPECT_TRUE(b >= 2.5);
  EXPECT_TRUE(a == 2L);
  EXPECT_TRUE(a != b);
  EXPECT_EQ(a.Compare(b), -1);
  EXPECT_EQ(b.Compare(a), 1);
  // Through the typed-value comparison of the base.
  const ZKVA_BaseType& ba = a;
  const ZKVA_BaseType& bb = b;
  EXPECT_TRUE(ba < bb);
  // The values are equal, but the kinds differ: a number does not convert a ZKVA_Float operand, it
  // raises a type mismatch.
  EXPECT_EQ(StatusOf([&] { (void)a.Compare(ZKVA_Float(2.0)); }), 7020);
  zk_number_t x(1.5);
  EXPECT_TRUE(x > 1L);
  EXPECT_TRUE(x < 2L);
  EXPECT_TRUE(x == 1.5);
}

TEST_F(NumberTest, LengthPrefixedFormComparesEqual) {
  ZKVA_Number n(ZKST_String("-123.45"));
  // One byte for the length plus the 22 bytes a number can take at most.
  unsigned char prefixed[23];
  prefixed[0] = static_cast<unsigned char>(n.Length());
  std::memcpy(prefixed + 1, n.Bytes(), static_cast<size_t>(n.Length()));
  ZKVA_Number p;
  p.SetBytes(prefixed, 0);
  // Checked from both sides, since either operand of Compare may hold the prefixed form.
  EXPECT_EQ(p.Compare(n), 0);
  EXPECT_EQ(n.Compare(p), 0);
  // -123.45 is below -123, so for negative numbers the extra digits must make the value smaller,
  // not larger.
  EXPECT_EQ(p.Compare(ZKVA_Number(-123L)), -1);
}

TEST_F(NumberTest, MissingValue) {
  ZKVA_Number n(4L);
  EXPECT_EQ(n.IsMissing(), 0);
  EXPECT_EQ(n.SetMissing(), 1);
  EXPECT_EQ(n.IsMissing(), 1);
  // A missing number is held as -999. Plain text shows that value; only Display replaces it with
  // words.
  EXPECT_EQ(Text(n), "-999");
  ZKST_String shown;
  n.Display(shown);
  EXPECT_EQ(shown.Text(), "(not set)");
  // The flag changes just the wording for a missing value, from "(not set)" to "(default)".
  n.Type(ZKVA_USE_DEFAULTED);
  n.Display(shown);
  EXPECT_EQ(shown.Text(), "(default)");
  ZKVA_Number m(1.25);
  m.Display(shown);
  EXPECT_EQ(shown.Text(), "1.25");
}

TEST_F(NumberTest, ValidateRange) {
  ZKVA_Number n(5L);
  EXPECT_EQ(StatusOf([&] { n.ValidateRange("12", 1, 10); }), 7060);
  EXPECT_EQ(Text(n), "5");
  // The message carries both bounds as inserts, lower first.
  ASSERT_EQ(ZKMM_Message::Count(), 1);
  const ZKMM_Message* m = ZKMM_Message::Pending(0);
  ASSERT_EQ(m->InsertCount(), 2);
  EXPECT_EQ(m->Insert(0).Text(), "1");
  EXPECT_EQ(m->Insert(1).Text(), "10");
  ZKMM_Message::ReleaseLists();
  // A fraction cannot be checked against integer bounds; the old value stays.
  EXPECT_EQ(StatusOf([&] { n.ValidateRange("2.5", 1, 10); }), 7020);
  EXPECT_EQ(Text(n), "5");
  // ZKVA_MISSING as a bound leaves that side open. With only a lower bound the status is 7061,
  // with only an upper bound 7062, and with both 7060.
  EXPECT_EQ(StatusOf([&] { n.ValidateRange("0", 1, ZKVA_MISSING); }), 7061);
  EXPECT_EQ(StatusOf([&] { n.ValidateRange("11", ZKVA_MISSING, 10); }), 7062);
  EXPECT_EQ(StatusOf([&] { n.ValidateRange("7", 1, 10); }), 0);
  EXPECT_EQ(Text(n), "7");
  // With both sides open there is no integer bound to check against, so the 2.5 refused above is
  // accepted.
  EXPECT_EQ(StatusOf([&] { n.ValidateRange("2.5", ZKVA_MISSING, ZKVA_MISSING); }), 0);
  EXPECT_EQ(Text(n), "2.5");
}

TEST_F(NumberTest, TypedValueConversions) {
  ZKVA_Number n(3L);
  // The operations capture n by reference and run one after another, so any row that changed it in
  // spite of failing would show in the check after the loop. The casts on nullptr pick the
  // overload, which a bare nullptr would leave ambiguous.
  struct Case {
    const char* what;
    std::function<void()> op;
    long status;
  } cases[] = {
      {"Char", [&] { (void)n.Char(); }, 7020},
      {"UChar", [&] { (void)n.UChar(); }, 7020},
      {"RowId", [&] { (void)n.RowId(); }, 7020},
      {"HashId", [&] { (void)n.HashId(); }, 7020},
      {"ExtendBuffer", [&] { (void)n.ExtendBuffer(4, 0); }, 7020},
      {"Set rowid", [&] { n.Set(static_cast<const zk_rowid_t*>(nullptr)); }, 7020},
      {"Set hashid", [&] { n.Set(static_cast<const zk_hashid_t*>(nullptr)); }, 7020},
      {"assign a float", [&] { n = static_cast<const ZKVA_BaseType&>(ZKVA_Float(1.0)); }, 7020},
      {"bad text", [&] { n.Set(ZKST_String("12a")); }, 7056},
      {"text overflow", [&] { n.Set(ZKST_String("1e999")); }, 7057},
      {"divide by zero", [&] { (void)(n / 0L); }, 7103},
      {"remainder by zero", [&] { (void)(n % 0L); }, 7103},
      {"ln of a negative", [&] { (void)ZKVA_Number(-1L).Ln(); }, 7105},
      {"sqrt of a negative", [&] { (void)ZKVA_Number(-4L).Sqrt(); }, 7105},
      {"product overflow", [&] { (void)(ZKVA_Number(ZKST_String("1e100")) * ZKVA_Number(ZKST_String("1e100"))); },
       7057},
  };
  for (const auto& c : cases) EXPECT_EQ(StatusOf(c.op), c.status) << c.what;
  // Failed sets leave the value as it was.
  EXPECT_EQ(Text(n), "3");

  // The casts select the overload for each narrow type; a plain literal would go to another one.
  n.Set(static_cast<short>(-2));
  EXPECT_EQ(Text(n), "-2");
  n.Set(static_cast<unsigned short>(65535));
  EXPECT_EQ(Text(n), "65535");
  n.Set(static_cast<char>(-1));
  EXPECT_EQ(Text(n), "-1");
  n.Set(static_cast<unsigned char>(255));
  EXPECT_EQ(Text(n), "255");
  n.Set(0.125);
  EXPECT_EQ(Text(n), "0.125");
  n.Validate(ZKST_String(" 42 "));
  EXPECT_EQ(n.Int(), 42);
  // String replaces the old content of its target instead of appending to it.
  ZKST_String s("old");
  n.String(s);
  EXPECT_EQ(s.Text(), "42");

  ZKVA_Number named(9L);
  named.VariableName(ZKST_String("x"));
  named.Type(ZKVA_USE_DEFAULTED);
  named.SetUnsafe();
  // A copy starts with no type flags and in safe mode again, whatever the source had. ZKVA_Int
  // differs here: its copy keeps the type flags.
  ZKVA_Number copy(named);
  EXPECT_EQ(copy.Type(), 0);
  EXPECT_EQ(copy.IsSafe(), 1);
  // The caller owns the clone. It comes back as a ZKEL_Element, hence the casts down to
  // ZKVA_Number.
  std::unique_ptr<ZKEL_Element> clone(named.Clone());
  EXPECT_EQ(static_cast<ZKVA_Number&>(*clone).Int(), 9);
  EXPECT_EQ(static_cast<ZKVA_Number&>(*clone).IsSafe(), 1);
}

}  // namespace
