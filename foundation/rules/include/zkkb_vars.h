// Every kind of rule variable, the engine state they use and the caches.
#pragma once

#include "zkkb_cache.h"
#include "zkkb_date.h"
#include "zkkb_engine.h"
#include "zkkb_float.h"
#include "zkkb_handle.h"
#include "zkkb_int.h"
#include "zkkb_rowid.h"
#include "zkkb_runtimeerror.h"
#include "zkkb_str.h"
#include "zkkb_struct.h"
#include "zkkb_var.h"
