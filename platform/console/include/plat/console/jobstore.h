// Where the job system keeps its jobs, their state records and their output.
// Logons are never given to the store.
#pragma once

#include "plat/api.h"

#include <cstdint>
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

// The repository's state bit of a status code (the job lists show bits).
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

class PLAT_API JobStore {
 public:
  virtual ~JobStore() = default;
  // The new job's id (never 0).
  virtual uint32_t CreateJob(const NewJob& job) = 0;
  // Appends a state record; output, when given, is kept as long text.
  virtual void AddState(uint32_t jobId, int status, const std::string* output) = 0;
  virtual std::vector<JobState> States(uint32_t jobId) = 0;
  virtual bool Exists(uint32_t jobId) = 0;
};

// The store in the console repository (the "REPOSITORY" service).
PLAT_API std::unique_ptr<JobStore> OpenRepositoryJobStore(const std::string& service = "REPOSITORY");

}  // namespace plat::console
