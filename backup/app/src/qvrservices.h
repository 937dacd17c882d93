// What the release-8 objects and the older-utility and operating-system-copy
// paths use of the application in one include: the document and its session,
// the backup object base with its selections, datafile entries and job, the
// lists, the message helpers, the sheets and the confirm dialogs.
#pragma once

#include "cwvkstringlist.h"
#include "qvrbackupobject.h"
#include "qvrbackupsheet.h"
#include "qvrclassfactory.h"
#include "qvrdatafileentry.h"
#include "qvrdoc.h"
#include "qvrjob.h"
#include "qvrjobprogressdlg.h"
#include "qvrmessages.h"
#include "qvrscriptconfirmdlg.h"
#include "wvkdatectrl.h"
