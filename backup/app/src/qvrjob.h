// The console link of the backup program: finding a running console object,
// whether the console runs, and the console's target name for a service.
// (Job submission and the notification object build on this class.)
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "plat/admin/qvxnstring.h"
#include "plat/ole/coledispatchdriver.h"

class QvrJob {
 public:
  QvrJob() = default;
  virtual ~QvrJob();
  QvrJob(const QvrJob&) = delete;
  QvrJob& operator=(const QvrJob&) = delete;

  // The running object of that automation name, or null (nothing shown).
  static std::unique_ptr<COleDispatchDriver> FindConsoleObject(const char* progId);
  // TRUE when the running object "TamberKYBConsole" can be found.
  static BOOL IsConsoleRunning();

  // The console's target for the service: the discovered name equal to it,
  // else the one name whose part before the first "." equals it (ignoring
  // case). No or several candidates: message 14142 or 14143, target empty.
  BOOL ResolveTargetName(const CString& service, QvxnString* target);

  const std::vector<std::string>& DiscoveredTargets() const { return targets_; }

 private:
  BOOL RefillTargets();
  std::vector<std::string> targets_;
};
