/*
 * Converts decimal numbers between a base-100 byte form and integers, doubles and text, and does
 * arithmetic, comparison and elementary functions on that form. Nearly every call decodes its
 * bytes into a Dec, works on the digits there, and hands the result to Store, which encodes it and
 * touches the caller's buffer only on success. The Dec helpers lean on the normal form that Trim
 * restores: no zero digit at either end, and a zero with no sign and exponent 0. Sums and products
 * are exact until Encode rounds them, while quotients and series are cut to a given count of
 * digits on the way. The only state kept between calls is ln 2 and ln 10, each computed on first
 * use.
 */
#include "plat/mantle40.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace plat::mantle40 {
namespace {

// A decimal value: digits (most significant first, no leading zeros) x 10^e.
// Zero has no digits.
struct Dec {
  bool neg = false;
  // Digit values 0 to 9, not characters. 12.5 is {1, 2, 5} with e = -1.
  std::vector<uint8_t> d;
  int64_t e = 0;
  bool zero() const { return d.empty(); }
  // The power of ten of the leading digit.
  int64_t Adjusted() const { return e + static_cast<int64_t>(d.size()) - 1; }
};

constexpr int kMaxDigits = 20;  // base-100 digits of a number
// Exponents are powers of 100 of the leading pair, so the largest magnitude stays below 10^126.
// The first byte of a positive number is 193 + E, and 62 takes it to 255, the top of a byte.
constexpr int64_t kMaxExp = 62;
// At -64 the first byte is 129 for a positive and 126 for a negative number, one on each side of
// the 0x80 (128) that means zero.
constexpr int64_t kMinExp = -64;
// 20 pairs hold 38 digits even when the first and the last pair each carry a padding zero, so
// Encode does not round such a result a second time.
constexpr size_t kMathDigits = 38;  // significant digits of Exp, Ln, Log, Sqrt

// Restores the normal form. Leading zeros go without a change of e; each trailing zero dropped
// raises e by one, so {0, 1, 5, 0} with e = 0 becomes {1, 5} with e = 1.
void Trim(Dec& x) {
  size_t i = 0;
  while (i < x.d.size() && x.d[i] == 0) ++i;
  x.d.erase(x.d.begin(), x.d.begin() + static_cast<long>(i));
  while (!x.d.empty() && x.d.back() == 0) {
    x.d.pop_back();
    ++x.e;
  }
  // A zero loses its sign and exponent, so no negative zero reaches the sign tests or the encoder.
  if (x.d.empty()) {
    x.neg = false;
    x.e = 0;
  }
}

// Rounds to p significant digits, half away from zero.
void Round(Dec& x, size_t p) {
  if (x.d.size() <= p) return;
  const bool up = x.d[p] >= 5;
  // The dropped digits move into the exponent before the resize, while the old size is still
  // known.
  x.e += static_cast<int64_t>(x.d.size() - p);
  x.d.resize(p);
  if (up) {
    size_t i = p;
    while (i > 0) {
      if (++x.d[i - 1] < 10) break;
      x.d[i - 1] = 0;
      --i;
    }
    // The carry ran through every digit: 999 to two digits is {9, 9} with e = 1, then {0, 0}, then
    // {1, 0, 0}, which Trim turns into {1} with e = 3.
    if (i == 0) x.d.insert(x.d.begin(), 1);
  }
  Trim(x);
}

// ---- magnitudes: integers as digit vectors, most significant first ----
using Mag = std::vector<uint8_t>;

void StripLeading(Mag& a) {
  size_t i = 0;
  while (i < a.size() && a[i] == 0) ++i;
  a.erase(a.begin(), a.begin() + static_cast<long>(i));
}

// Both arguments must be free of leading zeros, since the longer one is taken as larger without a
// look at its digits. An empty vector is zero.
int CmpMag(const Mag& a, const Mag& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

Mag AddMag(const Mag& a, const Mag& b) {
  // One extra place takes the last carry, as in 99 + 1; StripLeading removes it when it stays
  // zero.
  Mag r(std::max(a.size(), b.size()) + 1, 0);
  int carry = 0;
  for (size_t i = 0; i < r.size(); ++i) {
    int s = carry;
    if (i < a.size()) s += a[a.size() - 1 - i];
    if (i < b.size()) s += b[b.size() - 1 - i];
    r[r.size() - 1 - i] = static_cast<uint8_t>(s % 10);
    carry = s / 10;
  }
  StripLeading(r);
  return r;
}

// a - b for a >= b.
Mag SubMag(const Mag& a, const Mag& b) {
  Mag r(a.size(), 0);
  int borrow = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    // s lies between -10 and 9, so a borrow of one ten always brings it back to a digit. With a <
    // b the last borrow would be lost, hence the precondition.
    int s = a[a.size() - 1 - i] - borrow - (i < b.size() ? b[b.size() - 1 - i] : 0);
    borrow = s < 0 ? 1 : 0;
    r[r.size() - 1 - i] = static_cast<uint8_t>(s + borrow * 10);
  }
  StripLeading(r);
  return r;
}

Mag MulMag(const Mag& a, const Mag& b) {
  if (a.empty() || b.empty()) return {};
  // Column sums are gathered first and carried afterwards. Each product adds at most 81 to a
  // column, so 32 bits leave ample room for the lengths used here.
  std::vector<uint32_t> acc(a.size() + b.size(), 0);
  for (size_t i = 0; i < a.size(); ++i)
    for (size_t j = 0; j < b.size(); ++j) acc[i + j + 1] += a[i] * b[j];
  Mag r(acc.size(), 0);
  uint32_t carry = 0;
  for (size_t k = acc.size(); k-- > 0;) {
    uint32_t s = acc[k] + carry;
    r[k] = static_cast<uint8_t>(s % 10);
    carry = s / 10;
  }
  StripLeading(r);
  return r;
}

// Schoolbook long division; b is not zero.
void DivMod(const Mag& a, const Mag& b, Mag& q, Mag& rem) {
  // q gets one digit for each digit of a, so it starts with zeros whenever a's first digits are
  // smaller than b; they are stripped at the end.
  q.assign(a.size(), 0);
  rem.clear();
  for (size_t i = 0; i < a.size(); ++i) {
    rem.push_back(a[i]);
    // A zero brought down into an empty remainder must not stay, because CmpMag compares lengths
    // first.
    StripLeading(rem);
    uint8_t digit = 0;
    // The remainder was below b before the new digit came down, so it is now below 10 * b and the
    // loop runs at most nine times.
    while (CmpMag(rem, b) >= 0) {
      rem = SubMag(rem, b);
      ++digit;
    }
    q[i] = digit;
  }
  StripLeading(q);
}

// Multiplies by 10^zeros; zeros must not be negative.
Mag Shifted(const Mag& a, int64_t zeros) {
  Mag r(a);
  r.insert(r.end(), static_cast<size_t>(zeros), 0);
  return r;
}

// ---- exact and rounded arithmetic on Dec ----
Dec AddDec(const Dec& a, const Dec& b, bool negate_b) {
  // Subtraction is addition with b's sign turned, so the sign must be settled before the shortcut
  // for a zero a returns b.
  const bool bneg = negate_b ? !b.neg : b.neg;
  if (b.zero()) return a;
  if (a.zero()) {
    Dec r = b;
    r.neg = bneg;
    return r;
  }
  // Both values are written as integers at the smaller exponent, which keeps the sum exact. For 20
  // + 1.5 that is e = -1 and 200 + 15 = 215, or 21.5.
  const int64_t e = std::min(a.e, b.e);
  const Mag A = Shifted(a.d, a.e - e), B = Shifted(b.d, b.e - e);
  Dec r;
  r.e = e;
  if (a.neg == bneg) {
    r.d = AddMag(A, B);
    r.neg = a.neg;
  } else if (CmpMag(A, B) >= 0) {
    r.d = SubMag(A, B);
    r.neg = a.neg;
  } else {
    // The smaller magnitude is taken from the larger, as SubMag requires, and the result takes the
    // sign of the larger.
    r.d = SubMag(B, A);
    r.neg = bneg;
  }
  Trim(r);
  return r;
}

Dec MulDec(const Dec& a, const Dec& b) {
  Dec r;
  r.d = MulMag(a.d, b.d);
  r.e = a.e + b.e;
  r.neg = a.neg != b.neg;
  Trim(r);
  return r;
}

// a / b to p significant digits (b not zero).
Dec DivDec(const Dec& a, const Dec& b, size_t p) {
  if (a.zero()) return {};
  // Enough zeros are added for the quotient to have at least p + 1 digits, so Round sees the first
  // digit past the cut. 1 / 3 with p = 3 gives k = 4, 10000 / 3 = 3333 and, rounded, 333 with e =
  // -3. The remainder can be dropped because that one digit alone decides rounding half up.
  const int64_t k = std::max<int64_t>(
      0, static_cast<int64_t>(p) + 1 + static_cast<int64_t>(b.d.size()) - static_cast<int64_t>(a.d.size()));
  Mag q, rem;
  DivMod(Shifted(a.d, k), b.d, q, rem);
  Dec r;
  r.d = std::move(q);
  r.e = a.e - k - b.e;
  r.neg = a.neg != b.neg;
  Trim(r);
  Round(r, p);
  return r;
}

Dec FromSmall(long v) {
  Dec r;
  r.neg = v < 0;
  // Negating in the unsigned type also works for the smallest long, whose magnitude does not fit
  // in a long.
  unsigned long m = v < 0 ? 0UL - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
  while (m) {
    r.d.insert(r.d.begin(), static_cast<uint8_t>(m % 10));
    m /= 10;
  }
  Trim(r);
  return r;
}

// Compares through an exact difference, so two values with different exponents but the same worth
// come out equal.
int CmpDec(const Dec& a, const Dec& b) {
  const Dec d = AddDec(a, b, true);
  if (d.zero()) return 0;
  return d.neg ? -1 : 1;
}

// ---- the byte form ----
bool Decode(const Byte* num, int len, Dec& out) {
  // Reads an exponent byte followed by base-100 pairs: 123 is 194, 2, 24, and -123 is 61, 100, 78,
  // 102. On false, out may hold part of the digits.
  out = Dec{};
  if (!num || len < 1 || len > kMaxBytes) return false;
  const Byte b0 = num[0];
  if (b0 == 0x80) return len == 1;
  if (len < 2) return false;
  const bool neg = b0 < 0x80;
  int end = len;
  // Negative numbers may end in 102, which is no pair: 101 - 102 would be -1, so a 102 left
  // anywhere else fails the range check below.
  if (neg && num[len - 1] == 102) --end;
  const int m = end - 1;
  if (m < 1) return false;
  const int64_t E = neg ? 62 - static_cast<int64_t>(b0) : static_cast<int64_t>(b0) - 193;
  out.d.reserve(static_cast<size_t>(2 * m));
  for (int i = 1; i < end; ++i) {
    // Positive pairs are stored plus one and negative ones as 101 minus the pair, which turns
    // their byte order round.
    int p = neg ? 101 - num[i] : num[i] - 1;
    if (p < 0 || p > 99) return false;
    out.d.push_back(static_cast<uint8_t>(p / 10));
    out.d.push_back(static_cast<uint8_t>(p % 10));
  }
  out.neg = neg;
  // E belongs to the first pair, while a Dec's exponent belongs to the last digit. For 194, 2, 24
  // that is E = 1 and m = 2, so e = 0.
  out.e = 2 * (E - m + 1);
  Trim(out);
  // Pairs that are all zero are refused, since zero has its own one-byte form.
  return !out.zero();
}

// Writes at most 22 bytes: the exponent byte, 20 pairs and the closing 102. Out is not written on
// overflow.
int Encode(Dec x, Byte* out, int* out_len) {
  Trim(x);
  if (x.zero()) {
    out[0] = 0x80;
    *out_len = 1;
    return kOk;
  }
  // Pairs must line up with even powers of ten. 5 with e = 1 becomes 50 with e = 0; an odd
  // negative exponent goes down as well, from -3 to -4.
  if (x.e % 2 != 0) {
    x.d.push_back(0);
    x.e -= 1;
  }
  if (x.d.size() % 2 != 0) x.d.insert(x.d.begin(), 0);
  std::vector<int> pairs;
  pairs.reserve(x.d.size() / 2);
  for (size_t i = 0; i < x.d.size(); i += 2) pairs.push_back(x.d[i] * 10 + x.d[i + 1]);
  int64_t e100 = x.e / 2;  // power of 100 of the last pair
  // Rounds on whole pairs, half away from zero, so between 39 and 40 significant digits survive,
  // depending on whether the first pair is below 10.
  if (pairs.size() > static_cast<size_t>(kMaxDigits)) {
    const bool up = pairs[kMaxDigits] >= 50;
    e100 += static_cast<int64_t>(pairs.size()) - kMaxDigits;
    pairs.resize(kMaxDigits);
    if (up) {
      size_t i = pairs.size();
      while (i > 0) {
        if (++pairs[i - 1] < 100) break;
        pairs[i - 1] = 0;
        --i;
      }
      // All 20 pairs were 99 and became 0. The new 1 in front makes 21 for a moment, and the loop
      // below drops the zeros and raises e100 to match.
      if (i == 0) pairs.insert(pairs.begin(), 1);
    }
  }
  while (!pairs.empty() && pairs.back() == 0) {
    pairs.pop_back();
    ++e100;
  }
  // Worked out after the rounding and the stripping, because a carry can push the leading pair up
  // by one and turn a number that fitted into an overflow.
  const int64_t E = static_cast<int64_t>(pairs.size()) - 1 + e100;
  if (E > kMaxExp) return kOverflow;
  if (E < kMinExp) {  // too small for the form: zero
    out[0] = 0x80;
    *out_len = 1;
    return kOk;
  }
  int n = 0;
  out[n++] = static_cast<Byte>(x.neg ? 62 - E : 193 + E);
  for (int p : pairs) out[n++] = static_cast<Byte>(x.neg ? 101 - p : p + 1);
  // 102 is larger than any pair byte of a negative number, so in a byte comparison -1 (62, 100,
  // 102) sorts above -1.5 (62, 100, 51, 102).
  if (x.neg) out[n++] = 102;
  *out_len = n;
  return kOk;
}

// Text to Dec: 0, 1 (exponent beyond any number) or 3.
int Parse(const char* text, size_t n, Dec& out) {
  out = Dec{};
  size_t i = 0;
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (i < n && blank(text[i])) ++i;
  while (n > i && blank(text[n - 1])) --n;
  // An optional sign must touch the number; a blank between them ends the digit loop at once and
  // the text is refused.
  if (i < n && (text[i] == '+' || text[i] == '-')) out.neg = text[i++] == '-';
  bool any = false, point = false;
  int64_t frac = 0;
  for (; i < n; ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      any = true;
      out.d.push_back(static_cast<uint8_t>(c - '0'));
      if (point) ++frac;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // At least one digit is needed on either side of the point: "5." and ".5" pass, "." does not.
  if (!any) return kNotConvertible;
  int64_t exp = 0;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool eneg = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) eneg = text[i++] == '-';
    bool edigits = false;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
      edigits = true;
      // The exponent stops growing once it reaches six digits, which keeps a long run of digits
      // from overflowing it.
      if (exp < 100000) exp = exp * 10 + (text[i] - '0');
    }
    if (!edigits) return kNotConvertible;
    if (eneg) exp = -exp;
  }
  if (i != n) return kNotConvertible;
  out.e = exp - frac;
  const bool neg = out.neg;
  Trim(out);
  out.neg = !out.zero() && neg;
  // 125 is the power of ten of the leading digit in the largest number. Values that are too small
  // are not caught here; Encode makes them zero.
  if (!out.zero() && out.Adjusted() > 2 * kMaxExp + 1) return kOverflow;
  return kOk;
}

