#include "plat/mantle40.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace m40 = plat::mantle40;

namespace {

struct Num {
  m40::Byte b[m40::kMaxBytes] = {};
  int len = 0;
};

Num N(const std::string& text) {
  Num n;
  EXPECT_EQ(m40::FromText(text.c_str(), static_cast<int>(text.size()), n.b, &n.len, 0, 0, 0, 0, 0, nullptr), 0) << text;
  return n;
}

std::string T(const Num& n) {
  char buf[64];
  EXPECT_EQ(m40::ToText(n.b, n.len, buf, 63, nullptr), 0);
  return buf;
}

using Op = int (*)(const m40::Byte*, int, const m40::Byte*, int, m40::Byte*, int*);

std::string Apply(Op op, const std::string& a, const std::string& b, int* status = nullptr) {
  Num x = N(a), y = N(b), r;
  const int st = op(x.b, x.len, y.b, y.len, r.b, &r.len);
  if (status) *status = st;
  if (st != 0) return "status " + std::to_string(st);
  return T(r);
}

// ---- long arithmetic of the test: non-negative integers in base 10^9 ----
struct Big {
  std::vector<uint32_t> limb;  // least significant first
  static Big Of(const std::string& digits) {
    Big r;
    for (long end = static_cast<long>(digits.size()); end > 0; end -= 9) {
      const long start = std::max(0L, end - 9);
      r.limb.push_back(static_cast<uint32_t>(std::stoul(digits.substr(start, end - start))));
    }
    r.Norm();
    return r;
  }
  void Norm() {
    while (!limb.empty() && limb.back() == 0) limb.pop_back();
  }
  std::string Str() const {
    if (limb.empty()) return "0";
    std::string s = std::to_string(limb.back());
    for (long i = static_cast<long>(limb.size()) - 2; i >= 0; --i) {
      std::string part = std::to_string(limb[i]);
      s += std::string(9 - part.size(), '0') + part;
    }
    return s;
  }
  friend Big operator*(const Big& a, const Big& b) {
    Big r;
    r.limb.assign(a.limb.size() + b.limb.size() + 1, 0);
    for (size_t i = 0; i < a.limb.size(); ++i) {
      uint64_t carry = 0;
      for (size_t j = 0; j < b.limb.size() || carry; ++j) {
        uint64_t cur = r.limb[i + j] + carry + (j < b.limb.size() ? uint64_t(a.limb[i]) * b.limb[j] : 0);
        r.limb[i + j] = static_cast<uint32_t>(cur % 1000000000);
        carry = cur / 1000000000;
      }
    }
    r.Norm();
    return r;
  }
  friend int Cmp(const Big& a, const Big& b) {
    if (a.limb.size() != b.limb.size()) return a.limb.size() < b.limb.size() ? -1 : 1;
    for (size_t i = a.limb.size(); i-- > 0;)
      if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i] ? -1 : 1;
    return 0;
  }
  friend Big operator+(const Big& a, const Big& b) {
    Big r;
    uint64_t carry = 0;
    for (size_t i = 0; i < std::max(a.limb.size(), b.limb.size()) || carry; ++i) {
      uint64_t cur = carry + (i < a.limb.size() ? a.limb[i] : 0) + (i < b.limb.size() ? b.limb[i] : 0);
      r.limb.push_back(static_cast<uint32_t>(cur % 1000000000));
      carry = cur / 1000000000;
    }
    r.Norm();
    return r;
  }
  // a - b for a >= b.
  friend Big operator-(const Big& a, const Big& b) {
    Big r = a;
    int64_t borrow = 0;
    for (size_t i = 0; i < r.limb.size(); ++i) {
      int64_t cur = int64_t(r.limb[i]) - borrow - (i < b.limb.size() ? b.limb[i] : 0);
      borrow = cur < 0;
      r.limb[i] = static_cast<uint32_t>(cur + borrow * 1000000000);
    }
    r.Norm();
    return r;
  }
  Big Pow10(int n) const { return *this * Of("1" + std::string(static_cast<size_t>(n), '0')); }
};

// A signed decimal: magnitude x 10^-scale.
struct Ref {
  bool neg = false;
  Big mag;
  int scale = 0;
};

Ref Parse(const std::string& s) {
  Ref r;
  std::string digits;
  bool point = false;
  for (char c : s) {
    if (c == '-')
      r.neg = true;
    else if (c == '.')
      point = true;
    else {
      digits += c;
      if (point) ++r.scale;
    }
  }
  r.mag = Big::Of(digits);
  return r;
}

