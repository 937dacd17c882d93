// What the backup wizards' selection pages share: a name moved between the
// list of names offered and the list of names chosen.
#pragma once

#include "plat/ui/controls.h"

// The current name of available goes to chosen (an equal name there goes
// first) and becomes chosen's current one, none staying current in available.
// FALSE, changing nothing, when available has no current name.
BOOL QvrAddCurrentName(CListBox* available, CListBox* chosen, CString& name);

// The current name of chosen goes back to available and becomes its current
// one. FALSE, changing nothing, when chosen has no current name.
BOOL QvrRemoveCurrentName(CListBox* chosen, CListBox* available, CString& name);
