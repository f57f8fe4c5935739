-- Document triggers: every change of a counted line or of its header records the
-- signed change of the barcode's inbound and outbound quantities, so sp_StockRepair
-- costs what changed, not the history. Inbound: kinds 1 and 3; outbound: 2 and 4;
-- invoice headers count only with DocType NULL.
CREATE TRIGGER tr_doc_lines_ins AFTER INSERT ON Whs_QTYDocD
BEGIN
    INSERT INTO StockChanges (Barcode, QtyIn, QtyOut)
        SELECT NEW.EAN_Code, CASE WHEN h.TransType IN (1, 3) THEN COALESCE(NEW.Qty, 0) ELSE 0 END, CASE WHEN h.TransType IN (2, 4) THEN COALESCE(NEW.Qty, 0) ELSE 0 END
        FROM Whs_QTYDocH h WHERE h.Code = NEW.Code AND h.TransType IN (1, 2, 3, 4) AND h.DocType IS NULL;
END
;;
CREATE TRIGGER tr_doc_lines_del AFTER DELETE ON Whs_QTYDocD
BEGIN
    INSERT INTO StockChanges (Barcode, QtyIn, QtyOut)
        SELECT OLD.EAN_Code, CASE WHEN h.TransType IN (1, 3) THEN -COALESCE(OLD.Qty, 0) ELSE 0 END, CASE WHEN h.TransType IN (2, 4) THEN -COALESCE(OLD.Qty, 0) ELSE 0 END
        FROM Whs_QTYDocH h WHERE h.Code = OLD.Code AND h.TransType IN (1, 2, 3, 4) AND h.DocType IS NULL;
END
;;
CREATE TRIGGER tr_doc_lines_upd AFTER UPDATE OF EAN_Code, Qty, Code ON Whs_QTYDocD
BEGIN
    INSERT INTO StockChanges (Barcode, QtyIn, QtyOut)
        SELECT OLD.EAN_Code, CASE WHEN h.TransType IN (1, 3) THEN -COALESCE(OLD.Qty, 0) ELSE 0 END, CASE WHEN h.TransType IN (2, 4) THEN -COALESCE(OLD.Qty, 0) ELSE 0 END
        FROM Whs_QTYDocH h WHERE h.Code = OLD.Code AND h.TransType IN (1, 2, 3, 4) AND h.DocType IS NULL;
    INSERT INTO StockChanges (Barcode, QtyIn, QtyOut)
        SELECT NEW.EAN_Code, CASE WHEN h.TransType IN (1, 3) THEN COALESCE(NEW.Qty, 0) ELSE 0 END, CASE WHEN h.TransType IN (2, 4) THEN COALESCE(NEW.Qty, 0) ELSE 0 END
        FROM Whs_QTYDocH h WHERE h.Code = NEW.Code AND h.TransType IN (1, 2, 3, 4) AND h.DocType IS NULL;
END
;;
CREATE TRIGGER tr_doc_head_ins AFTER INSERT ON Whs_QTYDocH
BEGIN
    INSERT INTO StockChanges (Barcode, QtyIn, QtyOut)
        SELECT d.EAN_Code, CASE WHEN NEW.TransType IN (1, 3) THEN COALESCE(d.Qty, 0) ELSE 0 END, CASE WHEN NEW.TransType IN (2, 4) THEN COALESCE(d.Qty, 0) ELSE 0 END
        FROM Whs_QTYDocD d WHERE d.Code = NEW.Code AND NEW.TransType IN (1, 2, 3, 4) AND NEW.DocType IS NULL;
END
;;
CREATE TRIGGER tr_doc_head_del AFTER DELETE ON Whs_QTYDocH
BEGIN
    INSERT INTO StockChanges (Barcode, QtyIn, QtyOut)
        SELECT d.EAN_Code, CASE WHEN OLD.TransType IN (1, 3) THEN -COALESCE(d.Qty, 0) ELSE 0 END, CASE WHEN OLD.TransType IN (2, 4) THEN -COALESCE(d.Qty, 0) ELSE 0 END
        FROM Whs_QTYDocD d WHERE d.Code = OLD.Code AND OLD.TransType IN (1, 2, 3, 4) AND OLD.DocType IS NULL;
END
;;
CREATE TRIGGER tr_doc_head_upd AFTER UPDATE OF Code, TransType, DocType ON Whs_QTYDocH
BEGIN
    INSERT INTO StockChanges (Barcode, QtyIn, QtyOut)
        SELECT d.EAN_Code, CASE WHEN OLD.TransType IN (1, 3) THEN -COALESCE(d.Qty, 0) ELSE 0 END, CASE WHEN OLD.TransType IN (2, 4) THEN -COALESCE(d.Qty, 0) ELSE 0 END
        FROM Whs_QTYDocD d WHERE d.Code = OLD.Code AND OLD.TransType IN (1, 2, 3, 4) AND OLD.DocType IS NULL;
    INSERT INTO StockChanges (Barcode, QtyIn, QtyOut)
        SELECT d.EAN_Code, CASE WHEN NEW.TransType IN (1, 3) THEN COALESCE(d.Qty, 0) ELSE 0 END, CASE WHEN NEW.TransType IN (2, 4) THEN COALESCE(d.Qty, 0) ELSE 0 END
        FROM Whs_QTYDocD d WHERE d.Code = NEW.Code AND NEW.TransType IN (1, 2, 3, 4) AND NEW.DocType IS NULL;
