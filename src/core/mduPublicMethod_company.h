#pragma once

// The loaders of the shop settings kept in the database: the company row, the
// pole-display welcome text and the reserved Types rows of the receipt and the
// sale. Each opens the shared connection, reads the first row of one query into
// its globals and closes the connection. A failed open shows the connection box
// and leaves the globals as they were; other errors are reported (module
// "mduPublicMethod", the loader's name) and leave the globals not yet set.

namespace mduPublicMethod {

// gCompanyName, gCompanyTel, gCompanyAddress from Company (trimmed); all three "" without a row.
void GetCompany();
// gDisplayText from Display.Display (trimmed, NULL as ""); "Welcome" without a row.
// Errors other than the connection go to the caller.
void LoadDisplayText();
// gFishNote: Name of the Types row of kind 1005 (trimmed); "" without a row.
void GetFishNote();
// gFishType: Code of kind 25 read as a number (an empty Code gives 0); 1 without a row.
void GetFishType();
// gFishCount: Code of kind 1001 read as a number; 1 without a row.
void GetFishCount();
// gSalesType: Code of kind 1002 read as a number; 1 without a row.
void GetSalesType();
// gSaleTypeSit: Code of kind 1003 read as a number; 1 without a row.
void GetSaleTypeSit();
// gWeightCode: Code of kind 1004 (trimmed); "" without a row.
void GetWeight();
// gBuyFactor and gAmountRebate: Value1 and Value2 of kind 1009 (NULL as 0) as
// 32-bit whole numbers; 0 and 0 without a row. A value that is no number is reported.
void SetBuyFactor();

}  // namespace mduPublicMethod
