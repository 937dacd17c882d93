-- The console repository: jobs and their states, saved jobs, typed blobs,
-- long texts, channels, temporary-script records and catalog logons.

-- Next number for unique job names.
CREATE TABLE KYB_UNIQUE_ID (
  id         INTEGER PRIMARY KEY CHECK (id = 1),
  next_value INTEGER NOT NULL
);
INSERT INTO KYB_UNIQUE_ID (id, next_value) VALUES (1, 1);

-- Long texts (job output and the like).
CREATE TABLE KYB_LONG_TEXT (
  ID   INTEGER PRIMARY KEY,
  LEN  INTEGER NOT NULL,
  DATA BLOB    NOT NULL
);

-- Submitted jobs. job_kind: 1 release-8 recovery tool, 2 older utility, 0 operating-system copies.
CREATE TABLE KYB_JOBS (
  job_id        INTEGER PRIMARY KEY,
  job_kind      INTEGER NOT NULL CHECK (job_kind IN (0, 1, 2)),
  job_name      TEXT    NOT NULL,
  description   TEXT    NOT NULL DEFAULT '',
  owner         TEXT    NOT NULL DEFAULT '',
  target        TEXT    NOT NULL DEFAULT '',
  node          TEXT    NOT NULL DEFAULT '',
  schedule      TEXT    NOT NULL DEFAULT '',
  operation     TEXT    NOT NULL DEFAULT '',
  job_key       TEXT    NOT NULL DEFAULT '',
  submitted     TEXT    NOT NULL DEFAULT (datetime('now'))
);

-- State records of jobs, in order; status codes as the job system sends them.
CREATE TABLE KYB_JOB_STATES (
  seq        INTEGER PRIMARY KEY AUTOINCREMENT,
  job_id     INTEGER NOT NULL REFERENCES KYB_JOBS (job_id) ON DELETE CASCADE,
  status     INTEGER NOT NULL,
  state_time TEXT    NOT NULL DEFAULT (datetime('now')),
  output_id  INTEGER REFERENCES KYB_LONG_TEXT (ID)
);

-- The job lists' state bit of each status code; the console writes its rows.
CREATE TABLE KYB_JOB_STATE_BITS (
  status INTEGER PRIMARY KEY,
  bit    INTEGER NOT NULL
);

-- The job library. job_kind as in KYB_JOBS.
CREATE TABLE KYB_SAVED_JOBS (
  job_kind       INTEGER NOT NULL CHECK (job_kind IN (0, 1, 2)),
  job_name       TEXT    NOT NULL,
  description    TEXT    NOT NULL DEFAULT '',
  connect_string TEXT    NOT NULL,
  base_name      TEXT    NOT NULL DEFAULT '',
  PRIMARY KEY (job_kind, job_name, connect_string)
);

-- Jobs recorded as producing backup sets.
CREATE TABLE KYB_BACKUPSET_DATA (
  job_kind  INTEGER NOT NULL,
  job_id    INTEGER NOT NULL,
  job_name  TEXT    NOT NULL,
  kind_text TEXT    NOT NULL,
  PRIMARY KEY (job_kind, job_id)
);

-- Typed byte blobs keyed by name; size and checksum guard the bytes.
CREATE TABLE KYB_BLOBS (
  blob_type INTEGER NOT NULL,
  name      TEXT    NOT NULL,
  size      INTEGER NOT NULL,
  checksum  INTEGER NOT NULL,
  data      BLOB    NOT NULL,
  PRIMARY KEY (blob_type, name)
);

-- Channels of the recovery tool per target ("*" = every target).
CREATE TABLE KYB_CHANNELS (
  name             TEXT NOT NULL,
  format_pattern   TEXT NOT NULL DEFAULT '',
  format_directory TEXT NOT NULL DEFAULT '',
  device_type      TEXT NOT NULL DEFAULT 'DISK',
  name_option      TEXT NOT NULL DEFAULT '',
  device_type_text TEXT NOT NULL DEFAULT '',
  params           TEXT NOT NULL DEFAULT '',
  kbytes           TEXT NOT NULL DEFAULT '',
  readrate         TEXT NOT NULL DEFAULT '',
  maxopenfiles     TEXT NOT NULL DEFAULT '',
  connect_string   TEXT NOT NULL DEFAULT '*',
  PRIMARY KEY (name, connect_string)
);

CREATE TABLE KYB_DEFAULT_CHANNELS (
  connect_string TEXT PRIMARY KEY,
  channel_name   TEXT NOT NULL
);

-- Script and input files of submitted jobs, deleted when the job ends.
CREATE TABLE KYB_HXK_TEMP_SCRIPTS (
  job_id    INTEGER NOT NULL,
  seq       INTEGER NOT NULL,
  file_name TEXT    NOT NULL,
  PRIMARY KEY (job_id, seq)
);

-- Recovery-catalog logon per target; the password is encrypted by the program.
CREATE TABLE kyb_hxk_rc_connect_string (
  dbname   TEXT PRIMARY KEY,
  username TEXT NOT NULL,
  password BLOB NOT NULL,
  service  TEXT NOT NULL
);

-- Whether a target uses a recovery catalog ("YES" / "NO").
CREATE TABLE KYB_QVR_DATABASES (
  connect_string TEXT PRIMARY KEY,
  use_catalog    TEXT NOT NULL CHECK (use_catalog IN ('YES', 'NO'))
);
