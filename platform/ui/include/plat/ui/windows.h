// The window framework with its windows: the core plus dialogs, controls,
// sheets, wizards and file dialogs.
#pragma once

#include "plat/ui/cdialog.h"
#include "plat/ui/cfiledialog.h"
#include "plat/ui/controls.h"
#include "plat/ui/cpropertypage.h"
#include "plat/ui/cpropertysheet.h"
#include "plat/ui/cwnd.h"
#include "plat/ui/framework.h"
#include "plat/ui/qtsupport.h"
#include "plat/ui/waitcursor.h"
