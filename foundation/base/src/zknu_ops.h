// The decimal numbers' calls into the client core's arithmetic, with its
// statuses turned into the family's exceptions. Private to the library.
#pragma once

#include <string>

#include "plat/mantle40.h"

namespace zknu {

using Byte = plat::mantle40::Byte;
inline constexpr int kBytes = plat::mantle40::kMaxBytes;

// A status of a conversion into a number: 1 NumberOverflow, 3 NumberConversion.
void CheckToNumber(int status);
// A status of a conversion into an integer: 1 IntegerOverflow, 3 NumberConversion.
void CheckToInteger(int status);
// A status of an arithmetic step: as CheckToNumber, and 4 (division by zero
// or a value outside the function's domain) as a floating-point error.
void CheckArithmetic(int status, bool division);

void FromLong(long value, Byte* out, int* len);
void FromULong(unsigned long value, Byte* out, int* len);
void FromDouble(double value, Byte* out, int* len);
void FromText(const char* text, Byte* out, int* len);
long ToLong(const Byte* num, int len);
unsigned long ToULong(const Byte* num, int len);
double ToDouble(const Byte* num, int len);
// The exact text (at most 63 characters).
std::string ToText(const Byte* num, int len);

enum class Op { Add, Sub, Mul, Div, Mod, Log };
void Apply(Op op, const Byte* a, int a_len, const Byte* b, int b_len, Byte* out, int* out_len);
int Compare(const Byte* a, int a_len, const Byte* b, int b_len);

}  // namespace zknu
