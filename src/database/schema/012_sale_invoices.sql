-- Sale invoices: the keys that keep two stations from saving one number, and the
-- accounts and reserved rows a first sale needs.

-- One visible number per kind and day among the sale invoices.
CREATE UNIQUE INDEX ux_Whs_QTYDocH_SaleDocNo ON Whs_QTYDocH (TransType, DocDate, DocNo)
    WHERE DocType IS NULL AND TransType IN (2, 3)
;;
-- One voucher per voucher number.
CREATE UNIQUE INDEX ux_tblDocumentH_Code ON tblDocumentH (Code)
;;
-- What a new catalogue needs to sell at once: station 1, an active warehouse, and the
-- three accounts the sale voucher finds by name (the cash box among the groups 1, 9,
-- 10; sales revenue and sales returns among the groups 6, 19, 20).
INSERT INTO Stations (Station_Name) SELECT 'صندوق 1' WHERE NOT EXISTS (SELECT 1 FROM Stations)
;;
INSERT INTO tblWarehouse (Code, Name, ISActive) SELECT 1, 'انبار مرکزي', 1 WHERE NOT EXISTS (SELECT 1 FROM tblWarehouse)
;;
INSERT INTO tblAccountingGroup (Code, ParentCode, Name, IsOpen)
    SELECT 12, 1, 'صندوق', 1 WHERE NOT EXISTS (SELECT 1 FROM tblAccountingGroup WHERE Name = 'صندوق')
;;
INSERT INTO tblAccountingGroup (Code, ParentCode, Name, IsOpen)
    SELECT 61, 6, 'درآمد فروش کالا', 1 WHERE NOT EXISTS (SELECT 1 FROM tblAccountingGroup WHERE Name = 'درآمد فروش کالا')
;;
INSERT INTO tblAccountingGroup (Code, ParentCode, Name, IsOpen)
    SELECT 62, 6, 'برگشت از فروش', 1 WHERE NOT EXISTS (SELECT 1 FROM tblAccountingGroup WHERE Name = 'برگشت از فروش')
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
