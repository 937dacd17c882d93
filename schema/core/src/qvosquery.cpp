/*
 * Runs a named SQL action on a session and returns its rows as an owning pointer, with one helper
 * that finds the schema to use.
 */
#include "qvos/qvosquery.h"

#include <stdexcept>

namespace qvos {

// The action fills a raw pointer, so rows already made are deleted when it throws. The result can
// be null, and callers test it before reading.
std::unique_ptr<QveDataSet> Query(CoWubSes* session, const char* action, QveParamSet& params) {
  if (!session) throw std::runtime_error("no session");
  QveDataSet* rows = nullptr;
  try {
    session->DoDataSQLAction(action, &rows, &params, nullptr);
  } catch (...) {
    delete rows;
    throw;
  }
  return std::unique_ptr<QveDataSet>(rows);
}

std::unique_ptr<QveDataSet> Query(CoWubSes* session, const char* action, std::initializer_list<CString> params) {
  QveParamSet p;
  for (const CString& s : params) p.AddItem(s.str());
  return Query(session, action, p);
}

// A given default wins without a query. If CheckUser returns no row the name is empty.
CString OwnSchemaName(CoWubSes* session, const CString& defaultSchema) {
  if (!defaultSchema.IsEmpty()) return defaultSchema;
  auto user = Query(session, "CheckUser", {});
  return user && user->NumRows() > 0 ? CString(user->GetItem(0, 0)) : CString();
}

}  // namespace qvos