// The exact text in the library's plain form.
std::string Text(const Ref& r) {
  std::string d = r.mag.Str();
  if (d == "0") return "0";
  int scale = r.scale;
  while (scale > 0 && d.back() == '0') {
    d.pop_back();
    --scale;
  }
  std::string out = r.neg ? "-" : "";
  if (scale == 0) return out + d;
  if (static_cast<int>(d.size()) > scale) return out + d.substr(0, d.size() - scale) + "." + d.substr(d.size() - scale);
  return out + "0." + std::string(scale - d.size(), '0') + d;
}

Ref Align(const Ref& r, int scale) {
  Ref out = r;
  out.mag = r.mag.Pow10(scale - r.scale);
  out.scale = scale;
  return out;
}

Ref AddRef(const Ref& a, Ref b) {
  const int s = std::max(a.scale, b.scale);
  Ref x = Align(a, s), y = Align(b, s), r;
  r.scale = s;
  if (x.neg == y.neg) {
    r.mag = x.mag + y.mag;
    r.neg = x.neg;
  } else if (Cmp(x.mag, y.mag) >= 0) {
    r.mag = x.mag - y.mag;
    r.neg = x.neg;
  } else {
    r.mag = y.mag - x.mag;
    r.neg = y.neg;
  }
  if (r.mag.limb.empty()) r.neg = false;
  return r;
}

Ref MulRef(const Ref& a, const Ref& b) {
  Ref r;
  r.mag = a.mag * b.mag;
  r.scale = a.scale + b.scale;
  r.neg = a.neg != b.neg && !r.mag.limb.empty();
  return r;
}

std::string RandomDecimal(std::mt19937_64& rng, int max_digits) {
  std::uniform_int_distribution<int> len(1, max_digits), digit(0, 9), coin(0, 1);
  const int n = len(rng);
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>('0' + digit(rng));
  std::uniform_int_distribution<int> point(0, n);
  const int p = point(rng);
  if (p > 0 && p < n) s.insert(s.begin() + p, '.');
  s.erase(0, std::min(s.find_first_not_of('0'), s.size() - 1));
  if (s[0] == '.') s.insert(s.begin(), '0');
  return (coin(rng) ? "-" : "") + s;
}

TEST(Mantle40, ZeroIsOneByte) {
  Num z = N("0");
  ASSERT_EQ(z.len, 1);
  EXPECT_EQ(z.b[0], 0x80);
  Num mz = N("-0.000");
  EXPECT_EQ(mz.len, 1);
  EXPECT_EQ(mz.b[0], 0x80);
  EXPECT_EQ(T(z), "0");
}

TEST(Mantle40, ByteForm) {
  struct Case {
    const char* text;
    std::vector<int> bytes;
  } cases[] = {
      {"1", {0xC1, 2}},    {"100", {0xC2, 2}},       {"123.45", {0xC2, 2, 24, 46}},
      {"0.01", {0xC0, 2}}, {"-1", {0x3E, 100, 102}}, {"-123.45", {0x3D, 100, 78, 56, 102}},
  };
  for (const auto& c : cases) {
    Num n = N(c.text);
    EXPECT_EQ(std::vector<int>(n.b, n.b + n.len), c.bytes) << c.text;
  }
  // Forty digits fill the 22 bytes of a negative number.
  Num big = N("-1234567890123456789012345678901234567890");
  EXPECT_EQ(big.len, 22);
}

TEST(Mantle40, TextStatusesAndForms) {
  struct Case {
    const char* text;
    int status;
    const char* back;
  } cases[] = {
      {"  42 ", 0, "42"}, {"+1.50", 0, "1.5"},     {"-.5", 0, "-0.5"},
      {"1e3", 0, "1000"}, {"2.5E-3", 0, "0.0025"}, {"9.9e125", 0, "9.9E+125"},
      {"1e126", 1, ""},   {"1e-128", 0, "1E-128"}, {"1e999", 1, ""},
      {"1e127", 1, ""},   {"12a", 3, ""},          {"", 3, ""},
      {"-", 3, ""},       {"1e", 3, ""},           {"1.2.3", 3, ""},
      {"1 2", 3, ""},
  };
  for (const auto& c : cases) {
    Num n;
    const int st =
        m40::FromText(c.text, static_cast<int>(std::string(c.text).size()), n.b, &n.len, 0, 0, 0, 0, 0, nullptr);
    EXPECT_EQ(st, c.status) << c.text;
    if (st == 0) {
      EXPECT_EQ(T(n), c.back) << c.text;
    }
  }
}

