/*
 * Checks the typed values for integers, floats, row and hash identifiers and binary data, largely
 * through their common base ZKVA_BaseType. The centre is a table that runs each conversion and
 * setter on all kinds, with Outcome reducing a result or a type mismatch to one string that can be
 * compared. The later tests take up single subjects: parsing, display flags, range checks,
 * comparison, buffers and copies. Failures can leave messages in a list shared between operations,
 * so tests that count messages purge it first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zkex_exception.h"
#include "zkfc_test_support.h"
#include "zkst_string.h"
#include "zkva_binary.h"
#include "zkva_float.h"
#include "zkva_int.h"
#include "zkva_rowid.h"

namespace {

using ValueTest = zkfc_test::Test;

ZKDT_Date& NoDate() {
  static char storage[64];
  return *reinterpret_cast<ZKDT_Date*>(storage);
}

// The outcome of an operation: its result as text, or "TM".
std::string Outcome(const std::function<std::string()>& op) {
  // Only a type mismatch becomes "TM". Any other exception passes through and fails the test, so
  // an overflow cannot be mistaken for a refused conversion.
  try {
    return op();
  } catch (const ZKEX_TypeMismatch& e) {
    EXPECT_EQ(e.Status(), 7020);
    return "TM";
  }
}

std::string Text(const ZKVA_BaseType& v) {
  // The starting text shows how a kind writes: most replace it, while binary data is appended as
  // hex digits, giving "prefix:0aff". An identifier or number that began to append would fail its
  // row.
  ZKST_String s("prefix:");
  v.String(s);
  return s.Text();
}

using Op = std::function<std::string(ZKVA_BaseType&)>;

// One operation with its seven results. The position in expect is the index k used for kinds and
// values in the loop, so all three must keep the same order.
struct Row {
  const char* name;
  Op op;
  // Int safe, Int unsafe, Float safe, Float unsafe, RowId, HashId, Binary
  std::vector<std::string> expect;
};

TEST_F(ValueTest, ConversionTable) {
  // std::to_string prints a double with six decimals, hence "70000.750000" in the Float row.
  auto num = [](auto v) { return std::to_string(v); };
  // Safe mode refuses by type, not by value: UInt of 70000 is "TM" although 70000 would fit.
  // Unsafe mode keeps the low-order bits, so Short gives 70000 - 65536 = 4464 and Char gives 70000
  // % 256 = 112. A setter on binary data overwrites bytes but leaves the data size at 2, so only
  // the first two bytes show: -5 appears as fbff, low byte first, and " 42 " as 2034.
  const std::vector<Row> rows = {
      {"Int", [&](ZKVA_BaseType& v) { return num(v.Int()); }, {"70000", "70000", "TM", "70000", "TM", "TM", "TM"}},
      {"UInt", [&](ZKVA_BaseType& v) { return num(v.UInt()); }, {"TM", "70000", "TM", "70000", "TM", "TM", "TM"}},
      {"Short", [&](ZKVA_BaseType& v) { return num(v.Short()); }, {"TM", "4464", "TM", "4464", "TM", "TM", "TM"}},
      {"UShort", [&](ZKVA_BaseType& v) { return num(v.UShort()); }, {"TM", "4464", "TM", "4464", "TM", "TM", "TM"}},
      {"Char", [&](ZKVA_BaseType& v) { return num(int(v.Char())); }, {"TM", "112", "TM", "112", "TM", "TM", "TM"}},
      {"UChar", [&](ZKVA_BaseType& v) { return num(int(v.UChar())); }, {"TM", "112", "TM", "112", "TM", "TM", "TM"}},
      {"Float", [&](ZKVA_BaseType& v) { return num(v.Float()); },
       {"TM", "70000.000000", "70000.750000", "70000.750000", "TM", "TM", "TM"}},
      {"String", [&](ZKVA_BaseType& v) { return Text(v); },
       {"70000", "70000", "70000.750000", "70000.750000", "000000000000000000000000.0000.0001",
        "000000000000000000000000.0000.0002", "prefix:0aff"}},
      {"Date", [&](ZKVA_BaseType& v) { return v.Date(NoDate()), std::string("done"); },
       {"TM", "TM", "TM", "TM", "TM", "TM", "TM"}},
      {"RowId", [&](ZKVA_BaseType& v) { return std::string(v.RowId() ? "id" : "null"); },
       {"null", "null", "null", "null", "id", "null", "null"}},
      {"HashId", [&](ZKVA_BaseType& v) { return std::string(v.HashId() ? "id" : "null"); },
       {"null", "null", "null", "null", "null", "id", "null"}},
      {"Set(string)", [&](ZKVA_BaseType& v) { return v.Set(ZKST_String(" 42 ")), Text(v); },
       {"42", "42", "42.000000", "42.000000", "TM", "TM", "prefix:2034"}},
      {"Set(double)", [&](ZKVA_BaseType& v) { return v.Set(-3.9), Text(v); },
       {"TM", "-3", "-3.900000", "-3.900000", "TM", "TM", "prefix:3333"}},
      {"Set(unsigned long)", [&](ZKVA_BaseType& v) { return v.Set(4294967295UL), Text(v); },
       {"TM", "-1", "4294967295.000000", "4294967295.000000", "TM", "TM", "prefix:ffff"}},
      {"Set(long)", [&](ZKVA_BaseType& v) { return v.Set(-5L), Text(v); },
       {"-5", "-5", "-5.000000", "-5.000000", "TM", "TM", "prefix:fbff"}},
      {"Set(short)", [&](ZKVA_BaseType& v) { return v.Set(short(-2)), Text(v); },
       {"-2", "-2", "-2.000000", "-2.000000", "TM", "TM", "prefix:feff"}},
      {"Set(unsigned short)", [&](ZKVA_BaseType& v) { return v.Set(static_cast<unsigned short>(65535)), Text(v); },
       {"65535", "65535", "65535.000000", "65535.000000", "TM", "TM", "prefix:ffff"}},
      {"Set(char)", [&](ZKVA_BaseType& v) { return v.Set(char(-1)), Text(v); },
       {"-1", "-1", "-1.000000", "-1.000000", "TM", "TM", "prefix:ffff"}},
      {"Set(unsigned char)", [&](ZKVA_BaseType& v) { return v.Set(static_cast<unsigned char>(255)), Text(v); },
       {"255", "255", "255.000000", "255.000000", "TM", "TM", "prefix:ffff"}},
      {"Set(date)", [&](ZKVA_BaseType& v) { return v.Set(NoDate()), std::string("done"); },
       {"TM", "TM", "TM", "TM", "TM", "TM", "TM"}},
      {"ExtendBuffer", [&](ZKVA_BaseType& v) { return num(v.ExtendBuffer(10, 0)); },
       {"TM", "TM", "TM", "TM", "TM", "TM", "TM"}},
      {"Compare(string)", [&](ZKVA_BaseType& v) { return num(v.Compare(ZKST_String("x"))); },
       {"TM", "TM", "TM", "TM", "TM", "TM", "TM"}},
      {"Validate", [&](ZKVA_BaseType& v) { return v.Validate(ZKST_String("12")), Text(v); },
       {"12", "12", "12.000000", "12.000000", "TM", "TM", "prefix:3132"}},
      {"IsMissing", [&](ZKVA_BaseType& v) { return num(v.IsMissing()); }, {"0", "0", "0", "0", "0", "0", "0"}},
      {"DataSize/BufferSize", [&](ZKVA_BaseType& v) { return num(v.DataSize()) + "/" + num(v.BufferSize()); },
       {"4/4", "4/4", "8/8", "8/8", "16/16", "16/16", "2/100"}},
  };
  const char* kinds[] = {"Int", "Int unsafe", "Float", "Float unsafe", "RowId", "HashId", "Binary"};
  for (const Row& row : rows) {
    for (int k = 0; k < 7; ++k) {
      // All values are built anew for each operation and kind, because setters and SetUnsafe
      // change them and would spoil the next check.
      ZKVA_Int i(70000);
      ZKVA_Float f(70000.75);
      ZKVA_RowId r;
      ZKVA_HashId h;
      // The first word is printed last, so this 1 appears as the final group 0001 in the String
      // row.
      zk_rowid_t rid = {{1, 0, 0, 0, 0, 0, 0, 0}};
      zk_hashid_t hid = {{2, 0, 0, 0, 0, 0, 0, 0}};
      r = &rid;
      h = &hid;
      ZKVA_Binary b;
      const unsigned char bytes[] = {0x0A, 0xFF};
      b.Append(bytes, 2);
      ZKVA_BaseType* values[] = {&i, &i, &f, &f, &r, &h, &b};
      // Indexes 1 and 3 are the unsafe columns; they use the same objects i and f as the safe
      // columns before them.
      if (k == 1 || k == 3) values[k]->SetUnsafe();
      EXPECT_EQ(Outcome([&] { return row.op(*values[k]); }), row.expect[k]) << row.name << " of " << kinds[k];
    }
  }
}

TEST_F(ValueTest, IntegerFromText) {
  // Two kinds of failure are kept apart. Text that is not wholly a number, such as "42abc", "-" or
  // an empty string, is a type mismatch, while a well-formed number outside 32 bits raises 7038.
  // The limits themselves pass: 2147483647 is accepted, 2147483648 is not.
  struct Case {
    const char* text;
    std::string expect;
  } cases[] = {{"42", "42"},          {" 42 ", "42"},   {"\t-7", "-7"},          {"42abc", "TM"}, {"abc", "TM"},
               {"", "TM"},            {"-", "TM"},      {"99999999999", "7038"}, {"2147483647", "2147483647"},
               {"-2147483648", "-2147483648"}, {"2147483648", "7038"}};
  for (const Case& c : cases) {
    ZKVA_Int v;
    std::string got;
    try {
      v.Set(ZKST_String(c.text));
      got = std::to_string(long(v));
    } catch (const ZKEX_TypeMismatch&) {
      // This handler must come before the general one, which would report the same failure as
      // "7020".
      got = "TM";
    } catch (const ZKEX_Exception& e) {
      got = std::to_string(e.Status());
    }
    EXPECT_EQ(got, c.expect) << "'" << c.text << "'";
  }
  // The overflowing rows above have left messages behind; without the purge the count below would
  // not be 1.
  ZKMM_Message::Purge();
  ZKVA_Int v;
  EXPECT_THROW(v.Set(ZKST_String("99999999999")), ZKEX_Exception);
  ASSERT_EQ(ZKMM_Message::Count(), 1);
  EXPECT_EQ(ZKMM_Message::Pending(0)->Id(), 7038);
  // The insert is the text as it was given, since there is no converted value to show.
  EXPECT_EQ(ZKMM_Message::Pending(0)->Insert(0).Text(), "99999999999");
}

TEST_F(ValueTest, SixtyFourBitLongsDoNotFitSilently) {
  // With a 32-bit long the shift by 40 below would be undefined, so the build stops there instead.
  static_assert(sizeof(long) == 8, "this test checks the 64-bit case");
  ZKVA_Int v;
  // Bit 40 lies above the low 32 bits, which hold just 5. Losing the upper half is therefore easy
  // to see.
  const long wide = (1L << 40) + 5;
  EXPECT_THROW(v.Set(wide), ZKEX_TypeMismatch);
  // The refused Set leaves the default value in place.
  EXPECT_EQ(long(v), 0);
  v.SetUnsafe();
  v.Set(wide);
  EXPECT_EQ(long(v), 5);  // low-order bits
  // The constructor raises an overflow where the safe setter raises a type mismatch. The braces
  // are needed: with parentheses the statement would declare a variable named wide and throw
  // nothing.
  EXPECT_THROW(ZKVA_Int{wide}, ZKEX_IntegerOverflow);
  ZKVA_Int minus(-1);
  minus.SetUnsafe();
  // The value is widened from 32 bits, so -1 reads as 4294967295 and not as the largest 64-bit
  // number.
  EXPECT_EQ(minus.UInt(), 4294967295UL);
  ZKST_String t;
  // With a second argument, String formats that number and not the stored -1.
  minus.String(t, 12UL);
  EXPECT_EQ(t.Text(), "12");
  EXPECT_EQ(minus.DataSize(), 4u);
  EXPECT_EQ(sizeof(int32_t), 4u);
}

TEST_F(ValueTest, FloatFromTextAndOutOfRange) {
  ZKVA_Float f;
  f.Set(ZKST_String(" 2.5e3 "));
  EXPECT_EQ(double(f), 2500.0);
  // Well-formed text beyond the range of a double raises 7037, whereas trailing characters, as in
  // "1.5x", are a type mismatch.
  EXPECT_THROW(f.Set(ZKST_String("1e999")), ZKEX_Exception);
  EXPECT_EQ(PendingNumbers(), (std::vector<long>{7037}));
  EXPECT_THROW(f.Set(ZKST_String("1.5x")), ZKEX_TypeMismatch);
  f.SetUnsafe();
  f.Set(1e30);
  // Unsafe mode permits losing digits, but a double far outside the integer range still raises.
  EXPECT_THROW(f.Int(), ZKEX_IntegerOverflow);  // no undefined conversion
}

TEST_F(ValueTest, IntegerDisplayByFlags) {
  // The missing value follows the scale. Under ZKVA_SCALE2 it is -999 * 100 = -99900, so a plain
  // -999 is an ordinary value shown as -9.99. ZKVA_SCALEK only adds the K, so there -999 still
  // means missing. For ZKVA_ENABLE_DISABLE any nonzero value, such as 3, counts as enabled.
  struct Case {
    long flags;
    long value;
    std::string expect;
  } cases[] = {
      {0, 12, "12"},
      {0, -999, "(not set)"},
      {ZKVA_USE_DEFAULTED, -999, "(default)"},
      {ZKVA_TRUE_FALSE, 1, "True"},
      {ZKVA_TRUE_FALSE, 0, "False"},
      {ZKVA_ENABLE_DISABLE, 3, "Enabled"},
      {ZKVA_ENABLE_DISABLE, 0, "Disabled"},
      {ZKVA_SCALE2, 123, "1.23"},
      {ZKVA_SCALE2, -999, "-9.99"},
      {ZKVA_SCALE2, -99900, "(not set)"},
      {ZKVA_SCALEK, 512, "512K"},
      {ZKVA_SCALEK, -999, "(not set)"},
      {ZKVA_SCALEK | ZKVA_UNSIGNED, -1, "4294967295K"},
      {ZKVA_UNSIGNED, -1, "4294967295"},
  };
  for (const Case& c : cases) {
    ZKVA_Int v(c.value);
    v.Type(c.flags);
    ZKST_String out("old");
    v.Display(out);
    EXPECT_EQ(out.Text(), c.expect) << "flags " << c.flags << " value " << c.value;
  }
}

TEST_F(ValueTest, ObjectKindDisplayGoesThroughTheMap) {
  // Code 1 is no known kind: the workbench's map answers 7727.
  env().loadString = [](unsigned long n, std::string& t) {
    // Only 7727 is answered here; other numbers go on to the shared loader, so the remaining texts
    // stay available.
    if (n != 7727) return zkfc_test::LoadText(n, t);
    t = "Table";
    return true;
  };
  ZKVA_Int v(1);
  v.Type(ZKVA_OBJTYPE);
  ZKST_String out;
  v.Display(out);
  EXPECT_EQ(out.Text(), "Table");
}

TEST_F(ValueTest, TrueFalseWords) {
  // Case and leading blanks are ignored and a word may be shortened, as in "t" or "dis", but not
  // lengthened: "FALSEHOOD" is refused. Numbers count by value, so "0000" is 0 and "7" becomes 1.
  // Empty text means false.
  struct Case {
    const char* text;
    std::string expect;
  } cases[] = {{"YES", "1"}, {"yes", "1"}, {"0", "0"},       {"0000", "0"}, {"", "0"},  {"  f ", "0"}, {"FALSE", "0"},
               {"No", "0"},  {"t", "1"},   {"Enabled", "1"}, {"dis", "0"},  {"7", "1"}, {"maybe", "TM"},
               {"FALSEHOOD", "TM"}};
  // Both flags accept both sets of words, so "Enabled" also works on a true/false value.
  for (long flag : {long(ZKVA_TRUE_FALSE), long(ZKVA_ENABLE_DISABLE)}) {
    for (const Case& c : cases) {
      // Starts from 5, which no row expects, so a Validate that did nothing would be noticed.
      ZKVA_Int v(5);
      v.Type(flag);
      std::string got = Outcome([&] { return v.Validate(ZKST_String(c.text)), std::to_string(long(v)); });
      EXPECT_EQ(got, c.expect) << "'" << c.text << "'";
    }
  }
}

TEST_F(ValueTest, HundredthsValidateAndMissing) {
  ZKVA_Int v;
  v.Type(ZKVA_SCALE2);
  // 1.239 times 100 is 123.9, and the rest is cut off, not rounded to 124.
  v.Validate(ZKST_String("1.239"));
  EXPECT_EQ(long(v), 123);
  ZKST_String out;
  v.Display(out);
  EXPECT_EQ(out.Text(), "1.23");
  v.SetMissing();
  EXPECT_EQ(long(v), -99900);
  EXPECT_EQ(v.IsMissing(), 1);
}

TEST_F(ValueTest, ValidateRangeKeepsTheOldValue) {
  // A bound of -999 leaves that side open, and the message then carries only the bound that is
  // left, as in the rows for 7061 and 7062.
  struct Case {
    const char* text;
    long lo, hi;
    long status;  // 0: accepted
    std::vector<std::string> inserts;
  } cases[] = {{"5", 10, 20, 7060, {"10", "20"}},
               {"25", 10, 20, 7060, {"10", "20"}},
               {"15", 10, 20, 0, {}},
               {"5", -999, 3, 7062, {"3"}},
               {"2", 3, -999, 7061, {"3"}},
               {"123456", -999, -999, 0, {}}};
  for (const Case& c : cases) {
    ZKMM_Message::Purge();
    ZKVA_Int i(17);
    ZKVA_Float f(17.5);
    // The casts give both list entries the same pointer type, without which the braced list has no
    // type to deduce.
    for (ZKVA_BaseType* v : {static_cast<ZKVA_BaseType*>(&i), static_cast<ZKVA_BaseType*>(&f)}) {
      // Purged again for each value, or the message from the integer would be counted once more
      // for the float.
      ZKMM_Message::Purge();
      long status = 0;
      try {
        v->ValidateRange(ZKST_String(c.text), c.lo, c.hi);
      } catch (const ZKEX_Exception& e) {
        status = e.Status();
      }
      EXPECT_EQ(status, c.status) << c.text;
      ZKST_String t;
      v->String(t);
      if (c.status) {
        // The old value must survive a failed check, so the new one may be stored only after both
        // bounds have passed.
        EXPECT_EQ(t.Text(), v == &i ? "17" : "17.500000");
        ASSERT_EQ(ZKMM_Message::Count(), 1);
        const ZKMM_Message* m = ZKMM_Message::Pending(0);
        EXPECT_EQ(m->Id(), c.status);
        ASSERT_EQ(m->InsertCount(), long(c.inserts.size()));
        for (size_t k = 0; k < c.inserts.size(); ++k) EXPECT_EQ(m->Insert(int(k)).Text(), c.inserts[k]);
      } else {
        EXPECT_EQ(ZKMM_Message::Count(), 0);
      }
    }
  }
  ZKVA_Int h(0);
  // The bounds are given in whole units and the value is kept in hundredths: 10 to 20 becomes 1000
  // to 2000, so 2050 is refused and 1950 is stored.
  h.Type(ZKVA_SCALE2);
  EXPECT_THROW(h.ValidateRange(ZKST_String("20.5"), 10, 20), ZKEX_Exception);  // bounds scaled by 100
  h.ValidateRange(ZKST_String("19.5"), 10, 20);
  EXPECT_EQ(long(h), 1950);
}

TEST_F(ValueTest, FloatDisplayPrecision) {
  ZKVA_Float f(3.14159);
  ZKST_String out;
  f.Display(out);
  EXPECT_EQ(out.Text(), "3.141590");
  // The number of decimals sits in the type flags above ZKVA_PRECISION_SHIFT. With no bits set
  // there, as before this line, six decimals are shown.
  f.Type(2L << ZKVA_PRECISION_SHIFT);
  EXPECT_EQ(f.Precision(), 2u);
  f.Display(out);
  EXPECT_EQ(out.Text(), "3.14");
  f.SetMissing();
  f.Display(out);
  EXPECT_EQ(out.Text(), "(not set)");
}

TEST_F(ValueTest, ComparisonOperators) {
  ZKVA_Int one(1), two(2);
  EXPECT_EQ(one < two, 1);
  EXPECT_EQ(one > two, 0);
  EXPECT_EQ(one <= one, 1);
  EXPECT_EQ(two >= one, 1);
  EXPECT_EQ(one != two, 1);
  EXPECT_EQ(one == ZKVA_Int(1), 1);
  ZKVA_Float f(1.0);
  // Both hold 1, but values of different kinds are neither compared nor assigned; each attempt
  // raises.
  EXPECT_THROW((void)(one == f), ZKEX_TypeMismatch);
  EXPECT_THROW(one = f, ZKEX_TypeMismatch);
  ZKVA_RowId r1, r2;
  // Being of the same kind is not enough: row identifiers do not support comparison at all.
  EXPECT_THROW((void)(r1 == r2), ZKEX_TypeMismatch);
}

TEST_F(ValueTest, BinaryOrderingAndBuffer) {
  ZKVA_Binary a, b;
  const unsigned char x[] = {1, 2}, y[] = {1, 3};
  a.Append(x, 2);
  b.Append(y, 2);
  // The first bytes are equal, so the second decides: 2 is less than 3.
  EXPECT_EQ(a.Compare(b), -1);
  EXPECT_EQ(b.Compare(a), 1);  // a total order
  ZKVA_Binary c(a);
  EXPECT_EQ(a.Compare(c), 0);
  ZKVA_Binary e;
  e.Set(7L);
  // Set writes the bytes into the buffer but does not move the data size. The caller has to set
  // the size before the bytes count as data.
  EXPECT_EQ(e.DataSize(), 0u);
  e.SetDataSize(4);
  int32_t stored;
  std::memcpy(&stored, e.Binary(), 4);
  EXPECT_EQ(stored, 7);
  e.SetDataSize(1000);
  // The data size is capped at the buffer size of 100.
  EXPECT_EQ(e.DataSize(), 100u);
  unsigned char big[300] = {};
  e.Append(big, 300);
  // The append needs 100 + 300 bytes, and the buffer grows to exactly that.
  EXPECT_EQ(e.BufferSize(), 400u);
  e.SetBufferSize(10);
  // A request for a smaller buffer is ignored, so data already held is not cut off.
  EXPECT_EQ(e.BufferSize(), 400u);
  // Appending a value to itself changes nothing: the size stays 2 instead of doubling.
  a += a;
  EXPECT_EQ(a.DataSize(), 2u);
  a += b;
  EXPECT_EQ(a.DataSize(), 4u);
  e.Clear();
  EXPECT_EQ(e.Is_empty(), 1);
}

TEST_F(ValueTest, IdentifiersAreNeverMissingAndKnowWhenEmpty) {
  ZKVA_RowId r;
  EXPECT_EQ(r.IsMissing(), 0);
  // Empty and missing are separate questions: a fresh identifier is empty, yet it never reports
  // itself as missing.
  EXPECT_EQ(r.Is_empty(), 1);
  zk_rowid_t all = {{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}};
  r = &all;
  EXPECT_EQ(r.Is_empty(), 0);
  ZKST_String s;
  r.String(s);
  EXPECT_EQ(s.Text(), "FFFFFFFFFFFFFFFFFFFFFFFF.FFFF.FFFF");
  // Every word differs, so the order shows: words 7 down to 2 form the first 24 digits, followed
  // by word 1 and then word 0.
  zk_rowid_t words = {{0x0001, 0x0002, 0x0003, 0x0004, 0x0005, 0x0006, 0x0007, 0xABCD}};
  r = &words;
  r.String(s);
  EXPECT_EQ(s.Text(), "ABCD00070006000500040003.0002.0001");
}

TEST_F(ValueTest, VariableNameAndCopySafety) {
  ZKVA_Int v(3);
  v.VariableName(ZKST_String("COUNT"));
  v.SetUnsafe();
  v.Type(ZKVA_SCALEK);
  // The copy keeps the name and the type flags but returns to safe mode, so permission to lose
  // digits is not passed on.
  ZKVA_Int copy(v);
  EXPECT_EQ(copy.VariableName().Text(), "COUNT");
  EXPECT_EQ(copy.IsSafe(), 1);
  EXPECT_EQ(copy.Type(), ZKVA_SCALEK);
  std::unique_ptr<ZKEL_Element> clone(v.Clone());
  EXPECT_EQ(long(*static_cast<ZKVA_Int*>(clone.get())), 3);
}

}  // namespace
