// The stand-in management console, in this process.
//
// Start registers its automation objects: the class "TamberKybJob" (a new
// job object per CreateDispatch) and the running objects "TamberKYBConsole",
// "KYBEventCtrl", "TamberKybDiscoveryCache" and "TamberKybRepositoryCtrl".
// Committed jobs live in the repository's job store; their logons stay in
// memory only. RunDueJobs runs every job whose time has come through the
// agent and sends the job notifications to the object each job named.
#pragma once

#include "plat/api.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "plat/console/agent.h"
#include "plat/console/clock.h"
#include "plat/console/credentialstore.h"
#include "plat/console/jobstore.h"
#include "plat/console/schedule.h"

namespace plat::console {

struct PLAT_API Logon {
  std::string user, password, service;
  // "user/password@service" (the service part is optional); the password
  // runs to the last "@".
  static Logon Parse(const std::string& text);
  // The text with its password masked, for journals.
  std::string Masked() const;
};

// What a job object hands over at Commit.
struct PLAT_API Submission {
  std::string name, script, scheduleText, notifyProgId, target;
  std::vector<std::string> inputs;
  Logon logon;
  std::optional<Logon> catalog;
};

struct PLAT_API ConsoleOptions {
  std::string repositoryService = "REPOSITORY";
  std::string tclsh = "tclsh";
  std::string agentSource;  // shipped agent scripts; empty: the built-in folder
  std::string home;         // client home; empty: $TAMBER_HOME
  std::string keyFile;      // empty: CredentialStore::DefaultKeyFile()
  std::chrono::milliseconds runLimit{std::chrono::minutes(30)};
  const Clock* clock = nullptr;  // empty: the system clock
};

class PLAT_API Console {
 public:
  explicit Console(ConsoleOptions options = {});
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Registers the objects (idempotent) and installs the agent's job library.
  void Start();
  // Withdraws the objects; jobs stay in the repository.
  void Stop();

  // Runs the due jobs in order of their time, then delivers what waits for
  // running notification objects. Answers the number of runs.
  int RunDueJobs();
  // Delivers the waiting notifications of one notification object; answers how many went.
  int FlushNotifications(const std::string& progId);
  size_t PendingNotifications() const;

  // Accepts a job; answers its id, or 0 with the reason in *error.
  uint32_t Commit(const Submission& s, std::string* error);
  std::optional<std::time_t> NextRun(uint32_t jobId) const;
  // Sends a job notification; a job id that is not one of this console's is ignored.
  bool NotifyJob(uint32_t jobId, int status, const std::string& output);
  // Sends an event notification to a running object.
  bool SendEvent(const std::string& progId, const std::string& node, const std::string& event,
                 const std::string& object, const std::string& date, int severity, const std::string& result);

  // The calls the automation objects received, in order (passwords masked).
  std::vector<std::string> CallJournal() const;
  void ClearCallJournal();
  void Record(std::string call);

  // The discovery cache's objects of a type, in the order added.
  void AddDiscoveredObject(short type, const std::string& name);
  std::vector<std::string> DiscoveredObjects(short type) const;
  std::vector<std::string> RegisteredApplications() const;
  void RegisterApplication(const std::string& progId);

  JobStore& jobs() { return *store_; }
  CredentialStore& credentials() { return *credentials_; }
  const Agent& agent() const { return *agent_; }
  const std::string& node() const { return node_; }
  std::time_t Now() const { return clock_->Now(); }

 private:
  struct LiveJob;
  struct Pending {
    std::string progId;
    uint32_t jobId;
    int status;
    std::string output;
    std::string name;
  };
  void RunJob(LiveJob& job);
  void SetState(LiveJob& job, int status, const std::string* output);
  bool Deliver(const Pending& p);
  void InstallJobLibrary();

  ConsoleOptions options_;
  SystemClock systemClock_;
  const Clock* clock_;
  std::unique_ptr<JobStore> store_;
  std::unique_ptr<CredentialStore> credentials_;
  std::unique_ptr<Agent> agent_;
  std::string node_, home_;
  std::map<uint32_t, std::unique_ptr<LiveJob>> live_;
  std::vector<Pending> pending_;
  std::vector<std::string> journal_;
  std::multimap<short, std::string> discovered_;
  std::vector<std::string> applications_;
  std::vector<uint32_t> registrations_;
  bool started_ = false;
  mutable std::recursive_mutex mu_;
  std::shared_ptr<Console*> handle_ = std::make_shared<Console*>(this);
};

}  // namespace plat::console
