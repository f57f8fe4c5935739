-- Customer orders and the catalogue of the items they order.

-- A catalogue item: its picture is kept as a file path only. "Order" is the browse
-- position (the name is a keyword, so it is quoted, with the same spelling everywhere);
-- each new item takes the next one.
CREATE TABLE IF NOT EXISTS tblOrdersItem (
    Code {INT} NOT NULL PRIMARY KEY,
    Path {TEXT} NOT NULL,
    Name {TEXT} NOT NULL,
    Note {TEXT},
    "Order" {INT} NOT NULL DEFAULT 0
)
;;
CREATE INDEX IF NOT EXISTS ix_tblOrdersItem_Order ON tblOrdersItem ("Order")
;;
-- An order names the catalogue item it is for.
CREATE TABLE IF NOT EXISTS tblOrders (
    Code {INT} NOT NULL PRIMARY KEY,
    CustomerName {TEXT},
    CustomerTel {TEXT},
    CustomerAdd {TEXT},
    OrderDate {TEXT},
    OrderTime {TEXT},
    DeliverDate {TEXT},
    DeliverTime {TEXT},
    Weight {TEXT},
    Deposit {MONEY},
    GetOrderName {TEXT},
    Note {TEXT},
    PicCode {INT},
    CONSTRAINT FK_tblOrders_tblOrdersItem FOREIGN KEY (PicCode) REFERENCES tblOrdersItem (Code)
)
;;
CREATE INDEX IF NOT EXISTS ix_tblOrders_PicCode ON tblOrders (PicCode)
