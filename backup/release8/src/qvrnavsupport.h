// What the navigator objects and their pages share: named actions run with
// the session's failures turned into results, and message texts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "plat/admin/qvoresult.h"
#include "plat/admin/qvosessobject.h"
#include "plat/admin/qvxnstring.h"
#include "plat/sql/cowubses.h"

namespace qvrnav {

// How a failed action reads: a server error gives the server's text (after
// the leading message `prefix` when it is not 0) with serverCause; any other
// failure gives message `other` of "QVR" with otherCause.
struct Failures {
  int serverCause;
  UINT prefix = 0;
  int otherCause = -1;  // -1: the same as serverCause
  UINT other = 12016;
};

// Runs fn; a thrown failure becomes the result described by f, and `server`
// (when given) receives the server's text.
template <typename Fn>
QvoResult Guard(const Failures& f, Fn fn, std::string* server = nullptr);

// A leading message of "QVR" ("QVR-NNNNN: text").
CString LeadingMessage(UINT number);
// A message of "QVR" as it is (no number in front).
CString PlainMessage(UINT number);

// A named query; rows is null when the session is.
std::unique_ptr<QveDataSet> Query(CoWubSes* session, const char* action, const std::vector<std::string>& params);
// A named statement.
void Statement(CoWubSes* session, const char* action, const QveParamSet& params);
std::string StatementText(CoWubSes* session, const char* action, const QveParamSet& params);

QvoResult FailureText(const CString& text, int cause);

// A preview: the statement's text appended to text; on a failure (cause 8)
// the object's SQL text becomes message 12031 with the server's text under it.
QvoResult PreviewStatement(QvoSessObject& object, const char* action, const QveParamSet& params, std::string& text);

template <typename Fn>
QvoResult Guard(const Failures& f, Fn fn, std::string* server) {
  try {
    fn();
    return QvoResult::SUCCESS;
  } catch (const COleDispatchException& e) {
    if (server) *server = e.m_strDescription;
    CString text =
        f.prefix ? LeadingMessage(f.prefix) + "\n" + e.m_strDescription.c_str() : CString(e.m_strDescription.c_str());
    return FailureText(text, f.serverCause);
  } catch (const std::exception&) {
    QvoResult r;
    r.SetFailure("QVR", f.other, f.otherCause < 0 ? f.serverCause : f.otherCause, 0);
    return r;
  }
}

}  // namespace qvrnav
