// The schema tests' DEMO session and statement log (schematest.h), for the
// view, snapshot, link, sequence, synonym and trigger tests.
#pragma once

#include "../../core/tests/schematest.h"

class ObjectsTest : public SchemaTest {};
