// Jobs in the console repository: KYB_JOBS, KYB_JOB_STATES and KYB_LONG_TEXT.
#include <plat/server/database.h>
#include <plat/server/services.h>

#include "plat/console/jobstore.h"

namespace plat::console {

int StateBitOf(int statusCode) {
  // 0 submitted, 1 started, 2 completed, 3 cancelled, 4 failed, 5 run failed,
  // 6 run succeeded, 7 run ended with another scheduled.
  static const int kBits[] = {1, 2, 4, 8, 16, 32, 64, 128};
  return statusCode >= 0 && statusCode <= 7 ? kBits[statusCode] : 0;
}

namespace {

using plat::srv::Bind;
using plat::srv::Rows;

class RepositoryJobStore : public JobStore {
 public:
  explicit RepositoryJobStore(std::shared_ptr<plat::srv::Database> db) : db_(std::move(db)) {}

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

  void AddState(uint32_t id, int st, const std::string* output) override {
    db_->Begin();
    try {
      if (output) {
        db_->Execute("INSERT INTO KYB_LONG_TEXT (LEN, DATA) VALUES (:l, :d)",
                     {Bind::Int(":l", int64_t(output->size())), Bind::Blob(":d", *output)});
        db_->Execute("INSERT INTO KYB_JOB_STATES (job_id, status, output_id) VALUES (:j, :s, last_insert_rowid())",
                     {Bind::Int(":j", id), Bind::Int(":s", st)});
      } else {
        db_->Execute("INSERT INTO KYB_JOB_STATES (job_id, status) VALUES (:j, :s)",
                     {Bind::Int(":j", id), Bind::Int(":s", st)});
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
    for (size_t i = 0; i < r.count(); ++i) out.push_back({std::stoi(r.at(i, 0)), r.at(i, 1), r.at(i, 2)});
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
