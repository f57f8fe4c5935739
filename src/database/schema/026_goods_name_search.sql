-- The goods name as the name searches compare it: lower case, yeh and kaf in one form
-- (U+06CC, U+06A9), kept by triggers on every write of Name, so a search folds each
-- typed word once instead of every name once per word.
ALTER TABLE Goods ADD COLUMN NameSearch {TEXT}
;;
UPDATE Goods SET NameSearch = replace(replace(replace(lower(COALESCE(Name, '')), 'ي', 'ی'), 'ى', 'ی'), 'ك', 'ک')
