-- The older backup utility's catalog, made in a service by sim::CreateUtilityCatalog:
-- its version, the databases registered in it with their datafiles, and the
-- backups and restores the utility recorded.
CREATE TABLE IF NOT EXISTS wvk_catalog_version (version INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS wvk_db (
  db_id          INTEGER PRIMARY KEY,
  db_name        TEXT NOT NULL UNIQUE,
  db_cid         INTEGER NOT NULL,
  ts_cid         INTEGER NOT NULL,
  pfiles         TEXT NOT NULL,
  registered     TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE TABLE IF NOT EXISTS wvk_dbfile (
  ts_cid          INTEGER NOT NULL,
  file_name       TEXT NOT NULL,
  tablespace_name TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS wvk_backup (
  backup_key     INTEGER PRIMARY KEY,
  db_id          INTEGER NOT NULL REFERENCES wvk_db (db_id),
  kind           TEXT NOT NULL,
  mode           TEXT NOT NULL,
  objects        TEXT NOT NULL,
  options        TEXT NOT NULL,
  completed      TEXT NOT NULL DEFAULT (datetime('now'))
);
