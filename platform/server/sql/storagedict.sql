-- Clusters and indexes of the schema objects, with index partitions, and the
-- SALES clusters and indexes. Run at first start and when a database of an
-- earlier layout is opened, so every statement may run twice. A cluster's
-- key columns are kept as the columns of the cluster's name (sim_column); the
-- segments of clusters and indexes are in sim_segment.

-- cluster_type INDEX or HASH; hash_function DEFAULT2 (the server's own),
-- COLUMN (HASH IS a key column) or HASH EXPRESSION. size and hash_keys are
-- as the server prints them; degree and instances "1", "DEFAULT" or digits.
CREATE TABLE IF NOT EXISTS sim_cluster (
  owner           TEXT    NOT NULL,
  name            TEXT    NOT NULL,
  cluster_type    TEXT    NOT NULL DEFAULT 'INDEX' CHECK (cluster_type IN ('INDEX', 'HASH')),
  size            TEXT    NOT NULL DEFAULT '',
  hash_keys       TEXT    NOT NULL DEFAULT '',
  hash_function   TEXT    NOT NULL DEFAULT '',
  hash_expression TEXT    NOT NULL DEFAULT '',
  degree          TEXT    NOT NULL DEFAULT '1',
  instances       TEXT    NOT NULL DEFAULT '1',
  freelists       INTEGER NOT NULL DEFAULT 1,
  freelist_groups INTEGER NOT NULL DEFAULT 1,
  PRIMARY KEY (owner, name)
);

-- table_type TABLE or CLUSTER; uniqueness UNIQUE or NONUNIQUE; index_type
-- NORMAL or BITMAP; locality LOCAL or GLOBAL for a partitioned index, else
-- empty.
CREATE TABLE IF NOT EXISTS sim_index (
  owner           TEXT    NOT NULL,
  name            TEXT    NOT NULL,
  table_owner     TEXT    NOT NULL,
  table_name      TEXT    NOT NULL,
  table_type      TEXT    NOT NULL DEFAULT 'TABLE' CHECK (table_type IN ('TABLE', 'CLUSTER')),
  uniqueness      TEXT    NOT NULL DEFAULT 'NONUNIQUE' CHECK (uniqueness IN ('UNIQUE', 'NONUNIQUE')),
  index_type      TEXT    NOT NULL DEFAULT 'NORMAL' CHECK (index_type IN ('NORMAL', 'BITMAP')),
  status          TEXT    NOT NULL DEFAULT 'VALID',
  locality        TEXT    NOT NULL DEFAULT '',
  degree          TEXT    NOT NULL DEFAULT '1',
  instances       TEXT    NOT NULL DEFAULT '1',
  recoverable     TEXT    NOT NULL DEFAULT 'YES',
  freelists       INTEGER NOT NULL DEFAULT 1,
  freelist_groups INTEGER NOT NULL DEFAULT 1,
  PRIMARY KEY (owner, name)
);

-- The key columns of an index, in key order.
CREATE TABLE IF NOT EXISTS sim_index_column (
  owner       TEXT    NOT NULL,
  index_name  TEXT    NOT NULL,
  position    INTEGER NOT NULL,
  column_name TEXT    NOT NULL,
  PRIMARY KEY (owner, index_name, position)
);

-- The partitioning key of a partitioned index, in key order.
CREATE TABLE IF NOT EXISTS sim_index_part_key_column (
  owner       TEXT    NOT NULL,
  index_name  TEXT    NOT NULL,
  position    INTEGER NOT NULL,
  column_name TEXT    NOT NULL,
  PRIMARY KEY (owner, index_name, position)
);

-- The partitions of an index, in bound order; high_value as the server
-- prints it. Extents in bytes.
CREATE TABLE IF NOT EXISTS sim_index_partition (
  owner           TEXT    NOT NULL,
  index_name      TEXT    NOT NULL,
  name            TEXT    NOT NULL,
  position        INTEGER NOT NULL,
  high_value      TEXT    NOT NULL,
  tablespace      TEXT    NOT NULL DEFAULT 'USERS',
  freelists       INTEGER NOT NULL DEFAULT 1,
  ini_trans       INTEGER NOT NULL DEFAULT 2,
  max_trans       INTEGER NOT NULL DEFAULT 255,
  initial_extent  INTEGER NOT NULL DEFAULT 10240,
  next_extent     INTEGER NOT NULL DEFAULT 10240,
  min_extents     INTEGER NOT NULL DEFAULT 1,
  max_extents     INTEGER NOT NULL DEFAULT 121,
  pct_increase    INTEGER NOT NULL DEFAULT 0,
  pct_free        INTEGER NOT NULL DEFAULT 10,
  num_rows        TEXT    NOT NULL DEFAULT '',
  leaf_blocks     TEXT    NOT NULL DEFAULT '',
  PRIMARY KEY (owner, index_name, name)
);

-- SALES: an index cluster of customers (parallel, 4 servers) and a hash
-- cluster of regions hashed by an expression of its key.
INSERT OR IGNORE INTO sim_cluster (owner, name, cluster_type, size, hash_keys, hash_function, hash_expression,
                                   degree, instances, freelists, freelist_groups) VALUES
  ('SALES', 'CUSTOMER_CLU', 'INDEX', '2048', '', '', '', '4', 'DEFAULT', 2, 1),
  ('SALES', 'REGION_HASH', 'HASH', '1024', '101', 'HASH EXPRESSION', 'MOD(REGION_NO, 101)', '1', '1', 1, 1);

INSERT OR IGNORE INTO sim_column (owner, table_name, position, name, datatype, data_length, data_precision, data_scale)
VALUES
  ('SALES', 'CUSTOMER_CLU', 1, 'CUSTOMER_ID', 'NUMBER', 22, '10', '0'),
  ('SALES', 'REGION_HASH', 1, 'REGION_NO', 'NUMBER', 22, '', ''),
  ('SALES', 'REGION_HASH', 2, 'REGION_CODE', 'VARCHAR2', 8, '', '');

INSERT OR IGNORE INTO sim_segment (owner, name, kind, tablespace, ini_trans, max_trans, initial_extent, next_extent,
                                   min_extents, max_extents, pct_increase, pct_free, pct_used) VALUES
  ('SALES', 'CUSTOMER_CLU', 'CLUSTER', 'USERS', 2, 255, 20480, 10240, 1, 121, 0, 10, 40),
  ('SALES', 'REGION_HASH', 'CLUSTER', 'USERS', 2, 255, 10240, 10240, 1, 121, 0, 10, 40),
  ('SALES', 'CUSTOMER_CLU_IX', 'INDEX', 'USERS', 2, 255, 10240, 10240, 1, 121, 0, 10, 40),
  ('SALES', 'ORDER_HISTORY_GIX', 'INDEX', 'USERS', 2, 255, 10240, 10240, 1, 121, 0, 10, 40);

-- The primary key's index of ORDERS, the index of the customer cluster, and a
-- global index of ORDER_HISTORY partitioned on ORDER_YEAR.
INSERT OR IGNORE INTO sim_index (owner, name, table_owner, table_name, table_type, uniqueness, locality) VALUES
  ('SALES', 'ORDERS_PK', 'SALES', 'ORDERS', 'TABLE', 'UNIQUE', ''),
  ('SALES', 'CUSTOMER_CLU_IX', 'SALES', 'CUSTOMER_CLU', 'CLUSTER', 'NONUNIQUE', ''),
  ('SALES', 'ORDER_HISTORY_GIX', 'SALES', 'ORDER_HISTORY', 'TABLE', 'NONUNIQUE', 'GLOBAL');

INSERT OR IGNORE INTO sim_index_column (owner, index_name, position, column_name) VALUES
  ('SALES', 'ORDERS_PK', 1, 'ORDER_ID'),
  ('SALES', 'CUSTOMER_CLU_IX', 1, 'CUSTOMER_ID'),
  ('SALES', 'ORDER_HISTORY_GIX', 1, 'ORDER_YEAR'),
  ('SALES', 'ORDER_HISTORY_GIX', 2, 'REGION');

INSERT OR IGNORE INTO sim_index_part_key_column (owner, index_name, position, column_name) VALUES
  ('SALES', 'ORDER_HISTORY_GIX', 1, 'ORDER_YEAR');

INSERT OR IGNORE INTO sim_index_partition (owner, index_name, name, position, high_value, tablespace, initial_extent,
                                           num_rows, leaf_blocks) VALUES
  ('SALES', 'ORDER_HISTORY_GIX', 'GIX_1995', 1, '1996', 'USERS', 20480, '1200', '7'),
  ('SALES', 'ORDER_HISTORY_GIX', 'GIX_1996', 2, '1997', 'USERS', 10240, '', ''),
  ('SALES', 'ORDER_HISTORY_GIX', 'GIX_MAX', 3, 'MAXVALUE', 'USERS', 10240, '0', '0');

-- The privileges of the cluster and index statements in other schemas.
INSERT OR IGNORE INTO sim_sys_privilege (grantee, privilege) VALUES
  ('DBA', 'CREATE ANY CLUSTER'),
  ('DBA', 'ALTER ANY CLUSTER'),
  ('DBA', 'DROP ANY CLUSTER'),
  ('DBA', 'ALTER ANY INDEX');
