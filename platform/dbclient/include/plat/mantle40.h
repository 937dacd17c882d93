// Decimal arithmetic of the client core, on the server's internal number
// form: at most 22 bytes, an exponent byte followed by base-100 digits.
//
//   zero      one byte 0x80
//   positive  0xC1 + E, then each digit d (0..99) as d + 1
//   negative  0x3E - E, then each digit as 101 - d, then the byte 102
//
// where the value is d1.d2d3... x 100^E (d1 != 0, no trailing zero digits,
// at most 20 digits, E from -64 to 62). Comparing two numbers is comparing
// their bytes. Results are rounded half away from zero to 20 digits; the
// mathematical functions are accurate to 38 significant digits.
//
// Every operation answers a status: 0 success, 1 overflow, 3 not convertible
// (bad text, bad number bytes, a value that does not fit), 4 invalid
// operation (division by zero, logarithm of a number that is not positive,
// square root of a negative number). The result is written only on success.
#pragma once

#include "plat/api.h"

#include <cstdint>

namespace plat::mantle40 {

inline constexpr int kMaxBytes = 22;

enum Status : int { kOk = 0, kOverflow = 1, kNotConvertible = 3, kInvalid = 4 };
enum SignMode : int { kUnsigned = 0, kSigned = 2 };

using Byte = unsigned char;

// An integer of width 1, 2, 4 or 8 bytes at value, signed or unsigned.
PLAT_API int FromInt(const void* value, int width, int sign_mode, Byte* out, int* out_len);
// Truncates toward zero; 1 when the value does not fit the width and mode.
PLAT_API int ToInt(const Byte* num, int len, void* out, int width, int sign_mode);
// width must be 8; not-a-number and infinities are not convertible.
PLAT_API int FromDouble(const double* value, int width, Byte* out, int* out_len);
PLAT_API int ToDouble(const Byte* num, int len, double* out, int width);
// Blanks around the text are ignored; then an optional sign, digits with an
// optional point, and an optional exponent "E" or "e" with an optional sign.
// length: the text's characters (reading also stops at a NUL). The five
// reserved arguments must be 0; language is the language handle (unused).
PLAT_API int FromText(const char* text, int length, Byte* out, int* out_len, int r1, int r2, int r3, int r4, int r5,
             const void* language);
// A format model of "9" and "0" digit positions with at most one "." or "D"
// before the fraction positions: the value rounded to the fraction positions,
// right-aligned in (model length + 1) characters with the sign in front of
// the first digit; leading zeros from the first "0" of the model on. A value
// too wide for the model gives "#" over the whole width. out must hold
// model length + 2 bytes.
PLAT_API int ToTextFormat(const Byte* num, int len, const char* model, char* out, const void* language);
// The exact decimal text ("-12.5", "0.001"), or the form "1.25E+100" when the
// plain text needs size or more characters. out holds size bytes.
PLAT_API int ToText(const Byte* num, int len, char* out, int size, const void* language);

PLAT_API int Add(const Byte* a, int a_len, const Byte* b, int b_len, Byte* out, int* out_len);
PLAT_API int Sub(const Byte* a, int a_len, const Byte* b, int b_len, Byte* out, int* out_len);
PLAT_API int Mul(const Byte* a, int a_len, const Byte* b, int b_len, Byte* out, int* out_len);
PLAT_API int Div(const Byte* a, int a_len, const Byte* b, int b_len, Byte* out, int* out_len);
// a - b * trunc(a / b), exact; the sign is the sign of a.
PLAT_API int Mod(const Byte* a, int a_len, const Byte* b, int b_len, Byte* out, int* out_len);
PLAT_API int Neg(const Byte* num, int len, Byte* out, int* out_len);
// num + 1 in place.
PLAT_API int Inc(Byte* num, int* len);
// -1, 0 or 1. A length of 0 means that num[0] holds the length and the
// number's bytes follow it. Bytes that are not a number compare as bytes.
PLAT_API int Cmp(const Byte* a, int a_len, const Byte* b, int b_len);
// e to the power of num; mode is accepted and ignored.
PLAT_API int Exp(const Byte* num, int len, Byte* out, int* out_len, int mode);
PLAT_API int Ln(const Byte* num, int len, Byte* out, int* out_len);
// The logarithm of value to base.
PLAT_API int Log(const Byte* base, int base_len, const Byte* value, int value_len, Byte* out, int* out_len);
PLAT_API int Sqrt(const Byte* num, int len, Byte* out, int* out_len);
// 1 for an integral value, 2 for a value with a fractional part, 3 for bytes
// that are not a number.
PLAT_API int IsInt(const Byte* num, int len);

}  // namespace plat::mantle40