int Store(const Dec& x, Byte* out, int* out_len) {
  // Encoding into a local buffer leaves out and out_len as they were on failure, and lets a caller
  // pass its input as the output, as Inc does.
  Byte tmp[kMaxBytes];
  int n = 0;
  const int st = Encode(x, tmp, &n);
  if (st != kOk) return st;
  std::memcpy(out, tmp, static_cast<size_t>(n));
  *out_len = n;
  return kOk;
}

// Decodes both operands, runs f on them and stores what it left in r. A status other than kOk from
// f is returned as it is and nothing is stored.
template <class F>
int Binary(const Byte* a, int a_len, const Byte* b, int b_len, Byte* out, int* out_len, F f) {
  Dec x, y;
  if (!Decode(a, a_len, x) && !(a && a_len == 1 && a[0] == 0x80)) return kNotConvertible;
  if (!Decode(b, b_len, y) && !(b && b_len == 1 && b[0] == 0x80)) return kNotConvertible;
  Dec r;
  const int st = f(x, y, r);
  if (st != kOk) return st;
  return Store(r, out, out_len);
}

bool Valid(const Byte* num, int len, Dec& x) { return Decode(num, len, x) || (num && len == 1 && num[0] == 0x80); }

// ---- mathematical functions ----
constexpr size_t kWork = 50;

