-- Card payments approved by the Parsian terminal of a sale window (sp_POS_Insert).
CREATE TABLE IF NOT EXISTS tblPOS (
    Id {IDENTITY},
    MerchantId {BIGINT},
    TerminalId {BIGINT},
    DocNo {BIGINT},
    DateTime {TEXT},
    TranType {SMALLINT},
    PaymentAmount {MONEY},
    PRN {BIGINT},
    Stan {BIGINT},
    ErrorCode {INT},
    ErrorDiscription {TEXT},
    PosId {SMALLINT}
)
;;
CREATE INDEX ix_tblPOS_DocNo ON tblPOS (DocNo)
