// The automation support library: variants, safe arrays, string data sets,
// navigator tree contexts and the readers of the console's notifications.
#pragma once

#include "yuq/yuqdataset.h"
#include "yuq/yuqdatasetole.h"
#include "yuq/yuqdestinationunpacker.h"
#include "yuq/yuqerrorunpacker.h"
#include "yuq/yuqeventnotifyunpacker.h"
#include "yuq/yuqjobnotifyunpacker.h"
#include "yuq/yuqsafearray.h"
#include "yuq/yuqtrace.h"
#include "yuq/yuqtreecontext.h"
#include "yuq/yuqvariant.h"
