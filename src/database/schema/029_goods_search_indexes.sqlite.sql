-- The barcode as the barcode searches compare it; a beginning is a range of it.
CREATE INDEX ix_Goods_EAN_Search ON Goods ((replace(replace(replace(lower(COALESCE(EAN_Code, '')), 'ي', 'ی'), 'ى', 'ی'), 'ك', 'ک')))
;;
-- Name words: a trigram index over the folded name. A search takes its candidates
-- here and keeps its LIKE comparison, which decides.
CREATE VIRTUAL TABLE GoodsNameIndex USING fts5(NameSearch, tokenize = 'trigram')
;;
INSERT INTO GoodsNameIndex (rowid, NameSearch) SELECT ID, replace(replace(replace(lower(COALESCE(Name, '')), 'ي', 'ی'), 'ى', 'ی'), 'ك', 'ک') FROM Goods
;;
CREATE TRIGGER tr_goods_name_index_ins AFTER INSERT ON Goods
BEGIN
    INSERT INTO GoodsNameIndex (rowid, NameSearch) VALUES (NEW.ID, replace(replace(replace(lower(COALESCE(NEW.Name, '')), 'ي', 'ی'), 'ى', 'ی'), 'ك', 'ک'));
END
;;
CREATE TRIGGER tr_goods_name_index_upd AFTER UPDATE OF ID, Name ON Goods
BEGIN
    DELETE FROM GoodsNameIndex WHERE rowid = OLD.ID;
    INSERT INTO GoodsNameIndex (rowid, NameSearch) VALUES (NEW.ID, replace(replace(replace(lower(COALESCE(NEW.Name, '')), 'ي', 'ی'), 'ى', 'ی'), 'ك', 'ک'));
END
;;
CREATE TRIGGER tr_goods_name_index_del AFTER DELETE ON Goods
BEGIN
    DELETE FROM GoodsNameIndex WHERE rowid = OLD.ID;
END
;;
CREATE TRIGGER tr_goods_below_minimum_ins AFTER INSERT ON Goods
BEGIN
    UPDATE Goods SET BelowMinimum = (CASE WHEN EXISTS (SELECT 1 FROM Stock s WHERE s.Barcode = Goods.EAN_Code AND COALESCE(s.Stock, 0) < COALESCE(Goods.G_Min, 0)) THEN 1 ELSE 0 END) WHERE ID = NEW.ID AND BelowMinimum IS NOT (CASE WHEN EXISTS (SELECT 1 FROM Stock s WHERE s.Barcode = Goods.EAN_Code AND COALESCE(s.Stock, 0) < COALESCE(Goods.G_Min, 0)) THEN 1 ELSE 0 END);
END
;;
CREATE TRIGGER tr_goods_below_minimum_upd AFTER UPDATE OF EAN_Code, G_Min ON Goods
BEGIN
    UPDATE Goods SET BelowMinimum = (CASE WHEN EXISTS (SELECT 1 FROM Stock s WHERE s.Barcode = Goods.EAN_Code AND COALESCE(s.Stock, 0) < COALESCE(Goods.G_Min, 0)) THEN 1 ELSE 0 END) WHERE ID = NEW.ID AND BelowMinimum IS NOT (CASE WHEN EXISTS (SELECT 1 FROM Stock s WHERE s.Barcode = Goods.EAN_Code AND COALESCE(s.Stock, 0) < COALESCE(Goods.G_Min, 0)) THEN 1 ELSE 0 END);
END
;;
CREATE TRIGGER tr_stock_below_minimum_ins AFTER INSERT ON Stock
BEGIN
    UPDATE Goods SET BelowMinimum = (CASE WHEN EXISTS (SELECT 1 FROM Stock s WHERE s.Barcode = Goods.EAN_Code AND COALESCE(s.Stock, 0) < COALESCE(Goods.G_Min, 0)) THEN 1 ELSE 0 END) WHERE EAN_Code = NEW.Barcode AND BelowMinimum IS NOT (CASE WHEN EXISTS (SELECT 1 FROM Stock s WHERE s.Barcode = Goods.EAN_Code AND COALESCE(s.Stock, 0) < COALESCE(Goods.G_Min, 0)) THEN 1 ELSE 0 END);
END
;;
CREATE TRIGGER tr_stock_below_minimum_upd AFTER UPDATE OF Barcode, Stock ON Stock
    WHEN NEW.Stock IS NOT OLD.Stock OR NEW.Barcode IS NOT OLD.Barcode
BEGIN
    UPDATE Goods SET BelowMinimum = (CASE WHEN EXISTS (SELECT 1 FROM Stock s WHERE s.Barcode = Goods.EAN_Code AND COALESCE(s.Stock, 0) < COALESCE(Goods.G_Min, 0)) THEN 1 ELSE 0 END) WHERE EAN_Code IN (NEW.Barcode, OLD.Barcode) AND BelowMinimum IS NOT (CASE WHEN EXISTS (SELECT 1 FROM Stock s WHERE s.Barcode = Goods.EAN_Code AND COALESCE(s.Stock, 0) < COALESCE(Goods.G_Min, 0)) THEN 1 ELSE 0 END);
END
;;
CREATE TRIGGER tr_stock_below_minimum_del AFTER DELETE ON Stock
BEGIN
    UPDATE Goods SET BelowMinimum = (CASE WHEN EXISTS (SELECT 1 FROM Stock s WHERE s.Barcode = Goods.EAN_Code AND COALESCE(s.Stock, 0) < COALESCE(Goods.G_Min, 0)) THEN 1 ELSE 0 END) WHERE EAN_Code = OLD.Barcode AND BelowMinimum IS NOT (CASE WHEN EXISTS (SELECT 1 FROM Stock s WHERE s.Barcode = Goods.EAN_Code AND COALESCE(s.Stock, 0) < COALESCE(Goods.G_Min, 0)) THEN 1 ELSE 0 END);
END
