-- Sale invoices: the serial numbers waiting for their invoice, the keys that keep two
-- stations from saving one number, and the accounts and reserved rows a first sale needs.

-- Serial numbers of goods; rows entered before their invoice is saved wait under Code 1.
CREATE TABLE IF NOT EXISTS Serial (
    ID {IDENTITY},
    Code {BIGINT},
    EAN_Code {TEXT},
    SerialNo {TEXT}
)
;;
CREATE INDEX IF NOT EXISTS ix_Serial_Code ON Serial (Code)
;;
-- One visible number per kind and day among the sale invoices.
CREATE UNIQUE INDEX ux_Whs_QTYDocH_SaleDocNo ON Whs_QTYDocH (TransType, DocDate, DocNo)
    WHERE DocType IS NULL AND TransType IN (2, 3)
;;
-- One voucher per voucher number.
CREATE UNIQUE INDEX ux_tblDocumentH_Code ON tblDocumentH (Code)
;;
-- Station 1 and an active warehouse.
INSERT INTO Stations (Station_Name) SELECT 'صندوق 1' WHERE NOT EXISTS (SELECT 1 FROM Stations)
;;
INSERT INTO tblWarehouse (Code, Name, ISActive) SELECT 1, 'انبار مرکزي', 1 WHERE NOT EXISTS (SELECT 1 FROM tblWarehouse)
;;
-- The groups the sale lists read (1 current assets, 6 sales) and their accounts:
-- the cash box, sales revenue and sales returns.
INSERT INTO tblAccountingGroup (Code, ParentCode, Name, IsOpen) VALUES (1, 0, 'دارايي هاي جاري', 1)
;;
INSERT INTO tblAccountingGroup (Code, ParentCode, Name, IsOpen) VALUES (101, 1, 'صندوق', 1)
;;
INSERT INTO tblAccountingGroup (Code, ParentCode, Name, IsOpen) VALUES (6, 0, 'فروش', 1)
;;
INSERT INTO tblAccountingGroup (Code, ParentCode, Name, IsOpen) VALUES (601, 6, 'درآمد فروش کالا', 1)
;;
INSERT INTO tblAccountingGroup (Code, ParentCode, Name, IsOpen) VALUES (602, 6, 'برگشت از فروش', 1)

;;
-- Quantities of goods locked against sale (written by DovrinAcc).
CREATE TABLE IF NOT EXISTS ItemLock (
    ID {IDENTITY},
    Ean_Code {TEXT},
    Qty {REAL},
    IsLock {FLAG}
)
;;
-- Pre-invoices prepared in DovrinAcc; IsTrenchant = 1 once a sale used its lines.
CREATE TABLE IF NOT EXISTS tblPreFactorH (
    Code {INT},
    IsTrenchant {FLAG} DEFAULT 0
)
