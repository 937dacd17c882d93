// What the release-8 wizards share: Back through the pages left with Next
// (an underflow is a failed check traced under the wizard's source name, and
// the sheet stays where it is), the start of their Init and the lists of
// names their pages offer.
#pragma once

#include <vector>

#include "plat/ui/collections.h"
#include "plat/basetypes.h"

class CoWubSes;
class QvrObject;

// The start of every release-8 wizard's Init: no page visited yet, shown as a
// wizard (property-sheet flag 0) for jobType, its default channel allocated,
// and, unless it reopens a saved job, named by message jobName (and its base
// name by message baseName when not 0).
void QvrStartWizard(QvrObject& wizard, std::vector<UINT>& visited, int jobType, UINT jobName, UINT baseName);

void QvrPopVisitedPage(std::vector<UINT>& visited, const char* source);
// The page left last with Next; UINT(-1) when there is none.
UINT QvrPreviousVisitedPage(const std::vector<UINT>& visited, const char* source);

// Appends column 0 of the named query's rows to the list; a missing session
// (12059) or a failed query is shown and adds nothing.
void QvrRunListQuery(CoWubSes* session, const char* action, CStringList& list);
