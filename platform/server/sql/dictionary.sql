-- Dictionary of the simulated release-7/8 server. Every service database
-- holds one instance. Times are "YYYY-MM-DD HH:MM:SS".

CREATE TABLE sim_instance (
  id                  INTEGER PRIMARY KEY CHECK (id = 1),
  db_name             TEXT    NOT NULL,
  db_id               INTEGER NOT NULL,
  state               TEXT    NOT NULL CHECK (state IN ('DOWN', 'STARTED', 'MOUNTED', 'OPEN')),
  archive_mode        TEXT    NOT NULL CHECK (archive_mode IN ('ARCHIVELOG', 'NOARCHIVELOG')),
  automatic_archival  INTEGER NOT NULL DEFAULT 1,
  release_code        INTEGER NOT NULL CHECK (release_code BETWEEN 1 AND 7),
  restricted          INTEGER NOT NULL DEFAULT 0,
  current_change      INTEGER NOT NULL,
  reset_change        INTEGER NOT NULL,
  reset_time          TEXT    NOT NULL,
  controlfile_backup  TEXT    NOT NULL DEFAULT 'CURRENT',
  resetlogs_open      TEXT    NOT NULL DEFAULT 'NOT ALLOWED',
  block_size          INTEGER NOT NULL DEFAULT 2048,
  ub1_size            INTEGER NOT NULL DEFAULT 1,
  ub4_size            INTEGER NOT NULL DEFAULT 4,
  sb2_size            INTEGER NOT NULL DEFAULT 2,
  fixed_overhead      INTEGER NOT NULL DEFAULT 90,
  kt_bit_size         INTEGER NOT NULL DEFAULT 24
);

-- Server options by the numbers the sessions ask for.
CREATE TABLE sim_option (
  id        INTEGER PRIMARY KEY,
  name      TEXT    NOT NULL,
  supported INTEGER NOT NULL CHECK (supported IN (0, 1))
);

-- Initialisation parameters (db_name, log_archive_dest, log_archive_format ...).
CREATE TABLE sim_parameter (
  name  TEXT PRIMARY KEY COLLATE NOCASE,
  value TEXT NOT NULL
);

CREATE TABLE sim_controlfile (
  seq        INTEGER PRIMARY KEY,
  name       TEXT    NOT NULL UNIQUE,
  status     TEXT    NOT NULL DEFAULT '',
  bytes      INTEGER NOT NULL DEFAULT 1048576,
  used_bytes INTEGER NOT NULL DEFAULT 378880
);

-- Control-file backups and traces the instance was asked to write.
CREATE TABLE sim_controlfile_copy (
  seq       INTEGER PRIMARY KEY AUTOINCREMENT,
  kind      TEXT NOT NULL CHECK (kind IN ('FILE', 'TRACE')),
  target    TEXT NOT NULL,
  made      TEXT NOT NULL DEFAULT (datetime('now'))
);

CREATE TABLE sim_tablespace (
  name           TEXT PRIMARY KEY,
  status         TEXT NOT NULL CHECK (status IN ('ONLINE', 'OFFLINE', 'READ ONLY')),
  contents       TEXT NOT NULL DEFAULT 'PERMANENT',
  backup_status  TEXT NOT NULL DEFAULT 'NOT ACTIVE' CHECK (backup_status IN ('ACTIVE', 'NOT ACTIVE')),
  initial_extent INTEGER NOT NULL DEFAULT 10240,
  next_extent    INTEGER NOT NULL DEFAULT 10240,
  min_extents    INTEGER NOT NULL DEFAULT 1,
  max_extents    INTEGER NOT NULL DEFAULT 121,
  pct_increase   INTEGER NOT NULL DEFAULT 50
);

CREATE TABLE sim_datafile (
  file_id           INTEGER PRIMARY KEY,
  name              TEXT    NOT NULL UNIQUE,
  tablespace        TEXT    NOT NULL REFERENCES sim_tablespace (name) ON UPDATE CASCADE,
  status            TEXT    NOT NULL CHECK (status IN ('SYSTEM', 'ONLINE', 'OFFLINE', 'RECOVER')),
  bytes             INTEGER NOT NULL,
  used_bytes        INTEGER NOT NULL DEFAULT 0,
  checkpoint_change INTEGER NOT NULL DEFAULT 0,
  backup_status     TEXT    NOT NULL DEFAULT 'NOT ACTIVE' CHECK (backup_status IN ('ACTIVE', 'NOT ACTIVE')),
  needs_recovery    INTEGER NOT NULL DEFAULT 0,
  error             TEXT    NOT NULL DEFAULT ''
);

