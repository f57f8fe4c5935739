-- Bundle goods: a [Set] row per bundle good (its Ean_Code) and one SetItem row per
-- member good of the bundle. "set" is a keyword of SQLite, so it is the one quoted
-- name, in lower case, which both backends read as the table set.
CREATE TABLE IF NOT EXISTS "set" (
    Id {IDENTITY},
    Ean_Code {TEXT}
)
;;
CREATE INDEX IF NOT EXISTS ix_Set_Ean_Code ON "set" (Ean_Code)
;;
CREATE TABLE IF NOT EXISTS SetItem (
    Id {IDENTITY},
    SetId {INT},
    Ean_Code {TEXT},
    Qty {REAL}
)
;;
CREATE INDEX IF NOT EXISTS ix_SetItem_SetId ON SetItem (SetId)
;;
CREATE INDEX IF NOT EXISTS ix_SetItem_Ean_Code ON SetItem (Ean_Code)
;;
-- The shop's stock-taking count list, in ID order.
CREATE TABLE IF NOT EXISTS Whs_Warehousing (
    ID {IDENTITY},
    Barcode {TEXT},
    Qty {REAL}
)
