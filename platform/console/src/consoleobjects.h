// The console's automation objects (one reference each for the caller).
#pragma once

#include <plat/ole/dispatch.h>

namespace plat::console {

class Console;

IDispatch* MakeJobObject(Console* console);          // "TamberKybJob"
IDispatch* MakeConsoleObject(Console* console);      // "TamberKYBConsole"
IDispatch* MakeEventControl(Console* console);       // "KYBEventCtrl"
IDispatch* MakeDiscoveryCache(Console* console);     // "TamberKybDiscoveryCache"
IDispatch* MakeRepositoryControl(Console* console);  // "TamberKybRepositoryCtrl"

}  // namespace plat::console
