-- The backup sets and image copies the recovery tool records with their objects (the tool makes
-- the same tables when it first runs), so that their tags can be listed before any backup.
CREATE TABLE IF NOT EXISTS plov_backup_set (set_key INTEGER PRIMARY KEY, run_id INTEGER NOT NULL,
 command_id TEXT NOT NULL, backup_type TEXT NOT NULL, level INTEGER, tag TEXT NOT NULL,
 completed TEXT NOT NULL DEFAULT (datetime('now')));
CREATE TABLE IF NOT EXISTS plov_backup_object (set_key INTEGER NOT NULL, object_kind TEXT NOT NULL,
 object_name TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS plov_copy (copy_key INTEGER PRIMARY KEY, run_id INTEGER NOT NULL,
 object_kind TEXT NOT NULL, source TEXT NOT NULL, destination TEXT NOT NULL, tag TEXT NOT NULL,
 completed TEXT NOT NULL DEFAULT (datetime('now')));
