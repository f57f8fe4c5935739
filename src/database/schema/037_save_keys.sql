-- One row per stored save (a document, a change of one, a deletion, an import), written
-- in the save's own transaction: after a connection broke during COMMIT the writer looks
-- for its key to know whether its work was stored, and a second save with the same key
-- is refused. Ref is what the writer needs to go on as after the save (its numbers).
-- Rows older than a few weeks are removed at start-up.
CREATE TABLE IF NOT EXISTS SaveKeys (
    SaveKey {TEXT} NOT NULL PRIMARY KEY,
    SavedAt {BIGINT} NOT NULL,
    Ref {TEXT}
)
;;
