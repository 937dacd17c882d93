-- Tables, columns and LOB columns of the schema objects, the storage of the
-- LOB segments, constraints and range partitions, with a small SALES schema. Run at first start and when a
-- database of an earlier layout is opened, so every statement may run twice.

CREATE TABLE IF NOT EXISTS sim_table (
  owner      TEXT NOT NULL,
  name       TEXT NOT NULL,
  tablespace TEXT NOT NULL,
  PRIMARY KEY (owner, name)
);

CREATE TABLE IF NOT EXISTS sim_column (
  owner          TEXT    NOT NULL,
  table_name     TEXT    NOT NULL,
  position       INTEGER NOT NULL,
  name           TEXT    NOT NULL,
  datatype       TEXT    NOT NULL,
  data_length    INTEGER NOT NULL DEFAULT 0,
  data_precision TEXT    NOT NULL DEFAULT '',
  data_scale     TEXT    NOT NULL DEFAULT '',
  default_value  TEXT    NOT NULL DEFAULT '',
  nullable       TEXT    NOT NULL DEFAULT 'Y' CHECK (nullable IN ('Y', 'N')),
  PRIMARY KEY (owner, table_name, position),
  UNIQUE (owner, table_name, name)
);

-- One row per LOB column: its data segment and LOB index (sim_lob_segment)
-- and its settings; cache, logging and in_row are 1 (on) or 0.
CREATE TABLE IF NOT EXISTS sim_lob (
  owner        TEXT    NOT NULL,
  table_name   TEXT    NOT NULL,
  column_name  TEXT    NOT NULL,
  segment_name TEXT    NOT NULL UNIQUE,
  index_name   TEXT    NOT NULL UNIQUE,
  chunk        INTEGER NOT NULL DEFAULT 2048,
  pct_version  INTEGER NOT NULL DEFAULT 10,
  cache        INTEGER NOT NULL DEFAULT 0,
  logging      INTEGER NOT NULL DEFAULT 1,
  in_row       INTEGER NOT NULL DEFAULT 1,
  PRIMARY KEY (owner, table_name, column_name)
);

-- Storage of LOB data segments and LOB indexes. Extents in bytes.
CREATE TABLE IF NOT EXISTS sim_lob_segment (
  name            TEXT    PRIMARY KEY,
  owner           TEXT    NOT NULL,
  kind            TEXT    NOT NULL CHECK (kind IN ('LOBSEGMENT', 'LOBINDEX')),
  tablespace      TEXT    NOT NULL,
  ini_trans       INTEGER NOT NULL DEFAULT 2,
  max_trans       INTEGER NOT NULL DEFAULT 255,
  initial_extent  INTEGER NOT NULL DEFAULT 10240,
  next_extent     INTEGER NOT NULL DEFAULT 10240,
  min_extents     INTEGER NOT NULL DEFAULT 1,
  max_extents     INTEGER NOT NULL DEFAULT 121,
  pct_increase    INTEGER NOT NULL DEFAULT 50,
  freelists       INTEGER NOT NULL DEFAULT 1,
  freelist_groups INTEGER NOT NULL DEFAULT 1
);

-- Table constraints: type P primary key, U unique, R foreign key, C check;
-- delete_rule CASCADE or NO ACTION; status ENABLED or DISABLED.
CREATE TABLE IF NOT EXISTS sim_constraint (
  owner           TEXT NOT NULL,
  name            TEXT NOT NULL,
  table_name      TEXT NOT NULL,
  type            TEXT NOT NULL CHECK (type IN ('P', 'U', 'R', 'C')),
  check_condition TEXT NOT NULL DEFAULT '',
  r_owner         TEXT NOT NULL DEFAULT '',
  r_constraint    TEXT NOT NULL DEFAULT '',
  delete_rule     TEXT NOT NULL DEFAULT 'NO ACTION',
  status          TEXT NOT NULL DEFAULT 'ENABLED' CHECK (status IN ('ENABLED', 'DISABLED')),
  PRIMARY KEY (owner, name)
);

CREATE TABLE IF NOT EXISTS sim_constraint_column (
  owner           TEXT    NOT NULL,
  constraint_name TEXT    NOT NULL,
  position        INTEGER NOT NULL,
  column_name     TEXT    NOT NULL,
  PRIMARY KEY (owner, constraint_name, position)
);

-- The object type of each object table (its attributes are its columns).
CREATE TABLE IF NOT EXISTS sim_object_table (
  owner      TEXT NOT NULL,
  name       TEXT NOT NULL,
  type_owner TEXT NOT NULL,
  type_name  TEXT NOT NULL,
  PRIMARY KEY (owner, name)
);

-- The partitioning key columns of a range-partitioned table, in key order.
CREATE TABLE IF NOT EXISTS sim_part_key_column (
  owner       TEXT    NOT NULL,
  name        TEXT    NOT NULL,
  position    INTEGER NOT NULL,
  column_name TEXT    NOT NULL,
  PRIMARY KEY (owner, name, position)
);

