-- What the sale window reads besides the goods: the lookup lists of the invoice header
-- (return causes, kinds of sale, discount kinds, side-cost kinds, warehouses), the price
-- campaigns and the goods' extra prices. Other windows keep these rows; a table another
-- step may also create is created only when missing.

-- Causes of a sale return.
CREATE TABLE IF NOT EXISTS ReturnCause (
    Id {IDENTITY},
    Name {TEXT}
)
;;
-- Kinds of sale (payment kinds); Whs_QTYDocH.PayType holds the Code.
CREATE TABLE IF NOT EXISTS tblPaymentType (
    Code {INT},
    Name {TEXT}
)
;;
-- Kinds of invoice discount; Whs_QTYDocH.DiscountTypeId holds the Id.
CREATE TABLE IF NOT EXISTS DiscountType (
    Id {IDENTITY},
    Name {TEXT},
    IsImpactGift {FLAG}
)
;;
-- Kinds of side cost; Whs_QTYDocH.OverheadID holds the Id.
CREATE TABLE IF NOT EXISTS Overhead (
    Id {IDENTITY},
    Name {TEXT}
)
;;
-- Warehouses; Whs_QTYDocH.WarehouseCode holds the Code.
CREATE TABLE IF NOT EXISTS tblWarehouse (
    Code {INT},
    Name {TEXT},
    ISActive {FLAG} DEFAULT 1
)
;;
-- Price campaigns: first and last day as date texts (yyyy/mm/dd), both included.
CREATE TABLE IF NOT EXISTS DiscountH (
    Code {INT} NOT NULL,
    Name {TEXT},
    FDate {TEXT},
    SDate {TEXT}
)
;;
CREATE UNIQUE INDEX IF NOT EXISTS ix_DiscountH_Code ON DiscountH (Code)
;;
-- The campaign price of a barcode in one campaign.
CREATE TABLE IF NOT EXISTS DiscountD (
    ID {IDENTITY},
    Code {INT},
    Ean_Code {TEXT},
    NewCost {MONEY}
)
;;
CREATE INDEX IF NOT EXISTS ix_DiscountD_Ean_Code ON DiscountD (Ean_Code, Code)
;;
-- Extra sale prices of a good, one row per price, no order.
CREATE TABLE IF NOT EXISTS tblRelatedCode (
    Ean_Code {TEXT},
    Price {MONEY}
)
;;
CREATE INDEX IF NOT EXISTS ix_tblRelatedCode_Ean_Code ON tblRelatedCode (Ean_Code)