TEST(Mantle40, RoundsToTwentyBaseHundredDigits) {
  // 41 digits: the last pair rounds half away from zero.
  EXPECT_EQ(T(N("123456789012345678901234567890123456789050")), "123456789012345678901234567890123456789100");
  EXPECT_EQ(T(N("123456789012345678901234567890123456789049")), "123456789012345678901234567890123456789000");
  EXPECT_EQ(T(N("0.99999999999999999999999999999999999999999")), "1");
  EXPECT_EQ(T(N("-0.99999999999999999999999999999999999999999")), "-1");
}

TEST(Mantle40, IntegerConversions) {
  struct Case {
    int64_t value;
    int width;
    int mode;
  } cases[] = {{0, 4, 2},
               {-2147483647 - 1, 4, 2},
               {2147483647, 4, 2},
               {4294967295LL, 4, 0},
               {std::numeric_limits<int64_t>::min(), 8, 2},
               {-5, 1, 2},
               {65535, 2, 0}};
  for (const auto& c : cases) {
    Num n;
    int64_t in = c.value;
    ASSERT_EQ(m40::FromInt(&in, c.width, c.mode, n.b, &n.len), 0);
    int64_t out = 0;
    ASSERT_EQ(m40::ToInt(n.b, n.len, &out, c.width, c.mode), 0);
    int64_t back = out;
    if (c.mode == 2 && c.width < 8) back = static_cast<int64_t>(out << (64 - 8 * c.width)) >> (64 - 8 * c.width);
    if (c.mode == 0 && c.width < 8)
      back = static_cast<int64_t>(static_cast<uint64_t>(out) & ((1ULL << (8 * c.width)) - 1));
    EXPECT_EQ(back, c.value);
  }
  uint64_t umax = std::numeric_limits<uint64_t>::max();
  Num u;
  ASSERT_EQ(m40::FromInt(&umax, 8, 0, u.b, &u.len), 0);
  EXPECT_EQ(T(u), "18446744073709551615");
  uint64_t uback = 0;
  EXPECT_EQ(m40::ToInt(u.b, u.len, &uback, 8, 0), 0);
  EXPECT_EQ(uback, umax);
  int64_t sback = 0;
  EXPECT_EQ(m40::ToInt(u.b, u.len, &sback, 8, 2), 1);
  int32_t narrow = 0;
  Num big = N("2147483648");
  EXPECT_EQ(m40::ToInt(big.b, big.len, &narrow, 4, 2), 1);
  Num neg = N("-1");
  uint32_t unsig = 0;
  EXPECT_EQ(m40::ToInt(neg.b, neg.len, &unsig, 4, 0), 1);
  Num frac = N("-7.9");
  EXPECT_EQ(m40::ToInt(frac.b, frac.len, &narrow, 4, 2), 0);
  EXPECT_EQ(narrow, -7);
  m40::Byte junk[2] = {0xC1, 0};
  EXPECT_EQ(m40::ToInt(junk, 2, &narrow, 4, 2), 3);
}

TEST(Mantle40, Doubles) {
  for (double d : {0.0, 2.5, -0.1, 1e100, 123456.789, -1e-100}) {
    Num n;
    ASSERT_EQ(m40::FromDouble(&d, 8, n.b, &n.len), 0);
    double back = 1;
    ASSERT_EQ(m40::ToDouble(n.b, n.len, &back, 8), 0);
    EXPECT_EQ(back, d);
  }
  double inf = std::numeric_limits<double>::infinity(), huge = 1e200;
  Num n;
  EXPECT_EQ(m40::FromDouble(&inf, 8, n.b, &n.len), 3);
  EXPECT_EQ(m40::FromDouble(&huge, 8, n.b, &n.len), 1);
  double d = 0.1;
  ASSERT_EQ(m40::FromDouble(&d, 8, n.b, &n.len), 0);
  EXPECT_EQ(T(n), "0.1");
}

