-- Views, snapshots and snapshot logs of the schema objects, with examples in
-- the SALES schema. Run at first start and when a database of an earlier
-- layout is opened, so every statement may run twice.

-- A view: its stored text (the query with its trailing restriction clause),
-- the name of its check-option constraint and, for an object view, its
-- object type and the text of its object identifier ("DEFAULT" or a list).
CREATE TABLE IF NOT EXISTS sim_view (
  owner           TEXT NOT NULL,
  name            TEXT NOT NULL,
  text            TEXT NOT NULL,
  status          TEXT NOT NULL DEFAULT 'VALID',
  constraint_name TEXT NOT NULL DEFAULT '',
  type_owner      TEXT NOT NULL DEFAULT '',
  type_name       TEXT NOT NULL DEFAULT '',
  oid_text        TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (owner, name)
);

-- A snapshot: its master, the table that holds its rows (storage_table, whose
-- storage is in sim_segment), dates as text in the client's date-time format,
-- the refresh kind (COMPLETE, FAST or FORCE) and the cluster of its table.
CREATE TABLE IF NOT EXISTS sim_snapshot (
  owner          TEXT NOT NULL,
  name           TEXT NOT NULL,
  master_owner   TEXT NOT NULL DEFAULT '',
  master_table   TEXT NOT NULL DEFAULT '',
  master_link    TEXT NOT NULL DEFAULT '',
  storage_table  TEXT NOT NULL,
  last_refresh   TEXT NOT NULL DEFAULT '',
  refresh_method TEXT NOT NULL DEFAULT 'FORCE',
  start_date     TEXT NOT NULL DEFAULT '',
  query          TEXT NOT NULL,
  next           TEXT NOT NULL DEFAULT '',
  can_use_log    TEXT NOT NULL DEFAULT 'YES',
  updatable      TEXT NOT NULL DEFAULT 'NO',
  refresh_group  TEXT NOT NULL DEFAULT '',
  update_trigger TEXT NOT NULL DEFAULT '',
  update_log     TEXT NOT NULL DEFAULT '',
  cluster        TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (owner, name),
  UNIQUE (owner, storage_table)
);

-- The snapshot's columns that map onto its cluster's key, in key order.
CREATE TABLE IF NOT EXISTS sim_snapshot_cluster_column (
  owner         TEXT    NOT NULL,
  storage_table TEXT    NOT NULL,
  position      INTEGER NOT NULL,
  name          TEXT    NOT NULL,
  PRIMARY KEY (owner, storage_table, position)
);

-- A snapshot log of a master table: its own table (log_table, storage in
-- sim_segment) and trigger; one log per master table.
CREATE TABLE IF NOT EXISTS sim_snapshot_log (
  owner        TEXT NOT NULL,
  master_table TEXT NOT NULL,
  log_table    TEXT NOT NULL,
  log_trigger  TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (owner, master_table),
  UNIQUE (owner, log_table)
);

-- The dates of the snapshots that use a log, as text in the date-time format.
CREATE TABLE IF NOT EXISTS sim_snapshot_log_use (
  owner     TEXT NOT NULL,
  log_table TEXT NOT NULL,
  used_at   TEXT NOT NULL,
  PRIMARY KEY (owner, log_table, used_at)
);

-- A refresh group of snapshots: its next date as text in the date-time
-- format, its interval as the expression given, Y/N flags, and its members
-- (a snapshot belongs to one group at most).
CREATE TABLE IF NOT EXISTS sim_refresh_group (
  owner                TEXT NOT NULL,
  name                 TEXT NOT NULL,
  next_date            TEXT NOT NULL DEFAULT '',
  interval             TEXT NOT NULL DEFAULT '',
  implicit_destroy     TEXT NOT NULL DEFAULT 'N',
  broken               TEXT NOT NULL DEFAULT 'N',
  rollback_segment     TEXT NOT NULL DEFAULT '',
  push_deferred_rpc    TEXT NOT NULL DEFAULT 'Y',
  refresh_after_errors TEXT NOT NULL DEFAULT 'N',
  PRIMARY KEY (owner, name)
);

CREATE TABLE IF NOT EXISTS sim_refresh_group_member (
  group_owner TEXT NOT NULL,
  group_name  TEXT NOT NULL,
  owner       TEXT NOT NULL,
  name        TEXT NOT NULL,
  PRIMARY KEY (owner, name)
);

-- The rollback segments a refresh may use.
CREATE TABLE IF NOT EXISTS sim_rollback_segment (
  name TEXT NOT NULL PRIMARY KEY
);
INSERT OR IGNORE INTO sim_rollback_segment (name) VALUES ('SYSTEM'), ('RBS01'), ('RBS02');