// A term more than p + 2 decimal places below the sum no longer matters. A zero term counts too,
// which ends a series whose argument is zero.
bool Tiny(const Dec& term, const Dec& sum, size_t p) {
  return term.zero() || (!sum.zero() && term.Adjusted() < sum.Adjusted() - static_cast<int64_t>(p) - 2);
}

// 2 atanh(z) for |z| < 1/2.
Dec TwoAtanh(const Dec& z, size_t p) {
  const Dec z2 = [&] {
    Dec t = MulDec(z, z);
    Round(t, p);
    return t;
  }();
  Dec power = z, sum = z;
  for (long k = 3;; k += 2) {
    power = MulDec(power, z2);
    Round(power, p);
    const Dec term = DivDec(power, FromSmall(k), p);
    if (Tiny(term, sum, p)) break;
    sum = AddDec(sum, term, false);
    Round(sum, p + 5);
  }
  Dec r = AddDec(sum, sum, false);
  Round(r, p);
  return r;
}

const Dec& Ln2() {
  // 2 atanh(1/3) = ln((4/3) / (2/3)) = ln 2. The ten digits beyond kWork keep its error below that
  // of the results built on it.
  static const Dec v = TwoAtanh(DivDec(FromSmall(1), FromSmall(3), kWork + 10), kWork + 10);
  return v;
}

