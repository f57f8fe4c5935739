CREATE OR REPLACE FUNCTION {SCHEMA}.tr_goods_name_search() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    NEW.NameSearch := replace(replace(replace(lower(COALESCE(NEW.Name, '')), 'ي', 'ی'), 'ى', 'ی'), 'ك', 'ک');
    RETURN NEW;
END
$$
;;
CREATE TRIGGER tr_goods_name_search BEFORE INSERT OR UPDATE OF Name ON Goods
    FOR EACH ROW EXECUTE FUNCTION {SCHEMA}.tr_goods_name_search()
