// Where the job system keeps its jobs, their state records and their output,
// and what the console needs to run a job again after a restart. Logons reach
// the store only sealed by the credential store's cipher.
#pragma once

#include "plat/api.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <memory>
#include <string>
#include <vector>

namespace plat::console {

// Job status codes as the job system reports them.
namespace status {
inline constexpr int kSubmitted = 0;
inline constexpr int kStarted = 1;
inline constexpr int kCompleted = 2;  // last run succeeded; the job's files may go
inline constexpr int kCancelled = 3;
inline constexpr int kEndedFailed = 4;  // last run failed; the job's files may go
inline constexpr int kRunFailed = 5;
inline constexpr int kRunSucceeded = 6;
inline constexpr int kRunEndedMore = 7;  // a run ended and another is scheduled
}  // namespace status

// The repository's state bit of a status code (the job lists show bits): the
// one table of them, which the store also keeps in the repository's
// KYB_JOB_STATE_BITS for the job lists' queries. 0 for a code the job system
// does not have.
PLAT_API int StateBitOf(int statusCode);

struct PLAT_API NewJob {
  int kind = 1;  // 1 recovery tool, 2 older utility, 0 operating-system copies
  std::string name, description, owner, target, node, schedule;
};

struct PLAT_API JobState {
  int status = 0;
  std::string time;
  std::string output;  // empty when the record has none
};

// How a job is run: kept beside the job so that a console that starts
// again can go on with it.
struct PLAT_API JobDetails {
  std::string script, notifyProgId;
  std::vector<std::string> inputs;
  int targetType = 0;
  std::string sealedLogons;         // CredentialStore::Seal of the job's logons
  std::optional<std::time_t> next;  // the next run; none when no run is left
};

// A job whose last state is not a final one (completed, cancelled, ended failed).
struct PLAT_API UnfinishedJob {
  uint32_t id = 0;
  std::string name, target, schedule;
  int lastStatus = 0;
  std::optional<JobDetails> details;  // none: the job was not stored by this console
};

class PLAT_API JobStore {
 public:
  virtual ~JobStore() = default;
  // The new job's id (never 0).
  virtual uint32_t CreateJob(const NewJob& job) = 0;
  // Appends a state record of the time `when`; output, when given, is kept as long text.
  virtual void AddState(uint32_t jobId, int status, const std::string* output, std::time_t when) = 0;
  virtual void SetDetails(uint32_t jobId, const JobDetails& details) = 0;
  virtual void SetNextRun(uint32_t jobId, std::optional<std::time_t> next) = 0;
  // Claims the run due at `due` for the caller: the stored next run moves to
  // `next` only while it still is `due`, in one statement, so of consoles
  // sharing the repository exactly one claims each run. False when another
  // claimed it first (or the job is gone); `*stored` is then the next run the
  // store holds.
  virtual bool ClaimRun(uint32_t jobId, std::time_t due, std::optional<std::time_t> next,
                        std::optional<std::time_t>* stored) = 0;
  virtual std::vector<UnfinishedJob> UnfinishedJobs() = 0;
  virtual std::vector<JobState> States(uint32_t jobId) = 0;
  virtual bool Exists(uint32_t jobId) = 0;
};

// The store in the console repository (the "REPOSITORY" service).
PLAT_API std::unique_ptr<JobStore> OpenRepositoryJobStore(const std::string& service = "REPOSITORY");

}  // namespace plat::console
