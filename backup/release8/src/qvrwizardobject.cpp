#include "qvrwizardobject.h"

#include "qvrwizardsheet.h"
#include "qvrwizardsupport.h"

QvrWizardObject::QvrWizardObject(const char* source) : source_(source) {}
QvrWizardObject::QvrWizardObject(const char* source, BOOL reopened, LPCTSTR jobName)
    : QvrObject(reopened, jobName), source_(source) {}
QvrWizardObject::~QvrWizardObject() = default;

int QvrWizardObject::ShowWizard() {
  QvrWizardSheet sheet;
  return sheet.DoWizard(this);
}

void QvrWizardObject::PushVisitedPage(UINT id) { visited_.push_back(id); }

void QvrWizardObject::PopVisitedPage() { QvrPopVisitedPage(visited_, source_); }

UINT QvrWizardObject::GetPreviousPageId() { return QvrPreviousVisitedPage(visited_, source_); }

void QvrWizardObject::RunQuery(const char* action, CStringList& list) { QvrRunListQuery(GetSession(), action, list); }

void QvrWizardObject::QueryTablespaces(CStringList& list) { RunQuery("HXKGetTablespaces", list); }
