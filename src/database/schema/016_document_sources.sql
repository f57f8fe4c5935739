-- The documents whose lines a new document may copy and that DovrinAcc writes: the
-- pre-invoices' header values and lines, and the warehouse requests of the branches.
ALTER TABLE tblPreFactorH ADD COLUMN CompanyID {INT}
;;
ALTER TABLE tblPreFactorH ADD COLUMN DocSum {MONEY}
;;
ALTER TABLE tblPreFactorH ADD COLUMN Discount {MONEY}
;;
ALTER TABLE tblPreFactorH ADD COLUMN Note {TEXT}
;;
-- Lines of a pre-invoice (PreFactorHID = tblPreFactorH.ID).
CREATE TABLE IF NOT EXISTS tblPreFactorD (
    ID {IDENTITY},
    PreFactorHID {INT},
    Ean_Code {TEXT},
    Qty {REAL},
    Price {MONEY}
)
;;
CREATE INDEX IF NOT EXISTS ix_tblPreFactorD_PreFactorHID ON tblPreFactorD (PreFactorHID)
;;
-- A branch's request for goods from the warehouse; its lines are found by the branch
-- and the request's Code.
CREATE TABLE IF NOT EXISTS RequestH (
    BranchCode {INT},
    Code {INT},
    DocNo {TEXT},
    DocDate {TEXT},
    DocType {SMALLINT},
    Note {TEXT}
)
;;
CREATE INDEX IF NOT EXISTS ix_RequestH_DocType_DocNo ON RequestH (DocType, DocNo)
;;
CREATE TABLE IF NOT EXISTS RequestD (
    ID {IDENTITY},
    BranchCode {INT},
    RequestCode {INT},
    Ean_Code {TEXT},
    Qty {REAL}
)
;;
CREATE INDEX IF NOT EXISTS ix_RequestD_Request ON RequestD (BranchCode, RequestCode)