const Dec& Ln10() {
  static const Dec v = [] {
    // ln 10 = 3 ln 2 + ln 1.25, and 2 atanh(1/9) = ln((10/9) / (8/9)) = ln 1.25.
    Dec r = AddDec(MulDec(FromSmall(3), Ln2()), TwoAtanh(DivDec(FromSmall(1), FromSmall(9), kWork + 10), kWork + 10),
                   false);
    Round(r, kWork + 10);
    return r;
  }();
  return v;
}

// ln x for x > 0 at the working precision.
Dec LnDec(const Dec& x) {
  // x = m * 10^k with 1 <= m < 10, then m = m' * 2^t with 1 <= m' < 2.
  const int64_t k = x.Adjusted();
  Dec m = x;
  m.e -= k;
  long t = 0;
  const Dec two = FromSmall(2);
  // Runs at most three times, as m < 10. For x = 500, k = 2 and m goes 5, 2.5, 1.25 with t = 2.
  while (CmpDec(m, two) >= 0) {
    m = DivDec(m, two, kWork + 5);
    ++t;
  }
  const Dec one = FromSmall(1);
  // ln m = 2 atanh((m - 1) / (m + 1)). With m below 2 this z stays under 1/3, where the series
  // converges quickly; m = 1 gives zero.
  const Dec z = DivDec(AddDec(m, one, true), AddDec(m, one, false), kWork + 5);
  Dec r = TwoAtanh(z, kWork + 5);
  r = AddDec(r, MulDec(FromSmall(t), Ln2()), false);
  r = AddDec(r, MulDec(FromSmall(static_cast<long>(k)), Ln10()), false);
  Round(r, kWork);
  return r;
}

}  // namespace

