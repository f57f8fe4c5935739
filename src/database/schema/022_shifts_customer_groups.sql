-- Work shifts and customer groups, both defined in DovrinAcc. The shift choice at
-- start-up moves the LastActiveShift mark; the sale window reads a customer group's
-- purchase step and gift amount.
CREATE TABLE IF NOT EXISTS tblShift (
    Code {INT} NOT NULL PRIMARY KEY,
    Name {TEXT},
    LastActiveShift {FLAG} DEFAULT 0
)
;;
CREATE TABLE IF NOT EXISTS tblCustomerGroup (
    Code {INT} NOT NULL PRIMARY KEY,
    Name {TEXT},
    BuyFactor {BIGINT},
    AmountRebate {BIGINT}
)
