// Finding a running console object by its automation name, and the report
// of a console method that answered FALSE. Shared by the console helpers.
#pragma once

#include <memory>

#include "plat/ole/coledispatchdriver.h"

namespace yuq {

// The driver of the running object, or null after the message box of the
// step that failed ("CLSIDFromProgID failed", "GetActiveObject failed",
// "QueryInterface failed for IDispatch").
std::unique_ptr<COleDispatchDriver> FindRunningConsoleObject(const char* progId);

// Calls "GetErrorInfo" on the object and shows its cause and text.
void ReportAutomationError(COleDispatchDriver& driver);

// The dispatch id of a method name (system default locale).
DISPID MethodId(COleDispatchDriver& driver, const char16_t* name);

}  // namespace yuq