END
;;
CREATE TRIGGER tr_int_lines_ins AFTER INSERT ON Whs_QTYDocDInternal
BEGIN
    INSERT INTO StockChanges (Barcode, QtyIn, QtyOut)
        SELECT NEW.EAN_Code, CASE WHEN h.TransType IN (1, 3) THEN COALESCE(NEW.Qty, 0) ELSE 0 END, CASE WHEN h.TransType IN (2, 4) THEN COALESCE(NEW.Qty, 0) ELSE 0 END
        FROM Whs_QTYDocHInternal h WHERE h.Code = NEW.Code AND h.TransType IN (1, 2, 3, 4);
END
;;
CREATE TRIGGER tr_int_lines_del AFTER DELETE ON Whs_QTYDocDInternal
BEGIN
    INSERT INTO StockChanges (Barcode, QtyIn, QtyOut)
        SELECT OLD.EAN_Code, CASE WHEN h.TransType IN (1, 3) THEN -COALESCE(OLD.Qty, 0) ELSE 0 END, CASE WHEN h.TransType IN (2, 4) THEN -COALESCE(OLD.Qty, 0) ELSE 0 END
        FROM Whs_QTYDocHInternal h WHERE h.Code = OLD.Code AND h.TransType IN (1, 2, 3, 4);
END
;;
CREATE TRIGGER tr_int_lines_upd AFTER UPDATE OF EAN_Code, Qty, Code ON Whs_QTYDocDInternal
BEGIN
    INSERT INTO StockChanges (Barcode, QtyIn, QtyOut)
        SELECT OLD.EAN_Code, CASE WHEN h.TransType IN (1, 3) THEN -COALESCE(OLD.Qty, 0) ELSE 0 END, CASE WHEN h.TransType IN (2, 4) THEN -COALESCE(OLD.Qty, 0) ELSE 0 END
        FROM Whs_QTYDocHInternal h WHERE h.Code = OLD.Code AND h.TransType IN (1, 2, 3, 4);
    INSERT INTO StockChanges (Barcode, QtyIn, QtyOut)
        SELECT NEW.EAN_Code, CASE WHEN h.TransType IN (1, 3) THEN COALESCE(NEW.Qty, 0) ELSE 0 END, CASE WHEN h.TransType IN (2, 4) THEN COALESCE(NEW.Qty, 0) ELSE 0 END
        FROM Whs_QTYDocHInternal h WHERE h.Code = NEW.Code AND h.TransType IN (1, 2, 3, 4);
END
;;
CREATE TRIGGER tr_int_head_ins AFTER INSERT ON Whs_QTYDocHInternal
BEGIN
    INSERT INTO StockChanges (Barcode, QtyIn, QtyOut)
        SELECT d.EAN_Code, CASE WHEN NEW.TransType IN (1, 3) THEN COALESCE(d.Qty, 0) ELSE 0 END, CASE WHEN NEW.TransType IN (2, 4) THEN COALESCE(d.Qty, 0) ELSE 0 END
        FROM Whs_QTYDocDInternal d WHERE d.Code = NEW.Code AND NEW.TransType IN (1, 2, 3, 4);
END
;;
CREATE TRIGGER tr_int_head_del AFTER DELETE ON Whs_QTYDocHInternal
BEGIN
    INSERT INTO StockChanges (Barcode, QtyIn, QtyOut)
        SELECT d.EAN_Code, CASE WHEN OLD.TransType IN (1, 3) THEN -COALESCE(d.Qty, 0) ELSE 0 END, CASE WHEN OLD.TransType IN (2, 4) THEN -COALESCE(d.Qty, 0) ELSE 0 END
        FROM Whs_QTYDocDInternal d WHERE d.Code = OLD.Code AND OLD.TransType IN (1, 2, 3, 4);
END
;;
CREATE TRIGGER tr_int_head_upd AFTER UPDATE OF Code, TransType ON Whs_QTYDocHInternal
BEGIN
    INSERT INTO StockChanges (Barcode, QtyIn, QtyOut)
        SELECT d.EAN_Code, CASE WHEN OLD.TransType IN (1, 3) THEN -COALESCE(d.Qty, 0) ELSE 0 END, CASE WHEN OLD.TransType IN (2, 4) THEN -COALESCE(d.Qty, 0) ELSE 0 END
        FROM Whs_QTYDocDInternal d WHERE d.Code = OLD.Code AND OLD.TransType IN (1, 2, 3, 4);
    INSERT INTO StockChanges (Barcode, QtyIn, QtyOut)
        SELECT d.EAN_Code, CASE WHEN NEW.TransType IN (1, 3) THEN COALESCE(d.Qty, 0) ELSE 0 END, CASE WHEN NEW.TransType IN (2, 4) THEN COALESCE(d.Qty, 0) ELSE 0 END
        FROM Whs_QTYDocDInternal d WHERE d.Code = NEW.Code AND NEW.TransType IN (1, 2, 3, 4);
END
