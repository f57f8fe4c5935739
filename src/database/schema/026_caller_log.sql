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
