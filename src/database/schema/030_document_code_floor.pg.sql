CREATE OR REPLACE FUNCTION {SCHEMA}.tr_document_code_floor() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    UPDATE {SCHEMA}.DocumentCodeFloor SET Code = GREATEST(Code, OLD.Code) WHERE TableName = TG_ARGV[0];
    RETURN OLD;
END
$$
;;
CREATE TRIGGER tr_Whs_QTYDocH_code_floor AFTER DELETE ON Whs_QTYDocH
    FOR EACH ROW EXECUTE FUNCTION {SCHEMA}.tr_document_code_floor('Whs_QTYDocH')
;;
CREATE TRIGGER tr_Whs_QTYDocHInternal_code_floor AFTER DELETE ON Whs_QTYDocHInternal
    FOR EACH ROW EXECUTE FUNCTION {SCHEMA}.tr_document_code_floor('Whs_QTYDocHInternal')
