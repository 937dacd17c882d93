// Jobs in the console repository: KYB_JOBS, KYB_JOB_STATES and KYB_LONG_TEXT.
#include <plat/server/database.h>
#include <plat/server/services.h>

#include "plat/console/jobstore.h"

#include <charconv>
#include <iterator>
#include <cstdint>

namespace plat::console {

namespace {

// The job lists' state bits (1 submitted, 2 running, 4 scheduled, 8
// completed, 16 failed, 32 removed, 64 cancelling, 128 paused) of each status
// code. A run's result stands for the job's end in the lists: the final
// record that follows it repeats it.
constexpr int kStateBits[] = {
    1,   // 0 submitted
    2,   // 1 started
    8,   // 2 completed
    32,  // 3 cancelled: the job is removed
    16,  // 4 ended in failure
    16,  // 5 run failed
    8,   // 6 run succeeded
    4,   // 7 run ended, another is scheduled
};

}  // namespace

int StateBitOf(int statusCode) {
  return statusCode >= 0 && statusCode < int(std::size(kStateBits)) ? kStateBits[statusCode] : 0;
}

namespace {

using plat::srv::Bind;
using plat::srv::Rows;

// The repository's form of a time: "YYYY-MM-DD HH:MM:SS", GMT.
std::string UtcText(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

// A whole number as the repository holds it; false for anything else.
bool Number(const std::string& text, int64_t* out) {
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, *out);
  return r.ec == std::errc() && r.ptr == end;
}

Bind NextBind(std::optional<std::time_t> next) {
  return next ? Bind::Int(":nr", int64_t(*next)) : Bind::Null(":nr");
}

class RepositoryJobStore : public JobStore {
 public:
  explicit RepositoryJobStore(std::shared_ptr<plat::srv::Database> db) : db_(std::move(db)) {
    db_->Execute(
        "CREATE TABLE IF NOT EXISTS KYB_JOB_RUN_DETAILS ("
        " job_id INTEGER PRIMARY KEY REFERENCES KYB_JOBS (job_id) ON DELETE CASCADE,"
        " script TEXT NOT NULL, inputs BLOB NOT NULL, notify TEXT NOT NULL, target_type INTEGER NOT NULL,"
        " logons BLOB NOT NULL, next_run INTEGER)");
    // The job lists read the state bits of the status codes from here.
    db_->Execute("CREATE TABLE IF NOT EXISTS KYB_JOB_STATE_BITS (status INTEGER PRIMARY KEY, bit INTEGER NOT NULL)");
    db_->Begin();
    try {
      for (int code = 0; code < int(std::size(kStateBits)); ++code)
        db_->Execute("INSERT OR REPLACE INTO KYB_JOB_STATE_BITS (status, bit) VALUES (:s, :b)",
                     {Bind::Int(":s", code), Bind::Int(":b", StateBitOf(code))});
      db_->Commit();
    } catch (...) {
      db_->Rollback();
      throw;
    }
  }

  uint32_t CreateJob(const NewJob& j) override {
    db_->Execute(
        "INSERT INTO KYB_JOBS (job_kind, job_name, description, owner, target, node, schedule)"
        " VALUES (:k, :n, :d, :o, :t, :nd, :s)",
        {Bind::Int(":k", j.kind), Bind::Text(":n", j.name), Bind::Text(":d", j.description), Bind::Text(":o", j.owner),
         Bind::Text(":t", j.target), Bind::Text(":nd", j.node), Bind::Text(":s", j.schedule)});
    Rows r;
    db_->Execute("SELECT last_insert_rowid()", {}, &r);
    return uint32_t(std::stoul(r.at(0, 0)));
  }

  void AddState(uint32_t id, int st, const std::string* output, std::time_t when) override {
    const std::string time = UtcText(when);
    db_->Begin();
    try {
      if (output) {
        db_->Execute("INSERT INTO KYB_LONG_TEXT (LEN, DATA) VALUES (:l, :d)",
                     {Bind::Int(":l", int64_t(output->size())), Bind::Blob(":d", *output)});
        db_->Execute(
            "INSERT INTO KYB_JOB_STATES (job_id, status, state_time, output_id)"
            " VALUES (:j, :s, :t, last_insert_rowid())",
            {Bind::Int(":j", id), Bind::Int(":s", st), Bind::Text(":t", time)});
      } else {
        db_->Execute("INSERT INTO KYB_JOB_STATES (job_id, status, state_time) VALUES (:j, :s, :t)",
                     {Bind::Int(":j", id), Bind::Int(":s", st), Bind::Text(":t", time)});
      }
      db_->Commit();
    } catch (...) {
      db_->Rollback();
      throw;
    }
  }

  std::vector<JobState> States(uint32_t id) override {
    Rows r;
    db_->Execute(
        "SELECT s.status, s.state_time, ifnull(t.DATA, '') FROM KYB_JOB_STATES s"
        " LEFT JOIN KYB_LONG_TEXT t ON t.ID = s.output_id WHERE s.job_id = :j ORDER BY s.seq",
        {Bind::Int(":j", id)}, &r);
    std::vector<JobState> out;
    for (size_t i = 0; i < r.count(); ++i) {
      int64_t st = 0;
      // A status that is no number is shown as none the job system has (-1).
      out.push_back({Number(r.at(i, 0), &st) && st >= INT32_MIN && st <= INT32_MAX ? int(st) : -1, r.at(i, 1),
                     r.at(i, 2)});
    }
    return out;
  }

