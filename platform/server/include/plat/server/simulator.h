// Controls of the simulated server that tests and the demo set-up use
// directly, without logging on.
#pragma once

#include <string>
#include <string_view>

#include "plat/api.h"
#include "plat/server/serversession.h"

namespace plat::srv::sim {

PLAT_API void SetInstanceState(std::string_view service, InstanceState state);
PLAT_API void SetArchiveMode(std::string_view service, bool archiveLog);
// The ordered release code: 1-5 release 7, 6 release 8, 7 release 8 with set sizes.
PLAT_API void SetReleaseCode(std::string_view service, int code);
PLAT_API void SetOption(std::string_view service, int option, bool supported);
// Sets an initialisation parameter of the instance (v$parameter).
PLAT_API void SetParameter(std::string_view service, std::string_view name, std::string_view value);
// Creates the user or changes its password (kept only as a salted hash); an
// administrator holds the DBA role, any other user the CONNECT role.
PLAT_API void SetUser(std::string_view service, std::string_view user, std::string_view password, bool dba);
// Grants a role (when one has that name) or a system privilege ("ALTER
// SYSTEM") to a user or role. Sessions of this process see it at once.
PLAT_API void Grant(std::string_view service, std::string_view grantee, std::string_view what);
// Takes back a role or a system privilege granted directly to a user or role.
PLAT_API void Revoke(std::string_view service, std::string_view grantee, std::string_view what);
// Grants a privilege on a table ("SELECT", "INSERT", "UPDATE", "DELETE",
// "ALTER") to a user, a role or PUBLIC.
PLAT_API void GrantOnTable(std::string_view service, std::string_view grantee, std::string_view privilege,
                           std::string_view owner, std::string_view table);

// A media failure of the datafile of that name: its file is lost (removed
// from disk, error "FILE NOT FOUND") and it needs recovery (status RECOVER)
// until it is restored and recovered. Fails when there is no such datafile.
// The statement "ALTER SYSTEM SIMULATE MEDIA FAILURE OF DATAFILE '<name>'"
// does the same for an administrator's session.
PLAT_API void DamageDatafile(std::string_view service, std::string_view name);

// Where the file of a datafile lies on disk: beside the service's database,
// in the folder "<database file>.files", under the datafile's absolute name
// ("/u01/users01.dbf" is "<database file>.files/u01/users01.dbf"). Throws
// ServerError for a service that is not a database file and for a name that
// is not absolute or holds a "." or ".." part (it would leave the folder).
// The server makes the file (small and sparse) when the datafile is created
// and moves it when the datafile is renamed; a lost datafile whose file is
// back in place is found again by the next recovery of it.
PLAT_API std::string DatafilePath(std::string_view service, std::string_view name);

// A restore of the datafile: its file written afresh in its place (or in the
// place of placeAs, the name it is restored to). False when there is no
// such datafile or the file cannot be written.
PLAT_API bool PutDatafileFile(std::string_view service, std::string_view name, std::string_view placeAs = {});

// Makes the recovery catalog's schema in the service (sql/catalog.sql), as
// the recovery tool's "create catalog" would: the registered targets and
// their backup sets. Nothing changes when it is there already.
PLAT_API void CreateRecoveryCatalog(std::string_view service);

// Makes the older backup utility's catalog in the service
// (sql/utilitycatalog.sql) with that version; tables that are there stay,
// the version is replaced.
PLAT_API void CreateUtilityCatalog(std::string_view service, int version);

// The password of the demo users SYSTEM, SYS and KYBOPER on services the
// first start created: $TAMBER_DEMO_PASSWORD at creation time, else a random
// one kept in "demo-password" (mode 0600) beside the databases.
PLAT_API std::string DemoPassword();

// The schema texts, as shipped in platform/server/sql.
PLAT_API const std::string& DictionarySql();
PLAT_API const std::string& RepositorySql();
PLAT_API const std::string& DemoSql();

}  // namespace plat::srv::sim
