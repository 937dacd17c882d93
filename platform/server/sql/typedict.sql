-- Object types of the schema objects: the text of a type's specification and
-- body, its methods with their parameters and purity pragmas, and the sizes
-- of its attributes' datatypes; and KYBOPER's type STAFF_T. Run at first
-- start and when a database of an earlier layout is opened, so every
-- statement may run twice.
--
-- The simulator's compile rule: a specification compiles when it can be read
-- (sim_type) and every user-defined datatype it names exists; else it has
-- one error (sim_error, kind TYPE) per datatype missing, or the reading's.
-- The type statements record what the specification declares; an alteration
-- that does not compile changes nothing but the errors.

CREATE TABLE IF NOT EXISTS sim_type_source (
  owner TEXT    NOT NULL,
  name  TEXT    NOT NULL,
  kind  TEXT    NOT NULL CHECK (kind IN ('TYPE', 'TYPE BODY')),
  line  INTEGER NOT NULL,
  text  TEXT    NOT NULL,
  PRIMARY KEY (owner, name, kind, line),
  FOREIGN KEY (owner, name) REFERENCES sim_type (owner, name) ON DELETE CASCADE
);

-- kind FUNCTION or PROCEDURE; flavour PUBLIC, MAP or ORDER; the pragmas TRUE or FALSE.
CREATE TABLE IF NOT EXISTS sim_type_method (
  owner     TEXT    NOT NULL,
  type_name TEXT    NOT NULL,
  method_no INTEGER NOT NULL,
  name      TEXT    NOT NULL,
  kind      TEXT    NOT NULL CHECK (kind IN ('FUNCTION', 'PROCEDURE')),
  flavour   TEXT    NOT NULL DEFAULT 'PUBLIC',
  ret_owner TEXT    NOT NULL DEFAULT '',
  ret_name  TEXT    NOT NULL DEFAULT '',
  ret_ref   TEXT    NOT NULL DEFAULT '',
  wnds      TEXT    NOT NULL DEFAULT 'FALSE',
  wnps      TEXT    NOT NULL DEFAULT 'FALSE',
  rnds      TEXT    NOT NULL DEFAULT 'FALSE',
  rnps      TEXT    NOT NULL DEFAULT 'FALSE',
  PRIMARY KEY (owner, type_name, method_no),
  FOREIGN KEY (owner, type_name) REFERENCES sim_type (owner, name) ON DELETE CASCADE
);

CREATE TABLE IF NOT EXISTS sim_type_param (
  owner      TEXT    NOT NULL,
  type_name  TEXT    NOT NULL,
  method_no  INTEGER NOT NULL,
  position   INTEGER NOT NULL,
  name       TEXT    NOT NULL,
  mode       TEXT    NOT NULL DEFAULT 'IN',
  param_type_owner TEXT NOT NULL DEFAULT '',
  param_type_name  TEXT NOT NULL,
  ref        TEXT    NOT NULL DEFAULT '',
  PRIMARY KEY (owner, type_name, method_no, position),
  FOREIGN KEY (owner, type_name, method_no) REFERENCES sim_type_method (owner, type_name, method_no) ON DELETE CASCADE
);

-- Length (or for NUMBER, NUMERIC, DECIMAL and DEC precision and scale) of an attribute's datatype.
CREATE TABLE IF NOT EXISTS sim_type_attr_size (
  owner     TEXT    NOT NULL,
  type_name TEXT    NOT NULL,
  position  INTEGER NOT NULL,
  length    TEXT    NOT NULL DEFAULT '',
  precision TEXT    NOT NULL DEFAULT '',
  scale     TEXT    NOT NULL DEFAULT '',
  PRIMARY KEY (owner, type_name, position),
  FOREIGN KEY (owner, type_name, position) REFERENCES sim_type_attr (owner, type_name, position) ON DELETE CASCADE
);

