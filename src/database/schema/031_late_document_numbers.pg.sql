-- A sale writes its rows under a provisional key (a negative Code unique to the
-- transaction) and takes its numbers in one call at the end, so the numbering locks
-- are held for that call and the commit only. Moving the header and its lines to
-- the final Code together changes no stock: the stock triggers skip that move.
CREATE OR REPLACE FUNCTION {SCHEMA}.tr_doc_lines_stock() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP = 'UPDATE' AND current_setting('dovrin.rekeying', true) = 'on' THEN
        RETURN NULL;
    END IF;
    IF TG_OP IN ('UPDATE', 'DELETE') THEN
        INSERT INTO {SCHEMA}.StockChanges (Barcode, QtyIn, QtyOut)
        SELECT OLD.EAN_Code, CASE WHEN h.TransType IN (1, 3) THEN -COALESCE(OLD.Qty, 0) ELSE 0 END, CASE WHEN h.TransType IN (2, 4) THEN -COALESCE(OLD.Qty, 0) ELSE 0 END
        FROM {SCHEMA}.Whs_QTYDocH h WHERE h.Code = OLD.Code AND h.TransType IN (1, 2, 3, 4) AND h.DocType IS NULL;
    END IF;
    IF TG_OP IN ('UPDATE', 'INSERT') THEN
        INSERT INTO {SCHEMA}.StockChanges (Barcode, QtyIn, QtyOut)
        SELECT NEW.EAN_Code, CASE WHEN h.TransType IN (1, 3) THEN COALESCE(NEW.Qty, 0) ELSE 0 END, CASE WHEN h.TransType IN (2, 4) THEN COALESCE(NEW.Qty, 0) ELSE 0 END
        FROM {SCHEMA}.Whs_QTYDocH h WHERE h.Code = NEW.Code AND h.TransType IN (1, 2, 3, 4) AND h.DocType IS NULL;
    END IF;
    RETURN NULL;
END
$$
;;
CREATE OR REPLACE FUNCTION {SCHEMA}.tr_doc_head_stock() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP = 'UPDATE' AND current_setting('dovrin.rekeying', true) = 'on' THEN
        RETURN NULL;
    END IF;
    IF TG_OP IN ('UPDATE', 'DELETE') THEN
        INSERT INTO {SCHEMA}.StockChanges (Barcode, QtyIn, QtyOut)
        SELECT d.EAN_Code, CASE WHEN OLD.TransType IN (1, 3) THEN -COALESCE(d.Qty, 0) ELSE 0 END, CASE WHEN OLD.TransType IN (2, 4) THEN -COALESCE(d.Qty, 0) ELSE 0 END
        FROM {SCHEMA}.Whs_QTYDocD d WHERE d.Code = OLD.Code AND OLD.TransType IN (1, 2, 3, 4) AND OLD.DocType IS NULL;
    END IF;
    IF TG_OP IN ('UPDATE', 'INSERT') THEN
        INSERT INTO {SCHEMA}.StockChanges (Barcode, QtyIn, QtyOut)
        SELECT d.EAN_Code, CASE WHEN NEW.TransType IN (1, 3) THEN COALESCE(d.Qty, 0) ELSE 0 END, CASE WHEN NEW.TransType IN (2, 4) THEN COALESCE(d.Qty, 0) ELSE 0 END
        FROM {SCHEMA}.Whs_QTYDocD d WHERE d.Code = NEW.Code AND NEW.TransType IN (1, 2, 3, 4) AND NEW.DocType IS NULL;
    END IF;
    RETURN NULL;
END
$$
;;
-- Under the document lock: the next Code (above every deleted one and at least
-- p_lowest), the proposed number raised past those taken for the kind on the day;
-- under the voucher lock: the voucher's Code. Then the provisional rows take them.
CREATE OR REPLACE FUNCTION {SCHEMA}.sp_number_sale_document(
    p_provisional BIGINT, p_document_lock BIGINT, p_voucher_lock BIGINT, p_voucher_id BIGINT,
    p_trans_type SMALLINT, p_proposed BIGINT, p_today VARCHAR, p_day VARCHAR, p_lowest BIGINT,
    p_serials BOOLEAN, p_baskets BOOLEAN, p_card_item BIGINT,
    OUT doc_code BIGINT, OUT doc_no BIGINT) LANGUAGE plpgsql AS $$
DECLARE
    v_voucher BIGINT;
