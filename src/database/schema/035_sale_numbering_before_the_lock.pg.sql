-- The sale's numbering does before the document lock what needs no lock: its request
-- row goes, its two rows are found (the updates under the lock go straight to them) and
-- the proposed number is raised past the numbers already taken, so under the lock only
-- those taken while it waited are probed. A number taken stays taken, so the number is
-- the one the lock alone would give, unless a deletion frees one while the sale waits:
-- the sale then takes the next free number, as it would have just before the deletion.
CREATE OR REPLACE FUNCTION {SCHEMA}.tr_sale_numbering() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    doc_code BIGINT;
    doc_no BIGINT;
    voucher BIGINT;
    header_row TID;
    voucher_row TID;
BEGIN
    DELETE FROM {SCHEMA}.SaleNumbering WHERE Provisional = NEW.Provisional;
    SELECT ctid INTO header_row FROM {SCHEMA}.Whs_QTYDocH WHERE Code = NEW.Provisional;
    SELECT ctid INTO voucher_row FROM {SCHEMA}.tblDocumentH WHERE ID = NEW.VoucherID;
    doc_no := {SCHEMA}.sp_sale_doc_no(NEW.TransType, NEW.Proposed, NEW.Today, NEW.Day);
    PERFORM set_config('dovrin.stock_counted', 'on', true);
    PERFORM pg_advisory_xact_lock(NEW.DocumentLock);
    doc_code := {SCHEMA}.sp_sale_doc_code(NEW.Lowest);
    doc_no := {SCHEMA}.sp_sale_doc_no(NEW.TransType, doc_no, NEW.Today, NEW.Day);
    PERFORM pg_advisory_xact_lock(NEW.VoucherLock);
    SELECT GREATEST(COALESCE(MAX(Code), 0), 0) + 1 INTO voucher FROM {SCHEMA}.tblDocumentH;
    UPDATE {SCHEMA}.tblDocumentH SET Code = voucher WHERE ctid = voucher_row;
    UPDATE {SCHEMA}.Whs_QTYDocH SET Code = doc_code, DocNo = doc_no::VARCHAR WHERE ctid = header_row;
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
    RETURN NULL;
END
$$