// Add, subtract and multiply against exact long arithmetic; division against
// the bound |q * b - a| <= |b| * ulp(q) / 2; compare against the sign of a - b.
TEST(Mantle40, ArithmeticAgainstLongArithmetic) {
  std::mt19937_64 rng(20261227);
  for (int i = 0; i < 400; ++i) {
    const std::string a = RandomDecimal(rng, 19), b = RandomDecimal(rng, 19);
    const Ref ra = Parse(a), rb = Parse(b);
    Ref nb = rb;
    nb.neg = !nb.neg;
    EXPECT_EQ(Apply(m40::Add, a, b), Text(AddRef(ra, rb))) << a << " + " << b;
    EXPECT_EQ(Apply(m40::Sub, a, b), Text(AddRef(ra, nb))) << a << " - " << b;
    EXPECT_EQ(Apply(m40::Mul, a, b), Text(MulRef(ra, rb))) << a << " * " << b;

    Num x = N(a), y = N(b);
    const Ref diff = AddRef(ra, nb);
    const int expect_cmp = diff.mag.limb.empty() ? 0 : (diff.neg ? -1 : 1);
    EXPECT_EQ(m40::Cmp(x.b, x.len, y.b, y.len), expect_cmp) << a << " <=> " << b;

    if (Parse(b).mag.limb.empty()) continue;
    int st = 0;
    const std::string q = Apply(m40::Div, a, b, &st);
    ASSERT_EQ(st, 0) << a << " / " << b;
    Ref rq = Parse(q.find('E') == std::string::npos ? q : "0");
    ASSERT_EQ(q.find('E'), std::string::npos) << q;
    // Within half a unit of the 38th significant digit of q (10^u):
    // 2 |q*b - a| <= |b| * 10^u, scaled to integers.
    const int adj = static_cast<int>(rq.mag.Str().size()) - 1 - rq.scale;
    const int u = adj - 37;
    Ref lhs = MulRef(rq, rb);
    const int sc = std::max({lhs.scale, ra.scale, rb.scale - u});
    lhs = Align(lhs, sc);
    Ref neg_a = Align(ra, sc);
    neg_a.neg = !neg_a.neg;
    const Ref err = AddRef(lhs, neg_a);
    const Big bound = rb.mag.Pow10(sc - rb.scale + u);
    EXPECT_LE(Cmp(err.mag * Big::Of("2"), bound), 0) << a << " / " << b << " = " << q;
  }
}

