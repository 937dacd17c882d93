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
  ('DBA', 'CREATE TYPE');
