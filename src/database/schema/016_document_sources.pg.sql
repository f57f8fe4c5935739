-- A pre-invoice's lines hang on its key.
ALTER TABLE tblPreFactorH ADD COLUMN ID {IDENTITY}
