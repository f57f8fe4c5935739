-- What the cash desk reads of the customer groups, the bank terminals, the discount
-- tiers and the cheques (all kept by DovrinAcc), created here when no other step has.
ALTER TABLE tblCustomerGroup ADD COLUMN DiscountPercent {SMALLINT}
;;
-- The card terminal of a bank account: PosId 1 Mellat, 2 Saman, 3 Pasargad, 4 IranKish,
-- 5 AsanPardakht, 6 Sorvik.
CREATE TABLE IF NOT EXISTS tblBanks (
    ID {IDENTITY},
    AccountingGroupId {INT},
    Name {TEXT},
    PosId {SMALLINT}
)
;;
CREATE INDEX IF NOT EXISTS ix_tblBanks_AccountingGroupId ON tblBanks (AccountingGroupId)
;;
-- Discount tiers by invoice amount.
CREATE TABLE IF NOT EXISTS DiscountFactor (
    ID {IDENTITY},
    DiscountPercent {SMALLINT},
    FactorAmount {MONEY},
    StartDate {TEXT},
    EndDate {TEXT},
    IsActive {FLAG}
)
;;
-- Cheques and travel cheques received (TransType 1) or paid (0), by voucher.
CREATE TABLE IF NOT EXISTS tblChequeAndTravel (
    ID {IDENTITY},
    TransType {SMALLINT},
    Price {MONEY},
    DocumentHID {BIGINT}
)
;;
CREATE INDEX IF NOT EXISTS ix_tblChequeAndTravel_DocumentHID ON tblChequeAndTravel (DocumentHID)
;;
CREATE INDEX IF NOT EXISTS ix_tblGiftCard_CardID ON tblGiftCard (CardID)
;;
CREATE INDEX IF NOT EXISTS ix_tblGiftCardItem_GiftCardID ON tblGiftCardItem (GiftCardID)
