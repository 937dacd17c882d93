-- Stored code of the schema objects: functions, procedures, packages and
-- package bodies, their source and compile state, with units of the SALES
-- schema. Run at first start and when a database of an earlier layout is
-- opened, so every statement may run twice.
--
-- A unit's source is its text from the keyword on (line 1 holds the header,
-- "PROCEDURE ADD_ORDER ..."); a unit made by the create action keeps its whole
-- text in one row, line 1. The simulator's compile rule: a unit compiles
-- cleanly when its text, without trailing blanks and line ends, ends in ";";
-- otherwise its status is INVALID and it has one error (sim_error) at its
-- last line. A wrapped unit keeps the state it was given.

CREATE TABLE IF NOT EXISTS sim_code (
  owner    TEXT    NOT NULL,
  name     TEXT    NOT NULL,
  kind     TEXT    NOT NULL CHECK (kind IN ('FUNCTION', 'PROCEDURE', 'PACKAGE', 'PACKAGE BODY')),
  created  TEXT    NOT NULL,
  last_ddl TEXT    NOT NULL,
  status   TEXT    NOT NULL CHECK (status IN ('VALID', 'INVALID')),
  wrapped  INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (owner, name, kind)
);

CREATE TABLE IF NOT EXISTS sim_source (
  owner TEXT    NOT NULL,
  name  TEXT    NOT NULL,
  kind  TEXT    NOT NULL,
  line  INTEGER NOT NULL,
  text  TEXT    NOT NULL,
  PRIMARY KEY (owner, name, kind, line),
  FOREIGN KEY (owner, name, kind) REFERENCES sim_code (owner, name, kind) ON DELETE CASCADE
);

INSERT OR IGNORE INTO sim_code (owner, name, kind, created, last_ddl, status, wrapped) VALUES
  ('SALES', 'ADD_ORDER', 'PROCEDURE', '2026-01-05 09:12:00', '2026-01-06 14:30:00', 'VALID', 0),
  ('SALES', 'ORDER_TOTAL', 'FUNCTION', '2026-01-05 09:15:00', '2026-01-07 11:02:10', 'INVALID', 0),
  ('SALES', 'PRICING', 'PACKAGE', '2026-01-05 10:00:00', '2026-01-05 10:00:00', 'VALID', 0),
  ('SALES', 'PRICING', 'PACKAGE BODY', '2026-01-05 10:00:05', '2026-01-05 10:00:05', 'VALID', 1);

INSERT OR IGNORE INTO sim_source (owner, name, kind, line, text) VALUES
  ('SALES', 'ADD_ORDER', 'PROCEDURE', 1, 'PROCEDURE ADD_ORDER (p_customer NUMBER) IS' || char(10)),
  ('SALES', 'ADD_ORDER', 'PROCEDURE', 2, 'BEGIN' || char(10)),
  ('SALES', 'ADD_ORDER', 'PROCEDURE', 3, '  INSERT INTO orders (order_id, customer_id) VALUES (0, p_customer);' || char(10)),
  ('SALES', 'ADD_ORDER', 'PROCEDURE', 4, 'END ADD_ORDER;'),
  ('SALES', 'ORDER_TOTAL', 'FUNCTION', 1, 'FUNCTION ORDER_TOTAL (p_order NUMBER) RETURN NUMBER IS' || char(10)),
  ('SALES', 'ORDER_TOTAL', 'FUNCTION', 2, 'BEGIN' || char(10)),
  ('SALES', 'ORDER_TOTAL', 'FUNCTION', 3, '  RETURN p_order * rate' || char(10)),
  ('SALES', 'ORDER_TOTAL', 'FUNCTION', 4, 'END ORDER_TOTAL'),
  ('SALES', 'PRICING', 'PACKAGE', 1, 'PACKAGE PRICING IS' || char(10)),
  ('SALES', 'PRICING', 'PACKAGE', 2, '  FUNCTION NET (p_gross NUMBER) RETURN NUMBER;' || char(10)),
  ('SALES', 'PRICING', 'PACKAGE', 3, 'END PRICING;'),
  ('SALES', 'PRICING', 'PACKAGE BODY', 1, 'PACKAGE BODY PRICING wrapped' || char(10)),
  ('SALES', 'PRICING', 'PACKAGE BODY', 2, '0' || char(10)),
  ('SALES', 'PRICING', 'PACKAGE BODY', 3, 'a000000 1f 3 9200000 8f2e31c0 4d5e' || char(10));

INSERT OR IGNORE INTO sim_error (owner, name, kind, sequence, line, position, text) VALUES
  ('SALES', 'ORDER_TOTAL', 'FUNCTION', 1, 3, 20, 'QMR-00201: identifier ''RATE'' must be declared'),
  ('SALES', 'ORDER_TOTAL', 'FUNCTION', 2, 4, 16,
   'QMR-00103: Encountered the symbol "end-of-file" when expecting one of the following:' || char(10) || char(10)
   || '   ;');
