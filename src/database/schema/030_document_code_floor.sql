-- The largest code a deleted document header held, per header table: a new document
-- never takes the code of one deleted before it, so an edit window still holding the
-- deleted document finds it gone instead of writing into its successor. Kept by
-- triggers on every deletion.
CREATE TABLE DocumentCodeFloor (TableName VARCHAR(64) NOT NULL PRIMARY KEY, Code {BIGINT} NOT NULL)
;;
INSERT INTO DocumentCodeFloor (TableName, Code) VALUES ('Whs_QTYDocH', 0)
;;
INSERT INTO DocumentCodeFloor (TableName, Code) VALUES ('Whs_QTYDocHInternal', 0)
