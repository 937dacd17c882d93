-- System privileges and what the predefined roles hold. Run at first start
-- and when a database of an earlier layout is opened, so every statement
-- here may run twice.

-- System privileges ("ALTER SYSTEM", "CREATE TABLE" ...) granted to a user
-- or to a role.
CREATE TABLE IF NOT EXISTS sim_sys_privilege (
  grantee      TEXT NOT NULL,
  privilege    TEXT NOT NULL,
  admin_option TEXT NOT NULL DEFAULT 'NO',
  PRIMARY KEY (grantee, privilege)
);

-- Scratch tables made by the stored-script action, by their owner: only
-- these can be read or dropped through the scratch-table actions.
CREATE TABLE IF NOT EXISTS sim_scratch_table (
  owner   TEXT NOT NULL,
  name    TEXT NOT NULL,
  created TEXT NOT NULL DEFAULT (datetime('now')),
  PRIMARY KEY (owner, name)
);

-- Privileges on tables ("SELECT", "INSERT", "UPDATE", "DELETE", "ALTER")
-- granted to a user, a role or PUBLIC.
CREATE TABLE IF NOT EXISTS sim_tab_privilege (
  grantee    TEXT NOT NULL,
  owner      TEXT NOT NULL,
  table_name TEXT NOT NULL,
  privilege  TEXT NOT NULL,
  grantor    TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (grantee, owner, table_name, privilege)
);

-- The privileges of sim_tab_privilege granted with the grant option: their
-- grantee may grant them on.
CREATE TABLE IF NOT EXISTS sim_tab_grant_option (
  grantee    TEXT NOT NULL,
  owner      TEXT NOT NULL,
  table_name TEXT NOT NULL,
  privilege  TEXT NOT NULL,
  PRIMARY KEY (grantee, owner, table_name, privilege)
);

-- The tables of every schema, for the server's own steps. A table of a
-- user's schema is kept as "OWNER.NAME"; any other is SYSTEM's. STORED_NAME
-- is the name as kept.
DROP VIEW IF EXISTS sim_v_tab_columns;
DROP VIEW IF EXISTS sim_v_user_tab_columns;
DROP VIEW IF EXISTS sim_v_user_tables;
DROP VIEW IF EXISTS sim_v_tables;
DROP VIEW IF EXISTS sim_stored_table;
CREATE VIEW sim_stored_table AS
  SELECT CASE WHEN u.name IS NULL THEN 'SYSTEM' ELSE u.name END AS OWNER,
         upper(CASE WHEN u.name IS NULL THEN m.name ELSE substr(m.name, length(u.name) + 2) END) AS TABLE_NAME,
         m.name AS STORED_NAME
  FROM sqlite_master m LEFT JOIN sim_user u ON instr(m.name, '.') > 0
       AND upper(substr(m.name, 1, instr(m.name, '.') - 1)) = u.name
  WHERE m.type = 'table' AND upper(m.name) NOT LIKE 'SQLITE\_%' ESCAPE '\' AND upper(m.name) NOT LIKE 'SIM\_%' ESCAPE '\';
