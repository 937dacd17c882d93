#include "qvrjobsfolder.h"

#include "qvrclassfactory.h"
#include "qvrjob.h"
#include "qvrmessages.h"

QvrJobsFolder::QvrJobsFolder() : QvrObject(QvoType(4)) {}

QvrJobsFolder::~QvrJobsFolder() = default;

QvoResult QvrJobsFolder::Init(LPCTSTR name, CoWubSes* session, long flags) {
  // The base's result does not decide: the folder needs the console and the repository.
  QvoSessObject::Init(name, session, flags);
  QvoResult r;
  if (!QvrJob::IsConsoleRunning()) {
    r.SetFailure("QVR", 14077, 3, 0);
    return r;
  }
  if (!GetRepositorySession()) {
    r.SetFailure("QVR", 12059, 3, 0);
    return r;
  }
  return QvoResult::SUCCESS;
}

QveDataSet* QvrJobsFolder::MergeLibraryLists(const QveDataSet* savedJobs, const QveDataSet* storedScripts) {
  auto* merged = new QveDataSet(3);
  if (savedJobs) {
    for (int r = 0; r < savedJobs->NumRows(); ++r)
      merged->AddRow({savedJobs->GetItem(r, 0), savedJobs->GetItem(r, 1), savedJobs->GetItem(r, 2)});
  }
  if (storedScripts) {
    const std::string kind(GetAppMessage(14219).str());
    for (int r = 0; r < storedScripts->NumRows(); ++r) merged->AddRow({storedScripts->GetItem(r, 0), "", kind});
  }
  return merged;
}

CoWubSes* QvrJobsFolder::GetRepositorySession() { return QvrJob::GetRepositorySession(); }

namespace {

[[maybe_unused]] const bool kRegistered = [] {
  QvrClassFactory::Register("QvrJobsFolder", QvrPlainEntry<QvrJobsFolder>());
  return true;
}();

}  // namespace
