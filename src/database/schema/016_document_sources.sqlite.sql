-- A pre-invoice's lines hang on its key; SQLite adds a key column only by rebuilding
-- the table (the rows keep their order).
CREATE TABLE tblPreFactorH_new (
    ID {IDENTITY},
    Code {INT},
    IsTrenchant {FLAG} DEFAULT 0,
    CompanyID {INT},
    DocSum {MONEY},
    Discount {MONEY},
    Note {TEXT}
)
;;
INSERT INTO tblPreFactorH_new (Code, IsTrenchant, CompanyID, DocSum, Discount, Note)
    SELECT Code, IsTrenchant, CompanyID, DocSum, Discount, Note FROM tblPreFactorH ORDER BY rowid
;;
DROP TABLE tblPreFactorH
;;
ALTER TABLE tblPreFactorH_new RENAME TO tblPreFactorH