CREATE TABLE sim_log_group (
  group_no    INTEGER PRIMARY KEY,
  thread      INTEGER NOT NULL DEFAULT 1,
  sequence    INTEGER NOT NULL,
  bytes       INTEGER NOT NULL,
  status      TEXT    NOT NULL CHECK (status IN ('CURRENT', 'ACTIVE', 'INACTIVE', 'UNUSED')),
  archived    TEXT    NOT NULL DEFAULT 'YES' CHECK (archived IN ('YES', 'NO')),
  first_change INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE sim_log_member (
  group_no INTEGER NOT NULL REFERENCES sim_log_group (group_no) ON DELETE CASCADE,
  member   TEXT    NOT NULL UNIQUE,
  status   TEXT    NOT NULL DEFAULT ''
);

CREATE TABLE sim_archived_log (
  recid        INTEGER PRIMARY KEY,
  name         TEXT    NOT NULL,
  thread       INTEGER NOT NULL,
  sequence     INTEGER NOT NULL,
  first_change INTEGER NOT NULL,
  first_time   TEXT    NOT NULL,
  next_change  INTEGER NOT NULL,
  next_time    TEXT    NOT NULL,
  blocks       INTEGER NOT NULL,
  block_size   INTEGER NOT NULL,
  backed_up    TEXT    NOT NULL DEFAULT 'NO' CHECK (backed_up IN ('YES', 'NO'))
);

-- Users; the password is kept only as a salted hash. What a user may do
-- comes from the roles and system privileges granted to it (privileges.sql);
-- an administrator is a user that holds the DBA role.
CREATE TABLE sim_user (
  name                 TEXT    PRIMARY KEY,
  password_hash        TEXT    NOT NULL,
  default_tablespace   TEXT    NOT NULL DEFAULT 'SYSTEM',
  temporary_tablespace TEXT    NOT NULL DEFAULT 'SYSTEM',
  created              TEXT    NOT NULL DEFAULT (datetime('now'))
);

CREATE TABLE sim_role (
  name TEXT PRIMARY KEY
);

-- Roles granted to users and to other roles.
CREATE TABLE sim_role_grant (
  grantee      TEXT NOT NULL,
  role         TEXT NOT NULL REFERENCES sim_role (name),
  admin_option TEXT NOT NULL DEFAULT 'NO',
  PRIMARY KEY (grantee, role)
);

-- Schema objects with their segment storage (kind TABLE, OBJECT TABLE,
-- CLUSTER, INDEX). Extents in bytes.
CREATE TABLE sim_segment (
  owner          TEXT    NOT NULL,
  name           TEXT    NOT NULL,
  kind           TEXT    NOT NULL CHECK (kind IN ('TABLE', 'OBJECT TABLE', 'CLUSTER', 'INDEX')),
  tablespace     TEXT    NOT NULL,
  ini_trans      INTEGER NOT NULL DEFAULT 1,
  max_trans      INTEGER NOT NULL DEFAULT 255,
  initial_extent INTEGER NOT NULL DEFAULT 10240,
  next_extent    INTEGER NOT NULL DEFAULT 10240,
  min_extents    INTEGER NOT NULL DEFAULT 1,
  max_extents    INTEGER NOT NULL DEFAULT 121,
  pct_increase   INTEGER NOT NULL DEFAULT 50,
  pct_free       INTEGER NOT NULL DEFAULT 10,
  pct_used       INTEGER NOT NULL DEFAULT 40,
  PRIMARY KEY (owner, name, kind)
);

-- User-defined types: typecode OBJECT or COLLECTION; a collection's kind is
-- TABLE or VARYING ARRAY.
CREATE TABLE sim_type (
  owner           TEXT NOT NULL,
  name            TEXT NOT NULL,
  typecode        TEXT NOT NULL CHECK (typecode IN ('OBJECT', 'COLLECTION')),
  collection_kind TEXT NOT NULL DEFAULT '',
  elem_type_owner TEXT NOT NULL DEFAULT '',
  elem_type_name  TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (owner, name)
);

CREATE TABLE sim_type_attr (
  owner           TEXT    NOT NULL,
  type_name       TEXT    NOT NULL,
  position        INTEGER NOT NULL,
  name            TEXT    NOT NULL,
  attr_type_owner TEXT    NOT NULL DEFAULT '',
  attr_type_name  TEXT    NOT NULL,
  modifier        TEXT    NOT NULL DEFAULT '',
  PRIMARY KEY (owner, type_name, position),
  FOREIGN KEY (owner, type_name) REFERENCES sim_type (owner, name) ON DELETE CASCADE
);

-- Compile errors of stored units (kind TYPE, TYPE BODY, PROCEDURE ...).
CREATE TABLE sim_error (
  owner    TEXT    NOT NULL,
  name     TEXT    NOT NULL,
  kind     TEXT    NOT NULL,
  sequence INTEGER NOT NULL,
  line     INTEGER NOT NULL,
  position INTEGER NOT NULL,
  text     TEXT    NOT NULL,
  PRIMARY KEY (owner, name, kind, sequence)
);

-- Sessions of the recovery tool with their progress (client_info "id=" and
-- the command id), as the tool writes them while it works.
CREATE TABLE IF NOT EXISTS plov_session (
  sid          INTEGER PRIMARY KEY,
  run_id       INTEGER NOT NULL,
  client_info  TEXT    NOT NULL,
  command_id   TEXT    NOT NULL,
  work_done    INTEGER NOT NULL,
  total_work   INTEGER NOT NULL,
  started      TEXT    NOT NULL DEFAULT (datetime('now')),
  elapsed_days REAL    NOT NULL DEFAULT 0
);
