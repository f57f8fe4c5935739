/*
 * Supplies the numeric constants with which callers choose object states, command, cursor and lock
 * types, parameter directions and data types, and names the two database backends.
 */
#pragma once

// Constants of the data-access objects, with the values the callers pass.
namespace db {

// The enums up to DataType are unscoped, so their values convert by themselves to int members such
// as Parameter::Type.
enum ObjectState { adStateClosed = 0, adStateOpen = 1 };
enum CommandType { adCmdText = 1, adCmdTable = 2, adCmdStoredProc = 4 };
enum CursorType { adOpenForwardOnly = 0, adOpenKeyset = 1, adOpenDynamic = 2, adOpenStatic = 3 };
enum LockType { adLockReadOnly = 1, adLockPessimistic = 2, adLockOptimistic = 3, adLockBatchOptimistic = 4 };
enum CursorLocation { adUseServer = 2, adUseClient = 3 };
enum ParameterDirection { adParamInput = 1, adParamOutput = 2, adParamInputOutput = 3, adParamReturnValue = 4 };
enum DataType {
  adEmpty = 0,
  adSmallInt = 2,
  adInteger = 3,
  adSingle = 4,
  adDouble = 5,
  adCurrency = 6,
  adDate = 7,
  adBoolean = 11,
  adBigInt = 20,
  adVarChar = 200,
  adVarWChar = 202,
  adLongVarWChar = 203,
  adLongVarBinary = 205,
};

enum class Backend { SQLite, PostgreSQL };

}  // namespace db