-- The dictionary views every user reads: the tables the connected user may
-- see (its own, those it holds a privilege on, directly, through a role or
-- as PUBLIC, and every table for a holder of an ANY TABLE privilege), and
-- the user's own tables. The server's own reads (no user yet on the
-- connection) see every table.
CREATE VIEW sim_v_tables AS
  WITH RECURSIVE sim_v_held (name) AS (SELECT sim_session_user() UNION SELECT 'PUBLIC'
    UNION SELECT g.role FROM sim_role_grant g JOIN sim_v_held h ON g.grantee = h.name)
  SELECT t.OWNER, t.TABLE_NAME, t.STORED_NAME FROM (
    SELECT CASE WHEN u.name IS NULL THEN 'SYSTEM' ELSE u.name END AS OWNER,
           upper(CASE WHEN u.name IS NULL THEN m.name ELSE substr(m.name, length(u.name) + 2) END) AS TABLE_NAME,
           m.name AS STORED_NAME
    FROM sqlite_master m LEFT JOIN sim_user u ON instr(m.name, '.') > 0
         AND upper(substr(m.name, 1, instr(m.name, '.') - 1)) = u.name
    WHERE m.type = 'table' AND upper(m.name) NOT LIKE 'SQLITE\_%' ESCAPE '\'
      AND upper(m.name) NOT LIKE 'SIM\_%' ESCAPE '\') t
  WHERE sim_session_user() = ''
     OR t.OWNER = CASE sim_session_user() WHEN 'SYS' THEN 'SYSTEM' ELSE sim_session_user() END
     OR EXISTS (SELECT 1 FROM sim_sys_privilege p JOIN sim_v_held h ON p.grantee = h.name
                WHERE p.privilege IN ('SELECT ANY TABLE', 'INSERT ANY TABLE', 'UPDATE ANY TABLE', 'DELETE ANY TABLE',
                                      'ALTER ANY TABLE', 'DROP ANY TABLE'))
     OR EXISTS (SELECT 1 FROM sim_tab_privilege g JOIN sim_v_held h ON g.grantee = h.name
                WHERE g.owner = t.OWNER AND g.table_name = t.TABLE_NAME);
CREATE VIEW sim_v_user_tables AS
  SELECT TABLE_NAME, STORED_NAME FROM sim_v_tables
  WHERE OWNER = CASE sim_session_user() WHEN 'SYS' THEN 'SYSTEM' ELSE sim_session_user() END;
CREATE VIEW sim_v_user_tab_columns AS
  SELECT t.TABLE_NAME, upper(p.name) AS COLUMN_NAME, p.cid + 1 AS COLUMN_ID, upper(p.type) AS DATA_TYPE
  FROM sim_v_user_tables t, pragma_table_info(t.STORED_NAME) p;
CREATE VIEW sim_v_tab_columns AS
  SELECT t.OWNER, t.TABLE_NAME, upper(p.name) AS COLUMN_NAME, p.cid + 1 AS COLUMN_ID
  FROM sim_v_tables t, pragma_table_info(t.STORED_NAME) p;

INSERT OR IGNORE INTO sim_role (name) VALUES ('CONNECT'), ('RESOURCE'), ('DBA');

INSERT OR IGNORE INTO sim_sys_privilege (grantee, privilege) VALUES
  ('CONNECT', 'CREATE SESSION'),
  ('CONNECT', 'ALTER SESSION'),
  ('CONNECT', 'CREATE TABLE'),
  ('CONNECT', 'CREATE VIEW'),
  ('CONNECT', 'CREATE SEQUENCE'),
  ('CONNECT', 'CREATE SYNONYM'),
  ('RESOURCE', 'CREATE TABLE'),
  ('RESOURCE', 'CREATE CLUSTER'),
  ('RESOURCE', 'CREATE PROCEDURE'),
  ('RESOURCE', 'CREATE SEQUENCE'),
  ('RESOURCE', 'CREATE TRIGGER'),
  ('RESOURCE', 'CREATE TYPE'),
  ('DBA', 'CREATE SESSION'),
  ('DBA', 'ALTER SESSION'),
  ('DBA', 'RESTRICTED SESSION'),
  ('DBA', 'ALTER SYSTEM'),
  ('DBA', 'ALTER DATABASE'),
  ('DBA', 'CREATE TABLESPACE'),
  ('DBA', 'ALTER TABLESPACE'),
  ('DBA', 'MANAGE TABLESPACE'),
  ('DBA', 'DROP TABLESPACE'),
  ('DBA', 'CREATE USER'),
  ('DBA', 'ALTER USER'),
  ('DBA', 'DROP USER'),
  ('DBA', 'CREATE ROLE'),
  ('DBA', 'GRANT ANY PRIVILEGE'),
  ('DBA', 'GRANT ANY ROLE'),
  ('DBA', 'GRANT ANY OBJECT PRIVILEGE'),
  ('DBA', 'CREATE TABLE'),
  ('DBA', 'CREATE ANY TABLE'),
  ('DBA', 'ALTER ANY TABLE'),
  ('DBA', 'DROP ANY TABLE'),
  ('DBA', 'SELECT ANY TABLE'),
  ('DBA', 'CREATE VIEW'),
  ('DBA', 'CREATE SEQUENCE'),
  ('DBA', 'CREATE SYNONYM'),
  ('DBA', 'CREATE CLUSTER'),
  ('DBA', 'CREATE PROCEDURE'),
  ('DBA', 'CREATE TRIGGER'),
  ('DBA', 'CREATE TYPE'),
  ('DBA', 'SELECT ANY DICTIONARY'),
  ('DBA', 'INSERT ANY TABLE'),
  ('DBA', 'UPDATE ANY TABLE'),
  ('DBA', 'DELETE ANY TABLE'),
  ('DBA', 'CREATE ANY VIEW'),
  ('DBA', 'DROP ANY VIEW'),
  ('DBA', 'CREATE ANY INDEX'),
  ('DBA', 'DROP ANY INDEX'),
  ('DBA', 'CREATE ANY TRIGGER'),
  ('DBA', 'DROP ANY TRIGGER'),
  ('DBA', 'CREATE ANY PROCEDURE'),
  ('DBA', 'ALTER ANY PROCEDURE'),
  ('DBA', 'DROP ANY PROCEDURE'),
  ('DBA', 'CREATE ANY SNAPSHOT'),
  ('DBA', 'ALTER ANY SNAPSHOT'),
  ('DBA', 'DROP ANY SNAPSHOT'),
  ('DBA', 'MANAGE ANY QUEUE'),
  ('RESOURCE', 'CREATE VIEW'),
  ('RESOURCE', 'CREATE SNAPSHOT'),
  ('CONNECT', 'CREATE SNAPSHOT'),
  ('DBA', 'CREATE SNAPSHOT'),
  ('DBA', 'CREATE ANY SEQUENCE'),
  ('DBA', 'ALTER ANY SEQUENCE'),
  ('DBA', 'DROP ANY SEQUENCE'),
  ('DBA', 'CREATE ANY SYNONYM'),
  ('DBA', 'DROP ANY SYNONYM'),
  ('DBA', 'ALTER ANY TRIGGER'),
  ('DBA', 'CREATE PUBLIC SYNONYM'),
  ('DBA', 'DROP PUBLIC SYNONYM'),
  ('DBA', 'CREATE PUBLIC DATABASE LINK'),
  ('DBA', 'DROP PUBLIC DATABASE LINK');
