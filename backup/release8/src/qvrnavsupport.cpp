/*
 * Runs the session's named actions and fetches message texts for the navigator code. Query,
 * Statement and StatementText throw on a null session and let the session's own failures pass, so
 * a caller that wants a QvoResult runs them inside Guard, as PreviewStatement does.
 */
#include "qvrnavsupport.h"

namespace qvrnav {

CString LeadingMessage(UINT number) {
  QvxnString s;
  s.LoadMessage(number, "QVR", 1);
  return s;
}

CString PlainMessage(UINT number) {
  QvxnString s;
  s.LoadMessage(number, "QVR", 0);
  return s;
}

std::unique_ptr<QveDataSet> Query(CoWubSes* session, const char* action, const std::vector<std::string>& params) {
  if (!session) throw CoWubFailure(std::string("no session for ") + action);
  QveParamSet p;
  for (const std::string& s : params) p.AddItem(s);
  QveDataSet* rows = nullptr;
  session->DoDataSQLAction(action, &rows, &p, nullptr);
  // The caller owns the rows from here on; the pointer is null when the session set none.
  return std::unique_ptr<QveDataSet>(rows);
}

void Statement(CoWubSes* session, const char* action, const QveParamSet& params) {
  if (!session) throw CoWubFailure(std::string("no session for ") + action);
  QveParamSet p = params;
  session->DoVoidSQLAction(action, &p, nullptr);
}

std::string StatementText(CoWubSes* session, const char* action, const QveParamSet& params) {
  if (!session) throw CoWubFailure(std::string("no session for ") + action);
  QveParamSet p = params;
  std::string text;
  session->DoSQLActionText(action, &text, &p, nullptr);
  return text;
}

QvoResult PreviewStatement(QvoSessObject& object, const char* action, const QveParamSet& params, std::string& text) {
  std::string server;
  // server is filled when Guard catches a COleDispatchException; after another failure it stays
  // empty and message 12031 stands alone.
  QvoResult r = Guard(
      Failures{8}, [&] { text += StatementText(object.GetSession(), action, params); }, &server);
  if (r.Failed()) {
    CString shown = LeadingMessage(12031);
    if (!server.empty()) shown += CString("\n") + server.c_str();
    object.SetSQLText(shown);
  }
  return r;
}

QvoResult FailureText(const CString& text, int cause) {
  QvoResult r;
  r.SetFailure(text, cause, 0);
  return r;
}

}  // namespace qvrnav
