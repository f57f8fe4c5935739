-- The next invoice number of a kind (its largest number, or the day's), read from
-- the end of an index instead of every invoice of the kind.
CREATE INDEX ix_Whs_QTYDocH_KindNumber ON Whs_QTYDocH (TransType, (CASE WHEN (TRIM(DocNo) ~ '^[0-9]{1,18}$') THEN CAST(TRIM(DocNo) AS BIGINT) END))
    WHERE DocType IS NULL
;;
CREATE INDEX ix_Whs_QTYDocH_KindDayNumber ON Whs_QTYDocH (TransType, DocDate, (CASE WHEN (TRIM(DocNo) ~ '^[0-9]{1,18}$') THEN CAST(TRIM(DocNo) AS BIGINT) END))
    WHERE DocType IS NULL
