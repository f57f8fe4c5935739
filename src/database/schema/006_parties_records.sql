-- Customers and suppliers: the key counter of Types, the party payments the deletion
-- guard reads, the SMS queue a deletion cleans, and the lookups of party rows.

-- The last Counter given to a Types row. Counters are never given twice, also after
-- the row that held the largest one was deleted: rows that still name a deleted party
-- (orders, gift-card uses, the caller log) never attach to a new one.
CREATE TABLE TypesCounter (
    LastCounter {INT} NOT NULL
)
;;
INSERT INTO TypesCounter (LastCounter) VALUES (0)
;;
-- Payments to and from parties, kept by DovrinAcc.
CREATE TABLE IF NOT EXISTS tblSourcePayment (
    Code {IDENTITY},
    TypesCounter {INT},
    DocumentHID {BIGINT},
    PaymentKind {SMALLINT},
    Amount {MONEY},
    Date {TEXT},
    Note {TEXT}
)
;;
CREATE INDEX IF NOT EXISTS ix_tblSourcePayment_TypesCounter ON tblSourcePayment (TypesCounter)
;;
-- Customers queued for a group SMS; DovrinAcc sends and marks them.
CREATE TABLE IF NOT EXISTS CustomerTag (
    Counter {INT},
    IsSMSSend {FLAG}
)
;;
CREATE INDEX IF NOT EXISTS ix_CustomerTag_Counter ON CustomerTag (Counter)
;;
-- Contact persons by their supplier.
CREATE INDEX ix_Types_Link ON Types (Link)
;;
CREATE INDEX ix_Types_AccountingGroupID ON Types (AccountingGroupID)
