CREATE TRIGGER tr_Whs_QTYDocH_code_floor AFTER DELETE ON Whs_QTYDocH
BEGIN
    UPDATE DocumentCodeFloor SET Code = MAX(Code, OLD.Code) WHERE TableName = 'Whs_QTYDocH';
END
;;
CREATE TRIGGER tr_Whs_QTYDocHInternal_code_floor AFTER DELETE ON Whs_QTYDocHInternal
BEGIN
    UPDATE DocumentCodeFloor SET Code = MAX(Code, OLD.Code) WHERE TableName = 'Whs_QTYDocHInternal';
END
