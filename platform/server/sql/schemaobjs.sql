-- Database links, sequences, synonyms and triggers of the schema objects,
-- with examples in the SALES schema. Run at first start and when a database
-- of an earlier layout is opened, so every statement may run twice.

-- A database link: its owner (a user or PUBLIC), the user it connects as
-- ('' the connected user, 'CURRENT_USER', or a fixed user) and its service.
-- The password is never kept: whether the fixed user's password matched one
-- of this server's users when the link was made is all the link remembers
-- (every simulated link reaches this server).
CREATE TABLE IF NOT EXISTS sim_db_link (
  owner          TEXT NOT NULL,
  name           TEXT NOT NULL,
  username       TEXT NOT NULL DEFAULT '',
  host           TEXT NOT NULL DEFAULT '',
  created        TEXT NOT NULL DEFAULT (strftime('%Y-%m-%d %H:%M:%S', 'now')),
  credentials_ok INTEGER NOT NULL DEFAULT 1,
  PRIMARY KEY (owner, name)
);

-- A sequence, its numbers as text; the flags are 'Y' or 'N'.
CREATE TABLE IF NOT EXISTS sim_sequence (
  owner        TEXT NOT NULL,
  name         TEXT NOT NULL,
  min_value    TEXT NOT NULL DEFAULT '1',
  max_value    TEXT NOT NULL DEFAULT '999999999999999999999999999',
  increment_by TEXT NOT NULL DEFAULT '1',
  last_number  TEXT NOT NULL DEFAULT '1',
  cycle_flag   TEXT NOT NULL DEFAULT 'N',
  order_flag   TEXT NOT NULL DEFAULT 'N',
  cache_size   TEXT NOT NULL DEFAULT '20',
  PRIMARY KEY (owner, name)
);

-- A synonym: the object it stands for, through a link when db_link is set.
CREATE TABLE IF NOT EXISTS sim_synonym (
  owner       TEXT NOT NULL,
  name        TEXT NOT NULL,
  table_owner TEXT NOT NULL DEFAULT '',
  table_name  TEXT NOT NULL,
  db_link     TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (owner, name)
);

-- A trigger as the catalogue describes it: its type ("BEFORE EACH ROW",
-- "AFTER STATEMENT", "INSTEAD OF"), its events ("INSERT OR UPDATE"), the
-- referencing text ("REFERENCING NEW AS N OLD AS O"), its WHEN condition,
-- status and body; the UPDATE OF columns in sim_trigger_column.
CREATE TABLE IF NOT EXISTS sim_trigger (
  owner             TEXT NOT NULL,
  name              TEXT NOT NULL,
  trigger_type      TEXT NOT NULL,
  triggering_event  TEXT NOT NULL,
  table_owner       TEXT NOT NULL,
  table_name        TEXT NOT NULL,
  referencing_names TEXT NOT NULL DEFAULT 'REFERENCING NEW AS NEW OLD AS OLD',
  when_clause       TEXT NOT NULL DEFAULT '',
  status            TEXT NOT NULL DEFAULT 'ENABLED',
  body              TEXT NOT NULL,
  PRIMARY KEY (owner, name)
);

CREATE TABLE IF NOT EXISTS sim_trigger_column (
  owner        TEXT NOT NULL,
  trigger_name TEXT NOT NULL,
  position     INTEGER NOT NULL,
  column_name  TEXT NOT NULL,
  PRIMARY KEY (owner, trigger_name, position)
);

-- Every named object with its type, for the synonym page's lists.
CREATE VIEW IF NOT EXISTS sim_named_object (owner, name, type) AS
  SELECT owner, name, 'TABLE' FROM sim_table
  UNION ALL SELECT owner, name, 'VIEW' FROM sim_view
  UNION ALL SELECT owner, name, kind FROM sim_segment WHERE kind IN ('INDEX', 'CLUSTER')
  UNION ALL SELECT owner, name, 'SEQUENCE' FROM sim_sequence
  UNION ALL SELECT owner, name, 'SYNONYM' FROM sim_synonym
  UNION ALL SELECT owner, name, 'TRIGGER' FROM sim_trigger
  UNION ALL SELECT owner, name, kind FROM sim_code;

INSERT OR IGNORE INTO sim_db_link (owner, name, username, host, created) VALUES
  ('SALES', 'BRANCH', 'KYBOPER', 'BRANCH_DB', '2026-01-05 09:30:00'),
  ('PUBLIC', 'HQ', 'CURRENT_USER', 'HQ_DB', '2026-01-06 10:00:00'),
  ('SALES', 'ARCHIVE', '', 'ARCHIVE_DB', '2026-01-07 11:15:00');

INSERT OR IGNORE INTO sim_sequence (owner, name, min_value, max_value, increment_by, last_number, cycle_flag,
                                    order_flag, cache_size) VALUES
  ('SALES', 'ORDER_SEQ', '1', '999999999999999999999999999', '1', '1041', 'N', 'N', '20'),
  ('SALES', 'COUNTDOWN_SEQ', '-1000', '0', '-5', '-35', 'Y', 'Y', '0');

INSERT OR IGNORE INTO sim_synonym (owner, name, table_owner, table_name, db_link) VALUES
  ('PUBLIC', 'ORDERS', 'SALES', 'ORDERS', ''),
  ('SALES', 'BRANCH_ORDERS', 'SALES', 'ORDERS', 'BRANCH');

INSERT OR IGNORE INTO sim_trigger (owner, name, trigger_type, triggering_event, table_owner, table_name,
                                   referencing_names, when_clause, status, body) VALUES
  ('SALES', 'ORDERS_AUDIT', 'BEFORE EACH ROW', 'INSERT OR UPDATE', 'SALES', 'ORDERS',
   'REFERENCING NEW AS NEWROW OLD AS OLDROW', 'newrow.customer_id > 0', 'ENABLED',
   'BEGIN' || char(10) || '  :newrow.order_date := SYSDATE;' || char(10) || 'END;'),
  ('SALES', 'ORDERS_STMT', 'AFTER STATEMENT', 'DELETE', 'SALES', 'ORDERS',
   'REFERENCING NEW AS NEW OLD AS OLD', '', 'DISABLED', 'BEGIN NULL; END;');

INSERT OR IGNORE INTO sim_trigger_column (owner, trigger_name, position, column_name) VALUES
  ('SALES', 'ORDERS_AUDIT', 1, 'CUSTOMER_ID'),
  ('SALES', 'ORDERS_AUDIT', 2, 'NOTES');
