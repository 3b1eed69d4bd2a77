#pragma once

class TSQLiteDatabase;

// What the start reads of a bank before it takes it into use.
namespace Bank {

// Reads the parameter table, as the start's test write does: raises VellumError
// when the file is no bank of this key (another key, no database at all) or has
// no parameter table.
void ReadParameterTable(TSQLiteDatabase &db);

} // namespace Bank