BEGIN
    PERFORM pg_advisory_xact_lock(p_document_lock);
    SELECT COALESCE(MAX(c), 0) + 1 INTO doc_code FROM (SELECT MAX(Code) AS c FROM {SCHEMA}.Whs_QTYDocH WHERE Code <> p_provisional UNION ALL
        SELECT Code AS c FROM {SCHEMA}.DocumentCodeFloor WHERE TableName = 'Whs_QTYDocH') AS codes;
    IF doc_code < p_lowest THEN
        doc_code := p_lowest;
    END IF;
    doc_no := p_proposed;
    WHILE EXISTS (SELECT 1 FROM {SCHEMA}.Whs_QTYDocH WHERE TransType = p_trans_type AND DocType IS NULL
                  AND DocNo = doc_no::VARCHAR AND (DocDate = p_today OR DocDate = p_day)) LOOP
        doc_no := doc_no + 1;
    END LOOP;
    PERFORM pg_advisory_xact_lock(p_voucher_lock);
    SELECT COALESCE(MAX(Code), 0) + 1 INTO v_voucher FROM {SCHEMA}.tblDocumentH WHERE ID <> p_voucher_id;
    UPDATE {SCHEMA}.tblDocumentH SET Code = v_voucher WHERE ID = p_voucher_id;
    PERFORM set_config('dovrin.rekeying', 'on', true);
    UPDATE {SCHEMA}.Whs_QTYDocH SET Code = doc_code, DocNo = doc_no::VARCHAR WHERE Code = p_provisional;
    UPDATE {SCHEMA}.Whs_QTYDocD SET Code = doc_code WHERE Code = p_provisional;
    PERFORM set_config('dovrin.rekeying', 'off', true);
    IF p_serials THEN
        UPDATE {SCHEMA}.Serial SET Code = doc_code WHERE Code = p_provisional;
    END IF;
    IF p_baskets THEN
        UPDATE {SCHEMA}.ScaleBasket SET DocHCode = doc_code WHERE DocHCode = p_provisional;
    END IF;
    IF p_card_item <> 0 THEN
        UPDATE {SCHEMA}.tblGiftCardItem SET DocHCode = doc_code WHERE ID = p_card_item;
    END IF;
END
$$
;;
-- Below-minimum upkeep after a change of Stock: a good's flag can change only where
-- the number of its stock rows under its minimum changed (or a row changed barcode);
-- only those goods are looked at again, through the barcode index.
CREATE OR REPLACE FUNCTION {SCHEMA}.tr_stock_below_minimum() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    changed VARCHAR[];
BEGIN
    IF TG_OP = 'INSERT' THEN
        changed := ARRAY(SELECT DISTINCT Barcode FROM new_rows WHERE Barcode IS NOT NULL);
    ELSIF TG_OP = 'DELETE' THEN
        changed := ARRAY(SELECT DISTINCT Barcode FROM old_rows WHERE Barcode IS NOT NULL);
    ELSE
        changed := ARRAY(
            SELECT r.Barcode FROM (SELECT Barcode, Stock, 1 AS side FROM new_rows
                                   UNION ALL SELECT Barcode, Stock, -1 FROM old_rows) r
            JOIN {SCHEMA}.Goods g ON g.EAN_Code = r.Barcode
            GROUP BY r.Barcode
            HAVING SUM(r.side) <> 0
                OR SUM(CASE WHEN COALESCE(r.Stock, 0) < COALESCE(g.G_Min, 0) THEN r.side ELSE 0 END) <> 0);
    END IF;
    IF cardinality(changed) = 0 THEN
        RETURN NULL;
    END IF;
    UPDATE {SCHEMA}.Goods g SET BelowMinimum = x.Below
    FROM (SELECT g2.ID, CASE WHEN EXISTS (SELECT 1 FROM {SCHEMA}.Stock s WHERE s.Barcode = g2.EAN_Code
                     AND COALESCE(s.Stock, 0) < COALESCE(g2.G_Min, 0)) THEN 1 ELSE 0 END AS Below
          FROM {SCHEMA}.Goods g2 WHERE g2.EAN_Code = ANY (changed)) x
    WHERE g.ID = x.ID AND g.BelowMinimum IS DISTINCT FROM x.Below;
    RETURN NULL;
END
$$
;;
-- The minimum beside the barcode, so that check reads the index alone.
CREATE INDEX ix_Goods_EAN_Code_Min ON Goods (EAN_Code) INCLUDE (G_Min)
