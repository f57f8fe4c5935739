-- Serial numbers of goods tracked unit by unit. Code is the invoice that took the
-- unit; 1 while the invoice is still being entered, and then PendingOwner names the
-- window (station and window key) that recorded it, so a save moves only its own rows.
CREATE TABLE IF NOT EXISTS Serial (
    Id {IDENTITY},
    SerialNo {TEXT},
    Ean_Code {TEXT},
    Code {BIGINT},
    ExpireDate {TEXT},
    Note {TEXT},
    PendingOwner {TEXT}
)
;;
CREATE UNIQUE INDEX IF NOT EXISTS ix_Serial_SerialNo ON Serial (SerialNo)
;;
CREATE INDEX IF NOT EXISTS ix_Serial_Ean_Code ON Serial (Ean_Code)
;;
CREATE INDEX IF NOT EXISTS ix_Serial_Code ON Serial (Code, PendingOwner)
