-- Goods below their minimum stock, flagged on the good itself and kept by triggers on
-- Goods and Stock, so the below-minimum list walks a small index in name order
-- instead of comparing the stock of every good.
ALTER TABLE Goods ADD COLUMN BelowMinimum {FLAG} DEFAULT 0
;;
UPDATE Goods SET BelowMinimum = CASE WHEN EXISTS (SELECT 1 FROM Stock s WHERE s.Barcode = Goods.EAN_Code
    AND COALESCE(s.Stock, 0) < COALESCE(Goods.G_Min, 0)) THEN 1 ELSE 0 END
;;
CREATE INDEX ix_Goods_BelowMinimum ON Goods ((COALESCE(Name, '')), EAN_Code) WHERE BelowMinimum = 1
;;
-- The lists ordered by name read the first rows of this index instead of sorting
-- every good.
CREATE INDEX ix_Goods_NameOrder ON Goods ((COALESCE(Name, '')), EAN_Code)
