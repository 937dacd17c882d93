// The window framework's core without windows: strings, collections, run-time
// classes, dates, files, traces, modules, message boxes and the modal responder.
#pragma once

#include "plat/ui/coledatetime.h"
#include "plat/ui/collections.h"
#include "plat/ui/cobject.h"
#include "plat/ui/cstdiofile.h"
#include "plat/ui/cstring.h"
#include "plat/ui/extmodule.h"
#include "plat/ui/messagebox.h"
#include "plat/ui/modalresponder.h"
#include "plat/ui/resourcechain.h"
#include "plat/ui/trace.h"
#include "plat/ui/types.h"
