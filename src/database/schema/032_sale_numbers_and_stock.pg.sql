-- A sale writes its voucher and header under a provisional key (a negative Code
-- unique to the transaction), counts its own stock, and asks for its numbers with a
-- row of SaleNumbering that carries its lines. The numbers are taken and the lines
-- written when the transaction commits (a deferred trigger), so the numbering locks
-- are held for the commit alone. Rows under a negative Code, and rows moved or
-- written while dovrin.stock_counted is on, record no stock change: their writer has
-- counted them.
CREATE OR REPLACE FUNCTION {SCHEMA}.tr_doc_lines_stock() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF current_setting('dovrin.stock_counted', true) = 'on' THEN
        RETURN NULL;
    END IF;
    IF (TG_OP = 'INSERT' AND NEW.Code < 0) OR (TG_OP = 'DELETE' AND OLD.Code < 0) THEN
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
    IF current_setting('dovrin.stock_counted', true) = 'on' THEN
        RETURN NULL;
    END IF;
    IF (TG_OP = 'INSERT' AND NEW.Code < 0) OR (TG_OP = 'DELETE' AND OLD.Code < 0) THEN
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
-- A saved sale is found by its voucher after the commit.
CREATE INDEX ix_Whs_QTYDocH_DocumentHID ON Whs_QTYDocH (DocumentHID)
;;
-- One row per sale waiting for its numbers; it lives only inside its transaction.
CREATE TABLE SaleNumbering (
    Provisional BIGINT NOT NULL PRIMARY KEY,
    DocumentLock BIGINT NOT NULL,
    VoucherLock BIGINT NOT NULL,
    VoucherID BIGINT NOT NULL,
    TransType SMALLINT NOT NULL,
    Proposed BIGINT NOT NULL,
    Today VARCHAR NOT NULL,
    Day VARCHAR NOT NULL,
    Lowest BIGINT NOT NULL,
    Serials BOOLEAN NOT NULL,
    Baskets BOOLEAN NOT NULL,
    Card BOOLEAN NOT NULL,
    Barcodes VARCHAR[] NOT NULL,
    Quantities DOUBLE PRECISION[] NOT NULL,
    Fees NUMERIC[] NOT NULL,
    Prices NUMERIC[] NOT NULL,
    Salers INTEGER[] NOT NULL,
    Taxes DOUBLE PRECISION[] NOT NULL
)
;;
-- The next document Code: above every Code stored or deleted, and at least p_lowest
-- (the caller holds the document lock; a provisional Code is negative).
CREATE OR REPLACE FUNCTION {SCHEMA}.sp_sale_doc_code(p_lowest BIGINT) RETURNS BIGINT LANGUAGE plpgsql AS $$
DECLARE
    doc_code BIGINT;
BEGIN
    SELECT GREATEST(COALESCE(MAX(c), 0), 0) + 1 INTO doc_code FROM (SELECT MAX(Code) AS c FROM {SCHEMA}.Whs_QTYDocH
        UNION ALL SELECT Code AS c FROM {SCHEMA}.DocumentCodeFloor WHERE TableName = 'Whs_QTYDocH') AS codes;
    RETURN GREATEST(doc_code, p_lowest);
END
$$
;;
-- The proposed number raised past those taken for the kind on the day.
CREATE OR REPLACE FUNCTION {SCHEMA}.sp_sale_doc_no(p_trans_type SMALLINT, p_proposed BIGINT, p_today VARCHAR,
                                                   p_day VARCHAR) RETURNS BIGINT LANGUAGE plpgsql AS $$
DECLARE
    doc_no BIGINT := p_proposed;
BEGIN
    WHILE EXISTS (SELECT 1 FROM {SCHEMA}.Whs_QTYDocH WHERE TransType = p_trans_type AND DocType IS NULL
                  AND DocNo = doc_no::VARCHAR AND (DocDate = p_today OR DocDate = p_day)) LOOP
        doc_no := doc_no + 1;
    END LOOP;
    RETURN doc_no;
END
$$
;;
-- Under the document lock the document's Code and number, under the voucher lock the
-- voucher's Code; then the provisional rows take them and the lines are written.
CREATE OR REPLACE FUNCTION {SCHEMA}.tr_sale_numbering() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    doc_code BIGINT;
    doc_no BIGINT;
    voucher BIGINT;
BEGIN
    PERFORM pg_advisory_xact_lock(NEW.DocumentLock);
    doc_code := {SCHEMA}.sp_sale_doc_code(NEW.Lowest);
    doc_no := {SCHEMA}.sp_sale_doc_no(NEW.TransType, NEW.Proposed, NEW.Today, NEW.Day);
    PERFORM pg_advisory_xact_lock(NEW.VoucherLock);
    SELECT GREATEST(COALESCE(MAX(Code), 0), 0) + 1 INTO voucher FROM {SCHEMA}.tblDocumentH;
    UPDATE {SCHEMA}.tblDocumentH SET Code = voucher WHERE ID = NEW.VoucherID;
    PERFORM set_config('dovrin.stock_counted', 'on', true);
    UPDATE {SCHEMA}.Whs_QTYDocH SET Code = doc_code, DocNo = doc_no::VARCHAR WHERE Code = NEW.Provisional;
    INSERT INTO {SCHEMA}.Whs_QTYDocD (Code, EAN_Code, Qty, Fee, Price, UserID, TaxValue)
        SELECT doc_code, l.b, l.q, l.f, l.p, l.u, l.t
        FROM unnest(NEW.Barcodes, NEW.Quantities, NEW.Fees, NEW.Prices, NEW.Salers, NEW.Taxes)
             WITH ORDINALITY AS l (b, q, f, p, u, t, n)
        ORDER BY l.n;
    PERFORM set_config('dovrin.stock_counted', 'off', true);
    IF NEW.Serials THEN
        UPDATE {SCHEMA}.Serial SET Code = doc_code WHERE Code = NEW.Provisional;
    END IF;
    IF NEW.Baskets THEN
        UPDATE {SCHEMA}.ScaleBasket SET DocHCode = doc_code WHERE DocHCode = NEW.Provisional;
    END IF;
    IF NEW.Card THEN
        UPDATE {SCHEMA}.tblGiftCardItem SET DocHCode = doc_code WHERE DocHCode = NEW.Provisional;
    END IF;
    DELETE FROM {SCHEMA}.SaleNumbering WHERE Provisional = NEW.Provisional;
    RETURN NULL;
END
$$
;;
CREATE CONSTRAINT TRIGGER tr_sale_numbering AFTER INSERT ON SaleNumbering DEFERRABLE INITIALLY DEFERRED
    FOR EACH ROW EXECUTE FUNCTION {SCHEMA}.tr_sale_numbering()
;;
DROP FUNCTION {SCHEMA}.sp_number_sale_document(BIGINT, BIGINT, BIGINT, BIGINT, SMALLINT, BIGINT, VARCHAR, VARCHAR,
                                               BIGINT, BOOLEAN, BOOLEAN, BIGINT)
