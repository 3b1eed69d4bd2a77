#pragma once

struct RDGlobaParam;
struct RDWebService;
class TSQLiteDatabase;

// The program's parameters (table ParamConfig) as the start reads them, and the
// start's test write.
namespace Bank {

// Writes nothing (no parameter row has id -1) but proves that the bank opens
// with the key and takes a write; raises VellumError when it does not.
void TestWrite(TSQLiteDatabase &db);

// Loads the parameters in this order: title and item code (key 5), item
// pictures (12), upgrade address (18, empty when missing), the error-report
// service (14 to 17), then MType "H". Raises VellumError at the first row that is
// missing (key 18 aside); what was loaded before it stays loaded, so that the
// message box of that error already carries the program's title.
void LoadProgramParams(TSQLiteDatabase &db, RDGlobaParam &program, RDWebService &service);

} // namespace Bank
