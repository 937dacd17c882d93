// Finding a running console object by its automation name, and the report
// of a console method that answered FALSE. Shared by the console helpers.
#pragma once

#include "yuq/yuq_api.h"

#include <memory>

#include "plat/ole/coledispatchdriver.h"

namespace yuq {

// The driver of the running object, or null after the message box of the
// step that failed ("CLSIDFromProgID failed", "GetActiveObject failed",
// "QueryInterface failed for IDispatch").
YUQ_API std::unique_ptr<COleDispatchDriver> FindRunningConsoleObject(const char* progId);

// Calls "GetErrorInfo" on the object and shows its cause and text.
YUQ_API void ReportAutomationError(COleDispatchDriver& driver);

// The dispatch id of a method name (system default locale).
YUQ_API DISPID MethodId(COleDispatchDriver& driver, const char16_t* name);

}  // namespace yuq
