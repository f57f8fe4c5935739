-- Which good may be kept in which warehouse, and which user may work in which
-- warehouse; the repair window rebuilds both as every pair.
CREATE TABLE IF NOT EXISTS BarcodeWarehouse (
    ID {IDENTITY},
    EanCode {TEXT},
    WarehouseCode {INT},
    Note {TEXT}
)
;;
CREATE TABLE IF NOT EXISTS UserWarehouse (
    ID {IDENTITY},
    UserID {INT},
    WarehouseCode {INT},
    ISActive {FLAG} DEFAULT 1
)
