-- Advanced queues: queue tables, their queues, subscribers and propagation
-- schedules, with a queue table of each payload kind in the SALES schema.
-- Run at first start and when a database of an earlier layout is opened, so
-- every statement may run twice.

-- payload_type RAW or OBJECT; object_type the payload type "OWNER.NAME".
CREATE TABLE IF NOT EXISTS sim_queue_table (
  owner               TEXT    NOT NULL,
  name                TEXT    NOT NULL,
  payload_type        TEXT    NOT NULL CHECK (payload_type IN ('RAW', 'OBJECT')),
  sort_order          TEXT    NOT NULL DEFAULT '',
  multiple_recipients INTEGER NOT NULL DEFAULT 0,
  grouping            INTEGER NOT NULL DEFAULT 0,
  comment             TEXT    NOT NULL DEFAULT '',
  object_type         TEXT    NOT NULL DEFAULT '',
  PRIMARY KEY (owner, name)
);

-- queue_type 1 exception queue, 0 normal; enqueue and dequeue 1 enabled.
CREATE TABLE IF NOT EXISTS sim_queue (
  owner           TEXT    NOT NULL,
  name            TEXT    NOT NULL,
  queue_table     TEXT    NOT NULL,
  queue_type      INTEGER NOT NULL DEFAULT 0,
  max_retries     INTEGER NOT NULL DEFAULT 0,
  retry_delay     INTEGER NOT NULL DEFAULT 0,
  retention       INTEGER NOT NULL DEFAULT 0,
  enqueue_enabled INTEGER NOT NULL DEFAULT 0,
  dequeue_enabled INTEGER NOT NULL DEFAULT 0,
  comment         TEXT    NOT NULL DEFAULT '',
  PRIMARY KEY (owner, name)
);

CREATE TABLE IF NOT EXISTS sim_queue_subscriber (
  owner      TEXT NOT NULL,
  queue_name TEXT NOT NULL,
  name       TEXT NOT NULL,
  address    TEXT NOT NULL DEFAULT '',
  protocol   TEXT NOT NULL DEFAULT '0',
  PRIMARY KEY (owner, queue_name, name, address, protocol)
);

-- destination "AQ$_LOCAL" or a database link; start_time as a date text.
CREATE TABLE IF NOT EXISTS sim_queue_schedule (
  owner       TEXT NOT NULL,
  queue_name  TEXT NOT NULL,
  destination TEXT NOT NULL,
  start_time  TEXT NOT NULL DEFAULT '',
  duration    TEXT NOT NULL DEFAULT '',
  next_time   TEXT NOT NULL DEFAULT '',
  latency     TEXT NOT NULL DEFAULT '60',
  PRIMARY KEY (owner, queue_name, destination)
);

INSERT OR IGNORE INTO sim_queue_table (owner, name, payload_type, sort_order, multiple_recipients, grouping, comment,
                                       object_type) VALUES
  ('SALES', 'ORDERS_QT', 'RAW', 'PRIORITY,ENQ_TIME', 1, 0, 'Order events', ''),
  ('SALES', 'DOCS_QT', 'OBJECT', 'ENQ_TIME', 0, 1, '', 'SALES.DOC_T');

INSERT OR IGNORE INTO sim_segment (owner, name, kind, tablespace, ini_trans, max_trans, initial_extent, next_extent,
                                   min_extents, max_extents, pct_increase, pct_free, pct_used) VALUES
  ('SALES', 'ORDERS_QT', 'TABLE', 'USERS', 1, 255, 10240, 10240, 1, 121, 0, 10, 40),
  ('SALES', 'DOCS_QT', 'TABLE', 'USERS', 1, 255, 10240, 10240, 1, 121, 0, 10, 40);

INSERT OR IGNORE INTO sim_queue (owner, name, queue_table, queue_type, max_retries, retry_delay, retention,
                                 enqueue_enabled, dequeue_enabled, comment) VALUES
  ('SALES', 'ORDERS_Q', 'ORDERS_QT', 0, 5, 60, 0, 1, 1, 'New orders'),
  ('SALES', 'ORDERS_EQ', 'ORDERS_QT', 1, 0, 0, 0, 0, 1, ''),
  ('SALES', 'DOCS_Q', 'DOCS_QT', 0, 0, 0, 3600, 1, 1, '');

INSERT OR IGNORE INTO sim_queue_subscriber (owner, queue_name, name, address, protocol) VALUES
  ('SALES', 'ORDERS_Q', 'BILLING', '', '0'),
  ('SALES', 'ORDERS_Q', 'SHIPPING', 'SALES.SHIP_Q@DEPOT', '0');

INSERT OR IGNORE INTO sim_queue_schedule (owner, queue_name, destination, start_time, duration, next_time, latency)
VALUES ('SALES', 'ORDERS_Q', 'DEPOT', '2024-01-02 03:04:05', '', 'SYSDATE + 1', '60');

-- Payload types whose LOB data lies deeper: an envelope holds a document (a
-- CLOB inside), a pointer only refers to one.
INSERT OR IGNORE INTO sim_type (owner, name, typecode) VALUES
  ('SALES', 'ENVELOPE_T', 'OBJECT'),
  ('SALES', 'POINTER_T', 'OBJECT');

INSERT OR IGNORE INTO sim_type_attr (owner, type_name, position, name, attr_type_owner, attr_type_name, modifier) VALUES
  ('SALES', 'ENVELOPE_T', 1, 'SENDER', '', 'VARCHAR2', ''),
  ('SALES', 'ENVELOPE_T', 2, 'LETTER', 'SALES', 'DOC_T', ''),
  ('SALES', 'POINTER_T', 1, 'LABEL', '', 'VARCHAR2', ''),
  ('SALES', 'POINTER_T', 2, 'TARGET', 'SALES', 'DOC_T', 'REF');
