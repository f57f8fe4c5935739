-- Purchase invoices: the reserved purchase accounts and a first warehouse, so a new
-- catalogue can buy at once. Every row is guarded, so a step of another subsystem
-- may insert the same kind of row before this one.

-- Purchases (29) and purchase returns (30), then their parent under the next free ID.
INSERT INTO tblAccountingGroup (ID, Code, ParentCode, Name, IsOpen, Reminder, Behavior, CreditLimit, DebtLimit)
SELECT 29, 6101, 61, 'خريد کالا', 1, 0, 0, 0, 0
WHERE NOT EXISTS (SELECT 1 FROM tblAccountingGroup WHERE ID = 29)
;;
INSERT INTO tblAccountingGroup (ID, Code, ParentCode, Name, IsOpen, Reminder, Behavior, CreditLimit, DebtLimit)
SELECT 30, 6102, 61, 'برگشت از خريد', 1, 0, 0, 0, 0
WHERE NOT EXISTS (SELECT 1 FROM tblAccountingGroup WHERE ID = 30)
;;
INSERT INTO tblAccountingGroup (ID, Code, ParentCode, Name, IsOpen, Reminder, Behavior, CreditLimit, DebtLimit)
SELECT (SELECT MAX(ID) + 1 FROM tblAccountingGroup), 61, 0, 'خريد', 1, 0, 0, 0, 0
WHERE NOT EXISTS (SELECT 1 FROM tblAccountingGroup WHERE Code = 61)
;;
INSERT INTO tblWarehouse (Code, Name, ISActive)
SELECT COALESCE((SELECT MAX(Code) FROM tblWarehouse), 0) + 1, 'انبار مرکزي', 1
WHERE NOT EXISTS (SELECT 1 FROM tblWarehouse WHERE ISActive = 1)
