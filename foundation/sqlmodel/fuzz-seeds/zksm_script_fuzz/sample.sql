-- the sample script; a ; in a comment ends nothing
CREATE TABLE zs_one (id INTEGER, name VARCHAR(30));
INSERT INTO zs_one VALUES (1, 'a;b'); INSERT INTO zs_one VALUES (2, '-- no comment');
/* a block comment;
   over two lines; */
DROP TABLE zs_missing;
;
INSERT INTO zs_one
  VALUES (3, 'it''s');
