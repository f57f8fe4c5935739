-- Users and their groups.

-- The user groups, kept by DovrinAcc; the users window offers them.
CREATE TABLE IF NOT EXISTS UserGroup (
    Id {IDENTITY},
    Code {TEXT},
    Name {TEXT},
    ParentCode {TEXT}
)
