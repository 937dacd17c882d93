// The fixture of the cluster, index and index partition tests: the schema
// tests' DEMO server with its statement log and dictionary (schematest.h).
#pragma once

#include "schematest.h"

class StorageTest : public SchemaTest {};
