-- Whether a number is taken for a kind and day is one index entry. Without this index
-- SQLite answers it from the kind and day's index and reads every document of the day.
CREATE INDEX ix_Whs_QTYDocH_KindNumberDay ON Whs_QTYDocH (TransType, DocNo, DocDate)
    WHERE DocType IS NULL