-- The partitions of a table, in bound order. high_value holds the bound of
-- every partitioning column as the server prints it ("1996, 'EAST'").
-- Extents in bytes.
CREATE TABLE IF NOT EXISTS sim_partition (
  owner           TEXT    NOT NULL,
  table_name      TEXT    NOT NULL,
  name            TEXT    NOT NULL,
  position        INTEGER NOT NULL,
  high_value      TEXT    NOT NULL,
  tablespace      TEXT    NOT NULL DEFAULT 'USERS',
  freelists       INTEGER NOT NULL DEFAULT 1,
  freelist_groups INTEGER NOT NULL DEFAULT 1,
  ini_trans       INTEGER NOT NULL DEFAULT 1,
  max_trans       INTEGER NOT NULL DEFAULT 255,
  initial_extent  INTEGER NOT NULL DEFAULT 10240,
  next_extent     INTEGER NOT NULL DEFAULT 10240,
  min_extents     INTEGER NOT NULL DEFAULT 1,
  max_extents     INTEGER NOT NULL DEFAULT 121,
  pct_increase    INTEGER NOT NULL DEFAULT 0,
  pct_free        INTEGER NOT NULL DEFAULT 10,
  pct_used        INTEGER NOT NULL DEFAULT 40,
  num_rows        TEXT    NOT NULL DEFAULT '',
  blocks          TEXT    NOT NULL DEFAULT '',
  PRIMARY KEY (owner, table_name, name)
);

-- The SALES schema: an owner of objects that nobody logs on as (its
-- password hash matches no password).
INSERT OR IGNORE INTO sim_user (name, password_hash, default_tablespace, temporary_tablespace)
VALUES ('SALES', '!', 'USERS', 'TEMP');

INSERT OR IGNORE INTO sim_segment (owner, name, kind, tablespace, ini_trans, max_trans, initial_extent, next_extent,
                                   min_extents, max_extents, pct_increase, pct_free, pct_used) VALUES
  ('SALES', 'ORDERS', 'TABLE', 'USERS', 1, 255, 10240, 10240, 1, 121, 0, 10, 40),
  ('SALES', 'CUSTOMERS', 'TABLE', 'USERS', 1, 255, 20480, 20480, 1, 121, 50, 10, 40),
  ('SALES', 'ORDERS_PK', 'INDEX', 'USERS', 2, 255, 10240, 10240, 1, 121, 0, 10, 40),
  ('SALES', 'ORDER_HISTORY', 'TABLE', 'USERS', 1, 255, 10240, 10240, 1, 121, 0, 10, 40);

INSERT OR IGNORE INTO sim_table (owner, name, tablespace) VALUES
  ('SALES', 'ORDERS', 'USERS'),
  ('SALES', 'CUSTOMERS', 'USERS'),
  ('SALES', 'ORDER_HISTORY', 'USERS');

INSERT OR IGNORE INTO sim_column (owner, table_name, position, name, datatype, data_length, data_precision, data_scale,
                                  default_value, nullable) VALUES
  ('SALES', 'CUSTOMERS', 1, 'CUSTOMER_ID', 'NUMBER', 22, '10', '0', '', 'N'),
  ('SALES', 'CUSTOMERS', 2, 'NAME', 'VARCHAR2', 80, '', '', '', 'N'),
  ('SALES', 'ORDERS', 1, 'ORDER_ID', 'NUMBER', 22, '10', '0', '', 'N'),
  ('SALES', 'ORDERS', 2, 'CUSTOMER_ID', 'NUMBER', 22, '10', '0', '', 'N'),
  ('SALES', 'ORDERS', 3, 'ORDER_DATE', 'DATE', 7, '', '', 'SYSDATE', 'Y'),
  ('SALES', 'ORDERS', 4, 'NOTES', 'CLOB', 4000, '', '', '', 'Y'),
  ('SALES', 'ORDERS', 5, 'SCAN', 'BLOB', 4000, '', '', '', 'Y'),
  ('SALES', 'ORDER_HISTORY', 1, 'ORDER_YEAR', 'NUMBER', 22, '4', '0', '', 'N'),
  ('SALES', 'ORDER_HISTORY', 2, 'REGION', 'VARCHAR2', 10, '', '', '', 'N'),
  ('SALES', 'ORDER_HISTORY', 3, 'AMOUNT', 'NUMBER', 22, '12', '2', '0', 'Y'),
  ('SALES', 'ORDER_HISTORY', 4, 'CODE', 'CHAR', 3, '', '', '', 'Y');