int FromInt(const void* value, int width, int sign_mode, Byte* out, int* out_len) {
  if (!value || !out || !out_len) return kNotConvertible;
  const bool sgn = sign_mode == kSigned;
  if (sign_mode != kSigned && sign_mode != kUnsigned) return kNotConvertible;
  bool neg = false;
  uint64_t mag = 0;
  // Takes the same bytes read both as signed and as unsigned, and sign_mode picks which reading
  // counts.
  auto take = [&](auto s, auto u) {
    if (sgn) {
      neg = s < 0;
      // The wrap of unsigned subtraction gives the magnitude even for the smallest value: an
      // 8-byte -2^63 becomes 2^63.
      mag = neg ? 0 - static_cast<uint64_t>(static_cast<int64_t>(s)) : static_cast<uint64_t>(s);
    } else {
      mag = static_cast<uint64_t>(u);
    }
  };
  switch (width) {
    case 1:
      take(*static_cast<const int8_t*>(value), *static_cast<const uint8_t*>(value));
      break;
    case 2:
      take(*static_cast<const int16_t*>(value), *static_cast<const uint16_t*>(value));
      break;
    case 4:
      take(*static_cast<const int32_t*>(value), *static_cast<const uint32_t*>(value));
      break;
    case 8:
      take(*static_cast<const int64_t*>(value), *static_cast<const uint64_t*>(value));
      break;
    default:
      return kNotConvertible;
  }
  Dec x;
  while (mag) {
    x.d.insert(x.d.begin(), static_cast<uint8_t>(mag % 10));
    mag /= 10;
  }
  x.neg = neg;
  return Store(x, out, out_len);
}

int ToInt(const Byte* num, int len, void* out, int width, int sign_mode) {
  Dec x;
  if (!out || !Valid(num, len, x)) return kNotConvertible;
  if (sign_mode != kSigned && sign_mode != kUnsigned) return kNotConvertible;
  if (width != 1 && width != 2 && width != 4 && width != 8) return kNotConvertible;
  // Truncate toward zero.
  if (x.e < 0) {
    // Each negative power of ten is one digit after the point, so cutting that many digits
    // truncates: -1.9 becomes -1 and 0.05 loses its only digit.
    const int64_t drop = -x.e;
    if (drop >= static_cast<int64_t>(x.d.size()))
      x.d.clear();
    else
      x.d.resize(x.d.size() - static_cast<size_t>(drop));
    x.e = 0;
  }
  // The largest 64-bit value has 20 digits. Anything longer is refused before it is built, so mag
  // cannot wrap in 128 bits.
  if (!x.d.empty() && static_cast<int64_t>(x.d.size()) + x.e > 20) return kOverflow;
  unsigned __int128 mag = 0;
  for (uint8_t dg : x.d) mag = mag * 10 + dg;
  for (int64_t i = 0; i < x.e && !x.d.empty(); ++i) mag *= 10;
  const int bits = width * 8;
  // -0.5 is cut to zero and counts as non-negative, so it is accepted for an unsigned target as
  // well.
  const bool neg = x.neg && mag != 0;
  __int128 v;
  if (sign_mode == kSigned) {
    const unsigned __int128 limit = static_cast<unsigned __int128>(1) << (bits - 1);
    // The negative side reaches one further: with one byte the limit is 128, so -128 fits and 128
    // overflows.
    if (neg ? mag > limit : mag >= limit) return kOverflow;
    v = neg ? -static_cast<__int128>(mag) : static_cast<__int128>(mag);
  } else {
    if (neg) return kOverflow;
    if (bits < 128 && mag > ((static_cast<unsigned __int128>(1) << bits) - 1)) return kOverflow;
    v = static_cast<__int128>(mag);
  }
  switch (width) {
    case 1:
      *static_cast<uint8_t*>(out) = static_cast<uint8_t>(v);
      break;
    case 2:
      *static_cast<uint16_t*>(out) = static_cast<uint16_t>(v);
      break;
    case 4:
      *static_cast<uint32_t*>(out) = static_cast<uint32_t>(v);
      break;
    default:
      *static_cast<uint64_t*>(out) = static_cast<uint64_t>(v);
      break;
  }
  return kOk;
}

int FromDouble(const double* value, int width, Byte* out, int* out_len) {
  if (!value || width != 8 || !std::isfinite(*value)) return kNotConvertible;
  char buf[64];
  // to_chars gives the shortest text that reads back as the same double, so 0.1 is stored as 0.1
  // and not as its long binary expansion.
  const auto res = std::to_chars(buf, buf + sizeof buf, *value);
  if (res.ec != std::errc{}) return kNotConvertible;
  Dec x;
  const int st = Parse(buf, static_cast<size_t>(res.ptr - buf), x);
  if (st != kOk) return st;
  return Store(x, out, out_len);
}