-- The specification a type statement is recording (empty between statements).
CREATE TABLE IF NOT EXISTS sim_type_pending (
  owner TEXT NOT NULL,
  name  TEXT NOT NULL,
  spec  TEXT NOT NULL
);

INSERT OR IGNORE INTO sim_sys_privilege (grantee, privilege) VALUES
  ('DBA', 'CREATE ANY TYPE'),
  ('DBA', 'ALTER ANY TYPE'),
  ('DBA', 'DROP ANY TYPE');

-- KYBOPER's staff: two attributes, a function with parameters and pragmas,
-- a MAP function, and the body of both.
INSERT OR IGNORE INTO sim_type (owner, name, typecode) VALUES ('KYBOPER', 'STAFF_T', 'OBJECT');

INSERT OR IGNORE INTO sim_type_attr (owner, type_name, position, name, attr_type_owner, attr_type_name, modifier) VALUES
  ('KYBOPER', 'STAFF_T', 1, 'SNAME', '', 'VARCHAR2', ''),
  ('KYBOPER', 'STAFF_T', 2, 'PAY', '', 'NUMBER', '');

INSERT OR IGNORE INTO sim_type_attr_size (owner, type_name, position, length, precision, scale) VALUES
  ('KYBOPER', 'STAFF_T', 1, '30', '', ''),
  ('KYBOPER', 'STAFF_T', 2, '', '8', '2');

INSERT OR IGNORE INTO sim_type_method (owner, type_name, method_no, name, kind, flavour, ret_owner, ret_name, ret_ref,
  wnds, wnps, rnds, rnps) VALUES
  ('KYBOPER', 'STAFF_T', 1, 'BONUS', 'FUNCTION', 'PUBLIC', '', 'NUMBER', '', 'TRUE', 'TRUE', 'FALSE', 'FALSE'),
  ('KYBOPER', 'STAFF_T', 2, 'UNIT', 'FUNCTION', 'MAP', '', 'NUMBER', '', 'FALSE', 'FALSE', 'FALSE', 'FALSE');

INSERT OR IGNORE INTO sim_type_param (owner, type_name, method_no, position, name, mode, param_type_owner,
  param_type_name, ref) VALUES
  ('KYBOPER', 'STAFF_T', 1, 1, 'UNITNO', 'IN', '', 'NUMBER', ''),
  ('KYBOPER', 'STAFF_T', 1, 2, 'BOSS', 'IN', 'KYBOPER', 'STAFF_T', 'REF');

INSERT OR IGNORE INTO sim_type_source (owner, name, kind, line, text) VALUES
  ('KYBOPER', 'STAFF_T', 'TYPE', 1, 'TYPE "KYBOPER"."STAFF_T" AS OBJECT (SNAME VARCHAR2(30), PAY NUMBER(8, 2), '
   || 'MEMBER FUNCTION BONUS (UNITNO IN NUMBER, BOSS IN REF KYBOPER.STAFF_T) RETURN NUMBER, '
   || 'PRAGMA RESTRICT_REFERENCES (BONUS,WNDS,WNPS), MAP MEMBER FUNCTION UNIT RETURN NUMBER)'),
  ('KYBOPER', 'STAFF_T', 'TYPE BODY', 1, 'TYPE BODY STAFF_T AS' || char(10)),
  ('KYBOPER', 'STAFF_T', 'TYPE BODY', 2,
   '  MEMBER FUNCTION BONUS (UNITNO IN NUMBER, BOSS IN REF KYBOPER.STAFF_T) RETURN NUMBER IS' || char(10)),
  ('KYBOPER', 'STAFF_T', 'TYPE BODY', 3, '  BEGIN RETURN PAY * UNITNO / 100; END;' || char(10)),
  ('KYBOPER', 'STAFF_T', 'TYPE BODY', 4, '  MAP MEMBER FUNCTION UNIT RETURN NUMBER IS BEGIN RETURN PAY; END;' || char(10)),
  ('KYBOPER', 'STAFF_T', 'TYPE BODY', 5, 'END;');
