CREATE TRIGGER tr_goods_name_search_ins AFTER INSERT ON Goods
BEGIN
    UPDATE Goods SET NameSearch = replace(replace(replace(lower(COALESCE(NEW.Name, '')), 'ي', 'ی'), 'ى', 'ی'), 'ك', 'ک') WHERE ID = NEW.ID;
END
;;
CREATE TRIGGER tr_goods_name_search_upd AFTER UPDATE OF Name ON Goods
BEGIN
    UPDATE Goods SET NameSearch = replace(replace(replace(lower(COALESCE(NEW.Name, '')), 'ي', 'ی'), 'ى', 'ی'), 'ك', 'ک') WHERE ID = NEW.ID;
END
