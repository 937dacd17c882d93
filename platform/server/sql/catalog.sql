-- The recovery catalog's schema, made in a service by sim::CreateRecoveryCatalog:
-- the targets registered in it and the backup sets the recovery tool recorded.
CREATE TABLE IF NOT EXISTS rc_database (
  db_key         INTEGER PRIMARY KEY,
  db_id          INTEGER NOT NULL,
  db_name        TEXT NOT NULL,
  reset_change   INTEGER NOT NULL,
  reset_time     TEXT NOT NULL,
  registered     TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE TABLE IF NOT EXISTS rc_backup_set (
  bs_key         INTEGER PRIMARY KEY,
  db_key         INTEGER NOT NULL REFERENCES rc_database (db_key),
  command_id     TEXT NOT NULL,
  backup_type    TEXT NOT NULL,
  level          INTEGER,
  tag            TEXT NOT NULL,
  completed      TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE TABLE IF NOT EXISTS rc_backup_object (
  bs_key         INTEGER NOT NULL REFERENCES rc_backup_set (bs_key),
  object_kind    TEXT NOT NULL,
  object_name    TEXT NOT NULL
);
-- Stored scripts of a registered target, one row per line (with its CR LF).
CREATE TABLE IF NOT EXISTS rc_script (
  script_key     INTEGER PRIMARY KEY,
  db_key         INTEGER NOT NULL REFERENCES rc_database (db_key),
  name           TEXT NOT NULL,
  UNIQUE (db_key, name)
);
CREATE TABLE IF NOT EXISTS rc_script_line (
  script_key     INTEGER NOT NULL REFERENCES rc_script (script_key),
  line_no        INTEGER NOT NULL,
  text           TEXT NOT NULL,
  PRIMARY KEY (script_key, line_no)
);
