-- The rows of the tables, with the partition that holds each ('' for a table
-- without partitions); data is the row's values as text. Run at first start
-- and when a database of an earlier layout is opened, so every statement may
-- run twice.

CREATE TABLE IF NOT EXISTS sim_row (
  id             INTEGER PRIMARY KEY,
  owner          TEXT NOT NULL,
  table_name     TEXT NOT NULL,
  partition_name TEXT NOT NULL DEFAULT '',
  data           TEXT NOT NULL DEFAULT ''
);

-- A few orders of the first two years of SALES.ORDER_HISTORY.
INSERT OR IGNORE INTO sim_row (id, owner, table_name, partition_name, data) VALUES
  (1, 'SALES', 'ORDER_HISTORY', 'P1995', '1995, ''EAST'', 120.50, ''A01'''),
  (2, 'SALES', 'ORDER_HISTORY', 'P1995', '1995, ''EAST'', 80.00, ''A02'''),
  (3, 'SALES', 'ORDER_HISTORY', 'P1995', '1995, ''EAST'', 15.25, ''B01'''),
  (4, 'SALES', 'ORDER_HISTORY', 'P1996', '1996, ''EAST'', 42.00, ''A01'''),
  (5, 'SALES', 'ORDER_HISTORY', 'P1996', '1996, ''EAST'', 9.99, ''C07''');
