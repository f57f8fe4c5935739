-- The reserved account rows were given their IDs: move the identity past them.
SELECT setval(pg_get_serial_sequence('{SCHEMA}.tblaccountinggroup', 'id'), (SELECT MAX(ID) FROM {SCHEMA}.tblAccountingGroup))
