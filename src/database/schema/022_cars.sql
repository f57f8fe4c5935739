-- Vehicles of a vehicle-service shop (written by DovrinAcc): a sale invoice names its
-- vehicle by Id, found by the chassis number; Counter is the owner's Types.Counter.
CREATE TABLE IF NOT EXISTS Car (
    Id {IDENTITY},
    ChassisNo {TEXT},
    Counter {INT}
)
;;
CREATE INDEX ix_Car_ChassisNo ON Car (ChassisNo)
