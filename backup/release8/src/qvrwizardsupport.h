// What the release-8 wizards share: Back through the pages left with Next
// (an underflow is a failed check traced under the wizard's source name, and
// the sheet stays where it is), and the lists of names their pages offer.
#pragma once

#include <vector>

#include "plat/ui/collections.h"
#include "plat/basetypes.h"

class CoWubSes;

void QvrPopVisitedPage(std::vector<UINT>& visited, const char* source);
// The page left last with Next; UINT(-1) when there is none.
UINT QvrPreviousVisitedPage(const std::vector<UINT>& visited, const char* source);

// Appends column 0 of the named query's rows to the list; a missing session
// (12059) or a failed query is shown and adds nothing.
void QvrRunListQuery(CoWubSes* session, const char* action, CStringList& list);