int ToDouble(const Byte* num, int len, double* out, int width) {
  Dec x;
  if (!out || width != 8 || !Valid(num, len, x)) return kNotConvertible;
  // Builds text such as "-123e-2" for strtod. Without a decimal point in it, the locale's
  // separator plays no part.
  std::string s = x.neg ? "-" : "";
  if (x.zero()) s += '0';
  for (uint8_t dg : x.d) s += static_cast<char>('0' + dg);
  s += 'e';
  s += std::to_string(x.e);
  *out = std::strtod(s.c_str(), nullptr);
  return kOk;
}

int FromText(const char* text, int length, Byte* out, int* out_len, int r1, int r2, int r3, int r4, int r5,
             const void*) {
  // The five reserved arguments must all be zero. Length is an upper bound; a NUL before it ends
  // the text.
  if (!text || !out || !out_len || length < 0 || (r1 | r2 | r3 | r4 | r5) != 0) return kNotConvertible;
  size_t n = 0;
  while (n < static_cast<size_t>(length) && text[n]) ++n;
  Dec x;
  const int st = Parse(text, n, x);
  if (st != kOk) return st;
  return Store(x, out, out_len);
}

int ToText(const Byte* num, int len, char* out, int size, const void*) {
  Dec x;
  if (!out || size < 2 || !Valid(num, len, x)) return kNotConvertible;
  std::string s;
  if (x.zero()) {
    s = "0";
  } else {
    const std::string digits = [&] {
      std::string d;
      for (uint8_t dg : x.d) d += static_cast<char>('0' + dg);
      return d;
    }();
    const int64_t n = static_cast<int64_t>(digits.size());
    if (x.neg) s += '-';
    // Three layouts: 12 with e = 2 gives "1200", 123 with e = -2 gives "1.23", and 5 with e = -3
    // gives "0.005".
    if (x.e >= 0) {
      s += digits;
      s.append(static_cast<size_t>(x.e), '0');
    } else if (-x.e < n) {
      s += digits.substr(0, static_cast<size_t>(n + x.e));
      s += '.';
      s += digits.substr(static_cast<size_t>(n + x.e));
    } else {
      s += "0.";
      s.append(static_cast<size_t>(-x.e - n), '0');
      s += digits;
    }
    // size counts the closing NUL, so a text of exactly size characters is already too long. 10^20
    // in a buffer of 10 turns from 21 characters into "1E+20".
    if (static_cast<int64_t>(s.size()) >= size) {
      s = x.neg ? "-" : "";
      s += digits[0];
      if (n > 1) {
        s += '.';
        s += digits.substr(1);
      }
      char exp[32];
      const int64_t a = x.Adjusted();
      std::snprintf(exp, sizeof exp, "E%c%02lld", a < 0 ? '-' : '+', static_cast<long long>(a < 0 ? -a : a));
      s += exp;
    }
  }
  // Digits are never dropped to make the text fit; if the exponent form is too long as well, the
  // call fails and out stays untouched.
  if (static_cast<int64_t>(s.size()) >= size) return kNotConvertible;
  std::memcpy(out, s.c_str(), s.size() + 1);
  return kOk;
}

int ToTextFormat(const Byte* num, int len, const char* model, char* out, const void*) {
  Dec x;
  if (!out || !model || !Valid(num, len, x)) return kNotConvertible;
  // The output is one sign place plus one character for each character of the model, so out must
  // have room for strlen(model) + 2 bytes with the NUL.
  const size_t mlen = std::strlen(model);
  size_t int_pos = 0, frac_pos = 0, point = std::string::npos, first_zero = std::string::npos;
  for (size_t i = 0; i < mlen; ++i) {
    const char c = model[i];
    if (c == '9' || c == '0') {
      if (point == std::string::npos) {
        if (c == '0' && first_zero == std::string::npos) first_zero = int_pos;
        ++int_pos;
      } else {
        ++frac_pos;
      }
    } else if ((c == '.' || c == 'D') && point == std::string::npos) {
      point = i;
    } else {
      return kNotConvertible;
    }
  }
  if (int_pos + frac_pos == 0) return kNotConvertible;
  // Round to the fraction positions, half away from zero.
  Dec r = x;
  // Counts the digits that survive the rounding. 1.256 in "9.99" has 4 - 3 + 2 = 3, which gives
  // 1.26.
  const int64_t keep = static_cast<int64_t>(r.d.size()) + r.e + static_cast<int64_t>(frac_pos);
  if (r.e < -static_cast<int64_t>(frac_pos)) {
    if (keep <= 0) {
      // With keep == 0 the first digit sits just past the last place and alone decides: 0.005 in
      // "9.99" becomes 0.01. Below zero the value is too small to round up.
      const bool up = keep == 0 && r.d[0] >= 5;
      r = up ? FromSmall(1) : Dec{};
      if (up) r.neg = x.neg, r.e = -static_cast<int64_t>(frac_pos);
    } else {
      Round(r, static_cast<size_t>(keep));
    }
  }
  // Integer and fraction digits.
  std::string ip, fp(frac_pos, '0');
  if (!r.zero()) {
    std::string all;
    for (uint8_t dg : r.d) all += static_cast<char>('0' + dg);
    if (r.e >= 0) {
      ip = all + std::string(static_cast<size_t>(r.e), '0');
    } else {
      const int64_t f = -r.e;  // digits after the point, <= frac_pos
      const int64_t n = static_cast<int64_t>(all.size());
      if (f < n) {
        ip = all.substr(0, static_cast<size_t>(n - f));
        for (int64_t i = 0; i < f; ++i) fp[static_cast<size_t>(i)] = all[static_cast<size_t>(n - f + i)];
      } else {
        for (int64_t i = 0; i < n; ++i) fp[static_cast<size_t>(f - n + i)] = all[static_cast<size_t>(i)];
      }
    }
  }
  // An integer part too long for the model fills the whole width with '#' instead of showing wrong
  // digits.
  if (ip.size() > int_pos) {
    std::memset(out, '#', mlen + 1);
    out[mlen + 1] = '\0';
    return kOk;
  }
  std::string body(1, ' ');
  // Places are filled from the right. Unused ones are blank up to the model's first '0' and '0'
  // from there on, so 7 in "9099" prints as "  007".
  for (size_t j = 0; j < int_pos; ++j) {
    const size_t from_right = int_pos - 1 - j;
    if (from_right < ip.size())
      body += ip[ip.size() - 1 - from_right];
    else if (first_zero != std::string::npos && j >= first_zero)
      body += '0';
    else
      body += ' ';
  }
  // A zero under a model of nines alone would otherwise print as blanks.
  if (ip.empty() && frac_pos == 0 && first_zero == std::string::npos) body.back() = '0';
  if (point != std::string::npos) {
    body += model[point] == 'D' ? '.' : '.';
    body += fp;
  }
  // The sign goes right before the first printed character; the blank that body starts with
  // guarantees the place. A value rounded to zero gets no minus.
  if (!r.zero() && r.neg) {
    const size_t first = body.find_first_not_of(' ');
    body[first - 1] = '-';
  }
  std::memcpy(out, body.c_str(), body.size() + 1);
  return kOk;
}

