/*
 * Does the work the wizard objects delegate: popping and reading the page stack, filling name
 * lists from a query, and setting a wizard up at the start of its Init. The functions keep no
 * state between calls; the stack, session or wizard comes from the caller. Failures are traced or
 * shown here, and no error is returned.
 */
#include "qvrwizardsupport.h"

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/sql/cowubses.h"
#include "qvrmessages.h"
#include "qvrobject.h"

void QvrPopVisitedPage(std::vector<UINT>& visited, const char* source) {
  if (visited.empty()) {
    QmrAssertFailedLine(source, __LINE__);
    return;
  }
  visited.pop_back();
}

UINT QvrPreviousVisitedPage(const std::vector<UINT>& visited, const char* source) {
  if (visited.empty()) {
    // Back on a page never left with Next: the sheet stays where it is.
    QmrAssertFailedLine(source, __LINE__);
    return UINT(-1);
  }
  return visited.back();
}

void QvrRunListQuery(CoWubSes* session, const char* action, CStringList& list) {
  if (!session) {
    QvxnMsgDlg(GetAppMessage(12059)).DoModal();
    return;
  }
  QveDataSet* rows = nullptr;
  // Filled first and appended whole at the end, so a query that fails partway leaves the caller's
  // list as it was.
  CStringList found;
  try {
    session->DoDataSQLAction(action, &rows, nullptr, nullptr);
    for (int i = 0; rows && i < rows->NumRows(); ++i) found.AddTail(CString(rows->GetItem(i, 0)));
  } catch (const COleDispatchException& e) {
    delete rows;
    QvxnMsgDlg(e.m_strDescription.c_str()).DoModal();
    return;
  }
  delete rows;
  list.AddTail(found);
}

void QvrStartWizard(QvrObject& wizard, std::vector<UINT>& visited, int jobType, UINT jobName, UINT baseName) {
  visited.clear();
  wizard.SetPropertySheetMode(0);
  wizard.SetJobType(jobType);
  CString channel;
  wizard.GetDefaultChannel(channel);
  // A reopened job gets neither the default channel nor a new name.
  if (!channel.IsEmpty() && !wizard.IsReopened()) wizard.AddChannel(channel);
  if (wizard.IsReopened()) return;
  wizard.SetJobName(GetAppMessage(jobName));
  if (baseName) wizard.SetJobBaseName(GetAppMessage(baseName));
}
