-- Work shifts, defined in DovrinAcc. The shift choice at start-up moves the
-- LastActiveShift mark.
CREATE TABLE IF NOT EXISTS tblShift (
    Code {INT} NOT NULL PRIMARY KEY,
    Name {TEXT},
    LastActiveShift {FLAG} DEFAULT 0
)
