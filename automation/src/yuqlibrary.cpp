// Library start and end: the trace the console's programs look for.
#include "yuq/yuqtrace.h"

namespace {

__attribute__((constructor)) void YuqAttach() { yuq::Trace("YUQ.DLL Initializing!\n"); }

__attribute__((destructor)) void YuqDetach() { yuq::Trace("YUQ.DLL Terminating!\n"); }

}  // namespace
