// The console's automation objects (one reference each for the caller).
// They reach the console through a shared handle that the console empties
// when it goes, so a reference kept beyond it fails its calls cleanly.
#pragma once

#include <plat/ole/dispatch.h>

#include <memory>

namespace plat::console {

class Console;

IDispatch* MakeJobObject(std::shared_ptr<Console*> console);          // "TamberKybJob"
IDispatch* MakeConsoleObject(std::shared_ptr<Console*> console);      // "TamberKYBConsole"
IDispatch* MakeEventControl(std::shared_ptr<Console*> console);       // "KYBEventCtrl"
IDispatch* MakeDiscoveryCache(std::shared_ptr<Console*> console);     // "TamberKybDiscoveryCache"
IDispatch* MakeRepositoryControl(std::shared_ptr<Console*> console);  // "TamberKybRepositoryCtrl"

}  // namespace plat::console
