-- The purge of old save keys (at start-up and once a day on a station that stays up)
-- finds them by their age instead of reading every key.
CREATE INDEX IF NOT EXISTS ix_SaveKeys_SavedAt ON SaveKeys (SavedAt)