INSERT OR IGNORE INTO sim_refresh_group (owner, name, next_date, interval, implicit_destroy, broken) VALUES
  ('SALES', 'NIGHTLY', '2024-05-02 06:00:00', 'SYSDATE + 1', 'N', 'N');
INSERT OR IGNORE INTO sim_refresh_group_member (group_owner, group_name, owner, name) VALUES
  ('SALES', 'NIGHTLY', 'SALES', 'ORDERS_SNAP');

INSERT OR IGNORE INTO sim_view (owner, name, text, constraint_name) VALUES
  ('SALES', 'RECENT_ORDERS',
   'SELECT order_id, order_date FROM orders WHERE notes <> '' WITH '' WITH CHECK OPTION CONSTRAINT RECENT_ORDERS_CK',
   'RECENT_ORDERS_CK'),
  ('SALES', 'CUSTOMER_NAMES', 'SELECT customer_id, name FROM customers WITH READ ONLY', '');
INSERT OR IGNORE INTO sim_view (owner, name, text, type_owner, type_name, oid_text) VALUES
  ('SALES', 'CUSTOMER_DOCS', 'SELECT name, NULL FROM customers', 'SALES', 'DOC_T', 'TITLE, body');

INSERT OR IGNORE INTO sim_column (owner, table_name, position, name, datatype, data_length) VALUES
  ('SALES', 'RECENT_ORDERS', 1, 'ORDER_ID', 'NUMBER', 22),
  ('SALES', 'RECENT_ORDERS', 2, 'ORDER_DATE', 'DATE', 7),
  ('SALES', 'CUSTOMER_NAMES', 1, 'CUSTOMER_ID', 'NUMBER', 22),
  ('SALES', 'CUSTOMER_DOCS', 1, 'TITLE', 'VARCHAR2', 80),
  ('SALES', 'CUSTOMER_DOCS', 2, 'BODY', 'CLOB', 4000);

INSERT OR IGNORE INTO sim_snapshot (owner, name, master_owner, master_table, master_link, storage_table, last_refresh,
                                    refresh_method, start_date, query, next, can_use_log, updatable, refresh_group,
                                    update_trigger, update_log, cluster) VALUES
  ('SALES', 'ORDERS_SNAP', 'SALES', 'ORDERS', '', 'SNAP$_ORDERS_SNAP', '2024-05-01 06:00:00', 'FAST',
   '2024-05-01 06:00:00', 'SELECT * FROM sales.orders', 'SYSDATE + 1', 'YES', 'YES', 'NIGHTLY',
   'USLOG$_ORDERS_SNAP', 'USLOG$_ORDERS_SNAP', ''),
  ('SALES', 'CUSTOMERS_SNAP', 'SALES', 'CUSTOMERS', '', 'SNAP$_CUSTOMERS_SNAP', '2024-05-01 06:00:00', 'COMPLETE',
   '2024-05-01 06:00:00', 'SELECT * FROM sales.customers', '', 'NO', 'NO', '', '', '', 'CUSTOMER_CLUSTER');

INSERT OR IGNORE INTO sim_snapshot_cluster_column (owner, storage_table, position, name) VALUES
  ('SALES', 'SNAP$_CUSTOMERS_SNAP', 1, 'CUSTOMER_ID'),
  ('SALES', 'SNAP$_CUSTOMERS_SNAP', 2, 'NAME');

INSERT OR IGNORE INTO sim_snapshot_log (owner, master_table, log_table, log_trigger) VALUES
  ('SALES', 'ORDERS', 'MLOG$_ORDERS', 'TLOG$_ORDERS');

INSERT OR IGNORE INTO sim_snapshot_log_use (owner, log_table, used_at) VALUES
  ('SALES', 'MLOG$_ORDERS', '2024-05-01 06:00:00'),
  ('SALES', 'MLOG$_ORDERS', '2024-05-02 06:00:00');

INSERT OR IGNORE INTO sim_segment (owner, name, kind, tablespace, ini_trans, max_trans, initial_extent, next_extent,
                                   min_extents, max_extents, pct_increase, pct_free, pct_used) VALUES
  ('SALES', 'SNAP$_ORDERS_SNAP', 'TABLE', 'USERS', 1, 255, 10240, 10240, 1, 121, 0, 10, 40),
  ('SALES', 'SNAP$_CUSTOMERS_SNAP', 'TABLE', 'USERS', 1, 255, 10240, 10240, 1, 121, 0, 10, 40),
  ('SALES', 'MLOG$_ORDERS', 'TABLE', 'USERS', 1, 255, 10240, 10240, 1, 121, 50, 60, 30);
