-- Signed changes of the barcodes' inbound and outbound quantities, written by the
-- document triggers and consumed by sp_StockRepair. Not unique, so concurrent
-- writers never wait on it.
CREATE TABLE StockChanges (
    Barcode {TEXT},
    QtyIn {REAL},
    QtyOut {REAL}
)
;;
CREATE INDEX ix_StockChanges_Barcode ON StockChanges (Barcode)
