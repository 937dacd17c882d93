// Conversions, assignments, comparisons and arithmetic of the scalar kinds,
// missing values included.
#include <cmath>
#include <functional>
#include <memory>

#include "zkex_cexception.h"
#include "zkex_exception.h"
#include "zkkb_test_support.h"

using kbtest::Text;

namespace {

// Runs the scalar, identifier, handle and array-pointer variables through conversions,
// assignments, comparisons, arithmetic and error paths. Most tests walk a table whose rows build a
// fresh variable with I, U, F or S, apply one operation through the base class and compare the
// resulting text, flags, exception or pending message. Tmp owns those variables, so a row that
// throws still releases its own. Comparisons answer the shared true_ and false_ of the World
// fixture, which the tests check by address and must not delete. Operations that raise 8015
// release a temporary themselves, so there the test has to give up ownership.
class Values : public kbtest::World {};

// A temporary of each scalar kind, released by the test.
struct Tmp {
  // Set to null when an engine error has already released the variable, because the destructor
  // would otherwise delete it a second time. Keep one holder per variable for the same reason.
  ZKKB_Var_c* v;
  explicit Tmp(ZKKB_Var_c* var) : v(var) {}
  ~Tmp() {
    if (v) delete v;
  }
  ZKKB_Var_c* operator->() const { return v; }
  // Lets a Tmp stand where a plain variable pointer is expected, as in Text(v) or Equ(z). Calls to
  // overloaded methods such as Set and Add pass .v instead, so that the exact pointer type picks
  // the overload.
  operator ZKKB_Var_c*() const { return v; }
};

// The one-argument constructors used by these four helpers make unnamed temporaries, which
// messages call "<expression>". The longer constructor with a name and a scope makes a declared
// variable.
ZKKB_Var_c* I(int32_t n) { return new ZKKB_Int_c(n); }
ZKKB_Var_c* U(uint32_t n) { return new ZKKB_Uint_c(n); }
ZKKB_Var_c* F(double d) { return new ZKKB_Float_c(d); }
ZKKB_Var_c* S(const char* t) { return new ZKKB_Str_c(ZKST_String(t)); }

// The value -999 counts as missing in every scalar kind: as 4294966297 (2^32 - 999) in an
// unsigned, as exactly -999.0 in a float and as the text "-999" in a string. A float of -999.5 is
// not missing, although its Int() is -999.
TEST_F(Values, GettersAndTestsPerKind) {
  struct Row {
    const char* what;
    std::function<ZKKB_Var_c*()> make;
    int32_t i;
    uint32_t u;
    double f;
    const char* text;
    // Exact answers rather than yes or no: Is_true of an int or uint hands back the value itself
    // as a signed number (7 gives 7, uint max gives -1), while floats and strings answer 1 or 0.
    int32_t zero, truth, missing, numeric;
  };
  // Floats lose their fraction toward zero and keep the low 32 bits: -2.7 gives -2, which is
  // 4294967294 unsigned, and 2^32 + 3 gives 3 both ways.
  const Row rows[] = {
      {"int 7", [] { return I(7); }, 7, 7u, 7.0, "7", 0, 7, 0, 1},
      {"int -1", [] { return I(-1); }, -1, 4294967295u, -1.0, "-1", 0, -1, 0, 1},
      {"int 0", [] { return I(0); }, 0, 0u, 0.0, "0", 1, 0, 0, 1},
      {"int -999", [] { return I(-999); }, -999, 4294966297u, -999.0, "-999", 0, -999, 1, 1},
      {"uint max", [] { return U(4294967295u); }, -1, 4294967295u, 4294967295.0, "4294967295", 0, -1, 0, 1},
      {"uint missing", [] { return U(4294966297u); }, -999, 4294966297u, 4294966297.0, "4294966297", 0, -999, 1, 1},
      {"float 2.5", [] { return F(2.5); }, 2, 2u, 2.5, "2.50", 0, 1, 0, 1},
      {"float -2.7", [] { return F(-2.7); }, -2, 4294967294u, -2.7, "-2.70", 0, 1, 0, 1},
      {"float 2^32+3", [] { return F(4294967299.0); }, 3, 3u, 4294967299.0, "4294967299.00", 0, 1, 0, 1},
      {"float -999", [] { return F(-999.0); }, -999, 4294966297u, -999.0, "-999.00", 0, 1, 1, 1},
      {"float -999.5", [] { return F(-999.5); }, -999, 4294966297u, -999.5, "-999.50", 0, 1, 0, 1},
      {"float 0", [] { return F(0.0); }, 0, 0u, 0.0, "0.00", 1, 0, 0, 1},
      {"string 42", [] { return S(" 42 "); }, 42, 42u, 42.0, " 42 ", 0, 1, 0, 0},
      {"string empty", [] { return S(""); }, 0, 0u, 0.0, "", 1, 0, 0, 0},
      {"string -999", [] { return S("-999"); }, -999, 4294966297u, -999.0, "-999", 0, 1, 1, 0},
      {"string -999.0", [] { return S("-999.0"); }, 0, 0u, -999.0, "-999.0", 0, 1, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Tmp v(r.make());
    // The integer columns of this row are fillers and are not compared. Its text has a decimal
    // point, so just the float reading, the text and the four tests are checked.
    if (std::string(r.what) != "string -999.0") {
      EXPECT_EQ(v->Int(), r.i);
      EXPECT_EQ(v->Uint(), r.u);
    }
    EXPECT_DOUBLE_EQ(v->Float(), r.f);
    EXPECT_EQ(Text(v), r.text);
    EXPECT_EQ(v->Is_zero(), r.zero);
    EXPECT_EQ(v->Is_true(), r.truth);
    EXPECT_EQ(v->Is_missing(), r.missing);
    EXPECT_EQ(v->Is_numeric(), r.numeric);
  }
}

// The target's kind decides the conversion. Between int and uint the bits are kept (4294967295
// becomes -1), a double is cut toward zero (-7.9 becomes -7), and blanks around a number in text
// are accepted.
TEST_F(Values, AssignmentFromEachOperandKind) {
  struct Row {
    const char* what;
    std::function<ZKKB_Var_c*()> target;
    std::function<void(ZKKB_Var_c*)> set;
    const char* text;
  };
  const Row rows[] = {
      {"int from long", [] { return I(0); }, [](ZKKB_Var_c* v) { v->Set(int32_t{-5}); }, "-5"},
      {"int from ulong bits", [] { return I(0); }, [](ZKKB_Var_c* v) { v->Set(4294967295u); }, "-1"},
      {"int from double", [] { return I(0); }, [](ZKKB_Var_c* v) { v->Set(-7.9); }, "-7"},
      {"int from text", [] { return I(0); }, [](ZKKB_Var_c* v) { v->Set(ZKST_String("  -12  ")); }, "-12"},
      {"int from float var", [] { return I(0); },
       [](ZKKB_Var_c* v) {
         Tmp f(F(9.99));
         v->Set(f.v);
       },
       "9"},
      {"int from string var", [] { return I(0); },
       [](ZKKB_Var_c* v) {
         Tmp s(S("31"));
         v->Set(s.v);
       },
       "31"},
      {"uint from long bits", [] { return U(0); }, [](ZKKB_Var_c* v) { v->Set(int32_t{-2}); }, "4294967294"},
      {"uint from text", [] { return U(0); }, [](ZKKB_Var_c* v) { v->Set(ZKST_String("-1")); }, "4294967295"},
      {"uint from editable 12x", [] { return U(0); },
       [](ZKKB_Var_c* v) {
         // A named, non-const string picks the overload for editable text, which reads the leading
         // digits of "12x" as 12. The same text passed as a const temporary is refused with 7038
         // in the next test.
         ZKST_String t("12x");
         static_cast<ZKKB_Uint_c*>(v)->Set(t);
       },
       "12"},
      {"float from long", [] { return F(0); }, [](ZKKB_Var_c* v) { v->Set(int32_t{-3}); }, "-3.00"},
      {"float from ulong", [] { return F(0); }, [](ZKKB_Var_c* v) { v->Set(4294967295u); }, "4294967295.00"},
      {"float from text", [] { return F(0); }, [](ZKKB_Var_c* v) { v->Set(ZKST_String(" 1.5e1 ")); }, "15.00"},
      {"float from int var", [] { return F(0); },
       [](ZKKB_Var_c* v) {
         Tmp i(I(4));
         v->Set(i.v);
       },
       "4.00"},
      {"string from double 3", [] { return S("x"); }, [](ZKKB_Var_c* v) { v->Set(3.0); }, "3.00"},
      {"string from ulong max", [] { return S("x"); }, [](ZKKB_Var_c* v) { v->Set(4294967295u); }, "4294967295"},
      {"string from long -1", [] { return S("x"); }, [](ZKKB_Var_c* v) { v->Set(int32_t{-1}); }, "-1"},
      {"string from int var", [] { return S("x"); },
       [](ZKKB_Var_c* v) {
         // The source is deleted when the lambda returns, before the target's text is read, so the
         // target must not depend on it afterwards.
         Tmp i(I(77));
         v->Set(i.v);
       },
       "77"},
      {"string from C text", [] { return S("x"); }, [](ZKKB_Var_c* v) { static_cast<ZKKB_Str_c*>(v)->Set("plain"); },
       "plain"},
      {"string from itself", [] { return S("same"); }, [](ZKKB_Var_c* v) { v->Set(v); }, "same"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Tmp v(r.target());
    r.set(v);
    EXPECT_EQ(Text(v), r.text);
  }
}

// Text that is no integer raises 7038 and text that is no float raises 7037, each with the
// offending text as its one insert. Integer text is limited to the signed range even for an
// unsigned target: 3000000000 would fit 32 bits but is refused.
TEST_F(Values, TextThatIsNotANumberFails) {
  struct Row {
    const char* what;
    std::function<void()> f;
    long number;
    const char* insert;
  };
  const Row rows[] = {
      {"int add 12x",
       [] {
         // This kind of failure leaves the variable with its owner: unwinding runs ~Tmp, which
         // deletes it. That differs from the 8015 raiser, after which a temporary is already gone.
         Tmp i(I(1));
         i->Add(ZKST_String("12x"));
       },
       7038, "12x"},
      {"uint set const 12x",
       [] {
         Tmp u(U(1));
         u->Set(ZKST_String("12x"));
       },
       7038, "12x"},
      {"int set above 2^31-1",
       [] {
         Tmp i(I(1));
         i->Set(ZKST_String("2147483648"));
       },
       7038, "2147483648"},
      {"uint set above 2^31-1",
       [] {
         Tmp u(U(1));
         u->Set(ZKST_String("3000000000"));
       },
       7038, "3000000000"},
      {"float set 1.5.2",
       [] {
         Tmp f(F(1));
         f->Set(ZKST_String("1.5.2"));
       },
       7037, "1.5.2"},
      {"string Int of abc",
       [] {
         Tmp s(S("abc"));
         s->Int();
       },
       7038, "abc"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Empties the pending messages so that one left by the previous row cannot satisfy the check
    // after the catch.
    ZKMM_Message::Purge();
    try {
      r.f();
      ADD_FAILURE() << "no error";
    } catch (const ZKEX_Exception& e) {
      // The exception carries the same number as the pending message, so a change to one of them
      // alone fails here.
      EXPECT_EQ(e.Status(), r.number);
    }
    EXPECT_EQ(kbtest::LastPending(), (kbtest::Pending{r.number, {r.insert}}));
  }
  // The smallest integer still reads.
  Tmp i(I(0));
  // The digits 2147483648 without a sign are refused in the table above, so the sign has to take
  // part in the range check.
  i->Set(ZKST_String("-2147483648"));
  EXPECT_EQ(i->Int(), INT32_MIN);
}

// The left operand's kind decides how both sides are compared, so swapping them can change the
// answer: float 2.5 is greater than int 2, but int 2 equals float 2.5 because the right side is
// cut to 2. Likewise the string "10" is less than int 9, as "1" sorts before "9", while int 10 is
// greater than the string "9".
TEST_F(Values, Comparisons) {
  struct Row {
    const char* what;
    std::function<ZKKB_Var_c*()> left, right;
    // Equ Neq Geq Gtr Lss Leq
    const char* expect;
  };
  // Just three patterns make sense: 101001 for equal, 010011 for less and 011100 for greater. Any
  // other mix would mean that the six operators disagree with one another.
  const Row rows[] = {
      {"int 3 : int 5", [] { return I(3); }, [] { return I(5); }, "010011"},
      {"int -1 : uint max (signed)", [] { return I(-1); }, [] { return U(4294967295u); }, "101001"},
      {"uint max : int -1 (unsigned)", [] { return U(4294967295u); }, [] { return I(-1); }, "101001"},
      {"uint max : int 1", [] { return U(4294967295u); }, [] { return I(1); }, "011100"},
      {"int -1 : int 1", [] { return I(-1); }, [] { return I(1); }, "010011"},
      {"float 2.5 : int 2", [] { return F(2.5); }, [] { return I(2); }, "011100"},
      {"int 2 : float 2.5 (truncated)", [] { return I(2); }, [] { return F(2.5); }, "101001"},
      {"string 10 : int 9 (texts)", [] { return S("10"); }, [] { return I(9); }, "010011"},
      {"int 10 : string 9 (numbers)", [] { return I(10); }, [] { return S("9"); }, "011100"},
      {"string abc : string abd", [] { return S("abc"); }, [] { return S("abd"); }, "010011"},
      {"string B : string a (case)", [] { return S("B"); }, [] { return S("a"); }, "010011"},
      {"string \u00e9 : string z (bytes)", [] { return S("\u00e9"); }, [] { return S("z"); }, "011100"},
      {"string equal", [] { return S("x y"); }, [] { return S("x y"); }, "101001"},
      {"float 1.0 : float 1.0", [] { return F(1.0); }, [] { return F(1.0); }, "101001"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Tmp a(r.left()), b(r.right());
    std::string got;
    // The operators must stay in the order given beside Row's expect field, since got collects one
    // digit per operator by position.
    for (auto op :
         {&ZKKB_Var_c::Equ, &ZKKB_Var_c::Neq, &ZKKB_Var_c::Geq, &ZKKB_Var_c::Gtr, &ZKKB_Var_c::Lss, &ZKKB_Var_c::Leq}) {
      ZKKB_Var_c* t = (a.v->*op)(b.v);
      // Results are the two shared variables, not new temporaries, so nothing is deleted here.
      // Without this check any other pointer would be recorded as '0' and pass for false.
      ASSERT_TRUE(t == true_ || t == false_);
      got += t == true_ ? '1' : '0';
    }
    EXPECT_EQ(got, r.expect);
  }
}

// Integers wrap at 32 bits, and operands are brought to the target's kind before the operation:
// int 3 times 2.9 is 3 * 2 = 6, not 8.7 cut to 8. Empty text counts as 0.
TEST_F(Values, Arithmetic) {
  struct Row {
    const char* what;
    std::function<ZKKB_Var_c*()> make;
    std::function<void(ZKKB_Var_c*)> op;
    const char* text;
  };
  using V = ZKKB_Var_c*;
  // A shift count uses its low five bits, so 33 shifts by 1 and turns 1 into 2. Shifting right
  // keeps the sign of an int (-8 becomes -4) but fills a uint with zeros (0xFFFFFFF8 becomes
  // 0x7FFFFFFC, or 2147483644).
  const Row rows[] = {
      {"int add wraps", [] { return I(INT32_MAX); }, [](V v) { v->Add(int32_t{1}); }, "-2147483648"},
      {"int subtract ulong", [] { return I(0); }, [](V v) { v->Subtract(1u); }, "-1"},
      {"int multiply double truncated", [] { return I(3); }, [](V v) { v->Multiply(2.9); }, "6"},
      {"int add text 12", [] { return I(1); }, [](V v) { v->Add(ZKST_String("12")); }, "13"},
      {"int add text blanks", [] { return I(1); }, [](V v) { v->Add(ZKST_String("  12  ")); }, "13"},
      {"int add empty text", [] { return I(1); }, [](V v) { v->Add(ZKST_String("")); }, "1"},
      {"int add float var", [] { return I(1); },
       [](V v) {
         // This result alone does not tell when the fraction is dropped: 1 + 2 and a sum of 3.9
         // cut afterwards both give 3. The multiply row above settles it.
         Tmp f(F(2.9));
         v->Add(f.v);
       },
       "3"},
      {"int divide toward zero", [] { return I(-7); }, [](V v) { v->Divide(int32_t{2}); }, "-3"},
      {"int mod sign of dividend", [] { return I(-7); }, [](V v) { v->Mod(int32_t{2}); }, "-1"},
      {"int shift left 33", [] { return I(1); }, [](V v) { v->Shift_left(int32_t{33}); }, "2"},
      {"int shift right keeps sign", [] { return I(-8); }, [](V v) { v->Shift_right(int32_t{1}); }, "-4"},
      {"int bit and", [] { return I(12); }, [](V v) { static_cast<ZKKB_Int_c*>(v)->Bit_and(int32_t{10}); }, "8"},
      {"int bit or text", [] { return I(12); }, [](V v) { static_cast<ZKKB_Int_c*>(v)->Bit_or(ZKST_String("3")); },
       "15"},
      {"int negation", [] { return I(0); }, [](V v) { v->Bit_negation(); }, "-1"},
      {"int inc wraps", [] { return I(INT32_MAX); }, [](V v) { v->Inc(); }, "-2147483648"},
      {"int chr", [] { return I(0); }, [](V v) { v->Chr(65); }, "65"},
      {"uint shift right zero fill", [] { return U(0xFFFFFFF8u); }, [](V v) { v->Shift_right(int32_t{1}); },
       "2147483644"},
      {"uint subtract wraps", [] { return U(0); }, [](V v) { v->Subtract(int32_t{1}); }, "4294967295"},
      {"uint divide unsigned", [] { return U(4294967295u); }, [](V v) { v->Divide(int32_t{2}); }, "2147483647"},
      {"uint mod", [] { return U(17); }, [](V v) { v->Mod(5u); }, "2"},
      {"uint dec wraps", [] { return U(0); }, [](V v) { v->Dec(); }, "4294967295"},
      {"uint negation", [] { return U(0); }, [](V v) { v->Bit_negation(); }, "4294967295"},
      {"uint bit and var", [] { return U(6); },
       [](V v) {
         Tmp i(I(3));
         static_cast<ZKKB_Uint_c*>(v)->Bit_and(i.v);
       },
       "2"},
      {"float add", [] { return F(1.25); }, [](V v) { v->Add(int32_t{2}); }, "3.25"},
      {"float multiply text", [] { return F(1.5); }, [](V v) { v->Multiply(ZKST_String("4")); }, "6.00"},
      {"float divide text 0 unchanged", [] { return F(5.0); }, [](V v) { v->Divide(ZKST_String("0")); }, "5.00"},
      {"float divide text", [] { return F(5.0); }, [](V v) { v->Divide(ZKST_String("2")); }, "2.50"},
      {"float inc", [] { return F(0.5); }, [](V v) { v->Inc(); }, "1.50"},
      {"float chr", [] { return F(0.5); }, [](V v) { v->Chr(7); }, "7.00"},
      {"clear int", [] { return I(5); }, [](V v) { v->Clear(); }, "0"},
      {"clear float", [] { return F(5); }, [](V v) { v->Clear(); }, "0.00"},
      {"clear string", [] { return S("abc"); }, [](V v) { v->Clear(); }, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Tmp v(r.make());
    r.op(v);
    EXPECT_EQ(Text(v), r.text);
  }
  Tmp f(F(1.0));
  // A double zero divides through to infinity, whereas the text "0" in the table leaves the float
  // at 5.00. The two paths must stay distinct.
  f->Divide(0.0);
  EXPECT_TRUE(std::isinf(f->Float()));
}

// A zero divisor yields code 0xC0000094, whatever kind the operand had. INT32_MIN with -1 yields
// 0xC0000095 for both division and remainder, because the quotient 2147483648 does not fit a
// signed 32-bit integer.
TEST_F(Values, IntegerDivisionFaultsAreExceptionsNotCrashes) {
  struct Row {
    const char* what;
    std::function<void()> f;
    unsigned code;
  };
  const Row rows[] = {
      {"int / 0",
       [] {
         Tmp i(I(1));
         i->Divide(int32_t{0});
       },
       0xC0000094u},
      {"int % 0",
       [] {
         Tmp i(I(1));
         i->Mod(ZKST_String("0"));
       },
       0xC0000094u},
      {"uint / 0",
       [] {
         Tmp u(U(1));
         // The double is converted to the unsigned kind first and so becomes an integer zero,
         // which faults. A float variable divided by the same 0.0 gives infinity instead.
         u->Divide(0.0);
       },
       0xC0000094u},
      {"uint % var 0",
       [] {
         Tmp u(U(1));
         Tmp z(I(0));
         u->Mod(z.v);
       },
       0xC0000094u},
      {"int min / -1",
       [] {
         Tmp i(I(INT32_MIN));
         i->Divide(int32_t{-1});
       },
       0xC0000095u},
      {"int min % -1",
       [] {
         Tmp i(I(INT32_MIN));
         i->Mod(int32_t{-1});
       },
       0xC0000095u},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    try {
      r.f();
      ADD_FAILURE() << "no exception";
    } catch (const ZKEX_CException& e) {
      EXPECT_EQ(e.ExceptionCode(), r.code);
    }
  }
}

TEST_F(Values, OperationsAKindDoesNotProvideAre8015) {
  using V = ZKKB_Var_c*;
  const std::vector<std::pair<const char*, std::function<void(V)>>> ops = {
      {"power", [](V v) { v->Power(int32_t{2}); }},
      {"mod by row id", [](V v) { v->Mod(static_cast<const zk_rowid_t*>(nullptr)); }},
      {"shift by hash id", [](V v) { v->Shift_left(static_cast<const zk_hashid_t*>(nullptr)); }},
      {"strlen", [](V v) { v->Strlen(); }},
      {"row id", [](V v) { v->RowId(); }},
      {"ptr", [](V v) { v->Ptr(); }},
  };
  for (const auto& [what, op] : ops) {
    // The unary plus turns both lambdas into the same function pointer type. Without it they would
    // have two unrelated closure types and the braced list could not be deduced.
    for (auto make : {+[] { return I(1); }, +[] { return F(1); }}) {
      SCOPED_TRACE(what);
      auto* named = make();  // the temporary is released by the raiser
      // In C++17 a lambda cannot capture the structured binding op directly, so the init-capture
      // binds a reference to it.
      const kbtest::Pending p = kbtest::RuntimeError([&, &op = op] { op(named); }, 8015);
      EXPECT_EQ(p, (kbtest::Pending{8015, {"<expression>"}}));
    }
  }
  // Power of a string and arithmetic of a string: 8015 as well.
  auto* s = new ZKKB_Str_c(nullptr, "s", ZKKB_SCOPE_GLOBAL, 1, 0);
  // A declared variable survives the raiser, so s serves two checks and is deleted at the end. The
  // insert is its own name instead of "<expression>".
  EXPECT_EQ(kbtest::RuntimeError([&] { s->Power(2.0); }, 8015), (kbtest::Pending{8015, {"s"}}));
  EXPECT_EQ(kbtest::RuntimeError([&] { s->Add(int32_t{1}); }, 8015), (kbtest::Pending{8015, {"s"}}));
  // The own text of a number: 8012 with the running rule.
  auto* n = new ZKKB_Int_c(nullptr, "n", ZKKB_SCOPE_GLOBAL, 1, 0);
  EXPECT_EQ(kbtest::RuntimeError([&] { n->String(); }, 8012), (kbtest::Pending{8012, {"n", "interactive"}}));
  delete s;
  delete n;
}

TEST_F(Values, StringOperations) {
  Tmp s(S("ab"));
  Tmp n(I(12));
  EXPECT_EQ(s->Strcat(n), s.v);
  EXPECT_EQ(Text(s), "ab12");
  // Source and target are the same variable here, so the old text must still be readable while the
  // result is built: "ab12" becomes "ab12ab12".
  s->Strcat(s);
  EXPECT_EQ(Text(s), "ab12ab12");
  Tmp f(F(0.5));
  EXPECT_EQ(s->Strcpy(f), s.v);
  EXPECT_EQ(Text(s), "0.50");
  Tmp w(S("\u00e4b\u00e9"));
  // Counts characters, not bytes: the text has three characters but takes 2 + 1 + 2 = 5 bytes in
  // UTF-8.
  EXPECT_EQ(w->Strlen(), 3);
  // Just the low byte of the code is used: 0x141 becomes 0x41, the letter A, and it replaces the
  // whole text.
  w->Chr(0x141);
  EXPECT_EQ(Text(w), "A");
  // The given string is left alone; the own text is answered.
  ZKST_String given("untouched");
  // Compares addresses: both forms must answer the same string object, the variable's own, rather
  // than a copy.
  EXPECT_EQ(&w->String(given), &w->String());
  EXPECT_EQ(given.Text(), "untouched");
}

TEST_F(Values, IdentifiersPrintAsFourWords) {
  zk_rowid_t id{};
  unsigned char* b = reinterpret_cast<unsigned char*>(&id);
  // Sets the lowest byte of the first 32-bit word on a little-endian machine. The words print in
  // hexadecimal without padding, hence "1", "0", "0", "0" run together as "1000".
  b[0] = 1;
  Tmp r(new ZKKB_RowId_c(&id));
  EXPECT_EQ(Text(r), "1000");
  EXPECT_EQ(r->Is_missing(), 0);
  // A null pointer gives the all-zero identifier, which is also what counts as missing and what
  // Clear() leaves behind.
  Tmp z(new ZKKB_RowId_c(nullptr));
  EXPECT_EQ(Text(z), "0000");
  EXPECT_EQ(z->Is_missing(), 1);
  EXPECT_EQ(r->Equ(z), false_);
  EXPECT_EQ(r->Neq(z), true_);
  z->Set(r.v);
  EXPECT_EQ(r->Equ(z), true_);
  r->Clear();
  EXPECT_EQ(r->Is_missing(), 1);

  zk_hashid_t h{};
  unsigned char* hb = reinterpret_cast<unsigned char*>(&h);
  // Fills the bytes F0 to FF in order. Each group of four is read as a little-endian word, so F0
  // F1 F2 F3 prints as f3f2f1f0.
  for (int i = 0; i < 16; ++i) hb[i] = static_cast<unsigned char>(0xF0 + i);
  Tmp hv(new ZKKB_HashId_c(&h));
  EXPECT_EQ(Text(hv), "f3f2f1f0f7f6f5f4fbfaf9f8fffefdfc");
  // A hash id is not a row id, nor ordered.
  EXPECT_EQ(kbtest::RuntimeError([&] { hv->Gtr(hv.v); }, 8015).number, 8015);
  hv.v = nullptr;  // released by the raiser
}

// Handles compare and print by address: the text is the pointer as a decimal number, and a null
// pointer is zero and missing at once.
TEST_F(Values, HandlesAndArrayPointers) {
  int a = 0, b = 0;
  Tmp h(new ZKKB_Handle_c(&a));
  Tmp h2(new ZKKB_Handle_c(&b));
  EXPECT_EQ(h->Handle(), &a);
  EXPECT_EQ(h->Is_true(), 1);
  EXPECT_EQ(h->Equ(h2), false_);
  EXPECT_EQ(Text(h), std::to_string(reinterpret_cast<uintptr_t>(&a)));
  h2->Set(h.v);
  EXPECT_EQ(h->Equ(h2), true_);
  h->Clear();
  EXPECT_EQ(h->Is_missing(), 1);
  EXPECT_EQ(h->Is_zero(), 1);
  // Just the address matters to these checks, so the address of an int can stand for an array
  // object.
  Tmp arr(new ZKKB_Array_c(reinterpret_cast<ZKAR_Array*>(&b)));
  EXPECT_EQ(arr->Handle(), &b);
  Tmp arr2(new ZKKB_Array_c(nullptr));
  arr2->Set(arr.v);
  EXPECT_EQ(arr2->Equ(arr), true_);
  // An integer gives its value as a handle.
  Tmp i(I(0x1234));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(i->Handle()), 0x1234u);
}

}  // namespace
