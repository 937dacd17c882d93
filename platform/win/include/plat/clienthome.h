// The client software's home: where the programs and the console keep their
// temporary job files, the agent's job libraries and the tools it starts.
#pragma once

#include "plat/api.h"

#include <string>

namespace plat {

// $TAMBER_HOME when it is set; else the "HOME" setting under
// HKEY_LOCAL_MACHINE "SOFTWARE\TAMBER"; else the user's own data folder:
// $XDG_DATA_HOME/tamber, or ~/.local/share/tamber (the home folder from
// $HOME, else from the user database). Empty only when the user has no home
// folder at all; never a path outside the user's folders by default.
PLAT_API std::string ClientHome();

// The default that ClientHome falls back to (no environment variable, no setting).
PLAT_API std::string DefaultClientHome();

}  // namespace plat
