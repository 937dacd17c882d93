// libFuzzer target for the console's job store as a console reads it when it
// starts again: a job row whose fields (status, schedule, script, inputs,
// logons, target type, next run) hold any bytes, as a damaged or foreign
// repository may hold them. Reading the unfinished jobs answers them or
// refuses with a server error; the sealed logons open or are refused with
// their error; the schedule parses or says why.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "plat/console/credentialstore.h"
#include "plat/console/jobstore.h"
#include "plat/console/schedule.h"
#include "plat/server/database.h"
#include "plat/server/servererror.h"
#include "plat/server/services.h"
#include "plat/testing/fuzzscratch.h"

namespace fs = std::filesystem;
using namespace plat::console;
using plat::srv::Bind;

namespace {

struct World {
  std::string dir;
  std::shared_ptr<plat::srv::Database> db;
  std::unique_ptr<JobStore> store;
  std::unique_ptr<CredentialStore> credentials;
};

World& Get() {
  static World w = [] {
    World x;
    x.dir = plat::testing::FuzzScratch("jobfuzz");
    std::ofstream(x.dir + "/services") << "REPOSITORY = sqlite:repository.db\n";
    setenv("TAMBER_SERVICES", (x.dir + "/services").c_str(), 1);
    x.store = OpenRepositoryJobStore("REPOSITORY");
    x.db = plat::srv::Database::Open(plat::srv::ResolveService("REPOSITORY"));
    x.credentials = std::make_unique<CredentialStore>(x.db, x.dir + "/console.key");
    return x;
  }();
  return w;
}

// The fields of one row, split at 0xFF bytes.
std::vector<std::string> Fields(const uint8_t* data, size_t size, size_t n) {
  std::vector<std::string> f(n);
  size_t k = 0;
  for (size_t i = 0; i < size && k < n; ++i) {
    if (data[i] == 0xFF)
      ++k;
    else
      f[k] += char(data[i]);
  }
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return -1;
  World& w = Get();
  const auto f = Fields(data, size, 8);
  w.db->Execute("DELETE FROM KYB_JOB_RUN_DETAILS");
  w.db->Execute("DELETE FROM KYB_JOB_STATES");
  w.db->Execute("DELETE FROM KYB_JOBS");
  w.db->Execute("INSERT INTO KYB_JOBS (job_id, job_kind, job_name, schedule) VALUES (7, 1, 'job', :s)",
                {Bind::Text(":s", f[0])});
  // Status, target type and next run as the bytes stand (a column of another
  // console's making need not hold a number).
  w.db->Execute("INSERT INTO KYB_JOB_STATES (job_id, status) VALUES (7, CAST(:st AS INTEGER))",
                {Bind::Text(":st", f[1])});
  w.db->Execute(
      "INSERT INTO KYB_JOB_RUN_DETAILS (job_id, script, inputs, notify, target_type, logons, next_run)"
      " VALUES (7, :sc, :in, :no, :tt, :lo, :nr)",
      {Bind::Text(":sc", f[2]), Bind::Blob(":in", f[3]), Bind::Text(":no", f[4]), Bind::Text(":tt", f[5]),
       Bind::Blob(":lo", f[6]), f[7].empty() ? Bind::Null(":nr") : Bind::Text(":nr", f[7])});
  std::vector<UnfinishedJob> jobs;
  try {
    jobs = w.store->UnfinishedJobs();
  } catch (const plat::srv::ServerError&) {
    return 0;
  }
  for (const UnfinishedJob& u : jobs) {
    std::string why;
    (void)Schedule::Parse(u.schedule, &why);
    if (!u.details) continue;
    try {
      (void)w.credentials->Unseal(u.details->sealedLogons);
    } catch (const std::runtime_error&) {
    }
  }
  return 0;
}
