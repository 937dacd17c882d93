// The stand-in management console, in this process.
//
// Start registers its automation objects: the class "TamberKybJob" (a new
// job object per CreateDispatch) and the running objects "TamberKYBConsole",
// "KYBEventCtrl", "TamberKybDiscoveryCache" and "TamberKybRepositoryCtrl".
// Committed jobs live in the repository's job store, their logons sealed by
// the credential store's cipher; Start takes up again the jobs a console
// before it left unfinished. The console's own thread runs every job whose
// time has come through the agent, each in a thread of its own and without
// holding the console's lock, and hands the job notifications to the host's
// thread (ConsoleOptions::post) for the object each job named. RunDueJobs
// does the same at once on the calling thread.
#pragma once

#include "plat/api.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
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
  int targetType = 0;  // the destinations' object type
  Logon logon;         // empty: the target's preferred credentials
  std::optional<Logon> catalog;
};

struct PLAT_API ConsoleOptions {
  std::string repositoryService = "REPOSITORY";
  // The console's own logon to its repository: the programs that ask for the
  // console's repository connection get it ("GetRepositoryConnection").
  // Empty: the console offers no repository connection.
  std::optional<Logon> repositoryLogon;
  std::string tclsh = "tclsh";
  std::string agentSource;  // shipped agent scripts; empty: the built-in folder
  // The installation's tools (plov, plov80, wvk, backupts) that Start puts
  // into <home>/bin; empty: the build's own folder.
  std::string toolsSource;
  std::string home;         // client home; empty: plat::ClientHome()
  std::string keyFile;      // empty: CredentialStore::DefaultKeyFile()
  std::chrono::milliseconds runLimit{std::chrono::minutes(30)};
  const Clock* clock = nullptr;  // empty: the system clock
  size_t outputLimit = size_t(1) << 20;  // the most output kept of a run
  // The console's own thread runs due jobs, looking at the clock at least
  // every tick. Off: only RunDueJobs runs them.
  bool runJobs = true;
  std::chrono::milliseconds tick{1000};
  // Runs a task on the host's thread (its event loop). Empty: notifications
  // are delivered on the console's own thread.
  std::function<void(std::function<void()>)> post;
};

class PLAT_API Console {
 public:
  explicit Console(ConsoleOptions options = {});
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Registers the objects (idempotent), installs the agent's job library and
  // the tools its jobs start (<home>/bin),
  // takes up the repository's unfinished jobs and starts the console's thread.
  // A job whose time passed while no console ran runs once, at once; one
  // that was running when its console ended is recorded as a failed run.
  void Start();
  // Starts the console's thread that runs due jobs, when it does not run yet
  // (Start does so with ConsoleOptions::runJobs): a host whose notification
  // object registers after Start calls it then, so that a job due at once
  // finds its listener.
  void RunJobsOnItsThread();
  // Withdraws the objects and stops the console's thread; running jobs are
  // stopped (recorded as failed runs). Jobs stay in the repository.
  void Stop();

  // Runs the due jobs that are not running yet, in order of their time, on
  // this thread, then delivers what waits for running notification objects.
  // Answers the number of runs.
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

  const std::optional<Logon>& repositoryLogon() const { return options_.repositoryLogon; }
  JobStore& jobs() { return *store_; }
  CredentialStore& credentials() { return *credentials_; }
  const Agent& agent() const { return *agent_; }
  const std::string& node() const { return node_; }
  // The client home its jobs run in (ConsoleOptions::home, else plat::ClientHome()).
  const std::string& home() const { return home_; }
  std::time_t Now() const { return clock_->Now(); }

 private:
  struct LiveJob;
  struct Pending {
    std::string progId;
    uint32_t jobId;
    int status;
    std::string output;
    std::string name;
    std::time_t when;  // the time of the state
  };
  LiveJob* ClaimDueJob();  // under mu_
  // Runs the job unless another console claimed the run first (false).
  bool RunJob(LiveJob& job);
  void SetState(LiveJob& job, int status, const std::string* output);
  void SetNext(LiveJob& job, std::optional<std::time_t> next);
  bool Deliver(const Pending& p);
  int DeliverWaiting(const std::string* progId);
  void InstallJobLibrary();
  void InstallTools();
  void LoadJobs();
  void SchedulerLoop();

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
  bool stopping_ = false;
  bool deliveryPosted_ = false;
  std::atomic<bool> cancel_{false};
  std::thread scheduler_;
  std::map<uint32_t, std::thread> workers_;  // the console thread's runs, by job
  std::vector<uint32_t> finished_;           // runs whose thread may be joined
  mutable std::recursive_mutex mu_;
  std::condition_variable_any wake_;
  std::recursive_mutex deliverMu_;  // one delivery at a time, in order; never taken under mu_
  std::shared_ptr<Console*> handle_ = std::make_shared<Console*>(this);
};

}  // namespace plat::console
