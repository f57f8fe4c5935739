-- A sale's voucher header and document header are written once, with their numbers,
-- when the transaction commits: the request row carries them with the lines. Before
-- the commit the sale writes only what needs no number (the voucher's lines under
-- the voucher's ID, its stock); under the numbering locks only the numbered rows go
-- in, with no earlier version to find and replace.
DROP TABLE SaleNumbering
;;
-- Its rows live only inside their transaction: nothing of it needs the log.
CREATE UNLOGGED TABLE SaleNumbering (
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
    VoucherDate {TEXT},
    VoucherTime {TEXT},
    VoucherUserID {INT},
    CompanyID {INT},
    DocDate {TEXT},
    UserID {INT},
    DocSum {MONEY},
    Discount {MONEY},
    DocTime {TEXT},
    Sarbar {MONEY},
    ReceivedPrice {MONEY},
    StationID {INT},
    Note {TEXT},
    SalesType {SMALLINT},
    ShiftCode {INT},
    PayType {INT},
    WarehouseCode {INT},
    DiscountTypeId {INT},
    CarId {INT},
    Transporter {TEXT},
    KilometerEntry {REAL},
    Base {TEXT},
    ReturnCauseId {INT},
    OverheadID {INT},
    Barcodes VARCHAR[] NOT NULL,
    Quantities DOUBLE PRECISION[] NOT NULL,
    Fees NUMERIC[] NOT NULL,
    Prices NUMERIC[] NOT NULL,
    Salers INTEGER[] NOT NULL,
    Taxes DOUBLE PRECISION[] NOT NULL,
    -- The header's own key, checked when the request is written.
    CONSTRAINT FK_SaleNumbering_Stations FOREIGN KEY (StationID) REFERENCES Stations (ID)
)
;;
-- The proposed number raised past those taken for the kind on the day, one number
-- at a time.
CREATE OR REPLACE FUNCTION {SCHEMA}.sp_sale_doc_no_one_by_one(p_trans_type SMALLINT, p_proposed BIGINT,
                                                              p_today VARCHAR, p_day VARCHAR)
    RETURNS BIGINT LANGUAGE plpgsql AS $$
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
-- The proposed number raised past those taken for the kind on the day. The numbers
-- taken from the proposed one on are read from the end of the kind and day's index
-- at once: when they run on without a hole the next is the one after the last;
-- otherwise, and past the index's 18 digits, they are looked at one by one.
CREATE OR REPLACE FUNCTION {SCHEMA}.sp_sale_doc_no(p_trans_type SMALLINT, p_proposed BIGINT, p_today VARCHAR,
                                                   p_day VARCHAR) RETURNS BIGINT LANGUAGE plpgsql AS $$
DECLARE
    taken BIGINT;
    last_taken BIGINT;
BEGIN
    IF p_proposed < 0 OR p_proposed >= 100000000000000000 THEN
        RETURN {SCHEMA}.sp_sale_doc_no_one_by_one(p_trans_type, p_proposed, p_today, p_day);
    END IF;
    SELECT COUNT(DISTINCT t.n), MAX(t.n) INTO taken, last_taken FROM (
        SELECT (CASE WHEN (TRIM(DocNo) ~ '^[0-9]{1,18}$') THEN CAST(TRIM(DocNo) AS BIGINT) END) AS n, DocNo
        FROM {SCHEMA}.Whs_QTYDocH
        WHERE TransType = p_trans_type AND DocType IS NULL AND DocDate IN (p_today, p_day)
          AND (CASE WHEN (TRIM(DocNo) ~ '^[0-9]{1,18}$') THEN CAST(TRIM(DocNo) AS BIGINT) END) >= p_proposed) AS t
    WHERE t.DocNo = t.n::VARCHAR;
    IF last_taken IS NULL OR last_taken < p_proposed THEN
        RETURN p_proposed;
    END IF;
    IF taken = last_taken - p_proposed + 1 AND last_taken < 999999999999999999 THEN
        RETURN last_taken + 1;
    END IF;
    RETURN {SCHEMA}.sp_sale_doc_no_one_by_one(p_trans_type, p_proposed, p_today, p_day);
END
$$
;;
-- Under the document lock the document's Code and number, under the voucher lock the
-- voucher's Code; then the voucher header, the document header and the lines go in
-- under them. The request is gone and the stock marked counted before either lock.
CREATE OR REPLACE FUNCTION {SCHEMA}.tr_sale_numbering() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    doc_code BIGINT;
    doc_no BIGINT;
    voucher BIGINT;
BEGIN
    DELETE FROM {SCHEMA}.SaleNumbering WHERE Provisional = NEW.Provisional;
    PERFORM set_config('dovrin.stock_counted', 'on', true);
    PERFORM pg_advisory_xact_lock(NEW.DocumentLock);
    doc_code := {SCHEMA}.sp_sale_doc_code(NEW.Lowest);
    doc_no := {SCHEMA}.sp_sale_doc_no(NEW.TransType, NEW.Proposed, NEW.Today, NEW.Day);
    PERFORM pg_advisory_xact_lock(NEW.VoucherLock);
    SELECT GREATEST(COALESCE(MAX(Code), 0), 0) + 1 INTO voucher FROM {SCHEMA}.tblDocumentH;
    INSERT INTO {SCHEMA}.tblDocumentH (ID, Code, Date, Time, UserID, Transfer, Permanent, Serial, Note)
        VALUES (NEW.VoucherID, voucher, NEW.VoucherDate, NEW.VoucherTime, NEW.VoucherUserID, 0, 0, NULL, NULL);
    INSERT INTO {SCHEMA}.Whs_QTYDocH (Code, DocNo, TransType, CompanyID, DocDate, UserID, DocSum, Discount, DocTime,
                                      Sarbar, ReceivedPrice, StationID, Note, SalesType, ShiftCode, PayType,
                                      DocumentHID, WarehouseCode, DiscountTypeId, CarId, Transporter, KilometerEntry,
                                      Base, ReturnCauseId, OverheadID)
        VALUES (doc_code, doc_no::VARCHAR, NEW.TransType, NEW.CompanyID, NEW.DocDate, NEW.UserID, NEW.DocSum,
                NEW.Discount, NEW.DocTime, NEW.Sarbar, NEW.ReceivedPrice, NEW.StationID, NEW.Note, NEW.SalesType,
                NEW.ShiftCode, NEW.PayType, NEW.VoucherID, NEW.WarehouseCode, NEW.DiscountTypeId, NEW.CarId,
                NEW.Transporter, NEW.KilometerEntry, NEW.Base, NEW.ReturnCauseId, NEW.OverheadID);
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
;;
CREATE CONSTRAINT TRIGGER tr_sale_numbering AFTER INSERT ON SaleNumbering DEFERRABLE INITIALLY DEFERRED
    FOR EACH ROW EXECUTE FUNCTION {SCHEMA}.tr_sale_numbering()
