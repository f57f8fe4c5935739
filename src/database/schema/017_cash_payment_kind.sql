-- The cash payment kind, so a new catalogue can sell at once (the sale refuses an
-- invoice without a payment kind). DovrinAcc keeps the payment kinds: a catalogue
-- that already holds its rows gets none.
INSERT INTO tblPaymentType (Code, Name) SELECT 1, 'نقدي' WHERE NOT EXISTS (SELECT 1 FROM tblPaymentType)
