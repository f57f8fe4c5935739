-- The barcode as the barcode searches compare it, in an operator class that serves
-- LIKE 'beginning%' under any collation of the database.
CREATE INDEX ix_Goods_EAN_Search ON Goods ((replace(replace(replace(lower(COALESCE(EAN_Code, '')), 'ي', 'ی'), 'ى', 'ی'), 'ك', 'ک')) text_pattern_ops)
;;
-- Name words: a trigram index over the folded name, when pg_trgm can be had. The
-- extension lives in public, outside every catalogue, and is created only when the
-- role may; without it the searches read the same rows without the index.
DO $$
DECLARE
    ops_schema VARCHAR;
BEGIN
    PERFORM pg_advisory_xact_lock(hashtext('dovrin.pg_trgm'));
    BEGIN
        CREATE EXTENSION IF NOT EXISTS pg_trgm SCHEMA public;
    EXCEPTION WHEN OTHERS THEN
        NULL;
    END;
    SELECT n.nspname INTO ops_schema FROM pg_opclass c
        JOIN pg_am a ON a.oid = c.opcmethod JOIN pg_namespace n ON n.oid = c.opcnamespace
        WHERE c.opcname = 'gin_trgm_ops' AND a.amname = 'gin' LIMIT 1;
    IF ops_schema IS NOT NULL THEN
        BEGIN
            EXECUTE format('CREATE INDEX ix_Goods_NameSearch_trgm ON {SCHEMA}.Goods USING gin ((COALESCE(NameSearch, %L)) %I.gin_trgm_ops)', '', ops_schema);
        EXCEPTION WHEN insufficient_privilege THEN
            NULL;
        END;
    END IF;
END
$$
;;
CREATE OR REPLACE FUNCTION {SCHEMA}.tr_goods_below_minimum() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    NEW.BelowMinimum := CASE WHEN EXISTS (SELECT 1 FROM {SCHEMA}.Stock s WHERE s.Barcode = NEW.EAN_Code
        AND COALESCE(s.Stock, 0) < COALESCE(NEW.G_Min, 0)) THEN 1 ELSE 0 END;
    RETURN NEW;
END
$$
;;
CREATE TRIGGER tr_goods_below_minimum BEFORE INSERT OR UPDATE OF EAN_Code, G_Min ON Goods
    FOR EACH ROW EXECUTE FUNCTION {SCHEMA}.tr_goods_below_minimum()
;;
-- One set-based refresh per statement on Stock, so a stock repair of every good costs
-- one join, not a call per row.
CREATE OR REPLACE FUNCTION {SCHEMA}.tr_stock_below_minimum() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    changed VARCHAR[];
BEGIN
    IF TG_OP = 'INSERT' THEN
        changed := ARRAY(SELECT DISTINCT Barcode FROM new_rows WHERE Barcode IS NOT NULL);
    ELSIF TG_OP = 'DELETE' THEN
        changed := ARRAY(SELECT DISTINCT Barcode FROM old_rows WHERE Barcode IS NOT NULL);
    ELSE
        changed := ARRAY(SELECT Barcode FROM new_rows WHERE Barcode IS NOT NULL
                         UNION SELECT Barcode FROM old_rows WHERE Barcode IS NOT NULL);
    END IF;
    UPDATE {SCHEMA}.Goods g SET BelowMinimum = x.Below
    FROM (SELECT g2.ID, CASE WHEN EXISTS (SELECT 1 FROM {SCHEMA}.Stock s WHERE s.Barcode = g2.EAN_Code
                     AND COALESCE(s.Stock, 0) < COALESCE(g2.G_Min, 0)) THEN 1 ELSE 0 END AS Below
          FROM unnest(changed) c(Barcode) JOIN {SCHEMA}.Goods g2 ON g2.EAN_Code = c.Barcode) x
    WHERE g.ID = x.ID AND g.BelowMinimum IS DISTINCT FROM x.Below;
    RETURN NULL;
END
$$
;;
CREATE TRIGGER tr_stock_below_minimum_ins AFTER INSERT ON Stock
    REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION {SCHEMA}.tr_stock_below_minimum()
;;
CREATE TRIGGER tr_stock_below_minimum_upd AFTER UPDATE ON Stock
    REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION {SCHEMA}.tr_stock_below_minimum()
;;
CREATE TRIGGER tr_stock_below_minimum_del AFTER DELETE ON Stock
    REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT EXECUTE FUNCTION {SCHEMA}.tr_stock_below_minimum()
