// libFuzzer target for the recovery catalog's blocks as the simulated server
// runs them: any text is run on a catalog with one registered target, or
// refused with a server error; nothing else escapes, and the catalog stays
// readable after every block.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "plat/server/catalogpackage.h"
#include "plat/server/database.h"
#include "plat/server/servererror.h"
#include "plat/server/services.h"
#include "plat/server/simulator.h"
#include "plat/testing/fuzzscratch.h"

namespace fs = std::filesystem;
using namespace plat::srv;

namespace {

Database& Catalog() {
  static std::shared_ptr<Database> db = [] {
    const std::string& dir = plat::testing::FuzzScratch("catfuzz");
    std::ofstream(dir + "/services") << "CATALOG = sqlite:catalog.db\n";
    setenv("TAMBER_SERVICES", (dir + "/services").c_str(), 1);
    sim::CreateRecoveryCatalog("CATALOG");
    auto d = Database::Open(ResolveService("CATALOG"));
    d->Execute(
        "INSERT INTO rc_database (db_id, db_name, reset_change, reset_time) VALUES (1234, 'DEMO', 1, "
        "'1998-03-15 10:20:30')");
    return d;
  }();
  return *db;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return -1;
  const std::string text(reinterpret_cast<const char*>(data), size);
  Database& db = Catalog();
  if (!IsCatalogBlock(text)) return 0;
  try {
    RunCatalogBlock(db, text);
  } catch (const ServerError&) {
  }
  Rows r;
  db.Execute("SELECT count(*) FROM rc_database", {}, &r);  // throws (and ends the run) when damaged
  if (r.at(0, 0) != "1") abort();
  return 0;
}
