-- Purchase invoices: serial numbers of goods, the reserved purchase accounts and a
-- first warehouse, so a new catalogue can buy at once.

-- Serial numbers of goods tracked unit by unit. Code is the invoice that last took the
-- unit; 1 while pending, and then PendingOwner names the window (station and window
-- key) that recorded it, so a save takes only its own pending rows.
CREATE TABLE IF NOT EXISTS Serial (
    Id {IDENTITY},
    SerialNo {TEXT},
    Ean_Code {TEXT},
    Code {BIGINT},
    ExpireDate {TEXT},
    Note {TEXT},
    PendingOwner {TEXT}
)
;;
CREATE UNIQUE INDEX IF NOT EXISTS ix_Serial_SerialNo ON Serial (SerialNo)
;;
CREATE INDEX IF NOT EXISTS ix_Serial_Ean_Code ON Serial (Ean_Code)
;;
CREATE INDEX IF NOT EXISTS ix_Serial_Code ON Serial (Code)
;;
-- The parent of the purchase accounts, then purchases (29) and purchase returns (30).
INSERT INTO tblAccountingGroup (Code, ParentCode, Name, IsOpen, Reminder, Behavior, CreditLimit, DebtLimit)
SELECT 61, 0, 'خريد', 1, 0, 0, 0, 0
WHERE NOT EXISTS (SELECT 1 FROM tblAccountingGroup WHERE Code = 61)
;;
INSERT INTO tblAccountingGroup (ID, Code, ParentCode, Name, IsOpen, Reminder, Behavior, CreditLimit, DebtLimit)
SELECT 29, 6101, 61, 'خريد کالا', 1, 0, 0, 0, 0
WHERE NOT EXISTS (SELECT 1 FROM tblAccountingGroup WHERE ID = 29)
;;
INSERT INTO tblAccountingGroup (ID, Code, ParentCode, Name, IsOpen, Reminder, Behavior, CreditLimit, DebtLimit)
SELECT 30, 6102, 61, 'برگشت از خريد', 1, 0, 0, 0, 0
WHERE NOT EXISTS (SELECT 1 FROM tblAccountingGroup WHERE ID = 30)
;;
INSERT INTO tblWarehouse (Code, Name, ISActive)
SELECT 1, 'انبار مرکزي', 1
WHERE NOT EXISTS (SELECT 1 FROM tblWarehouse WHERE ISActive = 1)
