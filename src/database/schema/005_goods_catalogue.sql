-- Parent links of the grouping-code level values, and the look-ups of goods and stock
-- rows by trimmed barcode. (The extra sale prices, tblRelatedCode, come with step 004.)

-- One row per link: Counter is a level value (Types.Counter), Link a value of the level above.
CREATE TABLE TypesLink (
    Counter {INT} NOT NULL,
    Link {INT} NOT NULL
)
;;
CREATE INDEX ix_TypesLink_Link ON TypesLink (Link, Counter)
;;
CREATE INDEX ix_TypesLink_Counter ON TypesLink (Counter)
;;
-- The goods window finds goods by their barcode trimmed.
CREATE INDEX ix_Goods_trim_EAN_Code ON Goods ((trim(EAN_Code)))
;;
CREATE INDEX ix_Stock_trim_Barcode ON Stock ((trim(Barcode)))
