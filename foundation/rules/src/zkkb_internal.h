// Helpers shared by the variable kinds: messages, text conversions, the
// block pools' sizes.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "zkkb_engine.h"
#include "zkkb_var.h"
#include "zkst_string.h"

namespace zkkb {

// Bytes of one register-cache block: every variable class has the base's size.
inline constexpr std::size_t kVarBlock = sizeof(ZKKB_Var_c);

// Signals message number with the inserts.
void Signal(long number, std::initializer_list<const ZKST_String*> inserts);
// The full name of a rule source file, its missing parts from the default
// name, checked as a whole before it is read: a file that is missing, a
// directory or not text (a NUL byte, invalid UTF-8) ends the run with a
// message naming it.
void Source_file(const ZKST_String& name, const ZKST_String& default_name, ZKST_String& full);
// The running rule's name and the value of "procedure_name".
const char* Rule_name();
const char* Procedure_name();

// Whole-text conversions: leading blanks skipped, trailing blanks trimmed,
// an empty text is 0; anything else signals 7038 (integers) or 7037
// (floating) with the text and throws.
int32_t AtoL(const ZKST_String& text);
double AtoF(const ZKST_String& text);

// m_true or m_false.
inline ZKKB_Var_c* Truth(bool b) { return b ? ZKKB_Var_c::m_true : ZKKB_Var_c::m_false; }

// Integer faults raised as the processor would, without the fault.
[[noreturn]] void Divide_by_zero();
[[noreturn]] void Integer_overflow();

}  // namespace zkkb
