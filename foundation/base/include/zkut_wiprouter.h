// Routing of one work-in-progress line to the destinations that the current
// client's flags name: the installed window, the batch channel and the log.
// Every routed line is a refresh point and a cancel point of the calling thread.
#pragma once

#include "zkfc_api.h"

#include "zkst_arg.h"

class ZKFC_API ZKUT_WipRouter {
 public:
  // The message's text with the inserts "%1" to "%5".
  static void WipMessage(unsigned long number, const ZKST_Arg& a1 = ZKST_Arg(), const ZKST_Arg& a2 = ZKST_Arg(),
                         const ZKST_Arg& a3 = ZKST_Arg(), const ZKST_Arg& a4 = ZKST_Arg(),
                         const ZKST_Arg& a5 = ZKST_Arg());
  // The text with the inserts.
  static void WipMessage(const ZKST_String& text, const ZKST_Arg& a1 = ZKST_Arg(), const ZKST_Arg& a2 = ZKST_Arg(),
                         const ZKST_Arg& a3 = ZKST_Arg(), const ZKST_Arg& a4 = ZKST_Arg(),
                         const ZKST_Arg& a5 = ZKST_Arg());


 private:
  static void Route(unsigned long number, const ZKST_String& text, const ZKST_Arg* const inserts[5]);
};
