-- Below-minimum upkeep after a change of a Stock row: the good's flag can change only
-- when the row changed barcode or crossed the good's minimum.
DROP TRIGGER tr_stock_below_minimum_upd
;;
CREATE TRIGGER tr_stock_below_minimum_upd AFTER UPDATE OF Barcode, Stock ON Stock
    WHEN NEW.Barcode IS NOT OLD.Barcode OR (NEW.Stock IS NOT OLD.Stock AND EXISTS (
        SELECT 1 FROM Goods g WHERE g.EAN_Code = NEW.Barcode
        AND (COALESCE(OLD.Stock, 0) < COALESCE(g.G_Min, 0)) <> (COALESCE(NEW.Stock, 0) < COALESCE(g.G_Min, 0))))
BEGIN
    UPDATE Goods SET BelowMinimum = (CASE WHEN EXISTS (SELECT 1 FROM Stock s WHERE s.Barcode = Goods.EAN_Code AND COALESCE(s.Stock, 0) < COALESCE(Goods.G_Min, 0)) THEN 1 ELSE 0 END) WHERE EAN_Code IN (NEW.Barcode, OLD.Barcode) AND BelowMinimum IS NOT (CASE WHEN EXISTS (SELECT 1 FROM Stock s WHERE s.Barcode = Goods.EAN_Code AND COALESCE(s.Stock, 0) < COALESCE(Goods.G_Min, 0)) THEN 1 ELSE 0 END);
END
