-- The networked scales' baskets sold, one row per basket, written with the invoice
-- that took it (Whs_QTYDocH.Code): a basket is sold once.
CREATE TABLE IF NOT EXISTS ScaleBasket (
    BasketKey {TEXT} NOT NULL PRIMARY KEY,
    DocHCode {BIGINT} NOT NULL
)
;;
CREATE INDEX IF NOT EXISTS ix_ScaleBasket_DocHCode ON ScaleBasket (DocHCode)
;;
