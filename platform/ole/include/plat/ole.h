// The automation layer: strings, variants, safe arrays, late-bound objects,
// classes and running objects by name, and the automation exceptions.
#pragma once

#include "plat/ole/bstr.h"
#include "plat/ole/coledispatchdriver.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/ole/dispatch.h"
#include "plat/ole/dispatchobject.h"
#include "plat/ole/objectregistry.h"
#include "plat/ole/safearray.h"
#include "plat/ole/types.h"
#include "plat/ole/variant.h"
