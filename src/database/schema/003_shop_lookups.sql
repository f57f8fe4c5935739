-- The shop's identity and display text, the receipt quotes, the goods code levels,
-- the sale-price history of goods, and the chart of accounts with its vouchers.

-- The shop's identity: one row, written by the settings dialog.
CREATE TABLE Company (
    Company_Name {TEXT},
    Company_Tel {TEXT},
    Company_Address {TEXT},
    Company_Logo {TEXT},
    Company_reg {TEXT},
    Background {TEXT}
)
;;
-- The welcome text of the customer pole display: one row.
CREATE TABLE Display (
    Display {TEXT}
)
;;
-- Quotes printed on the receipt, one picked at random.
CREATE TABLE Sentences (
    ID {IDENTITY},
    Description {TEXT},
    Author {TEXT}
)
;;
-- The levels of the goods grouping code (TypeNo above 300) and of the second family (below 300).
CREATE TABLE Code_Parameters (
    Counter {IDENTITY},
    TypeNo {INT},
    Name {TEXT},
    NameEnglish {TEXT},
    DigitQty {INT},
    ParameterLevel {INT}
)
;;
CREATE INDEX ix_Code_Parameters_TypeNo ON Code_Parameters (TypeNo)
;;
-- One row per recorded sale price of a good; the largest ID of a barcode is its current price.
-- DateTime is the date text, ";" and the time "hh:nn:ss".
CREATE TABLE Price_History (
    ID {IDENTITY},
    EAN_CODE {TEXT},
    UserID {INT},
    DateTime {TEXT},
    Price {MONEY}
)
;;
-- Barcodes are matched trimmed.
CREATE INDEX ix_Price_History_EAN_CODE ON Price_History ((trim(EAN_CODE)), ID)
;;
CREATE INDEX ix_Price_History_UserID ON Price_History (UserID)
;;
-- The chart of accounts; a child's Code extends its parent's (customers under 11, suppliers under 14).
CREATE TABLE tblAccountingGroup (
    ID {IDENTITY},
    Code {INT},
    ParentCode {INT},
    Name {TEXT},
    IsOpen {FLAG},
    Reminder {SMALLINT},
    Behavior {SMALLINT},
    CreditLimit {MONEY},
    DebtLimit {MONEY},
    ShortCut {TEXT},
    Note {TEXT}
)
;;
CREATE INDEX ix_tblAccountingGroup_Code ON tblAccountingGroup (Code)
;;
CREATE INDEX ix_tblAccountingGroup_ParentCode ON tblAccountingGroup (ParentCode)
;;
-- Accounting voucher headers.
CREATE TABLE tblDocumentH (
    ID {IDENTITY},
    Code {BIGINT},
    Date {TEXT},
    Time {TEXT},
    UserID {INT},
    Transfer {FLAG},
    Permanent {FLAG},
    Serial {TEXT},
    Note {TEXT}
)
;;
CREATE INDEX ix_tblDocumentH_Code ON tblDocumentH (Code)
;;
-- Voucher lines: exactly one of Debt and Credit is not 0.
CREATE TABLE tblDocumentD (
    ID {IDENTITY},
    DocumentHID {BIGINT},
    AccountingGroupID {INT},
    Debt {MONEY},
    Credit {MONEY},
    Comment {TEXT}
)
;;
CREATE INDEX ix_tblDocumentD_DocumentHID ON tblDocumentD (DocumentHID)
;;
CREATE INDEX ix_tblDocumentD_AccountingGroupID ON tblDocumentD (AccountingGroupID)
