/*
 * Ties each page to the utility's own template and control ids. The constructors only hand these
 * numbers to the release-8 base page and have no code of their own, so a changed template needs a
 * changed number here and nothing else in this unit.
 */
#include "wvknavpages.h"

WvkArchivedLogGeneralPg::WvkArchivedLogGeneralPg(QvoSessObject* object)
    : QvrArchivedLogGeneralPg(
          object, 30163, {.name = 30036, .thread = 30174, .sequence = 30175, .sizeKb = 30186, .backedUp = 30189}) {}

WvkArchivedLogDetailPg::WvkArchivedLogDetailPg(QvoSessObject* object)
    : QvrArchivedLogDetailPg(object, 30164,
                             {.firstChange = 30172, .firstTime = 30173, .lastChange = 30178, .nextTime = 30180}) {}

// These ids are passed by position, not by name, so two swapped numbers would still compile and
// bind the wrong controls.
WvkControlfileGeneralPg::WvkControlfileGeneralPg(QvoSessObject* object)
    : QvrControlfileGeneralPg(object, 30160, 30069, 30406) {}

// Designated initialisers must follow the order in which the base page's struct declares its
// fields; a field left out gets its default value instead of an error.
WvkDatabaseArchivePg::WvkDatabaseArchivePg(QvoSessObject* object)
    : QvrDatabaseArchivePg(object, 30041,
                           {.archiveLog = 30135,
                            .noArchiveLog = 30136,
                            .change = 30210,
                            .started = 30046,
                            .stopped = 30048,
                            .dest = 30208,
                            .format = 30209}) {}

WvkDatafileGeneralPg::WvkDatafileGeneralPg(QvrDatafile* object)
    : QvrDatafileGeneralPg(
          object, 30146,
          {.name = 30108, .tablespace = 30126, .size = 30034, .unit = 30409, .online = 30148, .offline = 30149}) {}

WvkTablespaceGeneralPg::WvkTablespaceGeneralPg(QvrTablespace* object)
    : QvrTablespaceGeneralPg(
          object, 30147,
          {.list = 30082, .name = 30079, .online = 30080, .offline = 30081, .readOnly = 30150, .mode = 30151}) {}

WvkRedoLogGroupGeneralPg::WvkRedoLogGroupGeneralPg(QvrRedoLogGroup* object)
    : QvrRedoLogGroupGeneralPg(object, 30037,
                               {.number = 30025,
                                .reuse = 30026,
                                .sized = 30027,
                                .unit = 30028,
                                .members = 30029,
                                .newMember = 30030,
                                .add = 30031,
                                .remove = 30032,
                                .size = 30034,
                                .thread = 30050,
                                .threadLabel = 30271,
                                .browse = 30005}) {}

// An id has its meaning only within its page: 30027 is noReuse here but sized on the group page,
// and 30036 is file here but name on the archived log page.
WvkRedoLogMemberGeneralPg::WvkRedoLogMemberGeneralPg(QvrRedoLogMember* object)
    : QvrRedoLogMemberGeneralPg(object, 30038, {.reuse = 30026, .noReuse = 30027, .group = 30035, .file = 30036}) {}
