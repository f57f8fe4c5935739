-- Each recorded stock change names the transaction that made it, so a writer applies
-- its own changes and never waits on another writer's.
ALTER TABLE StockChanges ADD COLUMN TxnId BIGINT DEFAULT txid_current()
;;
CREATE INDEX ix_StockChanges_TxnId ON StockChanges (TxnId)
