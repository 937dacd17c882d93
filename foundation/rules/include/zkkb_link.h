// The argument block of one external function call: the called name, the
// actual arguments and the result. The link owns nothing.
#pragma once

#include "zkfc_api.h"

#include <cstdint>

#include "zkkb_rule.h"

class ZKST_String;
class ZKKB_Var_c;

class ZKFC_API ZKKB_Link {
 public:
  // No name, no arguments, the result "no_action".
  ZKKB_Link();
  ZKKB_Link(const ZKKB_Link&) = default;
  ZKKB_Link& operator=(const ZKKB_Link&) = default;
  ~ZKKB_Link() = default;

  // Nothing when minimum <= count <= maximum; else 8025 (equal bounds) or
  // 8047, and the run ends.
  void Check_args(long minimum, long maximum) const;
  // The variable of argument i (from 0); outside 0 to count - 1 8023.
  ZKKB_Var_c* Argument(long i) const;
  long Arg_count() const { return m_count; }
  const ZKST_String& Name() const;
  ZKKB_Var_c* Return() const { return m_return; }
  // Null stands for "no_action": the result is never null.
  void Set_return(ZKKB_Var_c* v);

  void Set_arguments(zkkb_frame_arg_s* arguments) { m_arguments = arguments; }
  void Set_name(const ZKST_String* name) { m_name = name; }
  void Set_count(long count) { m_count = static_cast<int32_t>(count); }

 private:
  const ZKST_String* m_name = nullptr;
  int32_t m_count = 0;
  zkkb_frame_arg_s* m_arguments = nullptr;
  ZKKB_Var_c* m_return = nullptr;
};
