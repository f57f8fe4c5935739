-- A writer that counts its own stock (dovrin.stock_counted on: the sale's numbering
-- at its commit) queues no stock trigger event for the lines and header it writes.
DROP TRIGGER tr_doc_lines_stock ON Whs_QTYDocD
;;
CREATE TRIGGER tr_doc_lines_stock AFTER INSERT OR DELETE OR UPDATE OF EAN_Code, Qty, Code ON Whs_QTYDocD
    FOR EACH ROW WHEN (current_setting('dovrin.stock_counted', true) IS DISTINCT FROM 'on')
    EXECUTE FUNCTION {SCHEMA}.tr_doc_lines_stock()
;;
DROP TRIGGER tr_doc_head_stock ON Whs_QTYDocH
;;
CREATE TRIGGER tr_doc_head_stock AFTER INSERT OR DELETE OR UPDATE OF Code, TransType, DocType ON Whs_QTYDocH
    FOR EACH ROW WHEN (current_setting('dovrin.stock_counted', true) IS DISTINCT FROM 'on')
    EXECUTE FUNCTION {SCHEMA}.tr_doc_head_stock()