-- Keys of the tables: a disabled check on ORDERS and a foreign key to CUSTOMERS.
INSERT OR IGNORE INTO sim_constraint (owner, name, table_name, type, check_condition, r_owner, r_constraint,
                                      delete_rule, status) VALUES
  ('SALES', 'CUSTOMERS_PK', 'CUSTOMERS', 'P', '', '', '', 'NO ACTION', 'ENABLED'),
  ('SALES', 'ORDERS_PK', 'ORDERS', 'P', '', '', '', 'NO ACTION', 'ENABLED'),
  ('SALES', 'ORDERS_CUSTOMER_FK', 'ORDERS', 'R', '', 'SALES', 'CUSTOMERS_PK', 'CASCADE', 'ENABLED'),
  ('SALES', 'ORDERS_DATE_CK', 'ORDERS', 'C', 'ORDER_DATE > DATE ''1990-01-01''', '', '', 'NO ACTION', 'DISABLED'),
  ('SALES', 'ORDER_HISTORY_UK', 'ORDER_HISTORY', 'U', '', '', '', 'NO ACTION', 'ENABLED');

INSERT OR IGNORE INTO sim_constraint_column (owner, constraint_name, position, column_name) VALUES
  ('SALES', 'CUSTOMERS_PK', 1, 'CUSTOMER_ID'),
  ('SALES', 'ORDERS_PK', 1, 'ORDER_ID'),
  ('SALES', 'ORDERS_CUSTOMER_FK', 1, 'CUSTOMER_ID'),
  ('SALES', 'ORDER_HISTORY_UK', 1, 'ORDER_YEAR'),
  ('SALES', 'ORDER_HISTORY_UK', 2, 'REGION');

-- ORDER_HISTORY is partitioned by range on (ORDER_YEAR, REGION).
INSERT OR IGNORE INTO sim_part_key_column (owner, name, position, column_name) VALUES
  ('SALES', 'ORDER_HISTORY', 1, 'ORDER_YEAR'),
  ('SALES', 'ORDER_HISTORY', 2, 'REGION');

INSERT OR IGNORE INTO sim_partition (owner, table_name, name, position, high_value, tablespace, initial_extent,
                                     next_extent, num_rows, blocks) VALUES
  ('SALES', 'ORDER_HISTORY', 'P1995', 1, '1996, ''EAST''', 'USERS', 20480, 10240, '1200', '30'),
  ('SALES', 'ORDER_HISTORY', 'P1996', 2, '1997, ''EAST''', 'USERS', 20480, 10240, '', ''),
  ('SALES', 'ORDER_HISTORY', 'PMAX', 3, 'MAXVALUE, MAXVALUE', 'USERS', 10240, 10240, '0', '0');

INSERT OR IGNORE INTO sim_lob (owner, table_name, column_name, segment_name, index_name, chunk, pct_version, cache,
                               logging, in_row) VALUES
  ('SALES', 'ORDERS', 'NOTES', 'SYS_LOB0000004711C00004$$', 'SYS_IL0000004711C00004$$', 2048, 10, 0, 1, 1),
  ('SALES', 'ORDERS', 'SCAN', 'SYS_LOB0000004711C00005$$', 'SYS_IL0000004711C00005$$', 8192, 20, 1, 1, 0);

INSERT OR IGNORE INTO sim_lob_segment (name, owner, kind, tablespace, ini_trans, max_trans, initial_extent,
                                       next_extent, min_extents, max_extents, pct_increase) VALUES
  ('SYS_LOB0000004711C00004$$', 'SALES', 'LOBSEGMENT', 'USERS', 1, 255, 20480, 20480, 1, 121, 0),
  ('SYS_IL0000004711C00004$$', 'SALES', 'LOBINDEX', 'USERS', 2, 255, 10240, 10240, 1, 121, 0),
  ('SYS_LOB0000004711C00005$$', 'SALES', 'LOBSEGMENT', 'USERS', 1, 255, 40960, 40960, 1, 121, 0),
  ('SYS_IL0000004711C00005$$', 'SALES', 'LOBINDEX', 'USERS', 2, 255, 10240, 10240, 1, 121, 0);

-- Object types of the schema: a document with a CLOB body, and a case that
-- holds LOBs of its own and a document.
INSERT OR IGNORE INTO sim_type (owner, name, typecode) VALUES
  ('SALES', 'DOC_T', 'OBJECT'),
  ('SALES', 'CASE_T', 'OBJECT');

INSERT OR IGNORE INTO sim_type_attr (owner, type_name, position, name, attr_type_owner, attr_type_name) VALUES
  ('SALES', 'DOC_T', 1, 'TITLE', '', 'VARCHAR2'),
  ('SALES', 'DOC_T', 2, 'BODY', '', 'CLOB'),
  ('SALES', 'CASE_T', 1, 'SUMMARY', '', 'CLOB'),
  ('SALES', 'CASE_T', 2, 'MAIN', 'SALES', 'DOC_T'),
  ('SALES', 'CASE_T', 3, 'NOTE', '', 'NCLOB');
