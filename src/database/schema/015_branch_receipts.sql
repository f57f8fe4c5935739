-- Receipts imported from the centre's transfer file are marked, so that a receipt
-- typed by hand is never taken for one, whatever its Atf holds. Atf of an imported
-- receipt is the centre's document key: one import per centre document.
ALTER TABLE Whs_QTYDocHInternal ADD COLUMN IsImported {FLAG} DEFAULT 0
;;
CREATE UNIQUE INDEX ix_Whs_QTYDocHInternal_Imported ON Whs_QTYDocHInternal (Atf) WHERE IsImported = 1