int Add(const Byte* a, int a_len, const Byte* b, int b_len, Byte* out, int* out_len) {
  return Binary(a, a_len, b, b_len, out, out_len, [](const Dec& x, const Dec& y, Dec& r) {
    // The sum is exact at this point, so the only rounding is the one in Encode.
    r = AddDec(x, y, false);
    return kOk;
  });
}

int Sub(const Byte* a, int a_len, const Byte* b, int b_len, Byte* out, int* out_len) {
  return Binary(a, a_len, b, b_len, out, out_len, [](const Dec& x, const Dec& y, Dec& r) {
    r = AddDec(x, y, true);
    return kOk;
  });
}

int Mul(const Byte* a, int a_len, const Byte* b, int b_len, Byte* out, int* out_len) {
  return Binary(a, a_len, b, b_len, out, out_len, [](const Dec& x, const Dec& y, Dec& r) {
    r = MulDec(x, y);
    return kOk;
  });
}

int Div(const Byte* a, int a_len, const Byte* b, int b_len, Byte* out, int* out_len) {
  return Binary(a, a_len, b, b_len, out, out_len, [](const Dec& x, const Dec& y, Dec& r) {
    if (y.zero()) return kInvalid;
    // 44 digits, more than the 40 the byte form can hold, so Encode still has digits past its last
    // pair to round by.
    r = DivDec(x, y, 2 * kMaxDigits + 4);
    return kOk;
  });
}

int Mod(const Byte* a, int a_len, const Byte* b, int b_len, Byte* out, int* out_len) {
  return Binary(a, a_len, b, b_len, out, out_len, [](const Dec& x, const Dec& y, Dec& r) {
    if (y.zero()) return kInvalid;
    if (x.zero()) {
      r = Dec{};
      return kOk;
    }
    // On a common exponent the remainder is exact: 5.5 mod 2 is 55 mod 20 = 15 with e = -1, or
    // 1.5. It takes the sign of the dividend, so -7 mod 3 is -1.
    const int64_t e = std::min(x.e, y.e);
    Mag q, rem;
    DivMod(Shifted(x.d, x.e - e), Shifted(y.d, y.e - e), q, rem);
    r.d = std::move(rem);
    r.e = e;
    r.neg = x.neg;
    Trim(r);
    return kOk;
  });
}

int Neg(const Byte* num, int len, Byte* out, int* out_len) {
  Dec x;
  if (!Valid(num, len, x)) return kNotConvertible;
  x.neg = !x.zero() && !x.neg;
  return Store(x, out, out_len);
}

int Inc(Byte* num, int* len) {
  Dec x;
  if (!len || !Valid(num, *len, x)) return kNotConvertible;
  // Works in place, so num needs room for a longer result: 100 takes two bytes (194, 2), 101 takes
  // three. On failure num and len keep their values.
  return Store(AddDec(x, FromSmall(1), false), num, len);
}