  void SetDetails(uint32_t id, const JobDetails& d) override {
    std::string inputs;
    for (const std::string& f : d.inputs) inputs.append(f).push_back('\0');
    db_->Execute(
        "INSERT OR REPLACE INTO KYB_JOB_RUN_DETAILS (job_id, script, inputs, notify, target_type, logons, next_run)"
        " VALUES (:j, :s, :i, :n, :tt, :l, :nr)",
        {Bind::Int(":j", id), Bind::Text(":s", d.script), Bind::Blob(":i", inputs), Bind::Text(":n", d.notifyProgId),
         Bind::Int(":tt", d.targetType), Bind::Blob(":l", d.sealedLogons), NextBind(d.next)});
  }

  void SetNextRun(uint32_t id, std::optional<std::time_t> next) override {
    db_->Execute("UPDATE KYB_JOB_RUN_DETAILS SET next_run = :nr WHERE job_id = :j",
                 {Bind::Int(":j", id), NextBind(next)});
  }

  bool ClaimRun(uint32_t id, std::time_t due, std::optional<std::time_t> next,
                std::optional<std::time_t>* stored) override {
    db_->Execute("UPDATE KYB_JOB_RUN_DETAILS SET next_run = :nr WHERE job_id = :j AND next_run = :due",
                 {Bind::Int(":j", id), NextBind(next), Bind::Int(":due", int64_t(due))});
    if (db_->Changes() == 1) return true;
    if (stored) {
      Rows r;
      db_->Execute("SELECT ifnull(next_run, '') FROM KYB_JOB_RUN_DETAILS WHERE job_id = :j", {Bind::Int(":j", id)}, &r);
      stored->reset();
      int64_t at = 0;
      if (r.count() == 1 && Number(r.at(0, 0), &at)) *stored = std::time_t(at);  // damaged: no next run
    }
    return false;
  }

  std::vector<UnfinishedJob> UnfinishedJobs() override {
    Rows r;
    db_->Execute(
        "SELECT j.job_id, j.job_name, j.target, j.schedule, s.status, d.job_id, d.script, d.inputs, d.notify,"
        " d.target_type, d.logons, ifnull(d.next_run, '')"
        " FROM KYB_JOBS j JOIN KYB_JOB_STATES s ON s.seq = (SELECT max(seq) FROM KYB_JOB_STATES WHERE job_id = j.job_id)"
        " LEFT JOIN KYB_JOB_RUN_DETAILS d ON d.job_id = j.job_id"
        " WHERE s.status NOT IN (2, 3, 4) ORDER BY j.job_id",
        {}, &r);
    std::vector<UnfinishedJob> out;
    for (size_t i = 0; i < r.count(); ++i) {
      UnfinishedJob u;
      int64_t id = 0, last = 0, targetType = 0, next = 0;
      // A row whose id or state is no number is none of ours to judge: left alone.
      if (!Number(r.at(i, 0), &id) || id <= 0 || id > int64_t(UINT32_MAX) || !Number(r.at(i, 4), &last) ||
          last < INT32_MIN || last > INT32_MAX)
        continue;
      u.id = uint32_t(id);
      u.name = r.at(i, 1);
      u.target = r.at(i, 2);
      u.schedule = r.at(i, 3);
      u.lastStatus = int(last);
      // Details whose numbers are damaged are as good as none: the job is not run.
      if (!r.at(i, 5).empty() && Number(r.at(i, 9), &targetType) && targetType >= INT32_MIN &&
          targetType <= INT32_MAX && (r.at(i, 11).empty() || Number(r.at(i, 11), &next))) {
        JobDetails d;
        d.script = r.at(i, 6);
        const std::string& inputs = r.at(i, 7);
        for (size_t a = 0, z; a < inputs.size(); a = z + 1) {
          z = inputs.find('\0', a);
          if (z == std::string::npos) z = inputs.size();
          d.inputs.push_back(inputs.substr(a, z - a));
        }
        d.notifyProgId = r.at(i, 8);
        d.targetType = int(targetType);
        d.sealedLogons = r.at(i, 10);
        if (!r.at(i, 11).empty()) d.next = std::time_t(next);
        u.details = std::move(d);
      }
      out.push_back(std::move(u));
    }
    return out;
  }

  bool Exists(uint32_t id) override {
    Rows r;
    db_->Execute("SELECT count(*) FROM KYB_JOBS WHERE job_id = :j", {Bind::Int(":j", id)}, &r);
    return r.at(0, 0) != "0";
  }

 private:
  std::shared_ptr<plat::srv::Database> db_;
};

}  // namespace

std::unique_ptr<JobStore> OpenRepositoryJobStore(const std::string& service) {
  return std::make_unique<RepositoryJobStore>(plat::srv::Database::Open(plat::srv::ResolveService(service)));
}

}  // namespace plat::console
