-- Calls of the caller-ID unit (sp_CallerID_Insert): the number as received, the day and
-- time of the call and the party it was matched to (Types.Counter, 0 = none).
CREATE TABLE IF NOT EXISTS tblCallerID (
    ID {IDENTITY},
    PhoneNumber {TEXT},
    CallDate {TEXT},
    StartTime {TEXT},
    EndTime {TEXT},
    TypesCounter {INT}
)
;;
CREATE INDEX IF NOT EXISTS ix_tblCallerID_CallDate ON tblCallerID (CallDate)
;;
-- The rest of a vehicle's record as DovrinAcc keeps it (the sale reads Id and Counter only).
ALTER TABLE Car ADD COLUMN Type {TEXT}
;;
ALTER TABLE Car ADD COLUMN System {TEXT}
;;
ALTER TABLE Car ADD COLUMN Tip {TEXT}
;;
ALTER TABLE Car ADD COLUMN Color {TEXT}
;;
ALTER TABLE Car ADD COLUMN Fuel {TEXT}
;;
ALTER TABLE Car ADD COLUMN Capacity {TEXT}
;;
ALTER TABLE Car ADD COLUMN Cylinder {TEXT}
;;
ALTER TABLE Car ADD COLUMN Axis {TEXT}
;;
ALTER TABLE Car ADD COLUMN Wheel {TEXT}
;;
ALTER TABLE Car ADD COLUMN MotorNo {TEXT}
;;
ALTER TABLE Car ADD COLUMN PelakNo {TEXT}
