-- Document triggers: every change of a counted line or of its header records the
-- signed change of the barcode's inbound and outbound quantities, so sp_StockRepair
-- costs what changed, not the history. Inbound: kinds 1 and 3; outbound: 2 and 4;
-- invoice headers count only with DocType NULL.
CREATE OR REPLACE FUNCTION {SCHEMA}.tr_doc_lines_stock() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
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
CREATE TRIGGER tr_doc_lines_stock AFTER INSERT OR DELETE OR UPDATE OF EAN_Code, Qty, Code ON Whs_QTYDocD
    FOR EACH ROW EXECUTE FUNCTION {SCHEMA}.tr_doc_lines_stock()
;;
CREATE OR REPLACE FUNCTION {SCHEMA}.tr_doc_head_stock() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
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
CREATE TRIGGER tr_doc_head_stock AFTER INSERT OR DELETE OR UPDATE OF Code, TransType, DocType ON Whs_QTYDocH
    FOR EACH ROW EXECUTE FUNCTION {SCHEMA}.tr_doc_head_stock()
;;
CREATE OR REPLACE FUNCTION {SCHEMA}.tr_int_lines_stock() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP IN ('UPDATE', 'DELETE') THEN
        INSERT INTO {SCHEMA}.StockChanges (Barcode, QtyIn, QtyOut)
        SELECT OLD.EAN_Code, CASE WHEN h.TransType IN (1, 3) THEN -COALESCE(OLD.Qty, 0) ELSE 0 END, CASE WHEN h.TransType IN (2, 4) THEN -COALESCE(OLD.Qty, 0) ELSE 0 END
        FROM {SCHEMA}.Whs_QTYDocHInternal h WHERE h.Code = OLD.Code AND h.TransType IN (1, 2, 3, 4);
    END IF;
    IF TG_OP IN ('UPDATE', 'INSERT') THEN
        INSERT INTO {SCHEMA}.StockChanges (Barcode, QtyIn, QtyOut)
        SELECT NEW.EAN_Code, CASE WHEN h.TransType IN (1, 3) THEN COALESCE(NEW.Qty, 0) ELSE 0 END, CASE WHEN h.TransType IN (2, 4) THEN COALESCE(NEW.Qty, 0) ELSE 0 END
        FROM {SCHEMA}.Whs_QTYDocHInternal h WHERE h.Code = NEW.Code AND h.TransType IN (1, 2, 3, 4);
    END IF;
    RETURN NULL;
END
$$
;;
CREATE TRIGGER tr_int_lines_stock AFTER INSERT OR DELETE OR UPDATE OF EAN_Code, Qty, Code ON Whs_QTYDocDInternal
    FOR EACH ROW EXECUTE FUNCTION {SCHEMA}.tr_int_lines_stock()
;;
CREATE OR REPLACE FUNCTION {SCHEMA}.tr_int_head_stock() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP IN ('UPDATE', 'DELETE') THEN
        INSERT INTO {SCHEMA}.StockChanges (Barcode, QtyIn, QtyOut)
        SELECT d.EAN_Code, CASE WHEN OLD.TransType IN (1, 3) THEN -COALESCE(d.Qty, 0) ELSE 0 END, CASE WHEN OLD.TransType IN (2, 4) THEN -COALESCE(d.Qty, 0) ELSE 0 END
        FROM {SCHEMA}.Whs_QTYDocDInternal d WHERE d.Code = OLD.Code AND OLD.TransType IN (1, 2, 3, 4);
    END IF;
    IF TG_OP IN ('UPDATE', 'INSERT') THEN
        INSERT INTO {SCHEMA}.StockChanges (Barcode, QtyIn, QtyOut)
        SELECT d.EAN_Code, CASE WHEN NEW.TransType IN (1, 3) THEN COALESCE(d.Qty, 0) ELSE 0 END, CASE WHEN NEW.TransType IN (2, 4) THEN COALESCE(d.Qty, 0) ELSE 0 END
        FROM {SCHEMA}.Whs_QTYDocDInternal d WHERE d.Code = NEW.Code AND NEW.TransType IN (1, 2, 3, 4);
    END IF;
    RETURN NULL;
END
$$
;;
CREATE TRIGGER tr_int_head_stock AFTER INSERT OR DELETE OR UPDATE OF Code, TransType ON Whs_QTYDocHInternal
    FOR EACH ROW EXECUTE FUNCTION {SCHEMA}.tr_int_head_stock()
