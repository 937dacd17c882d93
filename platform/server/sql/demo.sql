-- Contents of a new service database: a release-8 server with a small
-- database. ${DBNAME} is the service name in upper case.

INSERT INTO sim_instance (id, db_name, db_id, state, archive_mode, automatic_archival, release_code,
                          current_change, reset_change, reset_time)
VALUES (1, '${DBNAME}', 1382047461, 'OPEN', 'ARCHIVELOG', 1, 6, 48213, 1, '2026-01-05 09:12:44');

INSERT INTO sim_option (id, name, supported) VALUES
  (0, 'Partitioning', 1),
  (1, 'Objects', 1),
  (4, 'Bitmap indexes', 1),
  (8, 'Incremental backup and recovery', 1),
  (10, 'Parallel backup and recovery', 1);

INSERT INTO sim_parameter (name, value) VALUES
  ('db_name', '${DBNAME}'),
  ('db_block_size', '2048'),
  ('log_archive_start', 'TRUE'),
  ('log_archive_dest', '/u01/app/tamber/admin/${DBNAME}/arch/arch'),
  ('log_archive_format', '%t_%s.dbf'),
  ('control_files', '/u01/app/tamber/data/${DBNAME}/control01.ctl, /u02/app/tamber/data/${DBNAME}/control02.ctl'),
  ('parallel_max_servers', '0'),
  ('parallel_server', 'FALSE');

INSERT INTO sim_controlfile (seq, name) VALUES
  (1, '/u01/app/tamber/data/${DBNAME}/control01.ctl'),
  (2, '/u02/app/tamber/data/${DBNAME}/control02.ctl');

INSERT INTO sim_tablespace (name, status, contents) VALUES
  ('SYSTEM', 'ONLINE', 'PERMANENT'),
  ('USERS', 'ONLINE', 'PERMANENT'),
  ('TEMP', 'ONLINE', 'TEMPORARY');

INSERT INTO sim_datafile (file_id, name, tablespace, status, bytes, used_bytes, checkpoint_change) VALUES
  (1, '/u01/app/tamber/data/${DBNAME}/system01.dbf', 'SYSTEM', 'SYSTEM', 83886080, 61865984, 48190),
  (2, '/u01/app/tamber/data/${DBNAME}/system02.dbf', 'SYSTEM', 'SYSTEM', 20971520, 2097152, 48190),
  (3, '/u01/app/tamber/data/${DBNAME}/users01.dbf', 'USERS', 'ONLINE', 10485760, 3145728, 48190),
  (4, '/u02/app/tamber/data/${DBNAME}/users02.dbf', 'USERS', 'ONLINE', 10485760, 524288, 48190),
  (5, '/u01/app/tamber/data/${DBNAME}/temp01.dbf', 'TEMP', 'ONLINE', 20971520, 0, 48190);

INSERT INTO sim_log_group (group_no, thread, sequence, bytes, status, archived, first_change) VALUES
  (1, 1, 41, 1048576, 'INACTIVE', 'YES', 47102),
  (2, 1, 42, 1048576, 'INACTIVE', 'YES', 47755),
  (3, 1, 43, 1048576, 'CURRENT', 'NO', 48001);

INSERT INTO sim_log_member (group_no, member) VALUES
  (1, '/u01/app/tamber/data/${DBNAME}/redo01a.log'),
  (1, '/u02/app/tamber/data/${DBNAME}/redo01b.log'),
  (2, '/u01/app/tamber/data/${DBNAME}/redo02a.log'),
  (2, '/u02/app/tamber/data/${DBNAME}/redo02b.log'),
  (3, '/u01/app/tamber/data/${DBNAME}/redo03a.log'),
  (3, '/u02/app/tamber/data/${DBNAME}/redo03b.log');

INSERT INTO sim_archived_log (recid, name, thread, sequence, first_change, first_time, next_change, next_time,
                              blocks, block_size) VALUES
  (1, '/u01/app/tamber/admin/${DBNAME}/arch/arch1_38.dbf', 1, 38, 45011, '2026-01-06 08:00:12', 45630, '2026-01-06 14:21:40', 1931, 512),
  (2, '/u01/app/tamber/admin/${DBNAME}/arch/arch1_39.dbf', 1, 39, 45630, '2026-01-06 14:21:40', 46288, '2026-01-07 02:03:19', 2014, 512),
  (3, '/u01/app/tamber/admin/${DBNAME}/arch/arch1_40.dbf', 1, 40, 46288, '2026-01-07 02:03:19', 47102, '2026-01-07 11:47:05', 2040, 512),
  (4, '/u01/app/tamber/admin/${DBNAME}/arch/arch1_41.dbf', 1, 41, 47102, '2026-01-07 11:47:05', 47755, '2026-01-08 06:30:51', 1877, 512),
  (5, '/u01/app/tamber/admin/${DBNAME}/arch/arch1_42.dbf', 1, 42, 47755, '2026-01-08 06:30:51', 48001, '2026-01-08 10:15:33', 702, 512);

-- A small application schema of the operator.
INSERT INTO sim_segment (owner, name, kind, tablespace, initial_extent, next_extent, pct_free, pct_used) VALUES
  ('KYBOPER', 'CUSTOMERS', 'TABLE', 'USERS', 20480, 20480, 10, 40),
  ('KYBOPER', 'ORDERS', 'TABLE', 'USERS', 102400, 51200, 5, 80),
  ('KYBOPER', 'ORDERS_PK', 'INDEX', 'USERS', 40960, 40960, 10, 40),
  ('KYBOPER', 'ADDRESS_BOOK', 'OBJECT TABLE', 'USERS', 10240, 10240, 10, 40);

INSERT INTO sim_type (owner, name, typecode, collection_kind, elem_type_owner, elem_type_name) VALUES
  ('KYBOPER', 'ADDRESS_T', 'OBJECT', '', '', ''),
  ('KYBOPER', 'PHONE_LIST_T', 'COLLECTION', 'TABLE', '', 'VARCHAR2'),
  ('KYBOPER', 'CONTACT_T', 'OBJECT', '', '', '');

INSERT INTO sim_type_attr (owner, type_name, position, name, attr_type_owner, attr_type_name, modifier) VALUES
  ('KYBOPER', 'ADDRESS_T', 1, 'STREET', '', 'VARCHAR2', ''),
  ('KYBOPER', 'ADDRESS_T', 2, 'CITY', '', 'VARCHAR2', ''),
  ('KYBOPER', 'ADDRESS_T', 3, 'ZIP', '', 'NUMBER', ''),
  ('KYBOPER', 'CONTACT_T', 1, 'NAME', '', 'VARCHAR2', ''),
  ('KYBOPER', 'CONTACT_T', 2, 'HOME', 'KYBOPER', 'ADDRESS_T', ''),
  ('KYBOPER', 'CONTACT_T', 3, 'PHONES', 'KYBOPER', 'PHONE_LIST_T', ''),
  ('KYBOPER', 'CONTACT_T', 4, 'REFERRER', 'KYBOPER', 'CONTACT_T', 'REF');

INSERT INTO sim_error (owner, name, kind, sequence, line, position, text) VALUES
  ('KYBOPER', 'CONTACT_T', 'TYPE BODY', 1, 4, 12, 'QMR-00201: identifier ''GREETING'' must be declared');
