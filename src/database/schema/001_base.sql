-- Base tables of a fiscal-year catalogue: documents, goods, stock, typed rows, branches, users.

-- Cash registers (stations) of the shop.
CREATE TABLE Stations (
    ID {IDENTITY},
    Station_Name {TEXT}
)
;;
-- Invoice and warehouse document headers (purchases, sales and their returns).
CREATE TABLE Whs_QTYDocH (
    Code {BIGINT} NOT NULL,
    DocNo {TEXT},
    TransType {SMALLINT},
    CompanyID {INT},
    DocDate {TEXT},
    UserID {INT},
    DocSum {MONEY},
    Discount {MONEY},
    DocTime {TEXT},
    Sarbar {MONEY},
    ReceivedPrice {MONEY},
    StationID {INT},
    Note {TEXT},
    SalesType {SMALLINT},
    ShiftCode {INT},
    PayType {INT},
    DocumentHID {BIGINT},
    WarehouseCode {INT},
    DiscountTypeId {INT},
    CarId {INT},
    Transporter {TEXT},
    KilometerEntry {REAL},
    Base {TEXT},
    ReturnCauseId {INT},
    OverheadID {INT},
    IsUpdatable {FLAG} DEFAULT 1,
    DocType {SMALLINT},
    CONSTRAINT FK_Whs_QTYDocH_Stations FOREIGN KEY (StationID) REFERENCES Stations (ID)
)
;;
CREATE UNIQUE INDEX ix_Whs_QTYDocH_Code ON Whs_QTYDocH (Code)
;;
CREATE INDEX ix_Whs_QTYDocH_TransType_DocNo ON Whs_QTYDocH (TransType, DocNo)
;;
CREATE INDEX ix_Whs_QTYDocH_CompanyID ON Whs_QTYDocH (CompanyID)
;;
CREATE INDEX ix_Whs_QTYDocH_StationID ON Whs_QTYDocH (StationID)
;;
-- Lines of the invoice and warehouse documents, one row per good of a document.
CREATE TABLE Whs_QTYDocD (
    ID {IDENTITY},
    Code {BIGINT},
    EAN_Code {TEXT},
    Qty {REAL},
    MFee {MONEY},
    Discount {REAL},
    Fee {MONEY},
    Price {MONEY},
    UserID {INT},
    TaxValue {REAL}
)
;;
CREATE INDEX ix_Whs_QTYDocD_Code ON Whs_QTYDocD (Code)
;;
CREATE INDEX ix_Whs_QTYDocD_EAN_Code ON Whs_QTYDocD (EAN_Code)
;;
-- Headers of the internal documents between the centre and its branches.
CREATE TABLE Whs_QTYDocHInternal (
    Code {BIGINT} NOT NULL,
    DocNo {TEXT},
    TransType {SMALLINT},
    CompanyID {INT},
    DocDate {TEXT},
    UserID {INT},
    DocSum {MONEY},
    Discount {MONEY},
    DocTime {TEXT},
    Sarbar {MONEY},
    ReceivedPrice {MONEY},
    StationID {INT},
    Note {TEXT},
    SalesType {SMALLINT},
    Atf {TEXT},
    PayType {SMALLINT},
    IsUpdatable {FLAG},
    Base {TEXT}
)
;;
CREATE UNIQUE INDEX ix_Whs_QTYDocHInternal_Code ON Whs_QTYDocHInternal (Code)
;;
CREATE INDEX ix_Whs_QTYDocHInternal_TransType_DocNo ON Whs_QTYDocHInternal (TransType, DocNo)
;;
-- Lines of the internal documents.
CREATE TABLE Whs_QTYDocDInternal (
    ID {IDENTITY},
    Code {BIGINT},
    EAN_Code {TEXT},
    Qty {REAL},
    QtyR {REAL},
    MFee {MONEY},
    Discount {REAL},
    Fee {MONEY},
    Price {MONEY}
)
;;
CREATE INDEX ix_Whs_QTYDocDInternal_Code ON Whs_QTYDocDInternal (Code)
;;
CREATE INDEX ix_Whs_QTYDocDInternal_EAN_Code ON Whs_QTYDocDInternal (EAN_Code)
;;
-- The goods catalogue, one row per barcode.
CREATE TABLE Goods (
    ID {IDENTITY},
    EAN_Code {TEXT},
    Spec_Code {TEXT},
    Name {TEXT},
    C_In_Paket {REAL},
    G_Min {REAL},
    G_Max {REAL},
    Note {TEXT},
    Spec_Group {INT},
    Cost {MONEY},
    Cost2 {MONEY},
    ComplexCode {TEXT},
    LevelID1 {INT},
    LevelID2 {INT},
    LevelID3 {INT},
    LevelID4 {INT},
    LevelID5 {INT},
    LevelID6 {INT},
    LevelID7 {INT},
    LevelID8 {INT},
    LevelID9 {INT},
    LevelID10 {INT},
    LevelID11 {INT},
    LevelID12 {INT},
    LevelID13 {INT},
    LevelID14 {INT},
    LevelID15 {INT},
    Unit {INT},
    Type {SMALLINT} DEFAULT 2,
    Pic {TEXT},
    AQIS {FLAG} DEFAULT 0,
    ArticlePrice {MONEY},
    TaxValue {REAL},
    ISFavorite {FLAG} DEFAULT 0,
    FavoriteTab {INT} DEFAULT 0,
    GType {INT} DEFAULT 1,
    EnName {TEXT},
    StockNo1 {TEXT},
    StockNo2 {TEXT},
    SyncInsert {FLAG},
    SyncUpdate {FLAG},
    ISActive {FLAG} DEFAULT 1,
    BranchCode {INT}
)
;;
CREATE UNIQUE INDEX ix_Goods_EAN_Code ON Goods (EAN_Code)
;;
CREATE INDEX ix_Goods_Spec_Code ON Goods (Spec_Code)
;;
-- Quantities on hand per barcode, recomputed from the documents.
CREATE TABLE Stock (
    Barcode {TEXT},
    Import {REAL},
    Export {REAL},
    Stock {REAL},
    Branch {INT}
)
;;
CREATE INDEX ix_Stock_Barcode ON Stock (Barcode)
;;
-- Typed rows: parties, supplier contacts, units, code-level values, profile lists and settings rows.
CREATE TABLE Types (
    Counter {INT} NOT NULL,
    TypeNo {INT},
    Code {TEXT},
    Name {TEXT},
    NameEng {TEXT},
    Value1 {TEXT},
    Value2 {TEXT},
    Value3 {TEXT},
    Value4 {TEXT},
    Value5 {TEXT},
    Value6 {TEXT},
    Value7 {TEXT},
    Value8 {TEXT},
    Value9 {TEXT},
    Value10 {TEXT},
    Value11 {TEXT},
    Value12 {TEXT},
    Value13 {TEXT},
    Note {TEXT},
    Link {INT},
    Credit {MONEY},
    Account {MONEY},
    AccountingGroupID {INT},
    Active {FLAG},
    SMS {FLAG},
    Email {FLAG},
    EconomicCode {TEXT},
    NationalId {TEXT},
    RegistrationNumber {TEXT},
    PostalCode {TEXT},
    CstGrpCode {INT},
    FrienshipId {INT},
    RegisterUserId {INT},
    RegisteredDate {TEXT},
    LastModifiedUserId {INT},
    LastModifiedDate {TEXT},
    ID1 {INT},
    ID2 {INT},
    ID3 {INT},
    ID4 {INT},
    ID5 {INT},
    ID6 {INT},
    DiscountTakenTotal {INT},
    LastDiscountTakenDate {TEXT}
)
;;
CREATE UNIQUE INDEX ix_Types_Counter ON Types (Counter)
;;
CREATE INDEX ix_Types_TypeNo_Code ON Types (TypeNo, Code)
;;
-- The centre (TypeNo 1) and the branches (TypeNo 2).
CREATE TABLE tblCenterBranches (
    ID {IDENTITY},
    Name {TEXT},
    TypeNo {SMALLINT}
)
;;
-- People who may sign in, with their encoded passwords and permission tokens.
CREATE TABLE Users (
    ID {IDENTITY},
    Name {TEXT},
    UserName {TEXT},
    Password {TEXT},
    PermissionLevel {TEXT},
    Location {TEXT},
    Active {FLAG} DEFAULT 1,
    UserGroupId {INT}
)
;;
CREATE UNIQUE INDEX ix_Users_UserName ON Users (UserName)
