-- What the customer and supplier windows offer and read besides the party rows: the
-- customer groups and the ways customers came to the shop (both kept by DovrinAcc),
-- the supplier groups, and the shop cards whose holders the SMS selection can pick.

CREATE TABLE IF NOT EXISTS tblCustomerGroup (
    Code {INT} NOT NULL,
    Name {TEXT},
    ParentCode {INT},
    Color {TEXT},
    BuyFactor {MONEY},
    AmountRebate {MONEY}
)
;;
CREATE UNIQUE INDEX IF NOT EXISTS ix_tblCustomerGroup_Code ON tblCustomerGroup (Code)
;;
CREATE TABLE IF NOT EXISTS FriendShip (
    Id {IDENTITY},
    Name {TEXT}
)
;;
-- Supplier groups; a supplier keeps the names of its groups in Types.Value10.
CREATE TABLE IF NOT EXISTS Supplier_Std (
    ID {IDENTITY},
    Supp_Std {TEXT}
)
;;
CREATE TABLE IF NOT EXISTS tblGiftCard (
    ID {IDENTITY},
    CardID {BIGINT},
    CustomerID {INT},
    Amount {MONEY},
    Discount {SMALLINT},
    AllowedMonth {SMALLINT},
    ExpireDate {TEXT},
    DateCreation {TEXT},
    DateToCustomer {TEXT},
    Password {TEXT}
)
;;
CREATE INDEX IF NOT EXISTS ix_tblGiftCard_CustomerID ON tblGiftCard (CustomerID)
