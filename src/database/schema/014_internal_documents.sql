-- Internal documents between the centre and its branches: one visible number per
-- kind, so two stations can never record the same number; and the rows that hang on
-- a sale invoice and go with it when it is deleted (gift-card use, payments kept by
-- DovrinAcc), created here when no other step has created them.
CREATE UNIQUE INDEX IF NOT EXISTS ux_Whs_QTYDocHInternal_TransType_DocNo ON Whs_QTYDocHInternal (TransType, DocNo)
;;
CREATE INDEX IF NOT EXISTS ix_Whs_QTYDocHInternal_CompanyID ON Whs_QTYDocHInternal (CompanyID, TransType)
;;
-- One row per use of a gift card on an invoice (DocHCode = Whs_QTYDocH.Code).
CREATE TABLE IF NOT EXISTS tblGiftCardItem (
    ID {IDENTITY},
    GiftCardID {BIGINT},
    Date {TEXT},
    Time {TEXT},
    Amount {MONEY},
    UserID {INT},
    CustomerID {BIGINT},
    DocHCode {BIGINT}
)
;;
CREATE INDEX IF NOT EXISTS ix_tblGiftCardItem_DocHCode ON tblGiftCardItem (DocHCode)
;;
-- Further payments of an invoice, kept by DovrinAcc (Code = Whs_QTYDocH.Code).
CREATE TABLE IF NOT EXISTS OtherPayment (
    ID {IDENTITY},
    Code {BIGINT},
    TransType {SMALLINT},
    CompanyId {INT},
    ReceivedPrice {MONEY}
)
;;
CREATE INDEX IF NOT EXISTS ix_OtherPayment_Code ON OtherPayment (Code)