TEST(Mantle40, OperandOrderAndEdgeCases) {
  EXPECT_EQ(Apply(m40::Sub, "10", "3"), "7");
  EXPECT_EQ(Apply(m40::Div, "10", "4"), "2.5");
  EXPECT_EQ(Apply(m40::Mod, "10", "3"), "1");
  EXPECT_EQ(Apply(m40::Mod, "-10", "3"), "-1");
  EXPECT_EQ(Apply(m40::Mod, "5.5", "2"), "1.5");
  EXPECT_EQ(Apply(m40::Div, "1", "3"), "0.3333333333333333333333333333333333333333");
  EXPECT_EQ(Apply(m40::Div, "2", "3"), "0.6666666666666666666666666666666666666667");
  int st = 0;
  Apply(m40::Div, "1", "0", &st);
  EXPECT_EQ(st, 4);
  Apply(m40::Mod, "1", "0", &st);
  EXPECT_EQ(st, 4);
  Apply(m40::Mul, "1e100", "1e100", &st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(Apply(m40::Mul, "1e-100", "1e-100"), "0");  // below the smallest number
  EXPECT_EQ(Apply(m40::Add, "99999999999999999999999999999999999999", "1"), "100000000000000000000000000000000000000");
}

TEST(Mantle40, NegateIncrementAndIntegralTest) {
  Num a = N("2.5"), r;
  ASSERT_EQ(m40::Neg(a.b, a.len, r.b, &r.len), 0);
  EXPECT_EQ(T(r), "-2.5");
  Num z = N("0");
  ASSERT_EQ(m40::Neg(z.b, z.len, r.b, &r.len), 0);
  EXPECT_EQ(T(r), "0");
  Num m = N("-1");
  ASSERT_EQ(m40::Inc(m.b, &m.len), 0);
  EXPECT_EQ(m.len, 1);
  EXPECT_EQ(m.b[0], 0x80);
  ASSERT_EQ(m40::Inc(m.b, &m.len), 0);
  EXPECT_EQ(T(m), "1");
  EXPECT_EQ(m40::IsInt(a.b, a.len), 2);
  EXPECT_EQ(m40::IsInt(m.b, m.len), 1);
  EXPECT_EQ(m40::IsInt(z.b, z.len), 1);
  Num big = N("1e50");
  EXPECT_EQ(m40::IsInt(big.b, big.len), 1);
}

TEST(Mantle40, CompareAcceptsTheLengthPrefixedForm) {
  Num a = N("-123.45");
  m40::Byte prefixed[m40::kMaxBytes + 1];
  prefixed[0] = static_cast<m40::Byte>(a.len);
  std::copy(a.b, a.b + a.len, prefixed + 1);
  EXPECT_EQ(m40::Cmp(prefixed, 0, a.b, a.len), 0);
  EXPECT_EQ(m40::Cmp(a.b, a.len, prefixed, 0), 0);
  Num b = N("-123.4");
  EXPECT_EQ(m40::Cmp(prefixed, 0, b.b, b.len), -1);
  EXPECT_EQ(m40::Cmp(b.b, b.len, prefixed, 0), 1);
}

TEST(Mantle40, MathematicalFunctions) {
  auto unary = [](int (*f)(const m40::Byte*, int, m40::Byte*, int*), const char* x, int* st = nullptr) {
    Num a = N(x), r;
    const int s = f(a.b, a.len, r.b, &r.len);
    if (st) *st = s;
    return s == 0 ? T(r) : "status " + std::to_string(s);
  };
  auto log = [](const char* base, const char* v) {
    Num b = N(base), x = N(v), r;
    const int s = m40::Log(b.b, b.len, x.b, x.len, r.b, &r.len);
    return s == 0 ? T(r) : "status " + std::to_string(s);
  };
  EXPECT_EQ(log("2", "8"), "3");
  EXPECT_EQ(log("10", "1000"), "3");
  EXPECT_EQ(log("10", "0.01"), "-2");
  EXPECT_EQ(log("1", "5"), "status 4");
  EXPECT_EQ(log("2", "0"), "status 4");
  EXPECT_EQ(unary(m40::Sqrt, "4"), "2");
  EXPECT_EQ(unary(m40::Sqrt, "2"), "1.4142135623730950488016887242096980786");
  EXPECT_EQ(unary(m40::Sqrt, "1e-100"), T(N("1e-50")));
  EXPECT_EQ(unary(m40::Sqrt, "1.44e124"), "1.2E+62");
  EXPECT_EQ(unary(m40::Sqrt, "-1"), "status 4");
  EXPECT_EQ(unary(m40::Ln, "1"), "0");
  EXPECT_EQ(unary(m40::Ln, "10"), "2.3025850929940456840179914546843642076");
  EXPECT_EQ(unary(m40::Ln, "0"), "status 4");
  auto exp = [](const char* x) {
    Num a = N(x), r;
    const int s = m40::Exp(a.b, a.len, r.b, &r.len, 6);
    return s == 0 ? T(r) : "status " + std::to_string(s);
  };
  EXPECT_EQ(exp("0"), "1");
  EXPECT_EQ(exp("1"), "2.7182818284590452353602874713526624978");
  EXPECT_EQ(exp("-1"), "0.36787944117144232159552377016146086745");
  EXPECT_EQ(exp("400"), "status 1");
  EXPECT_EQ(exp("-400"), "0");
}

TEST(Mantle40, FormatModel) {
  struct Case {
    const char* value;
    const char* model;
    std::string text;
  } cases[] = {
      {"123", "9999", "  123"},
      {"-123", "9999", " -123"},
      {"0", "9999", "    0"},
      {"5", "0009", " 0005"},
      {"2.567", "99.99", "  2.57"},
      {"-0.5", "90.9", " -0.5"},
      {"0.004", "9.99", "  .00"},
      {"12345", "999", "####"},
      {"123.6", "99999999999999999999999999999999999990", std::string(36, ' ') + "124"},
  };
  for (const auto& c : cases) {
    Num n = N(c.value);
    char out[128];
    ASSERT_EQ(m40::ToTextFormat(n.b, n.len, c.model, out, nullptr), 0) << c.model;
    EXPECT_EQ(out, c.text) << c.value << " in " << c.model;
  }
  Num n = N("1");
  char out[16];
  EXPECT_EQ(m40::ToTextFormat(n.b, n.len, "9X9", out, nullptr), 3);
}

}  // namespace