int Cmp(const Byte* a, int a_len, const Byte* b, int b_len) {
  // A length of zero means that the first byte holds the length and the number follows it.
  if (a_len == 0) {
    a_len = a[0];
    ++a;
  }
  if (b_len == 0) {
    b_len = b[0];
    ++b;
  }
  const int n = std::min(a_len, b_len);
  // The form sorts as plain bytes, so nothing is decoded or checked. When one number is a prefix
  // of the other, the shorter is smaller: 1 is 193, 2 and 1.5 is 193, 2, 51.
  const int c = std::memcmp(a, b, static_cast<size_t>(n));
  if (c != 0) return c < 0 ? -1 : 1;
  return a_len == b_len ? 0 : (a_len < b_len ? -1 : 1);
}

int Exp(const Byte* num, int len, Byte* out, int* out_len, int) {
  Dec x;
  if (!Valid(num, len, x)) return kNotConvertible;
  // e^300 is about 10^130, beyond the largest number, and e^-300 is below the smallest. Cutting
  // here also bounds the halvings at 15; results nearer the limits are left to Encode.
  if (CmpDec(x, FromSmall(300)) >= 0) return kOverflow;
  if (CmpDec(x, FromSmall(-300)) <= 0) return Store(Dec{}, out, out_len);
  // Each squaring below about doubles the relative error, so 15 of them cost some five digits; the
  // extra digits absorb that.
  constexpr size_t p = kWork + 15;
  // e^x = (e^(x / 2^s))^(2^s) with |x / 2^s| < 0.01.
  int s = 0;
  Dec r = x;
  Dec hundredth;
  hundredth.d = {1};
  hundredth.e = -2;
  while (true) {
    Dec a = r;
    a.neg = false;
    if (CmpDec(a, hundredth) < 0) break;
    r = DivDec(r, FromSmall(2), p);
    ++s;
  }
  Dec sum = FromSmall(1), term = FromSmall(1);
  for (long k = 1;; ++k) {
    // Each term is the one before times r / k, which gives r^k / k! without computing a factorial.
    term = DivDec(MulDec(term, r), FromSmall(k), p);
    if (Tiny(term, sum, p)) break;
    sum = AddDec(sum, term, false);
    Round(sum, p + 5);
  }
  // Undoes the halvings, one squaring for each: x = 1 is halved seven times, to 0.0078125, and
  // squared seven times.
  for (int i = 0; i < s; ++i) {
    sum = MulDec(sum, sum);
    Round(sum, p);
  }
  Round(sum, kMathDigits);
  return Store(sum, out, out_len);
}

int Ln(const Byte* num, int len, Byte* out, int* out_len) {
  Dec x;
  if (!Valid(num, len, x)) return kNotConvertible;
  if (x.zero() || x.neg) return kInvalid;
  Dec r = LnDec(x);
  Round(r, kMathDigits);
  return Store(r, out, out_len);
}

int Log(const Byte* base, int base_len, const Byte* value, int value_len, Byte* out, int* out_len) {
  Dec b, v;
  if (!Valid(base, base_len, b) || !Valid(value, value_len, v)) return kNotConvertible;
  if (b.zero() || b.neg || v.zero() || v.neg) return kInvalid;
  const Dec lb = LnDec(b);
  Dec lbr = lb;
  Round(lbr, kMathDigits);
  // The logarithm of the base is the divisor, and DivDec must not get a zero, so base 1 is
  // refused.
  if (lbr.zero() || CmpDec(b, FromSmall(1)) == 0) return kInvalid;
  Dec r = DivDec(LnDec(v), lb, kWork);
  Round(r, kMathDigits);
  return Store(r, out, out_len);
}

int Sqrt(const Byte* num, int len, Byte* out, int* out_len) {
  Dec x;
  if (!Valid(num, len, x)) return kNotConvertible;
  if (x.neg) return kInvalid;
  if (x.zero()) return Store(Dec{}, out, out_len);
  // A first guess from the double, then Newton's steps at the working precision.
  const int64_t k = x.Adjusted() / 2 * 2;
  Dec m = x;
  m.e -= k;  // 1 <= m < 100
  double md = 0;
  {
    std::string s;
    for (uint8_t dg : m.d) s += static_cast<char>('0' + dg);
    s += 'e' + std::to_string(m.e);
    md = std::strtod(s.c_str(), nullptr);
  }
  Dec y;
  {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::sqrt(md));
    Parse(buf, static_cast<size_t>(res.ptr - buf), y);
  }
  const Dec half = [] {
    Dec h;
    h.d = {5};
    h.e = -1;
    return h;
  }();
  for (int i = 0; i < 6; ++i) {
    // Newton's step y = (y + m / y) / 2 roughly doubles the correct digits, so the 15 or so from
    // the double pass kWork in two steps and the others only settle the last digits.
    y = MulDec(AddDec(y, DivDec(m, y, kWork), false), half);
    Round(y, kWork);
  }
  y.e += k / 2;
  Round(y, kMathDigits);
  return Store(y, out, out_len);
}

int IsInt(const Byte* num, int len) {
  Dec x;
  if (!Valid(num, len, x)) return 3;
  // Trim leaves no trailing zero, so a negative exponent means a real fraction digit. Zero has e =
  // 0 and counts as an integer.
  return x.e >= 0 ? 1 : 2;
}

}  // namespace plat::mantle40
